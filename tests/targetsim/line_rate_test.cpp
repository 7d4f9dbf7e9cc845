// The line rate in the PC-to-board direction: the board takes the PC's bytes
// no faster than the rate, so that a PC writing more than the
// pseudo-terminal holds has to wait for the line.
#include <chrono>

#include "sim_port.h"

namespace simtest {
namespace {

using Seconds = std::chrono::duration<double>;

TEST_F(SimTest, PacedLineHoldsBackThePcsOutput) {
  constexpr double kRate = 400000;      // bytes per second
  constexpr size_t kCount = 128 * 1024;  // well beyond what the pseudo-terminal holds itself
  constexpr size_t kPtyHolds = 64 * 1024;  // more than a pseudo-terminal buffers on its own
  auto config = MonitorConfig();
  config.bytesPerSecond = kRate;
  StartBoard(config);

  // No command: the monitor skips each byte.
  const Bytes stream(kCount, 0x77);
  const auto t0 = std::chrono::steady_clock::now();
  port.Write(stream);
  const double written = Seconds(std::chrono::steady_clock::now() - t0).count();
  // Only what the pseudo-terminal holds may be written ahead of the line.
  EXPECT_GE(written, 0.95 * (kCount - kPtyHolds) / kRate);

  // All of it came through, in order, before the next frame.
  EXPECT_EQ(port.Exchange({0x93}, 2, Millis(3000)), (Bytes{0xAA, 0xEA}));
  EXPECT_EQ(board->GetCounters().unknownBytes, static_cast<int>(kCount));

  // Each byte is traced when the board took it: never ahead of the line.
  std::vector<targetsim::Clock::time_point> taken;
  for (const auto& e : board->Trace())
    if (e.fromPc) taken.push_back(e.time);
  ASSERT_EQ(taken.size(), kCount + 1);
  EXPECT_GE(Seconds(taken[kCount - 1] - taken[0]).count(), 0.95 * (kCount - 1) / kRate);
}

// A download in 1 KB block frames, as the PC runs it: the board takes the PC's
// bytes no faster than the rate, whether it was launched over the line first
// or started in its monitor.
TEST_F(SimTest, PacedDownloadTakesTheLineTimeInEveryStartingPhase) {
  constexpr double kRate = 20000;  // bytes per second
  constexpr int kBlocks = 8;
  for (const auto phase : {targetsim::Phase::Boot, targetsim::Phase::Monitor}) {
    SCOPED_TRACE(phase == targetsim::Phase::Boot ? "started in bootstrap mode" : "started in the monitor");
    port.Close();
    board.reset();
    auto config = MonitorConfig();
    config.initialPhase = phase;
    config.loaderLength = 2;
    config.kernelLength = 3;
    config.bytesPerSecond = kRate;
    StartBoard(config);
    if (phase == targetsim::Phase::Boot) {
      ASSERT_EQ(port.Exchange({0x00}, 1), Bytes{0xA5});
      ASSERT_EQ(port.Exchange({1, 2}, 1), Bytes{0x01});
      ASSERT_EQ(port.Exchange({3, 4, 5}, 1), Bytes{0x03});
    }

    size_t sent = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < kBlocks; ++k) {
      const uint32_t addr = 0x20000 + 1024u * static_cast<uint32_t>(k);
      Bytes frame{static_cast<uint8_t>(addr), static_cast<uint8_t>(addr >> 8), static_cast<uint8_t>(addr >> 16),
                  0x00, 0x04};
      frame.resize(frame.size() + 1024, static_cast<uint8_t>(k));
      ASSERT_EQ(port.Exchange({0x84}, 1), Bytes{0xAA});
      ASSERT_EQ(port.Exchange(frame, 1, Millis(3000)), Bytes{0xEA});
      // The checksum of an even run of one byte value is 0.
      ASSERT_EQ(port.Exchange({0x33}, 3), (Bytes{0xAA, 0x00, 0xEA}));
      sent += 1 + frame.size() + 1;
    }
    const double took = Seconds(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(took, 0.95 * static_cast<double>(sent) / kRate);
    EXPECT_EQ(board->PeekBlock(0x20000 + 1024 * (kBlocks - 1), 1024), Bytes(1024, kBlocks - 1));
  }
}

}  // namespace
}  // namespace simtest
