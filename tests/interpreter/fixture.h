// A clean system for each interpreter and script test: fresh settings, memory
// image, terminal and script variables in a temporary program folder, with a
// recording host and scripted message boxes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace interptest {

class CleanSystem : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Puts SFRs into the table, sorted by name as the reader leaves it.
  static void SetSfrs(const std::vector<std::pair<std::string, std::int32_t>>& sfrs);
  // The terminal lines from the n-th on (the current, unfinished line left out).
  static std::vector<std::string> Finished(std::size_t from = 0);
  // Lines written since the last Mark(), which empties the terminal (it keeps
  // at most 1000 lines, so positions in it do not last).
  std::vector<std::string> NewLines() const { return Finished(0); }
  void Mark();

  testsupport::TempProgramFolder folder;
  testsupport::RecordingHost host;
  testsupport::ScriptedDialogs dialogs;
};

}  // namespace interptest
