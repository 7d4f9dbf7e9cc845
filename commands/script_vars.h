// Script variables %0 to %99 and the live SFR read that script operands use.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace commands {

constexpr int kScriptVarCount = 100;

// The script variables: all 0 at program start, kept for the whole run. Only
// DoAssign writes them, and only with values of 0 or more.
extern std::array<std::int32_t, kScriptVarCount> ScriptVars;

// The variable number of "%" followed by decimal digits only, 0 to 99; -1 for
// any other text.
[[nodiscard]] std::int16_t FindVariable(const std::string& name);

// The SFR's current 16-bit value read from the target (0 to FFFF); -1 when the
// target is not connected and ready (nothing is sent), -2 when the read failed.
// The caller has found the name with FindSfr.
[[nodiscard]] std::int32_t ReadSfrWord(const std::string& name);

}  // namespace commands
