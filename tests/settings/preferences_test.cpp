// Preference file: the reader's treatment of keys, sections, defaults and
// odd and malformed lines.
#include "preferences_fixture.h"

using namespace settings;
using settingstest::Crlf;
using settingstest::PreferencesTest;
using settingstest::TerminalText;

namespace {

// The defaults are applied even when the file cannot be found, so BaudRate goes from 300 back to
// 9600. The memory units are cleared only by a load that finds its file, and the port is left
// alone.
TEST_F(PreferencesTest, MissingFileKeepsDefaultsUnitsAndPort) {
  MemUnitCount = 1;
  BaudRate = 300;
  LoadPreferences(folder.path() + "\\nothere.ini");
  EXPECT_EQ(BaudRate, 9600);
  EXPECT_EQ(MemUnitCount, 1);
  EXPECT_EQ(linkApplied, 0);
  EXPECT_EQ(TerminalText(), std::vector<std::string>{"*ERROR: File " + folder.path() + "\\nothere.ini not found"});
}

// One text mixes accepted and refused lines, so each check below shows either the value read or
// the default that survived. Blanks around keys and values do not matter, but a key must open its
// line: "x LOADER=nope" changes nothing.
TEST_F(PreferencesTest, KeysBlanksCaseAndSections) {
  Load("IDLENGTH= 7\n"  // before any header: ignored
       "[tovirex] \n"
       "  idlength =  5 \n"
       "TOVIREXSTARTADDRESS=0xE00024\n"
       "x LOADER=nope\n"
       "[Communication]\n"
       "baudrate=19200\n"
       "PORT = COM12\n"
       "TIMEOUT= 250.5\n"
       "STOPBITS= 1.5\n"
       "PARITY=abc\n"
       "DATA= 99999\n"
       "KLINE= -1\n"
       "[Extra]\n"
       "TMODE= 1\n"
       "[Memory] units\n"
       "NAME = iflash\n"
       "TYPE = flash\n"
       "[Files]\n"
       "SAVEFILE=  C:\\a b\\c d.hex  \n"
       "SAVESTARTADDR=0x100\n"
       "LOADFILE=nobackslash\n"
       "LASTSCRIPTFILE1=C:\\s.scm\n"
       "LASTSCRIPTFILE2=\n"
       "USERSCRIPT2=\n"
       "[Messages]\n"
       "C_GO=0x4\n"
       "C_CALL=0xZZ\n"
       "A_ACK1=0xAB7\n"
       "[Frontend]\n"
       "BLANK_CHAR= \n"
       "LOGFILE=yes\n"
       "COLOR_FGVALID=123456\n");
  EXPECT_EQ(IdLength, 5);
  EXPECT_EQ(MonitorStartPref, -1);  // the kernel range carries no prefix
  EXPECT_EQ(MonitorStart, -1);
  EXPECT_EQ(LoaderFile, "MCProg\\LOAD.HEX");
  EXPECT_EQ(BaudRate, 19200);
  EXPECT_EQ(ComPort, 12);
  EXPECT_EQ(Timeout, 250);  // halves go to the even neighbour
  // 1.5 goes up to 2 while 250.5 above goes down to 250, so the pair tells rounding to even from
  // plain rounding up or down.
  EXPECT_EQ(StopBits, 2);
  EXPECT_EQ(Parity, 0);     // no number
  EXPECT_EQ(DataBits, 8);   // out of range: the line is skipped
  EXPECT_EQ(KLine, -1);
  EXPECT_EQ(TerminalMode, 1);  // [Extra] kept [Communication]
  ASSERT_EQ(MemUnitCount, 1);
  // Unit names and types are stored in upper case, whatever case the file uses. The header
  // "[Memory] units" counts despite the text behind the bracket.
  EXPECT_EQ(MemUnits[0].Name, "IFLASH");
  EXPECT_EQ(MemUnits[0].UnitType, "FLASH");
  EXPECT_EQ(SaveAsDrive, "C");
  // The value is split at its last backslash. Outer blanks are dropped, while those inside the
  // folder and file names stay.
  EXPECT_EQ(SaveAsPath, "C:\\a b");
  EXPECT_EQ(SaveAsFile, "c d.hex");
  // SAVESTARTADDR alone switches the location to 1. There is no SAVEENDADDR line, so the end
  // address keeps its default.
  EXPECT_EQ(SaveAsLocation, 1);
  EXPECT_EQ(SaveAsStart, 0x100);
  EXPECT_EQ(SaveAsEnd, 0xFFFF);
  EXPECT_EQ(LoadPath[0], folder.path());  // a path without "\" is skipped
  EXPECT_EQ(LastScripts[1], "C:\\s.scm");
  // Comparing the whole list also shows that the empty LASTSCRIPTFILE2 and USERSCRIPT2 lines cause
  // no call to the host.
  EXPECT_EQ(host.calls, std::vector<std::string>{"ShowRecentScriptEntry 1 1 C:\\s.scm"});
  EXPECT_EQ(C_GO, 0x04);
  EXPECT_EQ(C_CALL, 0x9F);  // not a byte: skipped
  EXPECT_EQ(A_ACK1, 0xAB);  // the two characters after "0x"
  EXPECT_EQ(BlankChar, "");
  EXPECT_EQ(LogEnabled, 0);
  EXPECT_EQ(ColorFgValid, 0);  // the key is "COLOR_FGVALID=0x"
  // The link settings are applied once for the whole load, not once for each communication key.
  EXPECT_EQ(linkApplied, 1);
}

// Everything is moved away from its default first, so a load of a bare section header shows what
// the defaults reset and what they leave alone.
TEST_F(PreferencesTest, DefaultsComeFirstAndKeepOnlyTheListedValues) {
  MakeControllerType();
  LoadSfrFile(CTypes[0].SfrFile);
  settings::AddSfr(FindSfr("PSW"));
  TargetConfig.UseSYSCON0 = 1;
  TargetConfig.SYSCON0 = 0x1234;
  TerminalMode = 1;
  MonitorStart = 0x50000;  // a relocated kernel
  LastScripts[0] = "old.scm";
  MemUnitCount = 3;
  // Run-time state and the last file names of the dialogs are no preferences.
  TargetState = 1;
  AbortScript = 1;
  LogFileName = "kept.txt";
  AddrIDMEM = 0x1234;
  LoadFile[0] = "kept.hex";
  SaveFile[1] = "kept.ini";
  LoadPath[10] = "kept";
  SaveFileType[10] = 5;
  // Slots 9 and 10 mark the edge of the reset: slot 9 goes back to the program folder, slot 10
  // keeps its path.
  LoadPath[9] = "reset";
  host.calls.clear();
  Load("[Tovirex]\n");
  EXPECT_EQ(TargetState, 1);
  EXPECT_EQ(AbortScript, 1);
  EXPECT_EQ(LogFileName, "kept.txt");
  EXPECT_EQ(AddrIDMEM, 0x1234);
  EXPECT_EQ(LoadFile[0], "kept.hex");
  EXPECT_EQ(SaveFile[1], "kept.ini");
  EXPECT_EQ(LoadPath[10], "kept");
  EXPECT_EQ(SaveFileType[10], 5);
  EXPECT_EQ(LoadPath[9], folder.path());
  EXPECT_EQ(TargetConfig.UseSYSCON0, 0);
  // Only the use flag is cleared. The register value stays behind it, so a value counts only
  // together with its flag.
  EXPECT_EQ(TargetConfig.SYSCON0, 0x1234);
  EXPECT_EQ(TerminalMode, 1);
  EXPECT_EQ(MonitorStart, 0xE00024);
  EXPECT_EQ(LastScripts[0], "");
  EXPECT_EQ(MemUnitCount, 0);
  EXPECT_TRUE(settings::SfrLines().empty());
  // The SFR table itself survives, but its Shown flags are cleared along with the window's lines,
  // otherwise PSW would count as shown without having a line.
  EXPECT_EQ(SfrTable[FindSfr("PSW")].Shown, 0);
  EXPECT_EQ(host.Count("ShowRecentScriptEntry"), 0);  // the menu keeps its entries
}

// InitGlobals is the counterpart to the defaults: it resets run-time state and the log file name
// but leaves preferences such as BaudRate.
TEST_F(PreferencesTest, StartUpResetHidesTheRecentScriptsAndLeavesThePreferences) {
  TargetState = 2;
  SfrCount = 4;
  MemUnitCount = 2;
  LogFileName.clear();
  BaudRate = 300;
  InitGlobals();
  EXPECT_EQ(TargetState, 0);
  EXPECT_EQ(SfrCount, 0);
  EXPECT_EQ(MemUnitCount, 0);
  EXPECT_EQ((std::vector<int>{AddrIDMANUF, AddrIDCHIP, AddrIDMEM, AddrIDPROG, AddrIDMEM2}),
            (std::vector<int>{0xF07E, 0xF07C, 0xF07A, 0xF078, 0xF076}));
  EXPECT_EQ(LogFileName, folder.path() + "\\LOG.TXT");
  EXPECT_EQ(BaudRate, 300);
  ASSERT_EQ(host.Count("ShowRecentScriptEntry"), 4);
  for (const auto& call : host.calls) EXPECT_EQ(call.rfind("ShowRecentScriptEntry", 0), 0u) << call;
  // The 0 after the slot number hides the entry; a loaded script is announced with 1 in that
  // place.
  for (int n = 0; n < 4; ++n) EXPECT_EQ(host.Count("ShowRecentScriptEntry " + std::to_string(n) + " 0"), 1) << n;
}

TEST_F(PreferencesTest, ControllerTypeLoadsItsSfrsOrAsks) {
  MakeControllerType();
  // MCTYPE has to come before the DISPLAY lines, because it loads the table in which they are
  // looked up. The type name matches regardless of case, and the three DISPLAY lines leave a
  // single line in the window.
  Load("[Controller]\nMCTYPE=testtype\n[Frontend]\nDISPLAY=sp\nDISPLAY=NOSUCH\nDISPLAY=SP\n");
  EXPECT_EQ(SfrCount, 5);  // with ZEROS and ONES
  ASSERT_EQ(settings::SfrLines().size(), 1u);
  EXPECT_EQ(settings::SfrLineName(settings::SfrLines()[0]), "SP");
  EXPECT_TRUE(dialogs.asked.empty());

  // An unknown type is still stored under its name, so the user's setting is not lost, and the box
  // asks for another one.
  Load("[Controller]\nMCTYPE=Gone\n");
  EXPECT_EQ(TargetConfig.MCType, "Gone");
  EXPECT_EQ(SfrCount, 5);  // the table stays
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{
                                 "The Controller Type in the preference file is not (no longer) supported. Please "
                                 "select a different one in the target-configuration dialog "});
}

