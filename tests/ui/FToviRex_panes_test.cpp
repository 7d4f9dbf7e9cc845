// The main window's panes: the SFR window, the terminal's display, the
// shortcuts and the controls greyed out while the link is held.
#include <QAccessible>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>

#include "commands/sfr_refresh.h"
#include "link/transport.h"
#include "settings/sfr_lines.h"
#include "settings/sfr_table.h"
#include "set_option.h"
#include "window_fixture.h"

namespace {

using namespace uitest;

// ---- SFR window -------------------------------------------------------------

class SfrWindow : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    settings::SfrCount = 0;
    for (auto [name, addr] : std::vector<std::pair<const char*, std::int32_t>>{
             {"AVERYLONGSFR", 0xF000}, {"PSW", 0xFF10}, {"SP", 0xFE12}}) {
      settings::TSfr s;
      s.Name = name;
      s.Address = addr;
      settings::SfrTable[settings::SfrCount++] = s;
    }
    memory::SetMemByte(0xFF10, 0x03);
    memory::SetMemByte(0xFF11, 0x02);
    list = window->findChild<QListWidget*>("ISfr");
  }
  QStringList Shown() const {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  void Click(const char* button) { window->findChild<QPushButton*>(button)->click(); }
  QListWidget* list = nullptr;
};

TEST_F(SfrWindow, ShowsTheLinesAndRemovesTheSelectedOne) {
  for (const char* n : {"PSW", "AVERYLONGSFR", "SP"}) settings::AddSfr(settings::FindSfr(n));
  EXPECT_EQ(Shown(), (QStringList{"PSW        00FF10  0203", "AVERYLONGSFR00F000  0000", "SP         00FE12  0000"}));
  EXPECT_EQ(list->font().family(), "Courier New");
  Click("BRemove");  // nothing selected: nothing removed
  EXPECT_EQ(list->count(), 3);
  // A name that runs into the address column still finds its SFR.
  list->setCurrentRow(1);
  Click("BRemove");
  EXPECT_EQ(Shown(), (QStringList{"PSW        00FF10  0203", "SP         00FE12  0000"}));
  EXPECT_EQ(settings::SfrTable[settings::FindSfr("AVERYLONGSFR")].Shown, 0);
  // The refresh rebuilds the lines from the image.
  memory::SetMemByte(0xFE12, 0x34);
  commands::RefreshSfr();
  EXPECT_EQ(Shown().back(), "SP         00FE12  0034");
}

TEST_F(SfrWindow, SelectionStaysOnItsSfrWhenOtherLinesComeAndGo) {
  for (const char* n : {"PSW", "AVERYLONGSFR", "SP"}) settings::AddSfr(settings::FindSfr(n));
  list->setCurrentRow(1);
  // A line above the selected one goes (_removesfr): Remove still takes the
  // selected SFR, not the one that moved up into its row.
  settings::RemoveSfr(settings::FindSfr("PSW"));
  settings::AddSfr(settings::FindSfr("PSW"));  // and one comes at the end
  Click("BRemove");
  EXPECT_EQ(Shown(), (QStringList{"SP         00FE12  0000", "PSW        00FF10  0203"}));
  // The selected line itself went: nothing is selected, a second Remove
  // removes nothing.
  Click("BRemove");
  EXPECT_EQ(list->count(), 2);
}

