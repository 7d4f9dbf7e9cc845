// Line reading and text helpers of the settings readers.
#include "settings/file_lines.h"

#include <cstdio>

#include "frontend/terminal.h"
#include "memory/text_helpers.h"
#include "platform/files.h"

namespace settings {

// Reads whole text files into lines and takes words and numbers out of them for the settings
// readers. ReadLinesOrReport is the entry for files that must exist: it calls ReadFileLines and
// sends any failure to the terminal through ReportMissingFile. The text helpers keep no state and
// return new values, so they can be called in any order.
bool ReadFileLines(const std::string& fileName, std::vector<std::string>& lines) {
  lines.clear();
  std::FILE* f = platform::OpenFile(fileName, "rb");
  if (!f) return false;
  std::string data;
  char buf[8192];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) return false;
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::size_t end = data.find('\n', pos);
    if (end == std::string::npos) end = data.size();
    std::size_t stop = end;
    // The test against pos keeps an empty line from looking at the byte before it. Just one CR is
    // taken off.
    if (stop > pos && data[stop - 1] == '\r') --stop;
    lines.emplace_back(data, pos, stop - pos);
    // Skips the LF, so "A\r\nB\n" gives two lines and no empty third one.
    pos = end + 1;
  }
  return true;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string TrimBlanks(std::string_view text) {
  std::size_t b = text.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  std::size_t e = text.find_last_not_of(" \t");
  return std::string(text.substr(b, e - b + 1));
}

std::string FirstWord(const std::string& text) {
  std::int32_t n = memory::TokenEnd(text, false);
  // An end past the size means that no blank was found.
  return n > static_cast<std::int32_t>(text.size()) ? text : text.substr(0, n);
}

std::optional<std::int32_t> LeadingDecimal(std::string_view text, std::int32_t limit) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
  std::int64_t v = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    v = v * 10 + (text[i] - '0');
    // Tested after each digit, so v stays far inside 64 bits however long the number is.
    if (v > limit) return std::nullopt;
    ++i;
  }
  return static_cast<std::int32_t>(v);
}

void ReportMissingFile(const std::string& fileName) {
  frontend::Text2Buffer("*ERROR: File " + fileName + " not found" + memory::CrLf());
}

bool ReadLinesOrReport(const std::string& fileName, std::vector<std::string>& lines) {
  // When the file does not exist, lines keeps its old content, because ReadFileLines is what
  // clears it.
  if (memory::FileExists(fileName, false) && ReadFileLines(fileName, lines)) return true;
  ReportMissingFile(fileName);
  return false;
}

}  // namespace settings
