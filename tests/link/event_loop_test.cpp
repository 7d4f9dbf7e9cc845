// The message loop and the timer control the link's waits stand on.
#include <gtest/gtest.h>

#include "platform/event_loop.h"
#include "platform/timer.h"
#include "qt_app.h"

namespace {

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
  while (!ran) platform::DoEvents();
  EXPECT_EQ(depthInside, depth + 1);
  EXPECT_EQ(platform::LoopDepth(), depth);
}

// With nothing to do a pass still comes back (it sleeps, bounded).
TEST(EventLoop, IdlePassReturns) {
  testsupport::EnsureQtApp();
  for (int i = 0; i < 3; ++i) platform::DoEvents();
  SUCCEED();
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
  while (ticks < 3) platform::DoEvents();  // a tick does not stop it
  t.SetEnabled(false);
  const int seen = ticks;
  for (int i = 0; i < 3; ++i) platform::DoEvents();  // at most one pass-bound sleep each
  EXPECT_EQ(ticks, seen);
  EXPECT_EQ(t.Interval(), 5);
}

}  // namespace
