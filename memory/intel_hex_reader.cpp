// Intel HEX reader: the file is read in large blocks and every record is
// decoded where it stands, without an allocation per record or per byte.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/terminal.h"
#include "memory/intel_hex.h"
#include "memory/memory_image.h"
#include "memory/memory_segments.h"
#include "memory/selection_runs.h"
#include "memory/selections.h"
#include "memory/text_helpers.h"
#include "platform/files.h"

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

  // The record's bytes (count, offset, type, data and checksum) add up to 0
  // in their low 8 bits. False also for a record cut short before its
  // checksum or with a character that is no digit among them.
  bool ChecksumRight(int count) const {
    const std::size_t digits = 2 * (static_cast<std::size_t>(count) + 4);
    if (len < 3 + digits) return false;
    const auto* q = reinterpret_cast<const unsigned char*>(p) + 1;
    int sum = 0, bad = 0;
    for (std::size_t i = 0; i < digits; i += 2) {
      const int hi = kDigits.v[q[i]], lo = kDigits.v[q[i + 1]];
      bad |= hi | lo;
      sum += hi * 16 + lo;
    }
    return bad >= 0 && ChecksumFits(count, sum);
  }
  // The same with the sum of the bytes before the checksum already known.
  bool ChecksumFits(int count, int sum) const {
    const std::size_t at = 9 + 2 * static_cast<std::size_t>(count);
    if (len < at + 2) return false;
    const int hi = kDigits.v[static_cast<unsigned char>(p[at])], lo = kDigits.v[static_cast<unsigned char>(p[at + 1])];
    return hi >= 0 && lo >= 0 && ((sum + hi * 16 + lo) & 0xFF) == 0;
  }
};

// kEnd: the end record, after which nothing of the file is read.
enum class LineResult { kOk, kEnd, kNoColon, kBadDigit };

// What a load passes over without stopping, told once per file.
struct LoadNotes {
  long badChecksums = 0;
  long firstBadChecksumLine = 0;
  std::int64_t bytesAbove = 0;  // data bytes that lay above FFFFFF
};

class Loader {
 public:
  // Into the image, or, with data, into data alone.
  explicit Loader(HexFileData* data = nullptr) : data_(data) {}
  LineResult Feed(const Line& line, long lineNo);
  // Closes the open run; runs are handed to the selection list only here.
  void Finish(bool keepOpenRun) {
    if (runOpen_ && keepOpenRun) runs_.push_back({runStart_, runEnd_});
    if (data_ == nullptr) AddSelectionRuns(runs_);
  }
  const LoadNotes& notes() const { return notes_; }

 private:
  LineResult Record(const Line& line, int count, int offset, int type);
  LineResult Data(const Line& line, int count, std::int64_t address);
  void Store(std::int32_t address, int count);

  HexFileData* data_;
  LoadNotes notes_;
  int dataSum_ = -1;  // sum of the data bytes of a complete data record just read, else -1
  std::int64_t base_ = 0;  // 64-bit: an extended linear address may lie far above the image
  bool runOpen_ = false;
  std::int32_t runStart_ = 0;
  std::int32_t runEnd_ = 0;
  std::vector<SelRange> runs_;
  std::uint8_t bytes_[255];  // one record's data, decoded before anything is stored
};

LineResult Loader::Feed(const Line& line, long lineNo) {
  if (line.len == 0 || line.p[0] != ':') return LineResult::kNoColon;
  int ll = 0, offset = 0, type = 0;
  if (!line.Field(2, 2, ll) || !line.Field(4, 4, offset) || !line.Field(8, 2, type))
    return LineResult::kBadDigit;
  dataSum_ = -1;
  const LineResult r = Record(line, ll, offset, type);
  if (r == LineResult::kBadDigit) return r;
  // A wrong checksum does not stop the load: the record is used as it stands.
  const bool right = dataSum_ >= 0 ? line.ChecksumFits(ll, ll + (offset >> 8) + offset + type + dataSum_)
                                   : line.ChecksumRight(ll);
  if (!right && notes_.badChecksums++ == 0) notes_.firstBadChecksumLine = lineNo;
  return r;
}

