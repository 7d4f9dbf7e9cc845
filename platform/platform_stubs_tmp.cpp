// Temporary bodies until the platform loop and port stand.
#include "platform/event_loop.h"
#include "platform/serial_port.h"
#include "platform/timer.h"
namespace platform {
void EnsureApplication() {}
void DoEvents() {}
void PostToLoop(std::function<void()>) {}
int LoopDepth() { return 0; }
NestedLoop::NestedLoop() {}
NestedLoop::~NestedLoop() {}
}  // namespace platform
