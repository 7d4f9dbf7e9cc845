// The printed listing's lines in the three styles, as golden text.
#include "ui/print_document.h"

#include "../commands/command_fixture.h"
#include "../debugger/disasm_fixture.h"
#include "settings/ctypes.h"

namespace {

using commandtest::CommandTest;
using Doc = std::vector<std::string>;

const std::string kRule(67, '*');
// The 15 leading blanks match the width of "      000100 : ", so the column numbers stand above
// their bytes.
const std::string kHeader = "               00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F";

// Loads a real opcode table and compares whole printed documents. The opcode table and the prefix
// counters are globals, so they are set afresh for each test.
class PrintDocumentTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // The table file must be in the program folder before LoadOpcodes runs. Opcodes is emptied in
    // between so that no entry from an earlier test survives.
    folder.Write("CMDDEF/command.cmd", disasmtest::ShippedTable());
    settings::Opcodes.fill(settings::TOpcode{});
    settings::LoadOpcodes();
    disasmtest::LoadSfrFixture();
    // One test leaves ExtpCount at 3; without this reset the count would carry over into a later
    // listing.
    debugger::ExtrCount = debugger::ExtpCount = debugger::ExtsCount = 0;
  }
  // Some tests change instruction lengths in the global table, which must not reach other tests.
  void TearDown() override { settings::Opcodes.fill(settings::TOpcode{}); }

  // Drops the bold flag; the hexadecimal test checks that separately.
  static Doc Text(const std::vector<ui::PrintLine>& lines) {
    Doc out;
    for (const ui::PrintLine& l : lines) out.push_back(l.text);
    return out;
  }

  testsupport::TempProgramFolder folder;
};

TEST_F(PrintDocumentTest, HexadecimalDumpUnderItsColumnHeader) {
  // 0x12 is included, which makes 19 bytes: one full line of 16 and a second one of 3.
  for (int i = 0; i <= 0x12; ++i) memory::SetMemByte(0x100 + i, static_cast<std::uint8_t>(0xA0 + i));
  memory::SetMemByte(0x2345, 0x5A);
  Select({{0x100, 0x112}, {0x2345, 0x2346}});
  const auto lines = ui::PrintDocument(ui::PrintStyle::Hex);
  // A range prints two empty lines, its header and rows, an empty line and the rule. One more
  // empty line closes the document after the last range.
  EXPECT_EQ(Text(lines),
            (Doc{"",
                 "",
                 kHeader,
                 "      000100 : A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF ",
                 "      000110 : B0 B1 B2 ",
                 "",
                 kRule,
                 "",
                 "",
                 kHeader,
                 "      002345 : 5A 00 ",  // never loaded: 00; columns of the range's own start
                 "",
                 kRule,
                 ""}));
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].bold, lines[i].text == kHeader) << i;
  // With no style chosen the dump is printed.
  EXPECT_EQ(Text(ui::PrintDocument(ui::PrintStyle::None)), Text(lines));
}

TEST_F(PrintDocumentTest, TextLinesOfEightyCharactersWithoutAddress) {
  std::string expected;
  const std::uint8_t odd[] = {0x0D, 0x1F, 0xE4, 0x20};  // at 3005h to 3008h
  for (int i = 0; i < 100; ++i) {
    // Offsets 5 to 8 take the odd bytes, the others run through the letters A to Z.
    const std::uint8_t b = i >= 5 && i < 9 ? odd[i - 5] : static_cast<std::uint8_t>('A' + i % 26);
    memory::SetMemByte(0x3000 + i, b);
    expected += b < 32 ? '.' : static_cast<char>(b);
  }
  Select({{0x3000, 0x3063}});
  // 3063h is included, so 100 characters are printed as a line of 80 and one of 20, which is not
  // padded.
  EXPECT_EQ(Text(ui::PrintDocument(ui::PrintStyle::Text)),
            (Doc{"", "", expected.substr(0, 80), expected.substr(80), "", kRule, ""}));
  EXPECT_EQ(expected.substr(5, 4), "..\xE4 ");  // control codes as ".", other bytes (20h too) as themselves
}

