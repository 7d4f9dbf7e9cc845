// Intel HEX files, the one format in which memory contents leave and enter the
// system: one reader into the memory image and two writers out of it.
#pragma once

#include <cstdint>
#include <map>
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
// used, the end record (01) ends the file, all others are skipped. A UTF-8
// byte-order mark before the first line and CRs before a line end count for
// nothing. A record with a wrong checksum is loaded as it stands; such
// records, and data bytes above FFFFFF (left out), are told in one warning
// line each per file. Error lines name the file and the line.
HexLoadResult LoadHexFile(const std::string& fileName);

// A file's data bytes by address, kept apart from the image.
using HexFileData = std::map<std::int32_t, std::uint8_t>;

// Reads the file as LoadHexFile does, with the same lines, into data alone:
// the image and the selection list stay as they are. A later record over an
// earlier one wins, as in the image. Meant for small files, such as the
// monitor kernel: every byte takes an entry of its own.
HexLoadResult ReadHexFile(const std::string& fileName, HexFileData& data);

// Writes every byte from startAddr to endAddr, whatever its flags. False when
// refused (record size outside 1 to 255, record type not 2 or 4) or when the
// file could not be written; a failed write leaves any old file as it was.
bool SaveHexBlock(const std::string& fileName, std::int32_t startAddr, std::int32_t endAddr,
                  int recordSize, int recordType);

// Sorts the selection list, then writes the Defined bytes of every selection.
// Same refusals and failures as SaveHexBlock.
bool SaveHexSelection(const std::string& fileName, int recordSize, int recordType);

}  // namespace memory
