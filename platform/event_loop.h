// The message loop: one pass of it for the core's waits, without spinning. A
// pass sleeps until the next event (serial bytes, a timer, a window event).
#pragma once

#include <functional>

namespace platform {

// Makes sure the one application object exists (a plain core application when
// the program or the test has not made one of its own).
void EnsureApplication();

// One pass of the message loop: handles what is pending, or sleeps until the
// next event and handles it. A pass never sleeps longer than kMaxPassMs, so a
// caller that loops on a condition nobody signals still goes round.
void DoEvents();
inline constexpr int kMaxPassMs = 100;

// How many passes DoEvents has made since the program started: what a wait
// costs, for tests and measurements.
long PassCount();

// Runs fn on a later pass of the loop (never inside this call).
void PostToLoop(std::function<void()> fn);

// How many message loop passes are running on the stack. Code that runs
// inside a yield sees a deeper level than the code that yielded.
int LoopDepth();

// Counts as one loop level for its lifetime: for modal boxes and other nested
// loops that do not go through DoEvents.
class NestedLoop {
 public:
  NestedLoop();
  ~NestedLoop();
  NestedLoop(const NestedLoop&) = delete;
  NestedLoop& operator=(const NestedLoop&) = delete;
};

}  // namespace platform
