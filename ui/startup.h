// The program's start-up sequence and the first activation of the main window,
// without the windows: the main window calls these two and shows their results.
#pragma once

#include <cstdint>

namespace ui {

// 0 until the first activation has been handled, then 1.
extern std::int16_t Activated;

// Resets the shared state, reads the controller types, "default.ini" and the
// instruction table from the program folder, prepares the memory image and the
// serial port, clears the selections, shows address 0 and creates the log file
// with its header when logging is on. Nothing connects to the target.
void StartUp();

// On the first call after StartUp has ended only: every word of the program's
// command line that names an existing file is run as a script, in order; any
// other word gives the message box "Illegal startup parameters" (critical
// icon) and is skipped.
void FirstActivation();

}  // namespace ui
