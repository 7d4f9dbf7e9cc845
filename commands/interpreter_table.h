// The command table of the interpreter: one row per command with its name,
// parameter count and kinds, action, fixed failure code and help line.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace commands::interp {

constexpr int kMaxParams = 16;

// One line's parameters: the split texts and what the kinds made of them.
struct Args {
  int n = 0;
  std::array<std::string, kMaxParams> text;  // leading spaces removed
  std::array<std::int64_t, kMaxParams> value{};  // numbers, table indexes
  std::array<std::string, kMaxParams> file;  // names after the folder rule
};

// What an action made of its line. Failed sets the row's failure code;
// BadParams the status -2; Quit means the program is ending.
enum class Outcome { Done, Failed, BadParams, BadParamsFailed, Quit };

using Action = Outcome (*)(Args&);

// Kinds, one letter per parameter (the last letter holds for the rest):
//   T text            H hexadecimal 0 to FFFFFF      W hexadecimal 0 to FFFF
//   D decimal, 32-bit d decimal, 16-bit               A address or SFR name
//   F file, folder rule                E file, folder rule, must exist
//   R file as written  S SFR name (table index)      M memory unit (index)
struct CommandRow {
  const char* name;
  int minParams;
  int maxParams;
  const char* kinds;
  Action action;
  std::int16_t failureCode;  // 0: the command has none
  int helpLine;              // 1 to 39 in the help; 0: not shown
  const char* helpText;
  const char* helpHint;
};

std::span<const CommandRow> CommandTable();

// The help: 40 lines, generated from the rows' help fields.
Outcome Help(Args&);

// Commands that live in the interpreter itself.
Outcome Mov(Args&);
Outcome Call(Args&);
Outcome Delay(Args&);
Outcome Pause(Args&);
Outcome Send(Args&);
Outcome SendFile(Args&);
Outcome Message(Args&);
Outcome ContinuousMessage(Args&);
Outcome SetLogFile(Args&);
Outcome WriteLogFile(Args&);
Outcome Assign(Args&);
Outcome ExecuteScriptCommand(Args&);
Outcome Cond(Args&);

// The target state and the status bar that shows it.
void SetTargetState(std::int16_t state);

}  // namespace commands::interp
