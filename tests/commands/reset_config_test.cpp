// Reset configuration decode and read, and the identification registers.
#include "commands/reset_config.h"

#include <tuple>

#include "line_fixture.h"

namespace {

using namespace commandtest;
using targetsim::Action;
using targetsim::Slot;

// Tests two views of the chip: the reset configuration, which is read into six kept words and
// decoded from them in a separate step, and the identification registers, which are read and
// decoded in one call. The decode test fills the kept words directly and needs no board. The other
// tests start one in monitor mode, place words at the register addresses and compare result codes,
// lines and the frames sent.
class ResetConfig : public LineTest {};

// Filled by position in the tables below, so the field order matters. It also matches the read
// order: a failure on RSTCFG returns -1, on TSTMOD -3 and on IDMEM -6.
struct Words {
  std::int32_t rstcfg, fconcs0, tstmod, rstcon2, sysstat, idmem;
};

void Keep(const Words& w) {
  settings::ResetCfgRSTCFG = w.rstcfg;
  settings::ResetCfgFCONCS0 = w.fconcs0;
  settings::ResetCfgTSTMOD = w.tstmod;
  settings::ResetCfgRSTCON2 = w.rstcon2;
  settings::ResetCfgSYSSTAT = w.sysstat;
  settings::ResetCfgIDMEM = w.idmem;
}

// The rows fit this layout: RSTCFG bits 15 to 13 choose the PLL line, 12 and 11 the segment lines,
// 10 and 9 the chip selects. A200 holds 101, 00 and 01, giving factor 2, A16-A19 and CS0-CS1. The
// top two bits of TSTMOD give the pin count, FCONCS0 bits 5 and 4 the bus type, SYSSTAT bit 15 the
// oscillator lock and bit 14 the PLL lock.
TEST_F(ResetConfig, DecodesEveryFieldIntoItsLine) {
  struct Case {
    Words words;
    std::vector<std::string> lines;
  };
  // RSTCON2 is 0200 in one row and FDFF in another, that is one bit alone and then everything but
  // that bit, which ties single chip mode to bit 9. In the same way 1FFF in IDMEM still gives ROM,
  // so its low digits do not count here.
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0},
       {"*Reset: SYSSTAT=0000", "*Chip: FLASH_100 Pins", "*Reset Configuration: Bus Mode",
        "*Reset Configuration: 8 Bit demultiplexed Bus", "*Reset Configuration: CS0-CS2",
        "*Reset Configuration: A16-A19", "*PLL Reset Configuration: Prescaler Mode. OSC=4-50MHz",
        "*Oscillator is unlocked, PLL is unlocked"}},
      {{0xA200, 0x0010, 0x8000, 0x0200, 0x4000, 0x1000},
       {"*Reset: SYSSTAT=4000", "*Chip: ROM_144 Pins", "*Reset Configuration: Single Chip Mode",
        "*Reset Configuration: 8 Bit multiplexed Bus", "*Reset Configuration: CS0-CS1",
        "*Reset Configuration: A16-A19", "*PLL Reset Configuration: factor=2. OSC=12,5-18,7MHZ",
        "*Oscillator is unlocked, PLL is locked"}},
      {{0x4C00, 0x0020, 0x4000, 0x0000, 0x8ABC, 0x2000},
       {"*Reset: SYSSTAT=8ABC", "*Chip: FLASH_128 Pins", "*Reset Configuration: Bus Mode",
        "*Reset Configuration: 16 Bit demultiplexed Bus", "*Reset Configuration: No CS Lines",
        "*Reset Configuration: No Segment Address Lines", "*PLL Reset Configuration: factor=2,5. OSC=8-12MHZ",
        "*Oscillator is locked, PLL is unlocked"}},
      {{0xFE00, 0x0030, 0xC000, 0xFDFF, 0xFFFF, 0x1FFF},
       {"*Reset: SYSSTAT=FFFF", "*Chip: ROM_144 Pins", "*Reset Configuration: Bus Mode",
        "*Reset Configuration: 16 Bit multiplexed Bus", "*Reset Configuration: CS0-CS4",
        "*Reset Configuration: A16-A17", "*PLL Reset Configuration: factor=3. OSC=8,3-12,5MHZ",
        "*Oscillator is locked, PLL is locked"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.rstcfg);
    frontend::ClearTerminal();
    Keep(c.words);
    EXPECT_EQ(commands::ShowResetConfig(), 0);
    EXPECT_EQ(Lines(), c.lines);
  }
  // The remaining segment and PLL values, by the line they give.
  const std::tuple<std::int32_t, std::size_t, const char*> more[] = {
      {0x7000, 5, "*Reset Configuration: A16-A23"},
      {0x7000, 6, "*PLL Reset Configuration: Direct Drive. OSC=4-40MHZ"},
      {0x8000, 6, "*PLL Reset Configuration: factor=5. OSC=4-6MHZ"},
      {0xC000, 6, "*PLL Reset Configuration: factor=4,5. OSC=5,6-8,3MHZ"},
  };
  // The index is the place in the eight-line output: 5 for the segment lines, 6 for the PLL. The
  // other words are 0, so the line can only come from RSTCFG.
  for (const auto& [rstcfg, index, line] : more) {
    Keep({rstcfg, 0, 0, 0, 0, 0});
    frontend::ClearTerminal();
    commands::ShowResetConfig();
    ASSERT_EQ(Lines().size(), 8u);
    EXPECT_EQ(Lines()[index], line);
  }
  // The chip lines that the cases above do not give.
  const std::tuple<std::int32_t, std::int32_t, const char*> chips[] = {
      {0x0000, 0x1000, "*Chip: ROM_100 Pins"},
      {0x4000, 0x1ABC, "*Chip: ROM_128 Pins"},
      {0xC000, 0x0000, "*Chip: FLASH_144 Pins"},
  };
  for (const auto& [tstmod, idmem, line] : chips) {
    Keep({0, 0, tstmod, 0, 0, idmem});
    frontend::ClearTerminal();
    commands::ShowResetConfig();
    ASSERT_EQ(Lines().size(), 8u);
    EXPECT_EQ(Lines()[1], line);
  }
  commandtest::ExpectHourglassRestored(host);
}

