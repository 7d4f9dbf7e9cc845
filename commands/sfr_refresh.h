// The SFR window's refresh from the target, and its check against the SFR
// table after the table changed.
#pragma once

#include "settings/sfr_lines.h"

namespace commands {

// Reads every listed SFR from the target when connected, then rebuilds every
// line.
void RefreshSfr();

// Removes the lines of SFRs that are not in the table, then RefreshSfr.
inline void CheckSfr() {
  settings::RemoveUnknownSfrLines();
  RefreshSfr();
}

}  // namespace commands
