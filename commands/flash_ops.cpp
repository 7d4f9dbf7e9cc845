// The six single flash operations: each loads the unit's driver when needed,
// calls it once with its function and reports the outcome on the terminal.
#include "commands/flash_ops.h"

#include <string>
#include <vector>

#include "commands/flash_driver.h"
#include "commands/terminal_line.h"
#include "frontend/host.h"
#include "memory/selections.h"
#include "settings/globals.h"
#include "settings/mem_units.h"

namespace commands {

namespace {

struct OperationText {
  const char* loading;  // followed by the driver path
  const char* failure;
};

constexpr OperationText kErase{"*Erase: loading driver ", "*ERROR: Erase not successful"};
constexpr OperationText kLock{"*Lock: loading driver ", "*ERROR: Lock not successful"};
constexpr OperationText kUnlock{"*Unlock: loading driver ", "*ERROR: Unlock not successful"};
constexpr OperationText kProtect{"*Protect: loading driver ", "*ERROR: Protect not successful"};
constexpr OperationText kUnprotect{"*Unprotect: loading driver ", "*ERROR: Unprotect not successful"};
constexpr OperationText kStatus{"*Status: loading driver ", "*ERROR: Read Status not successful"};

// The frame every operation shares: the connection test, the hourglass, the
// selection list saved and restored around the driver load, the failure
// line. call does the operation's own work on the unit with its driver in
// target RAM; it returns 0 (and prints the result line) or non-zero.
template <typename Call>
std::int16_t RunOperation(std::int16_t unit, const OperationText& text, Call call) {
  if (settings::TargetState != 1) {
    Line("*ERROR: Not Connected to Target");
    frontend::host().RefreshStatus();
    return -100;
  }
  if (unit < 0 || unit >= settings::MemUnitCount) {
    Line(text.failure);
    return -1;
  }
  frontend::host().SetHourglass(true);
  memory::SaveSelections();
  std::int16_t result = 0;
  const bool loading = !settings::MemUnits[unit].DriverLoaded;
  if (loading) result = LoadDriver(unit, text.loading);
  if (result == 0 && call(settings::MemUnits[unit]) != 0) {
    Line(text.failure);
    result = -1;
  }
  memory::RestoreSelections();
  // The driver's download drew the view with the driver's runs selected:
  // draw it again, or it would hide the user's selections until the next redraw.
  if (loading) frontend::host().RefreshMemory();
  frontend::host().SetHourglass(false);
  return result;
}

bool PasswordsUsable(std::span<const std::uint8_t> passwords, std::int16_t passwordCount) {
  return passwordCount >= 1 && passwordCount <= kMaxPasswords &&
         static_cast<std::size_t>(passwordCount) <= passwords.size();
}

// Unlock and unprotect: the passwords go to the driver buffer, the driver is
// called, and the buffer bytes of the image get back what they held before,
// so that no password stays visible in the memory view or in a saved file.
std::int16_t CallWithPasswords(const settings::TMemUnit& unit, std::span<const std::uint8_t> passwords,
                               std::int16_t passwordCount, DriverRegisters regs) {
  const SavedImageBytes before(unit.DriverBufferAddress, passwordCount);
  std::int16_t result = WriteDriverBuffer(unit.DriverBufferAddress, passwords.first(passwordCount));
  if (result == 0) result = CallDriver(unit, regs);
  before.Restore();
  return result;
}

}  // namespace

std::int16_t FlashErase(std::int16_t unit, std::int16_t sector) {
  return RunOperation(unit, kErase, [&](const settings::TMemUnit& u) {
    DriverRegisters regs = EraseSectorRegisters(sector);
    if (CallDriver(u, regs) != 0) return -1;
    Line("*Erase: Sector " + std::to_string(sector) + " in " + u.Name + " successfully erased");
    return 0;
  });
}

std::int16_t FlashLock(std::int16_t unit, std::int16_t sector, std::span<const std::uint8_t>, std::int16_t) {
  return RunOperation(unit, kLock, [&](const settings::TMemUnit& u) {
    DriverRegisters regs = LockSectorRegisters(sector);
    if (CallDriver(u, regs) != 0) return -1;
    Line("*Lock: Sector " + std::to_string(sector) + " in " + u.Name + " successfully locked");
    return 0;
  });
}

std::int16_t FlashUnlock(std::int16_t unit, std::int16_t sector, std::span<const std::uint8_t> passwords,
                         std::int16_t passwordCount) {
  return RunOperation(unit, kUnlock, [&](const settings::TMemUnit& u) {
    if (!PasswordsUsable(passwords, passwordCount)) return -1;
    DriverRegisters regs = UnlockSectorRegisters(sector, u.DriverBufferAddress, passwordCount);
    if (CallWithPasswords(u, passwords, passwordCount, regs) != 0) return -1;
    Line("*Unlock: Sector " + std::to_string(sector) + " in " + u.Name + " successfully unlocked");
    return 0;
  });
}

std::int16_t FlashProtect(std::int16_t unit, std::span<const std::uint8_t>, std::int16_t) {
  return RunOperation(unit, kProtect, [&](const settings::TMemUnit& u) {
    DriverRegisters regs = ProtectUnitRegisters();
    if (CallDriver(u, regs) != 0) return -1;
    Line("*Protect: " + u.Name + " successfully protected");
    return 0;
  });
}

std::int16_t FlashUnprotect(std::int16_t unit, std::span<const std::uint8_t> passwords,
                            std::int16_t passwordCount) {
  return RunOperation(unit, kUnprotect, [&](const settings::TMemUnit& u) {
    if (!PasswordsUsable(passwords, passwordCount)) return -1;
    DriverRegisters regs = UnprotectUnitRegisters(u.DriverBufferAddress, passwordCount);
    if (CallWithPasswords(u, passwords, passwordCount, regs) != 0) return -1;
    Line("*Unprotect: " + u.Name + " successfully unprotected");
    return 0;
  });
}

std::int16_t FlashReadStatus(std::int16_t unit, std::int16_t index, std::int32_t& status) {
  return RunOperation(unit, kStatus, [&](const settings::TMemUnit& u) {
    DriverRegisters regs = ReadStatusRegisters(index);
    if (CallDriver(u, regs) != 0) return -1;
    status = regs.R(9) & 0xFFFF;
    Line("*Status: Statusword " + std::to_string(index) + " in " + u.Name + " read");
    return 0;
  });
}

}  // namespace commands
