// The preference file: reading a file over the defaults (with its effects on
// the SFR table, the SFR window, the Script menu, the user-script buttons, the
// memory unit table and the serial port) and writing the current state.
#pragma once

#include <string>

namespace settings {

// Defaults first, then the file's keys.
void LoadPreferences(const std::string& fileName);

// Writes the nine sections in their fixed order. The file is written beside
// the old one and renamed over it, so a failure (reported in a message box)
// keeps the old file. False on failure.
bool SavePreferences(const std::string& fileName);

}  // namespace settings
