// Disassembly of single instructions with the shipped instruction table: one
// or more instructions of every operand rule, with and without the SFRs that
// the rule names, and the naming helpers.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

#include "disasm_fixture.h"
#include "memory/memory_image.h"

namespace {

using debugger::Disassemble;
using disasmtest::DisasmTest;

// Feeds hand-assembled bytes to the disassembler and compares the whole text, trailing blanks
// included. Each table row is written into the memory image and decoded with the instruction table
// and SFRs that the fixture loads, or with the SFRs hidden. Two further tests blank or reshape
// opcode records to show how lengths and field widths steer the decoding. The naming helpers are
// called directly without the fixture, so those tests load the SFRs themselves and set the global
// prefix counters, which change the names returned.
struct Case {
  // Serves both as the failure message and, through PrintTo, as the printed parameter, so it
  // should differ from row to row.
  const char* what;
  // Matters to the relative branches, whose printed target is computed from it.
  std::int32_t addr;
  std::vector<std::uint8_t> bytes;
  // False empties the SFR table for the row. Operands that need no SFR, such as R3 or FD20.3, must
  // then still decode.
  bool withSfrs;
  const char* expected;
};

// Words lie low byte first: in F2 02 23 81 the memory operand is 8123h, whose top two bits give
// DPP2 and whose other 14 give 0123h. From FE00 up, an address must match an SFR or the line is
// illegal. Two-byte relative branches add 2 where the four-byte bit jumps add 4: BB 02 at 1000h
// gives 1000h + 2 x 2 + 2 = 1006h. In ADD's short form the low half byte picks the source: 3 is
// #3h, 9 is [R1], Eh is [R2+].
const Case kCases[] = {
    // Mnemonic only, filled up to 8 characters.
    {"IDLE", 0x1000, {0x87, 0x78, 0x87, 0x87}, true, "IDLE    "},
    {"RET", 0x1000, {0xCB, 0x00}, true, "RET     "},
    {"DISWDT", 0x1000, {0xA5, 0x5A, 0xA5, 0xA5}, true, "DISWDT  "},
    {"SRST", 0x1000, {0xB7, 0x48, 0xB7, 0xB7}, true, "SRST    "},
    // One register in the upper half of the second byte.
    {"DIV Rw", 0x1000, {0x4B, 0x55}, true, "DIV     R5"},
    {"NEG Rw", 0x1000, {0x81, 0x30}, true, "NEG     R3"},
    {"NEGB odd is RH", 0x1000, {0xA1, 0x50}, true, "NEGB    RH2"},
    {"CPLB even is RL", 0x1000, {0xB1, 0x40}, true, "CPLB    RL2"},
    // reg(B1) without a check: an unknown SFR leaves the operand empty.
    {"PUSH SFR", 0x1000, {0xEC, 0x02}, true, "PUSH    DPP2"},
    {"PUSH unknown", 0x1000, {0xEC, 0x02}, false, "PUSH    "},
    {"POP GPR", 0x1000, {0xFC, 0xF3}, false, "POP     R3"},
    {"RETP", 0x1000, {0xEB, 0xF1}, false, "RETP    R1"},
    // Register pairs.
    {"ADD Rw,Rw", 0x1000, {0x00, 0x12}, true, "ADD     R1,R2"},
    {"MOV Rw,Rw", 0x1000, {0xF0, 0xAB}, true, "MOV     R10,R11"},
    {"ASHR Rw,Rw", 0x1000, {0xAC, 0x34}, true, "ASHR    R3,R4"},
    {"ADDB Rb,Rb", 0x1000, {0x01, 0x45}, true, "ADDB    RL2,RH2"},
    {"MOVBZ Rw,Rb", 0x1000, {0xC0, 0x51}, true, "MOVBZ   R1,RH2"},
    {"MOVBS belongs to MOVBZ's rule", 0x1000, {0xD0, 0x32}, true, "MOVBS   R2,RH1"},
    // Indirect forms.
    {"MOV [Rw],[Rw]", 0x1000, {0xC8, 0x12}, true, "MOV     [R1],[R2]"},
    {"MOVB [Rw],[Rw]", 0x1000, {0xC9, 0x12}, true, "MOVB    [R1],[R2]"},
    {"MOV Rw,[Rw]", 0x1000, {0xA8, 0x12}, true, "MOV     R1,[R2]"},
    {"MOV [Rw],Rw", 0x1000, {0xB8, 0x12}, true, "MOV     [R2],R1"},
    {"MOVB Rb,[Rw]", 0x1000, {0xA9, 0x12}, true, "MOVB    RH0,[R2]"},
    {"MOVB [Rw],Rb", 0x1000, {0xB9, 0x12}, true, "MOVB    [R2],RH0"},
    {"MOV Rw,[Rw+]", 0x1000, {0x98, 0x12}, true, "MOV     R1,[R2+]"},
    {"MOV [Rw],[Rw+]", 0x1000, {0xE8, 0x12}, true, "MOV     [R1],[R2+]"},
    {"MOV [Rw+],[Rw]", 0x1000, {0xD8, 0x12}, true, "MOV     [R1+],[R2]"},
    {"MOV [-Rw],Rw", 0x1000, {0x88, 0x12}, true, "MOV     [-R2],R1"},
    {"MOVB [-Rw],Rb", 0x1000, {0x89, 0x12}, true, "MOVB    [-R2],RH0"},
    {"MOVB Rb,[Rw+]", 0x1000, {0x99, 0x12}, true, "MOVB    RH0,[R2+]"},
    // Register and memory, both checked.
    {"MOV reg,mem DPP-relative", 0x1000, {0xF2, 0x02, 0x23, 0x81}, true, "MOV     DPP2,DPP2:0123h"},
    {"MOV reg,mem unknown reg", 0x1000, {0xF2, 0x02, 0x23, 0x81}, false, "Illegal Operand"},
    {"MOV reg,mem SFR area", 0x1000, {0xF2, 0xF3, 0x04, 0xFE}, true, "MOV     R3,DPP2"},
    {"MOV reg,mem unknown SFR", 0x1000, {0xF2, 0xF3, 0x20, 0xFE}, true, "Illegal Operand"},
    {"MOV reg,mem below SFR area", 0x1000, {0xF2, 0xF3, 0x00, 0xFD}, false, "MOV     R3,DPP3:3D00h"},
    {"SCXT reg,mem", 0x1000, {0xD6, 0xF0, 0x00, 0x40}, false, "SCXT    R0,DPP1:0000h"},
    {"MOVB reg,mem byte register", 0x1000, {0xF3, 0xF3, 0x23, 0x81}, false, "MOVB    RH1,DPP2:0123h"},
    {"MOVBZ reg,mem", 0x1000, {0xC2, 0xF4, 0x23, 0x81}, false, "MOVBZ   RL2,DPP2:0123h"},
    {"MOV mem,reg", 0x1000, {0xF6, 0xF3, 0x23, 0x81}, false, "MOV     DPP2:0123h,R3"},
    {"MOV mem,reg unknown mem", 0x1000, {0xF6, 0xF3, 0x10, 0xFF}, false, "Illegal Operand"},
    {"MOVB mem,reg", 0x1000, {0xF7, 0xF3, 0x23, 0x81}, false, "MOVB    DPP2:0123h,RH1"},
    {"MOVBZ mem,reg", 0x1000, {0xC5, 0xF2, 0x00, 0x00}, false, "MOVBZ   DPP0:0000h,RL1"},
    // Immediates.
    {"MOV reg,#data16", 0x1000, {0xE6, 0x02, 0x34, 0x12}, true, "MOV     DPP2,#1234h"},
    {"MOV reg,#data16 unknown", 0x1000, {0xE6, 0x02, 0x34, 0x12}, false, "Illegal Operand"},
    {"SCXT reg,#data16", 0x1000, {0xC6, 0xF3, 0x00, 0x00}, false, "SCXT    R3,#0000h"},
    {"CMPI1 Rw,#data16", 0x1000, {0x86, 0xF5, 0x34, 0x12}, true, "CMPI1   R5,#1234h"},
    {"ROL Rw,#data4", 0x1000, {0x1C, 0x35}, true, "ROL     R5,#3h"},
    {"MOV Rw,#data4", 0x1000, {0xE0, 0xA7}, true, "MOV     R7,#Ah"},
    {"MOVB Rb,#data4", 0x1000, {0xE1, 0xA5}, true, "MOVB    RH2,#Ah"},
    {"ADDB reg,#data8", 0x1000, {0x07, 0xF3, 0x0F, 0x00}, false, "ADDB    RH1,#0Fh"},
    {"MOVB reg,#data8 SFR", 0x1000, {0xE7, 0x02, 0x0F, 0x00}, true, "MOVB    DPP2,#0Fh"},
    {"MOVB reg,#data8 unknown", 0x1000, {0xE7, 0x02, 0x0F, 0x00}, false, "Illegal Operand"},
    // Word register and memory, memory checked.
    {"CMPI1 Rw,mem", 0x1000, {0x82, 0xF5, 0x23, 0x81}, false, "CMPI1   R5,DPP2:0123h"},
    {"CMPD2 Rw,mem unknown", 0x1000, {0xB2, 0xF5, 0x30, 0xFE}, true, "Illegal Operand"},
    {"MOV [Rw],mem", 0x1000, {0x84, 0x05, 0x23, 0x81}, false, "MOV     [R5],DPP2:0123h"},
    {"MOVB [Rw],mem SFR", 0x1000, {0xA4, 0x05, 0x04, 0xFE}, true, "MOVB    [R5],DPP2"},
    {"MOV mem,[Rw]", 0x1000, {0x94, 0x05, 0x23, 0x81}, false, "MOV     DPP2:0123h,[R5]"},
    {"MOVB mem,[Rw] unknown", 0x1000, {0xB4, 0x05, 0x04, 0xFE}, false, "Illegal Operand"},
    // Short source operands.
    {"ADD Rw,#data3", 0x1000, {0x08, 0x13}, true, "ADD     R1,#3h"},
    {"ADD Rw,[Rw]", 0x1000, {0x08, 0x19}, true, "ADD     R1,[R1]"},
    {"ADD Rw,[Rw+]", 0x1000, {0x08, 0x1E}, true, "ADD     R1,[R2+]"},
    {"ADDB Rb,[Rw]", 0x1000, {0x09, 0x2A}, true, "ADDB    RL1,[R2]"},
    // Indexed.
    {"MOV [Rw+#],Rw", 0x1000, {0xC4, 0x12, 0x34, 0x12}, true, "MOV     [R2+#1234h],R1"},
    {"MOV Rw,[Rw+#]", 0x1000, {0xD4, 0x12, 0x34, 0x12}, true, "MOV     R1,[R2+#1234h]"},
    {"MOVB [Rw+#],Rb", 0x1000, {0xE4, 0x12, 0x34, 0x12}, true, "MOVB    [R2+#1234h],RH0"},
    {"MOVB Rb,[Rw+#]", 0x1000, {0xF4, 0x12, 0x34, 0x12}, true, "MOVB    RH0,[R2+#1234h]"},
    // Bit fields: mask and data lie in the other order in BFLDH.
    {"BFLDL SFR", 0x1000, {0x0A, 0x80, 0x0F, 0xF0}, true, "BFLDL   MYREG,#0Fh,#F0h"},
    {"BFLDH SFR", 0x1000, {0x1A, 0x80, 0x0F, 0xF0}, true, "BFLDH   MYREG,#F0h,#0Fh"},
    {"BFLDL no SFR", 0x1000, {0x0A, 0x80, 0x0F, 0xF0}, false, "Illegal Operand"},
    {"BFLDH no SFR", 0x1000, {0x1A, 0x80, 0x0F, 0xF0}, false, "Illegal Operand"},
    {"BFLDL bit RAM", 0x1000, {0x0A, 0x10, 0x0F, 0xF0}, false, "BFLDL   FD20,#0Fh,#F0h"},
    // Bit to bit.
    {"BMOV", 0x1000, {0x4A, 0x88, 0x10, 0x31}, true, "BMOV    FD20.1,PSW.3"},
    {"BCMP either bit unknown", 0x1000, {0x2A, 0x88, 0x10, 0x31}, false, "Illegal Operand"},
    {"BXOR GPR bits", 0x1000, {0x7A, 0xF1, 0xF2, 0x75}, false, "BXOR    R2.5,R1.7"},
    // Bit and relative target: instruction address + 2 x offset + 4.
    {"JB named bit", 0x1000, {0x8A, 0x88, 0xFE, 0x10}, true, "JB      C,1000h"},
    {"JNB bit of a wider field", 0x1000, {0x9A, 0x88, 0x00, 0xC0}, true, "JNB     PSW.12,1004h"},
    {"JBC unknown", 0x1000, {0xAA, 0x88, 0x00, 0x10}, false, "Illegal Operand"},
    {"JNBS", 0x1000, {0xBA, 0x10, 0x7F, 0x30}, false, "JNBS    FD20.3,1102h"},
    // Calls and jumps.
    {"CALLR", 0x1000, {0xBB, 0x02}, true, "CALLR   1006h"},
    {"CALLR back", 0x1000, {0xBB, 0x80}, true, "CALLR   0F02h"},
    {"JMPI", 0x1000, {0x9C, 0x23}, true, "JMPI    cc_Z,[R3]"},
    {"CALLI", 0x1000, {0xAB, 0x83}, true, "CALLI   cc_C,[R3]"},
    {"JMPA", 0x1000, {0xEA, 0x20, 0x34, 0x12}, true, "JMPA    cc_Z,1234h"},
    {"CALLA", 0x1000, {0xCA, 0x00, 0x34, 0x12}, true, "CALLA   cc_UC,1234h"},
    {"JMPR back", 0x1000, {0x3D, 0xFE}, true, "JMPR    cc_NZ,0FFEh"},
    {"JMPR five digits", 0x12340, {0x0D, 0x02}, true, "JMPR    cc_UC,12346h"},
    {"JMPR ULE", 0x1000, {0xFD, 0x00}, true, "JMPR    cc_ULE,1002h"},
    {"JMPS", 0x1000, {0xFA, 0x01, 0x34, 0x12}, true, "JMPS    01h,1234h"},
    {"CALLS", 0x1000, {0xDA, 0x01, 0x34, 0x12}, true, "CALLS   01h,1234h"},
    {"PCALL", 0x1000, {0xE2, 0x02, 0x34, 0x12}, true, "PCALL   DPP2,1234h"},
    {"PCALL unknown", 0x1000, {0xE2, 0x02, 0x34, 0x12}, false, "Illegal Operand"},
    {"TRAP", 0x1000, {0x9B, 0x20}, true, "TRAP    #10"},
    // Single bits: the bit number is the upper half of the opcode byte.
    {"BCLR bit of SFR", 0x1000, {0x3E, 0x88}, true, "BCLR    PSW.3"},
    {"BSET named bit", 0x1000, {0x1F, 0x88}, true, "BSET    C"},
    {"BCLR no SFR", 0x1000, {0x3E, 0x88}, false, "Illegal Operand"},
    {"BSET word without SFR", 0x1000, {0x0F, 0x90}, true, "Illegal Operand"},
    {"BSET GPR bit", 0x1000, {0x7F, 0xF4}, false, "BSET    R4.7"},
    {"BSET bit RAM", 0x1000, {0xFF, 0x10}, false, "BSET    FD20.15"},
    // No rule for the opcode.
    {"unassigned", 0x1000, {0x3B, 0x00}, true, "Illegal Instruction"},
};

// Test names stay the same from run to run: the case's own words only.
void PrintTo(const Case& c, std::ostream* os) {
  // Found by gtest through the namespace of Case; without it gtest would dump the object's raw
  // bytes, pointers included. Each character that is not a letter or digit becomes an underscore,
  // so "DIV Rw" prints as DIV_Rw. The cast is needed because isalnum is undefined for negative
  // char values.
  for (const char* p = c.what; *p; ++p) *os << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
}

// DisasmTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DisasmCases : public DisasmTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DisasmCases, DecodesAsWritten) {
  const Case& c = GetParam();
  // A zero count hides the registers without erasing them. It has to come before At, which decodes
  // at once, and the next SetUp loads the table and its count again.
  if (!c.withSfrs) settings::SfrCount = 0;
  EXPECT_EQ(At(c.addr, c.bytes), c.expected) << c.what;
}