TEST_F(ResetConfig, ReadKeepsEachWordAndStopsAtTheFirstFailure) {
  StartBoard(MonitorConfig());
  board->PokeWord(0xF0E2, 0x1111);
  board->PokeWord(0xEE10, 0x2222);
  board->PokeWord(0xF0E6, 0x3333);
  board->PokeWord(0xF0E4, 0x4444);
  board->PokeWord(0xFF30, 0x5555);
  board->PokeWord(0xF07A, 0x6666);
  EXPECT_EQ(commands::ReadResetConfig(), 0);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(settings::ResetCfgRSTCFG, 0x1111);
  EXPECT_EQ(settings::ResetCfgFCONCS0, 0x2222);
  EXPECT_EQ(settings::ResetCfgTSTMOD, 0x3333);
  EXPECT_EQ(settings::ResetCfgRSTCON2, 0x4444);
  EXPECT_EQ(settings::ResetCfgSYSSTAT, 0x5555);
  EXPECT_EQ(settings::ResetCfgIDMEM, 0x6666);
  EXPECT_TRUE(host.calls.empty());  // the pointer is not touched

  // The third read fails: -3, the later words keep their values.
  board->PokeWord(0xF0E2, 0x0A0A);
  board->PokeWord(0xF0E6, 0x0C0C);
  // Two block reads pass before the fault hits, so it falls on TSTMOD. RSTCFG has already taken
  // its new word by then, while TSTMOD keeps 3333 instead of 0C0C.
  board->InjectFault(FrameFault(0x85, Slot::Ack2, Action::Replace, 0x55, /*skip=*/2));
  EXPECT_EQ(commands::ReadResetConfig(), -3);
  EXPECT_EQ(Lines(), std::vector<std::string>{"*ERROR: reading reset configuration"});
  EXPECT_EQ(settings::ResetCfgRSTCFG, 0x0A0A);
  EXPECT_EQ(settings::ResetCfgTSTMOD, 0x3333);
  EXPECT_EQ(settings::ResetCfgIDMEM, 0x6666);
}

TEST_F(ResetConfig, RegisterMissingFromTheTableIsAFailedReadWithoutAFrame) {
  StartBoard(MonitorConfig());
  SetSfrTable({"RSTCFG"});
  EXPECT_EQ(commands::ReadResetConfig(), -1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"*ERROR: reading reset configuration"});
  EXPECT_TRUE(FromPc().empty());

  // The lookup now fails at the last register, after five reads have gone out. The trace needs no
  // clearing in between, because the first call sent nothing.
  SetSfrTable({"IDMEM"});
  frontend::ClearTerminal();
  EXPECT_EQ(commands::ReadResetConfig(), -6);
  EXPECT_EQ(MainFrames(FromPc()).size(), 5u);
}

TEST_F(ResetConfig, IdentificationRegistersAreReadAndDecoded) {
  StartBoard(MonitorConfig());
  // The low five bits hold the department and the bits above them the manufacturer, so A1 and 1
  // make 1421.
  board->PokeWord(0xF07E, 0x0A1 << 5 | 0x01);  // the family's maker, department 1
  board->PokeWord(0xF07C, 0x5A03);
  // Both voltages fit value * 20 / 256: 40 hex is 64 and gives 5.0, 66 hex is 102 and gives 7.97,
  // shown as 8.0.
  board->PokeWord(0xF078, 0x6640);  // VPP 66, VDD 40
  // The top digit is the type, the lower three the size in units of 4 KByte: 040 hex is 64, which
  // gives 256.
  board->PokeWord(0xF07A, 0x3040);
  board->PokeWord(0xF076, 0x0000);
  EXPECT_EQ(commands::DoIdReg(), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "*idreg: MANUF=00A1 >> Quelvar Semiconductor Division",
                         "*idreg: DEPT=0001 >> QD CAD Macrocells",
                         "*idreg: CHIPID=5A",
                         "*idreg: REVISION=03",
                         "*idreg: PROGVDD=40 >> 5.0 Volt",
                         "*idreg: PROGVPP=66 >> 8.0 Volt",
                         "*idreg: IDMEM/TYPE=03 >> Flash",
                         "*idreg: IDMEM/Size= 256 KByte",
                         "*idreg: IDMEM2/TYPE=00 >> Romless",
                         "*idreg: IDMEM2/Size= 0 KByte",
                     }));
  const auto frames = MainFrames(FromPc());
  ASSERT_EQ(frames.size(), 5u);
  const std::int32_t order[] = {0xF07E, 0xF07C, 0xF078, 0xF07A, 0xF076};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(frames[static_cast<std::size_t>(i)].addr, order[i]);
  commandtest::ExpectHourglassRestored(host);
}

