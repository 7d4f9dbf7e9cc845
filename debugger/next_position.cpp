// Jump targets and prefix sequences of listing lines, and the next position.
#include "debugger/next_position.h"

#include <cctype>
#include <string_view>

#include "debugger/breakpoints.h"
#include "debugger/disassembler.h"
#include "debugger/listing.h"
#include "link/frames.h"
#include "memory/memory_image.h"
#include "memory/text_helpers.h"
#include "settings/ctypes.h"

namespace debugger {
namespace {

// A listing line cut into its mnemonic and its operands: the line of
// JMPR cc_UC,0204h gives "JMPR " and "cc_UC,0204h". A separator has neither.
struct LineFields {
  std::string mnemonic;  // followed by one blank, so that "RET " matches RET only
  std::string operands;
};

LineFields Split(const std::string& line) {
  LineFields fields;
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos) return fields;
  std::size_t p = colon + 1;
  while (p < line.size() && line[p] == ' ') ++p;
  const std::size_t blank = line.find(' ', p);
  fields.mnemonic = line.substr(p, blank == std::string::npos ? std::string::npos : blank - p) + " ";
  if (blank != std::string::npos) {
    std::size_t q = blank;
    while (q < line.size() && line[q] == ' ') ++q;
    fields.operands = line.substr(q);
  }
  return fields;
}

bool Has(const LineFields& fields, std::string_view word) { return fields.mnemonic.find(word) != std::string::npos; }

// The hexadecimal digits of text up to its "h" (all of it without one).
std::int32_t HexNumber(std::string_view text) {
  const std::size_t h = text.find('h');
  return memory::HexVal(text.substr(0, h));
}

std::int32_t AfterFirstComma(const std::string& operands) {
  const std::size_t comma = operands.find(',');
  if (comma == std::string::npos) return -1;
  return HexNumber(std::string_view(operands).substr(comma + 1));
}

std::int32_t NumberAtEnd(const std::string& operands) {
  std::string_view text(operands);
  if (text.ends_with('h')) text.remove_suffix(1);
  std::size_t start = text.size();
  while (start > 0 && std::isxdigit(static_cast<unsigned char>(text[start - 1]))) --start;
  return memory::HexVal(text.substr(start));
}

// A 16-bit target in the segment the program runs in.
std::int32_t InSegment(std::int32_t target16) {
  if (target16 < 0) return -1;
  return (CurrentPosition & 0xFF0000) + (target16 & 0xFFFF);
}

// A 16-bit target read from the target; the readers give -1 when a read failed.
std::int32_t ReadTarget(std::int32_t word) { return word < 0 ? kTargetUnreadable : InSegment(word); }

std::int32_t RegisterTarget(const std::string& operands) {
  const std::size_t r = operands.find('R');
  const std::size_t close = operands.find(']');
  if (r == std::string::npos || close == std::string::npos || close <= r + 1) return -1;
  int n = 0;
  for (std::size_t i = r + 1; i < close; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(operands[i]))) return -1;
    n = n * 10 + (operands[i] - '0');
  }
  if (n > 15) return -1;
  return ReadTarget(targetlink::cmd_readgpr(static_cast<std::int16_t>(n)));
}

std::int32_t FarTarget(const std::string& operands) {
  const std::size_t comma = operands.find(',');
  if (comma == std::string::npos) return -1;
  const std::int32_t seg = HexNumber(std::string_view(operands).substr(0, comma));
  const std::int32_t offset = AfterFirstComma(operands);
  if (seg < 0 || offset < 0) return -1;
  return seg * 0x10000 + offset;
}

std::int32_t FarReturn() {
  const std::int32_t ip = targetlink::cmd_pop(false);
  const std::int32_t csp = targetlink::cmd_pop2nd(false);
  if (ip < 0 || csp < 0) return kTargetUnreadable;
  return csp * 0x10000 + ip;
}

// Bytes of the instruction at addr in the user's code.
std::int32_t InstructionLength(std::int32_t addr) {
  const std::int16_t length = settings::Opcodes[memory::GetMemByte(addr)].Length;
  return length > 0 ? length : 2;
}

