// A flash memory behind a driver's entry address: the board's call handler
// answers driver calls there the way a flash driver would (program, erase,
// status, lock, unlock, protect, unprotect), on cells kept in the board's
// memory. Several devices, each at its own entry, may share one board.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "tools/targetsim/board.h"

namespace targetsim {

// Driver function codes (R8).
enum class FlashFunction : uint16_t {
  Program = 0x00,
  Erase = 0x01,
  Status = 0x06,
  Lock = 0x10,
  Unlock = 0x11,
  Protect = 0x20,
  Unprotect = 0x21,
};

struct FlashRange {
  uint32_t start = 0;
  uint32_t length = 0;
};

struct FlashSector {
  std::vector<FlashRange> ranges;  // a sector may lie in several pieces
  bool locked = false;
  std::vector<uint8_t> password;  // what unlock must present
};

struct FlashDevice {
  uint32_t entry = 0;   // the driver's entry address: calls there reach this device
  uint8_t blank = 0xFF; // value of an erased cell
  std::vector<FlashSector> sectors;  // a sector number is an index here
  bool isProtected = false;
  std::vector<uint8_t> protectPassword;  // what unprotect must present
  // Status words 2 and up, as the test sets them. Word 0 holds one bit per
  // locked sector (bit n: sector n), word 1 bit 0 the protection.
  std::vector<uint16_t> extraStatus;
};

// R15 after a call: 0 done, else why not.
enum FlashError : uint16_t {
  kFlashOk = 0,
  kFlashNotBlank = 1,
  kFlashLocked = 2,
  kFlashProtected = 3,
  kFlashOutside = 4,     // an address or sector the device does not have
  kFlashBadPassword = 5,
  kFlashUnknown = 0xFFFF,  // a function code the driver does not know
};

// One call as the device received it, and the R15 it answered.
struct FlashCall {
  uint32_t entry = 0;
  Registers regs{};  // R8..R15 as sent
  uint16_t result = 0;
};

class FlashModel {
 public:
  // Installs the call handler on board and erases every sector of every
  // device in the board's memory. Calls to other addresses return their
  // registers unchanged.
  FlashModel(Board& board, std::vector<FlashDevice> devices);
  ~FlashModel();
  FlashModel(const FlashModel&) = delete;
  FlashModel& operator=(const FlashModel&) = delete;

  // A copy of a device's state (index in the constructor's list).
  FlashDevice Device(size_t index) const;
  void SetDevice(size_t index, const FlashDevice& device);
  // Every call served so far, oldest first.
  std::vector<FlashCall> Calls() const;
  void ClearCalls();
  // A whole sector holds the blank value.
  bool SectorBlank(size_t device, size_t sector) const;

 private:
  CallOutcome Serve(uint32_t address, Registers& regs, Memory& memory);
  uint16_t Program(FlashDevice& dev, const Registers& regs, Memory& memory);
  uint16_t Erase(FlashDevice& dev, uint16_t sector, Memory& memory);
  uint16_t Unlock(FlashDevice& dev, const Registers& regs, const Memory& memory);
  uint16_t Unprotect(FlashDevice& dev, const Registers& regs, const Memory& memory);
  uint16_t Status(const FlashDevice& dev, uint16_t index) const;

  Board& board_;
  mutable std::mutex mutex_;
  std::vector<FlashDevice> devices_;
  std::vector<FlashCall> calls_;
};

}  // namespace targetsim
