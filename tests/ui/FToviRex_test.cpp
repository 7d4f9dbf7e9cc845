// The main window's controls: menus, buttons and their tool tips, the status
// bar, the recent scripts, the prompts of Fill, Relocate Monitor and Remove
// User Script and the feature buttons. The SFR window, the terminal and the
// shortcuts are in FToviRex_panes_test.cpp.
#include <QAccessible>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>
#include <sys/wait.h>

#include "commands/script_engine.h"
#include "settings/mem_units.h"
#include "settings/preferences.h"
#include "window_fixture.h"

namespace {

using namespace uitest;

// ---- Menus and buttons ------------------------------------------------------

TEST_F(MainWindow, MenusHoldEveryEntryWithItsCaptionAndShortcut) {
  // The two strings besides the name are compared exactly with the menu's action. An empty
  // shortcut is a check too: QKeySequence("") is the empty sequence, so an entry listed with ""
  // fails once it gains a shortcut.
  struct Entry {
    const char* name;
    const char* caption;  // "-" for a separator
    const char* shortcut;
  };
  struct Menu {
    const char* name;
    const char* title;
    std::vector<Entry> entries;
  };
  // The order here is part of the test. Menus and entries are compared position by position, so
  // moving, adding or removing an entry in the window needs the same change in this table. The
  // four UScriptLastfile entries have empty captions because no script has run yet.
  const std::vector<Menu> table = {
      {"PFile",
       "File",
       {{"UFileLoad", "Load ...", "Ctrl+O"},
        {"UFileSave", "Save As ...", "Ctrl+S"},
        {"USeparator0", "-", ""},
        {"UFilePrint", "Print Selection", ""},
        {"USeparator9", "-", ""},
        {"UFileLoadPreferences", "Load Preferences...", ""},
        {"UFileSavePreferences", "Save Preferences...", ""}}},
      {"PEdit",
       "Edit",
       {{"UEditCopy", "Copy", "Ctrl+C"},
        {"UEditCut", "Cut", "Ctrl+X"},
        {"UEditPaste", "Paste", "Ctrl+V"},
        {"USeparator2", "-", ""},
        {"UEditSelectRange", "Add Selection ...", "Ctrl+R"},
        {"UEditClearSelection", "Clear all Selections", "Ctrl+Z"},
        {"USeparator7", "-", ""},
        {"UEditFill", "Fill", "Ctrl+F"},
        {"UEditUnread", "Unread", ""}}},
      {"PTarget",
       "Target",
       {{"UTargetConfiguration", "Configuration ...", "Ctrl+Q"},
        {"USeparator5", "-", ""},
        {"UTargetConnect", "Connect", "Ctrl+T"},
        {"UTargetReconnect", "Reconnect", ""},
        {"UTargetASC02ASC1", "ASC02ASC1", ""},
        {"UTargetDisconnect", "Disconnect", ""},
        {"UDisplayResetConfig", "Display Reset Configuration", ""},
        {"USeparator3", "-", ""},
        {"UTargetDownload", "Download Selection", "Ctrl+D"},
        {"UTargetUpload", "Upload Selection", "Ctrl+U"},
        {"UTargetCompare", "Compare Selection", ""},
        {"USeparator8", "-", ""},
        {"UTargetRelocate", "Relocate Monitor", ""},
        {"UTargetDisassemble", "Disassemble / Debug", ""}}},
      {"PInterface",
       "Interface",
       {{"UInterfaceSettings", "Settings...", ""}, {"UTerminalSettings", "Terminal Settings...", ""}}},
      {"PScript",
       "Script",
       {{"UScriptExecute", "Execute...", ""},
        {"UScriptSelectUserScript", "Assign User Script...", ""},
        {"UScriptRemoveUserScript", "Remove User Script...", ""},
        {"UScriptLastfile1", "", ""},
        {"UScriptLastfile2", "", ""},
        {"UScriptLastfile3", "", ""},
        {"UScriptLastfile4", "", ""}}},
      {"PHelp", "Help", {{"UHelpIndex", "Contents", ""}, {"UHelpAbout", "About", ""}}},
  };
  const QList<QAction*> bar = window->menuBar()->actions();
  // The sizes are asserted, not just expected, because the loops below index the action lists with
  // the table's positions; a shorter list would be read past its end.
  ASSERT_EQ(bar.size(), static_cast<qsizetype>(table.size()));
  for (std::size_t m = 0; m < table.size(); ++m) {
    QMenu* menu = bar[static_cast<qsizetype>(m)]->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), table[m].name);
    EXPECT_EQ(menu->title(), table[m].title);
    const QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), static_cast<qsizetype>(table[m].entries.size())) << table[m].title;
    for (std::size_t i = 0; i < table[m].entries.size(); ++i) {
      const Entry& e = table[m].entries[i];
      QAction* a = entries[static_cast<qsizetype>(i)];
      SCOPED_TRACE(e.name);
      EXPECT_EQ(a->objectName(), e.name);
      // The caption is turned into a std::string so that its characters are compared; == on two
      // const char* would compare addresses. A separator leaves the loop body here, so its caption
      // and shortcut columns go unchecked.
      if (std::string(e.caption) == "-") {
        EXPECT_TRUE(a->isSeparator());
        continue;
      }
      EXPECT_EQ(a->text(), e.caption);
      EXPECT_EQ(a->shortcut(), QKeySequence(e.shortcut));
    }
  }
  // The recent scripts stay hidden until a script fills them.
  for (int k = 1; k <= 4; ++k) EXPECT_FALSE(window->Entry(QString("UScriptLastfile%1").arg(k))->isVisible());
}

