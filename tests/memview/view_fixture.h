// Common set-up of the memory view tests: a fresh image, selection list and
// display settings, scripted message boxes, a recording host and a view drawn
// at address 0; helpers that type and select the way the widget reports it.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "memory/memory_image.h"
#include "memory/selections.h"
#include "memory/text_helpers.h"
#include "settings/globals.h"
#include "test_support.h"
#include "ui/memory_view.h"

namespace viewtest {

using Ranges = std::vector<std::pair<std::int32_t, std::int32_t>>;

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    memory::InitMemory();
    memory::ClearSelections();
    settings::DefaultPreferences();
    settings::AbortScript = 0;
    view = ui::MemoryView{};
    view.RefreshMemory();
  }

  static ui::ViewKey KeyOf(char ch) {
    return std::isxdigit(static_cast<unsigned char>(ch)) || ch == '.' ? ui::ViewKey::Entry : ui::ViewKey::Other;
  }

  // Types the characters into the focused cell: press, then release in the
  // cell that has the focus by then.
  void Type(const std::string& chars) {
    for (char ch : chars) {
      view.CellKeyDown(view.focusCell, KeyOf(ch), std::string(1, ch));
      view.CellKeyUp(view.focusCell, KeyOf(ch), false);
    }
  }
  // Clicks a cell so that it has the focus with its text selected.
  void FocusAt(int cell) {
    view.CellMouseDown(cell, true);
    view.CellMouseUp(cell, true);
  }
  void Press(ui::ViewKey key) { view.CellKeyDown(view.focusCell, key, ""); }
  void Release(ui::ViewKey key) { view.CellKeyUp(view.focusCell, key, false); }

  static Ranges List() {
    Ranges out;
    for (int i = 0; i < memory::SelCount; ++i) out.emplace_back(memory::SelStart(i), memory::SelEnd(i));
    return out;
  }
  static void Select(const Ranges& ranges) {
    memory::ClearSelections();
    for (const auto& r : ranges) memory::AddSelection(r.first, r.second);
  }
  // A byte of the image as an upload leaves it: defined and valid.
  static void PutValid(std::int32_t address, std::uint8_t value) {
    memory::SetMemByte(address, value);
    memory::SetMemDefined(address, true);
    memory::SetMemValid(address, true);
  }
  bool Marked(int cell) const { return view.page.background[cell] == settings::ColorBgMarked; }

  testsupport::ScriptedDialogs dialogs;
  testsupport::RecordingHost host;
  ui::MemoryView view;
};

}  // namespace viewtest
