// The program's start-up sequence and the first activation of the main window,
// without the windows: what the sequence needs of them (the splash, the
// dialogs, the About box) it asks through StartUpWindows; the main window's
// own effects go through the host interface.
#pragma once

#include <cstdint>

namespace ui {

// 0 until the first activation has been handled, then 1.
extern std::int16_t Activated;

// The window steps of the start-up, in the order they come. Every method does
// nothing by default.
class StartUpWindows {
 public:
  virtual ~StartUpWindows() = default;
  // The splash window is shown, and with it the main window.
  virtual void ShowSplash() {}
  // The splash's progress bar (0 to 100).
  virtual void Progress(int /*value*/) {}
  // After the memory image is made: the communication settings, save-as and
  // configure dialogs fill their fixed lists. The communication settings'
  // initialize ends with the port configured from the settings and opened;
  // without the dialogs that port step runs alone.
  virtual void InitializePortSaveConfigureDialogs();
  // The select-range, memory units and memory feature dialogs fill theirs.
  virtual void InitializeRangeMemoryFeatureDialogs() {}
  // The About box is loaded and shows the program's version.
  virtual void SetAboutVersion() {}
  // The configure dialog takes the target configuration just read.
  virtual void ConfigureGetPreferences() {}
  // The splash window is hidden (it stays loaded).
  virtual void HideSplash() {}
};

// The whole start-up: the first-run archive when "mctypes.dat" is missing,
// the splash, the help file, the terminal's first line, the shared state
// reset, the controller types, "default.ini" and the instruction table from
// the program folder, the memory image and the serial port, the status bar,
// the feature buttons, the controller type box, the selections cleared, the
// memory view at address 0, the log file with its header and the lines the
// terminal finished so far when logging is on, the splash hidden. Nothing connects to the target.
void StartUp(StartUpWindows& windows);
// The same without windows of its own (the host interface still sees it all).
void StartUp();

// On the first call after StartUp has ended only: every word of the program's
// command line that names an existing file is run as a script, in order; any
// other word gives the message box "Illegal startup parameters" (critical
// icon) and is skipped.
void FirstActivation();

}  // namespace ui
