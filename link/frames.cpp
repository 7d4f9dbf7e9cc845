// The monitor command frames. Each frame runs to its end after a failed test
// (the target goes on with its part of the frame too), so the result is the
// code of the last failed test in frame order.
#include "link/frames.h"

#include <vector>

#include "link/frame_bytes.h"
#include "link/serial_port.h"
#include "link/transport.h"
#include "memory/memory_image.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "settings/globals.h"
#include "settings/sfr_table.h"

namespace targetlink {
namespace {

template <std::size_t N>
void SendEach(const std::array<std::uint8_t, N>& bytes) {
  for (std::uint8_t b : bytes) SSSend(b);
}

bool Got(std::uint8_t expected) { return SSReceive() == expected; }

// Command code, first acknowledge, no parameters, closing acknowledge.
std::int16_t PlainFrame(std::uint8_t code) {
  LinkHold hold;
  if (!hold) return -1;
  HandOverArrivedBytes();
  UnsolicitedOff quiet;
  std::int16_t result = 0;
  SSSend(code);
  if (!Got(settings::A_ACK1)) result = -1;
  if (!Got(settings::A_ACK2)) result = -2;
  return result;
}

void SetValid(std::int32_t addr, std::int32_t count, bool state) {
  for (std::int32_t i = 0; i < count; ++i) memory::SetMemValid(addr + i, state);
}

// The image's word at addr, low byte first.
std::int32_t ImageWord(std::int32_t addr) {
  return WordOf(memory::GetMemByte(addr), memory::GetMemByte(addr + 1));
}

// The end of a block frame: the closing acknowledge (-2), then the checksum
// exchange (-5, -3, -4); result holds the code of the last failed test. True
// when the closing acknowledge, the checksum or its acknowledge failed: the
// target has not confirmed the block.
bool BlockEnd(std::int16_t& result, std::uint8_t checksum) {
  bool blockFailed = false;
  auto blockFails = [&](std::int16_t code) {
    blockFailed = true;
    result = code;
  };
  if (!Got(settings::A_ACK2)) blockFails(-2);
  SSSend(settings::C_GETCHECKSUM);
  if (!Got(settings::A_ACK1)) result = -5;
  if (SSReceive() != checksum) blockFails(-3);
  if (!Got(settings::A_ACK2)) blockFails(-4);
  return blockFailed;
}

// The word at SP + offset (the top of the stack, or the word below it); with
// pop, SP + 2 is written back into SP. -1 when a read failed: the image's
// word would be taken for the target's.
std::int32_t StackWord(bool pop, std::int32_t offset) {
  const std::int32_t spAddr = settings::GetSfrAddress("SP");  // -1: not in the table
  if (spAddr < 0) return -1;
  LinkHold hold;  // the reads and the write back are one piece
  if (!hold) return -1;
  if (Cmd_Read(spAddr, 2) != 0) return -1;
  const std::int32_t sp = ImageWord(spAddr);
  if (Cmd_Read(sp + offset, 2) != 0) return -1;
  const std::int32_t value = ImageWord(sp + offset);
  if (pop) (void)Cmd_WriteWord(spAddr, sp + 2);
  return value;
}

// Command code, first acknowledge, address and count: how both block frames
// start. -1 when the first acknowledge failed, else 0.
std::int16_t BlockStart(std::uint8_t code, std::int32_t addr, std::int32_t count) {
  SSSend(code);
  const std::int16_t result = Got(settings::A_ACK1) ? 0 : -1;
  SendEach(AddressBytes(addr));
  SendEach(WordBytes(count));
  return result;
}

// A block write of data, the caller holding the link. Its result; unconfirmed
// is set when the closing tests did not confirm the block.
std::int16_t WriteBlockFrame(std::int32_t addr, std::vector<std::uint8_t> data, bool& unconfirmed) {
  const auto count = static_cast<std::int32_t>(data.size());
  std::int16_t result = BlockStart(settings::C_WRITE_BLOCK, addr, count);
  const std::uint8_t checksum = BlockChecksum(data);
  SSSendN(data, count);  // on K-Line data takes the echo; the checksum is kept apart
  unconfirmed = BlockEnd(result, checksum);
  return result;
}

// A block read, the caller holding the link. Its result; data holds the
// block when all of it came (else nothing), and unconfirmed is set when the
// closing tests did not confirm it.
std::int16_t ReadBlockFrame(std::int32_t addr, std::int32_t count, std::vector<std::uint8_t>& data,
                            bool& unconfirmed) {
  std::int16_t result = BlockStart(settings::C_READ_BLOCK, addr, count);
  std::int16_t status = -1;
  SSReceiveN(data, count, status);
  if (status != 0) {
    result = -3;  // what did come is taken by the receives below
    data.clear();
  }
  unconfirmed = BlockEnd(result, status == 0 ? BlockChecksum(data) : 0);
  return result;
}

}  // namespace

std::int16_t Cmd_Einit() { return PlainFrame(settings::C_EINIT); }
std::int16_t Cmd_reconnect() { return PlainFrame(settings::C_TEST_COMM); }
std::int16_t Cmd_Swreset() { return PlainFrame(settings::C_SWRESET); }

std::int16_t Cmd_Jmp(std::int32_t addr) {
  LinkHold hold;
  if (!hold) return -1;
  HandOverArrivedBytes();
  UnsolicitedOff quiet;
  std::int16_t result = 0;
  SSSend(settings::C_GO);
  if (!Got(settings::A_ACK1)) result = -1;
  SendEach(AddressBytes(addr));
  if (!Got(settings::A_ACK2)) result = -2;
  return result;
}

std::int16_t Cmd_WriteWord(std::int32_t addr, std::int32_t value) {
  LinkHold hold;
  if (!hold) return -1;
  HandOverArrivedBytes();
  UnsolicitedOff quiet;
  std::int16_t result = 0;
  SSSend(settings::C_WRITE_WORD);
  if (!Got(settings::A_ACK1)) result = -1;
  SendEach(AddressBytes(addr));
  SendEach(WordBytes(value));
  if (!Got(settings::A_ACK2)) result = -2;
  return result;
}

std::int16_t Cmd_Call(std::int32_t& addr, std::int32_t& r8, std::int32_t& r9, std::int32_t& r10, std::int32_t& r11,
                      std::int32_t& r12, std::int32_t& r13, std::int32_t& r14, std::int32_t& r15) {
  LinkHold hold;
  if (!hold) return -1;
  HandOverArrivedBytes();
  UnsolicitedOff quiet;
  std::int32_t* regs[] = {&r8, &r9, &r10, &r11, &r12, &r13, &r14, &r15};
  std::int16_t result = 0;
  SSSend(settings::C_CALL);
  if (!Got(settings::A_ACK1)) result = -1;
  SendEach(AddressBytes(addr));
  for (std::int32_t* r : regs) SendEach(WordBytes(*r));

  // The routine may run for up to ten time-outs before it answers.
  std::int16_t first = -1;
  for (int attempt = 0; attempt < 10 && first < 0; ++attempt) {
    first = SSReceive();
    if (PortFailed()) break;
  }
  if (first < 0) return -2;

  std::uint8_t reply[16];
  reply[0] = static_cast<std::uint8_t>(first);
  for (int i = 1; i < 16; ++i) {
    std::int16_t b = SSReceive();
    if (b < 0) {
      // A port that failed has had its one box; the rest of the reply is not
      // waited for.
      if (!PortFailed()) platform::MessageBox("Uje, ein Byte wurde nicht empfangen");
      b = 0;
    }
    reply[i] = static_cast<std::uint8_t>(b);
  }
  if (!Got(settings::A_ACK2)) return -1;  // the registers keep the values sent
  for (int i = 0; i < 8; ++i) *regs[i] = WordOf(reply[2 * i], reply[2 * i + 1]);
  return result;
}

std::int16_t Cmd_Write(std::int32_t addr, std::int32_t count) {
  if (!BlockInRange(addr, count)) return -1;
  LinkHold hold;
  if (!hold) return -1;
  HandOverArrivedBytes();
  UnsolicitedOff quiet;
  std::vector<std::uint8_t> data(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) data[static_cast<std::size_t>(i)] = memory::GetMemByte(addr + i);
  bool unconfirmed = false;
  const std::int16_t result = WriteBlockFrame(addr, data, unconfirmed);
  SetValid(addr, count, !unconfirmed);
  return result;
}

std::int16_t Cmd_Read(std::int32_t addr, std::int32_t count) {
  if (!BlockInRange(addr, count)) return -1;
  LinkHold hold;
  if (!hold) return -1;
  HandOverArrivedBytes();
  UnsolicitedOff quiet;
  std::vector<std::uint8_t> data;
  bool unconfirmed = false;
  const std::int16_t result = ReadBlockFrame(addr, count, data, unconfirmed);
  // A lost byte makes the closing acknowledge look like the last data byte:
  // bytes that the closing tests do not confirm never stand in the image as
  // the target's, and the block's Valid marks no longer hold.
  if (unconfirmed) {
    SetValid(addr, count, false);
  } else if (!data.empty()) {
    for (std::int32_t i = 0; i < count; ++i) {
      memory::SetMemByte(addr + i, data[static_cast<std::size_t>(i)]);
      memory::SetMemDefined(addr + i, true);
      memory::SetMemValid(addr + i, true);
    }
  }
  return result;
}

std::int32_t cmd_readgpr(std::int16_t n) {
  const std::int32_t cpAddr = settings::GetSfrAddress("CP");  // -1: not in the table
  if (cpAddr < 0) return -1;
  LinkHold hold;
  if (!hold) return -1;
  if (Cmd_Read(cpAddr, 2) != 0) return -1;
  const std::int32_t at = ImageWord(cpAddr) + 2 * n;
  if (Cmd_Read(at, 2) != 0) return -1;
  return ImageWord(at);
}

std::int32_t cmd_pop(bool pop) { return StackWord(pop, 0); }
std::int32_t cmd_pop2nd(bool pop) { return StackWord(pop, 2); }

std::int16_t Cmd_WriteBytes(std::int32_t addr, const std::vector<std::uint8_t>& data) {
  const auto count = static_cast<std::int32_t>(data.size());
  if (!BlockInRange(addr, count)) return -1;
  LinkHold hold;
  if (!hold) return -1;
  HandOverArrivedBytes();
  UnsolicitedOff quiet;
  bool unconfirmed = false;
  return WriteBlockFrame(addr, data, unconfirmed);
}

std::int16_t Cmd_ReadBytes(std::int32_t addr, std::int32_t count, std::vector<std::uint8_t>& data) {
  if (!BlockInRange(addr, count)) return -1;
  LinkHold hold;
  if (!hold) return -1;
  HandOverArrivedBytes();
  UnsolicitedOff quiet;
  std::vector<std::uint8_t> got;
  bool unconfirmed = false;
  const std::int16_t result = ReadBlockFrame(addr, count, got, unconfirmed);
  if (result == 0) data = got;
  return result;
}

}  // namespace targetlink
