// Flash programming (being written: refuses every call).
#include "commands/flash_program.h"

namespace commands {

std::int16_t FlashProgram() { return -1; }
std::int16_t FlashIProgram() { return -1; }

}  // namespace commands
