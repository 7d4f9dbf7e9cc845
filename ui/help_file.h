// The program's help file: registered at start-up, opened by Help > Contents.
#pragma once

#include <string>

namespace ui {

// Makes name the program's help file.
void RegisterHelpFile(const std::string& name);

// The registered help file; before start-up has registered one, "Tovirex.hlp"
// in the program folder.
std::string HelpFile();

// The message box text for a help file that is not there.
std::string HelpFileMissingText(const std::string& name);

}  // namespace ui
