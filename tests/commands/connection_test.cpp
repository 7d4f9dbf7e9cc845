// Connect, reconnect, disconnect and the ASC1 switch against the simulated
// board.
#include "commands/connection.h"

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "commands/block_transfers.h"
#include "line_fixture.h"
#include "memory/text_helpers.h"

namespace {

using namespace commandtest;
using platform::MsgResult;
using targetsim::Action;
using targetsim::Answer;

// The fixture marks two memory units as having their driver loaded (-1) before each test. A 0
// afterwards can then only come from the call under test, and a -1 shows that the call stopped
// before it got to them.
class Connection : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    settings::MemUnitCount = 2;
    settings::MemUnits[0].DriverLoaded = -1;
    settings::MemUnits[1].DriverLoaded = -1;
  }
  // Tells something only once per test: after the first call has put the flags to 0, a second
  // check would pass without any work being done.
  void ExpectDriversForgotten() {
    EXPECT_EQ(settings::MemUnits[0].DriverLoaded, 0);
    EXPECT_EQ(settings::MemUnits[1].DriverLoaded, 0);
  }
  // Some selection that a connect must leave alone or clear.
  void SelectSomething() { Select({{0x40000, 0x4000F}}); }
};

// The board's registers and the settings are filled in before the connect, because the connect
// itself reads the registers back and sends the initialisation writes. The test then follows the
// same run three times: on the wire, in the terminal and in the calls to the host.
TEST_F(Connection, FullConnectLaunchesReadsConfiguresAndRefreshes) {
  StartBoard(BootConfig());
  board->PokeWord(0xF0E2, 0x2600);  // RSTCFG: CS0-CS4, A16-A19, factor 2,5
  board->PokeWord(0xFF30, 0xC123);  // SYSSTAT: both locked
  board->PokeWord(0xFF10, 0xBEEF);  // PSW, shown in the SFR window
  settings::AddSfr(settings::FindSfr("PSW"));
  settings::TargetConfig.UseDPP3 = 1;
  settings::TargetConfig.DPP3 = 0x0003;
  settings::TargetConfig.UseEINIT = 1;
  SelectSomething();
  // The answer has to be queued beforehand, as the prompt comes up inside DoConnect and the call
  // does not return until it is answered.
  dialogs.Answer(MsgResult::Ok);  // the reset prompt

  ASSERT_EQ(commands::DoConnect(), 0) << Joined();
  EXPECT_EQ(settings::TargetState, 1);
  EXPECT_EQ(memory::SelCount, 0);
  EXPECT_EQ(settings::MonitorStart, kKernelAddr);
  // MonitorEnd is inclusive: it is the address of the kernel's last byte, hence the minus one.
  EXPECT_EQ(settings::MonitorEnd, kKernelAddr + kKernelLen - 1);
  ExpectDriversForgotten();
  EXPECT_EQ(board->CurrentPhase(), targetsim::Phase::Monitor);

  // On the wire: the zero byte, the loader, the kernel, then the monitor's
  // frames: six reset configuration reads, the DPP3 write, EINIT, and the
  // two one-byte reads of the SFR window.
  const Bytes pc = FromPc();
  // Guards the slices below, whose iterators would run past the end of a shorter trace. It asks
  // for more than the boot bytes alone, so at least one byte of monitor traffic must follow them.
  ASSERT_GT(pc.size(), 1 + loaderImage.size() + kernelImage.size());
  EXPECT_EQ(pc[0], 0x00);
  // Byte 0 is the zero byte and the loader fills bytes 1 to 32, so the kernel starts at offset 33
  // and the first monitor frame at 33 + kKernelLen.
  EXPECT_EQ(Bytes(pc.begin() + 1, pc.begin() + 33), loaderImage);
  EXPECT_EQ(Bytes(pc.begin() + 33, pc.begin() + 33 + kKernelLen), kernelImage);
  const auto frames = MainFrames(pc, 33 + kKernelLen);
  // Pairs of command code and address, in the order sent; -1 stands for a frame without an
  // address. The DPP registers are words that follow each other from FE00h, so DPP3 is at FE00h +
  // 3 * 2 = FE06h. PSW is one word but is fetched as two single bytes, FF10h and FF11h.
  const std::vector<std::pair<int, std::int32_t>> expected = {
      {0x85, 0xF0E2}, {0x85, 0xEE10}, {0x85, 0xF0E6}, {0x85, 0xF0E4}, {0x85, 0xFF30}, {0x85, 0xF07A},
      {0x82, 0xFE06}, {0x31, -1},     {0x85, 0xFF10}, {0x85, 0xFF11}};
  // Must end the test on a mismatch, as the loop runs over frames and indexes expected with the
  // same i.
  ASSERT_EQ(frames.size(), expected.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frames[i].code, expected[i].first);
    EXPECT_EQ(frames[i].addr, expected[i].second);
  }
  EXPECT_EQ(frames[0].count, 2);
  EXPECT_EQ(frames[8].count, 1);
  // Looks at the board's memory as well as the frame: the write has to have taken effect.
  EXPECT_EQ(board->PeekWord(0xFE06), 0x0003);

  EXPECT_TRUE(InOrder(Lines(), {"*Loader file Prepare", "*TovirexQuarn file Prepare",
                                "*send 0 Byte + Loader + TovirexCore", "*RECEIVE - MC-Identifier: A5",
                                "*RECEIVE - LoaderACK 01 received", "*RECEIVE - TovirexQuarn ACK 03 received",
                                "*TovirexQuarn successfully launched", "*Reset: SYSSTAT=C123",
                                "*Reset Configuration: CS0-CS4", "*PLL Reset Configuration: factor=2,5. OSC=12-16MHz",
                                "*Oscillator is locked, PLL is locked", "*Initialisation: Write to DPP3",
                                "*Initialisation: Call EINIT Command"}))
      << Joined();
  EXPECT_EQ(settings::SfrLines(), std::vector<std::string>{"PSW        00FF10  BEEF"});
  EXPECT_GE(host.Count("RefreshMemory"), 1);
  // The hourglass goes off as the very last call, after the refreshes, so the windows are up to
  // date before the user can go on.
  EXPECT_EQ(host.calls.back(), "SetHourglass 0");
  EXPECT_TRUE(InOrder(host.calls, {"SetHourglass 1", "RefreshMemory", "RefreshSfrWindow", "RefreshStatus",
                                   "SetHourglass 0"}));
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Please reset your Hardware NOW !"});

  // Connecting while connected runs the whole bootstrap again.
  board->Reset();
  // Without this the trace would still begin with the zero byte of the first connect, and the
  // check below would pass even if nothing were sent. The launch counter is not cleared by it and
  // so reaches 2.
  board->ClearTrace();
  dialogs.Answer(MsgResult::Ok);
  EXPECT_EQ(commands::DoConnect(), 0);
  EXPECT_EQ(FromPc().at(0), 0x00);
  EXPECT_EQ(board->GetCounters().launches, 2);
}