// gtest numbers the rows by position, so a row inserted in the middle shifts the number of those
// after it. New rows at the end keep existing test filters valid.
INSTANTIATE_TEST_SUITE_P(Rows, DisasmCases, ::testing::ValuesIn(kCases));

// All the opcodes go to the same address, each overwriting the four bytes of the one before, so a
// result can depend only on the opcode byte and its record.
TEST_F(DisasmTest, EveryUnassignedOpcodeIsIllegal) {
  for (int op : {0x3B, 0x44, 0x45, 0x83, 0x85, 0x8B, 0x8C, 0x93, 0x95, 0xA3, 0xB3, 0xC1, 0xC3, 0xC7, 0xD3, 0xE3,
                 0xE5, 0xF5, 0xF8, 0xF9}) {
    EXPECT_EQ(At(0x2000, {static_cast<std::uint8_t>(op), 0x12, 0x34, 0x56}), "Illegal Instruction") << std::hex << op;
  }
}

// A record without a table line (or no table at all) has Length 0; stepping by
// it would never move on, so it is illegal rather than an empty mnemonic.
TEST_F(DisasmTest, OpcodeWithoutTableLineIsIllegal) {
  // Blanks a single record; the ADDB check that follows shows that the neighbouring opcode 01
  // still decodes.
  settings::Opcodes[0x00] = settings::TOpcode{};
  EXPECT_EQ(At(0x1000, {0x00, 0x12}), "Illegal Instruction");
  EXPECT_EQ(At(0x1002, {0x01, 0x45}), "ADDB    RL2,RH2");

  settings::Opcodes.fill(settings::TOpcode{});
  // The list includes D1, which is EXTR in the shipped table, so a prefix without its record is
  // tried too.
  for (int op : {0x01, 0x87, 0xCC, 0xD1, 0xDC, 0xD7, 0xFF})
    EXPECT_EQ(At(0x1000, {static_cast<std::uint8_t>(op), 0x00, 0x00, 0x00}), "Illegal Instruction") << op;
  // A rejected prefix must not start a sequence: a counter left above 0 would change how later
  // operands are named.
  EXPECT_EQ(debugger::ExtrCount + debugger::ExtpCount + debugger::ExtsCount, 0);
}

