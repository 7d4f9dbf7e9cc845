// The bootstrap launch and the ASC1 switch against the simulated board: the
// bytes, the terminal lines, the results for a good board and for each
// missing or wrong answer, the prompts.
#include "link_fixture.h"

#include "link/launch.h"

namespace linktest {
namespace {

using targetsim::Answer;
using targetsim::Fault;

// Takes a simulated board from reset through loader and kernel to the running monitor, and in a
// second group moves a running monitor from ASC0 to ASC1. The launch fixture writes two HEX files
// and points the board at the same ones; its Launch helper prepares both images, asks for the
// reset, sends loader and kernel, and reads the three answers last. The steps hand their images on
// through targetlink's globals, so their order counts. Prompts take their answers from a list,
// which a test has to fill before the step that asks.
constexpr const char* kReset = "Please reset your Hardware NOW !";

// Loader of three runs (10, 20 and 30 bytes) and a kernel at E00024..E002E7.
class LaunchTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    // Listed out of address order on purpose of the comparison: index 1 has the lowest address,
    // then 0, then 2, and the image sent has to follow the addresses.
    loaderRuns = {{0x00FA80, Bytes(20, 0x22)}, {0x00FA40, Bytes(10, 0x11)}, {0x00FB00, Bytes(30, 0x33)}};
    // 2C4 hex is 708 bytes, which puts the last one at E00024 + 2C4 - 1 = E002E7.
    for (int i = 0; i < 0x2C4; ++i) kernel.push_back(static_cast<std::uint8_t>(i * 7 + 1));
    // The tests that leave the file settings alone rely on the defaults naming these two files, so
    // the names here have to agree with them.
    folder.Write("MCProg/LOAD.HEX", HexText(loaderRuns));
    folder.Write("MCProg/TOVIREX.HEX", HexText({{0xE00024, kernel}}));
  }
  targetsim::Config BootConfig() const {
    targetsim::Config c;
    // The images travel without a length, and the board gets the very files that the PC sends.
    c.loaderHexFile = folder.path() + "/MCProg/LOAD.HEX";
    c.kernelHexFile = folder.path() + "/MCProg/TOVIREX.HEX";
    c.idByte = 0xA5;
    return c;
  }
  // The connect command's order of steps; the result of the last.
  std::int16_t Launch() {
    // -10 and -11 are this helper's own results, kept apart from the small negative codes of the
    // steps, so a test can tell where the launch ended.
    if (targetlink::Loader_pre() != 0 || targetlink::Tovirex_pre() != 0) return -10;
    if (targetlink::Initiate() != 0) return -11;
    // The two sending steps give 0 even with a silent board. Missing answers come to light only in
    // the last step, whose result is returned.
    EXPECT_EQ(targetlink::Loader_new(), 0);
    EXPECT_EQ(targetlink::Tovirex_new(), 0);
    return targetlink::Receive_ID_TovirexACK();
  }
  // The default 55 differs from all three right answers, A5, 01 and 03, so a replaced byte is a
  // wrong one.
  static Fault AnswerFault(Answer a, targetsim::Action action, std::uint8_t value = 0x55) {
    Fault f;
    f.answer = a;
    f.slot = targetsim::Slot::Payload;
    f.action = action;
    f.value = value;
    return f;
  }
  Bytes LoaderImage() const {
    // Joins the runs by rising address, 10 + 20 + 30 = 60 bytes. The gaps between them, such as
    // FA4A to FA7F, are not filled.
    Bytes out = loaderRuns[1].second;
    for (int i : {0, 2}) out.insert(out.end(), loaderRuns[i].second.begin(), loaderRuns[i].second.end());
    return out;
  }

  testsupport::TempProgramFolder folder;
  std::vector<std::pair<std::uint32_t, Bytes>> loaderRuns;
  Bytes kernel;
};

