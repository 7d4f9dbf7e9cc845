// The _call command's procedure: runs a routine in target memory through the
// monitor with R8 to R15 as parameters in and out.
#pragma once

#include <cstdint>

namespace commands {

// 0: the routine returned with the expected acknowledge; R8 to R15 then hold
// the returned registers and TargetState stays 7 (the caller sets 1).
// -1: any failure of the frame; TargetState is 0 afterwards.
[[nodiscard]] std::int16_t DoCall(std::int32_t& addr, std::int32_t& r8, std::int32_t& r9, std::int32_t& r10,
                                  std::int32_t& r11, std::int32_t& r12, std::int32_t& r13, std::int32_t& r14,
                                  std::int32_t& r15);

}  // namespace commands
