// Check boxes and option buttons set without a mouse click (by the program,
// or by an assistive tool's Toggle action): the window uses the state they
// show, at once where a click would act at once, and on OK.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

#include "../sfrdialogs/gui_helpers.h"
#include "board_port.h"
#include "dialog_fixture.h"
#include "link/FComPort.h"
#include "link/FTerminalSettings.h"
#include "link/serial_port.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "set_option.h"
#include "ui/FSaveAs.h"

// The widget application is made by this test program's environment
// (FDialogs_test.cpp) before any test runs.
namespace dialogtest {
namespace {

using guitest::Control;
using testsupport::kSetWithoutClick;
using testsupport::SetBy;
using testsupport::SetOption;

void PressOk(QDialog& w) { Control<QPushButton>(w, "BOk")->click(); }

class OptionsTest : public DialogTest {
 protected:
  void TearDown() override {
    (void)targetlink::SetPortOpen(false);
    if (board) board->Stop();
    ::unsetenv("TOVIREX_COM1");
  }
  std::unique_ptr<targetsim::Board> board;
};

TEST_F(OptionsTest, KLineTickedWithoutAClickIsTheLinkSetting) {
  targetsim::Config c;
  c.initialPhase = targetsim::Phase::Monitor;
  testsupport::StartBoardOnPort1(board, c);
  ASSERT_FALSE(HasFatalFailure());
  FComPort w;
  w.initialize();
  auto* kline = Control<QCheckBox>(w, "CKline");
  for (SetBy by : kSetWithoutClick) {
    SCOPED_TRACE(testsupport::Name(by));
    settings::KLine = 0;
    w.initialize();
    w.show();
    SetOption(kline, true, by);
    EXPECT_EQ(settings::KLine, 1);  // stored when chosen, as a click does
    PressOk(w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(settings::KLine, 1);
    w.show();
    EXPECT_TRUE(kline->isChecked());  // shown again as chosen
    // Cleared the same way, then Cancel: the choice stays stored.
    SetOption(kline, false, by);
    Control<QPushButton>(w, "BCancel")->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(settings::KLine, 0);
  }
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(OptionsTest, TerminalModeSetWithoutAClickIsStoredOnOk) {
  FTerminalSettings w;
  for (SetBy by : kSetWithoutClick) {
    SCOPED_TRACE(testsupport::Name(by));
    settings::TerminalMode = 2;
    w.GetPreferences();
    w.show();
    SetOption(Control<QRadioButton>(w, "OTModeHex"), true, by);
    EXPECT_EQ(settings::TerminalMode, 2);  // not before OK
    PressOk(w);
    EXPECT_EQ(settings::TerminalMode, 1);
    w.GetPreferences();
    w.show();
    SetOption(Control<QRadioButton>(w, "OTModeASCII"), true, by);
    PressOk(w);
    EXPECT_EQ(settings::TerminalMode, 2);
  }
  // Showing a mode chooses nothing: a mode from a preference file that is
  // neither 1 nor 2 shows as text and stays as it is.
  SetOption(Control<QRadioButton>(w, "OTModeHex"), true, SetBy::Program);
  settings::TerminalMode = 0;
  w.GetPreferences();
  EXPECT_TRUE(Control<QRadioButton>(w, "OTModeASCII")->isChecked());
  PressOk(w);
  EXPECT_EQ(settings::TerminalMode, 0);
}

// The image holds 16 defined bytes at 010000, all of them selected; the block
// takes the first 8. Each file has the address record of the format shown.
TEST_F(OptionsTest, SaveAsFormatAndLocationSetWithoutAClickAreWritten) {
  for (int i = 0; i < 16; ++i) {
    memory::SetMemByte(0x10000 + i, static_cast<std::uint8_t>(0x30 + i));
    memory::SetMemDefined(0x10000 + i, true);
  }
  memory::AddSelection(0x10000, 0x1000F);
  const std::string eight = ":0800000030313233343536375C";
  const std::string sixteen = ":10000000303132333435363738393A3B3C3D3E3F78";
  settings::SaveAsPath = home.path();
  settings::SaveAsRecordSize = 16;
  FSaveAs w;
  w.initialize();
  auto* start = Control<QLineEdit>(w, "TStartAddress");
  auto* end = Control<QLineEdit>(w, "TEndAddress");
  for (SetBy by : kSetWithoutClick) {
    SCOPED_TRACE(testsupport::Name(by));
    const std::string tag = by == SetBy::Program ? "p" : "a";
    settings::SaveAsFormat = 20;
    settings::SaveAsLocation = 0;
    w.get_preferences();
    w.show();
    SetOption(Control<QRadioButton>(w, "O32"), true, by);
    SetOption(Control<QRadioButton>(w, "OByBlock"), true, by);
    EXPECT_EQ(settings::SaveAsLocation, 1);  // at once, as a click does
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(end->isEnabled());
    start->setText("010000");
    end->setText("010007");
    Control<QLineEdit>(w, "TFilename")->setText(QString::fromStdString("block" + tag));
    PressOk(w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(home.Read("block" + tag + ".hex"), ":020000040001F9\r\n" + eight + "\r\n:00000001FF\r\n");
    EXPECT_EQ(settings::SaveAsFormat, 32);

    w.get_preferences();
    w.show();
    SetOption(Control<QRadioButton>(w, "O20"), true, by);
    SetOption(Control<QRadioButton>(w, "OBySelection"), true, by);
    EXPECT_EQ(settings::SaveAsLocation, 0);
    EXPECT_FALSE(start->isEnabled());
    EXPECT_FALSE(end->isEnabled());
    Control<QLineEdit>(w, "TFilename")->setText(QString::fromStdString("sel" + tag));
    PressOk(w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(home.Read("sel" + tag + ".hex"), ":020000021000EC\r\n" + sixteen + "\r\n:00000001FF\r\n");
    EXPECT_EQ(settings::SaveAsFormat, 20);
  }
  EXPECT_TRUE(dialogs.asked.empty());
}

}  // namespace
}  // namespace dialogtest
