// Script variables and the live SFR read behind script operands.
#include "commands/script_vars.h"

#include <algorithm>

#include "link/frames.h"
#include "memory/memory_image.h"
#include "settings/sfr_table.h"
#include "settings/settings.h"

namespace commands {

std::array<std::int32_t, kScriptVarCount> ScriptVars{};

std::int16_t FindVariable(const std::string& name) {
  if (name.size() < 2 || name[0] != '%') return -1;
  int number = 0;
  for (std::size_t i = 1; i < name.size(); ++i) {
    char c = name[i];
    if (c < '0' || c > '9') return -1;
    // Capped above the table so that a long digit run cannot overflow.
    number = std::min(number * 10 + (c - '0'), kScriptVarCount);
  }
  return number < kScriptVarCount ? static_cast<std::int16_t>(number) : -1;
}

std::int32_t ReadSfrWord(const std::string& name) {
  if (settings::TargetState != 1) return -1;
  std::int32_t addr = settings::GetSfrAddress(name);
  if (targetlink::Cmd_Read(addr, 2) != 0) return -2;
  return memory::GetMemByte(addr + 1) * 256 + memory::GetMemByte(addr);
}

}  // namespace commands