TEST_F(MainWindow, PictureButtonsCarryTheirToolTipsAsNames) {
  // The buttons' object names with their tool tips, in the order they stand on screen. The same
  // text must also be the accessible name, since a button with only a picture has no caption for a
  // screen reader. The BFunc buttons expect both to be empty while no user script is assigned.
  const std::vector<std::pair<const char*, const char*>> table = {
      {"BLoad", "Load file"},
      {"BSaveAs", "Save selection to file"},
      {"BCopy", "Copy selection to clipboard"},
      {"BCut", "Cut selection"},
      {"BPaste", "Paste into selection"},
      {"BConfigure", "Configure Hardware"},
      {"BConnect", "Connect target"},
      {"BUnconnect", "Disconnect"},
      {"BReconnect", "Reconnect"},
      {"BDownload", "Download selection to target"},
      {"BUpload", "Upload target memory into selection"},
      {"BCompare", "Compare selection with target memory"},
      {"BDebug", "Disassemble / Debug"},
      {"BProgram", "Intelligent Program of Selection into Flash / Otp"},
      {"BErase", "Erase Section"},
      {"BStatus", "Get Flash Status"},
      {"BProtect", "Protect Flash"},
      {"BUnprotect", "Unprotect Flash"},
      {"BLock", "Lock Flash"},
      {"BUnlock", "Unlock Flash"},
      {"BFunc0", ""},
      {"BFunc1", ""},
      {"BFunc2", ""},
      {"BFunc3", ""},
      {"BASC02ASC1", "ASC02ASC1"},
  };
  // Left to right along the top, in the table's order.
  ShowActive(*window);
  QList<QToolButton*> row = window->findChild<QWidget*>("ButtonRow")->findChildren<QToolButton*>();
  // findChildren() follows the object tree, not the screen, so the buttons are sorted by their x
  // position. That position means something only once the layout has run, which is why the window
  // is shown first. Hidden buttons have no place in the layout and are filtered out before the
  // order is compared.
  std::sort(row.begin(), row.end(), [](QToolButton* a, QToolButton* b) { return a->x() < b->x(); });
  for (const auto& [name, tip] : table) {
    SCOPED_TRACE(name);
    QToolButton* b = window->Button(name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->toolTip(), tip);
    EXPECT_EQ(b->accessibleName(), tip);
    EXPECT_FALSE(b->icon().isNull());
  }
  // The loop above only proves that the table's buttons exist. This count also catches a button
  // added to the row but not to the table.
  EXPECT_EQ(row.size(), static_cast<qsizetype>(table.size()));
  // The always-visible ones stand in the table's order.
  std::vector<std::string> visible, expected;
  for (QToolButton* b : row)
    if (b->isVisible()) visible.push_back(b->objectName().toStdString());
  for (const auto& [name, tip] : table)
    if (window->Button(name)->isVisible()) expected.push_back(name);
  EXPECT_EQ(visible, expected);
  // Of the table's 25 buttons, the 7 flash buttons and the 4 BFunc buttons are hidden, which
  // leaves 25 - 7 - 4 = 14. A new button that is always visible raises this number.
  EXPECT_EQ(visible.size(), 14u);  // flash and user-script buttons hidden without units and scripts
}

