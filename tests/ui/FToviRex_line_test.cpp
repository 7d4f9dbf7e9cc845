// The main window against the simulated board: the command line's three kinds
// of input on the bytes the board received, a connect, download and upload
// started from the menu and the buttons, a screenshot of the window after a
// scripted job, and the quit that writes "default.ini".
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>
#include <filesystem>

#include "../commands/line_fixture.h"
#include "memory/intel_hex.h"
#include "link/transport.h"
#include "window_fixture.h"

namespace {

using namespace commandtest;
using namespace uitest;
using platform::MsgResult;

class WindowOnTheLine : public LineTest {
 protected:
  void SetUp() override {
    App();  // a widget application before the line fixture asks for one
    LineTest::SetUp();
    settings::MemUnitCount = 0;
    window = std::make_unique<FToviRex>();
    ShowActive(*window);
    command = window->findChild<QLineEdit*>("TCommand");
  }
  void TearDown() override {
    window.reset();
    LineTest::TearDown();
  }

  void Enter(const QString& text) {
    command->setFocus();
    command->clear();
    QTest::keyClicks(command, text);
    QTest::keyClick(command, Qt::Key_Return);
  }
  QString Status() const { return window->statusBar()->findChild<QLabel*>("LStatus")->text(); }
  // Waits until the board has received n bytes.
  bool Received(std::size_t n) const {
    return board->WaitUntil([&] { return board->ReceivedBytes().size() >= n; }, Millis(2000));
  }

  std::unique_ptr<FToviRex> window;
  QLineEdit* command = nullptr;
};

TEST_F(WindowOnTheLine, CommandLineSendsHexPairsTextAndCommands) {
  StartBoard(BootConfig());  // a board waiting for its bootstrap takes any byte as it comes
  struct Case {
    const char* line;
    Bytes sent;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {":4142", {0x41, 0x42}, {"-> SENDING: 41", "-> SENDING: 42"}},
      {":414", {0x41}, {"-> SENDING: 41"}},
      {":4G42", {0x42}, {"-> SENDING: 42"}},
      {":41 42", {0x41}, {"-> SENDING: 41"}},
      {":ff", {0xFF}, {"-> SENDING: FF"}},
      {":", {}, {}},
      {"abc", {0x61, 0x62, 0x63}, {"-> SENDING: abc"}},
      {"", {}, {"-> SENDING: "}},
      {"a b", {0x61, 0x20, 0x62}, {"-> SENDING: a b"}},
      {"_assign %1=2", {}, {">_assign %1=2"}},
  };
  // Each line's bytes, in order, have left by the time its Enter returns;
  // bytes a line should not send show up in the next line's share, or in
  // the whole at the end.
  Bytes all;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    frontend::ClearTerminal();
    Enter(c.line);
    EXPECT_EQ(Finished(), c.lines);
    EXPECT_TRUE(command->text().isEmpty());  // emptied after every Enter
    const std::size_t before = all.size();
    all.insert(all.end(), c.sent.begin(), c.sent.end());
    ASSERT_TRUE(Received(all.size()));
    const Bytes got = FromPc();
    EXPECT_EQ(Bytes(got.begin() + static_cast<long>(before), got.begin() + static_cast<long>(all.size())), c.sent);
  }
  // A line for the interpreter reaches it whole, with its parameters.
  frontend::ClearTerminal();
  Enter("_load nosuch.hex,1");
  ASSERT_FALSE(Finished().empty());
  EXPECT_EQ(Finished().front(), ">_load nosuch.hex,1");
  ASSERT_TRUE(Received(all.size()));
  EXPECT_EQ(FromPc(), all);
}

TEST_F(WindowOnTheLine, ConnectDownloadAndUploadFromTheMenu) {
  StartBoard(BootConfig());
  dialogs.Answer(MsgResult::Ok);  // "Please reset your Hardware NOW !"
  window->Entry("UTargetConnect")->trigger();
  EXPECT_EQ(settings::TargetState, 1) << Joined();
  EXPECT_EQ(Status(), "CONNECTED AND READY");
  EXPECT_EQ(board->CurrentPhase(), targetsim::Phase::Monitor);

  // Download by its shortcut, wherever the focus is.
  const Bytes image = Pattern(0x500, 0x21);
  Poke(0x8000, image);
  Select({{0x8000, 0x84FF}});
  command->setFocus();
  // While the download waits for the board, a second connect cannot start.
  bool sawWait = false, connectEnabled = true;
  QTimer::singleShot(0, window.get(), [&] {
    sawWait = true;
    connectEnabled = window->Button("BConnect")->isEnabled() || window->Entry("UTargetConnect")->isEnabled();
    window->Button("BConnect")->click();
  });
  const std::size_t asked = dialogs.asked.size();
  QTest::keyClick(command, Qt::Key_D, Qt::ControlModifier);
  EXPECT_TRUE(sawWait);
  EXPECT_FALSE(connectEnabled);
  EXPECT_EQ(dialogs.asked.size(), asked);  // no reset prompt: the click did nothing
  EXPECT_TRUE(window->Button("BConnect")->isEnabled());
  EXPECT_TRUE(InOrder(Lines(), {"*Download:  1024 bytes ", "*Download:  1280 bytes "})) << Joined();
  for (std::size_t i = 0; i < image.size(); i += 0x99) EXPECT_EQ(board->Peek(0x8000 + i), image[i]) << i;

  // The board changes; the menu's upload brings it back.
  board->Poke(0x8123, 0x5A);
  window->Entry("UTargetUpload")->trigger();
  EXPECT_EQ(memory::GetMemByte(0x8123), 0x5A);
  EXPECT_TRUE(memory::IsMemValid(0x8123));
  EXPECT_TRUE(InOrder(Lines(), {"*Upload:  1024 bytes ", "*Upload:  1280 bytes "})) << Joined();

  window->Button("BUnconnect")->click();
  EXPECT_EQ(Status(), "NOT CONNECTED");
  // While not connected the menu's download says so.
  window->Entry("UTargetDownload")->trigger();
  EXPECT_EQ(Lines().back(), "*ERROR: Not Connected to Target");
}

