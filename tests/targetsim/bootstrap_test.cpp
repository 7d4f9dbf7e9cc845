// The simulated board's bootstrap and ASC1 switch, byte by byte over its line.
#include "sim_port.h"

#include <fstream>

namespace simtest {
namespace {

using targetsim::Config;
using targetsim::Phase;

TEST_F(SimTest, BootstrapTakesLoaderAndKernelOfTheGivenLengths) {
  Config c;
  c.loaderLength = 5;
  c.kernelLength = 6;
  c.kernelAddress = 0x00E000;
  StartBoard(c);
  EXPECT_EQ(board->CurrentPhase(), Phase::Boot);
  // Bytes before the zero byte are line noise to the chip in bootstrap mode.
  EXPECT_EQ(port.Exchange({0x55, 0x00}, 1), Bytes{0xA5});
  // The loader's last byte is not taken for a kernel byte, and vice versa.
  EXPECT_EQ(port.Exchange({1, 2, 3, 4}, 1, Millis(150)), Bytes{});
  EXPECT_EQ(port.Exchange({5}, 1), Bytes{0x01});
  const Bytes kernel{0x10, 0x00, 0x20, 0x30, 0x40, 0x50};
  EXPECT_EQ(port.Exchange(kernel, 1), Bytes{0x03});
  EXPECT_EQ(board->CurrentPhase(), Phase::Monitor);
  EXPECT_EQ(board->LoaderImage(), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(board->PeekBlock(0x00E000, 6), kernel);
  EXPECT_EQ(board->MonitorEntry(), 0x00E000u);
  EXPECT_EQ(board->GetCounters().launches, 1);
  // The monitor now serves frames.
  EXPECT_EQ(port.Exchange({0x93}, 2), (Bytes{0xAA, 0xEA}));
}

TEST_F(SimTest, BootstrapImagesFromHexFilesGoToTheFilesAddresses) {
  Bytes a(10, 0x11), b(20, 0x22), k;
  for (int i = 0; i < 0x2C4; ++i) k.push_back(static_cast<uint8_t>(i * 7));
  Config c;
  c.loaderHexFile = WriteHexFile("ts_loader.hex", {{0x00FA80, b}, {0x00FA40, a}, {0x00FB00, Bytes(30, 0x33)}});
  c.kernelHexFile = WriteHexFile("ts_kernel.hex", {{0xE00024, k}});
  StartBoard(c);
  Bytes loader = a;
  loader.insert(loader.end(), b.begin(), b.end());
  loader.insert(loader.end(), 30, 0x33);
  ASSERT_EQ(loader.size(), 60u);  // three runs, lowest addresses first
  EXPECT_EQ(port.Exchange({0x00}, 1), Bytes{0xA5});
  EXPECT_EQ(port.Exchange(loader, 1), Bytes{0x01});
  EXPECT_EQ(port.Exchange(k, 1), Bytes{0x03});
  EXPECT_EQ(board->PeekBlock(0x00FA80, 20), b);
  EXPECT_EQ(board->PeekBlock(0xE00024, k.size()), k);
  EXPECT_EQ(board->MonitorEntry(), 0xE00024u);
}

TEST_F(SimTest, HexImagesAreReadByThePcsRules) {
  // The end record does not end the file, a wrong checksum is not looked at,
  // and the first line without ":" (here an empty one) ends the reading.
  const std::string path = ::testing::TempDir() + "/" + std::to_string(::getpid()) + "_ts_rules.hex";
  {
    std::ofstream out(path, std::ios::binary);
    out << ":020000040000FA\r\n"
           ":0200100011220B\r\n"
           ":00000001FF\r\n"
           ":02001200334400\r\n"
           "\r\n"
           ":020014005566FF\r\n";
  }
  Config c;
  c.loaderLength = 1;
  c.kernelHexFile = path;
  StartBoard(c);
  EXPECT_EQ(port.Exchange({0x00}, 1), Bytes{0xA5});
  EXPECT_EQ(port.Exchange({0x7E}, 1), Bytes{0x01});
  EXPECT_EQ(port.Exchange({0x11, 0x22, 0x33, 0x44}, 1), Bytes{0x03});
  EXPECT_EQ(board->PeekBlock(0x10, 4), (Bytes{0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(board->MonitorEntry(), 0x10u);
}

TEST_F(SimTest, ZeroByteInTheCommandLoopRestartsTheBootstrap) {
  Config c = MonitorConfig();
  c.loaderLength = 2;
  c.kernelLength = 2;
  c.idByte = 0x5C;
  StartBoard(c);
  EXPECT_EQ(port.Exchange({0x00}, 1), Bytes{0x5C});
  EXPECT_EQ(port.Exchange({0xAA, 0xBB}, 1), Bytes{0x01});
  EXPECT_EQ(port.Exchange({0xCC, 0xDD}, 1), Bytes{0x03});
  EXPECT_EQ(board->GetCounters().bootstraps, 1);
}

TEST_F(SimTest, SoftwareResetLeavesTheChipInBootstrapMode) {
  Config c = MonitorConfig();
  c.loaderLength = 1;
  StartBoard(c);
  EXPECT_EQ(port.Exchange({0x32}, 2), (Bytes{0xAA, 0xEA}));
  ASSERT_TRUE(board->WaitUntil([&] { return board->CurrentPhase() == Phase::Boot; }, Millis(1000)));
  // A command byte now is nothing to the bootstrap.
  EXPECT_EQ(port.Exchange({0x93}, 1, Millis(150)), Bytes{});
  EXPECT_EQ(port.Exchange({0x00}, 1), Bytes{0xA5});
}

TEST_F(SimTest, ResetButtonPutsTheBoardBackIntoBootstrapMode) {
  Config c = MonitorConfig();
  c.loaderLength = 1;
  StartBoard(c);
  board->Reset();
  EXPECT_EQ(board->CurrentPhase(), Phase::Boot);
  EXPECT_EQ(port.Exchange({0x93, 0x00}, 1), Bytes{0xA5});
}

TEST_F(SimTest, Asc1SwitchAnswersBothSteps) {
  StartBoard(MonitorConfig());
  EXPECT_EQ(port.Exchange({0xCC}, 2), (Bytes{0xAA, 0xEA}));
  // The zero byte right after CC is the second step, not a reset.
  EXPECT_EQ(port.Exchange({0x00}, 2), (Bytes{0xAA, 0xD5}));
  EXPECT_EQ(board->GetCounters().asc1Switches, 1);
  EXPECT_EQ(board->GetCounters().bootstraps, 0);
  EXPECT_EQ(board->CurrentPhase(), Phase::Monitor);
  // A later zero byte is a reset again.
  EXPECT_EQ(port.Exchange({0x00}, 1), Bytes{0xA5});
}

TEST_F(SimTest, KLineEchoesEveryByteBeforeItsAnswer) {
  Config c;
  c.kline = true;
  c.loaderLength = 2;
  c.kernelLength = 1;
  StartBoard(c);
  EXPECT_EQ(port.Exchange({0x00}, 2), (Bytes{0x00, 0xA5}));
  EXPECT_EQ(port.Exchange({0x12, 0x34}, 3), (Bytes{0x12, 0x34, 0x01}));
  EXPECT_EQ(port.Exchange({0x56}, 2), (Bytes{0x56, 0x03}));
  EXPECT_EQ(port.Exchange({0x82, 0x30, 0xFE, 0x00, 0x34, 0x12}, 8),
            (Bytes{0x82, 0xAA, 0x30, 0xFE, 0x00, 0x34, 0x12, 0xEA}));
  // The board's last byte can reach its trace after the port has read it.
  board->WaitUntil([&] { return board->SentBytes(true).size() >= 15u; }, Millis(1000));
  EXPECT_EQ(board->SentBytes(), (Bytes{0xA5, 0x01, 0x03, 0xAA, 0xEA}));
  EXPECT_EQ(board->SentBytes(true).size(), 5u + 10u);
}

}  // namespace
}  // namespace simtest