TEST_F(ResetConfig, IdentificationTextsForOtherValues) {
  StartBoard(MonitorConfig());
  board->PokeWord(0xF07E, 0x0A2 << 5 | 0x1F);
  board->PokeWord(0xF078, 0x0010);  // VDD 10: 1.25 volt, shown 1.3
  board->PokeWord(0xF07A, 0x7001);
  // FFF is the largest size the three digits can hold: 4095 * 4 = 16380.
  board->PokeWord(0xF076, 0x6FFF);
  EXPECT_EQ(commands::DoIdReg(), 0);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "*idreg: MANUF=00A2 >> Orvik Lante");
  EXPECT_EQ(lines[1], "*idreg: DEPT=001F >> Unknown Department ");
  EXPECT_EQ(lines[4], "*idreg: PROGVDD=10 >> 1.3 Volt");
  EXPECT_EQ(lines[5], "*idreg: PROGVPP=00 >> 0.0 Volt");
  EXPECT_EQ(lines[6], "*idreg: IDMEM/TYPE=07 >> Unknown memory type");
  EXPECT_EQ(lines[7], "*idreg: IDMEM/Size= 4 KByte");
  EXPECT_EQ(lines[8], "*idreg: IDMEM2/TYPE=06 >> DRAM/SRAM");
  EXPECT_EQ(lines[9], "*idreg: IDMEM2/Size= 16380 KByte");

  // This number needs nine bits, so the line also shows that the manufacturer is not cut to a
  // byte.
  board->PokeWord(0xF07E, 0x123 << 5);
  frontend::ClearTerminal();
  commands::DoIdReg();
  EXPECT_EQ(Lines()[0], "*idreg: MANUF=0123 >> Unknown Manufacturer");

  // The department and memory type texts not shown above.
  const std::tuple<std::int32_t, const char*, const char*> texts[] = {
      {0, "*idreg: DEPT=0000 >> QD MC", "*idreg: IDMEM/TYPE=01 >> Mask ROM"},
      {2, "*idreg: DEPT=0002 >> QD IT", "*idreg: IDMEM/TYPE=02 >> EPROM"},
      {3, "*idreg: DEPT=0003 >> QD CR", "*idreg: IDMEM/TYPE=04 >> OTP"},
      {4, "*idreg: DEPT=0004 >> Unknown Department ", "*idreg: IDMEM/TYPE=05 >> EEPROM"},
  };
  // Runs in step with the rows above. The shift by 12 puts the type in the top digit and leaves
  // the size at 0.
  const std::int32_t types[] = {1, 2, 4, 5};
  for (int i = 0; i < 4; ++i) {
    const auto& [dept, deptLine, typeLine] = texts[i];
    board->PokeWord(0xF07E, dept);
    board->PokeWord(0xF07A, types[i] << 12);
    frontend::ClearTerminal();
    commands::DoIdReg();
    ASSERT_EQ(Lines().size(), 10u);
    EXPECT_EQ(Lines()[1], deptLine);
    EXPECT_EQ(Lines()[6], typeLine);
  }
}

TEST_F(ResetConfig, FailedIdentificationReadStillDecodesAll) {
  StartBoard(MonitorConfig());
  // The reads go on after the failure: all five frames are sent and ten lines printed, and the
  // result is the negative number of the failed read.
  board->InjectFault(FrameFault(0x85, Slot::Ack2, Action::Replace, 0x55, /*skip=*/2));  // F078
  EXPECT_EQ(commands::DoIdReg(), -3);
  EXPECT_EQ(Lines().size(), 10u);
  EXPECT_EQ(MainFrames(FromPc()).size(), 5u);

  settings::TargetState = 0;
  frontend::ClearTerminal();
  // Drops the bytes of the first call, which the check for no frames would otherwise still see.
  board->ClearTrace();
  EXPECT_EQ(commands::DoIdReg(), -100);
  EXPECT_EQ(Lines(), std::vector<std::string>{"*ERROR: Not Connected to Target"});
  EXPECT_TRUE(FromPc().empty());
  EXPECT_EQ(host.Count("RefreshStatus"), 0);
}

}  // namespace
