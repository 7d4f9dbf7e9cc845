// The bytes of the monitor frames, built and checked without a port: the
// address and word encodings, the block checksum and the limits of a block.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace targetlink {

// addr AND FF, (addr / 256) AND FF, (addr / 65536) AND FF.
std::array<std::uint8_t, 3> AddressBytes(std::int32_t addr);
// Low byte, then high byte of a 16-bit value.
std::array<std::uint8_t, 2> WordBytes(std::int32_t value);
// The XOR of all bytes.
std::uint8_t BlockChecksum(const std::vector<std::uint8_t>& data);
// A block of count bytes at addr goes on the line: count 1 to 65535 and the
// range inside 0 to FFFFFF.
bool BlockInRange(std::int32_t addr, std::int32_t count);
// hi * 256 + lo.
std::int32_t WordOf(std::uint8_t lo, std::uint8_t hi);

}  // namespace targetlink
