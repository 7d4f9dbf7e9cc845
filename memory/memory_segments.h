// Segment-wide access to the memory image for the HEX reader and writers of
// this folder, which move millions of bytes per file: the same segments and
// the same rules as the per-byte accessors, without a call per byte.
#pragma once

#include <cstdint>

namespace memory {

struct SegmentView {
  std::uint8_t* data;   // 65536 data bytes
  std::uint8_t* flags;  // 65536 flag bytes
};

// The segment (0 to 255), made zero-filled if it was untouched, as any
// accessor would.
SegmentView TouchSegment(int segment);

}  // namespace memory
