// Controls set without a mouse click (by the program, or by an assistive
// tool's Toggle action or text edit): the window uses the state they show, at
// once where a click would act at once, and on OK.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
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
#include "ui/FFileLoad.h"
#include "ui/FFileSave.h"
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

int Row(QListWidget* list, const QString& text) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == text) return i;
  ADD_FAILURE() << text.toStdString() << " not listed";
  return 0;
}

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

// Each list stores its choice at once, however it was made; OK then switches
// the port. Showing the settings again (start-up, a preference load, the
// window shown) chooses nothing.
TEST_F(OptionsTest, ListEntriesChosenWithoutAClickAreTheLinkSettings) {
  targetsim::Config c;
  c.initialPhase = targetsim::Phase::Monitor;
  testsupport::StartBoardOnPort1(board, c);
  ASSERT_FALSE(HasFatalFailure());
  settings::BaudRate = 19200;
  FComPort w;
  w.initialize();
  EXPECT_EQ(settings::ComPort, 1);
  EXPECT_EQ(settings::BaudRate, 19200);
  EXPECT_EQ(Control<QComboBox>(w, "DBaudrate")->currentText(), "19200");
  struct Case {
    const char* list;
    int index;
    std::int32_t (*setting)();
    std::int32_t stored;
  };
  const Case cases[] = {
      {"DPortNumber", 2, [] { return std::int32_t{settings::ComPort}; }, 3},
      {"DParity", 2, [] { return std::int32_t{settings::Parity}; }, 2},
      {"DData", 0, [] { return std::int32_t{settings::DataBits}; }, 7},
      {"DStopbits", 1, [] { return std::int32_t{settings::StopBits}; }, 2},
      {"DBaudrate", 10, [] { return settings::BaudRate; }, 115200},
  };
  w.show();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.list);
    testsupport::ChooseEntry(Control<QComboBox>(w, k.list), k.index);
    EXPECT_EQ(k.setting(), k.stored);  // stored when chosen, as a choice by hand is
  }
  // Back to a line the pseudo-terminal takes (8N1 on port 1), then OK.
  for (const auto& [list, index] : {std::pair{"DPortNumber", 0}, {"DParity", 0}, {"DData", 1}, {"DStopbits", 0}})
    testsupport::ChooseEntry(Control<QComboBox>(w, list), index);
  PressOk(w);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(targetlink::XSerialInterface().Settings(), " 115200,n, 8, 1");
  EXPECT_EQ(board->LineBaud(), 115200);
  w.show();  // shown again: the lists keep the choice
  EXPECT_EQ(Control<QComboBox>(w, "DBaudrate")->currentText(), "115200");
  EXPECT_EQ(settings::BaudRate, 115200);
  EXPECT_TRUE(dialogs.asked.empty());
}

