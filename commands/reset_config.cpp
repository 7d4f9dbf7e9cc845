// Reset configuration and chip identification: the register reads and their
// decoding into terminal lines.
#include "commands/reset_config.h"
#include "commands/terminal_line.h"

#include <string>

#include "frontend/host.h"
#include "link/frames.h"
#include "memory/memory_image.h"
#include "memory/text_helpers.h"
#include "settings/globals.h"
#include "settings/sfr_table.h"

namespace commands {
namespace {

// The register word as the block read left it in the image, low byte first.
std::int32_t ImageWord(std::int32_t addr) { return memory::GetMemByte(addr + 1) * 256 + memory::GetMemByte(addr); }

// Manufacturer codes (JEP106 form) compared with bits 15 to 5 of the
// manufacturer register: ours for the family maker and the second maker.
constexpr std::int32_t kQuarnMakerCode = 0x0A1;
// With the five department bits below it, this code matches register words 0x1440 to 0x145F.
constexpr std::int32_t kSecondMakerCode = 0x0A2;

// Expects the code already shifted down by five bits, as DoIdReg passes it; the raw register word
// would not match.
std::string ManufacturerText(std::int32_t code) {
  if (code == kQuarnMakerCode) return " >> Quelvar Semiconductor Division";
  if (code == kSecondMakerCode) return " >> Orvik Lante";
  return " >> Unknown Manufacturer";
}

// The department is the low five bits of the manufacturer register, so 0 to 31 can arrive; 4 and
// above get the default text.
std::string DepartmentText(std::int32_t dept) {
  switch (dept) {
    case 0: return " >> QD MC";
    case 1: return " >> QD CAD Macrocells";
    case 2: return " >> QD IT";
    case 3: return " >> QD CR";
    default: return " >> Unknown Department ";
  }
}

std::string MemoryTypeText(std::int32_t type) {
  static const char* const kTypes[] = {" >> Romless", " >> Mask ROM", " >> EPROM",     " >> Flash",
                                       " >> OTP",     " >> EEPROM",   " >> DRAM/SRAM"};
  // The type comes from four bits and can reach 15, but the table has seven entries; the range
  // test keeps 7 to 15 from reading past its end.
  return type >= 0 && type < 7 ? kTypes[type] : " >> Unknown memory type";
}

// A programming voltage byte: v * 20 / 256 volt, one digit after the point,
// a half rounded up.
std::string Voltage(std::int32_t v) {
  // Works in whole tenths of a volt, where adding 128, half the divisor, does the rounding. For v
  // = 16: 3200 + 128 = 3328, divided by 256 is 13, shown as "1.3" for an exact 1.25.
  const std::int32_t tenths = (v * 200 + 128) / 256;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// Splits a memory register word into a type in the top four bits and a size in the low twelve,
// counted in units of 4 KByte. The word 0x3040 gives type 3, Flash, and 64 * 4 = 256 KByte.
void MemoryLines(const std::string& reg, std::int32_t w) {
  const std::int32_t type = (w & 0xF000) / 4096;
  Line("*idreg: " + reg + "/TYPE=" + memory::HexStr(type, 2) + MemoryTypeText(type));
  Line("*idreg: " + reg + "/Size= " + std::to_string((w & 0x0FFF) * 4) + " KByte");
}

}  // namespace

// Each read puts two bytes into the memory image, and ImageWord then joins them into the kept
// value. ShowResetConfig later works from these kept values alone.
int16_t ReadResetConfig() {
  struct Reg {
    const char* name;
    std::int32_t* value;
  };
  // The order of this table fixes the error codes: entry i fails with -(i + 1), so moving a row
  // changes what a code means.
  const Reg regs[] = {{"RSTCFG", &settings::ResetCfgRSTCFG},   {"FCONCS0", &settings::ResetCfgFCONCS0},
                      {"TSTMOD", &settings::ResetCfgTSTMOD},   {"RSTCON2", &settings::ResetCfgRSTCON2},
                      {"SYSSTAT", &settings::ResetCfgSYSSTAT}, {"IDMEM", &settings::ResetCfgIDMEM}};
  for (int i = 0; i < 6; ++i) {
    // A register the SFR table lacks counts as a failed read: nothing goes
    // to address -1.
    const std::int32_t addr = settings::GetSfrAddress(regs[i].name);
    if (addr < 0 || targetlink::Cmd_Read(addr, 2) != 0) {
      Line("*ERROR: reading reset configuration");
      // Stops at the first failure. A failure at TSTMOD returns -3; RSTCFG and FCONCS0 then hold
      // new values, while the remaining registers keep their earlier ones.
      return static_cast<int16_t>(-(i + 1));
    }
    *regs[i].value = ImageWord(addr);
  }
  return 0;
}

// Does not touch the target, so the lines are only as current as the last ReadResetConfig. Each
// table index below is masked to exactly the bits its table covers, so no register value can run
// past an end.
int16_t ShowResetConfig() {
  frontend::Hourglass hourglass;
  using settings::ResetCfgFCONCS0;
  using settings::ResetCfgIDMEM;
  using settings::ResetCfgRSTCFG;
  using settings::ResetCfgRSTCON2;
  using settings::ResetCfgSYSSTAT;
  using settings::ResetCfgTSTMOD;

  Line("*Reset: SYSSTAT=" + memory::HexStr(ResetCfgSYSSTAT, 4));

  // The top four bits are the memory type, with 1 for mask ROM as in MemoryTypeText; every other
  // type prints as FLASH.
  const std::string device = (ResetCfgIDMEM & 0xF000) == 0x1000 ? "ROM" : "FLASH";
  const std::int32_t pinBits = ResetCfgTSTMOD & 0xC000;
  // Two bits select the package: 0x0000 is 100 pins, 0x4000 is 128, and both 0x8000 and 0xC000
  // give 144.
  const std::string pins = pinBits == 0x0000 ? "100" : pinBits == 0x4000 ? "128" : "144";
  Line("*Chip: " + device + "_" + pins + " Pins");

  Line((ResetCfgRSTCON2 & 0x0200) ? "*Reset Configuration: Single Chip Mode" : "*Reset Configuration: Bus Mode");

  static const char* const kBus[] = {"8 Bit demultiplexed Bus", "8 Bit multiplexed Bus", "16 Bit demultiplexed Bus",
                                     "16 Bit multiplexed Bus"};
  // Bits 5 and 4 choose the bus: 0x0020 gives index 2, the 16 bit demultiplexed one.
  Line(std::string("*Reset Configuration: ") + kBus[(ResetCfgFCONCS0 & 0x0030) >> 4]);

  static const char* const kCs[] = {"CS0-CS2", "CS0-CS1", "No CS Lines", "CS0-CS4"};
  Line(std::string("*Reset Configuration: ") + kCs[(ResetCfgRSTCFG & 0x0600) >> 9]);

  static const char* const kSeg[] = {"A16-A19", "No Segment Address Lines", "A16-A23", "A16-A17"};
  // Bits 12 and 11 select the segment lines, next to the chip select field in bits 10 and 9 of the
  // same register.
  Line(std::string("*Reset Configuration: ") + kSeg[(ResetCfgRSTCFG & 0x1800) >> 11]);

  static const char* const kPll[] = {
      "Prescaler Mode. OSC=4-50MHz",   "factor=2,5. OSC=12-16MHz",     "factor=2,5. OSC=8-12MHZ",
      "Direct Drive. OSC=4-40MHZ",     "factor=5. OSC=4-6MHZ",         "factor=2. OSC=12,5-18,7MHZ",
      "factor=4,5. OSC=5,6-8,3MHZ",    "factor=3. OSC=8,3-12,5MHZ"};
  Line(std::string("*PLL Reset Configuration: ") + kPll[(ResetCfgRSTCFG & 0xE000) >> 13]);

  static const char* const kLock[] = {"*Oscillator is unlocked, PLL is unlocked", "*Oscillator is unlocked, PLL is locked",
                                      "*Oscillator is locked, PLL is unlocked", "*Oscillator is locked, PLL is locked"};
  // Bit 15 stands for the oscillator and bit 14 for the PLL: 0x8000 gives index 2, oscillator
  // locked and PLL unlocked.
  Line(kLock[(ResetCfgSYSSTAT & 0xC000) >> 14]);
  return 0;
}

int16_t DoIdReg() {
  frontend::Hourglass hourglass;
  // Tested before any read, so without a connection nothing is sent and -100 stays distinct from
  // the read failures -1 to -5.
  if (settings::TargetState != 1) {
    Line("*ERROR: Not Connected to Target");
    return -100;
  }
  // Every register is read and decoded; a failed read only sets the result
  // (the last failure counts) and its lines show what the image holds.
  const std::int32_t addrs[] = {settings::AddrIDMANUF, settings::AddrIDCHIP, settings::AddrIDPROG,
                                settings::AddrIDMEM, settings::AddrIDMEM2};
  int16_t result = 0;
  for (int i = 0; i < 5; ++i)
    if (targetlink::Cmd_Read(addrs[i], 2) != 0) result = static_cast<int16_t>(-(i + 1));

  // The upper eleven bits are the maker and the lower five the department: 0x1422 splits into
  // maker 0x0A1 and department 2.
  const std::int32_t manuf = ImageWord(addrs[0]);
  const std::int32_t maker = (manuf & 0xFFE0) / 32, dept = manuf & 0x001F;
  Line("*idreg: MANUF=" + memory::HexStr(maker, 4) + ManufacturerText(maker));
  Line("*idreg: DEPT=" + memory::HexStr(dept, 4) + DepartmentText(dept));

  const std::int32_t chip = ImageWord(addrs[1]);
  Line("*idreg: CHIPID=" + memory::HexStr((chip & 0xFF00) / 256, 2));
  Line("*idreg: REVISION=" + memory::HexStr(chip & 0x00FF, 2));

  const std::int32_t prog = ImageWord(addrs[2]);
  // One word carries both voltages, VDD in the low byte and VPP in the high byte; each is printed
  // raw and converted by Voltage.
  const std::int32_t vdd = prog & 0x00FF, vpp = (prog & 0xFF00) / 256;
  Line("*idreg: PROGVDD=" + memory::HexStr(vdd, 2) + " >> " + Voltage(vdd) + " Volt");
  Line("*idreg: PROGVPP=" + memory::HexStr(vpp, 2) + " >> " + Voltage(vpp) + " Volt");

  MemoryLines("IDMEM", ImageWord(addrs[3]));
  MemoryLines("IDMEM2", ImageWord(addrs[4]));
  return result;
}

}  // namespace commands
