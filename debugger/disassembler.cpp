// The instruction disassembler. The instruction table gives each opcode its
// mnemonic, length and field widths; the fields are cut from the instruction's
// bits into four lists by width, and one fixed operand rule per opcode group
// turns them into text.
#include "debugger/disassembler.h"

#include <array>
#include <initializer_list>

#include "memory/memory_image.h"
#include "memory/text_helpers.h"
#include "settings/ctypes.h"
#include "settings/sfr_table.h"

namespace debugger {

std::int32_t ExtrCount = 0;
std::int32_t ExtpCount = 0;
std::int32_t ExtsCount = 0;

namespace {

const char kIllegalInstruction[] = "Illegal Instruction";
const char kIllegalOperand[] = "Illegal Operand";

// Limits of one table record: the bit string holds positions 0 to 64 of at
// most 8 bytes, and each width list holds 7 entries.
constexpr int kMaxLength = 8;
constexpr int kMaxFields = 9;
constexpr int kListSize = 7;

// The field values of one instruction, filed by width. Entries that no field
// fills stay 0.
struct Fields {
  std::array<std::int32_t, kListSize> A{};  // 2 bits
  std::array<std::int32_t, kListSize> N{};  // 4 bits
  std::array<std::int32_t, kListSize> B{};  // 8 bits
  std::array<std::int32_t, kListSize> W{};  // 16 bits, little-endian word
};

// Operand rules; each opcode belongs to one of them (or to none: illegal).
enum class Rule : std::uint8_t {
  Illegal,
  Plain,           // mnemonic only
  RwN0,            // Rw(N0)
  RbN0,            // Rb(N0)
  RegB1Free,       // reg(B1), an empty name is not an error
  RwRw,            // Rw(N0),Rw(N1)
  RbRb,            // Rb(N0),Rb(N1)
  RwN1RbN0,        // Rw(N1),Rb(N0)
  IndInd,          // [Rw(N0)],[Rw(N1)]
  RwInd,           // Rw(N0),[Rw(N1)]
  IndRw,           // [Rw(N1)],Rw(N0)
  RbInd,           // Rb(N0),[Rw(N1)]
  IndRb,           // [Rw(N1)],Rb(N0)
  RwIndInc,        // Rw(N0),[Rw(N1)+]
  IndIndInc,       // [Rw(N0)],[Rw(N1)+]
  IndIncInd,       // [Rw(N0)+],[Rw(N1)]
  DecIndRw,        // [-Rw(N1)],Rw(N0)
  DecIndRb,        // [-Rw(N1)],Rb(N0)
  RbIndInc,        // Rb(N0),[Rw(N1)+]
  RegMem,          // reg(B1),mem(W0)
  RegbMem,         // regb(B1),mem(W0)
  MemReg,          // mem(W0),reg(B1)
  MemRegb,         // mem(W0),regb(B1)
  RegImm16,        // reg(B1),#hx4(W0)
  RwN1Imm16,       // Rw(N1),#hx4(W0)
  RwN1Imm4,        // Rw(N1),#hx1(N0)
  RbN1Imm4,        // Rb(N1),#hx1(N0)
  RegbImm8,        // regb(B1),#hx2(B2)
  RwN1Mem,         // Rw(N1),mem(W0)
  IndN1Mem,        // [Rw(N1)],mem(W0)
  MemIndN1,        // mem(W0),[Rw(N1)]
  RwSrc,           // Rw(N0),src(N1)
  RbSrc,           // Rb(N0),src(N1)
  IdxRw,           // [Rw(N1)+#hx4(W0)],Rw(N0)
  RwIdx,           // Rw(N0),[Rw(N1)+#hx4(W0)]
  IdxRb,           // [Rw(N1)+#hx4(W0)],Rb(N0)
  RbIdx,           // Rb(N0),[Rw(N1)+#hx4(W0)]
  BitFieldLow,     // bit(B1,16),#hx2(B2),#hx2(B3)
  BitFieldHigh,    // bit(B1,16),#hx2(B3),#hx2(B2)
  BitBit,          // bit(B2,N1),bit(B1,N0)
  BitRel,          // bit(B1,N0),hx4(rel(B2,4))
  CallRel,         // hx4(rel(B1,2))
  CcInd,           // cc(N0),[Rw(N1)]
  CcAbs,           // cc(N0),hx4(W0)
  CcRel,           // cc(N0),hx4(rel(B0,2))
  Bit,             // bit(B0,N0)
  SegAbs,          // hx2(B1),hx4(W0)
  RegAbs,          // reg(B1),hx4(W0)
  Trap,            // #HexStr(B1 \ 2, 2)
  AtomicExtr,      // ATOMIC / EXTR #count
  ExtReg,          // EXTS / EXTP / EXTSR / EXTPR Rw,#count
  ExtImm,          // EXTS / EXTP / EXTSR / EXTPR #segment or page,#count
};

struct RuleRow {
  Rule rule;
  std::initializer_list<std::uint8_t> opcodes;
};

// The opcodes of each operand rule. Every opcode appears once at most.
const RuleRow kRuleRows[] = {
    {Rule::Plain, {0x87, 0x97, 0xA5, 0xA7, 0xB5, 0xB7, 0xCB, 0xCC, 0xDB, 0xFB}},
    {Rule::RwN0, {0x4B, 0x5B, 0x6B, 0x7B, 0x81, 0x91}},
    {Rule::RbN0, {0xA1, 0xB1}},
    {Rule::RegB1Free, {0xEB, 0xEC, 0xFC}},
    {Rule::RwRw, {0x00, 0x0B, 0x0C, 0x10, 0x1B, 0x20, 0x2B, 0x2C, 0x30, 0x40, 0x4C, 0x50, 0x60, 0x6C, 0x70, 0xF0,
                  0xAC}},
    {Rule::RbRb, {0x01, 0x11, 0x21, 0x31, 0x41, 0x51, 0x61, 0x71, 0xF1}},
    {Rule::RwN1RbN0, {0xC0, 0xD0}},
    {Rule::IndInd, {0xC8, 0xC9}},
    {Rule::RwInd, {0xA8}},
    {Rule::IndRw, {0xB8}},
    {Rule::RbInd, {0xA9}},
    {Rule::IndRb, {0xB9}},
    {Rule::RwIndInc, {0x98}},
    {Rule::IndIndInc, {0xE8, 0xE9}},
    {Rule::IndIncInd, {0xD8, 0xD9}},
    {Rule::DecIndRw, {0x88}},
    {Rule::DecIndRb, {0x89}},
    {Rule::RbIndInc, {0x99}},
    {Rule::RegMem, {0x02, 0x12, 0x22, 0x32, 0x42, 0x52, 0x62, 0x72, 0xD6, 0xF2}},
    {Rule::RegbMem, {0x03, 0x13, 0x23, 0x33, 0x43, 0x53, 0x63, 0x73, 0xC2, 0xD2, 0xF3}},
    {Rule::MemReg, {0x04, 0x14, 0x24, 0x34, 0x54, 0x64, 0x74, 0xF6}},
    {Rule::MemRegb, {0x05, 0x15, 0x25, 0x35, 0x55, 0x65, 0x75, 0xF7, 0xC5, 0xD5}},
    {Rule::RegImm16, {0x06, 0x16, 0x26, 0x36, 0x46, 0x56, 0x66, 0x76, 0xC6, 0xE6}},
    {Rule::RwN1Imm16, {0x86, 0x96, 0xA6, 0xB6}},
    {Rule::RwN1Imm4, {0x1C, 0x3C, 0x5C, 0x7C, 0x80, 0x90, 0xA0, 0xB0, 0xBC, 0xE0}},
    {Rule::RbN1Imm4, {0xE1}},
    {Rule::RegbImm8, {0x07, 0x17, 0x27, 0x37, 0x47, 0x57, 0x67, 0x77, 0xE7}},
    {Rule::RwN1Mem, {0x82, 0x92, 0xA2, 0xB2}},
    {Rule::IndN1Mem, {0x84, 0xA4}},
    {Rule::MemIndN1, {0x94, 0xB4}},
    {Rule::RwSrc, {0x08, 0x18, 0x28, 0x38, 0x48, 0x58, 0x68, 0x78}},
    {Rule::RbSrc, {0x09, 0x19, 0x29, 0x39, 0x49, 0x59, 0x69, 0x79}},
    {Rule::IdxRw, {0xC4}},
    {Rule::RwIdx, {0xD4}},
    {Rule::IdxRb, {0xE4}},
    {Rule::RbIdx, {0xF4}},
    {Rule::BitFieldLow, {0x0A}},
    {Rule::BitFieldHigh, {0x1A}},
    {Rule::BitBit, {0x2A, 0x3A, 0x4A, 0x5A, 0x6A, 0x7A}},
    {Rule::BitRel, {0x8A, 0x9A, 0xAA, 0xBA}},
    {Rule::CallRel, {0xBB}},
    {Rule::CcInd, {0x9C, 0xAB}},
    {Rule::CcAbs, {0xCA, 0xEA}},
    {Rule::CcRel, {0x0D, 0x1D, 0x2D, 0x3D, 0x4D, 0x5D, 0x6D, 0x7D, 0x8D, 0x9D, 0xAD, 0xBD, 0xCD, 0xDD, 0xED, 0xFD}},
    {Rule::Bit, {0x0E, 0x1E, 0x2E, 0x3E, 0x4E, 0x5E, 0x6E, 0x7E, 0x8E, 0x9E, 0xAE, 0xBE, 0xCE, 0xDE, 0xEE, 0xFE,
                 0x0F, 0x1F, 0x2F, 0x3F, 0x4F, 0x5F, 0x6F, 0x7F, 0x8F, 0x9F, 0xAF, 0xBF, 0xCF, 0xDF, 0xEF, 0xFF}},
    {Rule::SegAbs, {0xFA, 0xDA}},
    {Rule::RegAbs, {0xE2}},
    {Rule::Trap, {0x9B}},
    {Rule::AtomicExtr, {0xD1}},
    {Rule::ExtReg, {0xDC}},
    {Rule::ExtImm, {0xD7}},
};

const std::array<Rule, 256>& RuleOf() {
  static const std::array<Rule, 256> table = [] {
    std::array<Rule, 256> t{};
    t.fill(Rule::Illegal);
    for (const RuleRow& row : kRuleRows) {
      for (std::uint8_t op : row.opcodes) t[op] = row.rule;
    }
    return t;
  }();
  return table;
}

// Bits p to p + width - 1 of the instruction's bit string, most significant
// first; positions past the string read as 0.
std::uint32_t CutBits(std::uint64_t bits, int p, int width) {
  if (p >= 64) return 0;
  return static_cast<std::uint32_t>((bits << p) >> (64 - width));
}

Fields CutFields(std::int32_t addr, const settings::TOpcode& rec) {
  // Bit position 0 is bit 7 of the first byte.
  std::uint64_t bits = 0;
  const int length = rec.Length < kMaxLength ? rec.Length : kMaxLength;
  for (int i = 0; i < length; ++i) {
    // Any 32-bit address may be asked for: at the top of the range the byte
    // address wraps (and reads as 0) instead of overflowing.
    const auto at = static_cast<std::int32_t>(static_cast<std::uint32_t>(addr) + static_cast<std::uint32_t>(i));
    bits |= static_cast<std::uint64_t>(memory::GetMemByte(at)) << (56 - 8 * i);
  }
  Fields f;
  int nA = 0, nN = 0, nB = 0, nW = 0;
  int p = 0;
  const int count = rec.FieldCount < kMaxFields ? rec.FieldCount : kMaxFields;
  for (int i = 0; i < count; ++i) {
    const int width = rec.FieldWidth[i];
    const std::uint32_t v = (width == 2 || width == 4 || width == 8 || width == 16) ? CutBits(bits, p, width) : 0;
    switch (width) {
      case 2:
        if (nA < kListSize) f.A[nA++] = static_cast<std::int32_t>(v);
        break;
      case 4:
        if (nN < kListSize) f.N[nN++] = static_cast<std::int32_t>(v);
        break;
      case 8:
        if (nB < kListSize) f.B[nB++] = static_cast<std::int32_t>(v);
        break;
      case 16:
        // The word lies in memory low byte first.
        if (nW < kListSize) f.W[nW++] = static_cast<std::int32_t>((v >> 8) | ((v & 0xFF) << 8));
        break;
      default:
        continue;  // other widths take no bit positions
    }
    p += width;
  }
  return f;
}

std::string Dec(std::int32_t v) { return std::to_string(v); }
std::string Hx1(std::int32_t v) { return memory::HexStr(v & 15, 1) + "h"; }
std::string Hx2(std::int32_t v) { return memory::HexStr(v, 2) + "h"; }
std::string Hx4(std::int32_t v) { return memory::HexStr(v, 4) + "h"; }
std::string Rw(std::int32_t n) { return "R" + Dec(n); }
std::string Rb(std::int32_t n) { return ((n & 1) ? "RH" : "RL") + Dec(n / 2); }

// The target of a relative branch: the full address, nothing cut.
std::int32_t Rel(std::int32_t addr, std::int32_t b, std::int32_t k) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(addr) +
                                   static_cast<std::uint32_t>(2 * SignedByte(b) + k));
}