// The cancel comes late in the sequence: the files are already in the image, the selection is
// cleared and the drivers are forgotten, but nothing has gone out and the target state stands.
TEST_F(Connection, CancelledResetPromptSendsNothing) {
  StartBoard(BootConfig());
  // A value that neither a successful connect (1) nor a failed launch (0) leaves behind, so
  // finding 5 again proves the state was not written.
  settings::TargetState = 5;
  SelectSomething();
  dialogs.Answer(MsgResult::Cancel);
  EXPECT_EQ(commands::DoConnect(), -1);
  EXPECT_TRUE(FromPc().empty());
  EXPECT_EQ(settings::TargetState, 5);
  EXPECT_EQ(memory::SelCount, 0);
  EXPECT_EQ(memory::GetMemByte(kKernelAddr), kernelImage[0]);  // already prepared
  ExpectDriversForgotten();
  EXPECT_EQ(host.Count("RefreshStatus"), 0);
  EXPECT_EQ(host.calls.back(), "SetHourglass 0");
}

// What the board sent before the connect (output of a program that ran, a
// board babbling after a power-up) waits unread; the connect flushes it
// before the reset prompt, so that it is neither shown afterwards when the
// prompt is cancelled nor taken for the board's answers.
TEST_F(Connection, InputWaitingBeforeTheResetPromptIsFlushed) {
  StartBoard(BootConfig());
  board->SendUnasked({'H', 'i', '!'});
  // The bytes must have arrived before the connect starts; otherwise the flush could run too early
  // and find nothing to discard.
  ASSERT_TRUE(testsupport::WaitingUnread(*board, 3));
  dialogs.Answer(MsgResult::Cancel);
  EXPECT_EQ(commands::DoConnect(), -1);
  // Gives the event loop 100 ms to deliver anything the flush left behind. Checking at once could
  // pass merely because the input had not been handled yet.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  while (std::chrono::steady_clock::now() < end) platform::DoEvents();
  // Uses TerminalLines and not Lines, which drops the unfinished last line. "Hi!" has no line end,
  // so if it were shown it would stand in that last entry, which must be empty.
  EXPECT_EQ(frontend::TerminalLines(),
            (std::vector<std::string>{"*Loader file Prepare", "*TovirexQuarn file Prepare", ""}));
  EXPECT_EQ(targetlink::InBufferCount(), 0);
}

