// A start-up in a temporary program folder, with the simulated board on port 1
// (the start-up opens the port), recording what it asks of the host and of its
// window steps in one list.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/serial_port.h"
#include "memory/text_helpers.h"
#include "settings/globals.h"
#include "test_support.h"
#include "tools/targetsim/board.h"
#include "ui/startup.h"

namespace startuptest {

namespace fs = std::filesystem;

// Every window step as a line in the host's record: "ShowSplash", "Progress 20" ...
class RecordingWindows : public ui::StartUpWindows {
 public:
  explicit RecordingWindows(std::vector<std::string>& calls) : calls_(calls) {}
  void ShowSplash() override { calls_.push_back("ShowSplash"); if (onSplash) onSplash(); }
  void Progress(int value) override { calls_.push_back("Progress " + std::to_string(value)); }
  void InitializePortSaveConfigureDialogs() override {
    calls_.push_back("InitializePortSaveConfigureDialogs");
    StartUpWindows::InitializePortSaveConfigureDialogs();
  }
  void InitializeRangeMemoryFeatureDialogs() override { calls_.push_back("InitializeRangeMemoryFeatureDialogs"); }
  void SetAboutVersion() override { calls_.push_back("SetAboutVersion"); }
  void ConfigureGetPreferences() override { calls_.push_back("ConfigureGetPreferences"); }
  void HideSplash() override { calls_.push_back("HideSplash"); }
  std::function<void()> onSplash;

 private:
  std::vector<std::string>& calls_;
};

class StartUpFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The link-settings hook is the start-up's to install; none left by an
    // earlier test may stand in for it.
    settings::ApplyLinkSettings = nullptr;
    board = std::make_unique<targetsim::Board>(targetsim::Config{});
    ASSERT_TRUE(board->Start()) << board->Error();
    setenv("TOVIREX_COM1", board->SlavePath().c_str(), 1);
  }
  void TearDown() override {
    (void)targetlink::SetPortOpen(false);
    board->Stop();
    unsetenv("TOVIREX_COM1");
    memory::SetCommandLine(std::string());
  }

  // Copies shipped data/ items into the program folder.
  void Ship(std::initializer_list<const char*> items) {
    for (const char* item : items)
      fs::copy(fs::path(testsupport::SourceDir()) / "data" / item, fs::path(folder.path()) / item,
               fs::copy_options::recursive);
  }

  // The calls that begin with one of the prefixes, in order.
  std::vector<std::string> Only(std::initializer_list<const char*> prefixes) const {
    std::vector<std::string> out;
    for (const auto& c : host.calls)
      for (const char* p : prefixes)
        if (c.rfind(p, 0) == 0) {
          out.push_back(c);
          break;
        }
    return out;
  }

  testsupport::TempProgramFolder folder;
  testsupport::ScriptedDialogs dialogs;
  testsupport::RecordingHost host;
  RecordingWindows windows{host.calls};
  std::unique_ptr<targetsim::Board> board;
};

}  // namespace startuptest