// Source operand of the short forms: #data3, [Rw] or [Rw+] with R0 to R3.
std::string Src(std::int32_t x) {
  if ((x & 8) == 0) return "#" + Hx1(x & 7);
  if ((x & 12) == 8) return "[" + Rw(x & 3) + "]";
  return "[" + Rw(x & 3) + "+]";
}

std::string CountText(const Fields& f) { return "#" + Dec(f.A[1] + 1); }

// The whole text of the ATOMIC / EXT prefixes, which also set the counters.
std::string PrefixText(Rule rule, const Fields& f) {
  const std::int32_t counter = f.A[1] + 2;
  if (rule == Rule::AtomicExtr) {
    if (f.A[0] == 0) return "ATOMIC  " + CountText(f);
    ExtrCount = counter;
    return "EXTR    " + CountText(f);
  }
  static const char* const kNames[4] = {"EXTS    ", "EXTP    ", "EXTSR   ", "EXTPR   "};
  const int form = f.A[0] & 3;
  if (form == 0 || form == 2) ExtsCount = counter;
  if (form == 1 || form == 3) ExtpCount = counter;
  if (form >= 2) ExtrCount = counter;
  std::string text = kNames[form];
  if (rule == Rule::ExtReg) {
    text += Rw(f.N[0]);
  } else if (form == 0 || form == 2) {
    text += "#" + Hx2(f.B[1]);
  } else {
    text += "#" + Hx4(f.A[3] * 256 + f.B[1]);
  }
  return text + "," + CountText(f);
}

