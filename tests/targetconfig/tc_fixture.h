// Common start state of the target configuration tests: the one widget
// application, a fresh program folder, the start-up reset, scripted message
// boxes, a recording host, a small SFR table and unit builders.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <utility>
#include <vector>

#include "frontend/terminal.h"
#include "qt_app.h"
#include "settings/settings.h"
#include "settings/sfr_lines.h"
#include "test_support.h"

namespace tctest {

// The widget tests need a QApplication, made before anything else makes the
// plain core application.
inline void EnsureWidgetApp() {
  static int argc = 1;
  static char name[] = "test_targetconfig";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
  testsupport::EnsureQtApp();
}

// Texts with LF line ends turned into CR LF.
inline std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A region (start, length) with an optional map address; sections of regions.
struct RegionSpec {
  std::int32_t start = 0, length = 0;
  bool mappable = false;
  std::int32_t mapAddress = 0;
  bool mapped = false;
};
using SectionSpec = std::vector<RegionSpec>;

inline settings::TMemUnit Unit(const std::string& name, const std::vector<SectionSpec>& sections,
                               std::int16_t activateCount = 0, bool activated = false) {
  settings::TMemUnit u;
  settings::ResetMemUnit(u);
  u.Name = name;
  u.UnitType = "FLASH";
  u.SectionCount = static_cast<std::int16_t>(sections.size());
  for (std::size_t s = 0; s < sections.size(); ++s) {
    u.Section[s].RegionCount = static_cast<std::int16_t>(sections[s].size());
    for (std::size_t r = 0; r < sections[s].size(); ++r) {
      settings::TMemRegion& g = u.Section[s].Region[r];
      g.StartAddress = sections[s][r].start;
      g.Length = sections[s][r].length;
      g.Mappable = sections[s][r].mappable ? -1 : 0;
      g.MapAddress = sections[s][r].mapAddress;
      g.Mapped = sections[s][r].mapped ? -1 : 0;
    }
  }
  u.ActivateCount = activateCount;
  for (int a = 0; a < activateCount; ++a) u.ActivateRegister[a] = "SYSCON1";
  u.Activated = activated ? -1 : 0;
  return u;
}

inline void SetUnits(const std::vector<settings::TMemUnit>& units) {
  settings::MemUnitCount = static_cast<std::int16_t>(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) settings::MemUnits[i] = units[i];
}

class TargetConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureWidgetApp();
    frontend::ClearTerminal();
    settings::ClearSfrLines();
    settings::CTypeCount = 0;
    settings::SfrTable = {};
    settings::MemUnits = {};
    settings::InitGlobals();
    settings::DefaultPreferences();
    settings::SfrCount = 2;
    settings::SfrTable[0].Name = "SYSCON0";
    settings::SfrTable[0].Address = 0xFF12;
    settings::SfrTable[1].Name = "SYSCON1";
    settings::SfrTable[1].Address = 0xFF4A;
    host.calls.clear();
  }

  // Two controller types, each with an SFR and a memory definition file.
  void MakeControllerTypes() {
    folder.Write("SFRDEF/ALPHA.SFR", Crlf("SFR 0xFF10 PSW;\nSFR 0xFE12 SP;\n"));
    folder.Write("SFRDEF/BETA.SFR", Crlf("SFR 0xFF10 PSW;\nSFR 0xFE12 SP;\nSFR 0xFF12 SYSCON0;\n"));
    folder.Write("MEMDEF/BETA.MEM", Crlf("[IFLASH]\nTYPE=FLASH\nSECTION(0).STARTADDRESS(0)=0XC00000\n"
                                         "SECTION(0).LENGTH(0)=0X1000\nSECTION(1).STARTADDRESS(0)=0XC01000\n"
                                         "SECTION(1).LENGTH(0)=0X1000\n"));
    folder.Write("mctypes.dat", Crlf("[Alpha]\nREGDEF=SFRDEF\\alpha.sfr\nMEMDEF=MEMDEF\\alpha.mem\n"
                                     "[Beta]\nREGDEF=SFRDEF\\beta.sfr\nMEMDEF=MEMDEF\\beta.mem\n"));
    settings::LoadCTypes(folder.path() + "\\mctypes.dat");
    ASSERT_EQ(settings::CTypeCount, 2);
  }

  testsupport::TempProgramFolder folder;
  testsupport::RecordingHost host;
  testsupport::ScriptedDialogs dialogs;
};

}  // namespace tctest