// Both cases run on one board, so each starts by resetting it and removing the fault of the case
// before.
TEST_F(Connection, FailedLaunchLeavesTheTargetNotConnected) {
  struct Case {
    const char* what;
    Answer answer;
    Action action;
    const char* line;
  };
  const Case cases[] = {
      {"wrong kernel acknowledge", Answer::KernelAck, Action::Replace,
       "*RECEIVE - TovirexQuarn ERROR: Incorrect TovirexQuarn ACK received 55"},
      {"no kernel acknowledge", Answer::KernelAck, Action::Omit,
       "*ERROR: No TovirexQuarn Byte received (TovirexQuarn not successful)"},
  };
  StartBoard(BootConfig());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    board->Reset();
    board->ClearFaults();
    board->InjectFault(AnswerFault(c.answer, c.action));
    frontend::ClearTerminal();
    host.calls.clear();
    // Set to connected each time, so that the 0 below is the work of this failed launch and not
    // left over from the previous case.
    settings::TargetState = 1;
    dialogs.Answer(MsgResult::Ok);
    EXPECT_EQ(commands::DoConnect(), -1);
    EXPECT_EQ(settings::TargetState, 0);
    EXPECT_EQ(memory::SelCount, 0);
    EXPECT_TRUE(InOrder(Lines(), {"*send 0 Byte + Loader + TovirexCore", c.line})) << Joined();
    EXPECT_EQ(Joined().find("successfully launched"), std::string::npos);
    EXPECT_EQ(host.Count("RefreshStatus"), 1);
    EXPECT_EQ(host.calls.back(), "SetHourglass 0");
  }
}

// The loader's acknowledge is only reported when wrong; the sequence goes on, and it is the
// kernel's acknowledge that decides whether the connect succeeds.
TEST_F(Connection, WrongLoaderAcknowledgeAloneDoesNotFail) {
  StartBoard(BootConfig());
  board->InjectFault(AnswerFault(Answer::LoaderAck, Action::Replace, 0x77));
  dialogs.Answer(MsgResult::Ok);
  EXPECT_EQ(commands::DoConnect(), 0);
  EXPECT_EQ(settings::TargetState, 1);
  EXPECT_TRUE(InOrder(Lines(), {"*RECEIVE - LoaderACK ERROR: Incorrect LoaderAck received 77",
                                "*TovirexQuarn successfully launched"}));
}

TEST_F(Connection, LaunchFilesWithLinesAfterTheirEndRecordConnect) {
  StartBoard(BootConfig());
  // As editors and old tools leave them: a byte-order mark, CR CR LF, and a
  // blank line or an end-of-file mark after the end record.
  auto flawed = [](std::string text, const char* tail) {
    // Turns each CR LF into CR CR LF. The search goes on at + 3, behind the three characters now
    // there: with a match at 10, CR is at 10 and 11 and LF at 12, so it resumes at 13. Resuming at
    // 11 would find the same pair again and never end.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 3))
      text.insert(at, "\r");
    return "\xEF\xBB\xBF" + text + tail;
  };
  folder.Write("MCProg/LOAD.HEX", flawed(HexText(kLoaderAddr, loaderImage), "\r\n"));
  folder.Write("MCProg/TOVIREX.HEX", flawed(HexText(kKernelAddr, kernelImage), "\x1A"));
  dialogs.Answer(MsgResult::Ok);
  EXPECT_EQ(commands::DoConnect(), 0) << Joined();
  EXPECT_EQ(settings::TargetState, 1);
  EXPECT_EQ(Joined().find("*ERROR"), std::string::npos) << Joined();
  // The lines behind the end record must not stretch the kernel's range.
  EXPECT_EQ(settings::MonitorEnd, kKernelAddr + kKernelLen - 1);
}