TEST_F(PrintDocumentTest, AssemblerFromTheEvenAddressUntilAnIllegalInstruction) {
  // 1000: ADDB RL2,RH2 / MOV R7,#Ah / CALLA cc_UC,1234h / an unassigned opcode.
  Poke(0x1000, {0x01, 0x45, 0xE0, 0xA7, 0xCA, 0x00, 0x34, 0x12, 0x3B, 0x00, 0x01, 0x45});
  Poke(0x2000, {0xE0, 0xA7, 0x01, 0x45});
  Select({{0x1001, 0x100B}, {0x2000, 0x2003}});
  // The start 1001 is lowered to 1000, and lengths 2, 2 and 4 lead to 1002, 1004 and 1008. The
  // illegal opcode there ends this range, so the ADDB at 100A is not listed, but the range at 2000
  // still is.
  EXPECT_EQ(Text(ui::PrintDocument(ui::PrintStyle::Assembler)),
            (Doc{"",
                 "",
                 "      001000 : ADDB    RL2,RH2",
                 "      001002 : MOV     R7,#Ah",
                 "      001004 : CALLA   cc_UC,1234h",
                 "      001008 : Illegal Instruction",
                 "",
                 kRule,
                 "",
                 "",
                 "      002000 : MOV     R7,#Ah",
                 "      002002 : ADDB    RL2,RH2",
                 "",
                 kRule,
                 ""}));
}

TEST_F(PrintDocumentTest, AssemblerStopsWhereAnInstructionWouldNotMoveOn) {
  Poke(0x1000, {0xE0, 0xA7, 0x01, 0x45, 0xE0, 0xA7});
  // With length 0 the address after 1002 would be 1002 again. The line is printed once and the
  // range ends, leaving out the MOV at 1004.
  settings::Opcodes[0x01].Length = 0;
  Select({{0x1000, 0x1005}});
  const Doc doc = Text(ui::PrintDocument(ui::PrintStyle::Assembler));
  ASSERT_EQ(doc.size(), 7u);
  EXPECT_EQ(doc[2], "      001000 : MOV     R7,#Ah");
  // Only the address part is compared, as the text decoded with a changed length is not what this
  // test is about.
  EXPECT_EQ(doc[3].substr(0, 15), "      001002 : ");
  EXPECT_EQ(doc[4], "");
}

// An odd length brings the next address back to the same even one.
TEST_F(PrintDocumentTest, AssemblerStopsWhereAnOddLengthWouldNotMoveOn) {
  Poke(0x1000, {0x01, 0x45, 0xE0, 0xA7});
  settings::Opcodes[0x01].Length = 1;
  Select({{0x1000, 0x1003}, {0x2000, 0x2001}});
  const Doc doc = Text(ui::PrintDocument(ui::PrintStyle::Assembler));
  // Eleven lines are two ranges of five (two empty, one instruction, one empty, the rule) and the
  // closing empty line.
  ASSERT_EQ(doc.size(), 11u);
  EXPECT_EQ(doc[2].substr(0, 15), "      001000 : ");
  EXPECT_EQ(doc[3], "");
  EXPECT_EQ(doc[4], kRule);
  EXPECT_EQ(doc[7].substr(0, 15), "      002000 : ");  // the next selection as usual
}

// The print goes on from the prefix state the last listing left.
TEST_F(PrintDocumentTest, AssemblerKeepsThePrefixCounters) {
  Poke(0x1000, {0xE0, 0xA7, 0x01, 0x45});
  Select({{0x1000, 0x1003}});
  debugger::ExtpCount = 5;
  (void)ui::PrintDocument(ui::PrintStyle::Assembler);
  // The count drops by one per instruction, from 5 to 3; a print that cleared it first could not
  // end here.
  EXPECT_EQ(debugger::ExtpCount, 3);  // two instructions decoded under it
}

TEST_F(PrintDocumentTest, EmptySelectionListPrintsOneEmptyLine) {
  // The header, the rule and the blank lines around them belong to a range, so without ranges only
  // the closing empty line remains.
  for (auto style : {ui::PrintStyle::Hex, ui::PrintStyle::Text, ui::PrintStyle::Assembler})
    EXPECT_EQ(Text(ui::PrintDocument(style)), Doc{""});
}

}  // namespace
