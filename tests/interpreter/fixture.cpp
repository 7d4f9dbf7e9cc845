/*
 * Gives interpreter and script tests one known starting state and keeps a test's port, device
 * setting and SFRs from reaching the next test. Setup closes the port, points it at a device that
 * does not exist, and then resets the settings, image, selections, terminal and script variables.
 * Tests then build on that state through the helpers, which fill the SFR table and read back
 * finished terminal lines.
 */
#include "fixture.h"

#include <algorithm>
#include <cstdlib>

#include "commands/script_vars.h"
#include "frontend/terminal.h"
#include "link/serial_port.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "settings/settings.h"

namespace interptest {

void CleanSystem::SetUp() {
  // No serial device unless a test brings its board: every frame fails.
  (void)targetlink::SetPortOpen(false);
  setenv("TOVIREX_COM1", "/nonexistent/tovirex-port", 1);
  settings::InitGlobals();
  settings::DefaultPreferences();
  settings::AbortScript = 0;
  memory::InitMemory();
  memory::ClearSelections();
  frontend::ClearTerminal();
  commands::ScriptVars.fill(0);
  // Comes last, so host calls made by the resets above are not counted in a test.
  host.calls.clear();
}

void CleanSystem::TearDown() {
  (void)targetlink::SetPortOpen(false);
  unsetenv("TOVIREX_COM1");
  settings::SfrCount = 0;
}

void CleanSystem::SetSfrs(const std::vector<std::pair<std::string, std::int32_t>>& sfrs) {
  auto sorted = sfrs;
  std::sort(sorted.begin(), sorted.end());
  settings::SfrCount = 0;
  for (const auto& [name, addr] : sorted) {
    settings::TSfr sfr;
    sfr.Name = name;
    sfr.Address = addr;
    settings::SfrTable[settings::SfrCount++] = sfr;
  }
}

std::vector<std::string> CleanSystem::Finished(std::size_t from) {
  const auto& all = frontend::TerminalLines();
  std::vector<std::string> out;
  // Written as i + 1 < size() because size() - 1 would wrap around on an empty terminal.
  for (std::size_t i = from; i + 1 < all.size(); ++i) out.push_back(all[i]);
  return out;
}

void CleanSystem::Mark() { frontend::ClearTerminal(); }

}  // namespace interptest
