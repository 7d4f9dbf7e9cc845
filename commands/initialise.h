// The configured register initialisation after a connect, and the relocation
// of the running monitor kernel.
#pragma once

#include <cstdint>

namespace commands {

// Writes every register whose use flag is set, in the fixed order, then EINIT
// when configured. 0; -100 not connected.
int16_t DoInitialize();
// Moves the running kernel to newAddr. 0 moved; -1 refused, not confirmed or
// not announced by the new kernel; -100 not connected.
int16_t DoMoveMonitor(int32_t newAddr);

}  // namespace commands
