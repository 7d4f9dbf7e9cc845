// The whole program from its start-up: the program folder's files, the main
// window, and a script named on the command line that runs a job against the
// simulated board (connect, load, download, call, upload, compare, checksums,
// disconnect), with the terminal and the log file as its record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QPlainTextEdit>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands/interpreter.h"
#include "commands/script_vars.h"
#include "frontend/terminal.h"
#include "memory/intel_hex.h"
#include "memory/memory_image.h"
#include "memory/text_helpers.h"
#include "platform/dialogs_gui.h"
#include "platform/event_loop.h"
#include "settings/settings.h"
#include "test_support.h"
#include "tools/targetsim/board.h"
#include "ui/FToviRex.h"
#include "ui/startup.h"

namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

QApplication& App() {
  static int argc = 1;
  static char name[] = "test_e2e";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);  // also when run outside ctest
  static QApplication* app = qApp ? nullptr : new QApplication(argc, argv);
  (void)app;
  return *static_cast<QApplication*>(QCoreApplication::instance());
}

// Writes addr..addr+count-1 of a pattern as an Intel HEX file.
void WriteHex(const std::string& path, std::int32_t addr, std::int32_t count, std::uint8_t seed) {
  for (std::int32_t i = 0; i < count; ++i) memory::SetMemByte(addr + i, static_cast<std::uint8_t>(seed + i * 7));
  ASSERT_TRUE(memory::SaveHexBlock(path, addr, addr + count - 1, 16, memory::kHexFormat4));
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    // The program folder: the shipped definition files, the loader and the
    // kernel (target code, here only their length and addresses matter), the
    // preferences and the job.
    for (const char* item : {"mctypes.dat", "SFRDEF", "MEMDEF", "CMDDEF"})
      fs::copy(fs::path(testsupport::SourceDir()) / "data" / item, fs::path(folder.path()) / item,
               fs::copy_options::recursive);
    memory::InitMemory();
    fs::create_directories(fs::path(folder.path()) / "MCProg");
    WriteHex(folder.path() + "/MCProg/LOAD.HEX", 0xFA40, 32, 0x11);
    WriteHex(folder.path() + "/MCProg/TOVIREX.HEX", 0xE00024, 0x2C4, 0x22);
    WriteHex(folder.path() + "/app.hex", 0x8000, 0x500, 0x33);  // two blocks on the line
    folder.Write("default.ini",
                 "[Communication]\r\nPORT=COM1\r\nBAUDRATE= 9600\r\nTIMEOUT= 300\r\n"
                 "[Controller]\r\nMCTYPE=Ostrane\r\n[Frontend]\r\nLOGFILE=1\r\n");

    targetsim::Config config;
    config.loaderHexFile = folder.path() + "/MCProg/LOAD.HEX";
    config.kernelHexFile = folder.path() + "/MCProg/TOVIREX.HEX";
    board = std::make_unique<targetsim::Board>(config);
    ASSERT_TRUE(board->Start()) << board->Error();
    setenv("TOVIREX_COM1", board->SlavePath().c_str(), 1);
    // The routine at 200 leaves R15 = R8 + R9 and changes one byte of the
    // downloaded program, which the upload then brings back.
    board->SetCallHandler([](std::uint32_t, targetsim::Registers& regs, targetsim::Memory& mem) {
      regs[7] = static_cast<std::uint16_t>(regs[0] + regs[1]);
      mem.Write(0x8010, 0xA5);
      return targetsim::CallOutcome{};
    });
  }
  void TearDown() override {
    board->Stop();
    unsetenv("TOVIREX_COM1");
    memory::SetCommandLine(std::string());
  }

  testsupport::TempProgramFolder folder;
  testsupport::ScriptedDialogs dialogs;
  std::unique_ptr<targetsim::Board> board;
};

std::vector<std::string> Finished() {
  Lines lines = frontend::TerminalLines();
  lines.pop_back();
  return lines;
}

