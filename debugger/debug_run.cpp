// GO, STEP, the marker clicks and the breakpoint hit.
#include "debugger/debug_run.h"

#include <memory>

#include "commands/sfr_refresh.h"
#include "commands/terminal_line.h"
#include "debugger/breakpoints.h"
#include "debugger/listing.h"
#include "debugger/next_position.h"
#include "frontend/host.h"
#include "link/frames.h"
#include "link/serial_port.h"
#include "link/transport.h"
#include "link/unsolicited.h"
#include "memory/memory_image.h"
#include "platform/timer.h"
#include "settings/globals.h"
#include "settings/sfr_table.h"

namespace debugger {
namespace {

bool busy = false;

// Address of the temporary breakpoint of the GO or STEP under way, -1 when
// none waits. A run whose stop never came (its jump frame failed, the link
// was connected again) leaves it set.
std::int32_t temporaryAt = -1;

// GO, STEP, clicks and the close box wait for nothing: while a debugger
// operation runs, or another exchange holds the link (a command that yields
// while it waits), they are ignored, so that table, image and target never
// disagree over a refused frame.
bool Blocked() { return busy || targetlink::LinkHeld(); }

// One debugger operation; the frames it runs yield, and a second GO, STEP or
// click arriving meanwhile must not start frames of its own. Its patches went
// into the image, so the memory view is drawn again when it ends.
class BusyGuard {
 public:
  BusyGuard() { busy = true; }
  ~BusyGuard() {
    busy = false;
    frontend::host().RefreshMemory();
  }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;
};

void SetState(std::int16_t state) {
  settings::TargetState = state;
  frontend::host().RefreshStatus();
}

// A hit that could not be handled at once is retried from a timer until the
// link and the debugger are free.
bool hitPending = false;
std::unique_ptr<platform::Timer> retryTimer;
constexpr int kRetryMs = 20;

bool HandleHit();

void ScheduleRetry() {
  hitPending = true;
  if (!retryTimer) {
    retryTimer = std::make_unique<platform::Timer>();
    retryTimer->SetInterval(kRetryMs);
    retryTimer->SetOnTick([] {
      if (!hitPending || busy) return;
      if (HandleHit()) {
        hitPending = false;
        retryTimer->SetEnabled(false);
      }
    });
  }
  retryTimer->SetEnabled(true);
}

// The word at SP, with SP + 2 written back: the pop of the stop's return
// address, one frame result at a time so that a failure is seen.
bool PopStackWord(std::int32_t& value) {
  const std::int32_t spAddr = settings::GetSfrAddress("SP");
  if (spAddr < 0) return false;
  if (targetlink::Cmd_Read(spAddr, 2) != 0) return false;
  const std::int32_t sp = memory::GetMemByte(spAddr) | (memory::GetMemByte(spAddr + 1) << 8);
  if (targetlink::Cmd_Read(sp, 2) != 0) return false;
  value = memory::GetMemByte(sp) | (memory::GetMemByte(sp + 1) << 8);
  return targetlink::Cmd_WriteWord(spAddr, sp + 2) == 0;
}

// The entry whose code GO or STEP takes back in for the instruction at
// CurrentPosition: the one at that address, or one whose patch covers it
// (after a STEP from a breakpoint on a 2-byte instruction the next one lies
// under the end of that patch). -1 for none.
std::int16_t StartBreakpoint() {
  const std::int16_t at = FindBreakpoint(CurrentPosition);
  if (at >= 0) return at;
  for (std::int16_t k = 0; k < BreakpointCount; ++k) {
    const TBreakpoint& bp = Breakpoints[k];
    if (bp.Installed && bp.Address < CurrentPosition && CurrentPosition < bp.Address + 4) return k;
  }
  return -1;
}

// Arms the breakpoints that GO or STEP took out again. Found by the table, not
// by CurrentPosition, which a new listing may have moved meanwhile.
void RearmStart() {
  for (std::int16_t k = 0; k < BreakpointCount; ++k)
    if (!Breakpoints[k].Installed) InstallBreakpoint(k);
}

// The stop lies under the end of the patch of a breakpoint taken out for the
// run: armed again, that patch would be run as code.
bool UnderTakenOutPatch(std::int32_t stop) {
  for (std::int16_t k = 0; k < BreakpointCount; ++k) {
    const TBreakpoint& bp = Breakpoints[k];
    if (!bp.Installed && bp.Address < stop && stop < bp.Address + 4) return true;
  }
  return false;
}

// A read from the target failed while the next position was worked out.
void SayNextPositionUnreadable() { commands::Line("*ERROR: Next position could not be read from the target"); }

// The next position of GO or STEP, worked out before anything is written, so
// that a failed read leaves table, image and target as they are.
bool WorkOutNextPosition(std::int32_t& next) {
  if (getnextposition(next)) return true;
  SayNextPositionUnreadable();
  return false;
}

// GO from a breakpoint goes on one instruction more, with a new temporary
// breakpoint, before that breakpoint is armed again. False when it cannot
// go in (the refusal has been shown).
bool RunOnFromUnderPatch(std::int32_t stop) {
  std::int32_t next = 0;
  if (!NextPositionAt(stop, next)) {
    SayNextPositionUnreadable();
    return false;
  }
  if (AddBreakpoint(next) != 0) return false;
  temporaryAt = next;
  (void)targetlink::Cmd_Jmp(stop);  // state 5 still: the next hit arms it
  return true;
}

// False when the link is held by another exchange (nothing done yet).
bool HandleHit() {
  // A reconnect or a reset may have ended the run meanwhile.
  if (settings::TargetState <= 2) return true;
  targetlink::LinkHold hold;
  if (!hold) return false;
  BusyGuard guard;
  targetlink::UnsolicitedOff quiet;
  // The far call of the patch left IP on top of the stack and CSP below it.
  std::int32_t ip = 0, csp = 0;
  const bool read = PopStackWord(ip) && PopStackWord(csp);
  const std::int32_t stop = csp * 0x10000 + ip - 4;
  const std::int16_t state = settings::TargetState;

  temporaryAt = -1;
  if (state == 4 || state == 6) {
    DropTemporaryBreakpoint();
    if (state == 6) RearmStart();
  }
  if (state == 5) {
    // The temporary breakpoint goes first: it may lie over the end of the
    // patch of the breakpoint gone from, which must not save it as its code.
    DropTemporaryBreakpoint();
    const bool underPatch = read && UnderTakenOutPatch(stop);
    if (underPatch && RunOnFromUnderPatch(stop)) return true;
    RearmStart();
    if (read && !underPatch) {
      SetState(3);
      (void)targetlink::Cmd_Jmp(stop);  // runs on to the next breakpoint
      return true;
    }
  }
  if (!read) {
    commands::Line(memory::CrLf() + "*ERROR: Breakpoint address could not be read");
    RefreshDisassembler();
    SetState(1);
    return true;
  }
  CurrentPosition = stop;
  (void)ForgetOverwrittenBreakpoints();  // code loaded over them while the target ran
  RefreshDisassembler();
  // The SFR window reads the target only in state 1.
  settings::TargetState = 1;
  commands::RefreshSfr();
  frontend::host().RefreshStatus();
  return true;
}

// Breakpoints whose patch a new build, a fill or an edit has replaced in the
// image leave the table before GO, STEP or a click counts on them.
void ForgetOverwritten() {
  if (ForgetOverwrittenBreakpoints()) RefreshDisassembler();
}

// A run that never stopped: its temporary breakpoint goes, and the
// breakpoint it went from is armed again, before the next operation.
void EndRunThatNeverStopped() {
  if (temporaryAt < 0) return;
  if (BreakpointCount > 0 && Breakpoints[BreakpointCount - 1].Address == temporaryAt) DropTemporaryBreakpoint();
  RearmStart();
  temporaryAt = -1;
  RefreshDisassembler();
}

// The temporary breakpoint at next, the instruction after the current one.
// When it is refused, the breakpoint the run would have started from (start,
// or -1) goes back in and nothing runs.
bool ArmTemporaryAt(std::int32_t next, std::int16_t start) {
  if (AddBreakpoint(next) != 0) {
    InstallBreakpoint(start);
    RefreshDisassembler();
    return false;
  }
  temporaryAt = next;
  return true;
}

}  // namespace

bool DebuggerBusy() { return busy; }

bool BreakpointHitPending() { return hitPending; }

void BGo_Click() {
  if (Blocked() || settings::TargetState != 1) return;
  BusyGuard guard;
  EndRunThatNeverStopped();
  ForgetOverwritten();
  const std::int16_t start = StartBreakpoint();
  if (start >= 0) {
    if (!RoomForBreakpoint()) return;
    std::int32_t next = 0;
    if (!WorkOutNextPosition(next)) return;
    RestoreBreakpoint(start);  // so that the instruction there can run
    if (!ArmTemporaryAt(next, start)) return;
    SetState(5);
  } else {
    SetState(3);
  }
  (void)targetlink::Cmd_Jmp(CurrentPosition);
}

void BStep_Click() {
  if (Blocked() || settings::TargetState != 1) return;
  BusyGuard guard;
  EndRunThatNeverStopped();
  ForgetOverwritten();
  if (!RoomForBreakpoint()) return;
  std::int32_t next = 0;
  if (!WorkOutNextPosition(next)) return;  // measured on the code under the patches
  const std::int16_t start = StartBreakpoint();
  if (start >= 0) RestoreBreakpoint(start);
  if (!ArmTemporaryAt(next, start)) return;
  SetState(start >= 0 ? 6 : 4);
  (void)targetlink::Cmd_Jmp(CurrentPosition);
}

void IBreakpoints_Click(int index) {
  if (Blocked() || settings::TargetState != 1) return;
  const DisassemblyListing& l = Listing();
  if (index < 0 || index >= static_cast<int>(l.IDisassemble.size())) return;
  std::int32_t addr = 0;
  if (!LineAddress(l.IDisassemble[static_cast<std::size_t>(index)], addr)) return;  // a separator line
  BusyGuard guard;
  const bool marked = IsBreakpoint(addr);  // what the user saw beside the line
  EndRunThatNeverStopped();
  ForgetOverwritten();
  if (marked)
    DeleteBreakpoint(addr);
  else
    (void)AddBreakpoint(addr);  // a refusal has shown its message
  RefreshDisassembler();
}

bool Form_Unload() {
  // While a program runs (a _jmp, or GO or STEP not stopped yet) the monitor
  // cannot take the writes: the patches would stay in the target while the
  // image and the table no longer know them.
  const std::int16_t state = settings::TargetState;
  if (Blocked() || (state >= 2 && state <= 6)) return false;
  BusyGuard guard;
  DeleteAllBreakpoints();
  temporaryAt = -1;
  ClearListing();
  return true;
}

void OnBreakpointReached() {
  if (busy || !HandleHit()) ScheduleRetry();
}

void InstallBreakpointHandler() { targetlink::SetBreakpointHandler(OnBreakpointReached); }

void ResetDebugger() {
  hitPending = false;
  temporaryAt = -1;
  if (retryTimer) retryTimer->SetEnabled(false);
}

}  // namespace debugger
