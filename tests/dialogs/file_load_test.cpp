// The load dialog's logic: patterns, the drive / folder / file lists, the five
// types with their captions, file types, remembered places and OK actions,
// each run against files in a temporary program folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "board_port.h"
#include "dialog_fixture.h"
#include "memory/memory_image.h"
#include "platform/file_system.h"
#include "settings/ctypes.h"
#include "settings/mem_units.h"
#include "settings/sfr_lines.h"
#include "settings/sfr_table.h"
#include "tools/targetsim/board.h"
#include "ui/file_load.h"

namespace dialogtest {
namespace {

namespace fs = std::filesystem;
using V = std::vector<std::string>;

// The dialog is built together with the fixture, before SetUp resets the settings. A test
// therefore gets the fresh settings by opening a type, which takes up the place remembered for
// that type.
class FileLoadTest : public DialogTest {
 protected:
  ui::FileLoadDialog dlg;

  void Open(std::uint8_t type) { dlg.SetType(type); }
  // Missing parent folders are created too, and an existing folder is left as it is. The path is
  // joined with "/", the form in which the browser reports its folder, so the two can be compared
  // as text.
  std::string Dir(const std::string& relative) {
    fs::create_directories(fs::path(home.path()) / relative);
    return home.path() + "/" + relative;
  }
};

// A pattern must cover the whole name: "d.hex.bak" fails because text follows ".hex", and "hex"
// because it has no dot. "*.*" still takes "noext", blanks around a pattern are ignored, and "?"
// stands for exactly one character, so "a?.hex" takes "a1.hex" but not "ab1.hex".
TEST(FilePattern, MatchesEachPatternOfTheListWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* patterns;
    bool match;
  } cases[] = {
      {"a.hex", "*.hex;*.h86", true},   {"B.HEX", "*.hex;*.h86", true},  {"c.H86", "*.hex;*.h86", true},
      {"d.hex.bak", "*.hex;*.h86", false}, {"hex", "*.hex;*.h86", false}, {"run.SCM", "*.scm", true},
      {"noext", "*.*", true},           {"x.ini", " *.ini ", true},      {"a1.hex", "a?.hex", true},
      {"ab1.hex", "a?.hex", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::MatchesPattern(c.name, c.patterns), c.match) << c.name << " " << c.patterns;
}

TEST_F(FileLoadTest, DrivesStartWithTheRootAndFoldersListThePathThenTheSubFolders) {
  const V drives = platform::MountedDrives();
  ASSERT_FALSE(drives.empty());
  EXPECT_EQ(drives.front(), "/");
  // rfind with start 0 gives 0 just when the text begins with "/proc", so this keeps the process
  // file system and mounts below it out of the list.
  for (const std::string& d : drives) EXPECT_NE(d.rfind("/proc", 0), 0u) << d;

  // The list must show A before b although b is made first. The hidden folder must be left out, or
  // the positions counted from the end below would no longer meet "work", "A" and "b".
  Dir("work/b");
  Dir("work/A");
  Dir("work/.hidden");
  ui::FileBrowser b;
  ASSERT_TRUE(b.SetFolder(home.path() + "/work/"));
  EXPECT_EQ(b.Folder(), home.path() + "/work");
  // How many folders lie above "work" depends on where the temporary folder is, so the checks
  // count from the end: the current folder, then its two sub-folders. With fewer than three
  // entries the unsigned size() - 3 would wrap round, hence an ASSERT.
  ASSERT_GE(b.Folders().size(), 3u);
  EXPECT_EQ(b.Folders().front().path, b.Drive());
  const auto& current = b.Folders()[b.Folders().size() - 3];
  EXPECT_TRUE(current.current);
  EXPECT_EQ(current.name, "work");
  EXPECT_EQ(b.Folders()[b.Folders().size() - 2].name, "A");
  EXPECT_EQ(b.Folders().back().path, home.path() + "/work/b");
  EXPECT_EQ(b.Folders().back().depth, current.depth + 1);
  EXPECT_EQ(b.FullName("x.hex"), home.path() + "/work/x.hex");
  ASSERT_TRUE(b.SetFolder("/"));
  EXPECT_EQ(b.FullName("x.hex"), "/x.hex");  // one "/" in the root
  // A folder that cannot be opened gives false and leaves the browser where it was, here in the
  // root.
  EXPECT_FALSE(b.SetFolder(home.path() + "/missing"));
  EXPECT_EQ(b.Folder(), "/");
}

TEST_F(FileLoadTest, ADriveThatCannotBeReadIsReportedAndTheRootShown) {
  ui::FileBrowser b;
  ASSERT_TRUE(b.SetFolder(home.path()));
  // The browser stands in the program folder before the failed choice, so finding the root
  // afterwards proves that it moved there and did not just stay put.
  b.ChooseDrive(home.path() + "/no-such-medium");
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].text, "ERROR: DRIVE IS NOT READY");
  EXPECT_EQ(dialogs.asked[0].title, "DRIVE NOT READY");
  EXPECT_EQ(dialogs.asked[0].icon, platform::MsgIcon::Critical);
  EXPECT_EQ(b.Drive(), "/");
  EXPECT_EQ(b.Folder(), "/");
}

