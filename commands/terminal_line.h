// One finished terminal line: the form in which the commands report.
#pragma once

#include <string>

#include "memory/text_helpers.h"
#include "ui/terminal.h"

namespace commands {

// The text and CR LF, so that whatever is written next starts a line of its own.
inline void Line(const std::string& text) { ui::Text2Buffer(text + memory::CrLf()); }

}  // namespace commands
