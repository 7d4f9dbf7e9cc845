// The script engine: reads a script whole, then runs its lines with loops and
// conditions, handing every command line to the interpreter.
#include "commands/script_engine.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <limits>
#include <vector>

#include "commands/expressions.h"
#include "commands/image_commands.h"
#include "commands/interpreter.h"
#include "commands/terminal_line.h"
#include "frontend/host.h"
#include "memory/text_helpers.h"
#include "platform/files.h"
#include "settings/globals.h"

namespace commands {
namespace {

int g_nesting = 0;

struct NestingGuard {
  NestingGuard() { ++g_nesting; }
  ~NestingGuard() { --g_nesting; }
};

std::string Upper(const std::string& text) {
  std::string u = text;
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

bool Begins(const std::string& upper, const char* keyword) { return upper.rfind(keyword, 0) == 0; }

// One loop level: the pass counter (-2 until its LOOP line was reached), the
// pass limit and the first line of the body.
struct Level {
  std::int32_t counter = 0;
  std::int32_t limit = 0;
  int bodyStart = 0;
};

enum class ReadResult { Ok, NotOpened, TooLong };

// Every line without its comment, cleaned; empty lines are dropped. CR LF,
// LF and a lone CR all end a line, so no line end is ever part of a command.
ReadResult ReadScript(const std::string& fileName, std::vector<std::string>& lines) {
  std::FILE* f = platform::OpenFile(fileName, "rb");
  if (!f) return ReadResult::NotOpened;
  std::string content;
  char buf[4096];
  std::size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) content.append(buf, got);
  std::fclose(f);

  std::size_t from = 0;
  while (from <= content.size()) {
    std::size_t end = content.find_first_of("\r\n", from);
    std::string line = content.substr(from, end == std::string::npos ? std::string::npos : end - from);
    from = end == std::string::npos ? content.size() + 1 : end + 1;
    std::size_t comment = line.find(';');
    if (comment != std::string::npos) line.erase(comment);
    memory::NormalizeLine(line);
    if (line.empty()) continue;
    if (static_cast<int>(lines.size()) == kMaxScriptLines) return ReadResult::TooLong;
    lines.push_back(line);
  }
  return ReadResult::Ok;
}

// The pass limit of a LOOP line: the decimal number 6 characters after the U
// of UNTIL (0 when none stands there); -1 without UNTIL.
std::int32_t LoopLimit(const std::string& upper) {
  std::size_t u = upper.find("UNTIL");
  if (u == std::string::npos) return -1;
  std::int64_t n = u + 6 <= upper.size() ? LeadingDecimal(upper.substr(u + 6)) : 0;
  if (n > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (n < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(n);
}

// The first line from `from` on that begins with ENDIF or ELSE; -1 when none.
int NextBranchEnd(const std::vector<std::string>& lines, int from) {
  for (int j = from; j < static_cast<int>(lines.size()); ++j) {
    std::string u = Upper(lines[j]);
    if (Begins(u, "ENDIF") || Begins(u, "ELSE")) return j;
  }
  return -1;
}

void FailureReport(const std::array<Level, kMaxLoopDepth + 1>& levels, int depth) {
  Line("*ERROR: Script aborted");
  for (int k = 1; k <= depth; ++k)
    Line("*ERROR: Loop Counter (" + std::to_string(k) + ") at " + std::to_string(levels[k].counter));
}

}  // namespace

int ScriptNesting() { return g_nesting; }

void ExecuteScript(std::string& fileName) {
  std::array<Level, kMaxLoopDepth + 1> levels{};  // levels 1 to 100
  int d = 0;

  // A script that runs itself, directly or through others, stops here.
  if (g_nesting >= kMaxScriptNesting) {
    Line("*ERROR: Scripts nested deeper than " + std::to_string(kMaxScriptNesting));
    FailureReport(levels, d);
    return;
  }
  NestingGuard nesting;

  frontend::host().SetLastScriptFile(fileName);
  settings::AbortScript = 0;
  frontend::host().FocusMemoryView();
  fileName = InProgramFolder(fileName);

  std::vector<std::string> lines;
  switch (ReadScript(fileName, lines)) {
    case ReadResult::Ok: break;
    case ReadResult::NotOpened:
      Line("*ERROR: File " + fileName + " not found");
      FailureReport(levels, d);
      return;
    case ReadResult::TooLong:
      Line("*ERROR: Script longer than " + std::to_string(kMaxScriptLines) + " lines");
      FailureReport(levels, d);
      return;
  }

  const int count = static_cast<int>(lines.size());
  bool ifTaken = false;
  int i = 0;
  auto fail = [&](const std::string& why) {
    Line("*ERROR: " + why);
    FailureReport(levels, d);
  };

  while (i < count && settings::AbortScript == 0) {
    const std::string& line = lines[i];
    const std::string upper = Upper(line);
    if (Begins(upper, "DO")) {
      if (d == kMaxLoopDepth) return fail("Loops nested deeper than " + std::to_string(kMaxLoopDepth));
      ++d;
      levels[d] = {-2, 0, i + 1};
      ++i;
    } else if (Begins(upper, "LOOP")) {
      if (d == 0) return fail("LOOP without DO");
      Level& lv = levels[d];
      if (lv.counter == -2) {
        lv.counter = 1;
        lv.limit = LoopLimit(upper);
      }
      if (lv.counter == lv.limit) {
        --d;
        ++i;
      } else {
        // An endless loop's counter stops at the largest value instead of wrapping.
        if (lv.counter < std::numeric_limits<std::int32_t>::max()) ++lv.counter;
        i = lv.bodyStart;
      }
    } else if (Begins(upper, "IF")) {
      std::string cond = line.substr(2);
      std::int16_t r = EvalCondition(cond);
      if (r < 0) {
        settings::AbortScript = 1;
      } else if (r == 1) {
        ifTaken = true;
        ++i;
      } else {
        ifTaken = false;
        int j = NextBranchEnd(lines, i + 1);
        if (j < 0) return fail("IF without ENDIF or ELSE");
        i = j;
      }
    } else if (Begins(upper, "ENDIF")) {
      ++i;
    } else if (Begins(upper, "ELSE")) {
      ++i;
      if (ifTaken) {
        int j = NextBranchEnd(lines, i);
        if (j < 0) return fail("ELSE without ENDIF");
        i = j;
      }
    } else {
      if (ExecuteCommand(line) != 0) return FailureReport(levels, d);
      ++i;
    }
  }

  if (settings::AbortScript != 0) {
    Line("*Script aborted");
    frontend::host().SetHourglass(false);
    settings::AbortScript = 0;
  } else {
    Line("*Script successfully executed");
  }
}

}  // namespace commands