// Unlike a cancelled prompt, a missing file leaves the selection alone: the files are prepared
// before the selection is cleared.
TEST_F(Connection, MissingLaunchFileStopsBeforeThePrompt) {
  StartBoard(BootConfig());
  std::filesystem::remove(kernelPath);
  SelectSomething();
  settings::TargetState = 1;
  EXPECT_EQ(commands::DoConnect(), -1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"*ERROR: File " + folder.path() + "\\MCProg\\TOVIREX.HEX not found"});
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_TRUE(FromPc().empty());
  EXPECT_EQ(memory::SelCount, 1);
  EXPECT_EQ(settings::TargetState, 1);
  EXPECT_EQ(host.calls.back(), "SetHourglass 0");
}

TEST_F(Connection, FailedResetConfigurationReadStillConnectsAndInitialises) {
  StartBoard(BootConfig());
  SetSfrTable({"TSTMOD"});  // the third register is unknown: its read fails without a frame
  settings::TargetConfig.UseDPP0 = 1;
  settings::TargetConfig.DPP0 = 0x1234;
  dialogs.Answer(MsgResult::Ok);
  EXPECT_EQ(commands::DoConnect(), 0);
  EXPECT_EQ(settings::TargetState, 1);
  EXPECT_TRUE(InOrder(Lines(), {"*TovirexQuarn successfully launched", "*ERROR: reading reset configuration",
                                "*Initialisation: Write to DPP0"}))
      << Joined();
  EXPECT_EQ(Joined().find("*Reset: SYSSTAT="), std::string::npos);
  const auto frames = MainFrames(FromPc(), 33 + kKernelLen);
  // Two reads that went out before the unknown register, then the DPP0 write. The rest of the six
  // configuration reads is given up after the failure, while the initialisation still runs.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].addr, 0xF0E2);
  EXPECT_EQ(frames[1].addr, 0xEE10);
  EXPECT_EQ(frames[2].code, 0x82);
  EXPECT_EQ(board->PeekWord(0xFE00), 0x1234);
}

TEST_F(Connection, PortHeldElsewhereIsReportedAndChangesNothing) {
  ::setenv("TOVIREX_COM1", (folder.path() + "/no-such-device").c_str(), 1);
  // The path set for COM1 does not exist, so opening the port fails without a second program
  // having to hold it.
  settings::ComPort = 1;
  settings::TargetState = 1;
  SelectSomething();
  EXPECT_EQ(commands::DoConnect(), -1);
  ASSERT_FALSE(dialogs.asked.empty());
  EXPECT_EQ(dialogs.asked[0].text,
            "Caution ! Communication port used by other application ! Please select a different port ");
  EXPECT_EQ(memory::SelCount, 1);
  EXPECT_EQ(settings::TargetState, 1);
  // Only asks that the calls balance: an hourglass that was switched on is switched off again,
  // whether or not the connect got that far.
  EXPECT_EQ(host.Count("SetHourglass 1"), host.Count("SetHourglass 0"));
}

// A reconnect sends a single byte and waits for the kernel's answer: no loader, no reset prompt,
// no hourglass. With the board silent the state drops from 1 to 0.
TEST_F(Connection, ReconnectTakesUpARunningKernel) {
  StartBoard(MonitorConfig());
  settings::TargetState = 0;
  EXPECT_EQ(commands::DoReconnect(), 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{"*Monitor ready"});
  EXPECT_EQ(settings::TargetState, 1);
  EXPECT_EQ(FromPc(), Bytes{0x93});
  ExpectDriversForgotten();
  EXPECT_EQ(host.calls, std::vector<std::string>{"RefreshStatus"});

  board->SetSilent(true);
  frontend::ClearTerminal();
  EXPECT_EQ(commands::DoReconnect(), -1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"*ERROR: Monitor not ready"});
  EXPECT_EQ(settings::TargetState, 0);
}

