// Download, upload and compare: the selection list walked range by range in
// blocks of 1024 bytes, one block frame each, with a progress line per block.
#include "commands/block_transfers.h"
#include "commands/terminal_line.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "frontend/host.h"
#include "link/frames.h"
#include "link/transport.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "memory/text_helpers.h"
#include "platform/files.h"
#include "settings/globals.h"

namespace commands {
namespace {

// A count as the lines show it: decimal, one blank in the sign's place.
std::string Count(std::int64_t n) { return " " + std::to_string(n); }

constexpr std::int32_t kBlock = 1024;

bool Connected() {
  if (settings::TargetState == 1) return true;
  Line("*ERROR: Not Connected to Target");
  frontend::host().RefreshStatus();
  return false;
}

// Walks the selections in list order (as they stood at the start) and hands
// each block to transfer; the last block of a range takes all that remains
// (1 to 1025 bytes). Writes the progress line after each block. False when a
// block failed (the walk stops there). total gets the bytes transferred.
bool WalkBlocks(const std::string& progress, std::int64_t& total,
                const std::function<bool(std::int32_t, std::int32_t)>& transfer) {
  struct Range {
    std::int32_t start, end;
  };
  std::vector<Range> ranges;
  for (int i = 0; i < memory::SelCount; ++i) ranges.push_back({memory::SelStart.Get(i), memory::SelEnd.Get(i)});
  total = 0;
  for (const Range& r : ranges) {
    std::int64_t cur = r.start;
    std::int64_t block = kBlock;
    while (cur <= r.end) {
      if (cur + block >= r.end) block = r.end - cur + 1;
      if (!transfer(static_cast<std::int32_t>(cur), static_cast<std::int32_t>(block))) return false;
      cur += block;
      total += block;
      Line(progress + Count(total) + " bytes ");
    }
  }
  return true;
}

}  // namespace

// Each transfer keeps the link for its whole run. While another exchange
// waits and yields (a command started meanwhile) the link is refused: the
// transfer fails with its own line and leaves that exchange, the image and
// the target state alone.

int16_t DoDownload() {
  frontend::Hourglass hourglass;
  if (!Connected()) return -100;
  targetlink::LinkHold hold;
  if (!hold) {
    Line("*ERROR: download not successful");
    return -1;
  }
  std::int64_t total = 0;
  const bool ok = WalkBlocks("*Download: ", total, [](std::int32_t addr, std::int32_t count) {
    if (targetlink::Cmd_Write(addr, count) == 0) return true;
    Line("*ERROR: download not successful");
    return false;
  });
  if (!ok) return -1;
  frontend::host().RefreshMemory();
  return 0;
}

int16_t DoUpload() {
  frontend::Hourglass hourglass;
  if (!Connected()) return -100;
  targetlink::LinkHold hold;
  if (!hold) {
    Line("*ERROR: no data received");
    return -1;
  }
  std::int64_t total = 0;
  const bool ok = WalkBlocks("*Upload: ", total, [](std::int32_t addr, std::int32_t count) {
    if (targetlink::Cmd_Read(addr, count) == 0) return true;
    Line("*ERROR: no data received");
    settings::TargetState = 0;
    frontend::host().RefreshStatus();
    return false;
  });
  if (!ok) return -1;
  frontend::host().RefreshMemory();
  return 0;
}

int16_t DoCompare(const std::string& logFile) {
  frontend::Hourglass hourglass;
  if (!Connected()) return -100;
  targetlink::LinkHold hold;
  if (!hold) {
    Line("*ERROR: no data received while comparing");
    return -1;
  }

  std::FILE* report = nullptr;
  if (!logFile.empty()) {
    report = platform::OpenFile(logFile, "wb");
    if (!report) {
      Line("*ERROR: compare report file " + logFile + " can not be created");
      return -1;
    }
  }
  auto difference = [&](const std::string& text) {
    if (report)
      std::fputs((text + "\r\n").c_str(), report);
    else
      Line("*" + text);
  };

  std::int64_t differing = 0;
  std::int64_t total = 0;
  std::vector<std::uint8_t> expected(kBlock + 1);
  std::vector<std::uint8_t> defined(kBlock + 1);
  const bool ok = WalkBlocks("*Compare: ", total, [&](std::int32_t addr, std::int32_t count) {
    for (std::int32_t k = 0; k < count; ++k) {
      expected[k] = memory::GetMemByte(addr + k);
      defined[k] = memory::IsMemDefined(addr + k);
    }
    if (targetlink::Cmd_Read(addr, count) != 0) {
      // The image is the reference: what a failed read may have stored is
      // taken back, and nothing of the block counts as known.
      for (std::int32_t k = 0; k < count; ++k) {
        memory::SetMemByte(addr + k, expected[k]);
        memory::SetMemDefined(addr + k, defined[k] != 0);
        memory::SetMemValid(addr + k, false);
      }
      Line("*ERROR: no data received while comparing");
      return false;
    }
    for (std::int32_t k = 0; k < count; ++k) {
      const std::uint8_t found = memory::GetMemByte(addr + k);
      if (found == expected[k]) {
        memory::SetMemValid(addr + k, true);
        continue;
      }
      difference("Comparison at address " + memory::HexStr(addr + k, 6) + " expected: " +
                 memory::HexStr(expected[k], 2) + " found: " + memory::HexStr(found, 2));
      ++differing;
      memory::SetMemByte(addr + k, expected[k]);
      memory::SetMemValid(addr + k, false);
    }
    return true;
  });
  if (!ok) {
    if (report) std::fclose(report);
    return -1;
  }
  const std::string summary = Count(differing) + " of " + Count(total) + " bytes not corresponding";
  if (report) {
    std::fputs(("Comparison:" + summary + "\r\n").c_str(), report);
    // A report that did not reach the disk is no report: the differences
    // would be lost without a word.
    bool written = std::ferror(report) == 0;
    if (std::fclose(report) != 0) written = false;
    if (!written) {
      Line("*ERROR: compare report file " + logFile + " can not be written");
      frontend::host().RefreshMemory();
      return -1;
    }
  } else {
    Line("*Comparison: " + summary);
  }
  frontend::host().RefreshMemory();
  return static_cast<int16_t>(differing > 32767 ? 32767 : differing);
}

}  // namespace commands
