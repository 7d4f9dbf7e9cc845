// Flash driver operations (being written: the frame below refuses every call).
#include "commands/flash_ops.h"

namespace commands {

std::int16_t FlashErase(std::int16_t, std::int16_t) { return -1; }
std::int16_t FlashLock(std::int16_t, std::int16_t, std::span<const std::uint8_t>, std::int16_t) { return -1; }
std::int16_t FlashUnlock(std::int16_t, std::int16_t, std::span<const std::uint8_t>, std::int16_t) { return -1; }
std::int16_t FlashProtect(std::int16_t, std::span<const std::uint8_t>, std::int16_t) { return -1; }
std::int16_t FlashUnprotect(std::int16_t, std::span<const std::uint8_t>, std::int16_t) { return -1; }
std::int16_t FlashReadStatus(std::int16_t, std::int16_t, std::int32_t&) { return -1; }

}  // namespace commands
