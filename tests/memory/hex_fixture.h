// Shared set-up of the HEX file tests: a fresh image, an empty list, an empty
// terminal and a temporary program folder for the files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frontend/terminal.h"
#include "memory/intel_hex.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "test_support.h"

namespace hextest {

using Ranges = std::vector<std::pair<std::int32_t, std::int32_t>>;

class HexFile : public ::testing::Test {
 protected:
  void SetUp() override {
    memory::InitMemory();
    memory::ClearSelections();
    frontend::ClearTerminal();
  }

  Ranges List() const {
    Ranges r;
    for (int i = 0; i < memory::SelCount; ++i) r.push_back({memory::SelStart.Get(i), memory::SelEnd.Get(i)});
    return r;
  }
  // The finished terminal lines.
  std::vector<std::string> Terminal() const {
    auto lines = frontend::TerminalLines();
    lines.pop_back();
    return lines;
  }
  memory::HexLoadResult Load(const std::string& text) {
    home.Write("in.hex", text);
    return memory::LoadHexFile("in.hex");
  }
  void Fill(std::int32_t from, std::int32_t to, bool defined = true) {
    for (std::int32_t a = from; a <= to; ++a) {
      memory::SetMemByte(a, static_cast<std::uint8_t>(a * 7 + (a >> 16)));
      memory::SetMemDefined(a, defined);
    }
  }

  testsupport::TempProgramFolder home;
};

}  // namespace hextest