// Swaps the record of opcode F2 four times. The initialisers give mnemonic, length in bytes, field
// widths and field count. The rule takes its register from the second 8-bit field and its memory
// operand from the first 16-bit field, whatever else the record holds.
TEST_F(DisasmTest, FieldsFollowTheRecordWidths) {
  // Positions beyond the instruction's length read as 0.
  settings::Opcodes[0xF2] = {"MOV", 2, {8, 8, 16}, 3};
  // Length 2 stops the reading after F2 F3, so 23 81 never arrives and the memory operand is 0,
  // printed as DPP0:0000h.
  EXPECT_EQ(At(0x1000, {0xF2, 0xF3, 0x23, 0x81}), "MOV     R3,DPP0:0000h");
  // A field of another width takes no bit positions.
  settings::Opcodes[0xF2] = {"MOV", 4, {8, 3, 8, 5, 16}, 5};
  // The widths 3 and 5 are passed over without moving the bit position. The 16-bit field therefore
  // still starts at bit 16 and gives 8123h, although the listed widths add up to 40.
  EXPECT_EQ(At(0x1000, {0xF2, 0xF3, 0x23, 0x81}), "MOV     R3,DPP2:0123h");
  // A mnemonic of 8 characters or more is not cut and gets no blank.
  settings::Opcodes[0xF2] = {"MOVEWORDS", 4, {8, 8, 16}, 3};
  // The gap seen elsewhere comes only from filling the mnemonic to 8 characters; these 9 leave
  // nothing to fill, so the register follows directly.
  EXPECT_EQ(At(0x1000, {0xF2, 0xF3, 0x23, 0x81}), "MOVEWORDSR3,DPP2:0123h");
  // Up to 8 bytes are read; the fields of each width fill their list in order.
  settings::Opcodes[0xF2] = {"MOV", 8, {8, 8, 8, 8, 16, 16}, 6};
  // Four 8-bit fields use up bytes 0 to 3, so the first word is 23 81 at byte 4. The second word,
  // 6655h, is read but not used by this rule.
  EXPECT_EQ(At(0x1000, {0xF2, 0xF3, 0, 0, 0x23, 0x81, 0x55, 0x66}), "MOV     R3,DPP2:0123h");
}

