// The log file that mirrors the terminal while LogEnabled is 1.
#pragma once

#include <string>

namespace settings {

// Makes the terminal hand its finished lines to the log (appended while
// LogEnabled is 1). Part of the start-up reset.
void MirrorTerminalToLog();

// Creates LogFileName (or empties it) and writes the header: "TOVIREX LOG
// FILE", "Date: ...", "Time: ...", two empty lines. False when the file cannot
// be written (reported in a message box, never through the terminal, whose
// lines would go to the failing log again).
bool WriteLogHeader();

// Creates LogFileName empty, without a header. False on failure (reported in a
// message box).
bool CreateLogFile();

// Appends one line and CR LF to LogFileName, whatever LogEnabled holds. False
// on failure (reported in a message box, once per run of failures).
bool AppendLogLine(const std::string& line);

}  // namespace settings
