// The memory view's model: drawing a page, the address box, the scroll bar and
// the segment buttons. Keys, cell entry and the mouse are in
// memory_view_input.cpp.
#include "ui/memory_view.h"

#include <algorithm>
#include <utility>

#include "link/transport.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "memory/text_helpers.h"
#include "platform/dialogs.h"
#include "settings/globals.h"

namespace ui {

namespace {

constexpr char kNoSixDigits[] = "No 6-digit hexadecimal number!";
constexpr char kNoHexDigit[] = "No hexadecimal digit !";

bool Between(std::int32_t a, std::int32_t x, std::int32_t y) {
  return x <= y ? (a >= x && a <= y) : (a >= y && a <= x);
}

}  // namespace

MemoryView::MemoryView() {
  for (auto& t : page.text) t = settings::BlankChar;
}

void MemoryView::RefreshMemory() {
  const std::string before = page.text[static_cast<std::size_t>(focusCell)];
  const bool pending = (MouseSelecting == 1 || ShiftSelecting == 1) && PendingStart >= 0;
  const std::int32_t bgNormal = settings::ColorBgNormal;
  const std::int32_t bgMarked = settings::ColorBgMarked;
  for (int r = 0; r < kViewLines; ++r) {
    const std::int32_t line = (ActPage + r) * 16;
    const bool inSpace = InSpace(line);
    page.inSpace[r] = inSpace;
    std::string& ascii = page.ascii[r];
    ascii.clear();
    for (int c = 0; c < kViewColumns; ++c) {
      const int k = r * kViewColumns + c;
      const std::int32_t a = line + c;
      std::string& text = page.text[static_cast<std::size_t>(k)];
      if (!inSpace) {
        // Beyond the last byte of the address space: an empty cell.
        text.clear();
        page.background[k] = bgNormal;
        page.foreground[k] = settings::ColorFgInvalid;
        continue;
      }
      const bool marked = memory::IsSelected(a) || (pending && Between(a, PendingStart, PendingEnd));
      page.background[k] = marked ? bgMarked : bgNormal;
      if (a >= settings::MonitorStart && a <= settings::MonitorEnd)
        page.foreground[k] = settings::ColorFgMonitor;
      else
        page.foreground[k] = memory::IsMemValid(a) ? settings::ColorFgValid : settings::ColorFgInvalid;
      if (memory::IsMemDefined(a)) {
        const std::uint8_t v = memory::GetMemByte(a);
        text = memory::HexStr(v, 2);
        ascii += v >= 0x20 ? static_cast<char>(v) : '.';
      } else {
        text = settings::BlankChar;
        ascii += ' ';
      }
    }
    page.label[r] = inSpace ? memory::HexStr(line, 6) : std::string();
  }
  addressText = page.label[0];
  editedCell_ = -1;
  // A redraw that changed the focused cell's text leaves it all selected, so
  // that the next digit typed replaces it.
  const std::string& now = page.text[static_cast<std::size_t>(focusCell)];
  if (now != before)
    SelectAllInCell();
  else
    caret = std::min(caret, static_cast<int>(now.size()));
}

void MemoryView::GotoPage(std::int32_t p) {
  // A first line beyond the last line of the address space would also fall
  // out of the segment arithmetic of the scroll bar.
  ActPage = std::clamp<std::int32_t>(p, 0, kLastLine);
  SetScrollBar(ActPage & 0xFFF);
}

std::int32_t MemoryView::getcursoraddress() const { return (ActPage + CursorRow) * 16 + CursorColumn; }

// ---- Scroll bar and segment buttons -------------------------------------------

void MemoryView::SetScrollBar(int value) {
  if (value != scrollValue) {
    scrollValue = value;
    OnScrollChange();
  }
  // The skip is meant for the notification of this very setting; when the
  // value did not change none comes, and a stale skip would swallow the
  // user's next scroll.
  SkipScrollChange = 0;
}

void MemoryView::OnScrollChange() {
  if (SkipScrollChange) {
    SkipScrollChange = 0;
    return;
  }
  ActPage = (ActPage & 0xFF000) + scrollValue;
  RefreshMemory();
}

void MemoryView::ScrollChanged(int value) {
  // The user's own move of the scroll bar is never one the view asked to skip.
  SkipScrollChange = 0;
  scrollValue = std::clamp(value, 0, 0xFFF);
  OnScrollChange();
}

void MemoryView::SegmentDown() {
  if (ActPage >= 4096) {
    ActPage -= 4096;
    RefreshMemory();
  }
}

void MemoryView::SegmentUp() {
  if (ActPage < 0xFF000) {
    ActPage += 4096;
    RefreshMemory();
  }
}

void MemoryView::SelectWindow() {
  if (targetlink::LinkHeld()) return;  // greyed while an exchange uses the selection list
  memory::ClearSelections();
  const std::int32_t first = ActPage * 16;
  memory::AddSelection(first, std::min<std::int32_t>(first + 255, 0xFFFFFF));
  RefreshMemory();
}

// ---- Address box ----------------------------------------------------------------

void MemoryView::PutBackAddress() {
  addressText = memory::HexStr(ActPage * 16, 6);
  addressSelectAll_ = true;
}

void MemoryView::AddressChanged(const std::string& text) {
  addressText = text;
  if (text.size() > 6 || memory::HexVal(text) == -1) {
    platform::MessageBox(kNoSixDigits);
    PutBackAddress();
  }
}

void MemoryView::AddressGotFocus() { addressSelectAll_ = true; }

void MemoryView::AddressEnter() {
  if (memory::HexVal(addressText) != -1) {
    FocusCell(0);
  } else {
    platform::MessageBox(kNoHexDigit);
    PutBackAddress();
  }
}

void MemoryView::AddressLostFocus() {
  const std::int32_t v = memory::HexVal(addressText);
  if (v == -1) {
    platform::MessageBox(kNoHexDigit);
    PutBackAddress();
  } else {
    ActPage = v / 16;
  }
  SkipScrollChange = 1;
  SetScrollBar(ActPage & 0xFFF);
  RefreshMemory();
}

// ---- Requests to the widget -------------------------------------------------------

bool MemoryView::TakeFocusRequest() { return std::exchange(focusRequest_, false); }

bool MemoryView::TakeAddressSelectAll() { return std::exchange(addressSelectAll_, false); }

MemoryView& memoryView() {
  static MemoryView view;
  return view;
}

std::int32_t getcursoraddress() { return memoryView().getcursoraddress(); }

}  // namespace ui
