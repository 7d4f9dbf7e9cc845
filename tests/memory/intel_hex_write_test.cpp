// The HEX writers: exact records, extended records at segment changes, round
// trips through the reader, and refused or failed writes.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "hex_fixture.h"

namespace {

using namespace memory;
using hextest::HexFile;
using hextest::Ranges;

// Splits only at CR LF, so a lone CR or LF stays inside its line. A last line without its CR LF is
// left out of the result and fails the check on pos, but the lines found so far are still
// returned.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t pos = 0, at;
  while ((at = text.find("\r\n", pos)) != std::string::npos) {
    out.push_back(text.substr(pos, at - pos));
    pos = at + 2;
  }
  EXPECT_EQ(pos, text.size()) << "every line ends in CR LF";
  return out;
}

// A record's header (":LLAAAATT") of each line, which is what the layout tests look at.
std::vector<std::string> Heads(const std::string& text) {
  std::vector<std::string> out;
  // Colon, two digits of count, four of offset and two of type make 9 characters.
  for (const std::string& l : Lines(text)) out.push_back(l.substr(0, 9));
  return out;
}

class HexWrite : public HexFile {
 protected:
  std::string Out() const { return home.Read("out.hex"); }
};

TEST_F(HexWrite, BlockInRecordsOfTheChosenSize) {
  for (std::int32_t a = 0; a <= 0x18; ++a) SetMemByte(a, static_cast<std::uint8_t>(a));
  ASSERT_TRUE(SaveHexBlock("out.hex", 0, 0x18, 16, 4));
  EXPECT_EQ(Lines(Out()), (std::vector<std::string>{
                              ":020000040000FA",
                              ":10000000000102030405060708090A0B0C0D0E0F78",
                              ":0900100010111213141516171833",
                              ":00000001FF"}));
  // Format 2 names segment 0 with its own record; the data lines stay the same.
  // The file written again keeps its permissions.
  ASSERT_EQ(chmod((home.path() + "/out.hex").c_str(), 0600), 0);
  ASSERT_TRUE(SaveHexBlock("out.hex", 0, 0x18, 16, 2));
  EXPECT_EQ(Lines(Out())[0], ":020000020000FC");
  struct stat st {};
  ASSERT_EQ(stat((home.path() + "/out.hex").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(HexWrite, BlockRecordsAreNotCutAtSegments) {
  // The 16 bytes fill one record from FFF8 on, although the last eight lie in the next segment.
  // The reader takes such a record the same way, without a new base.
  ASSERT_TRUE(SaveHexBlock("out.hex", 0xFFF8, 0x10007, 16, 4));
  EXPECT_EQ(Heads(Out()), (std::vector<std::string>{":02000004", ":10FFF800", ":00000001"}));
  // Bytes without Defined are written too, with the data they hold.
  SetMemByte(0x20, 0x5A);
  ASSERT_TRUE(SaveHexBlock("out.hex", 0x20, 0x20, 255, 4));
  EXPECT_EQ(Lines(Out())[1], ":010020005A85");
}

// The same 16 bytes as in the block test become two records of 8, with a new extended record
// between them. Fill adds the segment number to the data, so the second half starts at 01 and not
// at 00.
TEST_F(HexWrite, SelectionRecordsAreCutAtSegments) {
  Fill(0xFFF8, 0x10007);
  AddSelection(0xFFF8, 0x10007);
  ASSERT_TRUE(SaveHexSelection("out.hex", 16, 4));
  EXPECT_EQ(Lines(Out()), (std::vector<std::string>{
                              ":020000040000FA",
                              ":08FFF800C8CFD6DDE4EBF2F9FD",
                              ":020000040001F9",
                              ":0800000001080F161D242B322C",
                              ":00000001FF"}));
}

// The first range ends inside defined memory and stops at 105. The second reaches past it on both
// sides, and its hole at 302 splits the output into 300-301 and 303.
TEST_F(HexWrite, SelectionTakesOnlyDefinedBytesInsideTheRanges) {
  Fill(0x100, 0x1FF);
  Fill(0x300, 0x303);
  Fill(0x302, 0x302, false);
  AddSelection(0x100, 0x105);
  AddSelection(0x2F0, 0x310);
  ASSERT_TRUE(SaveHexSelection("out.hex", 16, 4));
  EXPECT_EQ(Heads(Out()), (std::vector<std::string>{":02000004", ":06010000", ":02030000", ":01030300",
                                                     ":00000001"}));
}

TEST_F(HexWrite, ExtendedRecordChecksumsAndAnEmptyList) {
  Fill(0xFA0000, 0xFA0000);
  AddSelection(0xFA0000, 0xFA0000);
  ASSERT_TRUE(SaveHexSelection("out.hex", 16, 4));
  // 02 + 04 + FA is 100 hex, so the checksum is 00 and must still come out as two digits.
  EXPECT_EQ(Lines(Out())[0], ":0200000400FA00");
  ClearSelections();
  ASSERT_TRUE(SaveHexSelection("out.hex", 16, 4));
  EXPECT_EQ(Out(), ":00000001FF\r\n");
}

TEST_F(HexWrite, FormatTwoAboveTheFirstMegabyteUsesLinearRecords) {
  Fill(0xFFFF0, 0x10000F);
  AddSelection(0xFFFF0, 0x10000F);
  ASSERT_TRUE(SaveHexSelection("out.hex", 32, 2));
  EXPECT_EQ(Lines(Out())[0], ":02000002F0000C");
  EXPECT_EQ(Lines(Out())[2], ":020000040010EA");
}

// A sparse image across segment boundaries (the first megabyte's end
// included, where format 2 changes record type), with holes of bytes that hold
// data but are not Defined.
struct Sparse {
  struct Block {
    std::int32_t from, to;
  };
  static constexpr Block kBlocks[] = {{0x0, 0x2F}, {0xFFE0, 0x1001F}, {0xEFFF0, 0x10003F},
                                      {0x2FFFF, 0x30000}, {0xFFFF00, 0xFFFFFF}};
  // The unsigned factor makes the product wrap without overflow. It is odd, so an address one
  // segment off flips bit 16 of the product, which is among the bits kept: data loaded into a
  // neighbouring segment shows up as wrong.
  static std::uint8_t Data(std::int32_t a) { return static_cast<std::uint8_t>((a * 2654435761u) >> 13); }
  // About one byte in five is a hole, address 0 among them, so the first block does not start with
  // a record at offset 0.
  static bool Defined(std::int32_t a) { return (a * 40503u >> 7) % 5 != 0; }
  static void Paint() {
    InitMemory();
    ClearSelections();
    for (auto [from, to] : kBlocks) {
      for (std::int32_t a = from; a <= to; ++a) {
        SetMemByte(a, Data(a));
        SetMemDefined(a, Defined(a));
      }
      AddSelection(from, to);
    }
  }
};

// Each writer, format and record size, read back into a fresh image: the
// selection writer gives back exactly the Defined bytes, the block writer
// every byte of its block, Defined.
TEST_F(HexWrite, RoundTripsGiveBackTheSameBytes) {
  for (int type : {2, 4}) {
    // 1 gives a record for each byte, 7 does not divide a segment evenly, and 255 is the largest
    // count two digits can hold.
    for (int size : {1, 7, 16, 255}) {
      Sparse::Paint();
      ASSERT_TRUE(SaveHexSelection("sel.hex", size, type));
      ASSERT_TRUE(SaveHexBlock("blk.hex", 0xEFFF0, 0x10003F, size, type));
      // Both files must be written before this, since it wipes the painted image; from here on the
      // expected bytes come from Sparse alone.
      InitMemory();
      ASSERT_EQ(LoadHexFile("sel.hex"), HexLoadResult::kLoaded);
      for (auto [from, to] : Sparse::kBlocks) {
        // Two bytes on either side are checked as well, to catch a record that spills over; the
        // limits keep the addresses inside the image.
        for (std::int32_t a = std::max(from - 2, 0); a <= std::min(to + 2, 0xFFFFFF); ++a) {
          bool want = a >= from && a <= to && Sparse::Defined(a);
          ASSERT_EQ(IsMemDefined(a), want) << std::hex << a << " " << type << "/" << size;
          if (want) {
            ASSERT_EQ(GetMemByte(a), Sparse::Data(a)) << std::hex << a;
          }
        }
      }
      InitMemory();
      ASSERT_EQ(LoadHexFile("blk.hex"), HexLoadResult::kLoaded);
      EXPECT_EQ(List(), (Ranges{{0xEFFF0, 0x10003F}}));
      for (std::int32_t a = 0xEFFF0; a <= 0x10003F; ++a) {
        ASSERT_EQ(GetMemByte(a), Sparse::Data(a)) << std::hex << a << " " << type << "/" << size;
        ASSERT_TRUE(IsMemDefined(a));
      }
    }
  }
}

TEST_F(HexWrite, BadArgumentsWriteNothing) {
  home.Write("out.hex", "old");
  AddSelection(0, 0xF);
  struct Case {
    int size, type;
  } cases[] = {{0, 4}, {-1, 4}, {256, 4}, {16, 3}, {16, 0}};
  for (const Case& c : cases) {
    EXPECT_FALSE(SaveHexSelection("out.hex", c.size, c.type)) << c.size << "/" << c.type;
    EXPECT_FALSE(SaveHexBlock("out.hex", 0, 0xF, c.size, c.type)) << c.size << "/" << c.type;
  }
  EXPECT_FALSE(SaveHexBlock("out.hex", -1, 0xF, 16, 4));
  EXPECT_FALSE(SaveHexBlock("out.hex", 0, 0x1000000, 16, 4));
  EXPECT_EQ(Out(), "old");
  // Five cases with two calls each and the two bad ranges give one message apiece.
  EXPECT_EQ(Terminal().size(), 12u);
  EXPECT_EQ(Terminal()[0], "*ERROR: Illegal record size");
}

// The arguments are valid and the selection list is empty, yet the selection writer fails too,
// because even then it has an end record to write.
TEST_F(HexWrite, AFailedWriteIsReported) {
  EXPECT_FALSE(SaveHexSelection("no-such-dir/out.hex", 16, 4));
  EXPECT_FALSE(SaveHexBlock("no-such-dir/out.hex", 0, 0xF, 16, 4));
  EXPECT_EQ(Terminal(), (std::vector<std::string>{"*ERROR: File no-such-dir/out.hex not written",
                                                  "*ERROR: File no-such-dir/out.hex not written"}));
}

}  // namespace
