// Bytes the target sends unasked, between frames.
#include "link/unsolicited.h"

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/host.h"
#include "frontend/terminal.h"
#include "link/serial_port.h"
#include "memory/text_helpers.h"
#include "settings/globals.h"

namespace targetlink {
namespace {

std::function<void()> breakpointHandler;

void Show(std::uint8_t b) {
  if (settings::TerminalMode == 1)
    frontend::Text2Buffer(memory::HexStr(b, 2) + " ");
  else
    frontend::Text2Buffer(std::string(1, static_cast<char>(b)));
}

}  // namespace

void SetBreakpointHandler(std::function<void()> handler) { breakpointHandler = std::move(handler); }

void OnUnaskedBytes() {
  platform::SerialPort& port = XSerialInterface();
  std::vector<std::uint8_t> first = port.Input();
  // An event can find nothing waiting, since the loop at the end of an earlier call may already
  // have taken its bytes.
  if (first.empty()) return;
  const std::uint8_t b = first[0];

  // The byte counts as a return only in state 2; in state 1 the same value falls through and is
  // shown as program output.
  if (b == static_cast<std::uint8_t>(settings::A_ACK2) && settings::TargetState == 2) {
    settings::TargetState = 1;
    frontend::host().RefreshStatus();
    frontend::Text2Buffer(memory::CrLf() + "*Call: Successful returned to monitor" + memory::CrLf());
    // Whatever arrived behind the acknowledgement is dropped here, not shown.
    port.ClearInput();
    return;
  }
  if (b == static_cast<std::uint8_t>(settings::A_APPLICATION_STARTED) && settings::TargetState > 2 &&
      breakpointHandler) {
    // Bytes behind this one stay in the port for the handler.
    breakpointHandler();
    return;
  }
  // Output of the target program: this byte and all that wait behind it,
  // whatever their values.
  Show(b);
  // The count is asked for again on each pass, so bytes that arrive during the output are shown
  // too.
  while (port.InBufferCount() > 0) {
    const std::vector<std::uint8_t> more = port.Input();
    // An empty read with the count still above zero would otherwise loop forever.
    if (more.empty()) break;
    for (std::uint8_t m : more) Show(m);
  }
}

}  // namespace targetlink
