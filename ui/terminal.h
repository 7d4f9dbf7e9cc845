// The terminal: the one output channel for what the user sees, and its mirror,
// the log file. A core model; the main window only displays its lines.
#pragma once

#include <string>
#include <vector>

namespace ui {

// Appends text to the terminal. CR, or CR LF, finishes the current line; an LF
// elsewhere is dropped; a line is finished when it reaches 76 characters; when
// more than 1000 lines are held the oldest is dropped (one per call). Every
// finished line goes to the log file while settings::LogEnabled is 1.
void Text2Buffer(const std::string& text);

// The terminal's lines, oldest first; the last one is the current line.
const std::vector<std::string>& TerminalLines();

// Empties the terminal to its start-up state (one empty current line).
void ClearTerminal();

// Creates settings::LogFileName (or empties it) and writes the header: "TOVIREX
// LOG FILE", "Date: ...", "Time: ...", two empty lines. False when the file
// cannot be written (reported in a message box, never through the terminal,
// whose lines would go to the failing log again).
bool WriteLogHeader();

// Creates settings::LogFileName empty, without a header. False on failure
// (reported in a message box).
bool CreateLogFile();

// Appends one line and CR LF to settings::LogFileName, whatever LogEnabled
// holds. False on failure (reported in a message box, once per run of failures).
bool AppendLogLine(const std::string& line);

}  // namespace ui
