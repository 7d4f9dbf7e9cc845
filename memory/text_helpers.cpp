// Hexadecimal and text helpers. Their treatment of odd input is relied on by
// the readers and dialogs (the -1 of HexVal, the positions of TokenEnd), so it
// is kept exact rather than forgiving.
#include "memory/text_helpers.h"

#include <cstdio>

#include "platform/dialogs.h"
#include "platform/files.h"

namespace memory {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string HexStr(std::int32_t value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  // Negative values show their 32-bit two's complement, as the target sees them.
  std::uint32_t v = static_cast<std::uint32_t>(value);
  char buf[8];
  int n = 0;
  do {
    buf[n++] = kDigits[v & 0xF];
    v >>= 4;
  } while (v != 0);
  std::string out;
  if (digits > n) out.assign(static_cast<std::size_t>(digits - n), '0');
  while (n > 0) out += buf[--n];
  return out;
}

std::int32_t HexVal(std::string_view text) {
  // The length counts characters, not the value: "0000001" is refused too.
  if (text.size() > 6) return -1;
  std::int32_t value = 0;
  bool valid = true;
  for (char c : text) {
    int d = HexDigit(c);
    if (d < 0) valid = false;
    value = value * 16 + (d < 0 ? 0 : d);
  }
  return valid ? value : -1;
}

std::int32_t BinVal(std::string_view text) {
  // Unsigned arithmetic: a text longer than 31 characters wraps instead of
  // overflowing; callers pass at most 16.
  std::uint32_t value = 0;
  for (char c : text) value = value * 2 + (c == '1' ? 1 : 0);
  return static_cast<std::int32_t>(value);
}

std::string CrLf() { return "\r\n"; }

int InStrLast(std::string_view text, std::string_view ch) {
  if (ch.size() != 1) return 0;
  std::size_t pos = text.rfind(ch[0]);
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos + 1);
}

std::int32_t TokenEnd(std::string_view text, bool skipBlanks) {
  const std::size_t len = text.size();
  std::size_t pos = 1;
  while (pos <= len && !IsBlank(text[pos - 1])) ++pos;
  if (skipBlanks) {
    while (pos <= len && IsBlank(text[pos - 1])) ++pos;
  }
  return static_cast<std::int32_t>(pos > len ? len + 1 : pos - 1);
}

std::string RemoveBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

std::string NormalizeLine(std::string& line) {
  // Ends first, then inner runs of blanks, then tabs, then blanks at commas.
  std::size_t first = 0;
  while (first < line.size() && IsBlank(line[first])) ++first;
  std::size_t last = line.size();
  while (last > first && IsBlank(line[last - 1])) --last;
  std::string squeezed;
  squeezed.reserve(last - first);
  for (std::size_t i = first; i < last; ++i) {
    char c = line[i];
    if (IsBlank(c) && !squeezed.empty() && squeezed.back() == ' ') continue;
    squeezed += IsBlank(c) ? ' ' : c;
  }
  std::string out;
  out.reserve(squeezed.size());
  for (std::size_t i = 0; i < squeezed.size(); ++i) {
    bool atComma = (i > 0 && squeezed[i - 1] == ',') ||
                   (i + 1 < squeezed.size() && squeezed[i + 1] == ',');
    if (squeezed[i] == ' ' && atComma) continue;
    out += squeezed[i];
  }
  line = out;
  return line;
}

bool FileExists(const std::string& fileName, bool askOverwrite) {
  // Any failure (no such file or folder, a folder, no permission) is a plain
  // false without a message.
  const std::string path = platform::ResolvePath(fileName);
  if (!platform::IsRegularFile(path)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  if (askOverwrite &&
      platform::MessageBox("File allready exists ! Overwrite ?", platform::MsgButtons::YesNo) ==
          platform::MsgResult::Yes) {
    return false;
  }
  return true;
}

}  // namespace memory
