// The breakpoint table: 4-byte far calls of the monitor entry patched over
// target code, in the memory image and in the target at the same time, with
// the code bytes each patch replaced.
#pragma once

#include <array>
#include <cstdint>

namespace debugger {

inline constexpr int kBreakpointCapacity = 256;

struct TBreakpoint {
  std::int32_t Address = 0;                // first patched byte
  std::array<std::uint8_t, 4> SavedCode{};  // the code under the patch, in address order
  // The patch is in the image (and was sent to the target). False while GO or
  // STEP has taken the code back in for the instruction to run.
  bool Installed = false;
  // The patch as it was written (the monitor may have moved since).
  std::array<std::uint8_t, 4> Patch{};
};

// Entries 0 to BreakpointCount - 1, in the order they were added. Addresses
// are not unique: the temporary breakpoint of GO or STEP, always the last
// entry, may land on a breakpoint of the user's.
extern std::array<TBreakpoint, kBreakpointCapacity> Breakpoints;
extern std::int16_t BreakpointCount;

// The patch for the current MonitorStart: DA, segment, low byte, high byte.
std::array<std::uint8_t, 4> PatchBytes();

// False, with a message box, when the table holds no room for another entry.
bool RoomForBreakpoint();

// Adds and installs a breakpoint at addr. Refused, with a message box, when
// the table is full, when the 4 bytes would overlap another installed
// breakpoint (one at the same address is fine: the two share its code), when
// the address range leaves the 24-bit space, or when bytes that the image does
// not hold cannot be read from the target first.
inline constexpr std::int16_t kBreakpointFull = -1;
inline constexpr std::int16_t kBreakpointOverlap = -2;
inline constexpr std::int16_t kBreakpointUnreadable = -3;
inline constexpr std::int16_t kBreakpointOutside = -4;
[[nodiscard]] std::int16_t AddBreakpoint(std::int32_t addr);

// Restores and removes the first entry at addr; every later entry moves down
// one place (taken out and written in again). Nothing happens without one.
// Overwritten entries (below) leave the table first.
void DeleteBreakpoint(std::int32_t addr);
// Deletes every entry, from the last to the first.
void DeleteAllBreakpoints();

// Saves the code under the entry's patch (from the image, or from an installed
// entry at the same address, whose patch already lies there), writes the patch
// into the image and sends the 4 bytes to the target. An index outside the
// table, or an entry already installed, is left alone.
void InstallBreakpoint(std::int16_t index);
// Writes the saved code back into the image and the target; the entry stays in
// the table. While another installed entry shares the address its patch stays.
// When the image no longer holds the patch there (a file loaded over it, a
// fill, a paste, an edit), its bytes stay, and the saved code goes back to
// the target only when the target still holds the patch.
void RestoreBreakpoint(std::int16_t index);

// An installed entry whose patch the image no longer holds.
bool IsOverwritten(std::int16_t index);
// Overwritten entries leave the table, restored as RestoreBreakpoint says;
// the other entries keep their patches. True when one left.
bool ForgetOverwrittenBreakpoints();

// The count bytes from addr that the image does not hold are read from the
// target into it, each run of them in one block. False when a read failed.
[[nodiscard]] bool FetchUndefinedCode(std::int32_t addr, std::int32_t count);

// Index of the first entry at addr, -1 when none.
std::int16_t FindBreakpoint(std::int32_t addr);
bool IsBreakpoint(std::int32_t addr);

// Restores the last entry (the temporary breakpoint of GO or STEP) and drops
// it. Nothing happens with an empty table.
void DropTemporaryBreakpoint();

// Empties the table without touching image or target (tests, and a board that
// was reset under the breakpoints).
void ClearBreakpoints();

// For its lifetime the image holds the original code under every installed
// patch (nothing is sent), so that a listing or a step shows and measures the
// user's code; the patches go back at its end. Nothing that yields may run
// inside it.
class OriginalCodeInImage {
 public:
  OriginalCodeInImage();
  ~OriginalCodeInImage();
  OriginalCodeInImage(const OriginalCodeInImage&) = delete;
  OriginalCodeInImage& operator=(const OriginalCodeInImage&) = delete;

 private:
  std::array<std::array<std::uint8_t, 4>, kBreakpointCapacity> patched_{};
  int count_ = 0;
};

}  // namespace debugger
