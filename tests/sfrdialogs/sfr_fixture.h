// The SFR table of the editor tests: registers with the field layouts that
// matter (none, single bits and a wide field, a field that runs past bit 15).
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../commands/command_fixture.h"
#include "settings/globals.h"
#include "settings/sfr_table.h"

namespace sfrtest {

inline settings::TSfr MakeSfr(const std::string& name, std::int32_t address,
                              const std::vector<std::pair<int, std::pair<std::string, int>>>& fields = {}) {
  settings::TSfr s;
  s.Name = name;
  s.Address = address;
  s.RegNum = static_cast<std::int16_t>((address / 2) & 0xFF);
  s.IsESFR = address < 0xFE00 ? -1 : 0;
  for (const auto& [bit, field] : fields) {
    s.BitName[static_cast<std::size_t>(bit)] = field.first;
    s.BitWidth[static_cast<std::size_t>(bit)] = static_cast<std::uint8_t>(field.second);
  }
  return s;
}

// BARE (FF20): no fields. MIXED (FF10): bits 0 to 3 single bits B0 to B3,
// ILVL bits 12 to 15. MODES (FF12): MODE bits 4 to 5, LVL bits 8 to 10, E bit
// 15. OVER (FF14): HI of width 4 from bit 14, so two of its bits lie past 15.
inline void LoadEditorSfrs() {
  std::vector<settings::TSfr> sfrs = {
      MakeSfr("BARE", 0xFF20),
      MakeSfr("MIXED", 0xFF10, {{0, {"B0", 1}}, {1, {"B1", 1}}, {2, {"B2", 1}}, {3, {"B3", 1}}, {12, {"ILVL", 4}}}),
      MakeSfr("MODES", 0xFF12, {{4, {"MODE", 2}}, {8, {"LVL", 3}}, {15, {"E", 1}}}),
      MakeSfr("OVER", 0xFF14, {{14, {"HI", 4}}}),
  };
  std::sort(sfrs.begin(), sfrs.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
  settings::SfrCount = 0;
  for (const settings::TSfr& s : sfrs) settings::SfrTable[static_cast<std::size_t>(settings::SfrCount++)] = s;
}

// A command test over fresh settings with the editor tests' SFR table.
class SfrTableTest : public commandtest::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    settings::InitGlobals();
    settings::DefaultPreferences();
    LoadEditorSfrs();
  }
};

}  // namespace sfrtest
