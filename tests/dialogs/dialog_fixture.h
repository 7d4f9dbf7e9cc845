// Shared set-up of the dialog tests: fresh settings, image and terminal, a
// scripted responder for the boxes, a recording host and a temporary program
// folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frontend/terminal.h"
#include "memory/intel_hex.h"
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

  // What a written HEX file holds, read back by the program's own reader into
  // a fresh image: each range of the selection list the load gives, with the
  // bytes it put there.
  using HexRun = std::pair<std::int32_t, std::vector<std::uint8_t>>;
  static std::vector<HexRun> ReadBack(const std::string& fileName) {
    memory::InitMemory();
    EXPECT_EQ(memory::LoadHexFile(fileName), memory::HexLoadResult::kLoaded) << fileName;
    std::vector<HexRun> out;
    for (int i = 0; i < memory::SelCount; ++i) {
      HexRun run{memory::SelStart(i), {}};
      for (std::int32_t a = memory::SelStart(i); a <= memory::SelEnd(i); ++a) {
        EXPECT_TRUE(memory::IsMemDefined(a)) << a;
        run.second.push_back(memory::GetMemByte(a));
      }
      out.push_back(std::move(run));
    }
    return out;
  }

  testsupport::TempProgramFolder home;  // before the defaults read the program folder
  testsupport::ScriptedDialogs dialogs;
  testsupport::RecordingHost host;
};

}  // namespace dialogtest