// A picture of the window after a scripted connect, load and download, left
// in the build folder for a look (it is not compared with anything).
TEST_F(WindowOnTheLine, ScreenshotAfterAConnectLoadAndDownload) {
  StartBoard(BootConfig());
  for (std::int32_t i = 0; i < 0x300; ++i) memory::SetMemByte(0x4000 + i, static_cast<std::uint8_t>(i * 5 + 1));
  ASSERT_TRUE(memory::SaveHexBlock(folder.path() + "/app.hex", 0x4000, 0x42FF, 16, memory::kHexFormat4));
  memory::InitMemory();
  settings::TargetConfig.MCType = "OSTRANE";
  window->RefreshController();
  for (const char* n : {"PSW", "SP", "CP", "SYSCON0"}) settings::AddSfr(settings::FindSfr(n));
  // A flash unit with every feature and two user scripts: every button shows.
  settings::MemUnitCount = 1;
  settings::MemUnits[0].FeatureCount = 7;
  int f = 0;
  for (const char* feature : {"PROGRAM", "ERASE", "PROTECT", "UNPROTECT", "LOCK", "UNLOCK", "STATUS"})
    settings::MemUnits[0].Feature[f++] = feature;
  for (int k = 0; k < 2; ++k) {
    settings::UserScript[k] = folder.path() + "/user" + std::to_string(k) + ".scm";
    settings::UserScriptEnabled[k] = -1;
    window->ShowUserScriptButton(k, true, settings::UserScript[k]);
  }
  window->RefreshFeatureButtons();
  board->PokeWord(0xFF10, 0x0203);

  dialogs.Answer(MsgResult::Ok);
  window->Button("BConnect")->click();
  Enter("_load app.hex");
  window->Entry("UTargetDownload")->trigger();
  EXPECT_TRUE(InOrder(Lines(), {">_load app.hex", "*Load:  768 bytes loaded", "*Download:  768 bytes "})) << Joined();
  // The terminal's display follows within its frame time.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->findChild<QPlainTextEdit*>("ITerminal")->toPlainText().contains("*Download:  768 bytes"); }, 2000));

  QTest::qWait(50);  // the scroll bars follow the text on a later pass
  // Beside the test program, in the build folder, wherever it was started from.
  const QString path = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("main_window.png");
  QPixmap shot = window->grab();
  ASSERT_TRUE(shot.save(path));
  EXPECT_FALSE(QImage(path).isNull());
  std::printf("screenshot: %s\n", path.toLocal8Bit().constData());
  settings::MemUnitCount = 0;
  for (int k = 0; k < 2; ++k) settings::UserScriptEnabled[k] = 0;
}

// Closing the window ends the program through the quit: "default.ini" is
// written, and where it cannot be, a box names the file and the program still
// ends.
class WindowQuitDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    GTEST_FLAG_SET(death_test_style, "fast");
    settings::InitGlobals();
    settings::DefaultPreferences();
  }
  testsupport::TempProgramFolder folder;
};

TEST_F(WindowQuitDeathTest, ClosingWritesDefaultIni) {
  FToviRex window;
  window.show();
  EXPECT_EXIT(window.close(), [](int s) { return WIFEXITED(s) && WEXITSTATUS(s) == 0; }, "");
  EXPECT_NE(folder.Read("default.ini").find("[Communication]"), std::string::npos);
}

TEST_F(WindowQuitDeathTest, ClosingDuringAnExchangeStillEndsAtOnce) {
  FToviRex window;
  window.show();
  EXPECT_EXIT(
      {
        targetlink::LinkHold waiting;  // an exchange that waits and yields
        window.close();
      },
      [](int s) { return WIFEXITED(s) && WEXITSTATUS(s) == 0; }, "");
  EXPECT_NE(folder.Read("default.ini").find("[Communication]"), std::string::npos);
}

TEST_F(WindowQuitDeathTest, AnUnwritableDefaultIniIsNamedAndTheProgramStillEnds) {
  std::filesystem::create_directory(folder.path() + "/default.ini");  // no file can stand there
  FToviRex window;
  window.show();
  // Without a responder a box goes to standard error.
  EXPECT_EXIT(
      {
        platform::SetDialogService(nullptr);
        window.close();
      },
      [](int s) { return WIFEXITED(s) && WEXITSTATUS(s) == 0; }, "could not be written to .*default\\.ini");
}

}  // namespace
