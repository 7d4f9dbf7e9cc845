// An input box's answer read as a whole number, the same way for every prompt
// that asks for one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ui {

// A decimal number and nothing else, blanks around it allowed ("2", " 3 ",
// "-1", "2.5"), rounded to a whole number with halves going to the even
// neighbour. The decimal point is "." whatever the desktop's locale. Empty
// text or anything else: no number.
std::optional<std::int64_t> WholeNumberAnswer(const std::string& text);

}  // namespace ui
