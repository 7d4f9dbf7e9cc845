// The command interpreter: the one entry point for underscore command lines,
// from the command line, scripts, menus and the program's command-line words.
#pragma once

#include <cstdint>
#include <string>

namespace commands {

// Echoes the line, splits its parameters at commas, finds the command by
// case-blind prefix (the longest name wins), tests and converts the parameters
// and runs the command. Result: 0; -1 no such command; -2 a bad parameter; -3 a
// wrong number of parameters; or the command's own failure code when its
// procedure failed. While the target is connected and ready afterwards, the
// memory view and the SFR window are refreshed.
[[nodiscard]] std::int16_t ExecuteCommand(const std::string& line);

// The leading decimal number of a text (optional sign, digits, optional
// fraction), rounded to a whole number with halves to the even one; 0 when the
// text does not begin with a number. Saturates far outside 32 bits.
[[nodiscard]] std::int64_t LeadingDecimal(const std::string& text);

}  // namespace commands
