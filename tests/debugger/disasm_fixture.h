// Shared set-up of the disassembler tests: the shipped instruction table in a
// temporary program folder, a cleared memory image and a small SFR table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/disassembler.h"
#include "memory/memory_image.h"
#include "settings/ctypes.h"
#include "settings/sfr_table.h"
#include "test_support.h"

namespace disasmtest {

inline std::string ShippedTable() {
  std::ifstream in(testsupport::SourceDir() + "/data/CMDDEF/command.cmd", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline settings::TSfr MakeSfr(const std::string& name, std::int32_t address) {
  settings::TSfr s;
  s.Name = name;
  s.Address = address;
  s.RegNum = static_cast<std::int16_t>((address / 2) & 0xFF);
  s.IsESFR = address < 0xFE00 ? -1 : 0;
  return s;
}

// A few registers, sorted by name as a load leaves them: DPP2 (FE04, short
// number 02), MYREG (FF00, bit word 80h), PSW (FF10, bit word 88h, bit 1 the
// single bit "C", bits 12 to 15 the field "ILVL"), and in the extended area
// XADR (F004, short number 02) and XREG (F100, bit word 80h under EXTR, bit 0
// the single bit "XB0").
inline void LoadSfrFixture() {
  std::vector<settings::TSfr> sfrs;
  sfrs.push_back(MakeSfr("DPP2", 0xFE04));
  sfrs.push_back(MakeSfr("MYREG", 0xFF00));
  settings::TSfr psw = MakeSfr("PSW", 0xFF10);
  psw.BitName[1] = "C";
  psw.BitWidth[1] = 1;
  psw.BitName[12] = "ILVL";
  psw.BitWidth[12] = 4;
  sfrs.push_back(psw);
  sfrs.push_back(MakeSfr("XADR", 0xF004));
  settings::TSfr xreg = MakeSfr("XREG", 0xF100);
  xreg.BitName[0] = "XB0";
  xreg.BitWidth[0] = 1;
  sfrs.push_back(xreg);
  settings::SfrCount = 0;
  for (const settings::TSfr& s : sfrs) settings::SfrTable[settings::SfrCount++] = s;
}

class DisasmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Write("CMDDEF/command.cmd", ShippedTable());
    settings::Opcodes.fill(settings::TOpcode{});
    settings::LoadOpcodes();
    memory::InitMemory();
    LoadSfrFixture();
    debugger::ExtrCount = debugger::ExtpCount = debugger::ExtsCount = 0;
  }

  static void Put(std::int32_t addr, const std::vector<std::uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) memory::SetMemByte(addr + static_cast<std::int32_t>(i), bytes[i]);
  }

  // Places the bytes at addr and disassembles them.
  static std::string At(std::int32_t addr, const std::vector<std::uint8_t>& bytes) {
    Put(addr, bytes);
    return debugger::Disassemble(addr);
  }

  testsupport::TempProgramFolder folder_;
};

}  // namespace disasmtest
