// Flash and OTP operations on one memory unit through its target-side driver:
// erase, lock and unlock a sector, protect and unprotect the unit, read one of
// its status words. The driver is loaded into target RAM first when the unit's
// driver is not the one there.
#pragma once

#include <cstdint>
#include <span>

namespace commands {

// Passwords of unlock and unprotect: a list of up to 65 bytes, of which the
// first passwordCount (1 to 65) are sent.
constexpr int kMaxPasswords = 65;

// Every operation returns 0 when it succeeded, -1 when the buffer write or the
// driver call failed, -2 when the driver could not be loaded, and -100 (with
// "*ERROR: Not Connected to Target") when the target is not connected and
// ready. unit is an index into settings::MemUnits; sector is the index of a
// section of that unit and goes to the driver unchecked.
std::int16_t FlashErase(std::int16_t unit, std::int16_t sector);
// Lock and protect take a password list like their counterparts but send none.
std::int16_t FlashLock(std::int16_t unit, std::int16_t sector, std::span<const std::uint8_t> passwords,
                       std::int16_t passwordCount);
std::int16_t FlashUnlock(std::int16_t unit, std::int16_t sector, std::span<const std::uint8_t> passwords,
                         std::int16_t passwordCount);
std::int16_t FlashProtect(std::int16_t unit, std::span<const std::uint8_t> passwords, std::int16_t passwordCount);
std::int16_t FlashUnprotect(std::int16_t unit, std::span<const std::uint8_t> passwords,
                            std::int16_t passwordCount);
// On success status receives the word (0 to FFFF) that the driver returned;
// on failure it is left as it was.
std::int16_t FlashReadStatus(std::int16_t unit, std::int16_t index, std::int32_t& status);

}  // namespace commands
