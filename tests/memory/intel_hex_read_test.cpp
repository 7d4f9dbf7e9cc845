// The HEX reader: bases, runs, flags, and how malformed or missing files end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "hex_fixture.h"
#include "memory/text_helpers.h"

namespace {

using namespace memory;
using hextest::HexFile;
using hextest::Ranges;

// A data record of n bytes at offset, byte k = first + k, with its checksum
// (or with that checksum plus one).
std::string Rec(int n, int offset, int first, bool wrongChecksum = false) {
  std::string s = ":" + HexStr(n, 2) + HexStr(offset, 4) + "00";
  int sum = n + (offset >> 8) + offset;
  for (int k = 0; k < n; ++k) {
    s += HexStr((first + k) & 0xFF, 2);
    sum += first + k;
  }
  return s + HexStr((-sum + (wrongChecksum ? 1 : 0)) & 0xFF, 2) + "\r\n";
}

TEST_F(HexFile, RecordsInAnyOrderGiveOneMergedRange) {
  for (const std::string& text : {Rec(16, 0x00, 0) + Rec(16, 0x10, 16) + ":00000001FF\r\n",
                                  Rec(16, 0x10, 16) + Rec(16, 0x00, 0) + ":00000001FF\r\n"}) {
    ClearSelections();
    EXPECT_EQ(Load(text), HexLoadResult::kLoaded);
    EXPECT_EQ(List(), (Ranges{{0x0, 0x1F}}));
    for (int a = 0; a < 0x20; ++a) ASSERT_EQ(GetMemByte(a), a);
  }
  EXPECT_TRUE(Terminal().empty());
}

TEST_F(HexFile, ExtendedRecordsSetTheBase) {
  struct Case {
    const char* ext;
    std::int32_t base;
  } cases[] = {{":020000040001F9\r\n", 0x10000},
               {":020000021000EC\r\n", 0x10000},
               {":0200000400FA00\r\n", 0xFA0000},
               {":02000002F0000C\r\n", 0xF0000},
               {":02000004ffff00\r\n", -1}};  // lower case; far above the image: skipped
  for (const Case& c : cases) {
    InitMemory();
    EXPECT_EQ(Load(std::string(c.ext) + Rec(4, 0x20, 0xA0)), HexLoadResult::kLoaded) << c.ext;
    if (c.base < 0) {
      EXPECT_EQ(List(), Ranges{});
      EXPECT_FALSE(IsMemDefined(0x20));  // nothing wrapped round to the bottom
    } else {
      EXPECT_EQ(List(), (Ranges{{c.base + 0x20, c.base + 0x23}})) << c.ext;
      EXPECT_EQ(GetMemByte(c.base + 0x23), 0xA3);
    }
  }
}

TEST_F(HexFile, RecordsRunOnPastTheirSegment) {
  // Offset FFF8 with 16 bytes fills FFF8 to 10007; at the top of the image
  // only the bytes up to FFFFFF are kept.
  EXPECT_EQ(Load(Rec(16, 0xFFF8, 0) + ":0200000400FF00\r\n" + Rec(16, 0xFFF8, 0x40)), HexLoadResult::kLoaded);
  EXPECT_EQ(List(), (Ranges{{0xFFF8, 0x10007}, {0xFFFFF8, 0xFFFFFF}}));
  EXPECT_EQ(GetMemByte(0x10007), 15);
  EXPECT_EQ(GetMemByte(0xFFFFFF), 0x47);
  EXPECT_FALSE(IsMemDefined(0x0));
}

TEST_F(HexFile, LoadedBytesAreDefinedNotValidAndKeepProtection) {
  Fill(0x100, 0x10F);
  for (std::int32_t a = 0x100; a <= 0x10F; ++a) {
    SetMemValid(a, true);
    SetMemProtected(a, a == 0x104);
  }
  EXPECT_EQ(Load(Rec(8, 0x104, 0)), HexLoadResult::kLoaded);
  EXPECT_TRUE(IsMemDefined(0x104) && !IsMemValid(0x104) && IsMemProtected(0x104));
  EXPECT_FALSE(IsMemProtected(0x105));
  // Bytes around the record keep data and flags.
  EXPECT_TRUE(IsMemValid(0x103) && IsMemValid(0x10C));
  EXPECT_EQ(GetMemByte(0x10C), static_cast<std::uint8_t>(0x10C * 7));
}

TEST_F(HexFile, OtherRecordTypesAreSkippedAndReadingGoesOn) {
  EXPECT_EQ(Load(Rec(2, 0, 1) + ":0400000300001234B3\r\n" + ":0400000500001234B1\r\n" + Rec(2, 0x10, 5) +
                 ":00000001FF\r\n"),
            HexLoadResult::kLoaded);
  EXPECT_EQ(List(), (Ranges{{0, 1}, {0x10, 0x11}}));
  EXPECT_TRUE(Terminal().empty());
}

TEST_F(HexFile, NothingAfterTheEndRecordIsRead) {
  // What editors, tools and old systems leave behind the end record.
  const char* tails[] = {"\r\n", "\r\n\r\n", "\x1A", "\r\n\x1A", "garbage\r\n", ":02001000AABB00\r\n",
                         ":00000001FF\r\n"};
  for (const char* tail : tails) {
    SCOPED_TRACE(tail);
    InitMemory();
    frontend::ClearTerminal();
    EXPECT_EQ(Load(Rec(2, 0, 1) + ":00000001FF\r\n" + tail), HexLoadResult::kLoaded);
    EXPECT_EQ(List(), (Ranges{{0, 1}}));
    EXPECT_FALSE(IsMemDefined(0x10));
    EXPECT_TRUE(Terminal().empty());
  }
}

TEST_F(HexFile, ByteOrderMarkAndCrBeforeCrLfAreNothing) {
  EXPECT_EQ(Load("\xEF\xBB\xBF" + Rec(2, 0, 1) + Rec(2, 2, 3) + ":00000001FF\r\n"), HexLoadResult::kLoaded);
  EXPECT_EQ(List(), (Ranges{{0, 3}}));
  EXPECT_EQ(GetMemByte(0), 1);
  EXPECT_TRUE(Terminal().empty());

  // CR CR LF after every line; a CR LF split by the end of a read block (the
  // first line fills the first block up to its CR CR) is one line end too.
  auto crcrlf = [](std::string rec) { return rec.insert(rec.size() - 2, "\r"); };
  std::string first = ":01000000AA55";
  first += std::string((1 << 20) - 2 - first.size(), '0') + "\r\r\n";
  InitMemory();
  EXPECT_EQ(Load(first + crcrlf(Rec(2, 1, 0xB1)) + crcrlf(":00000001FF\r\n")), HexLoadResult::kLoaded);
  EXPECT_EQ(List(), (Ranges{{0, 2}}));
  EXPECT_EQ(GetMemByte(2), 0xB2);
  EXPECT_TRUE(Terminal().empty());
  // The byte-order mark counts only at the very start of the file.
  EXPECT_EQ(Load(Rec(2, 0, 1) + "\xEF\xBB\xBF" + Rec(2, 2, 3)), HexLoadResult::kStopped);
  EXPECT_EQ(Terminal(), std::vector<std::string>{"*ERROR: No ':' at beginning of line 2 of file in.hex"});
}

TEST_F(HexFile, WrongChecksumsLoadWithOneWarning) {
  // Lines 2, 4 and 5 are wrong; the extended record of line 4 still sets the base.
  EXPECT_EQ(Load(Rec(2, 0, 1) + Rec(2, 2, 3, true) + Rec(2, 4, 5) + ":020000040001F8\r\n" + Rec(2, 0, 7, true) +
                 ":00000001FF\r\n"),
            HexLoadResult::kLoaded);
  EXPECT_EQ(List(), (Ranges{{0, 5}, {0x10000, 0x10001}}));
  EXPECT_EQ(GetMemByte(2), 3);
  EXPECT_EQ(Terminal(), std::vector<std::string>{"*WARNING: Wrong checksum in 3 records of file in.hex, first in line 2"});

  // One record, cut short before its checksum.
  frontend::ClearTerminal();
  EXPECT_EQ(Load(Rec(1, 0, 1) + ":0300100001\r\n"), HexLoadResult::kLoaded);
  EXPECT_EQ(Terminal(), std::vector<std::string>{"*WARNING: Wrong checksum in 1 record of file in.hex, first in line 2"});
}

TEST_F(HexFile, BytesAboveTheImageAreCountedInAWarning) {
  // 8 bytes of the record at FFFFF8 lie above FFFFFF, and all 4 of the one at 1000000.
  EXPECT_EQ(Load(":0200000400FFFB\r\n" + Rec(16, 0xFFF8, 0) + ":020000040100F9\r\n" + Rec(4, 0, 0x40) +
                 ":00000001FF\r\n"),
            HexLoadResult::kLoaded);
  EXPECT_EQ(List(), (Ranges{{0xFFFFF8, 0xFFFFFF}}));
  EXPECT_EQ(Terminal(), std::vector<std::string>{"*WARNING: 12 bytes above FFFFFF not loaded from file in.hex"});
  frontend::ClearTerminal();
  EXPECT_EQ(Load(":0200000400FFFB\r\n" + Rec(9, 0xFFF8, 0, true)), HexLoadResult::kLoaded);
  EXPECT_EQ(Terminal(), (std::vector<std::string>{"*WARNING: Wrong checksum in 1 record of file in.hex, first in line 2",
                                                  "*WARNING: 1 byte above FFFFFF not loaded from file in.hex"}));
}

TEST_F(HexFile, WithoutDataNothingChanges) {
  AddSelection(0x10, 0x20);
  EXPECT_EQ(Load(":020000040001F9\r\n:00000001FF\r\n"), HexLoadResult::kLoaded);
  EXPECT_EQ(List(), Ranges{});
  EXPECT_FALSE(IsMemDefined(0x10000));
  // An empty data record adds no range either, and does not break a run.
  EXPECT_EQ(Load(Rec(4, 0, 0) + ":00123400BA\r\n" + Rec(4, 4, 4)), HexLoadResult::kLoaded);
  EXPECT_EQ(List(), (Ranges{{0, 7}}));
}

TEST_F(HexFile, AnyLineEndIsALineEnd) {
  EXPECT_EQ(Load(":02000000AABB00\n:02000200CCDD00\r:02000400EEFF00"), HexLoadResult::kLoaded);
  EXPECT_EQ(List(), (Ranges{{0, 5}}));
  EXPECT_EQ(GetMemByte(5), 0xFF);
}

TEST_F(HexFile, LongLinesAndLineEndsAcrossReadBlocks) {
  // The reader takes the file in blocks of 1 MB: a CR LF split by the block
  // end is still one line end, and a line longer than a block is read by its
  // start, without holding all of it (what follows a record's data is
  // ignored, like the checksum).
  const std::size_t block = 1 << 20;
  std::string first = ":01000000AA55";
  first += std::string(block - 1 - first.size(), '0') + "\r\n";
  std::string longLine = ":01000100BB43" + std::string(3 * block, '0') + "\r\n";
  EXPECT_EQ(Load(first + longLine + ":01000200CC31\r\n"), HexLoadResult::kLoaded);
  EXPECT_TRUE(Terminal().empty());
  EXPECT_EQ(List(), (Ranges{{0, 2}}));
  EXPECT_EQ(GetMemByte(1), 0xBB);
  EXPECT_EQ(GetMemByte(2), 0xCC);
}

TEST_F(HexFile, MalformedLinesEndTheLoad) {
  struct Case {
    const char* bad;
    const char* message;
  } cases[] = {
      {"\r\n", "*ERROR: No ':' at beginning of line 3 of file in.hex"},
      {"02000000AABB00\r\n", "*ERROR: No ':' at beginning of line 3 of file in.hex"},
      {" :02000000AABB00\r\n", "*ERROR: No ':' at beginning of line 3 of file in.hex"},
      {":02000000AAXB00\r\n", "*ERROR: Illegal character in line 3 of file in.hex"},
      {":0G000000AABB00\r\n", "*ERROR: Illegal character in line 3 of file in.hex"},
      {":02 00000AABB00\r\n", "*ERROR: Illegal character in line 3 of file in.hex"},
      {":0200000-AABB00\r\n", "*ERROR: Illegal character in line 3 of file in.hex"},
      {":020000040-01F9\r\n", "*ERROR: Illegal character in line 3 of file in.hex"},
  };
  for (const Case& c : cases) {
    InitMemory();
    frontend::ClearTerminal();
    // A closed run (0-3), then an open one (100-103), then the bad line at 200.
    std::string text = Rec(4, 0, 0) + Rec(4, 0x100, 0x10) + std::string(c.bad) + Rec(4, 0x200, 0x20);
    EXPECT_EQ(Load(text), HexLoadResult::kStopped) << c.bad;
    EXPECT_EQ(Terminal(), std::vector<std::string>{c.message}) << c.bad;
    EXPECT_EQ(List(), (Ranges{{0, 3}})) << c.bad;     // the open run is not added
    EXPECT_TRUE(IsMemDefined(0x103)) << c.bad;       // but its bytes were stored
    EXPECT_FALSE(IsMemDefined(0x200)) << c.bad;      // nothing after the bad line
    EXPECT_NE(GetMemByte(0x0), 0xAA);                // nor anything of it
  }
}

TEST_F(HexFile, FieldsCutShortAreReadFromTheDigitsThere) {
  // Three bytes announced, one given: the missing ones read as 0.
  EXPECT_EQ(Load(":0300100001"), HexLoadResult::kLoaded);
  EXPECT_EQ(List(), (Ranges{{0x10, 0x12}}));
  EXPECT_EQ(GetMemByte(0x10), 1);
  EXPECT_EQ(GetMemByte(0x11), 0);
}

TEST_F(HexFile, MissingFileClearsTheListAndLeavesTheImage) {
  Fill(0x0, 0xF);
  AddSelection(0, 0xF);
  EXPECT_EQ(LoadHexFile("nothing.hex"), HexLoadResult::kNotOpened);
  EXPECT_EQ(List(), Ranges{});
  EXPECT_TRUE(IsMemDefined(0xF));
  EXPECT_EQ(Terminal(), std::vector<std::string>{"*ERROR: File nothing.hex not found"});
  std::filesystem::create_directory(home.path() + "/dir.hex");
  EXPECT_EQ(LoadHexFile("dir.hex"), HexLoadResult::kNotOpened);
}

TEST_F(HexFile, ReadingApartLeavesTheImageAndTheList) {
  Fill(0x0, 0x3);
  AddSelection(0x100, 0x10F);
  home.Write("in.hex", Rec(2, 2, 0xA2) + Rec(2, 0, 0xA0, true) + Rec(1, 2, 0xC2) + ":00000001FF\r\n\r\n");
  HexFileData data{{0x50, 1}};
  EXPECT_EQ(ReadHexFile("in.hex", data), HexLoadResult::kLoaded);
  EXPECT_EQ(data, (HexFileData{{0, 0xA0}, {1, 0xA1}, {2, 0xC2}, {3, 0xA3}}));  // the later record wins
  EXPECT_EQ(GetMemByte(0), static_cast<std::uint8_t>(0));
  EXPECT_FALSE(IsMemValid(0));
  EXPECT_EQ(List(), (Ranges{{0x100, 0x10F}}));
  EXPECT_EQ(Terminal(), std::vector<std::string>{"*WARNING: Wrong checksum in 1 record of file in.hex, first in line 2"});
  EXPECT_EQ(ReadHexFile("nothing.hex", data), HexLoadResult::kNotOpened);
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(List(), (Ranges{{0x100, 0x10F}}));
}

TEST_F(HexFile, ManySeparateRunsAllStaySelected) {
  // 100000 runs of 2 bytes with gaps, in shuffled order, across many segments.
  const int n = 100000;
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  std::string text;
  for (int i : order) {
    std::int32_t a = i * 16;
    text += ":02000004" + HexStr(a >> 16, 4) + "00\r\n" + Rec(2, a & 0xFFFF, i);
  }
  EXPECT_EQ(Load(text), HexLoadResult::kLoaded);
  ASSERT_EQ(SelCount, n);
  for (int i = 0; i < n; i += 997) {
    ASSERT_EQ(SelStart[i], i * 16);
    ASSERT_EQ(SelEnd[i], i * 16 + 1);
  }
  EXPECT_EQ(SelStart[SelCount], -1);
}

}  // namespace