TEST_F(MainWindow, EveryControlHasAnAccessibleName) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // Only the kinds of widget a user operates or reads are checked: buttons, line edits, lists
    // and the plain text view. Plain containers, labels and the like are passed over.
    if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w) && !qobject_cast<QListWidget*>(w) &&
        !qobject_cast<QPlainTextEdit*>(w))
      continue;
    if (w->objectName().startsWith("qt_")) continue;  // Qt's own parts (scroll bar buttons ...)
    if (w->objectName().startsWith("BFunc")) continue;  // named by their script when shown
    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
  }
}

// ---- Status bar, controller box ---------------------------------------------

TEST_F(MainWindow, StatusBarNamesTheTargetState) {
  // Indexed by TargetState, 0 to 7. The comparison is exact, including trailing blanks: state 4
  // gives "STEP MODE" and state 6 "STEP MODE " with one blank more, while states 3 and 5 share the
  // same text.
  const char* texts[] = {"NOT CONNECTED", "CONNECTED AND READY", "USER PROGRAM RUNNING", "DEBUGGING ",
                         "STEP MODE",     "DEBUGGING ",          "STEP MODE ",           "DRIVER RUNNING"};
  QLabel* label = window->statusBar()->findChild<QLabel*>("LStatus");
  for (std::int16_t s = 0; s < 8; ++s) {
    settings::TargetState = s;
    window->RefreshStatus();
    EXPECT_EQ(Status(), texts[s]) << s;
    // What a screen reader reads.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), texts[s]);
  }
  // The loop ended with state 7, so its text is what must still stand after a state just above the
  // range and then after one just below it.
  settings::TargetState = 8;  // not a state: the text stays
  window->RefreshStatus();
  EXPECT_EQ(Status(), "DRIVER RUNNING");
  settings::TargetState = -1;
  window->RefreshStatus();
  EXPECT_EQ(Status(), "DRIVER RUNNING");
}

TEST_F(MainWindow, ControllerBoxShowsTheConfiguredType) {
  settings::TargetConfig.MCType = "OSTRANE";
  // The refresh is asked for through frontend::host() and the result is read from the window's own
  // box, so this also covers the path from the host interface to this window.
  frontend::host().RefreshController();
  EXPECT_EQ(window->findChild<QLineEdit*>("TController")->text(), "OSTRANE");
}

// ---- Recent scripts ---------------------------------------------------------

