// One-operator expressions, assignments and conditions of scripts and of the
// _assign and _COND commands. Operands are script variables, SFRs read live
// from the target, or hexadecimal numbers.
#pragma once

#include <cstdint>
#include <string>

namespace commands {

// "-", "+", "*", "/", "&", "|" or "~".
bool IsArithOp(const std::string& ch);
// ">", "=" or "<".
bool IsCompareOp(const std::string& ch);

// Bit i of the result (i below bits) is 1 when value / 2^i is even; the bits
// from `bits` upward are 0. ComplementBits(5, 16) is FFFA.
[[nodiscard]] std::int32_t ComplementBits(std::int32_t value, std::int16_t bits);

// The value of an expression without blanks: one operand, or two joined by the
// first arithmetic operator from the left. -1 on any error: an invalid operand,
// an SFR that cannot be read, a division by 0, a result outside 32 bits.
[[nodiscard]] std::int32_t EvalExpression(const std::string& expr);

// "target=expression": the target is a script variable or an SFR. The statement
// loses its blanks and is upper-cased in place. 0 done; -1 failed (the variable
// keeps its value, nothing is sent).
[[nodiscard]] std::int16_t DoAssign(std::string& statement);

// One comparison: 1 true, 0 false; -1 no comparison operator; -2 / -4 the left /
// right SFR cannot be read; -3 / -5 the left / right operand is invalid. The
// condition loses its blanks and is upper-cased in place.
[[nodiscard]] std::int16_t EvalCondition(std::string& cond);

}  // namespace commands
