// Controller type list and instruction table.
#include "settings/ctypes.h"

namespace settings {

std::array<TControllerType, kCTypeCapacity> CTypes;
std::int16_t CTypeCount = 0;
std::array<TOpcode, kOpcodeCapacity> Opcodes;

void LoadCTypes(const std::string&) { CTypeCount = 0; }
std::int16_t FindCType(const std::string&) { return -1; }
void LoadOpcodes() {}

}  // namespace settings
