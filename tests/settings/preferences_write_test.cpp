// Preference file: the writer's exact form, round trips, and failed saves.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "preferences_fixture.h"

using namespace settings;
using settingstest::Crlf;
using settingstest::PreferencesTest;
using settingstest::TerminalText;

namespace {

// Files of this process take at most bytes bytes while it lives: a write
// beyond fails (EFBIG) instead of raising SIGXFSZ. Unlike folder permissions
// it binds root too.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = SIG_DFL;
};

// The whole file is compared byte for byte, so a change in order, blank lines or number form shows
// up here. Units, registers and the save address range are absent because the defaults use none of
// them.
TEST_F(PreferencesTest, DefaultsAreWrittenInTheFixedOrderAndForms) {
  // The defaults leave TerminalMode alone, so it is set here to a value that is easy to recognise
  // in the TMODE line.
  TerminalMode = 2;
  const std::string p = folder.path();
  const std::string expected = Crlf(
      "[Tovirex]\n\nIDLENGTH= 1\nLOADER=MCProg\\LOAD.HEX\nTOVIREX=MCProg\\TOVIREX.HEX\n"
      "LOADERKLINE=MCProg\\LOADK.HEX\nTOVIREXKLINE=MCProg\\TOVIREXK.HEX\n"
      "TOVIREXSTARTADDRESS=E00024\nTOVIREXENDADDRESS=E002E7\n\n"
      "[Communication]\n\nPORT=COM1\nBAUDRATE= 9600\nPARITY= 0\nDATA= 8\nSTOPBITS= 1\nTIMEOUT= 2000\n"
      "KLINE= 0\nTMODE= 2\n\n"
      "[Controller]\n\nMCTYPE=Ostrane\nCLK= 40000000\n\n\n"
      "[Memory]\n\n\n"
      "[Register]\n\n\n\n"
      "[Commands]\n\n\n\n"
      "[Files]\nSAVEFILE=C:\\test.hex\nSAVEFORMAT= 20\nSAVEFILETYPE= 0\nSAVERECORDSIZE= 32\n\n"
      "LOADFILE=" + p + "\\\nLOADFILETYPE= 0\n\n"
      "CONFIGLOADFILE=" + p + "\\\nCONFIGLOADFILETYPE= 0\nCONFIGSAVEFILE=" + p + "\\\nCONFIGSAVEFILETYPE= 0\n\n"
      "SCRIPTFILE=" + p + "\\\nSCRIPTFILETYPE= 0\n\n"
      "LASTSCRIPTFILE0=\nLASTSCRIPTFILE1=\nLASTSCRIPTFILE2=\nLASTSCRIPTFILE3=\n\n"
      "USERSCRIPT0=\nUSERSCRIPT1=\nUSERSCRIPT2=\nUSERSCRIPT3=\n\n"
      "[Messages]\n\nA_LOADER_STARTED=0x01\nA_APPLICATION_STARTED=0x03\n\n"
      "C_WRITE_BLOCK=0x84\nC_READ_BLOCK=0x85\nC_WRITE_WORD=0x82\nC_EINIT=0x31\nC_TEST_COMM=0x93\n"
      "C_SWRESET=0x32\nC_GO=0x41\nC_CALL=0x9F\nC_GETCHECKSUM=0x33\n\nA_ACK1=0xAA\nA_ACK2=0xEA\n\n\n"
      "[Frontend]\n\nBLANK_CHAR=.\nCOLOR_BGMARKED=0xDDDDDD\nCOLOR_BGNORMAL=0xFFFFFF\nCOLOR_FGVALID=0x000000\n"
      "COLOR_FGINVALID=0x0000FF\nCOLOR_FGMONITOR=0x007777\nLOGFILE=0\n"
      "FLASHPASSWORDS=3,1,4,7,2,6,5,8\n\n\n");
  EXPECT_EQ(Save(), expected);
}

