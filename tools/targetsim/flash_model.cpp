// Flash devices answering driver calls on the simulated board.
#include "tools/targetsim/flash_model.h"

#include <algorithm>

namespace targetsim {

namespace {

// The buffer of unlock and unprotect travels as its low word (R10) and its
// 4 KB page (R11); the page's upper bits are the 64 KB segment.
uint32_t PageBuffer(const Registers& regs) { return (uint32_t(regs[3] >> 4) << 16) | regs[2]; }
// The buffer and destination of program travel as low word and segment.
uint32_t Join(uint16_t low, uint16_t high) { return (uint32_t(high) << 16) | low; }

// Gives the first sector with a range holding addr, or -1 when none does. The offset is compared
// with the length because start + length can wrap: with start 0xFFFFF000 and length 0x1000 the sum
// is 0, yet addr 0xFFFFF800 has offset 0x800 and is found.
int SectorOf(const FlashDevice& dev, uint32_t addr) {
  for (size_t s = 0; s < dev.sectors.size(); ++s)
    for (const FlashRange& r : dev.sectors[s].ranges)
      if (addr >= r.start && addr - r.start < r.length) return static_cast<int>(s);
  return -1;
}

// The length must agree before any byte is compared, so the right first bytes of a longer password
// do not match.
bool Matches(const std::vector<uint8_t>& expected, const Memory& memory, uint32_t addr, uint16_t count) {
  return count == expected.size() && memory.Equals(addr, expected);
}

}  // namespace

FlashModel::FlashModel(Board& board, std::vector<FlashDevice> devices)
    : board_(board), devices_(std::move(devices)) {
  for (const auto& dev : devices_)
    for (const auto& sec : dev.sectors)
      for (const FlashRange& r : sec.ranges) board_.PokeBlock(r.start, std::vector<uint8_t>(r.length, dev.blank));
  // The handler captures this, which ties it to the model's lifetime; it goes in after the cells
  // are blank.
  board_.SetCallHandler([this](uint32_t address, Registers& regs, Memory& memory) {
    return Serve(address, regs, memory);
  });
}

// Withdraws the handler while the members it uses still exist.
FlashModel::~FlashModel() { board_.SetCallHandler(nullptr); }

FlashDevice FlashModel::Device(size_t index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return devices_.at(index);
}

// Replaces flags, passwords and layout only. The cells in the board's memory stay as they are,
// even if blank or the sectors differ.
void FlashModel::SetDevice(size_t index, const FlashDevice& device) {
  std::lock_guard<std::mutex> lock(mutex_);
  devices_.at(index) = device;
}

std::vector<FlashCall> FlashModel::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

void FlashModel::ClearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

// Works on a copy, so mutex_ is not held during the comparison. A sector without ranges counts as
// blank; a bad index throws.
bool FlashModel::SectorBlank(size_t device, size_t sector) const {
  const FlashDevice dev = Device(device);
  for (const FlashRange& r : dev.sectors.at(sector).ranges)
    if (!board_.Mem().Equals(r.start, std::vector<uint8_t>(r.length, dev.blank))) return false;
  return true;
}

// Holds mutex_ for the whole call, so other threads see a device before or after it, never
// halfway. A call to an unmatched address is not logged.
CallOutcome FlashModel::Serve(uint32_t address, Registers& regs, Memory& memory) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto dev = std::find_if(devices_.begin(), devices_.end(),
                          [address](const FlashDevice& d) { return d.entry == address; });
  if (dev == devices_.end()) return {};
  // Copied before the switch, since Status overwrites R9 and every served call overwrites R15.
  FlashCall call{address, regs, 0};
  uint16_t result = kFlashOk;
  switch (static_cast<FlashFunction>(regs[0])) {
    case FlashFunction::Program: result = Program(*dev, regs, memory); break;
    case FlashFunction::Erase: result = Erase(*dev, regs[6], memory); break;
    case FlashFunction::Status:
      regs[1] = Status(*dev, regs[6]);  // R9: the status word
      break;
    case FlashFunction::Lock:
      if (regs[6] >= dev->sectors.size()) result = kFlashOutside;
      else dev->sectors[regs[6]].locked = true;
      break;
    case FlashFunction::Unlock: result = Unlock(*dev, regs, memory); break;
    case FlashFunction::Protect: dev->isProtected = true; break;
    case FlashFunction::Unprotect: result = Unprotect(*dev, regs, memory); break;
    default: result = kFlashUnknown; break;
  }
  regs[7] = result;  // R15
  call.result = result;
  calls_.push_back(call);
  return {};
}

