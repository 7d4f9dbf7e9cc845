// The log file: its header, its lines, and the terminal's mirror into it.
#include "settings/log_file.h"

#include <cstdio>
#include <ctime>

#include "frontend/terminal.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "settings/globals.h"

namespace settings {
namespace {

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
  platform::MessageBox("ERROR: The log file " + LogFileName + " cannot be written !");
}

bool WriteLog(const char* mode, const std::string& text) {
  std::FILE* f = platform::OpenFile(LogFileName, mode);
  bool ok = f != nullptr;
  if (f) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) ok = false;
    if (std::fclose(f) != 0) ok = false;
  }
  LogWritten(ok);
  return ok;
}

void MirrorLine(const std::string& line) {
  if (LogEnabled == 1) AppendLogLine(line);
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

void MirrorTerminalToLog() { frontend::SetFinishedLineSink(&MirrorLine); }

bool WriteLogHeader() {
  const std::string crlf = "\r\n";
  return WriteLog("wb", "TOVIREX LOG FILE" + crlf + "Date: " + Now("%x") + crlf + "Time: " + Now("%X") + crlf +
                            crlf + crlf);
}

bool CreateLogFile() { return WriteLog("wb", ""); }

bool AppendLogLine(const std::string& line) { return WriteLog("ab", line + "\r\n"); }

}  // namespace settings