LineResult Loader::Record(const Line& line, int count, int offset, int type) {
  if (type == 0) return Data(line, count, base_ + offset);
  if (type == 1) return LineResult::kEnd;
  if (type == 2 || type == 4) {
    int hi = 0, lo = 0;
    if (!line.Field(10, 2, hi) || !line.Field(12, 2, lo)) return LineResult::kBadDigit;
    base_ = static_cast<std::int64_t>(hi * 256 + lo) * (type == 2 ? 16 : 65536);
  }
  return LineResult::kOk;  // start addresses and the rest: read on
}

LineResult Loader::Data(const Line& line, int count, std::int64_t address) {
  if (line.len >= 9 + 2 * static_cast<std::size_t>(count)) {
    // The usual, complete record: every digit pair is there. An invalid
    // digit reads -1, which leaves "bad" negative.
    const auto* q = reinterpret_cast<const unsigned char*>(line.p) + 9;
    int bad = 0, sum = 0;
    for (int k = 0; k < count; ++k, q += 2) {
      const int hi = kDigits.v[q[0]], lo = kDigits.v[q[1]];
      bad |= hi | lo;
      bytes_[k] = static_cast<std::uint8_t>(hi * 16 + lo);
      sum += bytes_[k];
    }
    if (bad < 0) return LineResult::kBadDigit;
    dataSum_ = sum;
  } else {
    for (int k = 0; k < count; ++k) {
      int v = 0;
      if (!line.Field(10 + 2 * static_cast<std::size_t>(k), 2, v)) return LineResult::kBadDigit;
      bytes_[k] = static_cast<std::uint8_t>(v);
    }
  }
  // An empty record adds no range; bytes above the image are skipped, and a
  // record wholly above it leaves the open run as it was.
  if (count == 0) return LineResult::kOk;
  if (address + count > kMemSize) {
    const std::int64_t above = std::min<std::int64_t>(count, address + count - kMemSize);
    notes_.bytesAbove += above;
    count -= static_cast<int>(above);
    if (count == 0) return LineResult::kOk;
  }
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
  if (data_ != nullptr) {
    for (int k = 0; k < count; ++k) (*data_)[address + k] = bytes_[k];
    return;
  }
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

// Reads the file in large blocks and hands out its lines in place; only a
// line that runs over the end of a block is moved. CR LF, CR or LF ends a
// line, and so do CRs in a row before an LF (as CR CR LF, which some tools
// write); a last line without a line end counts too, nothing after a final
// one.
class LineReader {
 public:
  ~LineReader() {
    if (f_ != nullptr) std::fclose(f_);
  }
  // False when the file is missing, a folder, or cannot be opened.
  bool Open(const std::string& fileName) {
    const std::string path = platform::ResolvePath(fileName);
    if (!platform::IsRegularFile(path)) return false;
    f_ = std::fopen(path.c_str(), "rb");
    buf_.resize(kBlock);
    return f_ != nullptr;
  }
  // The line stays valid until the next call; false at the end of the file.
  bool Next(Line& line);
  bool failed() const { return failed_; }

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  static constexpr std::size_t kLineStart = 4096;  // what is kept of an overlong line
  void Fill();

  std::FILE* f_ = nullptr;
  std::vector<char> buf_;
  std::size_t pos_ = 0, end_ = 0;
  bool eof_ = false;
  bool failed_ = false;
};

bool LineReader::Next(Line& line) {
  for (;;) {
    const char* b = buf_.data() + pos_;
    const char* e = buf_.data() + end_;
    const char* nl = static_cast<const char*>(std::memchr(b, '\n', static_cast<std::size_t>(e - b)));
    const char* lim = nl != nullptr ? nl : e;
    const char* cr = static_cast<const char*>(std::memchr(b, '\r', static_cast<std::size_t>(lim - b)));
    const char* afterCr = cr;
    while (afterCr != nullptr && afterCr < e && *afterCr == '\r') ++afterCr;
    // CRs that reach the very end of the block may be followed by an LF.
    if (cr != nullptr && (afterCr < e || eof_)) {
      line = {b, static_cast<std::size_t>(cr - b)};
      const char* next = afterCr < e && *afterCr == '\n' ? afterCr + 1 : cr + 1;
      pos_ = static_cast<std::size_t>(next - buf_.data());
      return true;
    }
    if (cr == nullptr && nl != nullptr) {
      line = {b, static_cast<std::size_t>(nl - b)};
      pos_ = static_cast<std::size_t>(nl + 1 - buf_.data());
      return true;
    }
    if (eof_) {
      if (pos_ == end_) return false;
      line = {b, static_cast<std::size_t>(e - b)};
      pos_ = end_;
      return true;
    }
    Fill();
  }
}

void LineReader::Fill() {
  // Keep the unfinished line at the front. A line that fills the whole buffer
  // is far longer than any record, of which only the first 521 characters are
  // read: its middle is dropped, so that no line, however long, can use up
  // memory. The bytes held hold no line end, except perhaps a last CR that
  // waits for its LF; that one stays last.
  std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
  end_ -= pos_;
  pos_ = 0;
  if (end_ == buf_.size()) {
    const char last = buf_[end_ - 1];
    end_ = kLineStart;
    if (last == '\r') buf_[end_++] = '\r';
  }
  std::size_t got = std::fread(buf_.data() + end_, 1, buf_.size() - end_, f_);
  end_ += got;
  if (got == 0) {
    eof_ = true;
    failed_ = std::ferror(f_) != 0;
  }
}

std::string Counted(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + (n == 1 ? one : many);
}

// The lines of a load's notes, after any error line.
void TellNotes(const std::string& fileName, const LoadNotes& notes) {
  if (notes.badChecksums > 0)
    frontend::Text2Buffer("*WARNING: Wrong checksum in " + Counted(notes.badChecksums, " record", " records") +
                          " of file " + fileName + ", first in line " + std::to_string(notes.firstBadChecksumLine) +
                          CrLf());
  if (notes.bytesAbove > 0)
    frontend::Text2Buffer("*WARNING: " + Counted(notes.bytesAbove, " byte", " bytes") +
                          " above FFFFFF not loaded from file " + fileName + CrLf());
}

HexLoadResult Read(const std::string& fileName, HexFileData* data) {
  LineReader reader;
  if (!reader.Open(fileName)) {
    frontend::Text2Buffer("*ERROR: File " + fileName + " not found" + CrLf());
    return HexLoadResult::kNotOpened;
  }
  Loader loader(data);
  HexLoadResult result = HexLoadResult::kLoaded;
  long lineNo = 0;
  Line line{};
  while (reader.Next(line)) {
    ++lineNo;
    // A UTF-8 byte-order mark, which some editors put before the first
    // line, is no character of the file.
    if (lineNo == 1 && line.len >= 3 && std::memcmp(line.p, "\xEF\xBB\xBF", 3) == 0) {
      line.p += 3;
      line.len -= 3;
    }
    LineResult r = loader.Feed(line, lineNo);
    if (r == LineResult::kOk) continue;
    if (r == LineResult::kEnd) break;  // what may follow (blank lines, an end-of-file mark) is no record
    const std::string where = std::to_string(lineNo) + " of file " + fileName;
    if (r == LineResult::kNoColon)
      frontend::Text2Buffer("*ERROR: No ':' at beginning of line " + where + CrLf());
    else
      frontend::Text2Buffer("*ERROR: Illegal character in line " + where + CrLf());
    result = HexLoadResult::kStopped;
    break;
  }
  if (result == HexLoadResult::kLoaded && reader.failed()) {
    // Cut off by a read error: the last line read may be incomplete.
    frontend::Text2Buffer("*ERROR: File " + fileName + " could not be read" + CrLf());
    result = HexLoadResult::kStopped;
  }
  TellNotes(fileName, loader.notes());
  // A load that stopped drops the run that was open; what came before stays.
  // The runs go to the list sorted and merged.
  loader.Finish(result == HexLoadResult::kLoaded);
  return result;
}

}  // namespace

HexLoadResult LoadHexFile(const std::string& fileName) {
  ClearSelections();
  return Read(fileName, nullptr);
}

HexLoadResult ReadHexFile(const std::string& fileName, HexFileData& data) {
  data.clear();
  return Read(fileName, &data);
}

}  // namespace memory
