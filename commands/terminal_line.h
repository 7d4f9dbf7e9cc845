// One finished terminal line: the form in which the commands report.
#pragma once

#include <string>

#include "frontend/terminal.h"
#include "memory/text_helpers.h"

namespace commands {

// The text and CR LF, so that whatever is written next starts a line of its own.
inline void Line(const std::string& text) { frontend::Text2Buffer(text + memory::CrLf()); }

}  // namespace commands