TEST_F(Program, RunsAJobFromTheCommandLine) {
  folder.Write("job.scm",
               "; a whole job, from the connect to the disconnect\r\n"
               "_connect\r\n"
               "_load app.hex\r\n"
               "_download\r\n"
               "_call 200,1,2\r\n"
               "_upload\r\n"
               "_compare\r\n"
               "_xorchecksum 8\r\n"
               "_addcchecksum 16,1\r\n"
               "_disconnect\r\n");
  dialogs.Answer(platform::MsgResult::Ok);  // "Illegal startup parameters"
  dialogs.Answer(platform::MsgResult::Ok);  // "Please reset your Hardware NOW !"
  memory::SetCommandLine(std::vector<std::string>{"nosuch.scm", folder.path() + "/job.scm"});

  FToviRex window;
  window.show();
  ui::StartUp();
  ui::FirstActivation();
  ui::FirstActivation();  // a second activation runs nothing

  // The first word names no file: its box, then the job ran once.
  ASSERT_GE(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[0].text, "Illegal startup parameters");
  EXPECT_EQ(dialogs.asked[0].icon, platform::MsgIcon::Critical);
  EXPECT_EQ(dialogs.asked[1].text, "Please reset your Hardware NOW !");
  EXPECT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(board->GetCounters().launches, 1);

  Lines lines = Finished();
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  SCOPED_TRACE("terminal:\n" + all);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "*Script successfully executed");
  // The launch: its lines come from the link and the connect.
  for (const char* expected : {">_connect", "*send 0 Byte + Loader + TovirexCore", "*RECEIVE - MC-Identifier: A5",
                               "*TovirexQuarn successfully launched"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;

  // From the load on, every line. The routine changed the byte at 8010 to A5.
  std::uint8_t xorSum = 0;
  for (std::int32_t i = 0; i < 0x500; ++i)
    xorSum ^= i == 0x10 ? 0xA5 : static_cast<std::uint8_t>(0x33 + i * 7);
  auto load = std::find(lines.begin(), lines.end(), ">_load app.hex");
  ASSERT_NE(load, lines.end());
  Lines job(load, lines.end());
  ASSERT_EQ(job.size(), 30u);
  ASSERT_EQ(job[26].rfind("*Checksum: ", 0), 0u);  // the add-with-carry sum, tested with its command
  job[26] = "*Checksum: ....  ";
  EXPECT_EQ(job, (Lines{">_load app.hex",
                        "*Load:  1280 bytes loaded",
                        ">_download",
                        "*Download:  1024 bytes ",
                        "*Download:  1280 bytes ",
                        ">_call 200,1,2",
                        "*Driver successfully executed",
                        "*Return Parameters:",
                        "  R8=0001",
                        "  R9=0002",
                        "  R10=0000",
                        "  R11=0000",
                        "  R12=0000",
                        "  R13=0000",
                        "  R14=0000",
                        "  R15=0003",
                        ">_upload",
                        "*Upload:  1024 bytes ",
                        "*Upload:  1280 bytes ",
                        ">_compare",
                        "*Compare:  1024 bytes ",
                        "*Compare:  1280 bytes ",
                        "*Comparison:  0 of  1280 bytes not corresponding",
                        ">_xorchecksum 8",
                        "*Checksum: " + memory::HexStr(xorSum, 2) + "  ",
                        ">_addcchecksum 16,1",
                        "*Checksum: ....  ",
                        ">_disconnect",
                        "*disconnect: tovirex disconnected - comm port available",
                        "*Script successfully executed"}));
  EXPECT_EQ(settings::TargetState, 0);

  // The program reached the board, and the routine's change came back with the upload.
  EXPECT_EQ(board->Peek(0x8000), 0x33);
  EXPECT_EQ(board->Peek(0x84FF), static_cast<std::uint8_t>(0x33 + 0x4FF * 7));
  EXPECT_EQ(memory::GetMemByte(0x8010), 0xA5);
  EXPECT_TRUE(memory::IsMemValid(0x8010));

  // The log mirrors the terminal from its header on.
  std::string log = folder.Read("LOG.TXT");
  EXPECT_EQ(log.rfind("TOVIREX LOG FILE\r\nDate: ", 0), 0u);
  EXPECT_NE(log.find("\r\n*Driver successfully executed\r\n"), std::string::npos);
  EXPECT_NE(log.find("\r\n*Script successfully executed\r\n"), std::string::npos);

  // The window shows the lines once the loop has had its pass.
  platform::DoEvents();
  QApplication::processEvents();
  EXPECT_TRUE(window.TerminalText().contains("*Script successfully executed"));
}

}  // namespace

namespace {

// The program itself, started from the shell with a job that ends in _quit:
// the log is the job's record, and quitting writes the preferences.
TEST(ProgramFromTheShell, AJobEndingInQuitLeavesItsLog) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "tovirex";
  if (ec || !fs::exists(exe)) GTEST_SKIP() << "the program is not built beside the tests";

  testsupport::TempProgramFolder folder;
  for (const char* item : {"mctypes.dat", "SFRDEF", "MEMDEF", "CMDDEF"})
    fs::copy(fs::path(testsupport::SourceDir()) / "data" / item, fs::path(folder.path()) / item,
             fs::copy_options::recursive);
  folder.Write("default.ini", "[Frontend]\r\nLOGFILE=1\r\n");
  folder.Write("in.hex", ":0400100001020304E2\r\n:00000001FF\r\n");
  folder.Write("job.scm",
               "_load in.hex\r\n"
               "_fillmemory 0A\r\n"
               "_save out.hex\r\n"
               "_xorchecksum 8\r\n"
               "_quit\r\n"
               "_assign %1=1\r\n");
  // The port must open: a box about it would wait for a user.
  targetsim::Board board;
  ASSERT_TRUE(board.Start()) << board.Error();
  std::string command = "cd '" + folder.path() + "' && TOVIREX_HOME='" + folder.path() + "' TOVIREX_COM1='" +
                        board.SlavePath() + "' QT_QPA_PLATFORM=offscreen timeout 60 '" + exe.string() +
                        "' '" + folder.path() + "/job.scm' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);

