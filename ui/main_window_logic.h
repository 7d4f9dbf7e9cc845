// What the main window's buttons, menu entries, command line and status bar
// decide, without the window: the status texts, which flash buttons show, the
// recent-script list, the command line's three kinds of input and the prompts
// of Fill, Relocate Monitor and Remove User Script. The window only carries
// the values; tests call these directly.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ui {

// The status bar's text for a target state, or nullptr for a value outside 0
// to 7 (the text then stays as it was).
const char* StatusText(std::int16_t state);

// The seven flash buttons in the window's order with the feature word that
// shows each.
inline constexpr int kFlashButtons = 7;
struct FlashButton {
  const char* object;   // "BProgram"
  const char* feature;  // "PROGRAM"
};
extern const std::array<FlashButton, kFlashButtons> kFlashButtonTable;
// Which of them some memory unit's feature list names (exact, upper case).
std::array<bool, kFlashButtons> FlashButtonsShown();

// Puts a script file at the top of the recent list (settings::LastScripts): an
// entry equal to it moves up, else the oldest entry is dropped.
void PutLastScriptFile(const std::string& fileName);

// Enter on the command line: "_" lines go to the interpreter, ":" lines are
// sent as hexadecimal byte pairs, any other line as its characters, with their
// "-> SENDING: " lines.
void CommandLineEnter(const std::string& line);

// Edit > Fill: asks for the value until it is valid (up to 4 hexadecimal
// digits; 3 or 4 fill words), then fills the selection. Cancel abandons it;
// an empty answer is the value 0. True when the selection was filled.
bool FillFromMenu();
// Target > Relocate Monitor: asks for the address until it is valid (up to 6
// hexadecimal digits), then moves the monitor there. Cancel abandons it; an
// empty answer is address 0. True when the move was started.
bool RelocateFromMenu();
// Script > Remove User Script: asks for 1 to 4 until the answer is a number
// 0 to 4 (empty counts as 0), then clears that assignment. Cancel abandons it.
// The number cleared, or 0 when nothing changed.
int RemoveUserScriptFromMenu();

// A user-script button or a recent-script entry: runs the file when it
// exists, else "*ERROR: Script File not found".
void RunScriptEntry(const std::string& fileName);

// The state test of the flash buttons other than Lock: true when connected
// and ready, else "*ERROR: Not connected to Monitor" and false.
bool FlashStateTest();

}  // namespace ui
