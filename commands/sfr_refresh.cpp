// The SFR window's refresh: every listed SFR is read from the target (when it
// is connected and ready) and its line rebuilt from the memory image.
#include "commands/sfr_refresh.h"

#include <optional>
#include <string>

#include "frontend/host.h"
#include "link/frames.h"
#include "link/serial_port.h"
#include "link/transport.h"
#include "settings/globals.h"
#include "settings/sfr_table.h"

namespace commands {

void RefreshSfr() {
  {
    // The reads run as one exchange. While another exchange waits and yields
    // (a command typed meanwhile) the link is refused: nothing is read, the
    // lines come from the image, and unsolicited receive stays as that
    // exchange set it.
    targetlink::LinkHold hold;
    // Bytes arriving during the reads belong to them, not to the unasked-bytes
    // handler.
    std::optional<targetlink::UnsolicitedOff> quiet;
    if (hold) quiet.emplace();
    std::vector<settings::SfrWindowLine>& lines = settings::SfrWindowLines();
    // The list may change while a read yields; every pass looks again.
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::int16_t index = settings::SfrLineIndex(lines[i]);
      if (index < 0) continue;  // the line stays as it is
      const std::int32_t addr = settings::SfrTable[index].Address;
      if (hold && settings::TargetState == 1 && addr >= 0) {
        // One byte each; a failed read leaves what the image held.
        (void)targetlink::Cmd_Read(addr, 1);
        (void)targetlink::Cmd_Read(addr + 1, 1);
        targetlink::SetReceiveThreshold(0);
      }
      if (i < lines.size() && settings::SfrLineIndex(lines[i]) == index) lines[i].text = settings::SfrLine(index);
    }
  }
  frontend::host().RefreshSfrWindow();
}

}  // namespace commands
