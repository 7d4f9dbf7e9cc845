// Shared set-up of the dialog tests: fresh settings, image and terminal, a
// scripted responder for the boxes, a recording host and a temporary program
// folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/terminal.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "qt_app.h"
#include "settings/globals.h"
#include "test_support.h"

namespace dialogtest {

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureQtApp();
    settings::InitGlobals();
    settings::DefaultPreferences();
    memory::InitMemory();
    memory::ClearSelections();
    frontend::ClearTerminal();
    host.calls.clear();  // what the start-up reset asked of the windows
  }

  // The terminal's finished lines.
  static std::vector<std::string> Lines() {
    std::vector<std::string> out = frontend::TerminalLines();
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }

  testsupport::TempProgramFolder home;  // before the defaults read the program folder
  testsupport::ScriptedDialogs dialogs;
  testsupport::RecordingHost host;
};

}  // namespace dialogtest
