// The preference tests' fixture: saving to and loading from the program
// folder, and a controller type of its own.
#pragma once

#include <string>

#include "settings_fixture.h"

namespace settingstest {

class PreferencesTest : public SettingsTest {
 protected:
  std::string Save() {
    EXPECT_TRUE(settings::SavePreferences(folder.path() + "/out.ini"));
    return folder.Read("out.ini");
  }
  void Load(const std::string& lfText) { settings::LoadPreferences(folder.Write("in.ini", Crlf(lfText))); }

  // A controller type "TESTTYPE" whose SFR file lies in a mixed-case folder,
  // reached through the upper-cased path of the type list.
  void MakeControllerType() {
    folder.Write("SfrDef/Test.sfr", Crlf("SFR 0xFF10 PSW;\nSFR 0xFE12 SP;\nESFR 0xF1C0 XADRS0;\n"));
    folder.Write("mctypes.dat", Crlf("[TestType]\nREGDEF=SFRDEF\\test.sfr\nMEMDEF=MEMDEF\\test.mem\n"));
    settings::LoadCTypes(folder.path() + "\\mctypes.dat");
    ASSERT_EQ(settings::CTypeCount, 1);
  }
};

}  // namespace settingstest
