// Intel HEX reader: the whole file is read into one buffer and every record is
// decoded where it stands, so a 40 MB file costs one allocation and one pass.
#include <cstdio>
#include <string>
#include <vector>

#include "memory/intel_hex.h"
#include "memory/memory_image.h"
#include "memory/memory_segments.h"
#include "memory/selection_runs.h"
#include "memory/selections.h"
#include "memory/text_helpers.h"
#include "platform/files.h"
#include "ui/terminal.h"

namespace memory {
namespace {

// Digit values; -1 for a character that is no hexadecimal digit.
struct DigitTable {
  signed char v[256];
  constexpr DigitTable() : v() {
    for (int c = 0; c < 256; ++c) v[c] = -1;
    for (int c = '0'; c <= '9'; ++c) v[c] = static_cast<signed char>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) v[c] = static_cast<signed char>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c) v[c] = static_cast<signed char>(c - 'a' + 10);
  }
};
constexpr DigitTable kDigits;

// One line of the file, without its line end.
struct Line {
  const char* p;
  std::size_t len;

  // The field of count digits at 1-based position pos. A field cut short by
  // the line end is read from the digits that are there (0 when none are).
  // False when a character in it is not a hexadecimal digit.
  bool Field(std::size_t pos, int count, int& value) const {
    value = 0;
    for (std::size_t i = pos - 1; i < pos - 1 + count && i < len; ++i) {
      int d = kDigits.v[static_cast<unsigned char>(p[i])];
      if (d < 0) return false;
      value = value * 16 + d;
    }
    return true;
  }
};

enum class LineResult { kOk, kNoColon, kBadDigit };

class Loader {
 public:
  LineResult Feed(const Line& line);
  // Closes the open run; runs are handed to the selection list only here.
  void Finish(bool keepOpenRun) {
    if (runOpen_ && keepOpenRun) runs_.push_back({runStart_, runEnd_});
    AddSelectionRuns(runs_);
  }

 private:
  LineResult Data(const Line& line, int count, std::int64_t address);
  void Store(std::int32_t address, int count);

  std::int64_t base_ = 0;  // 64-bit: an extended linear address may lie far above the image
  bool runOpen_ = false;
  std::int32_t runStart_ = 0;
  std::int32_t runEnd_ = 0;
  std::vector<SelRange> runs_;
  std::uint8_t bytes_[255];  // one record's data, decoded before anything is stored
};

LineResult Loader::Feed(const Line& line) {
  if (line.len == 0 || line.p[0] != ':') return LineResult::kNoColon;
  int ll = 0, offset = 0, type = 0;
  if (!line.Field(2, 2, ll) || !line.Field(4, 4, offset) || !line.Field(8, 2, type))
    return LineResult::kBadDigit;
  if (type == 0) return Data(line, ll, base_ + offset);
  if (type == 2 || type == 4) {
    int hi = 0, lo = 0;
    if (!line.Field(10, 2, hi) || !line.Field(12, 2, lo)) return LineResult::kBadDigit;
    base_ = static_cast<std::int64_t>(hi * 256 + lo) * (type == 2 ? 16 : 65536);
  }
  return LineResult::kOk;  // end of file, start addresses and the rest: read on
}

LineResult Loader::Data(const Line& line, int count, std::int64_t address) {
  for (int k = 0; k < count; ++k) {
    int v = 0;
    if (!line.Field(10 + 2 * static_cast<std::size_t>(k), 2, v)) return LineResult::kBadDigit;
    bytes_[k] = static_cast<std::uint8_t>(v);
  }
  // An empty record adds no range; bytes above the image are skipped, and a
  // record wholly above it leaves the open run as it was.
  if (count == 0 || address >= kMemSize) return LineResult::kOk;
  if (address + count > kMemSize) count = static_cast<int>(kMemSize - address);
  const auto a = static_cast<std::int32_t>(address);
  if (runOpen_ && a != runEnd_ + 1) {
    runs_.push_back({runStart_, runEnd_});
    runStart_ = a;
  } else if (!runOpen_) {
    runOpen_ = true;
    runStart_ = a;
  }
  Store(a, count);
  runEnd_ = a + count - 1;
  return LineResult::kOk;
}

// Loaded bytes are Defined and no longer known to match the target; the
// Protected flag stays as it was. A record may run on into the next segment.
void Loader::Store(std::int32_t address, int count) {
  for (int k = 0; k < count;) {
    const std::int32_t a = address + k;
    SegmentView seg = TouchSegment(a >> 16);
    int off = a & 0xFFFF;
    for (; k < count && off < kSegmentSize; ++k, ++off) {
      seg.data[off] = bytes_[k];
      seg.flags[off] = static_cast<std::uint8_t>((seg.flags[off] | kDefined) & ~kValid);
    }
  }
}

// The whole file in one buffer; false when it cannot be read.
bool ReadWholeFile(const std::string& fileName, std::string& text) {
  const std::string path = platform::ResolvePath(fileName);
  if (!platform::IsRegularFile(path)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    text.resize(static_cast<std::size_t>(size));
    ok = std::fread(text.data(), 1, text.size(), f) == text.size();
  }
  std::fclose(f);
  return ok;
}

// The next line from pos: CR LF, CR or LF ends it; a last line without a line
// end counts too, but nothing after a final line end does.
bool NextLine(const std::string& text, std::size_t& pos, Line& line) {
  if (pos >= text.size()) return false;
  const std::size_t start = pos;
  while (pos < text.size() && text[pos] != '\r' && text[pos] != '\n') ++pos;
  line = {text.data() + start, pos - start};
  if (pos < text.size()) {
    if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
    ++pos;
  }
  return true;
}

}  // namespace

HexLoadResult LoadHexFile(const std::string& fileName) {
  ClearSelections();
  std::string text;
  if (!ReadWholeFile(fileName, text)) {
    ui::Text2Buffer("*ERROR: File " + fileName + " not found" + CrLf());
    return HexLoadResult::kNotOpened;
  }
  Loader loader;
  std::size_t pos = 0;
  long lineNo = 0;
  Line line{};
  while (NextLine(text, pos, line)) {
    ++lineNo;
    LineResult r = loader.Feed(line);
    if (r == LineResult::kOk) continue;
    // A malformed line ends the load: what came before it stays, the run
    // that was open is dropped.
    if (r == LineResult::kNoColon)
      ui::Text2Buffer("*ERROR: No ':' at beginning of line " + CrLf());
    else
      ui::Text2Buffer("*ERROR: Illegal character in line " + std::to_string(lineNo) + CrLf());
    loader.Finish(false);
    SortSelections();
    return HexLoadResult::kStopped;
  }
  loader.Finish(true);
  SortSelections();
  return HexLoadResult::kLoaded;
}

}  // namespace memory
