// The bytes of the monitor frames, without a port.
#include "link/frame_bytes.h"

namespace targetlink {

std::array<std::uint8_t, 3> AddressBytes(std::int32_t addr) {
  return {static_cast<std::uint8_t>(addr & 0xFF), static_cast<std::uint8_t>((addr >> 8) & 0xFF),
          static_cast<std::uint8_t>((addr >> 16) & 0xFF)};
}

std::array<std::uint8_t, 2> WordBytes(std::int32_t value) {
  // Masked: a value above FFFF would otherwise not fit its high byte.
  return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF)};
}

std::uint8_t BlockChecksum(const std::vector<std::uint8_t>& data) {
  std::uint8_t x = 0;
  for (std::uint8_t b : data) x ^= b;
  return x;
}

bool BlockInRange(std::int32_t addr, std::int32_t count) {
  return count >= 1 && count <= 0xFFFF && addr >= 0 && addr <= 0xFFFFFF && count - 1 <= 0xFFFFFF - addr;
}

std::int32_t WordOf(std::uint8_t lo, std::uint8_t hi) { return hi * 256 + lo; }

}  // namespace targetlink
