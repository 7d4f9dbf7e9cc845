// The controller type list ("mctypes.dat") and the instruction table
// ("CMDDEF\command.cmd"), both read once at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace settings {

struct TControllerType {
  std::string Name;     // upper case, no blanks
  std::string SfrFile;  // full path of its SFR definition file
  std::string MemFile;  // full path of its memory definition file
};

inline constexpr int kCTypeCapacity = 65;
extern std::array<TControllerType, kCTypeCapacity> CTypes;
extern std::int16_t CTypeCount;

// Fills CTypes from a controller type list.
void LoadCTypes(const std::string& fileName);
// Index of the first type of that name (any case); -1 when none.
std::int16_t FindCType(const std::string& name);

struct TOpcode {
  std::string Mnemonic;       // empty: no line of the table filled it
  std::int16_t Length = 0;    // bytes
  std::array<std::int16_t, 9> FieldWidth{};  // bit widths, in bit order
  std::int16_t FieldCount = 0;               // 2 to 9
};

inline constexpr int kOpcodeCapacity = 257;
// Indexed by opcode byte.
extern std::array<TOpcode, kOpcodeCapacity> Opcodes;

// Fills Opcodes from "CMDDEF\command.cmd" in the program folder.
void LoadOpcodes();

}  // namespace settings