  std::string log = folder.Read("LOG.TXT");
  EXPECT_EQ(log.rfind("TOVIREX LOG FILE\r\n", 0), 0u);
  EXPECT_NE(log.find("\r\n>_load in.hex\r\n*Load:  4 bytes loaded\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\r\n>_xorchecksum 8\r\n*Checksum: 00  \r\n>_quit\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("_assign"), std::string::npos);  // nothing runs after _quit
  EXPECT_NE(folder.Read("out.hex").find(":040010000A0A0A0AC4"), std::string::npos);
  EXPECT_NE(folder.Read("default.ini").find("[Communication]"), std::string::npos);
}

}  // namespace

namespace {

TEST(MainWindow, TerminalIsShownInItsFixedPitchFont) {
  App();
  testsupport::TempProgramFolder folder;
  FToviRex window;
  auto* terminal = window.findChild<QPlainTextEdit*>("ITerminal");
  ASSERT_NE(terminal, nullptr);
  EXPECT_EQ(terminal->font().family(), "Courier New");
  EXPECT_TRUE(terminal->font().fixedPitch());
}

TEST(MainWindow, ContinuousMessageShowsItsWindowWithoutBlocking) {
  App();
  testsupport::TempProgramFolder folder;
  FToviRex window;
  commands::ScriptVars[3] = 0x1A;
  EXPECT_EQ(commands::ExecuteCommand("_cmessage \"R3 =\",%3"), 0);
  ASSERT_NE(window.MessageWindow(), nullptr);
  EXPECT_TRUE(window.MessageWindow()->isVisible());
  EXPECT_EQ(window.MessageWindow()->windowTitle(), "Message");
  auto* label = window.MessageWindow()->findChild<QLabel*>("LText");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "\nR3 = 001A");
  // A second message replaces the text of the window already shown.
  EXPECT_EQ(commands::ExecuteCommand("_cmessage next"), 0);
  EXPECT_EQ(label->text(), "\nnext");
}

TEST(MainWindow, MessageBoxShowsItsTextAsWritten) {
  App();
  platform::QtDialogService boxes;
  QString shown;
  Qt::TextFormat format = Qt::AutoText;
  // Read the box once it is up, then close it.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      shown = box->text();
      format = box->textFormat();
      poll.stop();
      box->button(QMessageBox::Ok)->click();
      return;
    }
  });
  poll.start(10);
  EXPECT_EQ(boxes.Message("Value <b>x</b>", platform::MsgButtons::Ok, platform::MsgIcon::None, "Tovirex"),
            platform::MsgResult::Ok);
  EXPECT_EQ(shown, "Value <b>x</b>");
  EXPECT_EQ(format, Qt::PlainText);
}

}  // namespace

namespace {

TEST(MainWindowDeathTest, ClosingTheWindowQuitsAndSavesThePreferences) {
  App();
  testsupport::TempProgramFolder folder;
  FToviRex window;
  window.show();
  EXPECT_EXIT(window.close(), ::testing::ExitedWithCode(0), "");
  EXPECT_NE(folder.Read("default.ini").find("[Communication]"), std::string::npos);
}

}  // namespace

namespace {

// The start-up in an empty program folder: every missing file is reported,
// the defaults stay in force, the port is tried once, nothing connects.
TEST(StartUp, InAnEmptyProgramFolder) {
  App();
  testsupport::TempProgramFolder folder;
  testsupport::ScriptedDialogs dialogs;
  testsupport::RecordingHost host;
  setenv("TOVIREX_COM1", "/nonexistent/tovirex-port", 1);
  settings::TargetState = 1;
  settings::LogEnabled = 0;  // as at program start (an earlier test may have logged)
  memory::SetCommandLine(std::string());

  ui::StartUp();
  ui::FirstActivation();  // no words: nothing runs

  Lines lines = Finished();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("mctypes.dat not found"), std::string::npos) << lines[0];
  EXPECT_EQ(settings::TargetState, 0);
  EXPECT_EQ(settings::LogEnabled, 0);
  EXPECT_FALSE(fs::exists(fs::path(folder.path()) / "LOG.TXT"));
  // Without "default.ini" the preference load applies nothing; the port is
  // opened once, by the start-up itself.
  EXPECT_EQ(dialogs.Texts(),
            Lines{"Caution ! Communication port used by other application ! Please select a different port "});
  // The status bar and the buttons, then the view at address 0.
  std::vector<std::string> effects;
  for (const auto& c : host.calls)
    if (c == "RefreshStatus" || c == "RefreshFeatureButtons" || c == "GotoPage 0" || c == "RefreshMemory")
      effects.push_back(c);
  ASSERT_GE(effects.size(), 4u);
  EXPECT_EQ(Lines(effects.end() - 4, effects.end()),
            (Lines{"RefreshStatus", "RefreshFeatureButtons", "GotoPage 0", "RefreshMemory"}));
  unsetenv("TOVIREX_COM1");
}

}  // namespace
