// The first run: when the controller type list is missing, the archive in the
// program folder unpacks the definition files, and start-up waits for the two
// default ones for a bounded time.
#pragma once

namespace ui {

enum class FirstRunResult {
  NotFirstRun,  // "mctypes.dat" is there: nothing started, nothing asked
  NotStarted,   // "packed.exe" is missing or cannot be run: no message, no wait
  Delivered,    // the default SFR and memory definition files are there
  TimedOut,     // they did not appear within the wait; start-up goes on
};

// How long start-up waits for the archive's files.
inline constexpr int kFirstRunWaitMs = 60000;

// Starts "packed.exe -y" from the program folder, shows "No extracting all
// additional Tovirex Files....", then waits (the message loop running) until
// "SFRDEF\842QT.SFR" and "MEMDEF\842QT.MEM" exist, for at most waitMs.
FirstRunResult FirstRun(int waitMs = kFirstRunWaitMs);

}  // namespace ui
