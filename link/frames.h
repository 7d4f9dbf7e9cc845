// The monitor command frames: one procedure per frame, each 0 or a negative
// code naming the failed step, keeping the memory image's Valid marks in step.
// Every frame holds the link and turns unsolicited receive off while it runs,
// after handing the bytes that arrived before it to the serial event's
// handler (they are no answer to it); a frame asked for while the link is
// held elsewhere returns -1 and sends nothing.
#pragma once

#include <cstdint>
#include <vector>

namespace targetlink {

// 0; -1 first acknowledge wrong or missing; -2 closing acknowledge.
[[nodiscard]] std::int16_t Cmd_Einit();
[[nodiscard]] std::int16_t Cmd_reconnect();
[[nodiscard]] std::int16_t Cmd_Swreset();
[[nodiscard]] std::int16_t Cmd_Jmp(std::int32_t addr);
// Changes nothing in the memory image.
[[nodiscard]] std::int16_t Cmd_WriteWord(std::int32_t addr, std::int32_t value);

// Calls the routine at addr with R8 to R15 (16-bit values). On 0 the registers
// hold the values the routine returned; on -1 (closing byte wrong) the values
// sent; -2 no reply within ten time-outs.
[[nodiscard]] std::int16_t Cmd_Call(std::int32_t& addr, std::int32_t& r8, std::int32_t& r9, std::int32_t& r10,
                                    std::int32_t& r11, std::int32_t& r12, std::int32_t& r13, std::int32_t& r14,
                                    std::int32_t& r15);

// Block write of the image's bytes addr to addr + count - 1; -1 first
// acknowledge (also: count outside 1 to 65535 or a range past FFFFFF, nothing
// sent), -2 closing acknowledge, -3 checksum, -4 closing acknowledge of the
// checksum, -5 its first acknowledge. After 0, -1, -5 the block is Valid.
[[nodiscard]] std::int16_t Cmd_Write(std::int32_t addr, std::int32_t count);
// Block read into the image (Defined and Valid); same codes; -3 also: the
// data did not all come (nothing stored). After -2, -3 or -4 the block holds
// its earlier bytes and Defined marks again, none of them Valid.
[[nodiscard]] std::int16_t Cmd_Read(std::int32_t addr, std::int32_t count);

// General register Rn through CP; the top word of the stack through SP (pop:
// SP + 2 is written back); the second word of the stack. -1 without "CP" or
// "SP" in the SFR table (nothing sent), when the link is busy, or when one of
// the block reads failed (then nothing is written back); otherwise the word
// the image holds after the reads.
[[nodiscard]] std::int32_t cmd_readgpr(std::int16_t n);
[[nodiscard]] std::int32_t cmd_pop(bool pop);
[[nodiscard]] std::int32_t cmd_pop2nd(bool pop);

// The block frames for bytes that are not the image's: the write sends data,
// the read gives the target's bytes in data (filled only on 0). The image and
// its marks are left as they are. Codes as Cmd_Write and Cmd_Read.
[[nodiscard]] std::int16_t Cmd_WriteBytes(std::int32_t addr, const std::vector<std::uint8_t>& data);
[[nodiscard]] std::int16_t Cmd_ReadBytes(std::int32_t addr, std::int32_t count, std::vector<std::uint8_t>& data);

}  // namespace targetlink
