// DoCall: the call frame with its terminal lines and target states.
#include "commands/driver_call.h"

#include "commands/terminal_line.h"
#include "frontend/host.h"
#include "link/frames.h"
#include "link/serial_port.h"
#include "memory/text_helpers.h"
#include "settings/settings.h"

namespace commands {

std::int16_t DoCall(std::int32_t& addr, std::int32_t& r8, std::int32_t& r9, std::int32_t& r10, std::int32_t& r11,
                    std::int32_t& r12, std::int32_t& r13, std::int32_t& r14, std::int32_t& r15) {
  settings::TargetState = 7;  // "DRIVER RUNNING" while the routine runs
  frontend::host().RefreshStatus();

  if (targetlink::Cmd_Call(addr, r8, r9, r10, r11, r12, r13, r14, r15) != 0) {
    // The target's state is unknown now: the user reconnects first.
    Line("*ERROR: Wrong acknowledge received");
    settings::TargetState = 0;
    frontend::host().RefreshStatus();
    return -1;
  }

  Line("*Driver successfully executed");
  Line("*Return Parameters:");
  // Bytes the target sends unasked reach the terminal again.
  targetlink::SetReceiveThreshold(1);
  const std::int32_t* regs[] = {&r8, &r9, &r10, &r11, &r12, &r13, &r14, &r15};
  for (int i = 0; i < 8; ++i)
    Line("  R" + std::to_string(8 + i) + "=" + memory::HexStr(*regs[i], 4));
  return 0;
}

}  // namespace commands
