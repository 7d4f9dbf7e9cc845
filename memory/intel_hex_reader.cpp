// Intel HEX reader (being filled in).
#include "memory/intel_hex.h"

namespace memory {

HexLoadResult LoadHexFile(const std::string& fileName) {
  (void)fileName;
  return HexLoadResult::kNotOpened;
}

}  // namespace memory