// Appends the operands of rule to text; false when a checked name is empty.
bool AppendOperands(Rule rule, const Fields& f, std::int32_t addr, std::string& text) {
  const auto& N = f.N;
  const auto& B = f.B;
  const auto& W = f.W;
  std::string x, y;
  switch (rule) {
    case Rule::Illegal:
    case Rule::AtomicExtr:
    case Rule::ExtReg:
    case Rule::ExtImm:
      return false;  // handled by the caller
    case Rule::Plain: return true;
    case Rule::RwN0: text += Rw(N[0]); return true;
    case Rule::RbN0: text += Rb(N[0]); return true;
    case Rule::RegB1Free: text += GetRegName(B[1], false); return true;
    case Rule::RwRw: text += Rw(N[0]) + "," + Rw(N[1]); return true;
    case Rule::RbRb: text += Rb(N[0]) + "," + Rb(N[1]); return true;
    case Rule::RwN1RbN0: text += Rw(N[1]) + "," + Rb(N[0]); return true;
    case Rule::IndInd: text += "[" + Rw(N[0]) + "],[" + Rw(N[1]) + "]"; return true;
    case Rule::RwInd: text += Rw(N[0]) + ",[" + Rw(N[1]) + "]"; return true;
    case Rule::IndRw: text += "[" + Rw(N[1]) + "]," + Rw(N[0]); return true;
    case Rule::RbInd: text += Rb(N[0]) + ",[" + Rw(N[1]) + "]"; return true;
    case Rule::IndRb: text += "[" + Rw(N[1]) + "]," + Rb(N[0]); return true;
    case Rule::RwIndInc: text += Rw(N[0]) + ",[" + Rw(N[1]) + "+]"; return true;
    case Rule::IndIndInc: text += "[" + Rw(N[0]) + "],[" + Rw(N[1]) + "+]"; return true;
    case Rule::IndIncInd: text += "[" + Rw(N[0]) + "+],[" + Rw(N[1]) + "]"; return true;
    case Rule::DecIndRw: text += "[-" + Rw(N[1]) + "]," + Rw(N[0]); return true;
    case Rule::DecIndRb: text += "[-" + Rw(N[1]) + "]," + Rb(N[0]); return true;
    case Rule::RbIndInc: text += Rb(N[0]) + ",[" + Rw(N[1]) + "+]"; return true;
    case Rule::RegMem:
    case Rule::RegbMem:
    case Rule::MemReg:
    case Rule::MemRegb: {
      const bool byteReg = rule == Rule::RegbMem || rule == Rule::MemRegb;
      x = GetRegName(B[1], byteReg);
      y = GetMemName(W[0]);
      if (x.empty() || y.empty()) return false;
      text += (rule == Rule::RegMem || rule == Rule::RegbMem) ? x + "," + y : y + "," + x;
      return true;
    }
    case Rule::RegImm16:
      x = GetRegName(B[1], false);
      if (x.empty()) return false;
      text += x + ",#" + Hx4(W[0]);
      return true;
    case Rule::RwN1Imm16: text += Rw(N[1]) + ",#" + Hx4(W[0]); return true;
    case Rule::RwN1Imm4: text += Rw(N[1]) + ",#" + Hx1(N[0]); return true;
    case Rule::RbN1Imm4: text += Rb(N[1]) + ",#" + Hx1(N[0]); return true;
    case Rule::RegbImm8:
      x = GetRegName(B[1], true);
      if (x.empty()) return false;
      text += x + ",#" + Hx2(B[2]);
      return true;
    case Rule::RwN1Mem:
    case Rule::IndN1Mem:
    case Rule::MemIndN1:
      y = GetMemName(W[0]);
      if (y.empty()) return false;
      if (rule == Rule::RwN1Mem) text += Rw(N[1]) + "," + y;
      else if (rule == Rule::IndN1Mem) text += "[" + Rw(N[1]) + "]," + y;
      else text += y + ",[" + Rw(N[1]) + "]";
      return true;
    case Rule::RwSrc: text += Rw(N[0]) + "," + Src(N[1]); return true;
    case Rule::RbSrc: text += Rb(N[0]) + "," + Src(N[1]); return true;
    case Rule::IdxRw: text += "[" + Rw(N[1]) + "+#" + Hx4(W[0]) + "]," + Rw(N[0]); return true;
    case Rule::RwIdx: text += Rw(N[0]) + ",[" + Rw(N[1]) + "+#" + Hx4(W[0]) + "]"; return true;
    case Rule::IdxRb: text += "[" + Rw(N[1]) + "+#" + Hx4(W[0]) + "]," + Rb(N[0]); return true;
    case Rule::RbIdx: text += Rb(N[0]) + ",[" + Rw(N[1]) + "+#" + Hx4(W[0]) + "]"; return true;
    case Rule::BitFieldLow:
    case Rule::BitFieldHigh:
      x = GetBitName(B[1], 16);
      if (x.empty()) return false;
      // BFLDH holds data and mask in the other order than BFLDL.
      if (rule == Rule::BitFieldLow) text += x + ",#" + Hx2(B[2]) + ",#" + Hx2(B[3]);
      else text += x + ",#" + Hx2(B[3]) + ",#" + Hx2(B[2]);
      return true;
    case Rule::BitBit:
      x = GetBitName(B[2], N[1]);
      y = GetBitName(B[1], N[0]);
      if (x.empty() || y.empty()) return false;
      text += x + "," + y;
      return true;
    case Rule::BitRel:
      x = GetBitName(B[1], N[0]);
      if (x.empty()) return false;
      text += x + "," + Hx4(Rel(addr, B[2], 4));
      return true;
    case Rule::CallRel: text += Hx4(Rel(addr, B[1], 2)); return true;
    case Rule::CcInd: text += GetCCName(N[0]) + ",[" + Rw(N[1]) + "]"; return true;
    case Rule::CcAbs: text += GetCCName(N[0]) + "," + Hx4(W[0]); return true;
    case Rule::CcRel: text += GetCCName(N[0]) + "," + Hx4(Rel(addr, B[0], 2)); return true;
    case Rule::Bit:
      x = GetBitName(B[0], N[0]);
      if (x.empty()) return false;
      text += x;
      return true;
    case Rule::SegAbs: text += Hx2(B[1]) + "," + Hx4(W[0]); return true;
    case Rule::RegAbs:
      x = GetRegName(B[1], false);
      if (x.empty()) return false;
      text += x + "," + Hx4(W[0]);
      return true;
    case Rule::Trap: text += "#" + memory::HexStr(B[1] / 2, 2); return true;
  }
  return false;
}