TEST_F(LaunchTest, GoodBoard) {
  StartBoard(BootConfig());
  // Has to be in place before Launch, because the reset prompt comes up inside it.
  dialogs.Answer(platform::MsgResult::Ok);
  EXPECT_EQ(Launch(), 0);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{kReset});
  EXPECT_EQ(dialogs.asked[0].buttons, platform::MsgButtons::OkCancel);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"*Loader file Prepare", "*TovirexQuarn file Prepare",
                                               "*send 0 Byte + Loader + TovirexCore",
                                               "*RECEIVE - MC-Identifier: A5", "*RECEIVE - LoaderACK 01 received",
                                               "*RECEIVE - TovirexQuarn ACK 03 received"}));
  // On the wire: the zero byte, then both images without address or length.
  Bytes pc{0x00};
  const Bytes loader = LoaderImage();
  pc.insert(pc.end(), loader.begin(), loader.end());
  pc.insert(pc.end(), kernel.begin(), kernel.end());
  EXPECT_EQ(FromPc(), pc);
  ExpectFromBoard(Bytes{0xA5, 0x01, 0x03});
  // Counts the bytes of the three runs only; the span from FA40 to the end of the last run would
  // be longer.
  EXPECT_EQ(targetlink::LoaderLength, 60);
  EXPECT_EQ(targetlink::LoaderData, loader);
  EXPECT_EQ(targetlink::MonitorLength, 0x2C4);
  EXPECT_EQ(settings::MonitorStart, 0xE00024);
  // The end is the address of the last byte, not the one behind it.
  EXPECT_EQ(settings::MonitorEnd, 0xE002E7);
  // Both images are marked Valid by the launch, as if they had been written with block frames.
  EXPECT_TRUE(AllValid(0xE00024, 0x2C4));
  EXPECT_TRUE(AllValid(0x00FA40, 10));
  EXPECT_EQ(board->CurrentPhase(), targetsim::Phase::Monitor);
  EXPECT_EQ(targetlink::ReceiveThreshold(), 1);
  EXPECT_EQ(targetlink::Cmd_reconnect(), 0);  // the kernel serves frames now
}

TEST_F(LaunchTest, MissingOrWrongAnswers) {
  struct Case {
    const char* name;
    Fault fault;
    // Follows the kernel's answer alone: a missing or wrong ID or loader byte is reported on the
    // terminal, yet the launch still gives 0.
    std::int16_t result;
    std::vector<std::string> lines;  // the three report lines
  };
  const Case cases[] = {
      {"no id", AnswerFault(Answer::Id, targetsim::Action::Omit), 0,
       {"*ERROR: No ID Byte received", "*RECEIVE - LoaderACK 01 received", "*RECEIVE - TovirexQuarn ACK 03 received"}},
      {"id 00", AnswerFault(Answer::Id, targetsim::Action::Replace, 0x00), 0,
       {"*ERROR: No ID Byte received", "*RECEIVE - LoaderACK 01 received", "*RECEIVE - TovirexQuarn ACK 03 received"}},
      {"no loader ack", AnswerFault(Answer::LoaderAck, targetsim::Action::Omit), 0,
       {"*RECEIVE - MC-Identifier: A5", "*ERROR: No Loader_ACK Byte received (TovirexQuarnCore not loaded)",
        "*RECEIVE - TovirexQuarn ACK 03 received"}},
      {"wrong loader ack", AnswerFault(Answer::LoaderAck, targetsim::Action::Replace, 0x07), 0,
       {"*RECEIVE - MC-Identifier: A5", "*RECEIVE - LoaderACK ERROR: Incorrect LoaderAck received 07",
        "*RECEIVE - TovirexQuarn ACK 03 received"}},
      {"no kernel ack", AnswerFault(Answer::KernelAck, targetsim::Action::Omit), -2,
       {"*RECEIVE - MC-Identifier: A5", "*RECEIVE - LoaderACK 01 received",
        "*ERROR: No TovirexQuarn Byte received (TovirexQuarn not successful)"}},
      {"wrong kernel ack", AnswerFault(Answer::KernelAck, targetsim::Action::Replace, 0x3C), -1,
       {"*RECEIVE - MC-Identifier: A5", "*RECEIVE - LoaderACK 01 received",
        "*RECEIVE - TovirexQuarn ERROR: Incorrect TovirexQuarn ACK received 3C"}},
  };
  StartBoard(BootConfig());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One board serves all cases. The reset takes it out of the monitor it reached in the case
    // before, and the old fault goes before the new one is set.
    board->Reset();
    board->ClearFaults();
    board->InjectFault(c.fault);
    frontend::ClearTerminal();
    dialogs.Answer(platform::MsgResult::Ok);
    EXPECT_EQ(Launch(), c.result);
    std::vector<std::string> lines = Lines();
    // Ends the test here if lines are missing, since begin() + 3 would otherwise point past the
    // end of the list.
    ASSERT_EQ(lines.size(), 6u);
    // The first three lines, two for the files and one for sending, are the same in each case and
    // are skipped.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), c.lines);
  }
}

TEST_F(LaunchTest, NoBoardAtAll) {
  targetsim::Config c = BootConfig();
  StartBoard(c);
  board->SetSilent(true);
  dialogs.Answer(platform::MsgResult::Ok);
  // All steps run to the end without a board; -2 is the code for a kernel answer that did not
  // come.
  EXPECT_EQ(Launch(), -2);
  // -1 stands for no byte at all, which no received byte from 00 to FF can equal.
  EXPECT_EQ(targetlink::IdByte, -1);
  EXPECT_EQ(targetlink::LoaderAck, -1);
  EXPECT_EQ(targetlink::MonitorAck, -1);
  std::vector<std::string> lines = Lines();
  EXPECT_EQ(lines.at(3), "*ERROR: No ID Byte received");
  EXPECT_EQ(lines.at(4), "*ERROR: No Loader_ACK Byte received (TovirexQuarnCore not loaded)");
}

