// Intel HEX text for test fixtures: loader, kernel and driver images and the
// user's files, written independently of the program's own HEX writer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using HexBytes = std::vector<std::uint8_t>;

// Records of 16 bytes with a type 04 record before the first one of each
// 64 KB segment, and the end record.
inline std::string HexText(const std::vector<std::pair<std::uint32_t, HexBytes>>& runs) {
  std::string out;
  auto record = [&](std::uint8_t type, std::uint16_t offset, const HexBytes& data) {
    auto sum = static_cast<std::uint8_t>(data.size() + (offset >> 8) + (offset & 0xFF) + type);
    char buf[16];
    std::snprintf(buf, sizeof buf, ":%02X%04X%02X", static_cast<unsigned>(data.size()), offset, type);
    out += buf;
    for (std::uint8_t b : data) {
      std::snprintf(buf, sizeof buf, "%02X", b);
      out += buf;
      sum = static_cast<std::uint8_t>(sum + b);
    }
    std::snprintf(buf, sizeof buf, "%02X\r\n", static_cast<std::uint8_t>(-sum));
    out += buf;
  };
  long segment = -1;
  for (const auto& [addr, data] : runs) {
    std::size_t i = 0;
    while (i < data.size()) {
      const std::uint32_t a = addr + static_cast<std::uint32_t>(i);
      if (static_cast<long>(a >> 16) != segment) {
        segment = static_cast<long>(a >> 16);
        record(0x04, 0, {static_cast<std::uint8_t>(a >> 24), static_cast<std::uint8_t>(a >> 16)});
      }
      // At most 16 bytes, and never across the end of a segment.
      const std::size_t n = std::min<std::size_t>({16, data.size() - i, 0x10000 - (a & 0xFFFF)});
      record(0x00, static_cast<std::uint16_t>(a),
             HexBytes(data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + n)));
      i += n;
    }
  }
  record(0x01, 0, {});
  return out;
}

inline std::string HexText(std::uint32_t addr, const HexBytes& data) { return HexText({{addr, data}}); }

}  // namespace testsupport