TEST_F(Connection, RefusedWhileAnotherExchangeHoldsTheLink) {
  StartBoard(MonitorConfig());
  SelectSomething();
  // Holds the link for as long as the object lives, here to the end of the test, so all three
  // calls meet a busy link.
  OtherExchangeWaiting other;
  EXPECT_EQ(commands::DoConnect(), -1);
  EXPECT_EQ(commands::DoReconnect(), -1);
  EXPECT_EQ(commands::DoAsc02Asc1(), -1);
  // Nothing of the running exchange or of the state is touched.
  EXPECT_EQ(settings::TargetState, 1);
  EXPECT_EQ(memory::SelCount, 1);
  EXPECT_EQ(settings::MemUnits[0].DriverLoaded, -1);
  EXPECT_EQ(targetlink::ReceiveThreshold(), 0);
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_TRUE(FromPc().empty());
}

TEST_F(Connection, ReconnectOpensAClosedPort) {
  StartBoard(MonitorConfig());
  ASSERT_TRUE(targetlink::SetPortOpen(false));
  EXPECT_EQ(commands::DoReconnect(), 0);
  EXPECT_TRUE(targetlink::PortOpen());
}

TEST_F(Connection, DisconnectOnlyActsOnAnOpenPort) {
  StartBoard(MonitorConfig());
  EXPECT_EQ(commands::DoDisconnect(), 0);
  EXPECT_FALSE(targetlink::PortOpen());
  EXPECT_EQ(settings::TargetState, 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{"*disconnect: tovirex disconnected - comm port available"});
  EXPECT_EQ(host.calls, std::vector<std::string>{"RefreshStatus"});

  // Connected with a closed port is set up on purpose: if the second call did anything, the state
  // would fall to 0.
  settings::TargetState = 1;
  frontend::ClearTerminal();
  host.calls.clear();
  EXPECT_EQ(commands::DoDisconnect(), 0);
  EXPECT_TRUE(Lines().empty());
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(settings::TargetState, 1);
}

// The switch asks twice, hence two answers for a full run. The result tells the halves apart: -1
// when the first is cancelled, -2 when the second fails. The selection is cleared in both cases,
// so it is made again before each run; otherwise the check for 0 would prove nothing.
TEST_F(Connection, Asc1SwitchAndItsTwoFailures) {
  StartBoard(MonitorConfig());
  SelectSomething();
  dialogs.Answer(MsgResult::Ok);
  dialogs.Answer(MsgResult::Ok);
  EXPECT_EQ(commands::DoAsc02Asc1(), 0);
  EXPECT_EQ(FromPc().at(0), 0xCC);
  EXPECT_EQ(Lines().back(), "*TovirexQuarn communicated with ASC1 ");
  EXPECT_EQ(board->GetCounters().asc1Switches, 1);
  EXPECT_EQ(memory::SelCount, 0);
  EXPECT_EQ(settings::TargetState, 1);
  ExpectDriversForgotten();
  EXPECT_TRUE(InOrder(host.calls, {"SetHourglass 1", "RefreshMemory", "RefreshStatus", "SetHourglass 0"}));

  // First half cancelled: no line of its own.
  SelectSomething();
  frontend::ClearTerminal();
  board->ClearTrace();
  dialogs.Answer(MsgResult::Cancel);
  EXPECT_EQ(commands::DoAsc02Asc1(), -1);
  EXPECT_TRUE(Lines().empty());
  EXPECT_TRUE(FromPc().empty());
  EXPECT_EQ(memory::SelCount, 0);

  // Second half answered with a wrong flag.
  auto config = board->GetConfig();
  config.asc1ConnectReply = {0xAA, 0x00};
  board->SetConfig(config);
  SelectSomething();
  frontend::ClearTerminal();
  settings::TargetState = 1;
  dialogs.Answer(MsgResult::Ok);
  dialogs.Answer(MsgResult::Ok);
  EXPECT_EQ(commands::DoAsc02Asc1(), -2);
  EXPECT_EQ(Lines().back(), "*TovirexQuarn communicated with ASC1 failed");
  EXPECT_EQ(memory::SelCount, 0);
  EXPECT_EQ(settings::TargetState, 1);
}

