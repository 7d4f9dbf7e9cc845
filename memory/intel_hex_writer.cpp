// Intel HEX writers (being filled in).
#include "memory/intel_hex.h"

namespace memory {

bool SaveHexBlock(const std::string& fileName, std::int32_t startAddr, std::int32_t endAddr,
                  int recordSize, int recordType) {
  (void)fileName, (void)startAddr, (void)endAddr, (void)recordSize, (void)recordType;
  return false;
}

bool SaveHexSelection(const std::string& fileName, int recordSize, int recordType) {
  (void)fileName, (void)recordSize, (void)recordType;
  return false;
}

}  // namespace memory
