// The terminal: the one output channel for what the user sees. A core model;
// the main window only displays its lines. Each finished line is handed to a
// sink (the log file's mirror, installed from above).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

// Appends text to the terminal. CR, or CR LF, finishes the current line; an LF
// elsewhere is dropped; a line is finished when it reaches 76 characters; when
// more than 1000 lines are held the oldest is dropped (one per call). Every
// finished line goes to the finished-line sink, when one is installed.
void Text2Buffer(const std::string& text);

// The terminal's lines, oldest first; the last one is the current line.
std::vector<std::string> TerminalLines();

// The same lines one at a time, for a display that takes over only what
// changed: line i of TerminalLineCount(), the last being the current line.
std::size_t TerminalLineCount();
const std::string& TerminalLine(std::size_t i);
// How many lines have been dropped from the top since the terminal was last
// emptied, and how many times it was emptied. Between two looks at these a
// display knows which of its lines are gone; all lines but the last are
// never changed once finished.
std::uint64_t TerminalDroppedLines();
std::uint64_t TerminalClears();

// Empties the terminal to its start-up state (one empty current line).
void ClearTerminal();

// Receives every finished line, after the new current line has been started.
using FinishedLineSink = void (*)(const std::string& line);
void SetFinishedLineSink(FinishedLineSink sink);

}  // namespace frontend
