// The memory image: 256 segments of 64 KB, each with a data and a flags table,
// made on first touch so that memory goes only to the segments in use.
#include "memory/memory_image.h"

#include "memory/memory_segments.h"

#include <array>
#include <memory>

namespace memory {
namespace {

struct TMemSegment {
  bool Allocated = false;
  std::unique_ptr<std::uint8_t[]> Data;
  std::unique_ptr<std::uint8_t[]> Flags;
};

std::array<TMemSegment, kSegmentCount> MemSegments;

void Allocate(TMemSegment& seg) {
  // The "()" zero-fills: a byte never written reads 0 with all flags clear.
  seg.Data.reset(new std::uint8_t[kSegmentSize]());
  seg.Flags.reset(new std::uint8_t[kSegmentSize]());
  seg.Allocated = true;
}

// Every accessor, readers included, finds its segment this way; reading an
// untouched segment makes it, as writing does.
TMemSegment& Touched(std::uint32_t segment) {
  TMemSegment& seg = MemSegments[segment & 0xFF];
  if (!seg.Allocated) Allocate(seg);
  return seg;
}

TMemSegment& SegmentOf(std::int32_t address) { return Touched(static_cast<std::uint32_t>(address) >> 16); }

void SetFlag(std::int32_t address, std::uint8_t bit, bool state) {
  if (!IsMemAddress(address)) return;
  std::uint8_t& f = SegmentOf(address).Flags[address & 0xFFFF];
  f = state ? static_cast<std::uint8_t>(f | bit) : static_cast<std::uint8_t>(f & ~bit);
}

bool TestFlag(std::int32_t address, std::uint8_t bit) {
  return IsMemAddress(address) && (SegmentOf(address).Flags[address & 0xFFFF] & bit) != 0;
}

}  // namespace

void InitMemory() {
  for (TMemSegment& seg : MemSegments) {
    seg.Allocated = false;
    seg.Data.reset();
    seg.Flags.reset();
  }
  for (int n = 0; n < 4; ++n) Allocate(MemSegments[n]);
}

void SetMemByte(std::int32_t address, std::uint8_t value) {
  if (!IsMemAddress(address)) return;
  SegmentOf(address).Data[address & 0xFFFF] = value;
}

std::uint8_t GetMemByte(std::int32_t address) {
  if (!IsMemAddress(address)) return 0;
  return SegmentOf(address).Data[address & 0xFFFF];
}

void SetMemDefined(std::int32_t address, bool state) { SetFlag(address, kDefined, state); }
bool IsMemDefined(std::int32_t address) { return TestFlag(address, kDefined); }
void SetMemProtected(std::int32_t address, bool state) { SetFlag(address, kProtected, state); }
bool IsMemProtected(std::int32_t address) { return TestFlag(address, kProtected); }
void SetMemValid(std::int32_t address, bool state) { SetFlag(address, kValid, state); }
bool IsMemValid(std::int32_t address) { return TestFlag(address, kValid); }

SegmentView TouchSegment(int segment) {
  TMemSegment& seg = Touched(static_cast<std::uint32_t>(segment));
  return {seg.Data.get(), seg.Flags.get()};
}

bool IsSegmentAllocated(int segment) {
  return segment >= 0 && segment < kSegmentCount && MemSegments[segment].Allocated;
}

}  // namespace memory