TEST_F(MainWindow, RecentScriptsMoveToTheTop) {
  struct Case {
    std::vector<std::string> before;
    std::string file;
    std::vector<std::string> after;
  };
  // With A, B, C, D on the list, running B takes it out of the second place and puts it on top; A
  // moves down one and C and D stay. Running E, which is not on the list, moves all four down and
  // D drops off the end.
  const Case cases[] = {
      {{"A", "B", "C", "D"}, "B", {"B", "A", "C", "D"}},
      {{"A", "B", "C", "D"}, "E", {"E", "A", "B", "C"}},
      {{"A", "B", "C", "D"}, "A", {"A", "B", "C", "D"}},
      {{"A", "B", "C", "D"}, "D", {"D", "A", "B", "C"}},
      {{"A", "B", "C", "D"}, "b", {"b", "A", "B", "C"}},  // case counts
      {{"", "", "", ""}, "A", {"A", "", "", ""}},
      {{"A", "", "", ""}, "B", {"B", "A", "", ""}},
  };
  for (const Case& c : cases) {
    for (int k = 0; k < 4; ++k) {
      settings::LastScripts[k] = c.before[k];
      // Hiding the entries before each case matters: an entry left visible by the case before
      // could otherwise pass for one that SetLastScriptFile showed.
      window->ShowRecentScriptEntry(k, false, "");
    }
    frontend::host().SetLastScriptFile(c.file);
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(c.file + " entry " + std::to_string(k));
      EXPECT_EQ(settings::LastScripts[k], c.after[k]);
      QAction* e = window->Entry(QString("UScriptLastfile%1").arg(k + 1));
      // An empty place in the list must have a hidden entry, so with only A on the list just the
      // first of the four entries shows.
      EXPECT_EQ(e->isVisible(), !c.after[k].empty());
      if (!c.after[k].empty()) {
        EXPECT_EQ(e->text().toStdString(), c.after[k]);
      }
    }
  }
}

TEST_F(MainWindow, RecentEntryRunsItsScriptOrSaysItIsMissing) {
  const std::string script = folder.Write("job.scm", "_assign %1=5\r\n");
  frontend::host().SetLastScriptFile(script);
  // The later call goes on top, so gone.scm becomes entry 1 and job.scm moves to entry 2. gone.scm
  // is never written to the folder, which is what makes its run fail.
  frontend::host().SetLastScriptFile(folder.path() + "/gone.scm");
  window->Entry("UScriptLastfile1")->trigger();  // gone.scm
  EXPECT_EQ(Finished().back(), "*ERROR: Script File not found");
  EXPECT_EQ(settings::LastScripts[0], folder.path() + "/gone.scm");  // it stays on the list
  window->Entry("UScriptLastfile2")->trigger();
  EXPECT_EQ(Finished().back(), "*Script successfully executed");
  EXPECT_EQ(settings::LastScripts[0], script);  // the script engine put it on top
}

TEST_F(MainWindow, PreferenceFileFillsTheRecentEntriesAndUserScriptButtons) {
  // The file counts from 0 and the menu from 1: LASTSCRIPTFILE0 belongs to UScriptLastfile1. The
  // user script buttons count from 0 as the file does, so USERSCRIPT2 belongs to BFunc2.
  const std::string ini = folder.Write("prefs.ini",
                                       "[Files]\r\nLASTSCRIPTFILE0=C:\\jobs\\a&b.scm\r\nLASTSCRIPTFILE1=C:\\jobs\\two.scm\r\n"
                                       "USERSCRIPT2=C:\\jobs\\user.scm\r\n");
  settings::LoadPreferences(ini);
  window->RefreshFeatureButtons();
  QAction* first = window->Entry("UScriptLastfile1");
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->text(), "C:\\jobs\\a&&b.scm");  // shown as written, the & no mnemonic
  EXPECT_EQ(window->Entry("UScriptLastfile2")->text(), "C:\\jobs\\two.scm");
  EXPECT_FALSE(window->Entry("UScriptLastfile3")->isVisible());
  QToolButton* user = window->Button("BFunc2");
  // isHidden() tells whether the button itself is hidden. isVisible() would also depend on the
  // window around it being on screen.
  EXPECT_FALSE(user->isHidden());
  EXPECT_EQ(user->toolTip(), "C:\\jobs\\user.scm");
  EXPECT_TRUE(window->Button("BFunc0")->isHidden());
}