// Every setting gets a value other than its default, so that a key the reader
// missed shows up as a changed byte in the second save.
void SetEverything() {
  IdLength = 3;
  LoaderFile = "MCProg\\My Loader\\LOAD 2.HEX";
  MonitorFile = "D:\\kern\\mon.hex";
  LoaderKLineFile = "k1.hex";
  MonitorKLineFile = "k2.hex";
  // The writer takes the kernel range from the Pref pair, while loading also sets MonitorStart and
  // MonitorEnd, which the round trip checks.
  MonitorStartPref = 0x1234;
  MonitorEndPref = 0xABCDEF;
  ComPort = 3;
  BaudRate = 115200;
  Parity = 2;
  DataBits = 7;
  StopBits = 2;
  Timeout = 150;
  KLine = 1;
  TerminalMode = 1;
  TTargetConfig& c = TargetConfig;
  c.MCType = "TestType";
  c.Clk = 20000000;
  c.UseEINIT = 1;
  std::int16_t* uses[] = {&c.UseFOCON, &c.UseFCONCS0, &c.UseTCONCS0, &c.UseEBCMOD0, &c.UseEBCMOD1,
                          &c.UseSYSCON0, &c.UseSYSCON1, &c.UseSYSCON3, &c.UseRSTCON, &c.UseGEN1,
                          &c.UseGEN2, &c.UseDPP0, &c.UseDPP1, &c.UseDPP2, &c.UseDPP3};
  for (auto* u : uses) *u = 1;
  std::int32_t* values[] = {&c.FOCON, &c.FCONCS0, &c.TCONCS0, &c.EBCMOD0, &c.EBCMOD1, &c.SYSCON0,
                            &c.SYSCON1, &c.SYSCON3, &c.RSTCON, &c.GEN1Data, &c.GEN1Addr, &c.GEN2Data,
                            &c.GEN2Addr, &c.DPP0, &c.DPP1, &c.DPP2, &c.DPP3};
  int n = 1;
  // Each register gets its own multiple of 0x111, so two swapped registers show. GEN2Addr is the
  // 13th entry, which gives 0x111 * 13 = 0xDDD.
  for (auto* v : values) *v = 0x111 * n++;
  c.FOCON = -1;  // an invalid value read earlier survives as such
  SaveAsLocation = 1;
  SaveAsStart = 0x10000;
  SaveAsEnd = 0x1FFFF;
  SaveAsFormat = 32;
  SaveAsRecordSize = 16;
  SaveAsPath = "C:\\my files";
  SaveAsFile = "out put.hex";
  SaveAsFileType = 1;
  for (int slot = 0; slot < 3; ++slot) {
    // Only path, file and type are set. The drive letters are left for the reader to derive from
    // the paths.
    LoadPath[slot] = "E:\\load" + std::to_string(slot);
    LoadFile[slot] = "f" + std::to_string(slot) + ".hex";
    LoadFileType[slot] = static_cast<std::int16_t>(slot + 1);
  }
  SavePath[1] = "F:\\save dir";
  SaveFile[1] = "cfg.ini";
  SaveFileType[1] = 2;
  for (int i = 0; i < 4; ++i) {
    LastScripts[i] = "C:\\scripts\\run " + std::to_string(i) + ".scm";
    UserScript[i] = "C:\\user\\u" + std::to_string(i) + ".scm";
    UserScriptEnabled[i] = -1;
  }
  // All these command and answer codes differ from each other, so a code stored under the wrong
  // name can be told apart.
  C_WRITE_BLOCK = 0x11; C_READ_BLOCK = 0x12; C_WRITE_WORD = 0x13; C_EINIT = 0x14; C_TEST_COMM = 0x15;
  C_SWRESET = 0x16; C_GO = 0x17; C_CALL = 0x18; C_GETCHECKSUM = 0x19; A_ACK1 = 0x1A; A_ACK2 = 0x1B;
  A_LOADER_STARTED = 0x1C; A_APPLICATION_STARTED = 0x1D;
  BlankChar = "_";
  ColorBgNormal = 0x010203; ColorBgMarked = 0x040506; ColorFgMonitor = 0x070809;
  ColorFgValid = 0x0A0B0C; ColorFgInvalid = 0x0D0E0F;
  LogEnabled = 1;
  FlashPasswords = "A0,B1,C2";

  MemUnitCount = 2;
  TMemUnit& u = MemUnits[0];
  // Fields not set below must start from the reset state, as the second unit shows: it is written
  // with BLANK=0x00 and BURSTSIZE=0x0001.
  ResetMemUnit(u);
  u.Name = "IFLASH";
  u.UnitType = "FLASH";
  u.Blank = 0xFF;
  u.Burstsize = 0x80;
  u.Activated = -1;
  u.ActivateCount = 2;
  u.ActivateRegister[0] = "SYSCON1";
  u.ActivateMask[0] = 0x4;
  u.ActivateRegister[1] = "F1C0";
  u.ActivateMask[1] = 0x8000;
  u.SectionCount = 2;
  u.Section[0].RegionCount = 1;
  u.Section[0].Region[0] = {0xC00000, 0x1000, 0, 0, "", 0, 0};
  u.Section[1].RegionCount = 2;
  // The third field says that the region has mapping data, the last one that it is mapped now. The
  // next region has -1 and 0 there, so its map address, register and mask are written but no
  // MAPPED(1) line.
  u.Section[1].Region[0] = {0xC01000, 0x2000, -1, 0x10000, "XADRS0", 0x0F, -1};
  u.Section[1].Region[1] = {0xC03000, 0x1000, -1, 0x20000, "FE12", 0x30, 0};
  u.DriverPath = "MCPROG\\MY DRIVERS\\FLASH.HEX";
  u.DriverBufferAddress = 0xF600;
  u.FeatureCount = 3;
  u.Feature[0] = "ERASE"; u.Feature[1] = "PROGRAM"; u.Feature[2] = "STATUS";
  u.StatusWordCount = 2;
  u.StatusWord[0].Bit[0] = {"BUSY", 1};
  // A width above 1 is written after the name, as "ERRCODE,3". BUSY has width 1 and is written
  // without a number.
  u.StatusWord[1].Bit[4] = {"ERRCODE", 3};
  TMemUnit& v = MemUnits[1];
  ResetMemUnit(v);
  v.Name = "IRAM";
  v.UnitType = "IRAM";
}

