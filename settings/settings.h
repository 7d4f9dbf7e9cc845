// Everything of the settings subsystem in one include.
#pragma once

#include "settings/ctypes.h"
#include "settings/globals.h"
#include "settings/mem_units.h"
#include "settings/preferences.h"
#include "settings/sfr_table.h"