// A register's use flag and its value are separate results. "0xG" has the prefix but no number, so
// the flag is set and the value becomes -1, whereas a line without the expected form sets no flag
// at all.
TEST_F(PreferencesTest, RegisterAndCommandKeys) {
  Load("[Register]\nFOCON=0x12\nDPP3 = 0x  3\nSYSCON1=0xG\nGENERIC1=0x1234,0x00F000\nGENERIC2=0x55\n"
       "RSTCON=1234\n[Commands]\nEINIT\n");
  const TTargetConfig& c = TargetConfig;
  EXPECT_EQ(c.UseFOCON, 1);
  EXPECT_EQ(c.FOCON, 0x12);
  EXPECT_EQ(c.UseDPP3, 1);
  EXPECT_EQ(c.DPP3, 3);
  EXPECT_EQ(c.UseSYSCON1, 1);
  EXPECT_EQ(c.SYSCON1, -1);
  EXPECT_EQ(c.UseGEN1, 1);
  EXPECT_EQ(c.GEN1Data, 0x1234);
  EXPECT_EQ(c.GEN1Addr, 0xF000);
  EXPECT_EQ(c.UseGEN2, 0);  // no ","
  EXPECT_EQ(c.UseRSTCON, 0);  // no "0x"
  EXPECT_EQ(c.UseEINIT, 1);
}