// Clears what the defaults do not reset, so that only the file brings it back.
void ClobberKeptValues() {
  TerminalMode = 0;
  // The defaults clear the use flags but not the register values, so a value left from
  // SetEverything would hide a register that the reader missed.
  TargetConfig = TTargetConfig{};
  for (auto& f : LoadFile) f.clear();
  for (auto& f : SaveFile) f.clear();
  MemUnits = {};
  MemUnitCount = 0;
}

// The forms of the lines that the defaults do not write: memory units,
// registers, EINIT and the "Save File as" block.
TEST_F(PreferencesTest, UnitRegisterAndBlockLinesAreWrittenInTheirForms) {
  SetEverything();
  const std::string saved = Save();
  // Cuts out the text from one header up to the next. If either is missing, the checks fail and an
  // empty string is returned, because substr throws when its start lies beyond the end of the
  // text.
  auto section = [&](const std::string& header, const std::string& next) {
    const std::size_t from = saved.find(header);
    const std::size_t to = saved.find(next);
    EXPECT_NE(from, std::string::npos);
    EXPECT_NE(to, std::string::npos);
    return from == std::string::npos || to == std::string::npos ? std::string() : saved.substr(from, to - from);
  };
  // Masks and the burst size have four hex digits, addresses and lengths six. The driver's buffer
  // address is the one hex number here without "0x".
  EXPECT_EQ(section("[Memory]", "[Register]"),
            Crlf("[Memory]\n\n"
                 "NAME=IFLASH\nTYPE=FLASH\nBLANK=0xFF\nBURSTSIZE=0x0080\nACTIVATED\n"
                 "ACTIVATEREGISTER(0)=SYSCON1\nACTIVATEMASK(0)=0x0004\n"
                 "ACTIVATEREGISTER(1)=F1C0\nACTIVATEMASK(1)=0x8000\n"
                 "SECTION(0).STARTADDRESS(0)=0xC00000\nSECTION(0).LENGTH(0)=0x001000\n"
                 "SECTION(1).STARTADDRESS(0)=0xC01000\nSECTION(1).LENGTH(0)=0x002000\n"
                 "SECTION(1).MAPPED(0)\nSECTION(1).MAPADDRESS(0)=0x010000\n"
                 "SECTION(1).MAPREGISTER(0)=XADRS0\nSECTION(1).MAPMASK(0)=0x000F\n"
                 "SECTION(1).STARTADDRESS(1)=0xC03000\nSECTION(1).LENGTH(1)=0x001000\n"
                 "SECTION(1).MAPADDRESS(1)=0x020000\nSECTION(1).MAPREGISTER(1)=FE12\n"
                 "SECTION(1).MAPMASK(1)=0x0030\n"
                 "DRIVER.PATH=MCPROG\\MY DRIVERS\\FLASH.HEX\nDRIVER.BUFFERADDRESS=00F600\n"
                 "DRIVER.FEATURES=ERASE,PROGRAM,STATUS\n"
                 "STATUS(0).BIT(0)=BUSY\nSTATUS(1).BIT(4)=ERRCODE,3\n\n"
                 "NAME=IRAM\nTYPE=IRAM\nBLANK=0x00\nBURSTSIZE=0x0001\n\n\n"));
  // Four digits are a minimum width, so the invalid FOCON of -1 comes out as 0xFFFFFFFF. The
  // generic registers follow the DPP lines, data before address: 0x111 * 10 = 0x0AAA and 0x111 *
  // 11 = 0x000BBB.
  EXPECT_EQ(section("[Register]", "[Files]"),
            Crlf("[Register]\n\n"
                 "FOCON=0xFFFFFFFF\nFCONCS0=0x0222\nTCONCS0=0x0333\nEBCMOD0=0x0444\nEBCMOD1=0x0555\n"
                 "SYSCON0=0x0666\nSYSCON1=0x0777\nSYSCON3=0x0888\nRSTCON=0x0999\n"
                 "DPP0=0x0EEE\nDPP1=0x0FFF\nDPP2=0x1110\nDPP3=0x1221\n"
                 "GENERIC1=0x0AAA,0x000BBB\nGENERIC2=0x0CCC,0x000DDD\n\n\n"
                 "[Commands]\n\nEINIT\n\n\n"));
  // The two address lines appear because SaveAsLocation is 1. With the defaults, an empty line
  // follows the record size directly.
  EXPECT_NE(saved.find(Crlf("SAVERECORDSIZE= 16\nSAVESTARTADDR=0x010000\nSAVEENDADDR=0x01FFFF\n\nLOADFILE=")),
            std::string::npos);
}

