// The memory view's keys, cell entry, mouse selection and focus.
#include "ui/memory_view.h"

#include <algorithm>

#include "commands/image_commands.h"
#include "link/transport.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "memory/text_helpers.h"
#include "platform/dialogs.h"
#include "settings/globals.h"

namespace ui {

namespace {

constexpr char kWriteProtected[] = "This area is write-protected !";
constexpr char kNoTwoDigits[] = "No 2-digit hexadecimal number !";

// A selection end never lies beyond the last byte of the address space.
std::int32_t ClampEnd(std::int32_t a) { return std::min<std::int32_t>(a, 0xFFFFFF); }

// An exchange that waits and yields is reading the image and the selection
// list block by block (a download takes each block as it goes, a driver load
// its entry from the first selection): the view still moves, but it changes
// neither of them until the exchange has ended.
bool ExchangeRunning() { return targetlink::LinkHeld(); }

}  // namespace

// ---- Focus ------------------------------------------------------------------------

void MemoryView::SelectAllInCell() {
  selStart = 0;
  selLength = static_cast<int>(page.text[static_cast<std::size_t>(focusCell)].size());
  caret = selLength;
}

void MemoryView::FocusCell(int cell) {
  if (cell != focusCell) {
    SkipScrollChange = 0;  // the cell left behind loses the focus
    typedCell_ = editedCell_ = -1;
  }
  focusCell = std::clamp(cell, 0, kViewCells - 1);
  SelectAllInCell();
  focusRequest_ = true;
}

void MemoryView::CellsGotFocus(bool ctrlHeld, bool shiftHeld, bool fromOtherControl) {
  // Ctrl or Shift let go while another control had the focus (a dialog opened
  // by a shortcut, Shift+Tab) would otherwise keep adding ranges to the
  // selection, or keep a Shift range open, until the key is used in a cell again.
  if (CtrlDown && !ctrlHeld) CtrlDown = 0;
  if (ShiftSelecting && !shiftHeld) {
    ShiftSelecting = 0;
    PendingStart = PendingEnd = -1;
    RefreshMemory();
  }
  // Coming back from a message box or another window keeps the caret where
  // it was, so that a second digit still joins the first.
  if (fromOtherControl) SelectAllInCell();
}

void MemoryView::CellsLostFocus() { SkipScrollChange = 0; }

// ---- Keys -------------------------------------------------------------------------

void MemoryView::CellKeyDown(int cell, ViewKey key, std::string_view text) {
  CursorRow = static_cast<std::int16_t>(cell / kViewColumns);
  CursorColumn = static_cast<std::int16_t>(cell % kViewColumns);
  if (cell != focusCell) typedCell_ = -1;
  focusCell = cell;
  bool moved = true;
  switch (key) {
    case ViewKey::Shift:
      moved = false;
      if (InSpace(CellAddress(cell)) && !ExchangeRunning()) {
        ShiftSelecting = 1;
        PendingStart = PendingEnd = CellAddress(cell);
      }
      break;
    case ViewKey::Ctrl:
      moved = false;
      CtrlDown = 1;
      break;
    case ViewKey::Esc:
      moved = false;
      settings::AbortScript = 1;
      break;
    case ViewKey::PageUp:
      if (ActPage >= 16) ActPage -= 16;
      break;
    case ViewKey::PageDown:
      if (ActPage + 16 <= kKeyPageLimit) ActPage += 16;
      break;
    case ViewKey::Left:
      if (CursorColumn > 0) {
        --CursorColumn;
      } else if (CursorRow > 0) {
        --CursorRow;
        CursorColumn = 15;
      }
      break;
    case ViewKey::Up:
      if (CursorRow > 0)
        --CursorRow;
      else if (ActPage > 0)
        --ActPage;
      break;
    case ViewKey::Right:
      if (CursorColumn < 15) {
        ++CursorColumn;
      } else if (CursorRow < 15) {
        ++CursorRow;
        CursorColumn = 0;
      }
      break;
    case ViewKey::Down:
      if (CursorRow < 15)
        ++CursorRow;
      else if (ActPage < kKeyPageLimit)
        ++ActPage;
      break;
    case ViewKey::Delete:
      moved = false;
      if (!ExchangeRunning()) commands::DoClearMemory();
      break;
    default:
      moved = false;
      break;
  }
  if (moved) AfterMove();
  // The range grows to the cursor. A key that changes neither is not
  // redrawn: a redraw would take back the digit just typed into the cell,
  // and the next one would make a three-character text.
  if (ShiftSelecting == 1) {
    const std::int32_t end = ClampEnd(getcursoraddress());
    if (moved || end != PendingEnd) {
      PendingEnd = end;
      RefreshMemory();
    } else if (key == ViewKey::Shift) {
      RedrawKeepingTyping();
    }
  }
  if (ExchangeRunning()) {
    DropTyping();
    return;
  }
  // The cell's text box takes the key after the view's handling, as a text
  // box does: what it types is in the cell when the key is released.
  if (!moved && key != ViewKey::Delete) EditCell(key, text);
  if (key == ViewKey::Entry && !text.empty() && page.inSpace[cell / kViewColumns]) {
    typedCell_ = cell;
    // Two digits are the whole byte: it is taken at once, so that the next
    // key of a fast typist, pressed before this one comes up, types into the
    // next cell instead of making a third digit here.
    const std::string& typed = page.text[static_cast<std::size_t>(cell)];
    if (typed.size() == 2 && memory::HexVal(typed) != -1) {
      typedCell_ = -1;  // this key's release takes nothing more
      CellEntry(cell);
    }
  }
}

// Shift is also held for an upper-case letter: the redraw that shows the
// range Shift starts or ends keeps a digit typed before it, so that the
// letter joins it.
void MemoryView::RedrawKeepingTyping() {
  if (editedCell_ != focusCell) {
    RefreshMemory();
    return;
  }
  const std::string typed = page.text[static_cast<std::size_t>(focusCell)];
  const int c = caret, s = selStart, n = selLength;
  RefreshMemory();
  page.text[static_cast<std::size_t>(focusCell)] = typed;
  caret = c;
  selStart = s;
  selLength = n;
  editedCell_ = focusCell;
}

void MemoryView::AfterMove() {
  if (!CtrlDown && !ShiftSelecting && !ExchangeRunning()) memory::ClearSelections();
  SetScrollBar(ActPage & 0xFFF);
  FocusCell(CursorCell());
  RefreshMemory();
}

// What the cell's text box does with a key of its own: typing replaces the
// selected text, Backspace takes a character, Home and End move the caret.
// Cells beyond the address space take no text.
void MemoryView::EditCell(ViewKey key, std::string_view typed) {
  std::string& t = page.text[static_cast<std::size_t>(focusCell)];
  if (!page.inSpace[focusCell / kViewColumns]) return;
  const std::string before = t;
  const int len = static_cast<int>(t.size());
  selStart = std::clamp(selStart, 0, len);
  selLength = std::clamp(selLength, 0, len - selStart);
  if (!typed.empty()) {
    if (selLength == 0) selStart = std::clamp(caret, 0, len);
    t.replace(static_cast<std::size_t>(selStart), static_cast<std::size_t>(selLength), typed);
    caret = selStart + static_cast<int>(typed.size());
    selLength = 0;
  } else if (key == ViewKey::Backspace) {
    if (selLength > 0) {
      t.erase(static_cast<std::size_t>(selStart), static_cast<std::size_t>(selLength));
      caret = selStart;
    } else if (caret > 0 && caret <= len) {
      t.erase(static_cast<std::size_t>(caret - 1), 1);
      --caret;
    }
    selLength = 0;
  } else if (key == ViewKey::Home || key == ViewKey::End) {
    caret = key == ViewKey::Home ? 0 : len;
    selLength = 0;
  }
  selStart = selLength == 0 ? caret : selStart;
  if (t != before) editedCell_ = focusCell;
}

void MemoryView::CellKeyUp(int cell, ViewKey key, bool ctrlHeld) {
  if (key == ViewKey::Shift && ShiftSelecting == 1) {
    PendingEnd = ClampEnd(CellAddress(cell));
    ShiftSelecting = 0;
    if (ExchangeRunning()) PendingStart = PendingEnd = -1;  // the range is dropped
    CommitPending();
    RedrawKeepingTyping();
  }
  if (key == ViewKey::Ctrl) CtrlDown = 0;
  // A key let go while Ctrl is down belongs to a shortcut (Ctrl+C, Ctrl+D,
  // Ctrl+F ...): it typed nothing, and taking the cell's text again would
  // clear the byte's Valid mark.
  if (key == ViewKey::Entry && !ctrlHeld && typedCell_ == cell) {
    if (ExchangeRunning()) {
      DropTyping();
    } else {
      typedCell_ = -1;
      CellEntry(cell);
    }
  }
}

// While an exchange runs nothing is typed, and a digit typed before it began
// is not taken: the cell shows the image's byte again, ready to be typed over.
void MemoryView::DropTyping() {
  typedCell_ = -1;
  if (editedCell_ != focusCell) return;
  RefreshMemory();
  SelectAllInCell();
}

void MemoryView::CellEntry(int cell) {
  const std::int32_t a = CellAddress(cell);
  if (!InSpace(a)) return;
  std::string& text = page.text[static_cast<std::size_t>(cell)];
  if (memory::IsMemProtected(a)) {
    platform::MessageBox(kWriteProtected);
    return;
  }
  if (text == settings::BlankChar) {
    memory::SetMemDefined(a, false);
    memory::SetMemValid(a, false);
    return;
  }
  const std::int32_t v = memory::HexVal(text);
  if (v == -1 || v >= 256) {
    platform::MessageBox(kNoTwoDigits);
    if (!memory::IsMemDefined(a)) {
      text = settings::BlankChar;
      memory::SetMemValid(a, false);
    } else {
      text = memory::HexStr(memory::GetMemByte(a), 2);
    }
    if (cell == focusCell) SelectAllInCell();
    return;
  }
  memory::SetMemByte(a, static_cast<std::uint8_t>(v));
  memory::SetMemDefined(a, true);
  memory::SetMemValid(a, false);
  SkipScrollChange = 1;
  if (text.size() != 2) return;  // one digit: the byte holds it already, nothing is redrawn
  AdvanceCursor();
  AfterMove();
}

void MemoryView::AdvanceCursor() {
  if (CursorColumn < 15) {
    ++CursorColumn;
  } else if (CursorRow < 15) {
    ++CursorRow;
    CursorColumn = 0;
  } else if (ActPage + 15 < kLastLine) {
    // Past line 15 the view scrolls by one line; it stops when line 15 holds
    // the last byte of the address space, and the cursor stays there.
    ++ActPage;
    CursorColumn = 0;
  }
}

// ---- Mouse ------------------------------------------------------------------------

void MemoryView::CommitPending() {
  const std::int32_t lo = std::min(PendingStart, PendingEnd);
  const std::int32_t hi = std::max(PendingStart, PendingEnd);
  PendingStart = PendingEnd = -1;
  if (lo < 0) return;  // no range was started
  const int n = memory::SelCount;
  memory::SelStart[n] = lo;
  memory::SelEnd[n] = hi;
  memory::SelCount = n + 1;
  memory::SelStart[n + 1] = -1;
  memory::SelEnd[n + 1] = -1;
}

void MemoryView::CellMouseDown(int cell, bool leftButton) {
  if (!leftButton || cell < 0 || !InSpace(CellAddress(cell))) return;
  // While an exchange runs a press only moves the cursor.
  if (!ExchangeRunning()) {
    if (!CtrlDown) memory::ClearSelections();
    // Both ends start at the cell, so that a redraw before the first move
    // marks that one cell only.
    PendingStart = PendingEnd = CellAddress(cell);
    MouseSelecting = 1;
  }
  CursorRow = static_cast<std::int16_t>(cell / kViewColumns);
  CursorColumn = static_cast<std::int16_t>(cell % kViewColumns);
  if (cell != focusCell) {
    SkipScrollChange = 0;
    typedCell_ = -1;
  }
  focusCell = cell;
  focusRequest_ = true;
}

void MemoryView::CellMouseMove(int cell) {
  if (MouseSelecting != 1 || cell < 0) return;
  PendingEnd = ClampEnd(CellAddress(cell));
  RefreshMemory();
}

void MemoryView::CellMouseUp(int cell, bool leftButton) {
  if (!leftButton || cell < 0) return;  // released over something that is not a cell
  FocusCell(cell);
  if (MouseSelecting == 1) {
    PendingEnd = ClampEnd(CellAddress(cell));
    if (ExchangeRunning()) PendingStart = PendingEnd = -1;  // the range is dropped
    CommitPending();
    RefreshMemory();
  }
  MouseSelecting = 0;
}

}  // namespace ui