// The counters and the SFR table are globals that outlive a test. With no fixture to reset them,
// the test sets what it relies on and clears the counter again at the end.
TEST(DisasmNames, RegisterNames) {
  disasmtest::LoadSfrFixture();
  debugger::ExtrCount = 0;
  // F0 to FF mean general registers, numbered by the low half byte. As a byte register the number
  // is halved and an odd one is the high half: 3 gives RH1, while the word form is R3.
  EXPECT_EQ(debugger::GetRegName(0xF3, true), "RH1");
  EXPECT_EQ(debugger::GetRegName(0xF3, false), "R3");
  EXPECT_EQ(debugger::GetRegName(0xF0, true), "RL0");
  EXPECT_EQ(debugger::GetRegName(0xF1, true), "RH0");
  EXPECT_EQ(debugger::GetRegName(0xFF, true), "RH7");
  EXPECT_EQ(debugger::GetRegName(0xFE, false), "R14");
  EXPECT_EQ(debugger::GetRegName(0x02, false), "DPP2");
  EXPECT_EQ(debugger::GetRegName(0x02, true), "DPP2");
  // Short number 03 stands for FE00 + 2 x 3 = FE06, which is not in the SFR fixture. The helper
  // reports that with an empty string and leaves it to the caller whether the line is illegal.
  EXPECT_EQ(debugger::GetRegName(0x03, false), "");
  debugger::ExtrCount = 1;
  // While the EXTR counter is above 0, short numbers count from F000 instead of FE00: 02 is F004,
  // XADR, and no longer FE04, DPP2. The general registers from F0 up are not affected.
  EXPECT_EQ(debugger::GetRegName(0x02, false), "XADR");
  EXPECT_EQ(debugger::GetRegName(0xF3, false), "R3");
  debugger::ExtrCount = 0;
}

