// The "Terminal Settings" dialog's logic.
#include "link/terminal_settings.h"

#include "settings/globals.h"

namespace targetlink {

void TerminalSettingsChoice::GetPreferences() { TMode = settings::TerminalMode; }

void TerminalSettingsChoice::SetPreferences() { settings::TerminalMode = TMode; }

}  // namespace targetlink
