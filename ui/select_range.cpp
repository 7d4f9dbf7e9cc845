// The Select Range dialog's logic.
#include "ui/select_range.h"

#include <cstdint>

#include "commands/image_commands.h"
#include "frontend/host.h"
#include "memory/text_helpers.h"
#include "platform/dialogs.h"

namespace ui {

const std::array<const char*, 14> kBlockSizes = {"16",    "256",    "512",    "1024",   "2048",
                                                 "4096",  "8192",   "16384",  "32768",  "65536",
                                                 "131072", "262144", "524288", "1048576"};

std::string BlockEndText(const std::string& startText, const std::string& sizeText) {
  const std::int32_t size = static_cast<std::int32_t>(std::stol(sizeText));
  return memory::HexStr(memory::HexVal(startText) + size - 1, 6);
}

bool AddressTextOk(const std::string& text) {
  if (text.size() <= 6 && memory::HexVal(text) != -1) return true;
  platform::MessageBox("No 6-digit hexadecimal number!");
  return false;
}

std::string FormatAddressText(const std::string& text) {
  const std::int32_t v = memory::HexVal(text);
  // The box's own check keeps bad text out; should one come here, it counts
  // as the reset value rather than as FFFFFFFF.
  return memory::HexStr(v < 0 ? 0 : v, 6);
}

void AddRange(const std::string& startText, const std::string& endText) {
  (void)commands::DoAddSelection(memory::HexVal(startText), memory::HexVal(endText));
  frontend::host().RefreshMemory();
}

}  // namespace ui