TEST_F(LaunchTest, CancelledResetSendsNothing) {
  StartBoard(BootConfig());
  dialogs.Answer(platform::MsgResult::Cancel);
  // The prompt sits in Initiate, before the zero byte, so Cancel ends the launch with the helper's
  // -11 and an empty trace.
  EXPECT_EQ(Launch(), -11);
  EXPECT_TRUE(FromPc().empty());
  EXPECT_EQ(targetlink::ReceiveThreshold(), 1);
}

TEST_F(LaunchTest, KLineLaunchUsesItsFilesAndTakesTheEchoes) {
  folder.Write("MCProg/LOADK.HEX", HexText({{0x00FA40, Bytes(16, 0x44)}}));
  folder.Write("MCProg/TOVIREXK.HEX", HexText({{0x00E000, Bytes(40, 0x55)}}));
  targetsim::Config c;
  c.kline = true;
  c.loaderHexFile = folder.path() + "/MCProg/LOADK.HEX";
  c.kernelHexFile = folder.path() + "/MCProg/TOVIREXK.HEX";
  StartBoard(c);
  dialogs.Answer(platform::MsgResult::Ok);
  EXPECT_EQ(Launch(), 0);
  EXPECT_EQ(settings::MonitorStart, 0x00E000);
  // E000 + 40 - 1 is E027, the last byte of the kernel.
  EXPECT_EQ(settings::MonitorEnd, 0x00E027);
  EXPECT_EQ(targetlink::MonitorData, Bytes(40, 0x55));  // the echo took the place of the image
  // An echo byte left unread would be taken for the first acknowledge of this frame, so a 0 also
  // shows that the line is in step.
  EXPECT_EQ(targetlink::Cmd_reconnect(), 0);
}

TEST_F(LaunchTest, MissingOrEmptyFileEndsThePreparation) {
  settings::LoaderFile = "MCProg\\NOTHERE.HEX";
  EXPECT_EQ(targetlink::Loader_pre(), -1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"*ERROR: File " + folder.path() + "\\MCProg\\NOTHERE.HEX not found"});

  frontend::ClearTerminal();
  folder.Write("MCProg/EMPTY.HEX", ":00000001FF\r\n");
  settings::MonitorFile = "MCProg\\EMPTY.HEX";
  EXPECT_EQ(targetlink::Tovirex_pre(), -1);
  EXPECT_EQ(targetlink::MonitorLength, 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"*TovirexQuarn file Prepare",
                                               "*ERROR: File " + folder.path() + "\\MCProg\\EMPTY.HEX holds no data"}));

  // A file that stops part-way: what came before the bad line is no image
  // to launch, and an image of an earlier connect does not stay either.
  frontend::ClearTerminal();
  targetlink::LoaderData = {1, 2};
  targetlink::LoaderLength = 2;
  std::string text = HexText({{0x00FA40, Bytes(16, 0x44)}, {0x00FB00, Bytes(16, 0x45)}});
  text.insert(text.find(":00000001FF"), "GARBAGE\r\n");
  folder.Write("MCProg/BROKEN.HEX", text);
  settings::LoaderFile = "MCProg\\BROKEN.HEX";
  EXPECT_EQ(targetlink::Loader_pre(), -1);
  EXPECT_EQ(targetlink::LoaderLength, 0);
  EXPECT_TRUE(targetlink::LoaderData.empty());
  EXPECT_TRUE(NoneValid(0x00FA40, 16));
  std::string joined;  // the line names the file and wraps
  for (const std::string& l : Lines()) joined += l;
  EXPECT_EQ(joined, "*ERROR: No ':' at beginning of line 4 of file " + folder.path() + "\\MCProg\\BROKEN.HEX");
}

TEST_F(LaunchTest, AbsoluteFileNameIsUsedAsItStands) {
  const std::string path = folder.Write("elsewhere/L.HEX", HexText({{0x100, Bytes{1, 2, 3}}}));
  settings::LoaderFile = path;
  // With the program folder put in front, the file would not be found.
  EXPECT_EQ(targetlink::Loader_pre(), 0);
  EXPECT_EQ(targetlink::LoaderData, (Bytes{1, 2, 3}));
}