// After File > Load Preferences the Script menu shows exactly the recent list's
// entries that are not empty, each runs its script, and the file written at
// quit holds the same list.
TEST_F(MainWindow, RecentScriptsAfterAPreferenceLoadAreTheListsEntries) {
  // In the "fast" style the exit check at the end forks this process, so the child closes the
  // window with the state built up here. The "threadsafe" style would start the test program anew
  // and run this test again from its beginning.
  GTEST_FLAG_SET(death_test_style, "fast");
  const std::string a = folder.Write("a.scm", "_assign %1=1\r\n");
  const std::string b = folder.Write("b.scm", "_assign %1=2\r\n");
  const std::string c = folder.Write("c.scm", "_assign %1=3\r\n");
  // This file has no [Files] section, so it names no recent scripts, and the entries from the two
  // runs below must be gone after the load. The TIMEOUT of 250 is the mark by which the test later
  // knows that the file was read.
  folder.Write("bench.ini", "[Communication]\r\nTIMEOUT=250\r\n");
  commands::ExecuteScript(a);
  commands::ExecuteScript(b);
  ASSERT_TRUE(window->Entry("UScriptLastfile2")->isVisible());

  // The load dialog opens at the program folder; a double click loads the file.
  QTimer::singleShot(0, window.get(), [] {
    // This runs inside the dialog's own event loop: the menu entry triggered below does not return
    // before the dialog closes, so the timer has to be set up before it.
    auto* load = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // An ASSERT in a lambda leaves only the lambda. The test itself goes on and is stopped by the
    // assertion on the timeout further down.
    ASSERT_NE(load, nullptr);
    auto* files = load->findChild<QListWidget*>("XFilelist");
    const QList<QListWidgetItem*> found = files->findItems("bench.ini", Qt::MatchExactly);
    if (found.size() == 1) {
      // visualItemRect() gives viewport coordinates, so the mouse events go to the list's viewport
      // and not to the list itself.
      const QPoint at = files->visualItemRect(found[0]).center();
      QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, at);
    }
    // If the dialog is still open, because the file was not listed or the double click did not
    // take, it has to be closed here; otherwise the trigger below would wait forever and the test
    // would hang rather than fail.
    if (load->isVisible()) {
      ADD_FAILURE() << "the file was not loaded";
      load->reject();
    }
  });
  window->Entry("UFileLoadPreferences")->trigger();
  Pump();
  ASSERT_EQ(settings::Timeout, 250);  // the file was loaded

  // Gives the captions of the four entries with "" for a hidden one, so position and visibility
  // are compared in one step.
  auto shown = [this] {
    std::vector<std::string> captions;
    for (int k = 1; k <= 4; ++k) {
      QAction* e = window->Entry(QString("UScriptLastfile%1").arg(k));
      captions.push_back(e->isVisible() ? e->text().toStdString() : "");
    }
    return captions;
  };
  const std::vector<std::string> none(4);
  EXPECT_EQ(shown(), none);
  // One new script after the load must stand alone on the list. If only the menu had been cleared
  // and not the list behind it, b and a would come back here below c.
  commands::ExecuteScript(c);
  EXPECT_EQ(shown(), (std::vector<std::string>{c, "", "", ""}));
  for (int k = 1; k <= 4; ++k) {
    QAction* e = window->Entry(QString("UScriptLastfile%1").arg(k));
    if (!e->isVisible()) continue;
    e->trigger();
    EXPECT_EQ(Finished().back(), "*Script successfully executed") << k;
  }

  // The close runs in a forked child, so this process keeps its window and goes on. What the child
  // wrote to "default.ini" is on disk and can be read here afterwards.
  EXPECT_EXIT(window->close(), [](int s) { return WIFEXITED(s) && WEXITSTATUS(s) == 0; }, "");
  const std::string ini = folder.Read("default.ini");
  // The four lines are searched as one piece, so they must follow each other directly, end in CR
  // LF, and include the empty places as keys without a value.
  EXPECT_NE(ini.find("LASTSCRIPTFILE0=" + c + "\r\nLASTSCRIPTFILE1=\r\nLASTSCRIPTFILE2=\r\nLASTSCRIPTFILE3=\r\n"),
            std::string::npos)
      << ini;
}

