// The SFR picker's logic: its list is the SFR table's names in table order,
// and a pick adds that register to the SFR window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// The lines of the picker's list: the Name of every table entry, in order
// (the line index is the table index).
std::vector<std::string> SfrPickerLines();

// OK (or a double click) on line index; -1 when no line is selected. Returns
// whether the picker closes: with no line selected nothing happens and it
// stays open. A register that the SFR window does not show yet is read from
// the target first when connected, then added to the window. An index outside
// the table (a list older than the table) adds nothing.
bool PickSfr(int index);

}  // namespace ui
