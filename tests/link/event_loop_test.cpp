// The message loop and the timer control the link's waits stand on.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "platform/event_loop.h"
#include "platform/timer.h"
#include "qt_app.h"

namespace {

// Runs the loop until cond holds or a second passed (a broken loop fails the
// test instead of hanging it).
bool PumpUntil(const std::function<bool()>& cond) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!cond() && std::chrono::steady_clock::now() < end) platform::DoEvents();
  return cond();
}

TEST(EventLoop, PostedWorkRunsOnALaterPassOneLevelDown) {
  testsupport::EnsureQtApp();
  int depthInside = -1;
  bool ran = false;
  platform::PostToLoop([&] {
    ran = true;
    depthInside = platform::LoopDepth();
  });
  EXPECT_FALSE(ran);
  const int depth = platform::LoopDepth();
  ASSERT_TRUE(PumpUntil([&] { return ran; }));
  EXPECT_EQ(depthInside, depth + 1);
  EXPECT_EQ(platform::LoopDepth(), depth);
}

// With nothing to do a pass still comes back (it sleeps, bounded): one pass
// per call, at the caller's level afterwards.
TEST(EventLoop, IdlePassReturns) {
  testsupport::EnsureQtApp();
  const long before = platform::PassCount();
  const int depth = platform::LoopDepth();
  for (int i = 0; i < 3; ++i) platform::DoEvents();
  EXPECT_EQ(platform::PassCount() - before, 3);
  EXPECT_EQ(platform::LoopDepth(), depth);
}

TEST(EventLoop, NestedLoopCountsAsALevel) {
  const int depth = platform::LoopDepth();
  {
    platform::NestedLoop level;
    EXPECT_EQ(platform::LoopDepth(), depth + 1);
  }
  EXPECT_EQ(platform::LoopDepth(), depth);
}

TEST(Timer, TicksWhileEnabledOnly) {
  testsupport::EnsureQtApp();
  platform::Timer t;
  int ticks = 0;
  t.SetOnTick([&] { ++ticks; });
  t.SetInterval(5);
  EXPECT_FALSE(t.Enabled());
  t.SetEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; }));  // a tick does not stop it
  t.SetEnabled(false);
  const int seen = ticks;
  for (int i = 0; i < 3; ++i) platform::DoEvents();  // at most one pass-bound sleep each
  EXPECT_EQ(ticks, seen);
  EXPECT_EQ(t.Interval(), 5);
}

}  // namespace
