// The memory image commands: checksums, fill, copy / cut / paste, the
// selection lines, HEX load and save through the program folder.
#include "commands/image_commands.h"

#include <filesystem>

#include "command_fixture.h"
#include "memory/text_helpers.h"

namespace {

using commandtest::CommandTest;
using Ranges = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Runs the image commands on the shared global memory image and checks what they leave behind. The
// usual path is to put bytes in with Poke, set the selection list with SetList, call a command,
// then read back bytes, marks, selection list and terminal lines. The recorded host calls show
// which row the view was sent to and when a refresh was asked for. Since image, selection list,
// clipboard and terminal outlive a single command, the order of calls inside a test matters, and
// the terminal or call record is emptied before a step that checks it afresh.
class ImageCommands : public CommandTest {};

TEST_F(ImageCommands, ChecksumsOverBytesAndWords) {
  struct Case {
    const char* what;
    Ranges ranges;
    std::vector<std::uint8_t> bytes;  // at 100
    bool addc;
    int width;
    // With 1 the carry left after the last item is added to the sum; with 0 it is dropped.
    int finalCarry;
    const char* line;
  };
  // Traced by hand: FF+01 gives 00 with a carry, so the result is 00, or 01 with the final carry
  // added; a further 05 takes that carry and gives 06. Three FF bytes give FE carry 1, again FE
  // carry 1, then FF. As words, FFFF+0002 gives 0001 carry 1, then 0002. In the two-range cases
  // the byte between the ranges (FF or 77) would change the result if it were counted.
  const Case cases[] = {
      {"xor bytes", {{0x100, 0x102}}, {0x01, 0x02, 0x03}, false, 1, 0, "*Checksum: 00  "},
      {"xor word", {{0x100, 0x101}}, {0x34, 0x12}, false, 2, 0, "*Checksum: 1234  "},
      {"xor word at odd start takes its even word", {{0x101, 0x101}}, {0x34, 0x12}, false, 2, 0,
       "*Checksum: 1234  "},
      {"xor over two ranges", {{0x100, 0x100}, {0x102, 0x102}}, {0x0F, 0xFF, 0xF0}, false, 1, 0,
       "*Checksum: FF  "},
      {"addc last carry dropped", {{0x100, 0x101}}, {0xFF, 0x01}, true, 1, 0, "*Checksum: 00  "},
      {"addc last carry added", {{0x100, 0x101}}, {0xFF, 0x01}, true, 1, 1, "*Checksum: 01  "},
      {"addc carry goes into the next byte", {{0x100, 0x102}}, {0xFF, 0x01, 0x05}, true, 1, 0,
       "*Checksum: 06  "},
      {"addc carry runs across ranges", {{0x100, 0x101}, {0x103, 0x103}}, {0xFF, 0x01, 0x77, 0x05}, true, 1, 0,
       "*Checksum: 06  "},
      {"addc words", {{0x100, 0x103}}, {0xFF, 0xFF, 0x02, 0x00}, true, 2, 1, "*Checksum: 0002  "},
      {"addc three FF with the last carry", {{0x100, 0x102}}, {0xFF, 0xFF, 0xFF}, true, 1, 1,
       "*Checksum: FF  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework has already called this once for the test; calling it again gives each case a
    // fresh start, which the one-line comparison below depends on.
    SetUp();
    Poke(0x100, c.bytes);
    SetList(c.ranges);
    if (c.addc)
      EXPECT_EQ(commands::DoAddcChecksum(static_cast<int16_t>(c.width), static_cast<int16_t>(c.finalCarry)), 0);
    else
      EXPECT_EQ(commands::DoXorChecksum(static_cast<int16_t>(c.width)), 0);
    EXPECT_EQ(Lines(), std::vector<std::string>{c.line});
  }
  commandtest::ExpectHourglassRestored(host);
}

TEST_F(ImageCommands, WordFillWritesTheWordsHoldingEachStep) {
  // The AA background covers 0x0FE to 0x106, so a byte the fill did not touch can be told from one
  // it wrote.
  Poke(0x0FE, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA});
  SetList({{0x101, 0x104}});
  EXPECT_EQ(commands::DoFillMemory(0x1234, 1), 0);
  // The steps fall on 0x101 and 0x103, and each writes the even word around it. So 0x100 is
  // written though it is not selected, while 0x104 is selected but keeps its AA, because the next
  // step, 0x105, lies past the end.
  EXPECT_EQ(Peek(0x0FF, 7), (std::vector<std::uint8_t>{0xAA, 0x34, 0x12, 0x34, 0x12, 0xAA, 0xAA}));
  EXPECT_TRUE(memory::IsMemDefined(0x100));
  EXPECT_FALSE(memory::IsMemDefined(0x104));

  // Even start and even end: the byte after the end is written too.
  SetList({{0x200, 0x204}});
  // Marked Valid beforehand so that the check below proves the fill takes the mark away, even from
  // a byte just outside the selection.
  memory::SetMemValid(0x205, true);
  commands::DoFillMemory(0xBEEF, 1);
  EXPECT_EQ(Peek(0x200, 7), (std::vector<std::uint8_t>{0xEF, 0xBE, 0xEF, 0xBE, 0xEF, 0xBE, 0x00}));
  EXPECT_TRUE(memory::IsMemDefined(0x205));
  EXPECT_FALSE(memory::IsMemValid(0x205));

  // Byte mode: every selected byte, nothing beside.
  SetList({{0x301, 0x302}});
  commands::DoFillMemory(0x5A, 0);
  EXPECT_EQ(Peek(0x300, 4), (std::vector<std::uint8_t>{0x00, 0x5A, 0x5A, 0x00}));
  // One refresh for each of the three fills, however many bytes were written.
  EXPECT_EQ(host.Count("RefreshMemory"), 3);
}

TEST_F(ImageCommands, CopyOfUnsortedRangesPastesWithTheirDistances) {
  for (int i = 0; i < 16; ++i) {
    memory::SetMemByte(0x100 + i, static_cast<std::uint8_t>(i));
    memory::SetMemByte(0x300 + i, static_cast<std::uint8_t>(0x80 + i));
  }
  // Given high range first; the copy sorts the list itself, as the next check shows.
  SetList({{0x300, 0x30F}, {0x100, 0x10F}});
  commands::DoCopy();
  EXPECT_EQ(List(), (Ranges{{0x100, 0x10F}, {0x300, 0x30F}}));
  // With the selection gone, the paste can take its layout only from the clipboard.
  memory::ClearSelections();
  commands::DoPaste(0x2000);
  // The lowest range lands on the paste address and the other keeps its distance: 0x300 - 0x100 =
  // 0x200, hence 0x2200. The pasted ranges become the new selection.
  EXPECT_EQ(List(), (Ranges{{0x2000, 0x200F}, {0x2200, 0x220F}}));
  EXPECT_EQ(memory::GetMemByte(0x2005), 5);
  EXPECT_EQ(memory::GetMemByte(0x2205), 0x85);
  // The source bytes were set without a Defined mark, so this mark comes from the paste.
  EXPECT_TRUE(memory::IsMemDefined(0x220F));
  EXPECT_EQ(host.calls.back(), "RefreshMemory");
}

TEST_F(ImageCommands, CutThenPasteMovesDefinedBytes) {
  Poke(0x500, {1, 2, 3, 4});
  for (int a = 0x500; a < 0x504; ++a) {
    memory::SetMemDefined(a, true);
    memory::SetMemValid(a, true);
  }
  SetList({{0x500, 0x503}});
  commands::DoCut();
  // Cutting removes the Defined mark at once, not when the paste follows.
  EXPECT_FALSE(memory::IsMemDefined(0x500));
  EXPECT_TRUE(memory::IsMemValid(0x500));  // cut leaves data and Valid
  commands::DoPaste(0x800);
  EXPECT_EQ(Peek(0x800, 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_TRUE(memory::IsMemDefined(0x803));
  // Valid does not travel with the bytes: the source was Valid, the pasted copy is not.
  EXPECT_FALSE(memory::IsMemValid(0x803));
  EXPECT_FALSE(memory::IsMemDefined(0x503));
}

TEST_F(ImageCommands, OverlappingPasteCopiesTheOriginalBytes) {
  std::vector<std::uint8_t> src;
  // Sixteen different values, so a byte copied twice or out of place shows up.
  for (int i = 0; i < 16; ++i) src.push_back(static_cast<std::uint8_t>(0x10 + i));
  Poke(0x100, src);
  SetList({{0x100, 0x10F}});
  commands::DoCopy();
  // A plain ascending copy would overwrite 0x104 before reading it and repeat the first four
  // bytes.
  commands::DoPaste(0x104);  // upward over its own source
  EXPECT_EQ(Peek(0x104, 16), src);
  SetList({{0x104, 0x113}});
  commands::DoCopy();
  // Eight bytes down, a descending copy would spoil its source instead. Together the two pastes
  // rule out a single fixed copy direction that works straight on the image.
  commands::DoPaste(0x0FC);  // downward
  EXPECT_EQ(Peek(0x0FC, 16), src);
}

TEST_F(ImageCommands, PastePastTheTopIsClippedNotWrapped) {
  Poke(0x10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  SetList({{0x10, 0x1F}});
  commands::DoCopy();
  // Eight of the sixteen bytes fit below the top address 0xFFFFFF; the rest are dropped.
  commands::DoPaste(0xFFFFF8);
  EXPECT_EQ(Peek(0xFFFFF8, 8), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  // A paste that wrapped round would have left 9 to 16 here.
  EXPECT_EQ(Peek(0x0, 8), (std::vector<std::uint8_t>(8, 0)));
  EXPECT_FALSE(memory::IsMemDefined(0));
  // The new selection is cut off at the top as well.
  EXPECT_EQ(List(), (Ranges{{0xFFFFF8, 0xFFFFFF}}));
}

TEST_F(ImageCommands, PasteShowsTheNearestRowHalfToEven) {
  // A row is 16 bytes. 0x1018 is row 0x101 and a half, which goes to the even 0x102; 0x1008 is
  // 0x100 and a half and stays at 0x100; 0x1009 is just over the half and goes up to 0x101.
  const std::pair<std::int32_t, int> cases[] = {{0x1018, 0x102}, {0x1008, 0x100}, {0x1009, 0x101}, {0x1000, 0x100}};
  for (const auto& c : cases) {
    // Emptied for each case so that front() is the first call of this paste.
    host.calls.clear();
    commands::DoPaste(c.first);  // empty clipboard: nothing written, the view still moves
    EXPECT_EQ(host.calls.front(), "GotoPage " + std::to_string(c.second)) << std::hex << c.first;
  }
  EXPECT_EQ(memory::SelCount, 0);
}

TEST_F(ImageCommands, ClearMemoryAndSelectionLines) {
  SetList({{0x20, 0x21}, {0x123456, 0x123460}});
  memory::SetMemDefined(0x21, true);
  memory::SetMemValid(0x21, true);
  memory::SetMemByte(0x21, 0x77);
  commands::DoClearMemory();
  EXPECT_FALSE(memory::IsMemDefined(0x21));
  EXPECT_FALSE(memory::IsMemValid(0x21));
  // Clearing drops the two marks but leaves the byte value in the image.
  EXPECT_EQ(memory::GetMemByte(0x21), 0x77);

  // The selection list survives the clearing of memory, so both ranges are still there to print.
  commands::DoShowSelections();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Selection 0: 000020 to 000021", "Selection 1: 123456 to 123460"}));
  frontend::ClearTerminal();
  commands::DoClearSelections();
  commands::DoShowSelections();
  EXPECT_TRUE(Lines().empty());
}

TEST_F(ImageCommands, AddSelectionMergesAndShowsItsRow) {
  commands::DoAddSelection(0x130, 0x13F);
  commands::DoAddSelection(0x120, 0x12F);
  // The ranges touch without overlapping, 0x12F next to 0x130, and still become one.
  EXPECT_EQ(List(), (Ranges{{0x120, 0x13F}}));
  // The view goes to the start of the range just added: 0x120 / 16 = 18, and 0x130 / 16 = 19 for
  // the first one.
  EXPECT_EQ(host.Count("GotoPage 18"), 1);
  EXPECT_EQ(host.Count("GotoPage 19"), 1);
  commandtest::ExpectHourglassRestored(host);
}

TEST_F(ImageCommands, LoadAndSaveThroughTheProgramFolder) {
  testsupport::TempProgramFolder folder;
  // One data record: four bytes at 0x0010. Its checksum makes the record sum to zero:
  // 04+10+01+02+03+04 = 1E, and E2 completes it to 100.
  folder.Write("in.hex", ":0400100001020304E2\r\n:00000001FF\r\n");

  EXPECT_EQ(commands::DoLoad("missing.hex"), -1);
  EXPECT_EQ(Lines().back(), "*ERROR: file " + folder.path() + "\\missing.hex not found !");
  commandtest::ExpectHourglassRestored(host);

  frontend::ClearTerminal();
  // Dropped so that the GotoPage count below belongs to this load alone.
  host.calls.clear();
  ASSERT_EQ(commands::DoLoad("in.hex"), 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{"*Load:  4 bytes loaded"});
  EXPECT_EQ(Peek(0x10, 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(host.Count("GotoPage 1"), 1);

  // A full local path is used as it stands.
  frontend::ClearTerminal();
  EXPECT_EQ(commands::DoLoad(folder.path() + "/in.hex"), 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{"*Load:  4 bytes loaded"});

  frontend::ClearTerminal();
  // Nothing is selected by hand here: the save writes the range the load left selected.
  EXPECT_EQ(commands::DoSave("out.hex", 16, 4), 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{"*SaveAs: selection written to file"});
  // The save puts an extended address record for the upper 16 address bits first, even when they
  // are zero, so the output is not byte for byte the input.
  EXPECT_EQ(folder.Read("out.hex"), ":020000040000FA\r\n:0400100001020304E2\r\n:00000001FF\r\n");

  // A file that cannot be written is reported, not announced as saved.
  frontend::ClearTerminal();
  EXPECT_EQ(commands::DoSave("no-such-folder\\out.hex", 16, 4), -1);
  // rfind with position 0 matches at the start only, so this tests for the prefix.
  EXPECT_EQ(Joined().rfind("*ERROR: ", 0), 0u) << Joined();
  EXPECT_EQ(Joined().find("*SaveAs"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "/no-such-folder"));
}

TEST_F(ImageCommands, LoadThatStopsPartWayIsAFailure) {
  testsupport::TempProgramFolder folder;
  // Two runs and a blank last line: the reader stops there, keeping the
  // bytes but not the open second run.
  folder.Write("cut.hex", ":020010000102EB\r\n:02002000AABB79\r\n\r\n");
  EXPECT_EQ(commands::DoLoad("cut.hex"), -1);
  // The count is 2, not 4: bytes of the run still open when the reader stopped are in the image
  // but neither counted nor selected.
  EXPECT_EQ(Joined(), "*ERROR: No ':' at beginning of line 3 of file " + folder.path() + "\\cut.hex" +
                        "*Load:  2 bytes loaded");
  EXPECT_EQ(List(), (Ranges{{0x10, 0x11}}));
  EXPECT_EQ(Peek(0x20, 2), (std::vector<std::uint8_t>{0xAA, 0xBB}));
  commandtest::ExpectHourglassRestored(host);

  // The same blank line after the end record is no part of the file.
  frontend::ClearTerminal();
  folder.Write("cut.hex", ":020010000102EB\r\n:02002000AABB79\r\n:00000001FF\r\n\r\n");
  // With the end record the second run is closed, so all four bytes count and both runs are
  // selected.
  EXPECT_EQ(commands::DoLoad("cut.hex"), 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{"*Load:  4 bytes loaded"});
  EXPECT_EQ(List(), (Ranges{{0x10, 0x11}, {0x20, 0x21}}));
}

}  // namespace
