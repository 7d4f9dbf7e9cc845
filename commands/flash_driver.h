// The convention between the flash operations and a memory unit's target-side
// driver: which register carries what in a driver call, the driver's data
// buffer in target RAM, and loading the driver into target RAM.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "settings/mem_units.h"

namespace commands {

// Function codes, passed in R8.
enum class DriverFunction : std::int32_t {
  kProgram = 0x00,
  kErase = 0x01,
  kReadStatus = 0x06,
  kLock = 0x10,
  kUnlock = 0x11,
  kProtect = 0x20,
  kUnprotect = 0x21,
};

// R8 to R15 of one driver call (r[0] is R8, r[7] is R15), each a 16-bit word;
// after a completed call, the words the driver left there.
struct DriverRegisters {
  std::array<std::int32_t, 8> r{};
  std::int32_t& R(int n) { return r[n - 8]; }
  std::int32_t R(int n) const { return r[n - 8]; }
};

// The three ways an address travels in registers: its low 16 bits, its 64 KB
// segment (address / 10000 hex) and its 4 KB page (address / 1000 hex, low 16
// bits).
constexpr std::int32_t AddressLow(std::int32_t address) { return address & 0xFFFF; }
constexpr std::int32_t AddressHigh(std::int32_t address) { return (address / 0x10000) & 0xFFFF; }
constexpr std::int32_t AddressPage(std::int32_t address) { return (address / 0x1000) & 0xFFFF; }

// Program a burst: the driver writes length bytes from the buffer to the
// destination and leaves 0 in R15 when it succeeded.
DriverRegisters ProgramBurstRegisters(std::int32_t bufferAddress, std::int32_t length,
                                      std::int32_t destination);
// Erase, lock or unlock one sector; protect and unprotect the unit; read one
// status word. Unlock and unprotect take count password bytes from the buffer.
DriverRegisters EraseSectorRegisters(std::int16_t sector);
DriverRegisters LockSectorRegisters(std::int16_t sector);
DriverRegisters UnlockSectorRegisters(std::int16_t sector, std::int32_t bufferAddress, std::int16_t count);
DriverRegisters ProtectUnitRegisters();
DriverRegisters UnprotectUnitRegisters(std::int32_t bufferAddress, std::int16_t count);
DriverRegisters ReadStatusRegisters(std::int16_t index);

// One call of the unit's loaded driver; regs come back as the driver left
// them when the call frame completed. 0, or the call frame's failure code.
[[nodiscard]] std::int16_t CallDriver(const settings::TMemUnit& unit, DriverRegisters& regs);

// The R15 that the last driver call left in the target's register bank. False
// when it cannot be read (the reads failed, or the SFR table has no "CP").
[[nodiscard]] bool ReadDriverR15(std::int32_t& r15);

// Puts bytes into the memory image at the buffer address (Defined) and sends
// them there with one block write. 0, or the block write's failure code.
[[nodiscard]] std::int16_t WriteDriverBuffer(std::int32_t bufferAddress, std::span<const std::uint8_t> bytes);

// The buffer bytes as the image held them (data, Defined and Protected), so
// that passwords written there can be taken out of the image again. Restored
// bytes are never Valid: target RAM still holds the passwords there.
class SavedImageBytes {
 public:
  SavedImageBytes(std::int32_t address, std::int32_t count);
  void Restore() const;

 private:
  std::int32_t address_;
  std::vector<std::uint8_t> data_;
  std::vector<std::uint8_t> flags_;  // kDefined, kProtected
};

// Loads the unit's driver into target RAM: the line loadingPrefix and the
// driver path, the file read into the image (the selection list becomes its
// runs of data) and downloaded; on success this unit alone has DriverLoaded
// and its DriverAddress is the lowest address of the driver's data. 0, or -2
// when the file is missing, unreadable or empty, or the download failed (then
// no unit counts as loaded, since target RAM may hold part of the driver).
[[nodiscard]] std::int16_t LoadDriver(std::int16_t unit, const std::string& loadingPrefix);

}  // namespace commands
