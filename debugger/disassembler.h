// The instruction disassembler: one line of assembler text for the instruction
// at a target address, decoded from the memory image with the instruction
// table (settings::Opcodes) and named from the SFR table.
#pragma once

#include <cstdint>
#include <string>

namespace debugger {

// Prefix counters kept between calls. A prefix sets its counters to its count
// plus 1; every Disassemble call first lowers each positive counter by one, so
// exactly as many following calls as the prefix counts decode under it.
// The listing sets all three to 0 before it starts.
extern std::int32_t ExtrCount;  // EXTR, EXTSR, EXTPR: operands name the extended SFR area
extern std::int32_t ExtpCount;  // EXTP, EXTPR: memory operands shown as plain numbers
extern std::int32_t ExtsCount;  // EXTS, EXTSR: memory operands shown as plain numbers

// The instruction at addr as text: the mnemonic filled up to 8 characters and
// its operands, or "Illegal Instruction" (no rule for the opcode, or no table
// line for it), or "Illegal Operand" (an SFR, memory or bit operand without a
// name). Reads the memory image only, never the target. An opcode without a
// table line has Length 0; callers step by Length, so they must not step over
// such an opcode by it.
std::string Disassemble(std::int32_t addr);

// Name of a short register address 0 to 255: a general purpose register from
// F0h on (word or byte form by byteReg), else the SFR (or, while ExtrCount is
// positive, the extended SFR) with that short number; empty when none.
std::string GetRegName(std::int32_t reg, bool byteReg);

// Text of a 16-bit memory operand: the SFR at that address in the SFR area
// (or anywhere while ExtrCount is positive; empty when none), a plain
// hexadecimal number under EXTP / EXTS, else the DPP-relative form
// (DPP2:0123h for 8123h).
std::string GetMemName(std::int32_t mem);

// Text of a bit operand: bitoff is the bit-addressable word offset 0 to 255,
// bit the bit number 0 to 15, or 16 for the whole word. Empty when the word
// lies in the SFR area and no SFR (nor general register) names it.
std::string GetBitName(std::int32_t bitoff, std::int32_t bit);

// Name of the condition code 0 to 15 ("cc_UC" ... "cc_ULE"); empty outside.
std::string GetCCName(std::int32_t cc);

// A byte 0 to 255 read as two's complement, -128 to 127.
std::int32_t SignedByte(std::int32_t b);

}  // namespace debugger