TEST_F(FileLoadTest, EachTypeHasItsCaptionFileTypesAndPattern) {
  struct Case {
    std::uint8_t type;
    const char* caption;
    const char* own;
    const char* pattern;
  } cases[] = {
      {0, "Load File", "Intel hex files (*.hex;*.h86)", "*.hex;*.h86"},
      {2, "Load script", "Script files (*.scm)", "*.scm"},
      {3, "Load preferences", "Preference files (*.ini)", "*.ini"},
      {4, "Search Driver", "Intel hex files (*.hex;*.h86)", "*.hex;*.h86"},
      {5, "Load script", "Script files (*.scm)", "*.scm"},
  };
  // One dialog object goes through the types in turn, so a caption, list or pattern left over from
  // the type before would show up here.
  for (const Case& c : cases) {
    Open(c.type);
    EXPECT_EQ(dlg.Caption(), c.caption);
    EXPECT_EQ(dlg.FileTypes(), (V{c.own, "All Files (*.*)"}));
    EXPECT_EQ(dlg.FilePattern(), c.pattern);
    EXPECT_EQ(dlg.FileTypeIndex(), 0);
    EXPECT_EQ(dlg.Browser().Pattern(), c.pattern);
  }
  // A number without a file type list of its own must also clear the list of type 5, which was
  // opened last.
  for (std::uint8_t other : {1, 6, 200}) {
    Open(other);
    EXPECT_TRUE(dlg.FileTypes().empty()) << int(other);
  }
}

TEST_F(FileLoadTest, AllFilesListsEveryFileAndTheFirstEntryOnlyTheTypesOwn) {
  home.Write("a.hex", "");
  home.Write("B.H86", "");
  home.Write("notes.txt", "");
  Open(0);
  EXPECT_EQ(dlg.Browser().Folder(), home.path());
  // By character code "B.H86" would come before "a.hex", so this order holds only when the files
  // are sorted without regard to case.
  EXPECT_EQ(dlg.Browser().Files(), (V{"a.hex", "B.H86"}));
  dlg.SelectFileType(1);
  EXPECT_EQ(dlg.Browser().Files(), (V{"a.hex", "B.H86", "notes.txt"}));
  dlg.SelectFileType(0);
  EXPECT_EQ(dlg.Browser().Files(), (V{"a.hex", "B.H86"}));
}

// OK without a file asks for one and keeps the dialog, but the place is
// remembered; each type keeps its own place.
TEST_F(FileLoadTest, EachTypeRemembersItsOwnPlace) {
  const std::string scripts = Dir("scripts");
  const std::string hex = Dir("hex");
  Open(2);
  ASSERT_TRUE(dlg.ChooseFolder(scripts));
  dlg.SelectFileType(1);
  EXPECT_FALSE(dlg.Accept());
  EXPECT_EQ(dialogs.Texts(), V{"Please select a file !"});
  // Slot 2 is written although OK was refused, and the empty file name is stored with it.
  EXPECT_EQ(settings::LoadPath[2], scripts);
  EXPECT_EQ(settings::LoadFileType[2], 1);
  EXPECT_EQ(settings::LoadFile[2], "");

  Open(0);
  ASSERT_TRUE(dlg.ChooseFolder(hex));
  dlg.SelectFile("x.hex");
  EXPECT_TRUE(dlg.Accept());
  EXPECT_EQ(settings::LoadFile[0], "x.hex");

  Open(2);
  EXPECT_EQ(dlg.Browser().Folder(), scripts);
  EXPECT_EQ(dlg.FileTypeIndex(), 1);
  Open(0);
  EXPECT_EQ(dlg.Browser().Folder(), hex);
  EXPECT_EQ(dlg.FileTypeIndex(), 0);
  // Type 5 offers the same file types as type 2 but has a slot of its own, so it still opens in
  // the default place, the program folder.
  Open(5);
  EXPECT_EQ(dlg.Browser().Folder(), home.path());
}

