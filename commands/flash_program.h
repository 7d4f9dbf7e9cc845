// Programming the selected bytes of the memory image into the flash and OTP
// memory units of the target, burst by burst through each unit's driver.
#pragma once

#include <cstdint>

namespace commands {

// Programs every selected byte that lies in a memory unit. Both return 0 when
// done, -1 when a burst (or, for FlashIProgram, an erase) failed, -2 when a
// driver could not be loaded, and -100 (with "*ERROR: Not Connected to
// Target") when the target is not connected and ready.
std::int16_t FlashProgram();
// As FlashProgram, and first erases each section that the walk enters, in
// units whose driver offers "ERASE", including a section that a burst reaches
// into with selected bytes; no section is erased twice in one run.
std::int16_t FlashIProgram();

}  // namespace commands
