// The terminal's line buffer and the log file that mirrors it.
#include "ui/terminal.h"

#include <cstdio>
#include <ctime>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "settings/globals.h"
#include "ui/host.h"

namespace ui {
namespace {

constexpr std::size_t kLineWidth = 75;  // a line is finished at its 76th character
constexpr std::size_t kMaxLines = 1000;

std::vector<std::string> g_lines{std::string()};
// A failed log write is reported once, until a write succeeds again.
bool g_logFailureReported = false;

void LogWritten(bool ok) {
  if (ok) {
    g_logFailureReported = false;
    return;
  }
  if (g_logFailureReported) return;
  g_logFailureReported = true;
  // Not through the terminal: its lines would go to the failing log again.
  platform::MessageBox("ERROR: The log file " + settings::LogFileName + " cannot be written !");
}

bool WriteLog(const char* mode, const std::string& text) {
  std::FILE* f = platform::OpenFile(settings::LogFileName, mode);
  bool ok = f != nullptr;
  if (f) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) ok = false;
    if (std::fclose(f) != 0) ok = false;
  }
  LogWritten(ok);
  return ok;
}

// The new current line comes first, so that a log failure's message box,
// which lets other events run, finds the terminal in order.
void FinishLine() {
  std::string done = g_lines.back();
  g_lines.emplace_back();
  if (settings::LogEnabled == 1) AppendLogLine(done);
}

std::string Now(const char* format) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
  return std::string(buf, n);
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
  if (g_lines.size() > kMaxLines) g_lines.erase(g_lines.begin());
  host().TerminalChanged();
}

const std::vector<std::string>& TerminalLines() { return g_lines; }

void ClearTerminal() { g_lines.assign(1, std::string()); }

bool WriteLogHeader() {
  const std::string crlf = "\r\n";
  return WriteLog("wb", "TOVIREX LOG FILE" + crlf + "Date: " + Now("%x") + crlf + "Time: " + Now("%X") + crlf +
                            crlf + crlf);
}

bool CreateLogFile() { return WriteLog("wb", ""); }

bool AppendLogLine(const std::string& line) { return WriteLog("ab", line + "\r\n"); }

}  // namespace ui
