// The terminal: the one output channel for what the user sees, and its mirror,
// the log file.
#pragma once

#include <string>
#include <vector>

namespace ui {

// Appends text to the terminal; CR or CR LF ends a line.
void Text2Buffer(const std::string& text);

// The terminal's lines, oldest first; the last one is the current line.
const std::vector<std::string>& TerminalLines();

// Empties the terminal to its start-up state (one empty current line).
void ClearTerminal();

}  // namespace ui
