// The dispatcher: echo, parameter split, matching, parameter tests, messages
// and the refresh after each line.
#include "commands/interpreter.h"

#include <cctype>
#include <cstring>
#include <limits>

#include "commands/image_commands.h"
#include "commands/interpreter_table.h"
#include "commands/sfr_refresh.h"
#include "commands/terminal_line.h"
#include "frontend/host.h"
#include "link/serial_port.h"
#include "link/transport.h"
#include "memory/text_helpers.h"
#include "settings/mem_units.h"
#include "settings/settings.h"
#include "settings/sfr_lines.h"
#include "settings/sfr_table.h"

namespace commands {
namespace {

using interp::Args;
using interp::CommandRow;
using interp::Outcome;

bool StartsWithNoCase(const std::string& line, const char* name) {
  std::size_t len = std::strlen(name);
  if (line.size() < len) return false;
  for (std::size_t i = 0; i < len; ++i)
    if (std::toupper(static_cast<unsigned char>(line[i])) != std::toupper(static_cast<unsigned char>(name[i])))
      return false;
  return true;
}

// The row whose name begins the line; where two names match ("_mov" and
// "_movemonitor"), the longer one.
const CommandRow* Match(const std::string& line) {
  const CommandRow* best = nullptr;
  for (const CommandRow& row : interp::CommandTable())
    if (StartsWithNoCase(line, row.name) && (!best || std::strlen(row.name) > std::strlen(best->name)))
      best = &row;
  return best;
}

// The text behind the first word and the blanks after it. A line end that a
// caller left on the line is never part of a parameter.
std::string ParameterText(const std::string& line) {
  std::size_t start = static_cast<std::size_t>(memory::TokenEnd(line, true));
  std::string text = start < line.size() ? line.substr(start) : std::string();
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

// Splits at commas. Returns the number of parameters, which may exceed the 16
// that are kept.
int Split(const std::string& paramText, Args& args) {
  if (paramText.empty()) return 0;
  int n = 0;
  std::size_t from = 0;
  while (true) {
    std::size_t comma = paramText.find(',', from);
    std::string item = paramText.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    std::size_t lead = item.find_first_not_of(' ');
    item = lead == std::string::npos ? std::string() : item.substr(lead);
    if (n < interp::kMaxParams) args.text[n] = item;
    ++n;
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return n;
}

bool InRange(std::int64_t v, std::int64_t lo, std::int64_t hi) { return v >= lo && v <= hi; }

// Converts and tests parameter i by its kind; false: the line's parameters are bad.
bool Convert(char kind, int i, Args& args) {
  const std::string& t = args.text[i];
  std::int64_t& v = args.value[i];
  switch (kind) {
    case 'H': v = memory::HexVal(t); return v >= 0;
    case 'W': v = memory::HexVal(t); return InRange(v, 0, 0xFFFF);
    case 'D':
      v = LeadingDecimal(t);
      return InRange(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    case 'd':
      v = LeadingDecimal(t);
      return InRange(v, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
    case 'A':
      // A name of hexadecimal digits only is a number, never an SFR.
      v = memory::HexVal(t);
      if (v < 0) v = settings::GetSfrAddress(t);
      return v >= 0;
    case 'F': args.file[i] = InProgramFolder(t); return true;
    case 'E': args.file[i] = InProgramFolder(t); return memory::FileExists(args.file[i], false);
    case 'R': args.file[i] = t; return true;
    case 'S': v = settings::FindSfr(t); return v >= 0;
    case 'M': v = settings::FindMemUnit(t); return v >= 0;
    default: return true;  // 'T'
  }
}

bool ConvertAll(const CommandRow& row, Args& args) {
  bool ok = true;
  std::size_t kinds = std::strlen(row.kinds);
  for (int i = 0; i < args.n; ++i) {
    char kind = kinds == 0 ? 'T' : row.kinds[std::min<std::size_t>(i, kinds - 1)];
    ok = Convert(kind, i, args) && ok;
  }
  return ok;
}

}  // namespace

std::int64_t LeadingDecimal(const std::string& text) {
  constexpr std::int64_t kCap = std::int64_t{1} << 52;
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) ++i;
  auto isDigit = [&](std::size_t k) { return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); };
  if (!isDigit(i)) return 0;
  std::int64_t whole = 0;
  for (; isDigit(i); ++i) whole = std::min(whole * 10 + (text[i] - '0'), kCap);
  // The fraction only decides the rounding: above one half rounds up, exactly
  // one half goes to the even neighbour.
  if (i < text.size() && text[i] == '.') {
    const std::size_t first = ++i;
    while (isDigit(i)) ++i;
    if (first < i && text[first] >= '5') {
      const bool aboveHalf = text[first] > '5' || text.find_first_not_of('0', first + 1) < i;
      if (aboveHalf || whole % 2 != 0) whole = std::min(whole + 1, kCap);
    }
  }
  return negative ? -whole : whole;
}

std::int16_t ExecuteCommand(const std::string& line) {
  Line(">" + line);

  Args args;
  int count = Split(ParameterText(line), args);
  std::int16_t status = -1;
  std::int16_t failure = 0;

  if (const CommandRow* row = Match(line)) {
    // More parameters than the list keeps is a wrong count for every command.
    if (count > interp::kMaxParams || count < row->minParams || count > row->maxParams) {
      status = -3;
    } else {
      args.n = count;
      if (!ConvertAll(*row, args)) {
        status = -2;
      } else {
        status = 0;
        switch (row->action(args)) {
          case Outcome::Done: break;
          case Outcome::Failed: failure = row->failureCode; break;
          case Outcome::BadParams: status = -2; break;
          case Outcome::BadParamsFailed:
            status = -2;
            failure = row->failureCode;
            break;
          case Outcome::Quit: return 0;  // the program is ending
        }
      }
    }
  }

  switch (status) {
    case -1: Line("*ERROR: Illegal command"); break;
    case -2: Line("*ERROR: Illegal parameters"); break;
    case -3: Line("*ERROR: Illegal number of parameters"); break;
    default: break;
  }
  std::int16_t result = static_cast<std::int16_t>(status + failure);

  if (settings::TargetState == 1) {
    frontend::host().RefreshMemory();
    // A port that failed in the last exchange has had its line and box;
    // while it stays closed, reading the SFRs would only report it again.
    if (!targetlink::PortFailed() || targetlink::PortOpen()) commands::RefreshSfr();
  }
  return result;
}

namespace interp {
void SetTargetState(std::int16_t state) {
  settings::TargetState = state;
  frontend::host().RefreshStatus();
}
}  // namespace interp

}  // namespace commands
