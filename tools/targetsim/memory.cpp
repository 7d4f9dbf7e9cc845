// Sparse page store behind the board's 24-bit address space.
#include "tools/targetsim/memory.h"

namespace targetsim {

// Keeps the address space as 4096-byte pages in a map, each created by the first write into it.
// The public methods take mutex_ once and work through ReadLocked and WriteLocked, so a word or
// block is one step for other threads. SetFill changes what absent pages read as; existing pages
// keep the fill they were created with.
void Memory::SetFill(uint8_t fill) {
  std::lock_guard lock(mutex_);
  fill_ = fill;
}

// The caller holds mutex_. E00024 is offset 024 in page E00; reading an absent page does not
// create it.
uint8_t Memory::ReadLocked(uint32_t addr) const {
  addr &= kAddressMask;
  auto it = pages_.find(addr >> kPageBits);
  return it == pages_.end() ? fill_ : (*it->second)[addr & (kPageSize - 1)];
}

void Memory::WriteLocked(uint32_t addr, uint8_t value) {
  addr &= kAddressMask;
  auto& page = pages_[addr >> kPageBits];
  if (!page) {
    page = std::make_unique<Page>();
    page->fill(fill_);
  }
  (*page)[addr & (kPageSize - 1)] = value;
}

uint8_t Memory::Read(uint32_t addr) const {
  std::lock_guard lock(mutex_);
  return ReadLocked(addr);
}

void Memory::Write(uint32_t addr, uint8_t value) {
  std::lock_guard lock(mutex_);
  WriteLocked(addr, value);
}

uint16_t Memory::ReadWord(uint32_t addr) const {
  std::lock_guard lock(mutex_);
  // Read() would lock mutex_ a second time, which std::mutex does not allow. At FFFFFF the high
  // byte comes from 000000.
  return static_cast<uint16_t>(ReadLocked(addr) | (ReadLocked(addr + 1) << 8));
}

void Memory::WriteWord(uint32_t addr, uint16_t value) {
  std::lock_guard lock(mutex_);
  WriteLocked(addr, value & 0xFF);
  WriteLocked(addr + 1, value >> 8);
}

std::vector<uint8_t> Memory::ReadBlock(uint32_t addr, size_t count) const {
  std::lock_guard lock(mutex_);
  std::vector<uint8_t> out(count);
  for (size_t i = 0; i < count; ++i) out[i] = ReadLocked(addr + static_cast<uint32_t>(i));
  return out;
}

void Memory::WriteBlock(uint32_t addr, const std::vector<uint8_t>& data) {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < data.size(); ++i) WriteLocked(addr + static_cast<uint32_t>(i), data[i]);
}

bool Memory::Equals(uint32_t addr, const std::vector<uint8_t>& data) const {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < data.size(); ++i)
    if (ReadLocked(addr + static_cast<uint32_t>(i)) != data[i]) return false;
  return true;
}

void Memory::Clear() {
  std::lock_guard lock(mutex_);
  pages_.clear();
}

}  // namespace targetsim
