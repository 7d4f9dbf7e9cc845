// Intel HEX files, the one format in which memory contents leave and enter the
// system: one reader into the memory image and two writers out of it.
#pragma once

#include <cstdint>
#include <string>

namespace memory {

// How a load ended, so that callers can stop instead of going on with a
// partial or empty image.
enum class HexLoadResult {
  kLoaded,      // the whole file was read
  kStopped,     // a malformed line ended the load; what came before it stays
  kNotOpened,   // the file was missing or unreadable; the image is untouched
};

// Output formats by their extended address record: 2 (segment, "20 Bit") and
// 4 (linear, "32 Bit").
constexpr int kHexFormat2 = 2;
constexpr int kHexFormat4 = 4;

// Reads the file into the image (bytes Defined, not Valid) and replaces the
// selection list with the file's runs of data. Record types 00, 02 and 04 are
// used, all others skipped; checksums are not checked.
HexLoadResult LoadHexFile(const std::string& fileName);

// Writes every byte from startAddr to endAddr, whatever its flags. False when
// refused (record size outside 1 to 255, record type not 2 or 4) or when the
// file could not be written; a failed write leaves any old file as it was.
bool SaveHexBlock(const std::string& fileName, std::int32_t startAddr, std::int32_t endAddr,
                  int recordSize, int recordType);

// Sorts the selection list, then writes the Defined bytes of every selection.
// Same refusals and failures as SaveHexBlock.
bool SaveHexSelection(const std::string& fileName, int recordSize, int recordType);

}  // namespace memory
