// The SFR picker's logic.
#include "ui/sfr_picker.h"

#include "link/frames.h"
#include "settings/globals.h"
#include "settings/sfr_lines.h"
#include "settings/sfr_table.h"

namespace ui {

std::vector<std::string> SfrPickerLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < settings::SfrCount; ++i) lines.push_back(settings::SfrTable[static_cast<std::size_t>(i)].Name);
  return lines;
}

bool PickSfr(int index) {
  if (index < 0) return false;
  if (index >= settings::SfrCount) return true;
  const settings::TSfr& sfr = settings::SfrTable[static_cast<std::size_t>(index)];
  if (!sfr.Shown) {
    // The new line shows the target's value, not what the image held.
    if (settings::TargetState == 1) (void)targetlink::Cmd_Read(sfr.Address, 2);
    settings::AddSfr(static_cast<std::int16_t>(index));
  }
  return true;
}

}  // namespace ui
