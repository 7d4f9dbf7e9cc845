// SFR table and SFR definition files.
#include "settings/sfr_table.h"

namespace settings {

std::array<TSfr, kSfrCapacity> SfrTable;
std::int16_t SfrCount = 0;

void LoadSfrFile(const std::string&) { SfrCount = 0; }
std::int16_t FindSfr(const std::string&) { return -1; }
std::int32_t GetSfrAddress(const std::string&) { return -1; }
std::int16_t FindSfrByReg(std::int32_t, std::int16_t) { return -1; }
std::int16_t FindSfrByAddress(std::int32_t) { return -1; }

}  // namespace settings
