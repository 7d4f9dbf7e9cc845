// Driver call convention and driver loading for the flash operations.
#include "commands/flash_driver.h"

#include "commands/block_transfers.h"
#include "commands/terminal_line.h"
#include "frontend/host.h"
#include "link/frames.h"
#include "memory/intel_hex.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "platform/files.h"
#include "settings/sfr_table.h"

namespace commands {

namespace {

DriverRegisters Registers(DriverFunction function) {
  DriverRegisters regs;
  regs.R(8) = static_cast<std::int32_t>(function);  // R8: the function code
  return regs;
}

}  // namespace

DriverRegisters ProgramBurstRegisters(std::int32_t bufferAddress, std::int32_t length,
                                      std::int32_t destination) {
  DriverRegisters regs = Registers(DriverFunction::kProgram);
  regs.R(9) = length & 0xFFFF;                  // R9: bytes in the buffer
  regs.R(10) = AddressLow(bufferAddress);       // R10, R11: the buffer, low word and segment
  regs.R(11) = AddressHigh(bufferAddress);
  regs.R(13) = AddressLow(destination);         // R13, R14: the destination, low word and segment
  regs.R(14) = AddressHigh(destination);
  return regs;                                  // R12, R15: 0 (R15 comes back as the result)
}

DriverRegisters EraseSectorRegisters(std::int16_t sector) {
  DriverRegisters regs = Registers(DriverFunction::kErase);
  regs.R(14) = sector & 0xFFFF;  // R14: the sector
  return regs;
}

DriverRegisters LockSectorRegisters(std::int16_t sector) {
  DriverRegisters regs = Registers(DriverFunction::kLock);
  regs.R(14) = sector & 0xFFFF;  // R14: the sector
  return regs;
}

DriverRegisters UnlockSectorRegisters(std::int16_t sector, std::int32_t bufferAddress, std::int16_t count) {
  DriverRegisters regs = Registers(DriverFunction::kUnlock);
  regs.R(9) = count & 0xFFFF;                // R9: password bytes in the buffer
  regs.R(10) = AddressLow(bufferAddress);    // R10, R11: the buffer, low word and 4 KB page
  regs.R(11) = AddressPage(bufferAddress);
  regs.R(14) = sector & 0xFFFF;              // R14: the sector
  return regs;
}

DriverRegisters ProtectUnitRegisters() { return Registers(DriverFunction::kProtect); }

DriverRegisters UnprotectUnitRegisters(std::int32_t bufferAddress, std::int16_t count) {
  DriverRegisters regs = Registers(DriverFunction::kUnprotect);
  regs.R(9) = count & 0xFFFF;                // R9: password bytes in the buffer
  regs.R(10) = AddressLow(bufferAddress);    // R10, R11: the buffer, low word and 4 KB page
  regs.R(11) = AddressPage(bufferAddress);
  return regs;
}

DriverRegisters ReadStatusRegisters(std::int16_t index) {
  DriverRegisters regs = Registers(DriverFunction::kReadStatus);
  regs.R(14) = index & 0xFFFF;  // R14: the status word index; R9 comes back as the word
  return regs;
}

std::int16_t CallDriver(const settings::TMemUnit& unit, DriverRegisters& regs) {
  auto& r = regs.r;
  std::int32_t entry = unit.DriverAddress;
  return targetlink::Cmd_Call(entry, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
}

bool ReadDriverR15(std::int32_t& r15) {
  // The driver's registers lie in the target's current register bank, which
  // the context pointer CP names.
  const std::int32_t cpAddress = settings::GetSfrAddress("CP");
  if (cpAddress < 0) return false;
  if (targetlink::Cmd_Read(cpAddress, 2) != 0) return false;
  const std::int32_t cp = memory::GetMemByte(cpAddress) | (memory::GetMemByte(cpAddress + 1) << 8);
  const std::int32_t at = cp + 2 * 15;
  if (targetlink::Cmd_Read(at, 2) != 0) return false;
  r15 = memory::GetMemByte(at) | (memory::GetMemByte(at + 1) << 8);
  return true;
}

std::int16_t WriteDriverBuffer(std::int32_t bufferAddress, std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    memory::SetMemByte(bufferAddress + static_cast<std::int32_t>(i), bytes[i]);
    memory::SetMemDefined(bufferAddress + static_cast<std::int32_t>(i), true);
  }
  return targetlink::Cmd_Write(bufferAddress, static_cast<std::int32_t>(bytes.size()));
}

SavedImageBytes::SavedImageBytes(std::int32_t address, std::int32_t count) : address_(address) {
  for (std::int32_t i = 0; i < count; ++i) {
    data_.push_back(memory::GetMemByte(address_ + i));
    flags_.push_back((memory::IsMemDefined(address_ + i) ? memory::kDefined : 0) |
                     (memory::IsMemProtected(address_ + i) ? memory::kProtected : 0));
  }
}

void SavedImageBytes::Restore() const {
  for (std::size_t i = 0; i < data_.size(); ++i) {
    const std::int32_t addr = address_ + static_cast<std::int32_t>(i);
    memory::SetMemByte(addr, data_[i]);
    memory::SetMemDefined(addr, (flags_[i] & memory::kDefined) != 0);
    memory::SetMemProtected(addr, (flags_[i] & memory::kProtected) != 0);
    memory::SetMemValid(addr, false);
  }
}

std::int16_t LoadDriver(std::int16_t unitIndex, const std::string& loadingPrefix) {
  settings::TMemUnit& unit = settings::MemUnits[unitIndex];
  Line(loadingPrefix + unit.DriverPath);
  if (unit.DriverPath.empty()) {
    Line("*ERROR: No driver file for " + unit.Name);
    return -2;
  }
  std::string path = unit.DriverPath;
  // A name without a drive lies below the program folder; on this system a
  // name from the root ("/...") stands for a drive name as well.
  if (path.find(':') == std::string::npos && path.front() != '/')
    path = platform::ProgramFolder() + "\\" + path;

  // A driver that was not read whole is never sent: calling half a driver
  // would run whatever the rest of target RAM holds. The reader has said why.
  if (memory::LoadHexFile(path) != memory::HexLoadResult::kLoaded) return -2;
  if (memory::SelCount == 0) {
    Line("*ERROR: Driver file holds no data");
    return -2;
  }
  if (DoDownload() != 0) {
    // Target RAM may now hold part of this driver over the one loaded before.
    for (int u = 0; u < settings::MemUnitCount; ++u) settings::MemUnits[u].DriverLoaded = 0;
    return -2;
  }
  for (int u = 0; u < settings::MemUnitCount; ++u) settings::MemUnits[u].DriverLoaded = 0;
  unit.DriverLoaded = -1;
  unit.DriverAddress = memory::SelStart(0);
  frontend::host().SetHourglass(true);  // the download has set the default pointer
  return 0;
}

}  // namespace commands
