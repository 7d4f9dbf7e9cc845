// Where the target is to stop after one instruction: the jump, call and return
// targets read from a listing line, the length of a prefix sequence, and the
// next position that GO and STEP put their temporary breakpoint on.
#pragma once

#include <cstdint>
#include <string>

namespace debugger {

// Target address of the jump, call or return in a listing line, -1 when the
// line holds none. The rules look at the mnemonic only, never at SFR or bit
// names among the operands. JMPA, CALLA, JMPI, CALLI, RET and RETP give a
// 16-bit target in the segment of CurrentPosition; JMPS, CALLS, RETI and RETS
// a full address; CALLR and the relative jumps the address the listing shows;
// SRST 0. JMPI / CALLI read the register, the returns the stack (the stack
// pointer is not changed), from the target; kTargetUnreadable when that read
// failed.
inline constexpr std::int32_t kTargetUnreadable = -2;
std::int32_t GetJumpTarget(const std::string& line);

// For an ATOMIC or EXT prefix line: the instructions of its sequence, prefix
// included (the count after the last "#", plus 1). -1 for any other line.
std::int32_t GetExtSequenceLength(const std::string& line);

// The address after the instruction at CurrentPosition: its jump target (a
// conditional branch is taken to be taken), else past a prefix and the
// instructions it covers, else past the instruction. The instruction is the
// selected listing line's when that line lies at CurrentPosition; otherwise
// (a stop outside the listed code, a line the user selected) it is decoded
// there. Lengths are those of the user's code, not of breakpoint patches; an
// opcode without a length counts 2 bytes. Code bytes that the image does not
// hold are read from the target into it first. False, next unchanged, when a
// read from the target failed.
[[nodiscard]] bool getnextposition(std::int32_t& next);

// As getnextposition, for the instruction decoded at addr.
[[nodiscard]] bool NextPositionAt(std::int32_t addr, std::int32_t& next);

}  // namespace debugger
