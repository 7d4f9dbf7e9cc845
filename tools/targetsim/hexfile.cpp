// Intel HEX reading for the simulated bootstrap's images.
#include "tools/targetsim/hexfile.h"

#include <fstream>

namespace targetsim {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The record's bytes after the colon, or an empty vector when it is not hex.
std::vector<uint8_t> RecordBytes(const std::string& text) {
  std::vector<uint8_t> out;
  if (text.size() % 2 != 0) return {};
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = HexDigit(text[i]);
    int lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return {};
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

}  // namespace

std::vector<uint8_t> HexImage::Data() const {
  std::vector<uint8_t> out;
  out.reserve(bytes.size());
  for (const auto& [addr, value] : bytes) out.push_back(value);
  return out;
}

bool ReadHexFile(const std::string& path, HexImage& image, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  image.bytes.clear();
  uint32_t base = 0;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    // The images are the bytes the PC sends, so the file is read by the PC's
    // rules: a line that does not start with ":" (an empty one too) ends it,
    // the end record does not, and checksums are not looked at.
    if (line.empty() || line[0] != ':') break;
    std::vector<uint8_t> rec = RecordBytes(line.substr(1));
    if (rec.size() < 5 || rec.size() != static_cast<size_t>(rec[0]) + 5) {
      error = path + ": bad record in line " + std::to_string(lineNo);
      return false;
    }
    const uint32_t offset = static_cast<uint32_t>(rec[1] << 8 | rec[2]);
    const uint8_t type = rec[3];
    if (type == 0x00) {
      for (size_t i = 0; i < rec[0]; ++i) image.bytes[(base + offset + i) & 0xFFFFFF] = rec[4 + i];
    } else if (type == 0x02 && rec[0] == 2) {
      base = static_cast<uint32_t>(rec[4] << 8 | rec[5]) << 4;
    } else if (type == 0x04 && rec[0] == 2) {
      base = static_cast<uint32_t>(rec[4] << 8 | rec[5]) << 16;
    }
  }
  return true;
}

}  // namespace targetsim
