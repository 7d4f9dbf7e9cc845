// The SFR change editor's logic: layout of the bit boxes, the value in its two
// forms, the checks of typed text and the write on OK.
#include "ui/sfr_change.h"

#include <algorithm>

#include "commands/sfr_refresh.h"
#include "link/frames.h"
#include "memory/memory_image.h"
#include "memory/text_helpers.h"
#include "platform/dialogs.h"
#include "settings/globals.h"

namespace ui {
namespace {

const settings::TSfr kNoSfr{};

// Mask of the field's bits within the value, already shifted to bit i.
std::int32_t FieldMask(int bits, int i) { return ((1 << bits) - 1) << i; }

bool IsBinary(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '1'; });
}

}  // namespace

std::array<BitBox, 16> LayoutBitBoxes(const settings::TSfr& sfr, int windowWidth) {
  std::array<BitBox, 16> boxes{};
  const int c = windowWidth / 20;
  int x = windowWidth - 2 * c;
  for (int i = 0; i < 16;) {
    BitBox& box = boxes[static_cast<std::size_t>(i)];
    box.visible = true;
    const int w = sfr.BitWidth[static_cast<std::size_t>(i)];
    if (w == 0) {
      x -= c;
      box.left = x;
      box.width = c;
      i += 1;
    } else {
      // A field that reaches past bit 15 makes its box wider to the left.
      x -= w * c;
      box.left = x;
      box.width = w * c;
      box.enabled = true;
      box.toolTip = sfr.BitName[static_cast<std::size_t>(i)];
      i += w;
    }
  }
  return boxes;
}

int FieldBits(const settings::TSfr& sfr, int i) {
  if (i < 0 || i > 15) return 0;
  return std::min<int>(sfr.BitWidth[static_cast<std::size_t>(i)], 16 - i);
}

bool SfrChange::SetSfrIndex(std::int16_t index) {
  if (index < 0 || index >= settings::SfrCount) return false;
  SfrIndex = index;
  const settings::TSfr& sfr = Sfr();
  if (settings::TargetState == 1) (void)targetlink::Cmd_Read(sfr.Address, 2);
  SfrValue = memory::GetMemByte(sfr.Address) + 256 * memory::GetMemByte(sfr.Address + 1);
  BitDblClicked = 0;
  return true;
}

bool SfrChange::HasSfr() const { return SfrIndex >= 0 && SfrIndex < settings::SfrCount; }

const settings::TSfr& SfrChange::Sfr() const {
  return HasSfr() ? settings::SfrTable[static_cast<std::size_t>(SfrIndex)] : kNoSfr;
}

std::string SfrChange::ValueText() const { return memory::HexStr(SfrValue, 4); }

std::string SfrChange::BitText(int i) const {
  if (!ValidBox(i)) return "";
  const int w = Sfr().BitWidth[static_cast<std::size_t>(i)];
  if (w == 0) return "";
  const std::int32_t field = (SfrValue >> i) & ((1 << FieldBits(Sfr(), i)) - 1);
  // Digits above bit 15 show as 0: the value has no such bits.
  std::string digits(static_cast<std::size_t>(w), '0');
  for (int b = 0; b < w && b < 16; ++b)
    if (field & (1 << b)) digits[static_cast<std::size_t>(w - 1 - b)] = '1';
  return digits;
}

bool SfrChange::ValueChanged(const std::string& text) {
  const std::int32_t v = text.size() <= 4 ? memory::HexVal(text) : -1;
  if (v < 0) {
    platform::MessageBox("No 4-digit hexadezimal number !");
    return false;
  }
  SfrValue = v;
  return true;
}

bool SfrChange::BitChanged(int i, const std::string& text) {
  // What is typed after a double click must be read when the box is left.
  BitDblClicked = 0;
  if (!ValidBox(i)) return true;
  const int w = Sfr().BitWidth[static_cast<std::size_t>(i)];
  if (static_cast<int>(text.size()) > w || !IsBinary(text)) {
    platform::MessageBox("No binary number or more than " + std::to_string(w) + " digits !");
    return false;
  }
  return true;
}

void SfrChange::BitLostFocus(int i, const std::string& text) {
  if (BitDblClicked) {
    BitDblClicked = 0;
    return;
  }
  if (!ValidBox(i) || Sfr().BitWidth[static_cast<std::size_t>(i)] == 0) return;
  if (!BitChanged(i, text)) return;
  const int bits = FieldBits(Sfr(), i);
  // Only the digits that fall within the 16 bits count.
  const std::string low = text.size() > 16 ? text.substr(text.size() - 16) : text;
  const std::int32_t m = FieldMask(bits, i);
  SfrValue = (SfrValue & (0xFFFF - m)) + ((memory::BinVal(low) << i) & m);
}

void SfrChange::BitDoubleClicked(int i) {
  if (!ValidBox(i) || Sfr().BitWidth[static_cast<std::size_t>(i)] == 0) return;
  const int bits = FieldBits(Sfr(), i);
  const std::int32_t f = ((SfrValue >> i) + 1) & ((1 << bits) - 1);
  SfrValue = (SfrValue & (0xFFFF - FieldMask(bits, i))) + (f << i);
  BitDblClicked = 1;
}

void SfrChange::Ok() {
  if (!HasSfr()) return;
  const std::int32_t addr = Sfr().Address;
  // A register whose definition gave no valid address has no place to go:
  // its high byte would land at address 0 and the word at the target's top.
  if (addr < 0) return;
  memory::SetMemByte(addr, static_cast<std::uint8_t>(SfrValue & 0xFF));
  memory::SetMemByte(addr + 1, static_cast<std::uint8_t>((SfrValue / 256) & 0xFF));
  if (settings::TargetState == 1) {
    (void)targetlink::Cmd_WriteWord(addr, SfrValue);
    commands::RefreshSfr();
  }
}

bool SfrChange::ValidBox(int i) const { return HasSfr() && i >= 0 && i < 16; }

}  // namespace ui
