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

}  // namespace
}  // namespace simtest