// Indexes beyond a table's limits are ignored, and each count follows from the highest accepted
// index: STATUS(3) gives 3 + 1 = 4 status words, although words 0 and 1 were never named.
TEST_F(PreferencesTest, MemoryKeysAtTheirPlaceAndWithinLimits) {
  std::string text =
      "[Memory]\n"
      "TYPE=BEFORE\n"  // before the first NAME
      "NAME=U0\n"
      "DRIVER.PATH=C:\\NAME\\TYPE\\BLANK.HEX\n"
      "STATUS(2).BIT(4)=BUSY\n"
      "STATUS(3).BIT(5)=ERR, 3\n"
      "STATUS(21).BIT(0)=OUT\n"
      "STATUS(0).BIT(16)=OUT\n"
      "STARTADDRESS(1)=0X100\n"
      "SECTION(21).LENGTH(0)=0X10\n"
      "SECTION(0).LENGTH(5)=0X10\n"
      "ACTIVATEMASK(6)=0X1\n"
      "ACTIVATEREGISTER(2)=SYSCON3\n"
      "BLANK=0X1FF\n"
      "BURSTSIZE=0X0\n"
      "DRIVER.FEATURES=ERASE, PROGRAM,\n";
  // With U0 this makes 34 units for a table of 33. The last NAME finds no room, and its TYPE must
  // not overwrite that of U32.
  for (int i = 1; i <= 33; ++i) text += "NAME=U" + std::to_string(i) + "\nTYPE=T" + std::to_string(i) + "\n";
  Load(text);
  ASSERT_EQ(MemUnitCount, 33);
  const TMemUnit& u = MemUnits[0];
  EXPECT_NE(u.UnitType, "BEFORE");
  // The path contains the words NAME, TYPE and BLANK, which must not be taken for keys in the
  // middle of a line.
  EXPECT_EQ(u.DriverPath, "C:\\NAME\\TYPE\\BLANK.HEX");
  EXPECT_EQ(u.StatusWordCount, 4);
  EXPECT_EQ(u.StatusWord[2].Bit[4].Name, "BUSY");
  EXPECT_EQ(u.StatusWord[2].Bit[4].Width, 1);
  EXPECT_EQ(u.StatusWord[3].Bit[5].Width, 3);
  EXPECT_EQ(u.SectionCount, 1);
  // STARTADDRESS(1) without a SECTION prefix belongs to section 0, and region index 1 makes two
  // regions.
  EXPECT_EQ(u.Section[0].RegionCount, 2);
  EXPECT_EQ(u.Section[0].Region[1].StartAddress, 0x100);
  EXPECT_EQ(u.ActivateCount, 3);
  EXPECT_EQ(u.ActivateRegister[2], "SYSCON3");
  // 0x1FF does not fit a byte, so the blank value stays 0. A burst size of 0 is raised to 1 below.
  EXPECT_EQ(u.Blank, 0);
  EXPECT_EQ(u.Burstsize, 1);
  ASSERT_EQ(u.FeatureCount, 3);
  EXPECT_EQ(u.Feature[1], "PROGRAM");
  // The trailing comma in the list yields a third, empty feature.
  EXPECT_EQ(u.Feature[2], "");
  EXPECT_EQ(MemUnits[32].Name, "U32");
  EXPECT_EQ(MemUnits[32].UnitType, "T32");  // the 34th unit's TYPE went nowhere
}

}  // namespace
