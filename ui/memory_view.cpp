// The memory view's model.
#include "ui/memory_view.h"

namespace ui {

std::int32_t getcursoraddress() { return 0; }

}  // namespace ui
