// Whole-number answers of the input boxes.
#include "ui/number_answer.h"

#include <cctype>

#include "commands/interpreter.h"

namespace ui {

std::optional<std::int64_t> WholeNumberAnswer(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const std::size_t last = text.find_last_not_of(' ');
  std::size_t i = first;
  if (text[i] == '+' || text[i] == '-') ++i;
  bool digits = false, point = false;
  for (; i <= last; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isdigit(c)) {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  std::string number = text.substr(first, last - first + 1);
  // ".7" is 0.7 as much as "0.7" is: the leading value reader wants a digit
  // before the point.
  const std::size_t at = number.find('.');
  if (at != std::string::npos && (at == 0 || !std::isdigit(static_cast<unsigned char>(number[at - 1]))))
    number = number.substr(0, at) + "0" + number.substr(at);
  return commands::LeadingDecimal(number);
}

}  // namespace ui
