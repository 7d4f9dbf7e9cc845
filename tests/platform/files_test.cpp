// File-name rules: program folder, Windows names, case-blind lookup, atomic writes.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

TEST(Files, RelativeNamesLiveInTheProgramFolder) {
  testsupport::TempProgramFolder home;
  EXPECT_EQ(platform::ProgramFolder(), home.path());
  EXPECT_EQ(platform::ResolvePath("a.hex"), home.path() + "/a.hex");
  EXPECT_EQ(platform::ResolvePath("MCProg\\x.hex"), home.path() + "/MCProg/x.hex");
}

TEST(Files, DrivesAndSlashesAreAbsolute) {
  EXPECT_TRUE(platform::IsAbsoluteName("C:\\a.hex"));
  EXPECT_TRUE(platform::IsAbsoluteName("/tmp/a.hex"));
  EXPECT_FALSE(platform::IsAbsoluteName("MEMDEF\\842QT.MEM"));
  EXPECT_FALSE(platform::IsAbsoluteName("\\SFRDEF\\842QT.SFR"));  // no drive: inside the program folder
  EXPECT_EQ(platform::ResolvePath("C:\\nonexistent-dir\\A.HEX"), "/nonexistent-dir/A.HEX");
  EXPECT_EQ(platform::ResolvePath("c:x"), "/x");
}

TEST(Files, TheProgramFolderIsAlwaysAFullPathOfItsOwn) {
  testsupport::TempProgramFolder outer;
  // Its folders may hold a ":"; a name built on it stays inside it.
  const std::string colon = outer.path() + "/a:b";
  std::filesystem::create_directories(colon);
  ::setenv("TOVIREX_HOME", colon.c_str(), 1);
  EXPECT_EQ(platform::ResolvePath(platform::ProgramFolder() + "\\x.hex"), colon + "/x.hex");
  // A relative TOVIREX_HOME is taken from the current folder, once.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(outer.path());
  ::setenv("TOVIREX_HOME", "a:b", 1);
  EXPECT_EQ(platform::ProgramFolder(), colon);
  EXPECT_EQ(platform::ResolvePath(platform::ProgramFolder() + "\\x.hex"), colon + "/x.hex");
  std::filesystem::current_path(before);
}

TEST(Files, UpperCasedNamesFindTheFileWithoutRegardToCase) {
  testsupport::TempProgramFolder home;
  home.Write("SfrDef/842qt.sfr", "x");
  EXPECT_EQ(platform::ResolvePath("SFRDEF\\842QT.SFR"), home.path() + "/SfrDef/842qt.sfr");
  // A missing file keeps its mapped name, so that it can be created.
  EXPECT_EQ(platform::ResolvePath("SFRDEF\\NEW.SFR"), home.path() + "/SfrDef/NEW.SFR");
  EXPECT_TRUE(platform::IsRegularFile(platform::ResolvePath("sfrdef/842QT.sfr")));
  EXPECT_FALSE(platform::IsRegularFile(home.path() + "/SfrDef"));
}

TEST(Files, AtomicWriterReplacesOnlyOnCommit) {
  testsupport::TempProgramFolder home;
  home.Write("out.txt", "old");
  {
    platform::AtomicFileWriter w;
    ASSERT_TRUE(w.Open("out.txt"));
    w.Write("new contents");
    // Dropped without commit: the old file stays, no temporary is left.
  }
  EXPECT_EQ(home.Read("out.txt"), "old");
  {
    platform::AtomicFileWriter w;
    ASSERT_TRUE(w.Open("out.txt"));
    w.Write("new contents");
    EXPECT_TRUE(w.Commit());
  }
  EXPECT_EQ(home.Read("out.txt"), "new contents");
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(home.path())) (void)e, ++entries;
  EXPECT_EQ(entries, 1);
}

// The folder's entries other than the file itself.
std::vector<std::string> Leftovers(const std::string& folder, const std::string& keep) {
  std::vector<std::string> out;
  for (auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename() != keep) out.push_back(e.path().filename().string());
  return out;
}

// A writer killed in the middle of its work leaves the old file and, once
// the same file is written again, no temporary file; nor does a writer killed
// between naming its temporary file and putting it in place.
TEST(Files, AtomicWriterKilledMidWayLeavesNoTemporaryFile) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this test's folder
  testsupport::TempProgramFolder home;
  home.Write("out.hex", "old");
  EXPECT_EXIT(
      {
        platform::AtomicFileWriter w;
        if (!w.Open("out.hex")) std::_Exit(1);
        w.Write(std::string(100000, 'x'));
        std::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(home.Read("out.hex"), "old");
  // A named temporary of a writer that has ended, as a crash right before the
  // rename leaves it.
  pid_t gone = ::fork();
  if (gone == 0) std::_Exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string stale = "out.hex.tmp" + std::to_string(gone) + "-a1B2c3";
  home.Write(stale, "partial");
  {
    platform::AtomicFileWriter w;
    ASSERT_TRUE(w.Open("out.hex"));
    w.Write("new");
    ASSERT_TRUE(w.Commit());
  }
  EXPECT_EQ(home.Read("out.hex"), "new");
  EXPECT_EQ(Leftovers(home.path(), "out.hex"), std::vector<std::string>{});
}

TEST(Files, AtomicWriterFailsInAMissingFolder) {
  testsupport::TempProgramFolder home;
  platform::AtomicFileWriter w;
  EXPECT_FALSE(w.Open("/nonexistent-folder-xyz/out.txt"));
  EXPECT_FALSE(w.Commit());
}

}  // namespace