// ---- Fill, Relocate Monitor, Remove User Script -----------------------------

TEST_F(MainWindow, FillAsksUntilTheValueIsValid) {
  struct Case {
    std::vector<std::pair<std::string, bool>> answers;  // text, OK (false: Cancel)
    std::vector<std::uint8_t> bytes;                   // 100..103 afterwards
    int messages;                                      // "No valid hexadecimal number !"
  };
  // Up to two digits fill single bytes, so "41" puts 0x41 at all four addresses. "4142" is the
  // word 0x4142: its low byte 0x42 goes to 0x100 and 0x41 to 0x101, and the pair repeats at 0x102.
  const Case cases[] = {
      {{{"41", true}}, {0x41, 0x41, 0x41, 0x41}, 0},
      {{{"4142", true}}, {0x42, 0x41, 0x42, 0x41}, 0},         // words, little-endian
      {{{"12345", true}, {"7", true}}, {7, 7, 7, 7}, 1},       // five characters: asked again
      {{{"xy", true}, {"4G", true}, {"9", true}}, {9, 9, 9, 9}, 2},
      {{{"", true}}, {0, 0, 0, 0}, 0},                         // empty: the value 0
      {{{"41", false}}, {0xEE, 0xEE, 0xEE, 0xEE}, 0},          // Cancel: nothing filled
      {{{"zz", true}, {"", false}}, {0xEE, 0xEE, 0xEE, 0xEE}, 1},
  };
  for (const Case& c : cases) {
    // 0xEE is a value that no accepted answer here produces, so finding it afterwards proves that
    // nothing was written. The selection's end address is included: 0x100 to 0x103 is four bytes.
    for (std::int32_t a = 0x100; a < 0x104; ++a) memory::SetMemByte(a, 0xEE);
    memory::ClearSelections();
    memory::AddSelection(0x100, 0x103);
    dialogs.asked.clear();
    // The answers are queued before the entry is triggered, because the prompts come up one after
    // another inside that single call.
    for (const auto& [text, ok] : c.answers) dialogs.AnswerInput(text, ok);
    window->Entry("UEditFill")->trigger();
    std::vector<std::uint8_t> bytes;
    for (std::int32_t a = 0x100; a < 0x104; ++a) bytes.push_back(memory::GetMemByte(a));
    SCOPED_TRACE(c.answers.front().first);
    EXPECT_EQ(bytes, c.bytes);
    int prompts = 0, messages = 0;
    for (const auto& a : dialogs.asked) {
      if (a.input) {
        EXPECT_EQ(a.text, "Fill Value:");
        ++prompts;
      } else {
        EXPECT_EQ(a.text, "No valid hexadecimal number !");
        ++messages;
      }
    }
    // As many prompts as answers means that asking went on after each rejected text and stopped at
    // the first valid or cancelled one.
    EXPECT_EQ(prompts, static_cast<int>(c.answers.size()));
    EXPECT_EQ(messages, c.messages);
  }
}

TEST_F(MainWindow, RelocateAsksUntilTheAddressIsValidAndCancelAbandons) {
  // Not connected: a started move says so in the terminal.
  dialogs.AnswerInput("1234567");
  dialogs.AnswerInput("12G");
  // Three digits are accepted although the message speaks of six: the first answer fails with
  // seven digits and the second because of the G.
  dialogs.AnswerInput("abc");
  window->Entry("UTargetRelocate")->trigger();
  EXPECT_EQ(Asked(), (std::vector<std::string>{"Relocate Monitor to Address:", "No 6-digit hexadecimal number !",
                                               "Relocate Monitor to Address:", "No 6-digit hexadecimal number !",
                                               "Relocate Monitor to Address:"}));
  // This line shows that the accepted address really led to an attempt to move the monitor. In the
  // cancelled run below the terminal stays empty instead.
  EXPECT_EQ(Finished().back(), "*ERROR: Not Connected to Target");

  frontend::ClearTerminal();
  dialogs.asked.clear();
  dialogs.AnswerInput("", false);
  window->Entry("UTargetRelocate")->trigger();
  EXPECT_EQ(Asked(), std::vector<std::string>{"Relocate Monitor to Address:"});
  EXPECT_TRUE(Finished().empty());  // nothing started
}