// The same address can print in three ways, depending on which prefix counter is running, so the
// counters are changed step by step between the checks.
TEST(DisasmNames, MemoryNames) {
  disasmtest::LoadSfrFixture();
  debugger::ExtrCount = debugger::ExtpCount = debugger::ExtsCount = 0;
  EXPECT_EQ(debugger::GetMemName(0x8123), "DPP2:0123h");
  EXPECT_EQ(debugger::GetMemName(0x0000), "DPP0:0000h");
  // The last even address below FE00, and so still split into page and offset: the top two bits
  // are 3 and FDFE without them is 3DFE.
  EXPECT_EQ(debugger::GetMemName(0xFDFE), "DPP3:3DFEh");
  EXPECT_EQ(debugger::GetMemName(0xFE04), "DPP2");
  // Inside the SFR area there is no fallback to the DPP form; an address without a name gives an
  // empty string.
  EXPECT_EQ(debugger::GetMemName(0xFE06), "");
  debugger::ExtsCount = 1;
  // Under EXTS the DPP registers play no part, so the plain 16-bit value is printed. SFR names are
  // still looked up, as MYREG shows next.
  EXPECT_EQ(debugger::GetMemName(0x8123), "8123h");
  EXPECT_EQ(debugger::GetMemName(0xFF00), "MYREG");
  debugger::ExtsCount = 0;
  debugger::ExtpCount = 1;
  EXPECT_EQ(debugger::GetMemName(0x0042), "0042h");
  debugger::ExtrCount = 1;  // EXTR wins over EXTP: names only
  EXPECT_EQ(debugger::GetMemName(0xF100), "XREG");
  EXPECT_EQ(debugger::GetMemName(0x8123), "");
  debugger::ExtrCount = debugger::ExtpCount = 0;
}

