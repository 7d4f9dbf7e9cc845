// File-name rules: program folder, Windows names, case-blind lookup, atomic writes.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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

TEST(Files, AtomicWriterFailsInAMissingFolder) {
  testsupport::TempProgramFolder home;
  platform::AtomicFileWriter w;
  EXPECT_FALSE(w.Open("/nonexistent-folder-xyz/out.txt"));
  EXPECT_FALSE(w.Commit());
}

}  // namespace