// A remembered place that cannot be shown gives the root without a message;
// a place written the Windows way is found.
TEST_F(FileLoadTest, ARememberedPlaceThatIsGoneFallsBackToTheRoot) {
  settings::LoadPath[0] = home.path() + "/gone";
  Open(0);
  EXPECT_EQ(dlg.Browser().Folder(), "/");
  EXPECT_EQ(dlg.Browser().Drive(), "/");
  // A drive letter with nothing after it gives the root.
  settings::LoadPath[0] = "C:";
  settings::LoadFileType[0] = 9;  // no such entry: the first
  Open(0);
  EXPECT_EQ(dlg.Browser().Folder(), "/");
  EXPECT_EQ(dlg.FileTypeIndex(), 0);
  Dir("Sub/Deep");
  settings::LoadPath[0] = "C:" + home.path() + "\\sub\\deep";  // case-blind, "\" folders
  Open(0);
  // The folder comes back spelled as it is on the disk, "Sub/Deep", and not as it was remembered.
  EXPECT_EQ(dlg.Browser().Folder(), home.path() + "/Sub/Deep");
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(FileLoadTest, TypeZeroLoadsTheHexFileIntoTheImage) {
  home.Write("data/prog.hex", ":0200100041422B\r\n:00000001FF\r\n");
  Open(0);
  ASSERT_TRUE(dlg.ChooseFolder(home.path() + "/data"));
  dlg.SelectFile("prog.hex");
  ASSERT_TRUE(dlg.Accept());
  EXPECT_EQ(dlg.FullName(), home.path() + "/data/prog.hex");
  // Accept checks the choice and remembers the place; Act then does the work of the type with the
  // full name. Here the record carries the bytes 41 and 42 from address 10 on, so 42 is expected
  // at 11.
  dlg.Act(dlg.FullName());
  EXPECT_TRUE(memory::IsMemDefined(0x10));
  EXPECT_EQ(memory::GetMemByte(0x11), 0x42);
  EXPECT_EQ(Lines().back(), "*Load:  2 bytes loaded");
}

TEST_F(FileLoadTest, TypeTwoRunsTheScript) {
  home.Write("run.scm", "; nothing to do\r\n");
  Open(2);
  dlg.SelectFile("run.scm");
  ASSERT_TRUE(dlg.Accept());
  dlg.Act(dlg.FullName());
  // A script holding nothing but a comment counts as a success. No folder is chosen beforehand
  // because type 2 opens in the program folder, where the script lies.
  EXPECT_EQ(Lines().back(), "*Script successfully executed");
  EXPECT_EQ(host.Count("SetLastScriptFile " + home.path() + "/run.scm"), 1);
}

// The load resets the remembered places before it reads the file; the main
// window shows the new controller type and feature buttons, and its SFR
// window loses the lines of registers the new type lacks while the others
// are read again from the connected board.
TEST_F(FileLoadTest, TypeThreeLoadsPreferencesAndRefreshesTheMainWindow) {
  std::unique_ptr<targetsim::Board> board;
  struct BoardOff {
    std::unique_ptr<targetsim::Board>& board;
    ~BoardOff() {
      (void)targetlink::SetPortOpen(false);
      if (board) board->Stop();
      ::unsetenv("TOVIREX_COM1");
    }
  } off{board};
  targetsim::Config monitor;
  monitor.initialPhase = targetsim::Phase::Monitor;
  testsupport::StartBoardOnPort1(board, monitor);
  ASSERT_FALSE(HasFatalFailure());
  settings::TargetState = 1;
  board->PokeWord(0xFF0C, 0x1234);
  board->PokeWord(0xFF10, 0xABCD);
  home.Write("SFRDEF/OLD.SFR", "SFR 0xFF10 PSW;\r\nSFR 0xFE12 SP;\r\nSFR 0xFF0C MDC;\r\n");
  home.Write("SFRDEF/NEW.SFR", "SFR 0xFF10 PSW;\r\nSFR 0xFF0C MDC;\r\n");
  home.Write("mctypes.dat", "[QX-OLD]\r\nREGDEF=SFRDEF\\OLD.SFR\r\nMEMDEF=MEMDEF\\OLD.MEM\r\n"
                            "[QX-TEST]\r\nREGDEF=SFRDEF\\NEW.SFR\r\nMEMDEF=MEMDEF\\NEW.MEM\r\n");
  settings::LoadCTypes(home.path() + "\\mctypes.dat");
  settings::LoadSfrFile(settings::CTypes[0].SfrFile);
  const std::string elsewhere = Dir("prefs");
  // The SFR lines come before the type, so they are taken from the old table.
  home.Write("prefs/bench.ini",
             "[Frontend]\r\nDISPLAY=MDC\r\nDISPLAY=SP\r\nDISPLAY=PSW\r\n"
             "[Controller]\r\nMCTYPE=QX-TEST\r\nCLK=20000000\r\n[Files]\r\nLOADFILE=" + elsewhere +
                 "\\last.hex\r\n");
  settings::LoadPath[3] = elsewhere;
  Open(3);
  dlg.SelectFile("bench.ini");
  ASSERT_TRUE(dlg.Accept());
  dlg.Act(dlg.FullName());
  EXPECT_EQ(settings::TargetConfig.MCType, "QX-TEST");
  EXPECT_EQ(settings::TargetConfig.Clk, 20000000);
  EXPECT_EQ(settings::SfrLines(), (V{"MDC        00FF0C  1234", "PSW        00FF10  ABCD"}));
  EXPECT_EQ(host.Count("RefreshFeatureButtons"), 1);
  EXPECT_EQ(host.Count("RefreshController"), 1);
  EXPECT_EQ(settings::LoadPath[3], home.path());
  EXPECT_EQ(settings::LoadPath[0], elsewhere);
  Open(3);
  EXPECT_EQ(dlg.Browser().Folder(), home.path());
}

TEST_F(FileLoadTest, TypeFourPutsTheFullPathIntoTheEditedMemoryUnit) {
  home.Write("DRIVER/flash.hex", ":00000001FF\r\n");
  Open(4);
  ASSERT_TRUE(dlg.ChooseFolder(home.path() + "/DRIVER"));
  dlg.SelectFile("flash.hex");
  ASSERT_TRUE(dlg.Accept());
  dlg.Act(dlg.FullName());
  // For this type Act only hands over the name. The file holds just an end record, so there are no
  // bytes to load.
  EXPECT_EQ(settings::MemUnitEdit.DriverPath, home.path() + "/DRIVER/flash.hex");
}

TEST_F(FileLoadTest, TypeFiveAsksForTheButtonUntilTheAnswerIsOneToFour) {
  home.Write("user.scm", "");
  Open(5);
  dlg.SelectFile("user.scm");
  ASSERT_TRUE(dlg.Accept());
  // The scripted answers are used in the order given: three out of range or not a number, a
  // Cancel, then the valid 3. Each of the first four leads to the same question again, which makes
  // five boxes; Cancel does not end the loop.
  for (const char* answer : {"0", "5", "abc"}) dialogs.AnswerInput(answer);
  dialogs.AnswerInput("", false);  // Cancel
  dialogs.AnswerInput("3");
  dlg.Act(dlg.FullName());
  EXPECT_EQ(dialogs.asked.size(), 5u);
  EXPECT_EQ(dialogs.asked[0].text, "Which User Script Button would you like to configure (1-4) ?");
  const std::string full = home.path() + "/user.scm";
  // The user counts the buttons from 1 and the settings from 0, so answer 3 lands in index 2. The
  // host gets the same index, and "enabled" is stored as -1.
  EXPECT_EQ(settings::UserScript[2], full);
  EXPECT_EQ(settings::UserScriptEnabled[2], -1);
  EXPECT_EQ(host.calls, (V{"ShowUserScriptButton 2 1 USER SCRIPT: " + full, "RefreshFeatureButtons"}));
}

// The result 0 means no valid button. Rounding comes before the range check: "0.6" becomes 1 and
// is accepted, "4.6" becomes 5 and is refused. "2.5" goes to 2 and "3.5" to 4, the even
// neighbours. Blanks around the number are allowed, but "2x" is not a number as a whole.
TEST(UserScriptAnswer, WholeNumbersOneToFourWithHalvesRoundedToEven) {
  struct Case {
    const char* text;
    int n;
  } cases[] = {{"1", 1}, {" 4 ", 4}, {"2.5", 2}, {"3.5", 4}, {"0.6", 1}, {"4.6", 0},
               {"0.5", 0}, {"", 0},  {"x", 0},   {"2x", 0},  {"-1", 0}};
  for (const Case& c : cases) EXPECT_EQ(ui::UserScriptButtonAnswer(c.text), c.n) << c.text;
}

TEST_F(FileLoadTest, EscapeAsksARunningScriptToStop) {
  Open(0);
  settings::AbortScript = 0;
  // The flag is raised even though no script is running.
  dlg.Escape();
  EXPECT_EQ(settings::AbortScript, 1);
}

}  // namespace
}  // namespace dialogtest
