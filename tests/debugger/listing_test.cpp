// The debugger's listing and the rules that read listing lines, without a
// target: the blocks of the selected ranges with their separators and markers,
// the selection of the current line, jump targets, prefix sequences and the
// next position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debugger/breakpoints.h"
#include "debugger/listing.h"
#include "debugger/next_position.h"
#include "disasm_fixture.h"
#include "memory/selections.h"
#include "settings/globals.h"

namespace {

using debugger::CurrentPosition;
using debugger::Listing;
using Lines = std::vector<std::string>;

class ListingTest : public disasmtest::DisasmTest {
 protected:
  void SetUp() override {
    DisasmTest::SetUp();
    memory::ClearSelections();
    debugger::ClearBreakpoints();
    debugger::ClearListing();
    settings::MonitorStart = 0x00FC00;  // patches DA 00 00 FC
  }
  void TearDown() override { debugger::ClearBreakpoints(); }

  static void Code(std::int32_t addr, const std::vector<std::uint8_t>& bytes) {
    Put(addr, bytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) memory::SetMemDefined(addr + static_cast<std::int32_t>(i), true);
  }
  // A breakpoint as the table holds it once installed, without a target.
  static void PatchAt(std::int32_t addr) {
    debugger::TBreakpoint& bp = debugger::Breakpoints[debugger::BreakpointCount++];
    bp.Address = addr;
    for (int j = 0; j < 4; ++j) bp.SavedCode[j] = memory::GetMemByte(addr + j);
    bp.Installed = true;
    bp.Patch = debugger::PatchBytes();
    for (int j = 0; j < 4; ++j) memory::SetMemByte(addr + j, bp.Patch[j]);
  }
};

TEST_F(ListingTest, EachSelectedRangeIsOneBlockWithItsSeparator) {
  // 100: MOV R1,R2; 102: MOV R5,#1234h; 106: ADD R1,R2; 108: an unassigned opcode.
  Code(0x100, {0xF0, 0x12, 0xE6, 0xF5, 0x34, 0x12, 0x00, 0x12, 0x3B, 0x00, 0xF0, 0x12});
  Code(0x200, {0xF0, 0x34});
  memory::AddSelection(0x101, 0x105);  // odd start: listed from 100; the last line is listed whole
  memory::AddSelection(0x107, 0x10B);  // the illegal line ends the block
  memory::AddSelection(0x180, 0x190);  // nothing Defined: the separator alone
  memory::AddSelection(0x1FE, 0x201);
  CurrentPosition = 0x4444;
  EXPECT_EQ(debugger::ShowDisassembly(), 0);
  EXPECT_EQ(Listing().IDisassemble, (Lines{"000100: MOV     R1,R2", "000102: MOV     R5,#1234h", "*****************************",
                                           "000106: ADD     R1,R2", "000108: Illegal Instruction",
                                           "*****************************", "*****************************",
                                           "000200: MOV     R3,R4", "*****************************"}));
  EXPECT_EQ(Listing().IBreakpoints, Lines(9, " "));
  EXPECT_EQ(CurrentPosition, 0x100);
  EXPECT_EQ(Listing().ListIndex, 0);

  // No selection: no line, and the current position stays.
  memory::ClearSelections();
  CurrentPosition = 0x4444;
  EXPECT_EQ(debugger::ShowDisassembly(), 0);
  EXPECT_TRUE(Listing().IDisassemble.empty());
  EXPECT_EQ(CurrentPosition, 0x4444);
  EXPECT_EQ(Listing().ListIndex, -1);
}

// The listing shows the user's code under a patch, with its marker; the image
// keeps the patch.
TEST_F(ListingTest, InstalledBreakpointsAreListedWithTheirCodeAndMarker) {
  Code(0x100, {0xF0, 0x12, 0x00, 0x12, 0x20, 0x12, 0xF0, 0x34});
  PatchAt(0x102);
  memory::AddSelection(0x100, 0x107);
  debugger::ShowDisassembly();
  EXPECT_EQ(Listing().IDisassemble, (Lines{"000100: MOV     R1,R2", "000102: ADD     R1,R2", "000104: SUB     R1,R2",
                                           "000106: MOV     R3,R4", "*****************************"}));
  EXPECT_EQ(Listing().IBreakpoints, (Lines{" ", "O", " ", " ", " "}));
  for (int j = 0; j < 4; ++j) EXPECT_EQ(memory::GetMemByte(0x102 + j), debugger::PatchBytes()[j]);

  // The refresh selects the current position's line and redraws the markers;
  // a position outside the listing leaves the selection where it was.
  PatchAt(0x106);
  CurrentPosition = 0x104;
  debugger::RefreshDisassembler();
  EXPECT_EQ(Listing().ListIndex, 2);
  EXPECT_EQ(Listing().IBreakpoints, (Lines{" ", "O", " ", "O", " "}));
  CurrentPosition = 0x9000;
  debugger::RefreshDisassembler();
  EXPECT_EQ(Listing().ListIndex, 2);
}

struct JumpCase {
  const char* line;
  std::int32_t current;
  std::int32_t target;
};

TEST_F(ListingTest, JumpTargetsComeFromTheMnemonicAndItsOperands) {
  const JumpCase cases[] = {
      {"001000: JMPA    cc_UC,1234h", 0x001000, 0x001234},
      {"021000: JMPA    cc_Z,1234h", 0x021000, 0x021234},  // in the running segment
      {"021000: CALLA   cc_UC,0200h", 0x021000, 0x020200},
      {"012340: CALLR   12346h", 0x012340, 0x012346},
      {"001000: JMPS    01h,2345h", 0x001000, 0x012345},
      {"001000: CALLS   0Ah,0000h", 0x001000, 0x0A0000},
      {"001000: SRST    ", 0x001000, 0},
      {"001000: JMPR    cc_NZ,0FFEh", 0x001000, 0x000FFE},
      {"012340: JMPR    cc_UC,12346h", 0x012340, 0x012346},
      {"001000: JB      PSW.3,1010h", 0x001000, 0x001010},
      {"001000: JNB     C,1010h", 0x001000, 0x001010},
      {"001000: JBC     FD20.3,1020h", 0x001000, 0x001020},
      {"001000: JNBS    R4.7,1030h", 0x001000, 0x001030},
      // No jump: SFR or bit names that hold a mnemonic's letters do not count.
      {"001000: MOV     R1,R2", 0x001000, -1},
      {"001000: BSET    JBX.2", 0x001000, -1},
      {"001000: MOV     CALLSFR,R1", 0x001000, -1},
      {"001000: MOV     RET ,R1", 0x001000, -1},
      {"*****************************", 0x001000, -1},
      {"", 0x001000, -1},
  };
  for (const JumpCase& c : cases) {
    SCOPED_TRACE(c.line);
    CurrentPosition = c.current;
    EXPECT_EQ(debugger::GetJumpTarget(c.line), c.target);
  }
  // The rules read the lines as the disassembler writes them.
  Code(0x021000, {0xEA, 0x20, 0x00, 0x30});  // JMPA cc_Z,3000h
  Code(0x021004, {0x3D, 0xFE});              // JMPR cc_NZ,back to 21002h
  CurrentPosition = 0x021000;
  EXPECT_EQ(debugger::GetJumpTarget("021000: " + debugger::Disassemble(0x021000)), 0x023000);
  EXPECT_EQ(debugger::GetJumpTarget("021004: " + debugger::Disassemble(0x021004)), 0x021002);
}

TEST_F(ListingTest, PrefixSequencesCountThePrefixAndTheInstructionsItCovers) {
  const std::pair<const char*, std::int32_t> cases[] = {
      {"001000: EXTR    #2", 3},         {"001000: ATOMIC  #3", 4}, {"001000: EXTP    #0123h,#2", 3},
      {"001000: EXTSR   R5,#1", 2},      {"001000: MOV     R1,R2", -1},
      {"001000: BSET    EXTCON.3", -1},  // an SFR name, not a prefix
      {"*****************************", -1},
  };
  for (const auto& [line, length] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(debugger::GetExtSequenceLength(line), length);
  }
}

TEST_F(ListingTest, NextPositionFollowsTheSelectedLine) {
  // 100: EXTR #2; 102: MOV R1,R2; 104: MOV R5,#1234h; 108: ADD R1,R2; 10A: JMPR cc_UC,100h
  Code(0x100, {0xD1, 0x90, 0xF0, 0x12, 0xE6, 0xF5, 0x34, 0x12, 0x00, 0x12, 0x0D, 0xFA});
  memory::AddSelection(0x100, 0x10B);
  debugger::ShowDisassembly();
  ASSERT_EQ(Listing().IDisassemble[0], "000100: EXTR    #2");
  std::int32_t next = 0;
  EXPECT_TRUE(debugger::getnextposition(next));
  EXPECT_EQ(next, 0x108);
  // A breakpoint inside the sequence does not change the lengths walked over.
  PatchAt(0x102);
  EXPECT_TRUE(debugger::getnextposition(next));
  EXPECT_EQ(next, 0x108);
  EXPECT_EQ(memory::GetMemByte(0x102), 0xDA);

  debugger::SelectListingLine(3);
  CurrentPosition = 0x108;
  EXPECT_TRUE(debugger::getnextposition(next));
  EXPECT_EQ(next, 0x10A);
  debugger::SelectListingLine(4);
  CurrentPosition = 0x10A;
  EXPECT_TRUE(debugger::getnextposition(next));
  EXPECT_EQ(next, 0x100);
  // Without a selected line: past the instruction at the current position.
  debugger::SelectListingLine(-1);
  CurrentPosition = 0x104;
  EXPECT_TRUE(debugger::getnextposition(next));
  EXPECT_EQ(next, 0x108);
  // A selected line elsewhere (a stop outside the listed code left it) is not
  // what runs: the instruction at the current position is.
  debugger::SelectListingLine(4);
  CurrentPosition = 0x108;
  EXPECT_TRUE(debugger::getnextposition(next));
  EXPECT_EQ(next, 0x10A);
}

}  // namespace
