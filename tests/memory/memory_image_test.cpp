// The memory image: fresh bytes, flag independence, segment boundaries and
// addresses outside the image.
#include "memory/memory_image.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace memory;

struct Snapshot {
  std::uint8_t data;
  bool defined, prot, valid;
  bool operator==(const Snapshot&) const = default;
};

Snapshot At(std::int32_t a) { return {GetMemByte(a), IsMemDefined(a), IsMemProtected(a), IsMemValid(a)}; }

class MemoryImage : public ::testing::Test {
 protected:
  void SetUp() override { InitMemory(); }
};

TEST_F(MemoryImage, NeverWrittenBytesReadZeroWithoutFlags) {
  EXPECT_TRUE(IsSegmentAllocated(3));
  EXPECT_FALSE(IsSegmentAllocated(4));
  for (std::int32_t a : {0x0, 0x3FFFF, 0x40000, 0xABCDEF, 0xFFFFFF}) {
    EXPECT_EQ(At(a), (Snapshot{0, false, false, false})) << std::hex << a;
  }
  // Reading touches the segment, as any accessor does.
  EXPECT_TRUE(IsSegmentAllocated(0xAB));
}

TEST_F(MemoryImage, EachFlagChangesOnlyItself) {
  struct Flag {
    void (*set)(std::int32_t, bool);
    bool (*is)(std::int32_t);
  };
  const Flag flags[] = {{SetMemDefined, IsMemDefined},
                        {SetMemProtected, IsMemProtected},
                        {SetMemValid, IsMemValid}};
  const std::int32_t a = 0x12345;
  SetMemByte(a, 0x5A);
  for (int f = 0; f < 3; ++f) {
    // Start from the other two set, so that a stray clear would show too.
    for (int g = 0; g < 3; ++g) flags[g].set(a, g != f);
    Snapshot before = At(a);
    flags[f].set(a, true);
    flags[f].set(a, true);  // setting twice is the same as once
    EXPECT_TRUE(flags[f].is(a));
    flags[f].set(a, false);
    flags[f].set(a, false);
    EXPECT_EQ(At(a), before) << "flag " << f;
    EXPECT_EQ(GetMemByte(a), 0x5A);
  }
  // Storing a byte leaves the flags alone.
  SetMemValid(a, true);
  Snapshot flagsBefore = At(a);
  SetMemByte(a, 0xA5);
  EXPECT_EQ(At(a), (Snapshot{0xA5, flagsBefore.defined, flagsBefore.prot, flagsBefore.valid}));
}

TEST_F(MemoryImage, ClearingDefinedKeepsTheData) {
  SetMemByte(0x100, 0x77);
  SetMemDefined(0x100, true);
  SetMemDefined(0x100, false);
  EXPECT_EQ(GetMemByte(0x100), 0x77);
  EXPECT_FALSE(IsMemDefined(0x100));
}

TEST_F(MemoryImage, SegmentBoundariesKeepBytesApart) {
  SetMemByte(0xFFFF, 1);
  SetMemByte(0x10000, 2);
  SetMemByte(0xFFFFFF, 3);
  SetMemDefined(0xFFFFFF, true);
  EXPECT_EQ(GetMemByte(0xFFFF), 1);
  EXPECT_EQ(GetMemByte(0x10000), 2);
  EXPECT_EQ(GetMemByte(0xFFFFFF), 3);
  EXPECT_FALSE(IsMemDefined(0xFFFF));
  EXPECT_FALSE(IsMemDefined(0xFEFFFF));  // same offset, other segment
  EXPECT_TRUE(IsSegmentAllocated(255));
}

TEST_F(MemoryImage, AddressesOutsideTheImageAreIgnored) {
  for (std::int32_t bad : {-1, INT_MIN, 0x1000000, 0x1000010, INT_MAX}) {
    SetMemByte(bad, 0x99);
    SetMemDefined(bad, true);
    SetMemProtected(bad, true);
    SetMemValid(bad, true);
    EXPECT_EQ(At(bad), (Snapshot{0, false, false, false})) << bad;
  }
  // Nothing leaked into the bytes the bad addresses would wrap onto.
  EXPECT_EQ(At(0x0), (Snapshot{0, false, false, false}));
  EXPECT_EQ(At(0x10), (Snapshot{0, false, false, false}));
  EXPECT_EQ(At(0xFFFFFF), (Snapshot{0, false, false, false}));
}

TEST_F(MemoryImage, InitMemoryStartsAfresh) {
  SetMemByte(0x20, 9);
  SetMemDefined(0x20, true);
  SetMemByte(0x500000, 9);
  InitMemory();
  EXPECT_EQ(At(0x20), (Snapshot{0, false, false, false}));
  EXPECT_FALSE(IsSegmentAllocated(0x50));
  for (int s = 0; s < 4; ++s) EXPECT_TRUE(IsSegmentAllocated(s));
}

}  // namespace
