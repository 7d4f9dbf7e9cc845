// The SFR window's model: the list of lines of the SFRs chosen for display,
// one per SFR, each "name padded to 11, address in 6 digits, two blanks, the
// 16-bit value from the memory image". The main window only displays it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace settings {

// One line of the window. It carries its SFR's table index and name, so that a
// name of 11 characters or more, which runs into the address column of the
// text, still finds its SFR.
struct SfrWindowLine {
  std::string text;
  std::string name;         // the SFR's name as the table holds it
  std::int16_t index = -1;  // its SFR table index when the line was made
};

// The lines in the order they were added. commands::RefreshSfr rebuilds them
// in place.
std::vector<SfrWindowLine>& SfrWindowLines();
// The texts of the lines, in order.
std::vector<std::string> SfrLines();
// The SFR table index of a line: the index it carries while the table entry
// there still has the line's name; after the table was reloaded the SFR of
// that name (FindSfr); -1 when the table has none.
std::int16_t SfrLineIndex(const SfrWindowLine& line);

// The line of SFR table entry index, built from the memory image as it is.
std::string SfrLine(std::int16_t index);
// The first word of a line's text: the SFR name it shows.
std::string SfrLineName(const std::string& line);
// Appends the line of that SFR unless its Shown flag is set; sets the flag.
void AddSfr(std::int16_t index);
// Removes the first line of that SFR, if any; clears the flag.
void RemoveSfr(std::int32_t index);
// Empties the window (the Shown flags are the caller's business).
void ClearSfrLines();
// Removes every line whose SFR is not in the table; the others keep their
// order and take the index of their SFR in the table as it is now.
void RemoveUnknownSfrLines();

}  // namespace settings