const std::string* SfrName(std::int16_t index) {
  if (index < 0 || index >= settings::SfrCount) return nullptr;
  return &settings::SfrTable[index].Name;
}

}  // namespace

std::string Disassemble(std::int32_t addr) {
  if (ExtrCount > 0) --ExtrCount;
  if (ExtpCount > 0) --ExtpCount;
  if (ExtsCount > 0) --ExtsCount;

  const std::uint8_t op = memory::GetMemByte(addr);
  const settings::TOpcode& rec = settings::Opcodes[op];
  const Rule rule = RuleOf()[op];
  // Without a table line the length is 0; a caller stepping by it would never
  // move on, so such an opcode counts as illegal.
  if (rule == Rule::Illegal || rec.Length <= 0) return kIllegalInstruction;

  const Fields f = CutFields(addr, rec);
  if (rule == Rule::AtomicExtr || rule == Rule::ExtReg || rule == Rule::ExtImm) return PrefixText(rule, f);

  std::string text = rec.Mnemonic;
  if (text.size() < 8) text.resize(8, ' ');
  if (!AppendOperands(rule, f, addr, text)) return kIllegalOperand;
  return text;
}

std::string GetRegName(std::int32_t reg, bool byteReg) {
  // The short forms of the general registers.
  if (reg >= 0xF0) return byteReg ? Rb(reg & 15) : Rw(reg & 15);
  const std::string* name = SfrName(settings::FindSfrByReg(reg, ExtrCount > 0 ? -1 : 0));
  return name ? *name : std::string();
}

