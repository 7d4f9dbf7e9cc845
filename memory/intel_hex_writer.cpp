// Intel HEX writers. Records are formatted straight into one large buffer that
// goes to the file in big blocks, through a temporary file that replaces the
// old one only when everything was written.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/terminal.h"
#include "memory/intel_hex.h"
#include "memory/memory_image.h"
#include "memory/memory_segments.h"
#include "memory/selections.h"
#include "memory/text_helpers.h"
#include "platform/files.h"

namespace memory {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
// Room for the longest pair of records (extended + 255 data bytes) and the end.
constexpr std::size_t kRecordRoom = 600;

// The two upper-case digits of every byte value.
struct PairTable {
  char d[256][2];
  constexpr PairTable() : d() {
    const char* hex = "0123456789ABCDEF";
    for (int v = 0; v < 256; ++v) {
      d[v][0] = hex[v >> 4];
      d[v][1] = hex[v & 0xF];
    }
  }
};
constexpr PairTable kPairs;

class HexWriter {
 public:
  explicit HexWriter(int recordType) : buf_(kBufferSize + kRecordRoom), type_(recordType) {}

  bool Open(const std::string& fileName) { return file_.Open(fileName); }
  // A data record of the n bytes, for address a, preceded by an extended
  // record when a lies in another 64 KB segment than the last one written.
  void Data(std::int32_t a, const std::uint8_t* bytes, int n);
  bool Close();

 private:
  void Byte(unsigned v) {
    std::memcpy(buf_.data() + used_, kPairs.d[v & 0xFF], 2);
    used_ += 2;
    sum_ += v;
  }
  void Begin(int n, unsigned offset, unsigned type) {
    if (used_ >= kBufferSize) Flush();
    buf_[used_++] = ':';
    sum_ = 0;
    Byte(static_cast<unsigned>(n));
    Byte(offset >> 8);
    Byte(offset & 0xFF);
    Byte(type);
  }
  void End() {
    Byte((0x100 - (sum_ & 0xFF)) & 0xFF);  // two's complement of the sum's low byte
    buf_[used_++] = '\r';
    buf_[used_++] = '\n';
  }
  void Extended(int segment);
  void Flush() {
    file_.Write(buf_.data(), used_);
    used_ = 0;
  }

  platform::AtomicFileWriter file_;
  std::vector<char> buf_;  // one allocation per file, written out in large blocks
  std::size_t used_ = 0;
  unsigned sum_ = 0;
  int type_;
  int lastSegment_ = -1;  // none written yet
};

void HexWriter::Extended(int segment) {
  // Format 2 holds the paragraph number in four digits, so it reaches the
  // first megabyte only; above it a linear record keeps the addresses right.
  const bool linear = type_ == kHexFormat4 || segment >= 0x10;
  const unsigned value = linear ? static_cast<unsigned>(segment) : static_cast<unsigned>(segment) * 4096;
  Begin(2, 0, linear ? 4 : 2);
  Byte(value >> 8);
  Byte(value & 0xFF);
  End();
  lastSegment_ = segment;
}

void HexWriter::Data(std::int32_t a, const std::uint8_t* bytes, int n) {
  if ((a >> 16) != lastSegment_) Extended(a >> 16);
  Begin(n, static_cast<unsigned>(a) & 0xFFFF, 0);
  for (int k = 0; k < n; ++k) Byte(bytes[k]);
  End();
}

bool HexWriter::Close() {
  static const char kEnd[] = ":00000001FF\r\n";
  std::memcpy(buf_.data() + used_, kEnd, sizeof kEnd - 1);
  used_ += sizeof kEnd - 1;
  Flush();
  return file_.Commit();
}

// The callers pass a size of 1 to 255 (two digits) and format 2 or 4; any
// other value would write records no reader can take, or never advance.
bool CheckRecordFormat(int recordSize, int recordType) {
  if (recordSize < 1 || recordSize > 255) {
    frontend::Text2Buffer("*ERROR: Illegal record size" + CrLf());
    return false;
  }
  if (recordType != kHexFormat2 && recordType != kHexFormat4) {
    frontend::Text2Buffer("*ERROR: Illegal record type" + CrLf());
    return false;
  }
  return true;
}

// The same report whether the file could not be made or not be finished.
bool NotWritten(const std::string& fileName) {
  frontend::Text2Buffer("*ERROR: File " + fileName + " not written" + CrLf());
  return false;
}

bool Opened(HexWriter& w, const std::string& fileName) { return w.Open(fileName) || NotWritten(fileName); }
bool Closed(HexWriter& w, const std::string& fileName) { return w.Close() || NotWritten(fileName); }

// Copies n image bytes from a, across segments if need be.
void CopyOut(std::int32_t a, int n, std::uint8_t* out) {
  for (int k = 0; k < n;) {
    SegmentView seg = TouchSegment((a + k) >> 16);
    int off = (a + k) & 0xFFFF;
    int take = std::min(n - k, kSegmentSize - off);
    std::copy(seg.data + off, seg.data + off + take, out + k);
    k += take;
  }
}

}  // namespace

bool SaveHexBlock(const std::string& fileName, std::int32_t startAddr, std::int32_t endAddr,
                  int recordSize, int recordType) {
  if (!CheckRecordFormat(recordSize, recordType)) return false;
  if (!IsMemAddress(startAddr) || !IsMemAddress(endAddr)) {
    frontend::Text2Buffer("*ERROR: Illegal address range" + CrLf());
    return false;
  }
  HexWriter w(recordType);
  if (!Opened(w, fileName)) return false;
  std::uint8_t bytes[255];
  // Every byte, whatever its flags; a record is not cut at a 64 KB boundary.
  for (std::int32_t a = startAddr; a <= endAddr; a += recordSize) {
    int n = static_cast<int>(std::min<std::int32_t>(recordSize, endAddr - a + 1));
    CopyOut(a, n, bytes);
    w.Data(a, bytes, n);
  }
  return Closed(w, fileName);
}

bool SaveHexSelection(const std::string& fileName, int recordSize, int recordType) {
  if (!CheckRecordFormat(recordSize, recordType)) return false;
  SortSelections();
  HexWriter w(recordType);
  if (!Opened(w, fileName)) return false;
  for (int i = 0; i < SelCount; ++i) {
    // Addresses outside the image hold no Defined byte: clipping leaves the
    // output as it is and keeps a wild range from taking forever.
    const std::int32_t first = std::max<std::int32_t>(SelStart.Get(i), 0);
    const std::int32_t last = std::min<std::int32_t>(SelEnd.Get(i), kMemSize - 1);
    std::int32_t a = first;
    while (a <= last) {
      SegmentView seg = TouchSegment(a >> 16);
      const std::int32_t segLast = std::min(last, (a | 0xFFFF));
      // Skip the bytes without Defined, then take at most one record's worth
      // of Defined ones; a record never crosses a segment boundary.
      while (a <= segLast && !(seg.flags[a & 0xFFFF] & kDefined)) ++a;
      if (a > segLast) continue;
      int n = 0;
      while (n < recordSize && a + n <= segLast && (seg.flags[(a + n) & 0xFFFF] & kDefined)) ++n;
      w.Data(a, seg.data + (a & 0xFFFF), n);
      a += n;
    }
  }
  return Closed(w, fileName);
}

}  // namespace memory
