// The PC-side shadow of the target's whole 24-bit address space: one data byte
// and three flags (Defined, Protected, Valid) per address, kept in 64 KB
// segments that come into being on first touch.
#pragma once

#include <cstdint>

namespace memory {

// Flag bits of a flags byte.
constexpr std::uint8_t kDefined = 1;    // the image holds a value for the address
constexpr std::uint8_t kProtected = 2;  // part of the relocated monitor kernel
constexpr std::uint8_t kValid = 4;      // known to equal target memory

constexpr std::int32_t kMemSize = 0x1000000;  // 16 MB, addresses 0 to FFFFFF
constexpr int kSegmentCount = 256;
constexpr std::int32_t kSegmentSize = 0x10000;

// True for an address the image holds (0 to FFFFFF). Every accessor ignores
// any other address: a read gives 0 or false, a write is dropped.
constexpr bool IsMemAddress(std::int32_t address) { return address >= 0 && address < kMemSize; }

// Start-up reset: every segment is dropped, then segments 0 to 3 are made,
// zero-filled.
void InitMemory();

void SetMemByte(std::int32_t address, std::uint8_t value);
std::uint8_t GetMemByte(std::int32_t address);

void SetMemDefined(std::int32_t address, bool state);
bool IsMemDefined(std::int32_t address);
void SetMemProtected(std::int32_t address, bool state);
bool IsMemProtected(std::int32_t address);
void SetMemValid(std::int32_t address, bool state);
bool IsMemValid(std::int32_t address);

// True once the segment (0 to 255) holds its data and flags.
bool IsSegmentAllocated(int segment);

}  // namespace memory
