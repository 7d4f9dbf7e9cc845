// Reads an Intel HEX file into address -> byte pairs, for the images the
// simulated bootstrap takes (the same files the PC sends).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace targetsim {

struct HexImage {
  std::map<uint32_t, uint8_t> bytes;  // every data address once, the last record wins

  bool Empty() const { return bytes.empty(); }
  uint32_t Lowest() const { return bytes.begin()->first; }
  // The data in ascending address order, as it goes on the line.
  std::vector<uint8_t> Data() const;
};

// Records 00 (data), 02 (segment base) and 04 (linear base); others, the end
// record among them, are skipped, and checksums are not looked at. A line that
// does not start with ":" ends the reading. False with error set when the
// file cannot be read or a record is malformed.
bool ReadHexFile(const std::string& path, HexImage& image, std::string& error);

}  // namespace targetsim
