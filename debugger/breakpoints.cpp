// The breakpoint table and its patches in image and target.
#include "debugger/breakpoints.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/terminal_line.h"
#include "link/frames.h"
#include "memory/memory_image.h"
#include "memory/text_helpers.h"
#include "platform/dialogs.h"
#include "settings/globals.h"

namespace debugger {

std::array<TBreakpoint, kBreakpointCapacity> Breakpoints;
std::int16_t BreakpointCount = 0;

namespace {

bool InTable(std::int16_t index) { return index >= 0 && index < BreakpointCount; }

// Another installed entry at the same address as entry index, or -1.
int InstalledTwin(std::int16_t index) {
  for (int k = 0; k < BreakpointCount; ++k)
    if (k != index && Breakpoints[k].Installed && Breakpoints[k].Address == Breakpoints[index].Address) return k;
  return -1;
}

void WriteImage(std::int32_t addr, const std::array<std::uint8_t, 4>& bytes) {
  for (int j = 0; j < 4; ++j) memory::SetMemByte(addr + j, bytes[j]);
}

std::array<std::uint8_t, 4> ReadImage(std::int32_t addr) {
  std::array<std::uint8_t, 4> out{};
  for (int j = 0; j < 4; ++j) out[j] = memory::GetMemByte(addr + j);
  return out;
}

std::string Addr6(std::int32_t addr) { return memory::HexStr(addr, 6); }

// The image holds other bytes than the entry's patch: the target gets the
// saved code only where it still runs that patch. Of the image, only the bytes
// that still hold the patch unchanged since it went in (a load, fill, paste or
// typed entry clears their Valid mark) get the code back, so a byte that was
// put there since is never overwritten and no patch byte is left behind.
void TakePatchOutOfTarget(const TBreakpoint& bp) {
  std::vector<std::uint8_t> onTarget;
  if (targetlink::Cmd_ReadBytes(bp.Address, 4, onTarget) != 0) {
    commands::Line("*ERROR: Breakpoint at " + Addr6(bp.Address) + ": the target's code could not be read");
    return;
  }
  if (!std::equal(onTarget.begin(), onTarget.end(), bp.Patch.begin(), bp.Patch.end())) return;
  if (targetlink::Cmd_WriteBytes(bp.Address, std::vector<std::uint8_t>(bp.SavedCode.begin(), bp.SavedCode.end())) != 0) {
    commands::Line("*ERROR: Breakpoint at " + Addr6(bp.Address) + ": the code could not be written back");
    return;
  }
  for (int j = 0; j < 4; ++j) {
    const std::int32_t a = bp.Address + j;
    if (memory::GetMemByte(a) == bp.Patch[j] && memory::IsMemValid(a)) memory::SetMemByte(a, bp.SavedCode[j]);
  }
}

// Entry index leaves the table; the later ones move down as they are.
void RemoveEntry(std::int16_t index) {
  for (std::int16_t k = index; k + 1 < BreakpointCount; ++k) Breakpoints[k] = Breakpoints[k + 1];
  --BreakpointCount;
  Breakpoints[BreakpointCount] = TBreakpoint{};
}

}  // namespace

bool FetchUndefinedCode(std::int32_t addr, std::int32_t count) {
  std::int32_t j = 0;
  while (j < count) {
    if (memory::IsMemDefined(addr + j)) {
      ++j;
      continue;
    }
    std::int32_t end = j;
    while (end < count && !memory::IsMemDefined(addr + end)) ++end;
    if (targetlink::Cmd_Read(addr + j, end - j) != 0) return false;
    j = end;
  }
  return true;
}

std::array<std::uint8_t, 4> PatchBytes() {
  const std::int32_t m = settings::MonitorStart;
  return {0xDA, static_cast<std::uint8_t>((m >> 16) & 0xFF), static_cast<std::uint8_t>(m & 0xFF),
          static_cast<std::uint8_t>((m >> 8) & 0xFF)};
}

bool RoomForBreakpoint() {
  if (BreakpointCount < kBreakpointCapacity) return true;
  platform::MessageBox("Too many breakpoints ! Delete a breakpoint first.");
  return false;
}

std::int16_t FindBreakpoint(std::int32_t addr) {
  for (std::int16_t i = 0; i < BreakpointCount; ++i)
    if (Breakpoints[i].Address == addr) return i;
  return -1;
}

bool IsBreakpoint(std::int32_t addr) { return FindBreakpoint(addr) >= 0; }

void InstallBreakpoint(std::int16_t index) {
  if (!InTable(index)) return;
  TBreakpoint& bp = Breakpoints[index];
  if (bp.Installed) return;  // its saved code would become the patch
  const int twin = InstalledTwin(index);
  // The twin's patch lies in the image already; the code under it is the twin's.
  bp.SavedCode = twin >= 0 ? Breakpoints[twin].SavedCode : ReadImage(bp.Address);
  bp.Patch = twin >= 0 ? Breakpoints[twin].Patch : PatchBytes();
  WriteImage(bp.Address, bp.Patch);
  bp.Installed = true;
  (void)targetlink::Cmd_Write(bp.Address, 4);
}

void RestoreBreakpoint(std::int16_t index) {
  if (!InTable(index)) return;
  TBreakpoint& bp = Breakpoints[index];
  const bool overwritten = IsOverwritten(index);
  bp.Installed = false;
  if (InstalledTwin(index) >= 0) return;  // the twin's patch must stay
  if (overwritten) {
    TakePatchOutOfTarget(bp);
    return;
  }
  WriteImage(bp.Address, bp.SavedCode);
  (void)targetlink::Cmd_Write(bp.Address, 4);
}

bool IsOverwritten(std::int16_t index) {
  if (!InTable(index)) return false;
  const TBreakpoint& bp = Breakpoints[index];
  return bp.Installed && ReadImage(bp.Address) != bp.Patch;
}

bool ForgetOverwrittenBreakpoints() {
  bool forgot = false;
  for (int i = BreakpointCount - 1; i >= 0; --i) {
    const auto index = static_cast<std::int16_t>(i);
    if (i >= BreakpointCount || !IsOverwritten(index)) continue;
    RestoreBreakpoint(index);
    RemoveEntry(index);
    forgot = true;
  }
  return forgot;
}

std::int16_t AddBreakpoint(std::int32_t addr) {
  if (!RoomForBreakpoint()) return kBreakpointFull;
  if (addr < 0 || addr + 3 >= memory::kMemSize) {
    platform::MessageBox("Breakpoint at " + Addr6(addr) + " not set: outside the address space !");
    return kBreakpointOutside;
  }
  for (int k = 0; k < BreakpointCount; ++k) {
    const TBreakpoint& other = Breakpoints[k];
    if (other.Installed && other.Address != addr && std::abs(other.Address - addr) < 4) {
      platform::MessageBox("Breakpoint at " + Addr6(addr) + " not set: it would overlap the breakpoint at " +
                           Addr6(other.Address) + " !");
      return kBreakpointOverlap;
    }
  }
  // The bytes under the patch that the image does not hold come from the
  // target, so that the saved code is the target's code and no byte the image
  // holds is replaced.
  if (!FetchUndefinedCode(addr, 4)) {
    platform::MessageBox("Breakpoint at " + Addr6(addr) + " not set: its code could not be read from the target !");
    return kBreakpointUnreadable;
  }
  const std::int16_t index = BreakpointCount;
  Breakpoints[index] = TBreakpoint{addr, {}, false};
  ++BreakpointCount;  // counted first, so that the entry is in the table while it is installed
  InstallBreakpoint(index);
  return 0;
}

void DeleteBreakpoint(std::int32_t addr) {
  // An overwritten entry moved down would save the new bytes as its code.
  ForgetOverwrittenBreakpoints();
  const std::int16_t i = FindBreakpoint(addr);
  if (i < 0) return;
  RestoreBreakpoint(i);
  for (std::int16_t k = i; k + 1 < BreakpointCount; ++k) {
    // The later entry is taken out and written in again one place down; its
    // code comes back from the image, where the restore has just put it. An
    // entry that GO or STEP has taken out moves as it is.
    const bool wasInstalled = Breakpoints[k + 1].Installed;
    if (wasInstalled) RestoreBreakpoint(static_cast<std::int16_t>(k + 1));
    Breakpoints[k] = Breakpoints[k + 1];
    Breakpoints[k + 1].Installed = false;
    if (wasInstalled) InstallBreakpoint(k);
  }
  --BreakpointCount;
  Breakpoints[BreakpointCount] = TBreakpoint{};
}

void DeleteAllBreakpoints() {
  for (int i = BreakpointCount - 1; i >= 0; --i)
    if (i < BreakpointCount) DeleteBreakpoint(Breakpoints[i].Address);
}

void DropTemporaryBreakpoint() {
  if (BreakpointCount <= 0) return;
  const std::int16_t last = static_cast<std::int16_t>(BreakpointCount - 1);
  RestoreBreakpoint(last);
  Breakpoints[last] = TBreakpoint{};
  BreakpointCount = last;
}

void ClearBreakpoints() {
  Breakpoints.fill(TBreakpoint{});
  BreakpointCount = 0;
}

OriginalCodeInImage::OriginalCodeInImage() : count_(BreakpointCount) {
  for (int i = 0; i < count_; ++i) {
    if (!Breakpoints[i].Installed) continue;
    patched_[i] = ReadImage(Breakpoints[i].Address);
    // Where the patch was overwritten the image holds the user's code already.
    if (patched_[i] == Breakpoints[i].Patch) WriteImage(Breakpoints[i].Address, Breakpoints[i].SavedCode);
  }
}

OriginalCodeInImage::~OriginalCodeInImage() {
  // In reverse order, so that entries sharing an address leave the patch.
  for (int i = count_ - 1; i >= 0; --i)
    if (Breakpoints[i].Installed) WriteImage(Breakpoints[i].Address, patched_[i]);
}

}  // namespace debugger
