// The board's memory: a sparse 16 MB address space (24-bit addresses,
// little-endian words), safe to use from the board's thread and from tests.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace targetsim {

inline constexpr uint32_t kAddressMask = 0xFFFFFF;

class Memory {
 public:
  explicit Memory(uint8_t fill = 0x00) : fill_(fill) {}

  // Value of bytes never written.
  void SetFill(uint8_t fill);
  // Addresses wrap at 16 MB.
  uint8_t Read(uint32_t addr) const;
  void Write(uint32_t addr, uint8_t value);
  uint16_t ReadWord(uint32_t addr) const;  // low byte at addr
  void WriteWord(uint32_t addr, uint16_t value);
  std::vector<uint8_t> ReadBlock(uint32_t addr, size_t count) const;
  void WriteBlock(uint32_t addr, const std::vector<uint8_t>& data);
  // True when every byte of the range equals data.
  bool Equals(uint32_t addr, const std::vector<uint8_t>& data) const;
  // Forgets everything written.
  void Clear();

 private:
  static constexpr uint32_t kPageBits = 12;
  static constexpr uint32_t kPageSize = 1u << kPageBits;
  using Page = std::array<uint8_t, kPageSize>;

  uint8_t ReadLocked(uint32_t addr) const;
  void WriteLocked(uint32_t addr, uint8_t value);

  mutable std::mutex mutex_;
  uint8_t fill_;
  std::map<uint32_t, std::unique_ptr<Page>> pages_;
};

}  // namespace targetsim
