// The SFR window's model: the list of lines of the SFRs chosen for display,
// one per SFR, each "name padded to 11, address in 6 digits, two blanks, the
// 16-bit value from the memory image". The main window only displays it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace settings {

// The lines in the order they were added. commands::RefreshSfr rebuilds them
// in place.
std::vector<std::string>& SfrLines();

// The line of SFR table entry index, built from the memory image as it is.
std::string SfrLine(std::int16_t index);

// The first word of a line: the SFR name it shows.
std::string SfrLineName(const std::string& line);

// Appends the line of that SFR unless its Shown flag is set; sets the flag.
void AddSfr(std::int16_t index);
// Removes the first line that names that SFR, if any; clears the flag.
void RemoveSfr(std::int32_t index);
// Empties the window (the Shown flags are the caller's business).
void ClearSfrLines();
// Removes every line whose SFR is not in the table; the others keep their order.
void RemoveUnknownSfrLines();

}  // namespace settings
