// Commands on the memory image and the selection list.
#include "commands/image_commands.h"
#include "commands/terminal_line.h"

#include <algorithm>
#include <vector>

#include "frontend/host.h"
#include "memory/intel_hex.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "memory/text_helpers.h"
#include "platform/files.h"

namespace commands {

using memory::SelCount;
using memory::SelEnd;
using memory::SelStart;

namespace {

// A committed range as it stands in the list; start above end means empty.
struct Range {
  std::int32_t start;
  std::int32_t end;
};

std::vector<Range> CurrentRanges() {
  std::vector<Range> out;
  for (int i = 0; i < SelCount; ++i) out.push_back({SelStart.Get(i), SelEnd.Get(i)});
  return out;
}

// Calls f(address) for every address of every range, in list order.
template <typename F>
void ForEachSelected(F f) {
  for (const Range& r : CurrentRanges())
    for (std::int64_t a = r.start; a <= r.end; ++a) f(static_cast<std::int32_t>(a));
}

// The little-endian word that holds address a (its even address first).
std::int32_t WordAt(std::int32_t a) {
  std::int32_t w = a / 2;
  return memory::GetMemByte(2 * w + 1) * 256 + memory::GetMemByte(2 * w);
}

// Calls f(value) for every element of every range: bytes (width 1) or the
// words holding start, start + 2, ... (width 2), in list order.
template <typename F>
void ForEachElement(int width, F f) {
  for (const Range& r : CurrentRanges())
    for (std::int64_t a = r.start; a <= r.end; a += width)
      f(width == 2 ? WordAt(static_cast<std::int32_t>(a)) : memory::GetMemByte(static_cast<std::int32_t>(a)));
}

void ChecksumLine(std::int32_t sum, int width) { Line("*Checksum: " + memory::HexStr(sum, 2 * width) + "  "); }

}  // namespace

int NearestRow(std::int32_t a) {
  if (a < 0) return 0;
  std::int32_t q = a / 16, r = a % 16;
  if (r > 8 || (r == 8 && (q % 2) == 1)) ++q;
  return q;
}

std::string InProgramFolder(const std::string& name) {
  if (platform::IsAbsoluteName(name)) return name;
  return platform::ProgramFolder() + "\\" + name;
}

int16_t DoLoad(const std::string& fileName) {
  frontend::Hourglass hourglass;
  const std::string full = InProgramFolder(fileName);
  if (!memory::FileExists(full, false)) {
    Line("*ERROR: file " + full + " not found !");
    return -1;
  }
  const memory::HexLoadResult how = memory::LoadHexFile(full);
  std::int64_t count = 0;
  for (const Range& r : CurrentRanges())
    if (r.end >= r.start) count += static_cast<std::int64_t>(r.end) - r.start + 1;
  Line("*Load:  " + std::to_string(count) + " bytes loaded");
  std::int32_t first = memory::GetSelectionStart();
  frontend::host().GotoPage(first < 0 ? 0 : first / 16);
  frontend::host().RefreshMemory();
  // A file the reader had to stop in (its line says where) is not loaded
  // whole: its last run is not even selected. The result says so, so that a
  // script stops here instead of downloading or programming part of it.
  return how == memory::HexLoadResult::kLoaded ? 0 : -1;
}

int16_t DoSave(const std::string& fileName, int16_t recordSize, uint8_t recordType) {
  frontend::Hourglass hourglass;
  const std::string full = InProgramFolder(fileName);
  // A refused or failed write has told the user in its own "*ERROR: " line.
  if (!memory::SaveHexSelection(full, recordSize, recordType)) return -1;
  Line("*SaveAs: selection written to file");
  return 0;
}

int16_t DoCopy() {
  memory::SortSelections();
  memory::SaveSelections();
  return 0;
}

int16_t DoCut() {
  DoCopy();
  ForEachSelected([](std::int32_t a) { memory::SetMemDefined(a, false); });
  frontend::host().RefreshMemory();
  return 0;
}

int16_t DoPaste(int32_t targetAddr) {
  memory::RestoreSelections();
  std::vector<Range> source = CurrentRanges();
  const std::int64_t offset = source.empty() ? 0 : static_cast<std::int64_t>(targetAddr) - source.front().start;

  // Every source byte is read before any is written, so that a destination
  // that overlaps its source gets the original bytes. Destinations outside
  // the address space are dropped, never wrapped.
  std::vector<std::uint8_t> bytes;
  for (const Range& r : source)
    for (std::int64_t a = r.start; a <= r.end; ++a)
      bytes.push_back(memory::GetMemByte(static_cast<std::int32_t>(a)));

  int kept = 0;
  std::size_t k = 0;
  for (const Range& r : source) {
    const std::int64_t from = r.start + offset, to = r.end + offset;
    for (std::int64_t a = from; a <= to; ++a, ++k) {
      if (a < 0 || a >= memory::kMemSize) continue;
      auto addr = static_cast<std::int32_t>(a);
      memory::SetMemByte(addr, bytes[k]);
      memory::SetMemDefined(addr, true);
      memory::SetMemValid(addr, false);
    }
    // The list describes what was pasted: ranges cut at the ends of the space.
    const std::int64_t s = std::max<std::int64_t>(from, 0);
    const std::int64_t e = std::min<std::int64_t>(to, memory::kMemSize - 1);
    if (s <= e) {
      SelStart[kept] = static_cast<std::int32_t>(s);
      SelEnd[kept] = static_cast<std::int32_t>(e);
      ++kept;
    }
  }
  if (kept < static_cast<int>(source.size())) {
    SelStart[kept] = -1;  // the working entry holds no range
    SelEnd[kept] = -1;
  }
  SelCount = kept;
  frontend::host().GotoPage(NearestRow(targetAddr));
  frontend::host().RefreshMemory();
  return 0;
}

int16_t DoAddSelection(int32_t startAddr, int32_t endAddr) {
  frontend::Hourglass hourglass;
  memory::AddSelection(startAddr, endAddr);
  frontend::host().GotoPage(startAddr / 16);
  frontend::host().RefreshMemory();
  return 0;
}

int16_t DoClearSelections() {
  frontend::Hourglass hourglass;
  memory::ClearSelections();
  frontend::host().RefreshMemory();
  return 0;
}

int16_t DoFillMemory(int32_t value, int32_t wordMode) {
  frontend::Hourglass hourglass;
  auto store = [](std::int32_t a, std::uint8_t v) {
    memory::SetMemByte(a, v);
    memory::SetMemDefined(a, true);
    memory::SetMemValid(a, false);
  };
  for (const Range& r : CurrentRanges()) {
    if (wordMode == 1) {
      // The words that hold start, start + 2, ...: an odd start also writes
      // the byte before it.
      for (std::int64_t a = r.start; a <= r.end; a += 2) {
        std::int32_t w = static_cast<std::int32_t>(a) / 2;
        store(2 * w + 1, static_cast<std::uint8_t>((value >> 8) & 0xFF));
        store(2 * w, static_cast<std::uint8_t>(value & 0xFF));
      }
    } else {
      for (std::int64_t a = r.start; a <= r.end; ++a)
        store(static_cast<std::int32_t>(a), static_cast<std::uint8_t>(value & 0xFF));
    }
  }
  frontend::host().RefreshMemory();
  return 0;
}

int16_t DoClearMemory() {
  frontend::Hourglass hourglass;
  ForEachSelected([](std::int32_t a) {
    memory::SetMemDefined(a, false);
    memory::SetMemValid(a, false);
  });
  frontend::host().RefreshMemory();
  return 0;
}

int16_t DoXorChecksum(int16_t width) {
  frontend::Hourglass hourglass;
  const int w = width == 2 ? 2 : 1;
  std::int32_t sum = 0;
  ForEachElement(w, [&](std::int32_t v) { sum ^= v; });
  ChecksumLine(sum, w);
  frontend::host().RefreshMemory();
  return 0;
}

int16_t DoAddcChecksum(int16_t width, int16_t addFinalCarry) {
  frontend::Hourglass hourglass;
  const int w = width == 2 ? 2 : 1;
  const std::int32_t modulus = w == 2 ? 0x10000 : 0x100;
  std::int32_t sum = 0, carry = 0;
  ForEachElement(w, [&](std::int32_t v) {
    std::int32_t t = v + sum + carry;
    carry = t / modulus;
    sum = t % modulus;
  });
  // A carry out of the last element is added once; a sum of FF (FFFF) never
  // comes with a carry, so this stays within the width.
  if (addFinalCarry == 1) sum += carry;
  ChecksumLine(sum, w);
  frontend::host().RefreshMemory();
  return 0;
}

int16_t DoShowSelections() {
  for (int i = 0; i < SelCount; ++i)
    Line("Selection " + std::to_string(i) + ": " + memory::HexStr(SelStart.Get(i), 6) + " to " +
         memory::HexStr(SelEnd.Get(i), 6));
  return 0;
}

}  // namespace commands
