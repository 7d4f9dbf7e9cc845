// The EXTR, EXTP, EXTS, EXTSR, EXTPR and ATOMIC prefixes over a sequence of
// calls: what they show, which counters they set, and how many following
// instructions decode under them.
#include <gtest/gtest.h>

#include "disasm_fixture.h"

namespace {

using debugger::Disassemble;
using debugger::ExtpCount;
using debugger::ExtrCount;
using debugger::ExtsCount;
using disasmtest::DisasmTest;

// Instructions of a listing, one after the other from 0x3000.
class Listing {
 public:
  explicit Listing(std::int32_t start = 0x3000) : addr_(start) {}
  std::string Next(const std::vector<std::uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
      memory::SetMemByte(addr_ + static_cast<std::int32_t>(i), bytes[i]);
    std::string text = Disassemble(addr_);
    addr_ += static_cast<std::int32_t>(bytes.size());
    return text;
  }

 private:
  std::int32_t addr_;
};

const std::vector<std::uint8_t> kMovRegMem = {0xF2, 0xF3, 0x23, 0x81};   // MOV R3,8123h
const std::vector<std::uint8_t> kMovDpp2Imm = {0xE6, 0x02, 0x34, 0x12};  // MOV reg 02h,#1234h
const std::vector<std::uint8_t> kNop = {0xCC, 0x00};

TEST_F(DisasmTest, ExtpCoversExactlyItsCount) {
  Listing l;
  EXPECT_EQ(l.Next({0xD7, 0x50, 0x03, 0x00}), "EXTP    #0003h,#2");
  EXPECT_EQ(ExtpCount, 3);
  EXPECT_EQ(ExtsCount, 0);
  EXPECT_EQ(ExtrCount, 0);
  EXPECT_EQ(l.Next(kMovRegMem), "MOV     R3,8123h");
  EXPECT_EQ(l.Next(kMovRegMem), "MOV     R3,8123h");
  EXPECT_EQ(l.Next(kMovRegMem), "MOV     R3,DPP2:0123h");
  EXPECT_EQ(ExtpCount, 0);
}

TEST_F(DisasmTest, ExtrNamesTheExtendedAreaForOneInstruction) {
  Listing l;
  EXPECT_EQ(l.Next({0xD1, 0x80}), "EXTR    #1");
  EXPECT_EQ(ExtrCount, 2);
  EXPECT_EQ(l.Next(kMovDpp2Imm), "MOV     XADR,#1234h");
  EXPECT_EQ(l.Next(kMovDpp2Imm), "MOV     DPP2,#1234h");
  EXPECT_EQ(l.Next({0xD1, 0x80}), "EXTR    #1");
  EXPECT_EQ(l.Next({0x3E, 0x80}), "BCLR    XREG.3");
  EXPECT_EQ(l.Next({0x3E, 0x80}), "BCLR    MYREG.3");

  // Bits and memory under EXTR: bit words from F100h, memory by SFR address only.
  EXPECT_EQ(l.Next({0xD1, 0xB0}), "EXTR    #4");
  EXPECT_EQ(l.Next({0x3E, 0x80}), "BCLR    XREG.3");
  EXPECT_EQ(l.Next({0x0E, 0x80}), "BCLR    XB0");
  EXPECT_EQ(l.Next({0xF2, 0xF3, 0x00, 0xF1}), "MOV     R3,XREG");
  EXPECT_EQ(l.Next(kMovRegMem), "Illegal Operand");
  EXPECT_EQ(l.Next({0x0E, 0x80}), "BCLR    MYREG.0");
}

TEST_F(DisasmTest, AtomicChangesNoNaming) {
  Listing l;
  EXPECT_EQ(l.Next({0xD1, 0x20}), "ATOMIC  #3");
  EXPECT_EQ(ExtrCount + ExtpCount + ExtsCount, 0);
  EXPECT_EQ(l.Next(kMovRegMem), "MOV     R3,DPP2:0123h");
  EXPECT_EQ(l.Next(kMovDpp2Imm), "MOV     DPP2,#1234h");
}

struct PrefixCase {
  std::vector<std::uint8_t> bytes;
  const char* text;
  int extr, extp, exts;  // counters right after the prefix
};

TEST_F(DisasmTest, PrefixFormsAndTheirCounters) {
  const PrefixCase cases[] = {
      {{0xDC, 0x15}, "EXTS    R5,#2", 0, 0, 3},
      {{0xDC, 0x45}, "EXTP    R5,#1", 0, 2, 0},
      {{0xDC, 0xA7}, "EXTSR   R7,#3", 4, 0, 4},
      {{0xDC, 0xF0}, "EXTPR   R0,#4", 5, 5, 0},
      {{0xD7, 0x00, 0x12, 0x00}, "EXTS    #12h,#1", 0, 0, 2},
      {{0xD7, 0x40, 0xFF, 0x03}, "EXTP    #03FFh,#1", 0, 2, 0},
      {{0xD7, 0x90, 0x12, 0x00}, "EXTSR   #12h,#2", 3, 0, 3},
      {{0xD7, 0xE0, 0x34, 0x02}, "EXTPR   #0234h,#3", 4, 4, 0},
      {{0xD1, 0x00}, "ATOMIC  #1", 0, 0, 0},
      {{0xD1, 0xC0}, "EXTR    #1", 2, 0, 0},
  };
  for (const PrefixCase& c : cases) {
    ExtrCount = ExtpCount = ExtsCount = 0;
    Listing l;
    EXPECT_EQ(l.Next(c.bytes), c.text);
    EXPECT_EQ(ExtrCount, c.extr) << c.text;
    EXPECT_EQ(ExtpCount, c.extp) << c.text;
    EXPECT_EQ(ExtsCount, c.exts) << c.text;
  }
}

// Counters that run out at different times, and a later prefix that sets only
// its own counters.
TEST_F(DisasmTest, OverlappingPrefixes) {
  Listing l;
  EXPECT_EQ(l.Next({0xDC, 0x95}), "EXTSR   R5,#2");  // EXTS and EXTR for two
  EXPECT_EQ(l.Next({0xDC, 0x46}), "EXTP    R6,#1");  // under EXTSR; EXTP for one
  EXPECT_EQ(ExtrCount, 2);
  EXPECT_EQ(ExtsCount, 2);
  EXPECT_EQ(ExtpCount, 2);
  EXPECT_EQ(l.Next(kMovDpp2Imm), "MOV     XADR,#1234h");  // the second under EXTSR
  EXPECT_EQ(l.Next(kMovRegMem), "MOV     R3,DPP2:0123h");  // all ran out
  EXPECT_EQ(ExtrCount + ExtpCount + ExtsCount, 0);

  // Counters are lowered by every call, also by illegal ones.
  EXPECT_EQ(l.Next({0xD7, 0x50, 0x00, 0x00}), "EXTP    #0000h,#2");
  EXPECT_EQ(l.Next({0x3B, 0x00}), "Illegal Instruction");
  EXPECT_EQ(l.Next(kNop), "NOP     ");
  EXPECT_EQ(l.Next(kMovRegMem), "MOV     R3,DPP2:0123h");
}

}  // namespace
