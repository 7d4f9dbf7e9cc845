// Start-up: the core steps in their fixed order, and the command-line scripts.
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

namespace ui {

std::int16_t Activated = 0;

namespace {
// A box shown during the start-up runs a nested message loop, in which the
// window can be activated; the scripts wait for the start-up's end.
bool g_startUpDone = false;
}  // namespace

void StartUp() {
  g_startUpDone = false;
  const std::string folder = platform::ProgramFolder() + "\\";

  frontend::ClearTerminal();  // the terminal's first, empty entry
  settings::InitGlobals();
  settings::LoadCTypes(folder + "mctypes.dat");
  // A preference load ends by applying the link settings to the port.
  targetlink::InstallLinkSettingsHook();
  settings::LoadPreferences(folder + "default.ini");

  memory::InitMemory();
  targetlink::get_preferences();
  settings::LoadOpcodes();

  settings::TargetState = 0;
  frontend::host().RefreshStatus();
  frontend::host().RefreshFeatureButtons();

  memory::ClearSelections();
  frontend::host().GotoPage(0);
  frontend::host().RefreshMemory();

  if (settings::LogEnabled == 1) (void)settings::WriteLogHeader();
  Activated = 0;
  g_startUpDone = true;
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