// The first argument is a bit-word number, the second a bit from 0 to 15, or 16 for the name of
// the word alone. Three ranges are covered: 00 to 7F, 80 to EF and F0 to FF.
TEST(DisasmNames, BitNames) {
  disasmtest::LoadSfrFixture();
  debugger::ExtrCount = 0;
  // Below 80 the word lies at FD00 + 2 x number, so 10 is FD20 and 7F, the last one, is FDFE.
  // These words are named by address and need no SFR entry.
  EXPECT_EQ(debugger::GetBitName(0x10, 3), "FD20.3");
  EXPECT_EQ(debugger::GetBitName(0x10, 16), "FD20");
  EXPECT_EQ(debugger::GetBitName(0x08, 0), "FD10.0");
  EXPECT_EQ(debugger::GetBitName(0x7F, 15), "FDFE.15");
  // From 80 the offset is taken from FF00: 2 x (88 - 80) = 10, giving FF10, PSW.
  EXPECT_EQ(debugger::GetBitName(0x88, 16), "PSW");
  // A bit gets its own name only if it is a field of width 1; otherwise it is printed as register
  // and number.
  EXPECT_EQ(debugger::GetBitName(0x88, 1), "C");
  EXPECT_EQ(debugger::GetBitName(0x88, 12), "PSW.12");  // lowest bit of a 4-bit field
  EXPECT_EQ(debugger::GetBitName(0x88, 13), "PSW.13");
  EXPECT_EQ(debugger::GetBitName(0x88, 3), "PSW.3");
  // Word 90 is FF20, which has no SFR entry, so even a plain bit number gets no name.
  EXPECT_EQ(debugger::GetBitName(0x90, 3), "");
  EXPECT_EQ(debugger::GetBitName(0xEF, 16), "");
  EXPECT_EQ(debugger::GetBitName(0xF4, 7), "R4.7");
  EXPECT_EQ(debugger::GetBitName(0xF4, 16), "R4");
  EXPECT_EQ(debugger::GetBitName(0xFF, 0), "R15.0");
  debugger::ExtrCount = 1;
  // EXTR moves the range from 80 up to F100: word 80 is now XREG. Word 88 becomes F110, which is
  // not listed, so it loses its name, while the FD20 word below 80 keeps its own.
  EXPECT_EQ(debugger::GetBitName(0x80, 0), "XB0");
  EXPECT_EQ(debugger::GetBitName(0x80, 5), "XREG.5");
  EXPECT_EQ(debugger::GetBitName(0x88, 1), "");
  EXPECT_EQ(debugger::GetBitName(0x10, 3), "FD20.3");
  debugger::ExtrCount = 0;
}

// The index is the condition code as the instruction holds it. For JMPR that is the upper half of
// the opcode byte, so 3D is code 3, cc_NZ, and FD is code 15, cc_ULE.
TEST(DisasmNames, ConditionCodesAndSignedBytes) {
  const char* names[16] = {"cc_UC", "cc_NET", "cc_Z",   "cc_NZ",  "cc_V",   "cc_NV",  "cc_N",   "cc_NN",
                           "cc_C",  "cc_NC",  "cc_SGT", "cc_SLE", "cc_SLT", "cc_SGE", "cc_UGT", "cc_ULE"};
  for (int cc = 0; cc < 16; ++cc) EXPECT_EQ(debugger::GetCCName(cc), names[cc]);
  EXPECT_EQ(debugger::SignedByte(0), 0);
  EXPECT_EQ(debugger::SignedByte(127), 127);
  // From 128 on, 256 is subtracted. FE becomes -2, which is why 3D FE at 1000h jumps to 1000h - 4
  // + 2 = 0FFEh.
  EXPECT_EQ(debugger::SignedByte(128), -128);
  EXPECT_EQ(debugger::SignedByte(0xFE), -2);
  EXPECT_EQ(debugger::SignedByte(255), -1);
}

}  // namespace
