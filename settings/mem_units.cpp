// Memory unit table and memory definition files.
#include "settings/mem_units.h"

namespace settings {

std::array<TMemUnit, kMemUnitCapacity> MemUnits;
std::int16_t MemUnitCount = 0;
TMemUnit MemUnitEdit;

void ResetMemUnit(TMemUnit&) {}
void LoadMemFile(const std::string&) {}
void FindUnitSection(std::int32_t, std::int16_t& unit, std::int16_t& section, std::int16_t& region) {
  unit = section = region = -1;
}
std::int16_t FindMemUnit(const std::string&) { return -1; }
bool HasFeature(std::int16_t, const std::string&) { return false; }

}  // namespace settings
