// Common set-up of the command tests: a fresh memory image and selection
// list, an empty terminal, a recording host and scripted message boxes, and
// helpers to read what the terminal got.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/terminal.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "settings/globals.h"
#include "test_support.h"

namespace commandtest {

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    memory::InitMemory();
    memory::ClearSelections();
    memory::SavedSelCount = 0;
    frontend::ClearTerminal();
  }

  // The finished terminal lines.
  static std::vector<std::string> Lines() {
    std::vector<std::string> out = frontend::TerminalLines();
    out.pop_back();  // the current (unfinished) line
    return out;
  }

  // The finished lines joined without their breaks (long lines wrap).
  static std::string Joined() {
    std::string out;
    for (const std::string& l : Lines()) out += l;
    return out;
  }

  static void Poke(std::int32_t addr, const std::vector<std::uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) memory::SetMemByte(addr + static_cast<std::int32_t>(i), bytes[i]);
  }
  static std::vector<std::uint8_t> Peek(std::int32_t addr, std::size_t n) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(memory::GetMemByte(addr + static_cast<std::int32_t>(i)));
    return out;
  }
  static void Select(const std::vector<std::pair<std::int32_t, std::int32_t>>& ranges) {
    memory::ClearSelections();
    for (const auto& r : ranges) memory::AddSelection(r.first, r.second);
  }
  // Ranges in list order, without sorting.
  static void SetList(const std::vector<std::pair<std::int32_t, std::int32_t>>& ranges) {
    memory::ClearSelections();
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      memory::SelStart[static_cast<int>(i)] = ranges[i].first;
      memory::SelEnd[static_cast<int>(i)] = ranges[i].second;
    }
    memory::SelCount = static_cast<int>(ranges.size());
  }
  static std::vector<std::pair<std::int32_t, std::int32_t>> List() {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (int i = 0; i < memory::SelCount; ++i) out.push_back({memory::SelStart.Get(i), memory::SelEnd.Get(i)});
    return out;
  }

  testsupport::RecordingHost host;
  testsupport::ScriptedDialogs dialogs;
};

using testsupport::ExpectHourglassRestored;

}  // namespace commandtest
