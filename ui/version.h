// The program's version as the About box shows it.
#pragma once

#include <string>

namespace ui {

// Each number in decimal with one leading blank (where a minus sign would
// stand), joined by ".": 2, 1, 30 give " 2. 1. 30".
std::string VersionLabel(int major, int minor, int revision);

// The label of this program's own version (the build's project version).
std::string ProgramVersionLabel();

}  // namespace ui