TEST_F(MainWindow, RemoveUserScriptAsksUntilANumberZeroToFour) {
  struct Case {
    std::vector<std::pair<std::string, bool>> answers;
    int cleared;  // 1 to 4, or 0
  };
  // The text is read as a number and rounded before the range is tested: "2.5" becomes 2, "0.6"
  // becomes 1, and "-.5" becomes 0, which is in range and removes nothing. "-1" stays outside the
  // range and is asked again, as are texts that are not a number, such as "x" or "1x".
  const Case cases[] = {
      {{{"2", true}}, 2},
      {{{"7", true}, {"x", true}, {"-1", true}, {"4", true}}, 4},
      {{{"2.5", true}}, 2},  // halves go to the even number
      {{{"0.6", true}}, 1},
      {{{".7", true}}, 1},   // no digit before the point
      {{{"-.5", true}}, 0},
      {{{" 3 ", true}}, 3},
      {{{"", true}}, 0},  // empty: nothing changes
      {{{"0", true}}, 0},
      {{{"9", true}, {"1", false}}, 0},  // Cancel abandons
      {{{"1x", true}, {"", true}}, 0},
  };
  for (const Case& c : cases) {
    for (int k = 0; k < 4; ++k) {
      // All four places are filled and enabled again for each case, -1 meaning enabled, so that a
      // removal that hits the wrong place or more than one place is noticed.
      settings::UserScript[k] = "s" + std::to_string(k) + ".scm";
      settings::UserScriptEnabled[k] = -1;
    }
    window->RefreshFeatureButtons();
    dialogs.asked.clear();
    for (const auto& [text, ok] : c.answers) dialogs.AnswerInput(text, ok);
    window->Entry("UScriptRemoveUserScript")->trigger();
    SCOPED_TRACE(c.answers.front().first);
    EXPECT_EQ(dialogs.asked.size(), c.answers.size());  // asked again without a message
    for (const auto& a : dialogs.asked) {
      EXPECT_TRUE(a.input);
      EXPECT_EQ(a.text, "Which user script assignment would you like to remove (1-4) ?");
    }
    for (int k = 0; k < 4; ++k) {
      // The user counts from 1 and the arrays from 0: the answer "2" empties UserScript[1] and
      // hides BFunc1. A cleared value of 0 matches no k, so then all four must be unchanged.
      const bool gone = k + 1 == c.cleared;
      EXPECT_EQ(settings::UserScriptEnabled[k], gone ? 0 : -1) << k;
      EXPECT_EQ(settings::UserScript[k].empty(), gone) << k;
      EXPECT_EQ(window->Button(QString("BFunc%1").arg(k))->isHidden(), gone) << k;
    }
  }
}

// ---- Feature and user-script buttons ----------------------------------------

