// The main window under test: one application for the program, a fresh
// program folder, scripted boxes and the shared state at its start values.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frontend/terminal.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "settings/globals.h"
#include "settings/mem_units.h"
#include "settings/sfr_lines.h"
#include "test_support.h"
#include "ui/FToviRex.h"

namespace uitest {

// The test program's one QApplication (the window needs a widget application).
inline void App() {
  static int argc = 1;
  static char name[] = "test_ui";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);  // also when run outside ctest
  if (!qApp) new QApplication(argc, argv);
}

// The finished terminal lines.
inline std::vector<std::string> Finished() {
  std::vector<std::string> lines = frontend::TerminalLines();
  lines.pop_back();
  return lines;
}

// Lets the window take over what the core changed (the terminal's redraw
// runs on the loop's next pass).
inline void Pump() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The window shown and active, so that its shortcuts and focus work.
inline void ShowActive(FToviRex& w) {
  w.show();
  QApplication::setActiveWindow(&w);
  w.activateWindow();
  (void)QTest::qWaitForWindowActive(&w, 1000);
}

// The main window made fresh for each test over the shared state at its start
// values, with a temporary program folder and scripted boxes.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    settings::InitGlobals();
    settings::DefaultPreferences();
    memory::InitMemory();
    memory::ClearSelections();
    frontend::ClearTerminal();
    settings::TargetState = 0;
    settings::MemUnitCount = 0;
    for (int k = 0; k < 4; ++k) {
      settings::LastScripts[k].clear();
      settings::UserScript[k].clear();
      settings::UserScriptEnabled[k] = 0;
    }
    window = std::make_unique<FToviRex>();
  }
  void TearDown() override {
    window.reset();
    settings::TargetState = 0;
    settings::ClearSfrLines();
  }

  testsupport::TempProgramFolder folder;
  testsupport::ScriptedDialogs dialogs;
  std::unique_ptr<FToviRex> window;
};

// The same with the status bar's text and the boxes' texts at hand.
class MainWindow : public WindowTest {
 protected:
  QString Status() const { return window->statusBar()->findChild<QLabel*>("LStatus")->text(); }
  std::vector<std::string> Asked() const { return dialogs.Texts(); }
};

}  // namespace uitest
