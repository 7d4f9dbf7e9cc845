// The chip's reset configuration (read after a connect, decoded on demand) and
// its identification registers.
#pragma once

#include <cstdint>

namespace commands {

// Reads RSTCFG, FCONCS0, TSTMOD, RSTCON2, SYSSTAT and IDMEM into the kept
// values (settings::ResetCfg...). 0, or -1 ... -6 for the first failed read.
int16_t ReadResetConfig();
// Decodes the kept values into eight terminal lines. Always 0.
int16_t ShowResetConfig();
// Reads and decodes the five identification registers. 0; -1 ... -5 a read
// failed (the last failure counts); -100 not connected.
int16_t DoIdReg();

}  // namespace commands
