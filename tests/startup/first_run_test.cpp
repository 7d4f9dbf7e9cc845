// The first run: the archive in the program folder started with "-y" (no
// shell), the message, and the bounded wait for the two default definition
// files; and a start-up that reads what the archive delivered.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "frontend/terminal.h"
#include "settings/settings.h"
#include "startup_fixture.h"
#include "ui/first_run.h"

namespace startuptest {
namespace {

constexpr const char* kMessage = "No extracting all additional Tovirex Files....";

// Unpacks into the folder it runs in, and only when asked with "-y"; the
// argument "a b" would come as two words if a shell read the line.
constexpr const char* kArchive =
    "#!/bin/sh\n"
    "[ \"$#\" = 1 ] && [ \"$1\" = -y ] || exit 1\n"
    "mkdir -p SFRDEF MEMDEF\n"
    "printf '[Ostrane]\\r\\nREGDEF=SFRDEF\\\\842QT.SFR\\r\\nMEMDEF=MEMDEF\\\\842QT.MEM\\r\\n' > mctypes.dat\n"
    "printf '' > SFRDEF/842QT.SFR\n"
    "printf '' > MEMDEF/842QT.MEM\n";

class FirstRun : public StartUpFixture {
 protected:
  void Archive(const std::string& contents, mode_t mode) {
    std::string path = folder.Write("packed.exe", contents);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
  }
  bool Delivered() const {
    return fs::exists(fs::path(folder.path()) / "SFRDEF/842QT.SFR") &&
           fs::exists(fs::path(folder.path()) / "MEMDEF/842QT.MEM");
  }
};

TEST_F(FirstRun, AnArchiveThatCannotStartIsPassedOverWithoutMessageOrWait) {
  struct Case {
    const char* what;
    const char* contents;  // nullptr: no archive
    mode_t mode;
  };
  for (const Case& c : {Case{"no archive", nullptr, 0}, Case{"not executable", kArchive, 0644},
                        Case{"not a program", "\x7f" "ELF garbage", 0755}}) {
    SCOPED_TRACE(c.what);
    if (c.contents) Archive(c.contents, c.mode);
    // A wait entered by mistake would end with TimedOut, after its full bound.
    EXPECT_EQ(ui::FirstRun(), ui::FirstRunResult::NotStarted);
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_FALSE(Delivered());
  }
}

TEST_F(FirstRun, WithTheControllerTypeListThereNothingIsStarted) {
  Archive(kArchive, 0755);
  folder.Write("mctypes.dat", "");
  EXPECT_EQ(ui::FirstRun(), ui::FirstRunResult::NotFirstRun);
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(FirstRun, TheArchiveUnpacksWhileTheMessageAndTheWaitRun) {
  Archive(kArchive, 0755);
  EXPECT_EQ(ui::FirstRun(), ui::FirstRunResult::Delivered);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].text, kMessage);
  EXPECT_EQ(dialogs.asked[0].buttons, platform::MsgButtons::Ok);
  EXPECT_TRUE(Delivered());
}

TEST_F(FirstRun, AnArchiveThatDeliversNothingEndsTheWaitAtItsBound) {
  Archive("#!/bin/sh\nexit 0\n", 0755);
  EXPECT_EQ(ui::FirstRun(300), ui::FirstRunResult::TimedOut);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{kMessage});
}

TEST_F(FirstRun, StartUpReadsWhatTheArchiveDelivered) {
  Archive(kArchive, 0755);
  Ship({"CMDDEF"});
  ui::StartUp(windows);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{kMessage});
  EXPECT_EQ(settings::CTypeCount, 1);
  EXPECT_EQ(host.calls.front(), "ShowSplash");  // the splash comes after the first run
  // Only the preference file is reported missing.
  const auto& lines = frontend::TerminalLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "*ERROR: File " + folder.path() + "\\default.ini not found");
}

}  // namespace
}  // namespace startuptest