std::string GetMemName(std::int32_t mem) {
  if ((mem >= 0xFE00 && mem <= 0xFFFF) || ExtrCount > 0) {
    const std::string* name = SfrName(settings::FindSfrByAddress(mem));
    return name ? *name : std::string();
  }
  if (ExtpCount > 0 || ExtsCount > 0) return Hx4(mem);
  return "DPP" + Dec(mem / 0x4000) + ":" + Hx4(mem & 0x3FFF);
}

std::string GetBitName(std::int32_t bitoff, std::int32_t bit) {
  const std::string bitSuffix = bit < 16 ? "." + Dec(bit) : std::string();
  if (bitoff < 0x80) return memory::HexStr(0xFD00 + 2 * bitoff, 4) + bitSuffix;

  const std::int32_t word = (ExtrCount > 0 ? 0xF100 : 0xFF00) + 2 * (bitoff - 0x80);
  const std::int16_t index = settings::FindSfrByAddress(word);
  if (SfrName(index) != nullptr) {
    const settings::TSfr& sfr = settings::SfrTable[index];
    if (bit == 16) return sfr.Name;
    // A single named bit is shown by its own name; a bit inside a wider field
    // by the register's name and the bit number.
    if (bit >= 0 && bit < 16 && !sfr.BitName[bit].empty() && sfr.BitWidth[bit] == 1) return sfr.BitName[bit];
    return sfr.Name + "." + Dec(bit);
  }
  if (bitoff >= 0xF0) return Rw(bitoff - 0xF0) + bitSuffix;
  return std::string();
}

std::string GetCCName(std::int32_t cc) {
  static const char* const kNames[16] = {"cc_UC", "cc_NET", "cc_Z",   "cc_NZ",  "cc_V",   "cc_NV",
                                         "cc_N",  "cc_NN",  "cc_C",   "cc_NC",  "cc_SGT", "cc_SLE",
                                         "cc_SLT", "cc_SGE", "cc_UGT", "cc_ULE"};
  if (cc < 0 || cc > 15) return std::string();
  return kNames[cc];
}

std::int32_t SignedByte(std::int32_t b) { return b < 128 ? b : (b & 127) - 128; }

}  // namespace debugger
