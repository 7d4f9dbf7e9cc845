// The SFR change editor's logic: one register as a 16-bit value and as one box
// per bit or bit field, the checks of what the user types, and OK writing the
// value into the memory image and the target. The window only shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "settings/sfr_table.h"

namespace ui {

// Geometry of the bit boxes, in the window's units (pixels here). The boxes
// sit in one row; box i stands for the field whose lowest bit is i.
inline constexpr int kBitBoxTop = 47;
inline constexpr int kBitBoxHeight = 23;

struct BitBox {
  bool visible = false;
  int left = 0;
  int width = 0;
  bool enabled = false;  // a field starts here: white, editable, with a tool tip
  std::string toolTip;
};

// Lays out the 16 boxes for a window windowWidth wide: a column is a 20th of
// the width, two columns of margin on each side; bit 0 is the rightmost box
// and the boxes follow each other leftward. A bit without a field of its own
// is a grey, disabled one-column box; a field is one white box as wide as its
// bits, and the boxes of the bits inside it stay hidden.
std::array<BitBox, 16> LayoutBitBoxes(const settings::TSfr& sfr, int windowWidth);

// The bits of the field at bit i that lie within the 16-bit value: the
// field's width, cut at bit 15.
int FieldBits(const settings::TSfr& sfr, int i);

// The editor's state: the register being edited and its value.
class SfrChange {
 public:
  // Takes the register at that table index: reads it from the target when
  // connected, then its value from the image. An index outside the table is
  // ignored (false; nothing changes, nothing is read).
  bool SetSfrIndex(std::int16_t index);
  // A register was taken and is still in the table.
  bool HasSfr() const;
  const settings::TSfr& Sfr() const;

  std::int16_t SfrIndex = -1;
  std::int32_t SfrValue = 0;
  std::int16_t BitDblClicked = 0;

  // What TValue shows: the value as 4 hexadecimal digits.
  std::string ValueText() const;
  // What box i shows: the field's bits of the value as BitWidth(i) binary
  // digits, most significant first; empty for a bit without a field.
  std::string BitText(int i) const;

  // Typing in TValue. A text of at most 4 hexadecimal digits (empty: 0)
  // becomes the value (true). Otherwise the message box, and false: the box
  // gets ValueText() back.
  bool ValueChanged(const std::string& text);
  // Typing in box i: false after the message box for a text that is too long
  // or not binary (the boxes then show BitText again); a good text changes
  // nothing yet. Typing ends the skip that a double click set up.
  bool BitChanged(int i, const std::string& text);
  // Leaving box i: a good text becomes the field's bits (a shorter text the
  // lower ones); a bad one gets the message. Right after a double click the
  // box is not read again.
  void BitLostFocus(int i, const std::string& text);
  // Double click on box i: the field counts up by one and wraps to 0.
  void BitDoubleClicked(int i);

  // OK: the value into the image (low byte first, flags unchanged) and, when
  // connected, into the target register, after which the SFR window reads its
  // registers again. A register without a valid address writes nothing.
  void Ok();

 private:
  bool ValidBox(int i) const;
};

}  // namespace ui
