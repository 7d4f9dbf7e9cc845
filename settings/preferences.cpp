// Preference file reader and writer.
#include "settings/preferences.h"

#include "settings/globals.h"

namespace settings {

void LoadPreferences(const std::string&) { DefaultPreferences(); }
bool SavePreferences(const std::string&) { return false; }

}  // namespace settings
