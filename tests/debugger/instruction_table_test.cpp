// The shipped instruction table "CMDDEF\command.cmd": one well-formed line for
// every opcode that has an operand rule, none for the unassigned ones, and
// fields that give each rule what it reads.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "disasm_fixture.h"

namespace {

using disasmtest::DisasmTest;

const std::set<int> kUnassigned = {0x3B, 0x44, 0x45, 0x83, 0x85, 0x8B, 0x8C, 0x93, 0x95, 0xA3,
                                   0xB3, 0xC1, 0xC3, 0xC7, 0xD3, 0xE3, 0xE5, 0xF5, 0xF8, 0xF9};

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::stringstream ss(text);
  std::string part;
  while (std::getline(ss, part, sep)) parts.push_back(part);
  return parts;
}

TEST(InstructionTable, EveryLineIsWellFormed) {
  const std::string file = disasmtest::ShippedTable();
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(file.substr(file.size() - 2), "\r\n");
  std::set<int> seen;
  for (std::string line : Split(file, '\n')) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r') << line;
    line.pop_back();
    const std::vector<std::string> f = Split(line, ',');
    ASSERT_GE(f.size(), 5u) << line;
    ASSERT_LE(f.size(), 12u) << line;
    ASSERT_EQ(f[0].size(), 2u) << line;
    const int op = std::stoi(f[0], nullptr, 16);
    EXPECT_TRUE(seen.insert(op).second) << "second line for " << f[0];
    EXPECT_EQ(kUnassigned.count(op), 0u) << line;
    EXPECT_FALSE(f[1].empty()) << line;
    const int length = std::stoi(f[2]);
    EXPECT_TRUE(length == 2 || length == 4) << line;
    int bits = 0;
    std::map<int, int> perWidth;
    std::vector<int> widths;
    for (std::size_t i = 3; i < f.size(); ++i) {
      const int w = std::stoi(f[i]);
      EXPECT_TRUE(w == 2 || w == 4 || w == 8 || w == 16) << line;
      widths.push_back(w);
      bits += w;
      ++perWidth[w];
    }
    EXPECT_EQ(bits, 8 * length) << line;
    for (const auto& [w, n] : perWidth) EXPECT_LE(n, 7) << line;
    // The first field or fields cover the opcode byte itself.
    EXPECT_TRUE(widths[0] == 8 || (widths[0] == 4 && widths[1] == 4)) << line;
  }
  EXPECT_EQ(seen.size(), 256u - kUnassigned.size());
}

TEST_F(DisasmTest, LoadedTableCoversEveryOpcodeWithARule) {
  for (int op = 0; op < 256; ++op) {
    const settings::TOpcode& rec = settings::Opcodes[op];
    if (kUnassigned.count(op)) {
      EXPECT_EQ(rec.Length, 0) << std::hex << op;
      continue;
    }
    EXPECT_GT(rec.Length, 0) << std::hex << op;
    int bits = 0;
    for (int i = 0; i < rec.FieldCount; ++i) bits += rec.FieldWidth[i];
    EXPECT_EQ(bits, 8 * rec.Length) << std::hex << op;
    EXPECT_NE(At(0x4000, {static_cast<std::uint8_t>(op), 0xF0, 0x00, 0x00}), "Illegal Instruction") << std::hex << op;
    debugger::ExtrCount = debugger::ExtpCount = debugger::ExtsCount = 0;
  }
}

