// Bringing the target link up and down: the bootstrap connect, the reconnect to
// a running kernel, the switch from ASC0 to ASC1, the disconnect and the quit.
#pragma once

#include <cstdint>

namespace commands {

// 0 kernel launched; -1 cancelled, a file missing, the launch failed, the
// port failed or another exchange holds the link.
int16_t DoConnect();
// Always 0.
int16_t DoDisconnect();
// 0 the monitor answers; -1 it does not, the port failed or another exchange
// holds the link (the target state is then unchanged).
int16_t DoReconnect();
// 0 switched; -1 first half failed or cancelled, the port failed or another
// exchange holds the link; -2 the second half failed.
int16_t DoAsc02Asc1();
// Closes the port, saves "default.ini" and ends the program; never returns.
[[noreturn]] void DoQuit();

}  // namespace commands