TEST_F(SfrWindow, ChangeAndDoubleClickOpenTheEditorOnTheLinesSfr) {
  std::vector<std::int16_t> opened;
  window->OpenSfrEditor = [&](std::int16_t i) { opened.push_back(i); };
  bool picker = false;
  window->OpenSfrPicker = [&] { picker = true; };
  settings::AddSfr(settings::FindSfr("SP"));
  settings::AddSfr(settings::FindSfr("AVERYLONGSFR"));
  Click("BChange");  // nothing selected
  EXPECT_TRUE(opened.empty());
  list->setCurrentRow(1);
  Click("BChange");
  ShowActive(*window);
  const QRect r = list->visualItemRect(list->item(0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(opened, (std::vector<std::int16_t>{settings::FindSfr("AVERYLONGSFR"), settings::FindSfr("SP")}));
  Click("BAdd");
  EXPECT_TRUE(picker);
}

// Remove and Change take the line the list shows selected, however it came
// to be selected; an assistive tool's selection leaves the list's current
// line where it was.
TEST_F(SfrWindow, RemoveAndChangeTakeTheLineShownSelected) {
  std::vector<std::int16_t> opened;
  window->OpenSfrEditor = [&](std::int16_t i) { opened.push_back(i); };
  for (const char* n : {"PSW", "AVERYLONGSFR", "SP"}) settings::AddSfr(settings::FindSfr(n));
  for (testsupport::SetBy by : testsupport::kSetWithoutClick) {
    SCOPED_TRACE(testsupport::LineName(by));
    list->setCurrentRow(0, QItemSelectionModel::NoUpdate);  // the cursor, no choice
    list->clearSelection();
    testsupport::SelectLine(list, list->count() - 1, by);
    Click("BChange");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back(), settings::FindSfr(by == testsupport::SetBy::Program ? "SP" : "AVERYLONGSFR"));
    opened.clear();
    Click("BRemove");
  }
  EXPECT_EQ(Shown(), (QStringList{"PSW        00FF10  0203"}));
}

TEST_F(SfrWindow, ChangeWaitsWhileTheLinkIsHeld) {
  // The editor reads its SFR from the target: while another exchange holds
  // the line, neither Change nor a double click opens it.
  std::vector<std::int16_t> opened;
  window->OpenSfrEditor = [&](std::int16_t i) { opened.push_back(i); };
  settings::AddSfr(settings::FindSfr("SP"));
  ShowActive(*window);
  auto* change = window->findChild<QPushButton*>("BChange");
  const QRect r = list->visualItemRect(list->item(0));
  {
    targetlink::LinkHold hold;
    EXPECT_FALSE(change->isEnabled());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_TRUE(opened.empty());
  }
  EXPECT_TRUE(change->isEnabled());
  change->click();
  EXPECT_EQ(opened, std::vector<std::int16_t>{settings::FindSfr("SP")});
}

TEST_F(SfrWindow, ExposesItsLinesToAssistiveTools) {
  settings::AddSfr(settings::FindSfr("PSW"));
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text(QAccessible::Name), "SFR window");
  bool found = false;
  for (int i = 0; i < a->childCount(); ++i)
    if (a->child(i)->text(QAccessible::Name) == "PSW        00FF10  0203") found = true;
  EXPECT_TRUE(found);
}

// ---- Terminal -----------------------------------------------------------------

TEST_F(MainWindow, TerminalShowsExactlyTheTerminalsLinesAsTheyComeAndGo) {
  auto* view = window->findChild<QPlainTextEdit*>("ITerminal");
  auto expected = [] {
    QStringList l;
    for (const auto& s : frontend::TerminalLines()) l << QString::fromLatin1(s.c_str());
    return l.join('\n');
  };
  // Lines finished, a line continued over calls, the oldest lines dropped
  // once the terminal is full, several calls between two redraws.
  int n = 0;
  for (int round = 0; round < 40; ++round) {
    for (int k = 0; k < round % 7 + 1; ++k) {
      frontend::Text2Buffer("line " + std::to_string(n++) + "\r\n");
      std::string many;
      for (int j = 0; j < 30; ++j) many += "bulk " + std::to_string(n++) + "\r\n";
      frontend::Text2Buffer(many);
      frontend::Text2Buffer("part ");
    }
    // The display follows within a frame time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->toPlainText() == expected(); }, 2000)) << round;
  }
  EXPECT_EQ(view->document()->blockCount(), static_cast<int>(frontend::TerminalLineCount()));
  // The end stays in view.
  EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
  // Emptied: the display starts again.
  frontend::ClearTerminal();
  frontend::Text2Buffer("x\xE9\r\n");
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->toPlainText() == QString::fromLatin1("x\xE9\n"); }, 2000));
  // What a screen reader reads.
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->textInterface(), nullptr);
  EXPECT_EQ(a->textInterface()->text(0, a->textInterface()->characterCount()), view->toPlainText());
}

TEST_F(MainWindow, AFullTerminalTakesANewLineWithoutBeingRebuilt) {
  auto* view = window->findChild<QPlainTextEdit*>("ITerminal");
  std::string many;
  for (int i = 0; i < 1200; ++i) many += "an earlier line of the session, number " + std::to_string(i) + "\r\n";
  frontend::Text2Buffer(many);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->toPlainText().endsWith("number 1199\n"); }, 2000));
  // What the display changes for one more line: the oldest line out, the new
  // one in; never the whole text.
  int removed = 0, added = 0;
  QObject::connect(view->document(), &QTextDocument::contentsChange, [&](int, int r, int a) {
    removed += r;
    added += a;
  });
  frontend::Text2Buffer("one more line\r\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->toPlainText().endsWith("one more line\n"); }, 2000));
  EXPECT_LT(removed, 200);
  EXPECT_LT(added, 200);
  EXPECT_EQ(view->document()->blockCount(), static_cast<int>(frontend::TerminalLineCount()));
}

// ---- Shortcuts, the link held -------------------------------------------------

