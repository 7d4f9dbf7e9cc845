// Common start state for the settings tests: a fresh program folder, the
// start-up reset and defaults, an empty terminal, a recording host and
// scripted message boxes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/terminal.h"
#include "settings/settings.h"
#include "settings/sfr_lines.h"
#include "test_support.h"

namespace settingstest {

// Text with LF line ends turned into CR LF.
inline std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Terminal lines other than the empty current line.
inline std::vector<std::string> TerminalText() {
  std::vector<std::string> out;
  for (const auto& l : frontend::TerminalLines())
    if (!l.empty()) out.push_back(l);
  return out;
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frontend::ClearTerminal();
    settings::ClearSfrLines();
    settings::CTypeCount = 0;
    settings::SfrTable = {};
    settings::MemUnits = {};
    // The dialog memory outlives a preference load (and so a test): back to
    // what the program starts with.
    settings::LoadDrive = {};
    settings::LoadPath = {};
    settings::LoadFileType = {};
    settings::LoadFile = {};
    settings::SaveDrive = {};
    settings::SavePath = {};
    settings::SaveFileType = {};
    settings::SaveFile = {};
    settings::InitGlobals();
    settings::DefaultPreferences();
    settings::TerminalMode = 0;
    settings::ApplyLinkSettings = [this] { ++linkApplied; };
    host.calls.clear();
  }
  void TearDown() override { settings::ApplyLinkSettings = nullptr; }

  testsupport::TempProgramFolder folder;
  testsupport::RecordingHost host;
  testsupport::ScriptedDialogs dialogs;
  int linkApplied = 0;
};

}  // namespace settingstest