// The file chosen is the line the file list shows selected, however it came
// to be selected; an assistive tool's selection leaves the list's current
// line elsewhere.
TEST_F(OptionsTest, LoadTakesTheFileTheListShowsSelected) {
  home.Write("a.hex", ":01000000AA55\r\n:00000001FF\r\n");
  home.Write("b.hex", ":01000000BB44\r\n:00000001FF\r\n");
  FFileLoad w;
  auto* files = Control<QListWidget>(w, "XFilelist");
  for (SetBy by : kSetWithoutClick) {
    SCOPED_TRACE(testsupport::LineName(by));
    memory::InitMemory();
    w.SetType(0);
    w.get_preferences();
    w.show();
    ASSERT_EQ(files->count(), 2);
    files->setCurrentRow(Row(files, "a.hex"), QItemSelectionModel::NoUpdate);  // the cursor, no choice
    testsupport::SelectLine(files, Row(files, "b.hex"), by);
    PressOk(w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(memory::GetMemByte(0), 0xBB);
    EXPECT_EQ(settings::LoadFile[0], "b.hex");
  }
  EXPECT_TRUE(dialogs.asked.empty());
}

// A file type chosen without a click lists its files and is the one
// remembered; Save File as gives ".hex" only to the first type.
TEST_F(OptionsTest, AFileTypeChosenWithoutAClickIsUsed) {
  home.Write("a.hex", ":00000001FF\r\n");
  home.Write("notes.txt", "");
  settings::SaveAsPath = home.path();
  FFileLoad load;
  load.SetType(0);
  load.get_preferences();
  load.show();
  auto* files = Control<QListWidget>(load, "XFilelist");
  ASSERT_EQ(files->count(), 1);
  testsupport::ChooseEntry(Control<QComboBox>(load, "DFiletype"), 1);
  EXPECT_EQ(files->count(), 2);
  load.set_preferences();
  EXPECT_EQ(settings::LoadFileType[0], 1);

  for (int i = 0; i < 16; ++i) memory::SetMemDefined(0x100 + i, true);
  memory::AddSelection(0x100, 0x10F);
  FSaveAs saveAs;
  saveAs.initialize();
  saveAs.get_preferences();
  saveAs.show();
  testsupport::ChooseEntry(Control<QComboBox>(saveAs, "DFiletype"), 1);
  EXPECT_EQ(Control<QListWidget>(saveAs, "XFilelist")->count(), 2);
  Control<QLineEdit>(saveAs, "TFilename")->setText("plain");
  PressOk(saveAs);
  EXPECT_FALSE(saveAs.isVisible());
  EXPECT_TRUE(std::filesystem::exists(home.path() + "/plain"));
  EXPECT_FALSE(std::filesystem::exists(home.path() + "/plain.hex"));
  EXPECT_EQ(settings::SaveAsFileType, 1);
  EXPECT_TRUE(dialogs.asked.empty());
}

// A drive chosen without a click shows its root, as a drive chosen by hand.
// The test's own folder stands in for a second file system, so that no other
// drive of the machine is read.
TEST_F(OptionsTest, ADriveChosenWithoutAClickShowsItsRoot) {
  home.Write("disk/a.hex", "");
  FFileLoad w;
  w.SetType(0);
  w.get_preferences();
  w.show();
  auto* drives = Control<QComboBox>(w, "XDrivelist");
  const std::string disk = home.path() + "/disk";
  drives->addItem(QString::fromStdString(disk));
  testsupport::ChooseEntry(drives, drives->count() - 1);
  EXPECT_EQ(w.Model().Browser().Folder(), disk);
  EXPECT_EQ(Control<QLabel>(w, "LFolder")->text().toStdString(), disk);
  EXPECT_EQ(Control<QListWidget>(w, "XFilelist")->count(), 1);
  EXPECT_TRUE(dialogs.asked.empty());
}

// A file of the list selected without a click gives its name to the name box
// of the save windows, as a click on it does.
TEST_F(OptionsTest, AFileSelectedWithoutAClickNamesTheFileToSave) {
  home.Write("old.hex", "");
  home.Write("old.ini", "");
  settings::SaveAsPath = home.path();
  FSaveAs saveAs;
  saveAs.initialize();
  FFileSave save;
  save.SetType(3);
  for (SetBy by : kSetWithoutClick) {
    SCOPED_TRACE(testsupport::LineName(by));
    saveAs.get_preferences();
    saveAs.show();
    auto* files = Control<QListWidget>(saveAs, "XFilelist");
    testsupport::SelectLine(files, Row(files, "old.hex"), by);
    EXPECT_EQ(Control<QLineEdit>(saveAs, "TFilename")->text(), "old.hex");
    saveAs.hide();
    save.get_preferences();
    save.show();
    files = Control<QListWidget>(save, "XFilelist");
    testsupport::SelectLine(files, Row(files, "old.ini"), by);
    EXPECT_EQ(Control<QLineEdit>(save, "TFilename")->text(), "old.ini");
    save.hide();
  }
}

// The block's addresses put in without typing (an assistive tool's edit, the
// program) are checked as typed and formatted as when left; OK writes the
// block they show.
TEST_F(OptionsTest, SaveAsAddressesSetWithoutTypingAreChecked) {
  for (int i = 0; i < 16; ++i) {
    memory::SetMemByte(0x10 + i, static_cast<std::uint8_t>(0x30 + i));
    memory::SetMemDefined(0x10 + i, true);
  }
  settings::SaveAsPath = home.path();
  settings::SaveAsLocation = 1;
  FSaveAs w;
  w.initialize();
  auto* start = Control<QLineEdit>(w, "TStartAddress");
  auto* end = Control<QLineEdit>(w, "TEndAddress");
  for (SetBy by : kSetWithoutClick) {
    SCOPED_TRACE(testsupport::TextName(by));
    const std::string name = by == SetBy::Program ? "p" : "a";
    w.get_preferences();
    w.show();
    EXPECT_EQ(start->text(), "000000");  // shown as it was stored
    testsupport::SetText(start, "1G", by);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"No Hexadecimal number !"});
    testsupport::SetText(start, "18", by);
    EXPECT_EQ(start->text(), "000018");
    testsupport::SetText(end, "1b", by);
    EXPECT_EQ(end->text(), "00001B");
    Control<QLineEdit>(w, "TFilename")->setText(QString::fromStdString(name));
    PressOk(w);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(home.Read(name + ".hex"), ":020000020000FC\r\n:0400180038393A3BFE\r\n:00000001FF\r\n");
    settings::SaveAsStart = 0;
    dialogs.asked.clear();
  }
}

}  // namespace
}  // namespace dialogtest
