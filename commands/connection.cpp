// Connect, reconnect, the ASC1 switch, disconnect and quit: the order of the
// link's steps, which failures end the sequence, the target state and the
// clean-up afterwards.
#include "commands/connection.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "commands/image_commands.h"
#include "commands/initialise.h"
#include "commands/reset_config.h"
#include "commands/sfr_refresh.h"
#include "commands/terminal_line.h"
#include "frontend/host.h"
#include "link/frames.h"
#include "link/launch.h"
#include "link/serial_port.h"
#include "link/transport.h"
#include "memory/selections.h"
#include "memory/text_helpers.h"
#include "platform/files.h"
#include "settings/globals.h"
#include "settings/mem_units.h"
#include "settings/preferences.h"
#include "settings/sfr_lines.h"

namespace commands {
namespace {

// The port is opened with the current settings when it is closed. False when
// that fails (the link has shown its message box).
bool EnsurePortOpen() { return targetlink::PortOpen() || targetlink::SetPortOpen(true); }

// Flash drivers must be loaded again after the target was (re)started.
void ForgetDrivers() {
  for (int i = 0; i < settings::MemUnitCount; ++i) settings::MemUnits[i].DriverLoaded = 0;
}

// The loader or kernel file of the interface in use, with the folder rule.
std::string LaunchFile(const std::string& rs232, const std::string& kline) {
  return InProgramFolder(settings::KLine == 1 ? kline : rs232);
}

// Both launch files must be there before the board is asked to reset.
bool LaunchFilesPresent() {
  for (const std::string& name : {LaunchFile(settings::LoaderFile, settings::LoaderKLineFile),
                                  LaunchFile(settings::MonitorFile, settings::MonitorKLineFile)}) {
    if (!memory::FileExists(name, false)) {
      Line("*ERROR: File " + name + " not found");
      return false;
    }
  }
  return true;
}

}  // namespace

// Connect, reconnect and the ASC1 switch keep the link for their whole run.
// While another exchange waits and yields (a command started meanwhile) the
// link is refused: -1 before anything is flushed, loaded, cleared or changed,
// as the link's own steps refuse a busy link without a line.

int16_t DoConnect() {
  if (!EnsurePortOpen()) return -1;
  targetlink::LinkHold hold;
  if (!hold) return -1;
  frontend::Hourglass hourglass;
  if (!LaunchFilesPresent()) return -1;
  targetlink::ClearInput();

  int16_t result = 0;
  bool prepared = targetlink::Loader_pre() == 0;
  prepared = targetlink::Tovirex_pre() == 0 && prepared;
  ForgetDrivers();
  if (!prepared) {
    result = -1;
  } else if (targetlink::Initiate() != 0) {
    result = -1;  // the reset prompt was cancelled: nothing was sent
  } else {
    // From here on the board has been reset: whatever fails, no monitor runs
    // there any more.
    auto launchFailed = []() -> int16_t {
      settings::TargetState = 0;
      frontend::host().RefreshStatus();
      return -1;
    };
    // A port that fails under the launch (its box has been shown) ends the
    // connect at once.
    if (targetlink::PortFailed()) return launchFailed();
    (void)targetlink::Loader_new();
    if (targetlink::PortFailed()) return launchFailed();
    (void)targetlink::Tovirex_new();
    if (targetlink::PortFailed()) return launchFailed();
    if (targetlink::Receive_ID_TovirexACK() != 0) {
      result = launchFailed();
    } else {
      Line("*TovirexQuarn successfully launched");
      settings::TargetState = 1;  // the initialisation needs it
      if (ReadResetConfig() == 0) ShowResetConfig();
      (void)DoInitialize();
      settings::TargetState = 1;
      frontend::host().RefreshMemory();
      commands::RefreshSfr();
      frontend::host().RefreshStatus();
    }
  }
  memory::ClearSelections();  // the kernel's ranges do not stay selected
  return result;
}

int16_t DoReconnect() {
  if (!EnsurePortOpen()) return -1;
  targetlink::LinkHold hold;
  if (!hold) return -1;
  ForgetDrivers();
  const int16_t r = targetlink::Cmd_reconnect();
  if (targetlink::PortFailed()) return -1;
  if (r != 0) {
    Line("*ERROR: Monitor not ready");
    settings::TargetState = 0;
    frontend::host().RefreshStatus();
    return -1;
  }
  Line("*Monitor ready");
  settings::TargetState = 1;
  frontend::host().RefreshStatus();
  return 0;
}

int16_t DoAsc02Asc1() {
  if (!EnsurePortOpen()) return -1;
  targetlink::LinkHold hold;
  if (!hold) return -1;
  frontend::Hourglass hourglass;
  int16_t result = 0;
  targetlink::ClearInput();
  ForgetDrivers();
  if (targetlink::Asc02Asc1_pre() != 0) {
    if (targetlink::PortFailed()) return -1;
    result = -1;  // its own prompt and lines have told the user
  } else if (targetlink::Asc02Asc1_ASC1Connection() != 0) {
    if (targetlink::PortFailed()) return -1;
    Line("*TovirexQuarn communicated with ASC1 failed");
    result = -2;
  } else {
    Line("*TovirexQuarn communicated with ASC1 ");
    frontend::host().RefreshMemory();
    commands::RefreshSfr();
    frontend::host().RefreshStatus();
  }
  memory::ClearSelections();
  return result;
}

int16_t DoDisconnect() {
  if (!targetlink::PortOpen()) return 0;
  targetlink::SetPortOpen(false);
  settings::TargetState = 0;
  frontend::host().RefreshStatus();
  Line("*disconnect: tovirex disconnected - comm port available");
  return 0;
}

void DoQuit() {
  if (targetlink::PortOpen()) targetlink::SetPortOpen(false);
  settings::SavePreferences(platform::ProgramFolder() + "\\default.ini");
  frontend::host().EndProgram(0);
  // At once: no wait that is still running on the stack may go on.
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace commands
