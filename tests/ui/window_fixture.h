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

}  // namespace uitest