// The opcodes of each operand rule read the same fields, so their records
// agree with the rule's first opcode (only the no-operand rule mixes lengths).
TEST_F(DisasmTest, OpcodesOfOneRuleShareTheirFields) {
  const char* const rows[] = {
      "4B 5B 6B 7B 81 91", "A1 B1", "EB EC FC", "00 0B 0C 10 1B 20 2B 2C 30 40 4C 50 60 6C 70 F0 AC",
      "01 11 21 31 41 51 61 71 F1", "C0 D0", "C8 C9 A8 B8 A9 B9 98 E8 E9 D8 D9 88 89 99",
      "02 12 22 32 42 52 62 72 D6 F2 03 13 23 33 43 53 63 73 C2 D2 F3 04 14 24 34 54 64 74 F6 "
      "05 15 25 35 55 65 75 F7 C5 D5 06 16 26 36 46 56 66 76 C6 E6 FA DA E2",
      "86 96 A6 B6 82 92 A2 B2 84 A4 94 B4 C4 D4 E4 F4 CA EA", "1C 3C 5C 7C 80 90 A0 B0 BC E0 E1",
      "07 17 27 37 47 57 67 77 E7 0A 1A", "08 18 28 38 48 58 68 78 09 19 29 39 49 59 69 79",
      "2A 3A 4A 5A 6A 7A 8A 9A AA BA", "BB 9B", "9C AB",
      "0D 1D 2D 3D 4D 5D 6D 7D 8D 9D AD BD CD DD ED FD 0E 1E 2E 3E 4E 5E 6E 7E 8E 9E AE BE CE DE EE FE "
      "0F 1F 2F 3F 4F 5F 6F 7F 8F 9F AF BF CF DF EF FF",
      "D1 DC", "D7"};
  for (const char* row : rows) {
    const std::vector<std::string> ops = Split(row, ' ');
    const settings::TOpcode& first = settings::Opcodes[std::stoi(ops[0], nullptr, 16)];
    for (const std::string& hex : ops) {
      const settings::TOpcode& rec = settings::Opcodes[std::stoi(hex, nullptr, 16)];
      EXPECT_EQ(rec.Length, first.Length) << hex;
      EXPECT_EQ(rec.FieldCount, first.FieldCount) << hex;
      EXPECT_EQ(rec.FieldWidth, first.FieldWidth) << hex;
    }
  }
}

// The debugger finds jumps, calls and returns by these spellings.
TEST_F(DisasmTest, BranchMnemonicsAsTheDebuggerSearchesThem) {
  const std::pair<int, const char*> names[] = {
      {0xEA, "JMPA"}, {0xCA, "CALLA"}, {0xBB, "CALLR"}, {0x9C, "JMPI"}, {0xAB, "CALLI"}, {0xFA, "JMPS"},
      {0xDA, "CALLS"}, {0xCB, "RET"}, {0xEB, "RETP"}, {0xFB, "RETI"}, {0xDB, "RETS"}, {0xB7, "SRST"},
      {0x8A, "JB"},   {0x9A, "JNB"},  {0xAA, "JBC"},   {0xBA, "JNBS"}, {0x0D, "JMPR"}, {0xFD, "JMPR"}};
  for (const auto& [op, name] : names) EXPECT_EQ(settings::Opcodes[op].Mnemonic, name) << std::hex << op;
}

}  // namespace

namespace {

// Lines beyond the decoder's limits are skipped whole when the table is read,
// so that no record can reach past the 65 bit positions or the 7 entries of a
// width list; the lines at the limits are kept.
TEST(InstructionTable, LinesBeyondTheLimitsAreSkipped) {
  testsupport::TempProgramFolder folder;
  folder.Write("CMDDEF/command.cmd",
               "10,OK,2,8,4,4\r\n"
               "11,LEN9,9,8,8\r\n"
               "12,TENFIELDS,2,2,2,2,2,2,2,2,2,2,2\r\n"
               "13,ONEFIELD,2,16\r\n"
               "14,EIGHTBYTES,8,8,8,8,8,8,8,8,8\r\n"
               "15,PASTBIT64,8,16,16,16,16,8\r\n"
               "100,ABOVEFF,2,8,8\r\n"
               "16,NOLENGTH,x,8,8\r\n"
               "17,NOWIDTH,2,8,y\r\n"
               "18,SEVENBYTES,8,8,8,8,8,8,8,8,4,4\r\n"
               "19,FOURWORDS,8,16,16,16,16\r\n");
  settings::Opcodes.fill(settings::TOpcode{});
  settings::LoadOpcodes();
  EXPECT_EQ(settings::Opcodes[0x10].Mnemonic, "OK");
  EXPECT_EQ(settings::Opcodes[0x18].Mnemonic, "SEVENBYTES");
  EXPECT_EQ(settings::Opcodes[0x18].FieldCount, 9);
  EXPECT_EQ(settings::Opcodes[0x19].Mnemonic, "FOURWORDS");
  for (int op : {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x100}) {
    EXPECT_EQ(settings::Opcodes[op].Length, 0) << std::hex << op;
    EXPECT_EQ(settings::Opcodes[op].FieldCount, 0) << std::hex << op;
  }
}

}  // namespace
