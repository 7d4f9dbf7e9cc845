// Terminal line buffer.
#include "ui/terminal.h"

#include "ui/host.h"

namespace ui {
namespace {
std::vector<std::string> g_lines{std::string()};
}

void Text2Buffer(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      g_lines.emplace_back();
    } else if (c != '\n') {
      g_lines.back() += c;
    }
  }
  host().TerminalChanged();
}

const std::vector<std::string>& TerminalLines() { return g_lines; }

void ClearTerminal() { g_lines.assign(1, std::string()); }

}  // namespace ui

namespace ui {
bool WriteLogHeader() { return false; }
bool CreateLogFile() { return false; }
bool AppendLogLine(const std::string&) { return false; }
}  // namespace ui
