// The SFR table: the special function registers of the configured controller
// type, read from its SFR definition file, with their bits and bit fields, and
// the lookups by name, address and short register number.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace settings {

struct TSfr {
  std::string Name;             // upper case
  std::int32_t Address = 0;     // 16-bit address; -1 when the file's address was invalid
  std::int16_t RegNum = 0;      // (Address \ 2) AND FF: the 8-bit register operand
  std::array<std::string, 16> BitName{};   // name of the bit (field) whose lowest bit is i
  std::array<std::uint8_t, 16> BitWidth{};  // its width; 0 when none
  std::int16_t IsESFR = 0;      // -1 when Address < FE00
  std::int16_t Shown = 0;       // -1 while the SFR window lists it
};

inline constexpr int kSfrCapacity = 1025;
extern std::array<TSfr, kSfrCapacity> SfrTable;
extern std::int16_t SfrCount;  // entries 0 to SfrCount - 1, sorted by Name

// Replaces the table with the registers of an SFR definition file (ZEROS and
// ONES added when the file lacks them), sorted by name; then refills the SFR
// picker. A missing file leaves the table empty (and the picker emptied too).
void LoadSfrFile(const std::string& fileName);

// Index of the first entry of that name (any case); -1 when none.
std::int16_t FindSfr(const std::string& name);
// Address of the first entry of that name (any case); -1 when none.
std::int32_t GetSfrAddress(const std::string& name);
// Index of the first entry with that short register number and ESFR flag
// (-1 true, 0 false; any non-zero counts as true); -1 when none.
std::int16_t FindSfrByReg(std::int32_t regNum, std::int16_t isEsfr = 0);
// Index of the first entry at that address; -1 when none.
std::int16_t FindSfrByAddress(std::int32_t address);

}  // namespace settings
