// Help > Contents: the help file in the help window at its contents, again at
// the contents after the reader moved on; a missing file named in a box.
#include <gtest/gtest.h>

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>
#include <filesystem>

#include "test_support.h"
#include "ui/FHelp.h"
#include "ui/help_file.h"

namespace {

namespace fs = std::filesystem;

TEST(FHelp, OpensTheRegisteredFileAtItsContents) {
  testsupport::TempProgramFolder folder;
  testsupport::ScriptedDialogs dialogs;
  fs::copy(fs::path(testsupport::SourceDir()) / "data" / "Tovirex.hlp", fs::path(folder.path()) / "Tovirex.hlp");
  // Registered in lower case, as start-up does; names are looked up without
  // regard to case.
  ui::RegisterHelpFile(folder.path() + "\\tovirex.hlp");
  QWidget main;

  ASSERT_TRUE(ui::ShowHelpContents(&main));
  FHelp* help = ui::HelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  QTextBrowser* browser = help->Browser();
  EXPECT_EQ(browser->source().fileName(), "Tovirex.hlp");
  EXPECT_EQ(browser->source().fragment(), "contents");
  EXPECT_EQ(browser->documentTitle(), "Tovirex Help");
  EXPECT_TRUE(browser->toPlainText().startsWith("Tovirex Help: Contents"));
  EXPECT_TRUE(dialogs.asked.empty());

  // The reader follows a link; Help > Contents brings the contents back in
  // the same window.
  QUrl commands = browser->source();
  commands.setFragment("commands");
  browser->setSource(commands);
  ASSERT_EQ(browser->source().fragment(), "commands");
  ASSERT_TRUE(ui::ShowHelpContents(&main));
  EXPECT_EQ(ui::HelpWindow(), help);
  EXPECT_EQ(browser->source().fragment(), "contents");
}

TEST(FHelp, MissingFileIsNamedInABox) {
  testsupport::TempProgramFolder folder;
  testsupport::ScriptedDialogs dialogs;
  ui::RegisterHelpFile(folder.path() + "\\tovirex.hlp");
  QWidget main;
  EXPECT_FALSE(ui::ShowHelpContents(&main));
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].text, "File " + folder.path() + "/tovirex.hlp not found");
}

}  // namespace
