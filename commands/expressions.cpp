// Expression evaluation, assignment and conditions.
#include "commands/expressions.h"

#include <cctype>
#include <cstdlib>
#include <limits>

#include "commands/script_vars.h"
#include "link/frames.h"
#include "memory/text_helpers.h"
#include "settings/sfr_table.h"

namespace commands {
namespace {

constexpr const char* kArithOps = "-+*/&|~";
constexpr const char* kCompareOps = "><=";

enum class Operand { Value, SfrUnreadable, Invalid };

// One operand: a variable, else an SFR read now, else a hexadecimal number
// (the empty text is 0).
Operand EvalOperand(const std::string& text, std::int64_t& value) {
  std::int16_t var = FindVariable(text);
  if (var >= 0) {
    value = ScriptVars[var];
    return Operand::Value;
  }
  if (settings::FindSfr(text) >= 0) {
    std::int32_t v = ReadSfrWord(text);
    if (v < 0) return Operand::SfrUnreadable;
    value = v;
    return Operand::Value;
  }
  std::int32_t v = memory::HexVal(text);
  if (v < 0) return Operand::Invalid;
  value = v;
  return Operand::Value;
}

// l / r rounded to the nearest whole number, halves to the even one.
std::int64_t DivideRoundedEven(std::int64_t l, std::int64_t r) {
  std::int64_t q = l / r;
  std::int64_t rem = l % r;
  std::int64_t twice = 2 * std::llabs(rem);
  std::int64_t den = std::llabs(r);
  bool negative = (l < 0) != (r < 0);
  if (twice > den || (twice == den && (q % 2 != 0))) q += negative ? -1 : 1;
  return q;
}

void Normalize(std::string& text) {
  text = memory::RemoveBlanks(text);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace

bool IsArithOp(const std::string& ch) {
  return ch.size() == 1 && std::string(kArithOps).find(ch[0]) != std::string::npos;
}

bool IsCompareOp(const std::string& ch) {
  return ch.size() == 1 && std::string(kCompareOps).find(ch[0]) != std::string::npos;
}

std::int32_t ComplementBits(std::int32_t value, std::int16_t bits) {
  // Bit i is taken from the quotient cut toward zero, as for a negative value
  // the plain bit pattern would differ; at most 32 result bits exist.
  std::int64_t result = 0;
  for (int i = 0; i < bits && i < 32; ++i) {
    std::int64_t q = static_cast<std::int64_t>(value) / (std::int64_t{1} << i);
    if (q % 2 == 0) result |= std::int64_t{1} << i;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(result));
}

std::int32_t EvalExpression(const std::string& expr) {
  std::size_t pos = expr.find_first_of(kArithOps);
  std::string left = pos == std::string::npos ? expr : expr.substr(0, pos);
  std::string right = pos == std::string::npos ? "0" : expr.substr(pos + 1);
  char op = pos == std::string::npos ? '+' : expr[pos];

  std::int64_t l = 0;
  std::int64_t r = 0;
  if (op != '~' && EvalOperand(left, l) != Operand::Value) return -1;
  if (EvalOperand(right, r) != Operand::Value) return -1;

  // Operands are at most 32 bits, so the 64-bit result is exact; a result
  // that does not fit 32 bits signed is an error, never a wrapped value.
  std::int64_t v = 0;
  switch (op) {
    case '+': v = l + r; break;
    case '-': v = l - r; break;
    case '*': v = l * r; break;
    case '/':
      if (r == 0) return -1;
      v = DivideRoundedEven(l, r);
      break;
    case '&': v = l & r; break;
    case '|': v = l | r; break;
    case '~': v = ComplementBits(static_cast<std::int32_t>(r), 16); break;
  }
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return -1;
  return static_cast<std::int32_t>(v);
}

std::int16_t DoAssign(std::string& statement) {
  Normalize(statement);
  std::size_t eq = statement.find('=');
  if (eq == std::string::npos) return -1;
  std::string target = statement.substr(0, eq);
  std::string expression = statement.substr(eq + 1);

  std::int16_t var = FindVariable(target);
  if (var >= 0) {
    std::int32_t v = EvalExpression(expression);
    if (v < 0) return -1;
    ScriptVars[var] = v;
    return 0;
  }
  if (settings::FindSfr(target) >= 0) {
    std::int32_t v = EvalExpression(expression);
    // An SFR is one word on the line; a larger value would be cut.
    if (v < 0 || v > 0xFFFF) return -1;
    if (targetlink::Cmd_WriteWord(settings::GetSfrAddress(target), v) < 0) return -1;
    return 0;
  }
  return -1;
}

std::int16_t EvalCondition(std::string& cond) {
  Normalize(cond);
  std::size_t pos = cond.find_first_of(kCompareOps);
  if (pos == std::string::npos) return -1;
  std::int64_t l = 0;
  std::int64_t r = 0;
  switch (EvalOperand(cond.substr(0, pos), l)) {
    case Operand::SfrUnreadable: return -2;
    case Operand::Invalid: return -3;
    case Operand::Value: break;
  }
  switch (EvalOperand(cond.substr(pos + 1), r)) {
    case Operand::SfrUnreadable: return -4;
    case Operand::Invalid: return -5;
    case Operand::Value: break;
  }
  switch (cond[pos]) {
    case '=': return l == r ? 1 : 0;
    case '<': return l < r ? 1 : 0;
    default: return l > r ? 1 : 0;
  }
}

}  // namespace commands