TEST_F(MainWindow, FlashButtonsFollowTheUnitsFeatures) {
  struct Case {
    std::vector<std::vector<std::string>> units;
    std::vector<QString> shown;
  };
  // The buttons show what all units together offer: three units with different features give five
  // buttons. A feature without a button of its own, such as "SOMETHING", changes nothing.
  const Case cases[] = {
      {{{"ERASE", "STATUS"}}, {"BErase", "BStatus"}},
      {{{"erase", "status"}}, {}},  // exact, upper case
      {{{"PROGRAM"}, {"LOCK", "UNLOCK"}, {"PROTECT", "UNPROTECT", "SOMETHING"}},
       {"BProgram", "BProtect", "BUnprotect", "BLock", "BUnlock"}},
      {{}, {}},
  };
  const QString all[] = {"BProgram", "BErase", "BProtect", "BUnprotect", "BLock", "BUnlock", "BStatus"};
  for (const Case& c : cases) {
    // Only the counts are reset between cases; the names written by earlier cases stay in
    // MemUnits. The last case, with no units, therefore also shows that the refresh goes by
    // MemUnitCount and not by what is left in the array.
    settings::MemUnitCount = static_cast<std::int16_t>(c.units.size());
    for (std::size_t u = 0; u < c.units.size(); ++u) {
      settings::MemUnits[u].FeatureCount = static_cast<std::int16_t>(c.units[u].size());
      for (std::size_t f = 0; f < c.units[u].size(); ++f) settings::MemUnits[u].Feature[f] = c.units[u][f];
    }
    frontend::host().RefreshFeatureButtons();
    std::vector<QString> shown;
    for (const QString& b : all)
      if (!window->Button(b)->isHidden()) shown.push_back(b);
    std::vector<QString> expected = c.shown;
    // Both lists are sorted because only the set of buttons matters here, not the order in which a
    // case names them.
    std::sort(expected.begin(), expected.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, expected);
  }
  settings::MemUnitCount = 0;
}

TEST_F(MainWindow, FlashButtonsTestTheStateExceptLock) {
  std::vector<std::string> opened;
  // Replacing this hook records which feature was asked for and keeps the real dialog from
  // opening, which would wait for a user.
  window->OpenFlashDialog = [&](const std::string& f) { opened.push_back(f); };
  for (const char* b : {"BErase", "BStatus", "BProtect", "BUnprotect", "BUnlock", "BProgram"}) {
    frontend::ClearTerminal();
    // click() works on a hidden button as well and is ignored only by a disabled one, so no memory
    // unit has to be set up for this test.
    window->Button(b)->click();
    EXPECT_EQ(Finished(), std::vector<std::string>{"*ERROR: Not connected to Monitor"}) << b;
  }
  EXPECT_TRUE(opened.empty());
  frontend::ClearTerminal();
  window->Button("BLock")->click();  // no state test
  EXPECT_TRUE(Finished().empty());
  settings::TargetState = 1;
  window->Button("BErase")->click();
  window->Button("BUnprotect")->click();
  // The list has been collecting since the start of the test: "LOCK" comes from the click made
  // while not connected, the other two from the clicks after the state became 1.
  EXPECT_EQ(opened, (std::vector<std::string>{"LOCK", "ERASE", "UNPROTECT"}));
}

TEST_F(MainWindow, UserScriptButtonsShowTheirScriptAndRunIt) {
  const std::string script = folder.Write("u.scm", "_assign %2=7\r\n");
  settings::UserScript[1] = script;
  settings::UserScriptEnabled[1] = -1;
  // The text is set first and the refresh follows, so the check on the tool tip also shows that a
  // refresh leaves a text set this way alone.
  frontend::host().ShowUserScriptButton(1, true, "USER SCRIPT: " + script);
  frontend::host().RefreshFeatureButtons();
  QToolButton* b = window->Button("BFunc1");
  EXPECT_FALSE(b->isHidden());
  EXPECT_TRUE(window->Button("BFunc0")->isHidden());
  EXPECT_EQ(b->toolTip().toStdString(), "USER SCRIPT: " + script);
  EXPECT_EQ(b->accessibleName(), b->toolTip());
  b->click();
  EXPECT_EQ(Finished().back(), "*Script successfully executed");
  // No refresh follows this change, yet the next click must already fail to find the file: the
  // button takes its path from UserScript when clicked, not from what its tool tip shows.
  settings::UserScript[1] = folder.path() + "/gone.scm";
  b->click();
  EXPECT_EQ(Finished().back(), "*ERROR: Script File not found");
}

}  // namespace