// Each byte looks up its own sector, so a burst may cross sectors. The first failing byte decides
// the answer, and a cell that is not blank is refused even if the new value equals the old. Length
// 0 skips all checks and gives kFlashOk.
uint16_t FlashModel::Program(FlashDevice& dev, const Registers& regs, Memory& memory) {
  const uint16_t length = regs[1];
  const uint32_t buffer = Join(regs[2], regs[3]);
  const uint32_t dest = Join(regs[5], regs[6]);
  // The whole burst is checked first: a burst that fails writes nothing.
  for (uint32_t i = 0; i < length; ++i) {
    const int s = SectorOf(dev, dest + i);
    if (s < 0) return kFlashOutside;
    if (dev.isProtected) return kFlashProtected;
    if (dev.sectors[s].locked) return kFlashLocked;
    if (memory.Read(dest + i) != dev.blank) return kFlashNotBlank;
  }
  memory.WriteBlock(dest, memory.ReadBlock(buffer, length));
  return kFlashOk;
}

// On a protected device a locked sector reports kFlashProtected, as that is tested first.
uint16_t FlashModel::Erase(FlashDevice& dev, uint16_t sector, Memory& memory) {
  if (sector >= dev.sectors.size()) return kFlashOutside;
  if (dev.isProtected) return kFlashProtected;
  FlashSector& sec = dev.sectors[sector];
  if (sec.locked) return kFlashLocked;
  for (const FlashRange& r : sec.ranges) memory.WriteBlock(r.start, std::vector<uint8_t>(r.length, dev.blank));
  return kFlashOk;
}

// R9 is the password's length. With R11 = 0x0048 and R10 = 0x8100 it is read at 0x48100.
// Protection is not consulted: unlocking works on a protected device, but Program and Erase stay
// refused.
uint16_t FlashModel::Unlock(FlashDevice& dev, const Registers& regs, const Memory& memory) {
  const uint16_t sector = regs[6];
  if (sector >= dev.sectors.size()) return kFlashOutside;
  FlashSector& sec = dev.sectors[sector];
  if (!Matches(sec.password, memory, PageBuffer(regs), regs[1])) return kFlashBadPassword;
  sec.locked = false;
  return kFlashOk;
}

// Sector locks are left as they were.
uint16_t FlashModel::Unprotect(FlashDevice& dev, const Registers& regs, const Memory& memory) {
  if (!Matches(dev.protectPassword, memory, PageBuffer(regs), regs[1])) return kFlashBadPassword;
  dev.isProtected = false;
  return kFlashOk;
}

uint16_t FlashModel::Status(const FlashDevice& dev, uint16_t index) const {
  if (index == 0) {
    uint16_t word = 0;
    // Sectors 0 and 3 locked give 0x0009; sectors from 16 up have no bit in the word.
    for (size_t s = 0; s < dev.sectors.size() && s < 16; ++s)
      if (dev.sectors[s].locked) word |= uint16_t(1u << s);
    return word;
  }
  if (index == 1) return dev.isProtected ? 1 : 0;
  // index is at least 2 here, so this cannot wrap: index 5 reads extraStatus[3], and one past the
  // end reads 0.
  const size_t extra = index - 2u;
  return extra < dev.extraStatus.size() ? dev.extraStatus[extra] : 0;
}

}  // namespace targetsim
