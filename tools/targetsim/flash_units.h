// The flash units of a memory definition file (".MEM") as flash devices of
// the simulated board, so that the board's program can play the flash that
// the PC is configured for.
#pragma once

#include <string>
#include <vector>

#include "tools/targetsim/flash_model.h"

namespace targetsim {

struct FlashUnit {
  std::string name;
  FlashDevice device;
};

// Every unit of the file that has a driver (DRIVER.PATH) becomes a device:
// its entry is the lowest address of the driver's HEX file, its blank value
// the unit's BLANK, one sector per section with the section's regions at
// their start addresses; no sector locked, no protection, no passwords. The
// file is read as the PC reads it: lines upper-cased, keys without blanks,
// driver names taken inside programFolder unless they hold a drive or start
// with "/", "\" a separator, the names' case not minded. False with error
// set when the file or a driver file cannot be read, or no unit has a driver.
bool ReadFlashUnits(const std::string& memFile, const std::string& programFolder, std::vector<FlashUnit>& units,
                    std::string& error);

}  // namespace targetsim