TEST_F(LaunchTest, StepsRefuseWhileTheLinkIsHeld) {
  StartBoard(BootConfig());
  std::vector<std::int16_t> results;
  targetlink::UnsolicitedOff quiet;
  platform::PostToLoop([&] {
    // Each step has to give -1 by itself; no step may wait for the link, because the holder can't
    // go on until this function returns.
    results = {targetlink::Loader_pre(), targetlink::Initiate(), targetlink::Loader_new(), targetlink::Tovirex_new(),
               targetlink::Asc02Asc1_pre(), targetlink::Asc02Asc1_ASC1Connection()};
  });
  {
    // The inner block ends the hold before the results are checked.
    targetlink::LinkHold hold;
    (void)targetlink::SSReceive();  // waits and yields: the posted steps run inside
  }
  EXPECT_EQ(results, (std::vector<std::int16_t>{-1, -1, -1, -1, -1, -1}));
  // No prompts are queued: the steps must refuse before they ask, write to the terminal or send.
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_TRUE(Lines().empty());
  EXPECT_TRUE(FromPc().empty());
}

// The switch is asked of a running monitor, so the board starts in its command loop and no launch
// comes first.
class Asc1Test : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    StartBoard(MonitorConfig());
  }
};

TEST_F(Asc1Test, SwitchOnTheWire) {
  // One answer for the prompt of each step, taken in the order the steps ask.
  dialogs.Answer(platform::MsgResult::Ok);
  dialogs.Answer(platform::MsgResult::Ok);
  EXPECT_EQ(targetlink::Asc02Asc1_pre(), 0);
  EXPECT_EQ(targetlink::Asc02Asc1_ASC1Connection(), 0);
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Communication from ASC0 to ASC1 !",
                                                       "Please change RS232 from ASC0 to ASC1 NOW!"}));
  EXPECT_EQ(dialogs.asked[0].buttons, platform::MsgButtons::OkCancel);
  EXPECT_EQ(dialogs.asked[1].icon, platform::MsgIcon::Exclamation);
  // CC is sent by the first step and answered with AA EA; the 00 belongs to the second step and
  // brings AA D5.
  EXPECT_EQ(FromPc(), (Bytes{0xCC, 0x00}));
  ExpectFromBoard(Bytes{0xAA, 0xEA, 0xAA, 0xD5});
  EXPECT_EQ(Lines(), (std::vector<std::string>{"*ASC1 initialisation OK ", "*ASC1 Ack: AA",
                                               "*ASC1 Communication Flag OK "}));
  // An ordinary frame goes through after the change, so the link is usable on the second channel.
  EXPECT_EQ(targetlink::Cmd_reconnect(), 0);
}

TEST_F(Asc1Test, Failures) {
  // Cancelled: nothing sent.
  dialogs.Answer(platform::MsgResult::Cancel);
  EXPECT_EQ(targetlink::Asc02Asc1_pre(), -1);
  EXPECT_TRUE(FromPc().empty());

  // Only one byte answers CC.
  targetsim::Config c = board->GetConfig();
  // Takes one byte out of the two-byte answer to CC, which is enough for the first step to fail
  // with -2.
  Fault oneByte;
  oneByte.answer = Answer::Asc1Init;
  oneByte.slot = targetsim::Slot::Payload;
  oneByte.action = targetsim::Action::Omit;
  board->InjectFault(oneByte);
  dialogs.Answer(platform::MsgResult::Ok);
  EXPECT_EQ(targetlink::Asc02Asc1_pre(), -2);
  EXPECT_EQ(Lines(), std::vector<std::string>{"*ERROR: ASC1 can not be initialized"});

  // A wrong flag on the second channel.
  frontend::ClearTerminal();
  // D4 in place of the expected D5 gives -3. The byte before it is shown on the terminal as it
  // came, 5A.
  c.asc1ConnectReply = {0x5A, 0xD4};
  board->SetConfig(c);
  dialogs.Answer(platform::MsgResult::Ok);
  dialogs.Answer(platform::MsgResult::Ok);
  // The first step must succeed, or the -3 below would say nothing about the flag.
  ASSERT_EQ(targetlink::Asc02Asc1_pre(), 0);
  EXPECT_EQ(targetlink::Asc02Asc1_ASC1Connection(), -3);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"*ASC1 initialisation OK ", "*ASC1 Ack: 5A",
                                               "*ERROR: NO ASC1 Communication Flag "}));

  // Nothing at all on the second channel.
  frontend::ClearTerminal();
  board->SetSilent(true);
  // A single answer is enough, as only the second step runs here.
  dialogs.Answer(platform::MsgResult::Ok);
  EXPECT_EQ(targetlink::Asc02Asc1_ASC1Connection(), -2);
  EXPECT_EQ(Lines(), std::vector<std::string>{"*ERROR: not ACK with ASC1_TBUF received"});
  EXPECT_EQ(targetlink::ReceiveThreshold(), 1);
}

}  // namespace
}  // namespace linktest
