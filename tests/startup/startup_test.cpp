// The start-up sequence: its steps in order, with and without the controller
// type list and the preference file, and the command-line scripts of the first
// activation.
#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/terminal.h"
#include "settings/settings.h"
#include "startup_fixture.h"
#include "ui/help_file.h"

namespace startuptest {
namespace {

using Calls = std::vector<std::string>;

TEST_F(StartUpFixture, WindowStepsAndFirstViewComeInTheirOrder) {
  Ship({"mctypes.dat", "default.ini", "SFRDEF", "MEMDEF", "CMDDEF"});
  ui::StartUp(windows);

  EXPECT_EQ(Only({"Progress"}), (Calls{"Progress 1", "Progress 20", "Progress 30", "Progress 50", "Progress 70",
                                       "Progress 80", "Progress 90"}));
  // The window steps and the first view, each in its place among the
  // progress values; the splash comes first and goes last.
  EXPECT_EQ(Only({"ShowSplash", "Progress", "Initialize", "SetAbout", "Configure", "HideSplash", "RefreshStatus",
                  "RefreshFeature", "RefreshController", "RefreshMemory", "GotoPage"}),
            (Calls{"ShowSplash", "Progress 1", "Progress 20", "Progress 30", "Progress 50",
                   "InitializePortSaveConfigureDialogs", "Progress 70", "InitializeRangeMemoryFeatureDialogs",
                   "Progress 80", "RefreshStatus", "RefreshFeatureButtons", "Progress 90", "SetAboutVersion",
                   "ConfigureGetPreferences", "RefreshController", "GotoPage 0", "RefreshMemory", "HideSplash"}));
  EXPECT_EQ(host.calls.back(), "HideSplash");

  EXPECT_EQ(settings::TargetState, 0);
  EXPECT_EQ(ui::Activated, 0);
  EXPECT_EQ(ui::HelpFile(), folder.path() + "\\tovirex.hlp");
  EXPECT_TRUE(targetlink::PortOpen());  // the link settings were applied
  EXPECT_TRUE(dialogs.asked.empty());   // no first run, no box
  EXPECT_EQ(board->GetCounters().launches, 0);  // nothing connects by itself

  // A preference file loaded later applies its port and line settings too.
  targetsim::Board second{targetsim::Config{}};
  ASSERT_TRUE(second.Start()) << second.Error();
  setenv("TOVIREX_COM2", second.SlavePath().c_str(), 1);
  folder.Write("bench.ini", "[Communication]\r\nPORT=COM2\r\nBAUDRATE=19200\r\n");
  settings::LoadPreferences(folder.path() + "\\bench.ini");
  EXPECT_EQ(targetlink::XSerialInterface().PortNumber(), 2);
  EXPECT_EQ(targetlink::XSerialInterface().Settings(), " 19200,n, 8, 1");
  EXPECT_TRUE(targetlink::PortOpen());
  EXPECT_EQ(second.LineBaud(), 19200);
  (void)targetlink::SetPortOpen(false);
  unsetenv("TOVIREX_COM2");
}

struct FilesCase {
  const char* name;
  bool ctypes;
  bool preferences;
  std::vector<std::string> errors;  // the terminal's finished lines, {folder} for the program folder
};

class StartUpFiles : public StartUpFixture, public ::testing::WithParamInterface<FilesCase> {};

TEST_P(StartUpFiles, ReadersReportWhatIsMissingAndStartUpGoesOn) {
  const FilesCase& c = GetParam();
  Ship({"SFRDEF", "MEMDEF", "CMDDEF"});
  if (c.ctypes) Ship({"mctypes.dat"});
  if (c.preferences) Ship({"default.ini"});
  frontend::Text2Buffer("left over from before\r\n");
  ui::StartUp(windows);

  // The terminal starts anew with one empty entry; then only the readers'
  // reports of what is missing.
  std::vector<std::string> expected;
  for (std::string line : c.errors) {
    line.replace(line.find("{folder}"), 8, folder.path());
    expected.push_back(line);
  }
  expected.push_back("");
  EXPECT_EQ(frontend::TerminalLines(), expected);
  EXPECT_EQ(settings::CTypeCount, c.ctypes ? 2 : 0);
  EXPECT_EQ(host.calls.back(), "HideSplash");
  EXPECT_EQ(Only({"Progress"}).size(), 7u);
}

INSTANTIATE_TEST_SUITE_P(
    , StartUpFiles,
    ::testing::Values(FilesCase{"Both", true, true, {}},
                      FilesCase{"NoPreferences", true, false, {"*ERROR: File {folder}\\default.ini not found"}},
                      FilesCase{"NoControllerTypes", false, true, {"*ERROR: File {folder}\\mctypes.dat not found"}},
                      FilesCase{"Neither", false, false,
                                {"*ERROR: File {folder}\\mctypes.dat not found",
                                 "*ERROR: File {folder}\\default.ini not found"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUpFixture, LogFileStartsWithItsHeaderWhenThePreferencesTurnLoggingOn) {
  Ship({"mctypes.dat", "SFRDEF", "MEMDEF", "CMDDEF"});
  folder.Write("default.ini", "[Controller]\r\nMCTYPE=Ostrane\r\n[Frontend]\r\nLOGFILE=1\r\n");
  folder.Write("LOG.TXT", "an old run\r\n");
  ui::StartUp(windows);
  const std::string log = folder.Read("LOG.TXT");
  EXPECT_EQ(log.rfind("TOVIREX LOG FILE\r\nDate: ", 0), 0u) << log;
  EXPECT_EQ(log.find("an old run"), std::string::npos);
}

// The log holds every line of the run: what the terminal finished before the
// header was written follows it, such as why the port could not be opened.
TEST_F(StartUpFixture, LogFileHoldsTheLinesStartUpWroteBeforeItsHeader) {
  Ship({"mctypes.dat", "SFRDEF", "MEMDEF", "CMDDEF"});
  folder.Write("default.ini", "[Controller]\r\nMCTYPE=Ostrane\r\n[Frontend]\r\nLOGFILE=1\r\n");
  const std::string device = folder.path() + "/no-such-tty";
  setenv("TOVIREX_COM1", device.c_str(), 1);
  ui::StartUp(windows);
  EXPECT_FALSE(targetlink::PortOpen());
  const std::string error = "*ERROR: " + device + ": No such file or directory";
  std::vector<std::string> finished = frontend::TerminalLines();
  finished.pop_back();  // the current line, not finished yet
  ASSERT_FALSE(finished.empty());
  EXPECT_EQ(finished.front(), error);
  std::string lines;
  for (const std::string& line : finished) lines += line + "\r\n";
  const std::string log = folder.Read("LOG.TXT");
  ASSERT_EQ(log.rfind("TOVIREX LOG FILE\r\nDate: ", 0), 0u) << log;
  const std::size_t header = log.find("\r\n\r\n\r\n");  // the two empty lines end it
  ASSERT_NE(header, std::string::npos);
  EXPECT_EQ(log.substr(header + 6), lines);
}

// The command-line words at the first activation.
struct WordsCase {
  const char* name;
  std::vector<std::string> words;
  int boxes;
  int runs;
  std::vector<int> runsAtBoxes;  // the scripts run by the time each box comes
};

class FirstActivation : public StartUpFixture, public ::testing::WithParamInterface<WordsCase> {};

TEST_P(FirstActivation, RunsEveryExistingFileAndComplainsOfTheRest) {
  const WordsCase& c = GetParam();
  Ship({"mctypes.dat", "default.ini", "SFRDEF", "MEMDEF", "CMDDEF"});
  folder.Write("job.scm", "; select one range\r\n_addselection 10,1F\r\n");
  memory::SetCommandLine(c.words);
  // An activation while start-up still runs (a box's nested loop) runs nothing.
  windows.onSplash = [] { ui::FirstActivation(); };
  ui::StartUp(windows);
  EXPECT_EQ(host.Count("SetLastScriptFile"), 0);

  std::vector<int> runsAtBoxes;
  dialogs.onAsk = [&](const auto&) { runsAtBoxes.push_back(host.Count("SetLastScriptFile job.scm")); };
  ui::FirstActivation();
  ui::FirstActivation();  // a second activation runs nothing
  EXPECT_EQ(ui::Activated, 1);
  ASSERT_EQ(dialogs.asked.size(), static_cast<std::size_t>(c.boxes));
  for (const auto& box : dialogs.asked) {
    EXPECT_EQ(box.text, "Illegal startup parameters");
    EXPECT_EQ(box.icon, platform::MsgIcon::Critical);
  }
  const auto& lines = frontend::TerminalLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), ">_addselection 10,1F"), c.runs);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "*Script successfully executed"), c.runs);
  EXPECT_EQ(host.Count("SetLastScriptFile job.scm"), c.runs);
  EXPECT_EQ(runsAtBoxes, c.runsAtBoxes);
  dialogs.onAsk = nullptr;
}

INSTANTIATE_TEST_SUITE_P(, FirstActivation,
                         ::testing::Values(WordsCase{"NoWords", {}, 0, 0, {}},
                                           WordsCase{"MissingThenScript", {"nosuch.scm", "job.scm"}, 1, 1, {0}},
                                           WordsCase{"ScriptThenTwoMissing", {"job.scm", "a", "b"}, 2, 1, {1, 1}},
                                           WordsCase{"MissingBetweenScripts", {"job.scm", "a", "job.scm"}, 1, 2, {1}},
                                           WordsCase{"ScriptTwice", {"job.scm", "job.scm"}, 0, 2, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace startuptest