TEST_F(Connection, BoardThatHangsUpMidDownloadIsFollowedByAFreshOne) {
  // The device name stays while the board behind it changes, as with a USB
  // adapter pulled and plugged in again.
  const std::string device = folder.path() + "/ttyBOARD";
  // The new board is started first, because its pseudo-terminal path is needed for the link. The
  // old link has to go before the new one is made, since create_symlink fails on an existing name;
  // removing a name that is not there does no harm.
  auto boardAt = [&](targetsim::Config config) {
    auto b = std::make_unique<targetsim::Board>(config);
    EXPECT_TRUE(b->Start()) << b->Error();
    std::filesystem::remove(device);
    std::filesystem::create_symlink(b->SlavePath(), device);
    return b;
  };
  targetsim::Config slow = MonitorConfig();
  // Slow enough for the pull to land inside the download: 8192 bytes take about 0.4 s at this
  // rate, and the 3000 bytes waited for are through after about 0.15 s.
  slow.bytesPerSecond = 20000;
  board = boardAt(slow);
  ::setenv("TOVIREX_COM1", device.c_str(), 1);
  settings::ComPort = 1;
  targetlink::get_preferences();
  ASSERT_TRUE(targetlink::PortOpen());
  settings::TargetState = 1;
  settings::MonitorStart = kKernelAddr;
  settings::MonitorEnd = kKernelAddr + kKernelLen - 1;

  const Bytes data = Pattern(8192, 0x21);
  Poke(0x10000, data);
  for (std::int32_t i = 0; i < 8192; ++i) memory::SetMemDefined(0x10000 + i, true);
  // The end is inclusive: 10000h + 8192 - 1 = 11FFFh.
  SetList({{0x10000, 0x11FFF}});
  // The board goes away (its device hangs up) once it has taken part of the data.
  std::thread pull([first = std::move(board)]() mutable {
    // DoDownload blocks the main thread, so the board is pulled from this one. The thread owns the
    // board by now and the member is empty until the next boardAt. The time limit keeps the test
    // from hanging if the data never comes.
    first->WaitUntil([&first] { return first->GetCounters().bytesTaken > 3000; }, Millis(5000));
    first.reset();  // closes both sides of its pseudo-terminal
  });
  // EXPECT and not ASSERT: leaving the test here would destroy a thread that has not been joined,
  // which ends the whole program.
  EXPECT_NE(commands::DoDownload(), 0);
  pull.join();
  EXPECT_FALSE(targetlink::PortOpen());  // the device is gone

  board = boardAt(BootConfig());
  frontend::ClearTerminal();
  // Drops whatever the broken download may have asked, so that the exact list below holds the
  // reset prompt alone.
  dialogs.asked.clear();
  dialogs.Answer(MsgResult::Ok);  // the reset prompt
  ASSERT_EQ(commands::DoConnect(), 0) << Joined();
  EXPECT_EQ(settings::TargetState, 1);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Please reset your Hardware NOW !"});
  // Needed again, as the connect clears the selection list.
  SetList({{0x10000, 0x11FFF}});
  ASSERT_EQ(commands::DoDownload(), 0) << Joined();
  EXPECT_EQ(board->PeekBlock(0x10000, data.size()), data);
  SetList({{0x10000, 0x11FFF}});
  EXPECT_EQ(commands::DoCompare(), 0) << Joined();
  EXPECT_EQ(Peek(0x10000, data.size()), data);
}

TEST_F(Connection, QuitSavesThePreferencesAndEnds) {
  // The child process runs the quit; the program folder is shared with it.
  GTEST_FLAG_SET(death_test_style, "fast");
  // The file must be absent at first, or finding it at the end would not show that the quit wrote
  // it.
  ASSERT_FALSE(std::filesystem::exists(folder.path() + "/default.ini"));
  EXPECT_EXIT(
      {
        commands::DoQuit();
      },
      [](int status) {
        // The exit code has a meaning only if the child ended by itself, so WIFEXITED is asked
        // first; a child killed by a signal fails the test.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
      },
      "");
  // The child wrote the preferences into the program folder.
  EXPECT_FALSE(folder.Read("default.ini").empty());
}

}  // namespace
