// Starting another program: the first-run archive of the program folder.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts the program file `name` (resolved as by ResolvePath) with the given
// arguments, each handed over as it stands (no shell reads them), in the
// program folder as its working folder, and does not wait for it: it runs on
// when this program ends. False when it cannot be started: no such file, not
// executable, or the start failed.
[[nodiscard]] bool StartProgram(const std::string& name, const std::vector<std::string>& args);

}  // namespace platform
