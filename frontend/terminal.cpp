// The terminal's line buffer.
#include "frontend/terminal.h"

#include <deque>

#include "frontend/host.h"

namespace frontend {
namespace {

constexpr std::size_t kLineWidth = 75;  // a line is finished at its 76th character
constexpr std::size_t kMaxLines = 1000;

// A deque: the oldest line goes at every call once the terminal is full, and
// unasked target bytes come one call per byte.
std::deque<std::string> g_lines{std::string()};
std::uint64_t g_dropped = 0;
std::uint64_t g_clears = 0;
FinishedLineSink g_sink = nullptr;

// The new current line comes first, so that a sink that lets other events run
// (a log failure's message box) finds the terminal in order.
void FinishLine() {
  std::string done = g_lines.back();
  g_lines.emplace_back();
  if (g_sink) g_sink(done);
}

}  // namespace

void Text2Buffer(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r') {
      FinishLine();
      // Only the LF of a CR LF pair is passed over; any other character after
      // a CR is text.
      i += (i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    if (c != '\n') {
      g_lines.back() += c;
      if (g_lines.back().size() > kLineWidth) FinishLine();
    }
    ++i;
  }
  if (g_lines.size() > kMaxLines) {
    g_lines.pop_front();
    ++g_dropped;
  }
  host().TerminalChanged();
}

std::vector<std::string> TerminalLines() { return {g_lines.begin(), g_lines.end()}; }

std::size_t TerminalLineCount() { return g_lines.size(); }
const std::string& TerminalLine(std::size_t i) { return g_lines[i]; }
std::uint64_t TerminalDroppedLines() { return g_dropped; }
std::uint64_t TerminalClears() { return g_clears; }

void ClearTerminal() {
  g_lines.assign(1, std::string());
  g_dropped = 0;
  ++g_clears;
  host().TerminalChanged();
}

void SetFinishedLineSink(FinishedLineSink sink) { g_sink = sink; }

}  // namespace frontend
