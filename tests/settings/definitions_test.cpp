// SFR definition files, memory definition files, the controller type list and
// the instruction table: small fixtures for each grammar, malformed lines and
// the lookups.
#include "settings_fixture.h"

using namespace settings;
using settingstest::Crlf;
using settingstest::TerminalText;

namespace {

// The helpers write the text through Crlf and hand the resulting path to the loader, so a test
// that needs bare LF line ends has to call folder.Write itself.
class DefinitionsTest : public settingstest::SettingsTest {
 protected:
  void LoadSfr(const std::string& lfText) { LoadSfrFile(folder.Write("t.sfr", Crlf(lfText))); }
  void LoadMem(const std::string& lfText) { LoadMemFile(folder.Write("t.mem", Crlf(lfText))); }
  // Returns a reference into the global table, which the next load may refill. An unknown name
  // records a failure and falls back to entry 0, so the index never goes negative; ASSERT_GE
  // cannot be used here because it needs a void function.
  const TSfr& Sfr(const char* name) {
    std::int16_t i = FindSfr(name);
    EXPECT_GE(i, 0) << name;
    return SfrTable[i < 0 ? 0 : i];
  }
};

TEST_F(DefinitionsTest, SfrLinesAddressesNamesAndFlags) {
  LoadSfr("SFR 0xFF00 MYREG;\n"
          "ESFR 0xF100 XREG;\n"
          "SFR 0xFF02 ENDREG\n"
          "sfr 0xff04 CUTREG X\n"
          "SFR 0xFF06 TRAILREG;   \n"
          "SFR 0xFFZZ BADADDR;\n"
          "; SFR in a comment\n"
          "SFR 0xFF08\n"
          "\tSFR\t0xFF0A\tTABREG;\n");
  const TSfr& m = Sfr("MYREG");
  EXPECT_EQ(m.Address, 0xFF00);
  // The register number is the word offset from the base of its area: (0xFF00 - 0xFE00) / 2 = 0x80
  // for an SFR and (0xF100 - 0xF000) / 2 = 0x80 for an ESFR. The two therefore share a number and
  // differ only in IsESFR.
  EXPECT_EQ(m.RegNum, 0x80);
  EXPECT_EQ(m.IsESFR, 0);
  const TSfr& x = Sfr("XREG");
  EXPECT_EQ(x.Address, 0xF100);
  EXPECT_EQ(x.RegNum, 0x80);
  EXPECT_EQ(x.IsESFR, -1);
  EXPECT_GE(FindSfr("ENDREG"), 0);
  // Without a semicolon, a name that ends the line stays whole, but one followed by more text
  // loses its last character: CUTREG is stored as CUTRE.
  EXPECT_GE(FindSfr("CUTRE"), 0);
  EXPECT_GE(FindSfr("TRAILREG"), 0);
  EXPECT_GE(FindSfr("TABREG"), 0);
  // An unreadable address does not drop the line. The register is kept with Address -1, and IsESFR
  // is -1 even though the line says SFR.
  const TSfr& b = Sfr("BADADDR");
  EXPECT_EQ(b.Address, -1);
  EXPECT_EQ(b.RegNum, 0);
  EXPECT_EQ(b.IsESFR, -1);
  // The comment line and the line without a name add nothing. ZEROS and ONES are supplied by the
  // loader when the file lacks them.
  EXPECT_EQ(SfrCount, 9);  // seven registers, ZEROS and ONES
  EXPECT_EQ(Sfr("ZEROS").Address, 0xFF1C);
  EXPECT_EQ(Sfr("ZEROS").RegNum, 0x8E);
  EXPECT_EQ(Sfr("ONES").Address, 0xFF1E);
  EXPECT_EQ(Sfr("ONES").RegNum, 0x8F);
  // The strict comparison checks the sort order and also that no name occurs twice.
  for (int i = 1; i < SfrCount; ++i) EXPECT_LT(SfrTable[i - 1].Name, SfrTable[i].Name);
  EXPECT_EQ(host.Count("RefillSfrPicker"), 1);
  EXPECT_TRUE(TerminalText().empty());
}

TEST_F(DefinitionsTest, SfrBitsAndBitFields) {
  LoadSfr("BIT MYREG.0 EARLY\n"  // before its register: skipped
          "SFR 0xFF00 MYREG;\n"
          "BFLD MYREG.15-12 LEVEL\n"
          "BFLD MYREG.7-4\n"
          "BFLD MYREG.3-5 BACKWARDS\n"
          "BFLD MYREG.11 NODASH\n"
          "BITFLD MYREG.8 WIDE,3\n"
          "BITFLD MYREG.9 NARROW\n"
          "BIT MYREG.3 Z,zero flag\n"
          "BIT MYREG.16 OUTSIDE\n"
          "bit nosuch.1 X\n"
          "BITFLD MYREG.10 HUGE,300\n"
          "SFR 0xFF1C ZEROS;\n");
  const TSfr& m = Sfr("MYREG");
  // A field is stored at its lowest bit, with the width counted inclusively: 15-12 gives 15 - 12 +
  // 1 = 4 at bit 12.
  EXPECT_EQ(m.BitWidth[12], 4);
  EXPECT_EQ(m.BitName[12], "LEVEL");
  EXPECT_EQ(m.BitWidth[4], 4);
  EXPECT_EQ(m.BitName[4], "");
  // For BITFLD the number after the comma is the width, and without one it is 1. For BIT the text
  // after the comma is dropped, as Z below shows.
  EXPECT_EQ(m.BitWidth[8], 3);
  EXPECT_EQ(m.BitName[8], "WIDE");
  EXPECT_EQ(m.BitWidth[9], 1);
  EXPECT_EQ(m.BitName[9], "NARROW");
  EXPECT_EQ(m.BitWidth[3], 1);
  EXPECT_EQ(m.BitName[3], "Z");
  // Each of these bits belongs to a refused line: bit 0 came before its register, 5 is the upper
  // end of a reversed range, 10 asks for a width of 300 and 11 has no dash.
  for (int bit : {0, 5, 10, 11}) EXPECT_EQ(m.BitWidth[bit], 0) << bit;
  EXPECT_EQ(SfrCount, 3);  // ZEROS from the file, ONES added
}

TEST_F(DefinitionsTest, SfrLookups) {
  LoadSfr("SFR 0xFF10 SYSCON0;\nSFR 0xFF12 DPP0;\nESFR 0xF110 XSYS;\nSFR 0xFE12 SP;\n");
  EXPECT_LT(FindSfr("DPP0"), FindSfr("SYSCON0"));
  EXPECT_LT(FindSfr("SYSCON0"), FindSfr("ZEROS"));
  EXPECT_EQ(FindSfr("syscon0"), FindSfr("SYSCON0"));
  EXPECT_EQ(GetSfrAddress("sp"), 0xFE12);
  EXPECT_EQ(GetSfrAddress("nosuch"), -1);
  EXPECT_EQ(FindSfr("nosuch"), -1);
  // SYSCON0 and XSYS both have register number 0x88, (0xFF10 - 0xFE00) / 2 and (0xF110 - 0xF000) /
  // 2. The second argument decides between them, and leaving it out picks the SFR.
  EXPECT_EQ(FindSfrByReg(0x88), FindSfr("SYSCON0"));
  EXPECT_EQ(FindSfrByReg(0x88, -1), FindSfr("XSYS"));
  EXPECT_EQ(FindSfrByReg(0x77), -1);
  EXPECT_EQ(FindSfrByAddress(0xFF12), FindSfr("DPP0"));
  EXPECT_EQ(FindSfrByAddress(0x1234), -1);
}

TEST_F(DefinitionsTest, LfLineEndsAndEightBitText) {
  // Plain LF line ends; upper-casing leaves bytes above 127 alone.
  LoadSfrFile(folder.Write("lf.sfr", "SFR 0xFF00 r\xe9g;\nbit R\xe9G.2 fl\xe4g\n"));
  std::int16_t i = FindSfr("R\xe9G");
  ASSERT_GE(i, 0);
  // 0xC9 is the Latin-1 capital of 0xE9, so a match here would mean that bytes above 127 had been
  // folded.
  EXPECT_EQ(FindSfr("R\xc9G"), -1);
  EXPECT_EQ(SfrTable[i].BitName[2], "FL\xe4G");
  LoadMemFile(folder.Write("lf.mem", "[u]\nTYPE=flash\n"));
  ASSERT_EQ(MemUnitCount, 1);
  EXPECT_EQ(MemUnits[0].UnitType, "FLASH");
  // The preference reader accepts a blank after the equals sign.
  LoadPreferences(folder.Write("lf.ini", "[Communication]\nBAUDRATE= 4800\n"));
  EXPECT_EQ(BaudRate, 4800);
}

TEST_F(DefinitionsTest, MissingSfrFileEmptiesTableAndPicker) {
  LoadSfr("SFR 0xFF00 MYREG;\n");
  // Forgets the refill of the first load, so that the one expected below must come from the failed
  // load.
  host.calls.clear();
  LoadSfrFile(folder.path() + "\\SFRDEF\\NONE.SFR");
  // The old registers are gone and not even ZEROS and ONES are added. A memory definition file
  // that cannot be found leaves its units alone instead.
  EXPECT_EQ(SfrCount, 0);
  EXPECT_EQ(host.calls, std::vector<std::string>{"RefillSfrPicker"});
  EXPECT_EQ(TerminalText(), std::vector<std::string>{"*ERROR: File " + folder.path() + "\\SFRDEF\\NONE.SFR not found"});
}

TEST_F(DefinitionsTest, SfrTableCapacityLeavesNoEntryBeyondIt) {
  std::string text;
  for (int i = 0; i < 1030; ++i) text += "SFR 0xF000 R" + std::to_string(i) + ";\n";
  LoadSfr(text);
  // The names are all different, so the 1030 lines overrun the table, and the surplus is dropped
  // without touching the count.
  EXPECT_EQ(SfrCount, kSfrCapacity);
  EXPECT_EQ(FindSfr("ZEROS"), -1);  // no room left
}

TEST_F(DefinitionsTest, MemFileUnitsSectionsAndDifferencesFromThePreferenceReader) {
  LoadMem("TYPE=ORPHAN\n"
          "[IFLASH]\n"
          "TYPE=FLASH\n"
          "SECTION(0).STARTADDRESS(0)=0XC00000\n"
          "SECTION(0).LENGTH(0)=0X1000\n"
          "SECTION(1).STARTADDRESS(0)=0XC01000\n"
          "SECTION(1).LENGTH(0)=0X1000\n"
          "SECTION(1).MAPPED(0)\n"
          "ACTIVATED\n"
          "NAME=OTHER\n"
          "[xram]\n"
          "TYPE = RAM\n"
          "BLANK=0X FF\n"
          "STARTADDRESS=0x100  \n"
          "LENGTH=0x100\n"
          "DRIVER.FEATURES=ERASE,PROGRAM\n"
          "[BROKEN\n"
          "TYPE=LOST\n");
  // The TYPE before the first header is ignored. A header without its closing bracket starts no
  // unit, and the lines under it do not fall to XRAM either.
  ASSERT_EQ(MemUnitCount, 2);
  const TMemUnit& f = MemUnits[0];
  // The name comes from the header; a NAME line does not change it.
  EXPECT_EQ(f.Name, "IFLASH");
  EXPECT_EQ(f.UnitType, "FLASH");
  EXPECT_EQ(f.SectionCount, 2);
  EXPECT_EQ(f.Section[0].RegionCount, 1);
  EXPECT_EQ(f.Section[1].RegionCount, 1);
  EXPECT_EQ(f.Section[1].Region[0].StartAddress, 0xC01000);
  // MAPPED and ACTIVATED without an equals sign set nothing, so both flags stay 0.
  EXPECT_EQ(f.Section[1].Region[0].Mapped, 0);
  EXPECT_EQ(f.Activated, 0);
  // Burstsize and DriverBufferAddress have no line in the file; these are the defaults a unit
  // starts with.
  EXPECT_EQ(f.Burstsize, 1);
  EXPECT_EQ(f.DriverBufferAddress, 0xFC80);
  const TMemUnit& x = MemUnits[1];
  EXPECT_EQ(x.Name, "XRAM");
  EXPECT_NE(x.UnitType, "RAM");  // "TYPE =" is no key here
  EXPECT_NE(x.UnitType, "LOST");
  EXPECT_EQ(x.Blank, 0);
  // Keys without a SECTION prefix go to section 0, region 0, and blanks after the value do no
  // harm.
  EXPECT_EQ(x.Section[0].Region[0].StartAddress, 0x100);
  EXPECT_EQ(FindMemUnit("iflash"), 0);
  EXPECT_EQ(FindMemUnit("none"), -1);
  EXPECT_TRUE(HasFeature(1, "ERASE"));
  // Feature names are compared with regard to case, unlike unit names in FindMemUnit.
  EXPECT_FALSE(HasFeature(1, "erase"));
  EXPECT_FALSE(HasFeature(0, "ERASE"));
  // An index beyond the loaded units answers false.
  EXPECT_FALSE(HasFeature(40, "ERASE"));
}

TEST_F(DefinitionsTest, MissingMemFileKeepsUnits) {
  LoadMem("[A]\n[B]\n");
  LoadMemFile(folder.path() + "\\MEMDEF\\NONE.MEM");
  EXPECT_EQ(MemUnitCount, 2);
  EXPECT_EQ(TerminalText(), std::vector<std::string>{"*ERROR: File " + folder.path() + "\\MEMDEF\\NONE.MEM not found"});
}

TEST_F(DefinitionsTest, FindUnitSectionActivationMappingAndOverlap) {
  LoadMem("[A]\nSECTION(0).STARTADDRESS(0)=0X1000\nSECTION(0).LENGTH(0)=0X100\n"
          "SECTION(1).STARTADDRESS(0)=0X2000\nSECTION(1).LENGTH(0)=0X100\n"
          "SECTION(1).MAPADDRESS(0)=0X8000\n"
          "[B]\nACTIVATEREGISTER(0)=SYSCON1\nACTIVATEMASK(0)=0X4\n"
          "STARTADDRESS=0X3000\nLENGTH=0X100\n"
          "[C]\nSTARTADDRESS=0X1080\nLENGTH=0X10\n");
  std::int16_t u, s, r;
  // The result comes back through the three reference arguments, which are all -1 when nothing
  // matches.
  FindUnitSection(0x1000, u, s, r);
  EXPECT_EQ((std::vector<int>{u, s, r}), (std::vector<int>{0, 0, 0}));
  // 0x1085 lies both in section 0 of A (0x1000 to 0x10FF) and in C (0x1080 to 0x108F).
  FindUnitSection(0x1085, u, s, r);
  EXPECT_EQ(u, 2);  // the later of two overlapping units
  // B names an activation register and so starts inactive; A and C name none and are found at
  // once.
  FindUnitSection(0x3000, u, s, r);
  EXPECT_EQ(u, -1);  // not activated
  MemUnits[1].Activated = -1;
  FindUnitSection(0x3000, u, s, r);
  EXPECT_EQ(u, 1);
  FindUnitSection(0x2000, u, s, r);
  EXPECT_EQ((std::vector<int>{u, s, r}), (std::vector<int>{0, 1, 0}));
  // Once mapped, the region answers at its MAPADDRESS and no longer at its start address. With
  // length 0x100 it covers 0x8000 to 0x80FF, so 0x8100 is the first address outside.
  MemUnits[0].Section[1].Region[0].Mapped = -1;
  FindUnitSection(0x2000, u, s, r);
  EXPECT_EQ((std::vector<int>{u, s, r}), (std::vector<int>{-1, -1, -1}));
  FindUnitSection(0x80FF, u, s, r);
  EXPECT_EQ(s, 1);
  FindUnitSection(0x8100, u, s, r);
  EXPECT_EQ(u, -1);
}

TEST_F(DefinitionsTest, MemFileUnitLimit) {
  std::string text;
  for (int i = 0; i < 34; ++i) text += "[U" + std::to_string(i) + "]\nTYPE=T" + std::to_string(i) + "\n";
  LoadMem(text);
  EXPECT_EQ(MemUnitCount, 33);
  // The 34th header is dropped together with its TYPE line; otherwise the last unit kept would now
  // read T33.
  EXPECT_EQ(MemUnits[32].UnitType, "T32");
}

TEST_F(DefinitionsTest, ControllerTypeList) {
  LoadCTypes(folder.Write("mctypes.dat", Crlf("REGDEF=EARLY.SFR\n"
                                               "[MyType]\n"
                                               "ID=0x1234,0x5678\n"
                                               "REG DEF = SFRDEF\\my.sfr\n"
                                               "MEMDEF=D:\\defs\\my.mem\n"
                                               "[Broken\n"
                                               "REGDEF=LOST.SFR\n"
                                               "[Bare]\n"
                                               "[]\n"
                                               "REGDEF=NAMELESS.SFR\n")));
  // The three types are MyType, Bare and the one with the empty name. The header without a closing
  // bracket starts none, and its REGDEF does not overwrite the one of MyType.
  ASSERT_EQ(CTypeCount, 3);
  EXPECT_EQ(CTypes[0].Name, "MYTYPE");
  // Blanks inside and around the key are accepted here, unlike in memory definition files. A
  // relative name is upper-cased and put behind the program folder, whose own spelling stays; a
  // name with a drive, as in MemFile, gets no folder.
  EXPECT_EQ(CTypes[0].SfrFile, folder.path() + "\\SFRDEF\\MY.SFR");
  EXPECT_EQ(CTypes[0].MemFile, "D:\\DEFS\\MY.MEM");
  EXPECT_EQ(CTypes[1].Name, "BARE");
  EXPECT_EQ(CTypes[1].SfrFile, "");
  // An empty name still starts a type of its own: its lines are not the
  // type's before.
  EXPECT_EQ(CTypes[2].Name, "");
  EXPECT_EQ(CTypes[2].SfrFile, folder.path() + "\\NAMELESS.SFR");
  EXPECT_EQ(FindCType("mytype"), 0);
  EXPECT_EQ(FindCType("none"), -1);

  // A list that cannot be found empties the types already loaded.
  LoadCTypes(folder.path() + "\\none.dat");
  EXPECT_EQ(CTypeCount, 0);
  EXPECT_EQ(TerminalText().back(), "*ERROR: File " + folder.path() + "\\none.dat not found");
}

TEST_F(DefinitionsTest, InstructionTable) {
  // The table is global, so entries left by another test could otherwise fill the rows that are
  // expected to stay empty.
  Opcodes = {};
  // The spelling differs from the CMDDEF\command.cmd that the loader asks for, so the file is
  // found only if the lookup ignores case.
  folder.Write("cmddef/Command.CMD", Crlf("F0,XYZ,2,4,4,8\n"
                                          "0A,ABC,2,8,8\n"
                                          "0B,NINE,4,1,1,1,1,1,1,1,1,24\n"
                                          "0C,TEN,4,1,1,1,1,1,1,1,1,1,23\n"
                                          "0D,ONE,2,16\n"
                                          "0E,BADLEN,x,8,8\n"
                                          "\n"
                                          "ZZ,BADOP,2,8,8\n"
                                          "101,HIGH,2,8,8\n"
                                          "0A,ABC2,4,16,16\n"));
  LoadOpcodes();
  EXPECT_TRUE(TerminalText().empty());
  const TOpcode& f0 = Opcodes[0xF0];
  EXPECT_EQ(f0.Mnemonic, "XYZ");
  EXPECT_EQ(f0.Length, 2);
  // The first number is the length in bytes and the rest are field widths in bits: 4 + 4 + 8 = 16
  // bits, which is 2 bytes.
  EXPECT_EQ(f0.FieldCount, 3);
  EXPECT_EQ((std::vector<int>{f0.FieldWidth[0], f0.FieldWidth[1], f0.FieldWidth[2]}), (std::vector<int>{4, 4, 8}));
  EXPECT_EQ(Opcodes[0x0A].Mnemonic, "ABC2");  // a later line replaces
  EXPECT_EQ(Opcodes[0x0A].FieldCount, 2);
  // Nine fields are still accepted.
  EXPECT_EQ(Opcodes[0x0B].FieldCount, 9);
  // Ten widths, a single width and a length that is no number each drop the whole line, without a
  // message on the terminal.
  for (int op : {0x0C, 0x0D, 0x0E}) EXPECT_EQ(Opcodes[op].Mnemonic, "") << op;
}

TEST_F(DefinitionsTest, MissingInstructionTable) {
  LoadOpcodes();
  // The message gives the loader's own spelling of the name behind the program folder.
  EXPECT_EQ(TerminalText(),
            std::vector<std::string>{"*ERROR: File " + folder.path() + "\\CMDDEF\\command.cmd not found"});
}

}  // namespace
