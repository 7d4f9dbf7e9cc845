// The script engine: runs a script file of underscore command lines with
// DO / LOOP [UNTIL n] and IF / ELSE / ENDIF.
#pragma once

#include <string>

namespace commands {

constexpr int kMaxScriptLines = 1001;
constexpr int kMaxLoopDepth = 100;
constexpr int kMaxScriptNesting = 32;

// Runs the script. A name without a drive gets the program folder in front (in
// place). The outcome is told in the terminal: "*Script successfully executed",
// "*Script aborted" (AbortScript, a failing IF), or "*ERROR: Script aborted"
// with the open loop counters after a failing command. The callers make sure
// that the file exists.
void ExecuteScript(std::string& fileName);
inline void ExecuteScript(const std::string& fileName) {
  std::string name = fileName;
  ExecuteScript(name);
}

// How many scripts are running now (nested through _executescript).
int ScriptNesting();

}  // namespace commands
