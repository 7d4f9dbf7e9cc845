// The memory view's model: the 16 lines of 16 cells the main window shows over
// the memory image, its cursor, cell entry and selection by mouse and keys.
#pragma once

#include <cstdint>

namespace ui {

// The address of the cursor cell: (ActPage + CursorRow) * 16 + CursorColumn.
std::int32_t getcursoraddress();

}  // namespace ui
