// Bytes the target sends while no frame runs: a user program's return to the
// monitor, a breakpoint reached, or output of the target program for the
// terminal.
#pragma once

#include <functional>

namespace targetlink {

// Handles one receive event of the serial port (the port's event has already
// set WaitFlag and the input length). In state 2 an A_ACK2 means the user
// program returned to the monitor; in states above 2 an A_APPLICATION_STARTED
// means a breakpoint was reached and goes to the breakpoint handler; every
// other byte, and every byte waiting behind it, is shown in the terminal as
// text or, with TerminalMode 1, as hexadecimal.
void OnUnaskedBytes();

// The debugger's part of a breakpoint hit (reading the stop address from the
// target stack and handing over). Without one, the byte is shown like any
// other.
void SetBreakpointHandler(std::function<void()> handler);

}  // namespace targetlink
