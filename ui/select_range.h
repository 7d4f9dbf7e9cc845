// The Select Range dialog's logic: the block sizes, the end address a block
// gives, the checks of the two address boxes and OK adding the range.
#pragma once

#include <array>
#include <string>

namespace ui {

// The entries of IBlocks, decimal byte counts, in their order.
extern const std::array<const char*, 14> kBlockSizes;

// What TStartAddress shows after start-up.
inline constexpr const char* kStartAddressInitial = "000000";

// The end address of a block of size bytes (decimal text) from the start box's
// address, as 6 (or more) hexadecimal digits: it is not cut, so a block that
// runs past FFFFFF gives a text the end box then refuses.
std::string BlockEndText(const std::string& startText, const std::string& sizeText);

// Typing in an address box: true when the text passes (at most 6 hexadecimal
// digits; empty counts as 0). Otherwise the message box, and false: the box
// becomes kStartAddressInitial with its characters selected.
bool AddressTextOk(const std::string& text);

// Leaving an address box: the text as 6 hexadecimal digits ("12A" becomes
// "00012A", empty "000000").
std::string FormatAddressText(const std::string& text);

// OK: the range from the start box to the end box (inclusive, as typed, not
// compared) goes into the selection list, and the memory view is redrawn.
void AddRange(const std::string& startText, const std::string& endText);

}  // namespace ui
