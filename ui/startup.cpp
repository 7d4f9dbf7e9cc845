// Start-up: the steps in their fixed order, and the command-line scripts.
#include "ui/startup.h"

#include "commands/script_engine.h"
#include "frontend/host.h"
#include "frontend/terminal.h"
#include "link/serial_port.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "memory/text_helpers.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "settings/log_file.h"
#include "settings/settings.h"
#include "ui/first_run.h"
#include "ui/help_file.h"

namespace ui {

std::int16_t Activated = 0;

namespace {
// A box shown during the start-up runs a nested message loop, in which the
// window can be activated; the scripts wait for the start-up's end.
bool g_startUpDone = false;
}  // namespace

void StartUpWindows::InitializePortSaveConfigureDialogs() { targetlink::get_preferences(); }

void StartUp(StartUpWindows& windows) {
  g_startUpDone = false;
  const std::string folder = platform::ProgramFolder() + "\\";

  (void)FirstRun();
  windows.ShowSplash();
  windows.Progress(1);
  RegisterHelpFile(folder + "tovirex.hlp");
  frontend::ClearTerminal();  // the terminal's first, empty entry
  settings::InitGlobals();
  windows.Progress(20);
  settings::LoadCTypes(folder + "mctypes.dat");
  windows.Progress(30);
  // A preference load ends by applying the link settings to the port.
  targetlink::InstallLinkSettingsHook();
  settings::LoadPreferences(folder + "default.ini");
  windows.Progress(50);

  memory::InitMemory();
  windows.InitializePortSaveConfigureDialogs();
  windows.Progress(70);
  windows.InitializeRangeMemoryFeatureDialogs();
  windows.Progress(80);
  settings::LoadOpcodes();

  settings::TargetState = 0;
  frontend::host().RefreshStatus();
  frontend::host().RefreshFeatureButtons();
  windows.Progress(90);
  windows.SetAboutVersion();
  windows.ConfigureGetPreferences();
  memory::ClearSelections();
  frontend::host().RefreshController();
  // The view at address 0, its scroll bar at the top; no mouse or Shift
  // selection can be under way before the window took any input.
  frontend::host().GotoPage(0);
  frontend::host().RefreshMemory();

  // The new log starts here, with its header. The lines the terminal has
  // finished in this run so far (before logging was on, or into the old file
  // that the header empties) follow it: the log holds every line of the run,
  // such as why the port could not be opened.
  if (settings::LogEnabled == 1 && settings::WriteLogHeader()) {
    const std::size_t finished = frontend::TerminalLineCount() - 1;  // the last is the current line
    for (std::size_t i = 0; i < finished; ++i) (void)settings::AppendLogLine(frontend::TerminalLine(i));
  }
  windows.HideSplash();
  Activated = 0;
  g_startUpDone = true;
}

void StartUp() {
  StartUpWindows none;
  StartUp(none);
}

void FirstActivation() {
  if (!g_startUpDone || Activated != 0) return;
  Activated = 1;
  const int count = memory::CountCommandArgs();
  for (int n = 1; n <= count; ++n) {
    std::string word = memory::GetCommandArg(n);
    if (memory::FileExists(word, false))
      commands::ExecuteScript(word);
    else
      platform::MessageBox("Illegal startup parameters", platform::MsgButtons::Ok, platform::MsgIcon::Critical);
  }
}

}  // namespace ui
