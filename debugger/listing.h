// The debugger's disassembly listing: the lines of every selected range, the
// breakpoint marker beside each line, the selected (current) line, and the
// current position at which GO and STEP start the target. The "Disassemble"
// window shows this model; the core fills it and tells the window to redraw.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace debugger {

// The address at which GO and STEP start the target: the first listing line
// after ShowDisassembly, the stop address after a breakpoint hit.
extern std::int32_t CurrentPosition;

inline constexpr const char* kSeparatorLine = "*****************************";

struct DisassemblyListing {
  // "000200: " and the instruction, or the separator after each range.
  std::vector<std::string> IDisassemble;
  // "O" beside a line whose address holds a breakpoint, else " "; index for index.
  std::vector<std::string> IBreakpoints;
  // The selected line, -1 for none.
  int ListIndex = -1;
  // Raised whenever the lines themselves were replaced (not only the markers
  // or the selection), so that a view knows to refill.
  unsigned generation = 0;
};
DisassemblyListing& Listing();

// Address of a listing line (HexVal of the text before its first ":"); false
// for a separator line, which holds no ":".
bool LineAddress(const std::string& line, std::int32_t& addr);

// The selected line's text, empty with no selected line.
std::string SelectedLine();
// The user selected a line by hand (the next GO or STEP analyses it).
void SelectListingLine(int index);

// Fills the listing with the disassembly of every selected range of the image
// (undefined bytes give no line, an illegal line ends its range, a separator
// after each range), marks the lines that hold a breakpoint, makes the first
// line current and shows the window. The code under installed breakpoints is
// listed, not their patches. Always 0.
std::int16_t ShowDisassembly();

// Selects the line of CurrentPosition (when there is one) and redraws every
// marker from the breakpoint table.
void RefreshDisassembler();

// Empties the listing (the window was closed).
void ClearListing();

// What the window does: show brings the window up (modeless), changed makes it
// redraw from the listing. Either may be empty (no window: the core still
// keeps the listing up to date).
void SetListingView(std::function<void()> show, std::function<void()> changed);

}  // namespace debugger
