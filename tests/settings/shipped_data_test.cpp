// The program folder's own definition files and "default.ini", as shipped in
// data/: every file loads without an error line and holds the registers and
// units the rest of the system relies on.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "settings_fixture.h"

using namespace settings;
using settingstest::TerminalText;

namespace {

// The registers that other parts of the system look up by name.
const char* const kNamedRegisters[] = {
    "PSW",    "SP",      "CP",      "CSP",     "S0CON",   "S0BG",   "SYSCON0", "SYSCON1", "SYSCON3",
    "FOCON",  "FCONCS0", "TCONCS0", "EBCMOD0", "EBCMOD1", "RSTCON", "DPP0",    "DPP1",    "DPP2",
    "DPP3",   "RSTCFG",  "TSTMOD",  "RSTCON2", "SYSSTAT", "IDMEM",  "IDMEM2",  "IDMANUF", "IDCHIP",
    "IDPROG", "ZEROS",   "ONES"};

class ShippedDataTest : public settingstest::SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    old_ = std::getenv("TOVIREX_HOME");  // the temporary folder of the fixture
    data_ = testsupport::SourceDir() + "/data";
    setenv("TOVIREX_HOME", data_.c_str(), 1);
    LoadCTypes(data_ + "/mctypes.dat");
  }
  void TearDown() override {
    setenv("TOVIREX_HOME", old_.c_str(), 1);
    SettingsTest::TearDown();
  }
  std::string old_;
  std::string data_;
};

// Every bit line of an SFR file left its mark in the table.
void ExpectBitLinesRead(const std::string& path) {
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string keyword, target;
    words >> keyword >> target;
    if (keyword != "BIT" && keyword != "BITFLD" && keyword != "BFLD") continue;
    std::size_t dot = target.find('.');
    ASSERT_NE(dot, std::string::npos) << line;
    std::int16_t i = FindSfr(target.substr(0, dot));
    ASSERT_GE(i, 0) << line;
    int bit = std::stoi(keyword == "BFLD" ? target.substr(target.find('-') + 1) : target.substr(dot + 1));
    EXPECT_GT(SfrTable[i].BitWidth[bit], 0) << line;
    EXPECT_FALSE(SfrTable[i].BitName[bit].empty()) << line;
  }
}

TEST_F(ShippedDataTest, ControllerTypesAndTheirDefinitionFilesLoadCleanly) {
  ASSERT_GE(CTypeCount, 2);
  std::int16_t ostrane = FindCType("Ostrane");
  ASSERT_GE(ostrane, 0);
  EXPECT_EQ(CTypes[ostrane].SfrFile, data_ + "\\SFRDEF\\842QT.SFR");
  EXPECT_EQ(CTypes[ostrane].MemFile, data_ + "\\MEMDEF\\842QT.MEM");
  for (int t = 0; t < CTypeCount; ++t) {
    SCOPED_TRACE(CTypes[t].Name);
    LoadSfrFile(CTypes[t].SfrFile);
    for (const char* name : kNamedRegisters) EXPECT_GE(FindSfr(name), 0) << name;
    EXPECT_EQ(GetSfrAddress("CP"), 0xFE10);  // where the simulated board keeps them
    EXPECT_EQ(GetSfrAddress("SP"), 0xFE12);
    EXPECT_EQ(GetSfrAddress("IDMEM"), AddrIDMEM);
    EXPECT_EQ(SfrTable[FindSfr("S0CON")].BitName[13], "S0BRS");
    for (int i = 1; i < SfrCount; ++i) {
      EXPECT_NE(SfrTable[i - 1].Name, SfrTable[i].Name);
      EXPECT_NE(SfrTable[i].Address, -1) << SfrTable[i].Name;
    }
    ExpectBitLinesRead(platform::ResolvePath(CTypes[t].SfrFile));

    LoadMemFile(CTypes[t].MemFile);
    ASSERT_GT(MemUnitCount, 0);
    bool flash = false;
    for (int u = 0; u < MemUnitCount; ++u) {
      const TMemUnit& m = MemUnits[u];
      EXPECT_GT(m.SectionCount, 0) << m.Name;
      if (HasFeature(static_cast<std::int16_t>(u), "PROGRAM")) {
        flash = true;
        EXPECT_TRUE(HasFeature(static_cast<std::int16_t>(u), "ERASE"));
        EXPECT_GT(m.StatusWordCount, 0);
        EXPECT_FALSE(m.DriverPath.empty());
        EXPECT_GT(m.Section[0].Region[0].Length, 0);
      }
    }
    EXPECT_TRUE(flash);
  }
  EXPECT_TRUE(TerminalText().empty()) << ::testing::PrintToString(TerminalText());
}

TEST_F(ShippedDataTest, DefaultIniSelectsOstraneWithItsUnitsAndSfrs) {
  LoadPreferences(data_ + "/default.ini");
  EXPECT_TRUE(TerminalText().empty()) << ::testing::PrintToString(TerminalText());
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(TargetConfig.MCType, "Ostrane");
  EXPECT_GE(FindSfr("SYSCON0"), 0);
  EXPECT_EQ(MemUnitCount, 3);
  EXPECT_GE(FindMemUnit("IFLASH"), 0);
  EXPECT_FALSE(settings::SfrLines().empty());
  EXPECT_EQ(LoadPath[0], data_);  // the dialogs start in the program folder
  EXPECT_EQ(linkApplied, 1);
}

}  // namespace
