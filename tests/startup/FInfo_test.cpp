// The start-up with its windows: the splash shows with the main window, moves
// its progress bar through its values while both are up, and is hidden (not
// destroyed) at the end; the About box is loaded with the version.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>

#include "startup_fixture.h"
#include "ui/FAbout.h"
#include "ui/FInfo.h"
#include "ui/startup_gui.h"
#include "ui/version.h"

namespace startuptest {
namespace {

struct Seen {
  int value;
  bool splashVisible;
  bool mainVisible;
};

TEST_F(StartUpFixture, SplashFollowsTheStartUpAndIsHiddenAtItsEnd) {
  Ship({"mctypes.dat", "default.ini", "SFRDEF", "MEMDEF", "CMDDEF"});
  QMainWindow main;
  FInfo* splash = ui::Splash(&main);
  EXPECT_EQ(splash->windowTitle(), "Launching Tovirex");
  auto* text = splash->findChild<QLabel*>("LInfo");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "Please wait while loading Tovirex ...");
  auto* bar = splash->findChild<QProgressBar*>("XProgress");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);

  std::vector<Seen> seen;
  QObject::connect(bar, &QProgressBar::valueChanged,
                   [&](int v) { seen.push_back({v, splash->isVisible(), main.isVisible()}); });
  ui::RunStartUp(&main);

  std::vector<int> values;
  for (const Seen& s : seen) {
    values.push_back(s.value);
    EXPECT_TRUE(s.splashVisible) << s.value;
    EXPECT_TRUE(s.mainVisible) << s.value;
  }
  EXPECT_EQ(values, (std::vector<int>{1, 20, 30, 50, 70, 80, 90}));
  EXPECT_FALSE(splash->isVisible());
  EXPECT_TRUE(main.isVisible());
  EXPECT_EQ(ui::Splash(&main), splash);  // it stays loaded
  // The main window came up under the hourglass.
  testsupport::ExpectHourglassRestored(host);

  FAbout* about = ui::AboutBox(&main);
  EXPECT_EQ(about->parent(), &main);  // made during the start-up
  EXPECT_EQ(about->Version().toStdString(), ui::ProgramVersionLabel());
  EXPECT_FALSE(about->isVisible());
}

}  // namespace
}  // namespace startuptest