// The length of the user's instruction at addr, its opcode read from the
// target first when the image does not hold it. False when that read failed.
bool UserInstructionLength(std::int32_t addr, std::int32_t& length) {
  if (!FetchUndefinedCode(addr, 1)) return false;
  OriginalCodeInImage original;  // lengths of the user's code, not of patches
  length = InstructionLength(addr);
  return true;
}

}  // namespace

std::int32_t GetJumpTarget(const std::string& line) {
  const LineFields fields = Split(line);
  if (fields.mnemonic.empty()) return -1;
  const std::string& ops = fields.operands;
  // Tried in this order; a later rule that matches replaces the result.
  std::int32_t target = -1;
  if (Has(fields, "JMPA") || Has(fields, "CALLA")) target = InSegment(AfterFirstComma(ops));
  if (Has(fields, "CALLR")) target = NumberAtEnd(ops);
  if (Has(fields, "JMPI") || Has(fields, "CALLI")) target = RegisterTarget(ops);
  if (Has(fields, "JMPS") || Has(fields, "CALLS")) target = FarTarget(ops);
  if (Has(fields, "RETP ") || Has(fields, "RET ")) target = ReadTarget(targetlink::cmd_pop(false));
  if (Has(fields, "RETI ") || Has(fields, "RETS ")) target = FarReturn();
  if (Has(fields, "SRST")) target = 0;
  if (Has(fields, "JB") || Has(fields, "JMPR") || Has(fields, "JNB") || Has(fields, "JBC") || Has(fields, "JNBS"))
    target = AfterFirstComma(ops);
  return target;
}

std::int32_t GetExtSequenceLength(const std::string& line) {
  const LineFields fields = Split(line);
  if (!Has(fields, "ATOMIC") && !Has(fields, "EXT")) return -1;
  const std::size_t hash = line.rfind('#');
  if (hash == std::string::npos || hash + 1 >= line.size() ||
      !std::isdigit(static_cast<unsigned char>(line[hash + 1])))
    return -1;  // no count: taken as one instruction
  return (line[hash + 1] - '0') + 1;
}

namespace {

// The address after the instruction of line, which lies at from. False when
// a read from the target failed.
bool NextPosition(const std::string& line, std::int32_t from, std::int32_t& next) {
  const std::int32_t target = GetJumpTarget(line);
  if (target == kTargetUnreadable) return false;
  if (target != -1) {
    next = target;
    return true;
  }
  const std::int32_t count = GetExtSequenceLength(line);
  std::int32_t p = from;
  for (std::int32_t k = 0; k < (count > 0 ? count : 1); ++k) {
    std::int32_t length = 0;
    if (!UserInstructionLength(p, length)) return false;
    p += length;
  }
  next = p;
  return true;
}

}  // namespace

bool getnextposition(std::int32_t& next) {
  // After a stop outside the listed code the selected line is an old one: it
  // does not say what runs next.
  const std::string line = SelectedLine();
  std::int32_t at = 0;
  if (LineAddress(line, at) && at == CurrentPosition) return NextPosition(line, CurrentPosition, next);
  return NextPositionAt(CurrentPosition, next);
}

bool NextPositionAt(std::int32_t addr, std::int32_t& next) {
  std::int32_t length = 0;
  if (!UserInstructionLength(addr, length) || !FetchUndefinedCode(addr + 1, length - 1)) return false;
  std::string text;
  {
    // The user's code, decoded on its own: the prefix counters of a listing
    // or a print in progress are left as they were.
    OriginalCodeInImage original;
    const std::int32_t r = ExtrCount, p = ExtpCount, s = ExtsCount;
    ExtrCount = ExtpCount = ExtsCount = 0;
    text = Disassemble(addr);
    ExtrCount = r;
    ExtpCount = p;
    ExtsCount = s;
  }
  return NextPosition(memory::HexStr(addr, 6) + ": " + text, addr, next);
}

}  // namespace debugger