TEST_F(MainWindow, ShortcutsWorkWhileATextBoxHasTheFocus) {
  ShowActive(*window);
  auto* command = window->findChild<QLineEdit*>("TCommand");
  command->setFocus();
  QTest::keyClicks(command, "abc");
  memory::AddSelection(0x10, 0x20);
  QTest::keyClick(command, Qt::Key_Z, Qt::ControlModifier);  // Clear all Selections, not the box's undo
  EXPECT_EQ(memory::SelCount, 0);
  EXPECT_EQ(command->text(), "abc");
  QTest::keyClick(command, Qt::Key_U, Qt::ControlModifier);  // Upload Selection
  EXPECT_EQ(Finished().back(), "*ERROR: Not Connected to Target");
  EXPECT_EQ(command->text(), "abc");
  // The same from the read-only terminal.
  frontend::ClearTerminal();
  window->findChild<QPlainTextEdit*>("ITerminal")->setFocus();
  QTest::keyClick(window->findChild<QPlainTextEdit*>("ITerminal"), Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Finished().back(), "*ERROR: Not Connected to Target");
}

TEST_F(MainWindow, WhatWouldStartAnExchangeIsGreyedWhileTheLinkIsHeld) {
  ShowActive(*window);
  auto* command = window->findChild<QLineEdit*>("TCommand");
  {
    targetlink::LinkHold hold;
    for (const char* e : {"UTargetConnect", "UTargetDownload", "UTargetUpload", "UTargetCompare", "UTargetRelocate",
                          "UScriptExecute", "UInterfaceSettings", "UScriptLastfile1"})
      EXPECT_FALSE(window->Entry(e)->isEnabled()) << e;
    for (const char* b : {"BConnect", "BUnconnect", "BReconnect", "BDownload", "BUpload", "BCompare", "BErase",
                          "BFunc0", "BASC02ASC1"})
      EXPECT_FALSE(window->Button(b)->isEnabled()) << b;
    // What only reads the image and the selections stays.
    EXPECT_TRUE(window->Entry("UFilePrint")->isEnabled());
    EXPECT_TRUE(window->Button("BDebug")->isEnabled());
    // Enter keeps the line for later.
    command->setText(":41");
    QTest::keyClick(command, Qt::Key_Return);
    EXPECT_EQ(command->text(), ":41");
    EXPECT_TRUE(Finished().empty());
  }
  EXPECT_TRUE(window->Entry("UTargetConnect")->isEnabled());
  EXPECT_TRUE(window->Button("BDownload")->isEnabled());
}

TEST_F(MainWindow, WhatChangesUnitsSelectionsOrTheImageIsGreyedWhileTheLinkIsHeld) {
  // The memory units, the selection list and the image are what a running
  // exchange reads block by block and driver by driver.
  const std::vector<const char*> entries = {"UTargetConfiguration", "UFileLoad",        "UFileLoadPreferences",
                                            "UFileSave",            "UEditCopy",        "UEditCut",
                                            "UEditPaste",           "UEditSelectRange", "UEditClearSelection",
                                            "UEditFill",            "UEditUnread"};
  const std::vector<const char*> buttons = {"BConfigure", "BLoad", "BSaveAs", "BCopy", "BCut", "BPaste"};
  auto* selectWindow = window->findChild<QToolButton*>("BSelectWindow");
  ASSERT_NE(selectWindow, nullptr);
  ShowActive(*window);
  for (int round = 0; round < 2; ++round) {  // the same again for a second exchange
    {
      targetlink::LinkHold hold;
      for (const char* e : entries) EXPECT_FALSE(window->Entry(e)->isEnabled()) << e;
      for (const char* b : buttons) EXPECT_FALSE(window->Button(b)->isEnabled()) << b;
      EXPECT_FALSE(selectWindow->isEnabled());
      // Their shortcuts do nothing meanwhile.
      memory::SetMemDefined(0x10, true);
      memory::AddSelection(0x10, 0x1F);
      QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);  // Clear all Selections
      QTest::keyClick(window.get(), Qt::Key_X, Qt::ControlModifier);  // Cut
      EXPECT_EQ(memory::SelCount, 1);
      EXPECT_TRUE(memory::IsMemDefined(0x10));
      EXPECT_TRUE(Asked().empty());
    }
    for (const char* e : entries) EXPECT_TRUE(window->Entry(e)->isEnabled()) << e;
    for (const char* b : buttons) EXPECT_TRUE(window->Button(b)->isEnabled()) << b;
    EXPECT_TRUE(selectWindow->isEnabled());
  }
  QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(memory::SelCount, 0);
}

TEST_F(MainWindow, MemoryViewHasItsPlace) {
  QWidget* place = window->findChild<QWidget*>("MemoryViewPlace");
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(place, window->MemoryViewPlace());
  EXPECT_NE(place->layout(), nullptr);  // the view goes into its layout
}

}  // namespace