TEST_F(PreferencesTest, LoadingWhatWasSavedAndSavingAgainGivesTheSameBytes) {
  MakeControllerType();
  LoadSfrFile(CTypes[0].SfrFile);
  SetEverything();
  settings::AddSfr(FindSfr("XADRS0"));
  settings::AddSfr(FindSfr("PSW"));
  const std::string first = Save();
  ASSERT_NE(first.find("DISPLAY=PSW\r\nDISPLAY=XADRS0\r\n"), std::string::npos);  // table order
  // A file the user keeps private stays so when it is written again.
  ASSERT_EQ(chmod((folder.path() + "/out.ini").c_str(), 0600), 0);

  ClobberKeptValues();
  settings::ClearSfrLines();
  SfrCount = 0;
  host.calls.clear();
  LoadPreferences(folder.path() + "/out.ini");
  EXPECT_EQ(Save(), first);
  struct stat st {};
  ASSERT_EQ(stat((folder.path() + "/out.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_TRUE(TerminalText().empty());

  // A few values checked by name as well, so that a fault shared by writer
  // and reader cannot hide.
  EXPECT_EQ(LoaderFile, "MCProg\\My Loader\\LOAD 2.HEX");
  EXPECT_EQ(MonitorStart, 0x1234);
  EXPECT_EQ(MonitorEnd, 0xABCDEF);
  EXPECT_EQ(ComPort, 3);
  EXPECT_EQ(TargetConfig.FOCON, -1);
  EXPECT_EQ(TargetConfig.GEN2Addr, 0x111 * 13);
  EXPECT_EQ(SaveAsDrive, "C");
  EXPECT_EQ(SaveAsPath, "C:\\my files");
  EXPECT_EQ(SaveAsFile, "out put.hex");
  EXPECT_EQ(LoadDrive[2], "E");
  EXPECT_EQ(UserScriptEnabled[3], -1);
  EXPECT_EQ(C_CALL, 0x18);
  EXPECT_EQ(MemUnitCount, 2);
  EXPECT_EQ(MemUnits[0].DriverPath, "MCPROG\\MY DRIVERS\\FLASH.HEX");
  EXPECT_EQ(MemUnits[0].Section[1].Region[0].Mapped, -1);
  EXPECT_EQ(MemUnits[0].Section[1].Region[1].Mapped, 0);
  EXPECT_EQ(MemUnits[0].StatusWord[1].Bit[4].Width, 3);
  ASSERT_EQ(settings::SfrLines().size(), 2u);  // the file's order, which is the table's
  EXPECT_EQ(settings::SfrLineName(settings::SfrLines()[0]), "PSW");

  // The effects on the windows and the port.
  EXPECT_EQ(host.Count("ShowRecentScriptEntry 3 1 C:\\scripts\\run 3.scm"), 1);
  EXPECT_EQ(host.Count("ShowUserScriptButton 0 1 C:\\user\\u0.scm"), 1);
  EXPECT_EQ(host.Count("RefillSfrPicker"), 1);
  EXPECT_EQ(linkApplied, 1);
}

TEST_F(PreferencesTest, FailedSaveIsReported) {
  // The parent folders do not exist and are not created by saving, so the save fails and the box
  // names the file.
  EXPECT_FALSE(SavePreferences(folder.path() + "/no/such/folder/x.ini"));
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_NE(dialogs.asked[0].text.find("x.ini"), std::string::npos);
}

// A file cannot be renamed onto a folder, so this save fails at its last step, when the new text
// has already been written under another name.
TEST_F(PreferencesTest, FailedRenameLeavesTheTargetAndNoTemporaryFile) {
  folder.Write("taken/inner", "x");  // a folder stands where the file should go
  EXPECT_FALSE(SavePreferences(folder.path() + "/taken"));
  EXPECT_EQ(folder.Read("taken/inner"), "x");
  EXPECT_EQ(dialogs.asked.size(), 1u);
  int entries = 0;
  // Adds 1 for each entry other than "taken", so a temporary file left behind would make the count
  // nonzero.
  for (const auto& e : std::filesystem::directory_iterator(folder.path())) entries += e.path().filename() != "taken";
  EXPECT_EQ(entries, 0);
}

// A file system that takes no more bytes, as a full disk does, fails the save
// half-way through: the old file stays as it was.
TEST_F(PreferencesTest, FailedSaveKeepsTheOldFile) {
  folder.Write("keep/default.ini", "old");
  bool saved = true;
  {
    FileSizeLimit full(16);
    saved = SavePreferences(folder.path() + "/keep/default.ini");
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(folder.Read("keep/default.ini"), "old");
}

}  // namespace
