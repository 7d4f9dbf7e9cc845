// The registered help file name.
#include "ui/help_file.h"

#include "platform/files.h"

namespace ui {
namespace {
// Keeps the one registered help file name; while it is empty, also after registering an empty
// name, HelpFile returns the default path.
std::string g_helpFile;
}  // namespace

void RegisterHelpFile(const std::string& name) { g_helpFile = name; }

std::string HelpFile() { return g_helpFile.empty() ? platform::ProgramFolder() + "\\Tovirex.hlp" : g_helpFile; }

std::string HelpFileMissingText(const std::string& name) { return "File " + name + " not found"; }

}  // namespace ui
