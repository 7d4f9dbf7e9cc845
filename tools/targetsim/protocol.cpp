// What the simulated chip does with the bytes on its line: the bootstrap
// (zero byte, identification, loader, kernel), the monitor's command frames,
// the ASC1 switch, jumps into user code and breakpoint hits.
#include "tools/targetsim/engine.h"

#include <algorithm>

namespace targetsim {
namespace {

uint8_t Xor(const std::vector<uint8_t>& data) {
  uint8_t sum = 0;
  for (uint8_t b : data) sum ^= b;
  return sum;
}

// Stand-in for the kernel's code when the board starts as if launched and no
// kernel file was named: distinct bytes, so that a relocated copy is known by them.
std::vector<uint8_t> SyntheticKernel(size_t length) {
  std::vector<uint8_t> data(length);
  for (size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(i * 0x6B + 0x1D + (i >> 8));
  return data;
}

}  // namespace

void Board::Engine::Power() {
  memory_.WriteWord(cfg_.spAddress, cfg_.initialSp);
  memory_.WriteWord(cfg_.cpAddress, cfg_.initialCp);
  {
    std::lock_guard lock(mutex_);
    monitorEntry_ = kernelHex_.Empty() ? cfg_.kernelAddress & kAddressMask : kernelHex_.Lowest();
  }
  Phase phase = cfg_.initialPhase;
  if (phase == Phase::Loader || phase == Phase::Kernel) phase = Phase::Boot;
  if (phase == Phase::Monitor || phase == Phase::Running)
    PlaceKernel(kernelHex_.Empty() ? SyntheticKernel(cfg_.kernelLength) : kernelHex_.Data());
  board_.phase_ = phase;
}

void Board::Engine::PlaceKernel(const std::vector<uint8_t>& data) {
  uint32_t lowest = cfg_.kernelAddress & kAddressMask;
  kernelCells_.clear();
  if (kernelHex_.Empty()) {
    memory_.WriteBlock(lowest, data);
    for (size_t k = 0; k < data.size(); ++k) kernelCells_.emplace_back(static_cast<uint32_t>(k), data[k]);
  } else {
    lowest = kernelHex_.Lowest();
    size_t k = 0;
    for (auto it = kernelHex_.bytes.begin(); it != kernelHex_.bytes.end() && k < data.size(); ++it, ++k) {
      memory_.Write(it->first, data[k]);
      kernelCells_.emplace_back(it->first - lowest, data[k]);
    }
  }
  std::lock_guard lock(mutex_);
  monitorEntry_ = lowest;
  kernelImage_ = data;
}

// ---- bootstrap -----------------------------------------------------------

void Board::Engine::BootWait() {
  board_.phase_ = Phase::Boot;
  if (Get(std::nullopt) == kBootZero) Bootstrap();
}

void Board::Engine::Bootstrap() {
  asc1Pending_ = false;
  Count(&Counters::bootstraps);
  Exchange id = Begin(Answer::Id, -1);
  board_.phase_ = Phase::Loader;
  Send(id, Slot::Payload, {cfg_.idByte});

  const size_t loaderLength = loaderHex_.Empty() ? cfg_.loaderLength : loaderHex_.bytes.size();
  std::vector<uint8_t> loader = GetBlock(loaderLength);
  if (loaderHex_.Empty()) {
    memory_.WriteBlock(cfg_.loaderAddress, loader);
  } else {
    size_t k = 0;
    for (const auto& [addr, value] : loaderHex_.bytes) memory_.Write(addr, loader[k++]);
  }
  {
    std::lock_guard lock(mutex_);
    loaderImage_ = loader;
  }
  Exchange loaderAck = Begin(Answer::LoaderAck, -1);
  board_.phase_ = Phase::Kernel;
  Send(loaderAck, Slot::Payload, {cfg_.codes.loaderStarted});

  const size_t kernelLength = kernelHex_.Empty() ? cfg_.kernelLength : kernelHex_.bytes.size();
  std::vector<uint8_t> kernel = GetBlock(kernelLength);
  PlaceKernel(kernel);
  // A freshly started kernel sets up its own stack and register bank.
  memory_.WriteWord(cfg_.spAddress, cfg_.initialSp);
  memory_.WriteWord(cfg_.cpAddress, cfg_.initialCp);
  board_.phase_ = Phase::Monitor;
  Count(&Counters::launches);
  Exchange kernelAck = Begin(Answer::KernelAck, -1);
  Send(kernelAck, Slot::Payload, {cfg_.codes.applicationStarted});
}

// ---- command loop --------------------------------------------------------

void Board::Engine::MonitorStep() {
  const int got = Get(std::nullopt);
  if (got < 0) return;
  const uint8_t b = static_cast<uint8_t>(got);
  const Codes& c = cfg_.codes;
  if (asc1Pending_) {
    asc1Pending_ = false;
    if (b == kBootZero) {
      // Second step of the switch, now on the second channel.
      Count(&Counters::asc1Switches);
      Exchange ex = Begin(Answer::Asc1Connect, -1);
      Send(ex, Slot::Payload, {cfg_.asc1ConnectReply[0], cfg_.asc1ConnectReply[1]});
      return;
    }
  }
  if (b == c.writeBlock || b == c.readBlock || b == c.writeWord || b == c.einit || b == c.testComm ||
      b == c.swReset || b == c.go || b == c.call || b == c.getChecksum) {
    Frame(b);
  } else if (b == kBootZero) {
    // The user reset the board into bootstrap mode before the PC's zero byte.
    Bootstrap();
  } else if (b == kAsc1Switch) {
    Exchange ex = Begin(Answer::Asc1Init, -1);
    Send(ex, Slot::Payload, {cfg_.asc1InitReply[0], cfg_.asc1InitReply[1]});
    asc1Pending_ = true;
  } else {
    Count(&Counters::unknownBytes);
  }
}

uint32_t Board::Engine::GetAddress() {
  uint32_t a = GetParam();
  a |= static_cast<uint32_t>(GetParam()) << 8;
  a |= static_cast<uint32_t>(GetParam()) << 16;
  return a;
}

uint16_t Board::Engine::GetWord() {
  uint16_t v = GetParam();
  v |= static_cast<uint16_t>(GetParam() << 8);
  return v;
}

void Board::Engine::Frame(uint8_t command) {
  const Codes& c = cfg_.codes;
  Count(&Counters::frames);
  Exchange ex = Begin(Answer::Frame, command);
  Send(ex, Slot::Ack1, {c.ack1});

  if (command == c.writeBlock) {
    const uint32_t addr = GetAddress();
    const uint16_t count = GetWord();
    std::vector<uint8_t> data = GetBlock(count);
    memory_.WriteBlock(addr, data);
    lastChecksum_ = Xor(data);
    Send(ex, Slot::Ack2, {c.ack2});
  } else if (command == c.readBlock) {
    const uint32_t addr = GetAddress();
    const uint16_t count = GetWord();
    std::vector<uint8_t> data = memory_.ReadBlock(addr, count);
    lastChecksum_ = Xor(data);
    Send(ex, Slot::Payload, data);
    Send(ex, Slot::Ack2, {c.ack2});
  } else if (command == c.writeWord) {
    const uint32_t addr = GetAddress();
    memory_.WriteWord(addr, GetWord());
    Send(ex, Slot::Ack2, {c.ack2});
  } else if (command == c.einit) {
    Count(&Counters::einits);
    Send(ex, Slot::Ack2, {c.ack2});
  } else if (command == c.testComm) {
    Send(ex, Slot::Ack2, {c.ack2});
  } else if (command == c.swReset) {
    // Whatever the acknowledge tells the PC is on record before it leaves.
    Count(&Counters::swResets);
    if (cfg_.afterSwReset == SwResetMode::Bootstrap) board_.phase_ = Phase::Boot;
    Send(ex, Slot::Ack2, {c.ack2});
  } else if (command == c.go) {
    const uint32_t addr = GetAddress();
    {
      std::lock_guard lock(mutex_);
      ++counters_.jumps;
      counters_.lastJump = addr;
    }
    // From the acknowledge on the user's code has the chip; Jump() gives it
    // back to the monitor where the code leads there.
    board_.phase_ = Phase::Running;
    Send(ex, Slot::Ack2, {c.ack2});
    Jump(addr);
  } else if (command == c.call) {
    Call(ex);
  } else if (command == c.getChecksum) {
    // Without a block before, the checksum of no bytes.
    Send(ex, Slot::Payload, {lastChecksum_});
    Send(ex, Slot::Ack2, {c.ack2});
  }
}

void Board::Engine::Call(Exchange& ex) {
  const uint32_t addr = GetAddress();
  Registers regs{};
  for (auto& r : regs) r = GetWord();
  const uint32_t bank = memory_.ReadWord(cfg_.cpAddress);
  for (size_t i = 0; i < regs.size(); ++i) memory_.WriteWord(bank + 16 + 2 * static_cast<uint32_t>(i), regs[i]);
  CallHandler handler;
  {
    std::lock_guard lock(mutex_);
    ++counters_.calls;
    counters_.lastCall = addr;
    handler = callHandler_;
  }
  Notify();
  CallOutcome outcome;
  if (handler) outcome = handler(addr, regs, memory_);
  // The routine may have moved the register bank.
  const uint32_t bankAfter = memory_.ReadWord(cfg_.cpAddress);
  for (size_t i = 0; i < regs.size(); ++i)
    memory_.WriteWord(bankAfter + 16 + 2 * static_cast<uint32_t>(i), regs[i]);
  if (!outcome.reply) {
    board_.phase_ = Phase::Running;  // hangs until a reset
    return;
  }
  Pause(outcome.delay);
  std::vector<uint8_t> reply;
  for (uint16_t r : regs) {
    reply.push_back(r & 0xFF);
    reply.push_back(r >> 8);
  }
  Send(ex, Slot::Payload, reply);
  Send(ex, Slot::Ack2, {cfg_.codes.ack2});
}

// ---- user code -----------------------------------------------------------

bool Board::Engine::IsKernelCopy(uint32_t addr) const {
  if (kernelCells_.empty()) return false;
  for (const auto& [offset, value] : kernelCells_)
    if (memory_.Read((addr + offset) & kAddressMask) != value) return false;
  return true;
}

// Entered with the phase already Running (the go frame set it before its
// acknowledge); what leads back into the monitor sets it back.
void Board::Engine::Jump(uint32_t addr) {
  addr &= kAddressMask;
  const uint32_t entry = MonitorEntry();
  if (addr == entry || IsKernelCopy(addr)) {
    // The kernel, or a copy of it: it announces itself.
    if (addr != entry) {
      Count(&Counters::relocations);
      std::lock_guard lock(mutex_);
      monitorEntry_ = addr;
    }
    board_.phase_ = Phase::Monitor;
    Pause(cfg_.eventPause);
    SendEvent(cfg_.codes.applicationStarted);
    return;
  }
  switch (cfg_.goMode) {
    case GoMode::RunToBreakpoint: {
      const uint8_t patch[4] = {kFarCall, static_cast<uint8_t>(entry >> 16), static_cast<uint8_t>(entry),
                                static_cast<uint8_t>(entry >> 8)};
      const std::vector<uint8_t> code = memory_.ReadBlock(addr, cfg_.breakpointScanLimit + 3);
      for (size_t off = 0; off < cfg_.breakpointScanLimit; ++off) {
        if (code[off] == patch[0] && code[off + 1] == patch[1] && code[off + 2] == patch[2] &&
            code[off + 3] == patch[3]) {
          BreakpointHit((addr + static_cast<uint32_t>(off)) & kAddressMask);
          return;
        }
      }
      return;  // no patch: the program runs on
    }
    case GoMode::ReturnAfterDelay:
      RunProgram(Clock::now() + cfg_.goReturnDelay);
      return;
    case GoMode::RunForever:
      return;
  }
}

void Board::Engine::BreakpointHit(uint32_t addr) {
  Pause(cfg_.eventPause);
  // The far call pushes the code segment, then the return offset.
  uint16_t sp = memory_.ReadWord(cfg_.spAddress);
  sp = static_cast<uint16_t>(sp - 2);
  memory_.WriteWord(sp, static_cast<uint16_t>((addr >> 16) & 0xFF));
  sp = static_cast<uint16_t>(sp - 2);
  memory_.WriteWord(sp, static_cast<uint16_t>((addr + 4) & 0xFFFF));
  memory_.WriteWord(cfg_.spAddress, sp);
  {
    std::lock_guard lock(mutex_);
    ++counters_.breakpointHits;
    counters_.lastBreakpoint = addr;
  }
  board_.phase_ = Phase::Monitor;
  SendEvent(cfg_.codes.applicationStarted);
}

void Board::Engine::RunProgram(Deadline until) {
  board_.phase_ = Phase::Running;
  for (;;) {
    const int b = Get(until);
    if (b == kBootZero) {
      // Only a reset brings the PC to send the zero byte.
      Bootstrap();
      return;
    }
    if (b < 0) break;
  }
  // The program returned into the monitor.
  board_.phase_ = Phase::Monitor;
  Count(&Counters::programReturns);
  SendEvent(cfg_.codes.ack2);
}

// ---- answers and their faults --------------------------------------------

Board::Engine::Exchange Board::Engine::Begin(Answer answer, int command) {
  Exchange ex;
  std::lock_guard lock(mutex_);
  for (auto it = faults_.begin(); it != faults_.end();) {
    Fault& f = *it;
    if (f.answer != answer || (answer == Answer::Frame && f.command >= 0 && f.command != command)) {
      ++it;
      continue;
    }
    if (f.skip > 0) {
      --f.skip;
      ++it;
      continue;
    }
    ex.active.push_back(f);
    if (f.times > 0 && --f.times == 0) {
      it = faults_.erase(it);
    } else {
      ++it;
    }
  }
  return ex;
}

void Board::Engine::Send(Exchange& ex, Slot slot, std::vector<uint8_t> bytes) {
  std::vector<const Fault*> pauses;  // inside the payload, in the order given
  for (const Fault& f : ex.active) {
    if (f.slot != slot) continue;
    switch (f.action) {
      case Action::Replace:
        if (slot != Slot::Payload) {
          bytes.assign(1, f.value);
        } else if (f.index < bytes.size()) {
          bytes[f.index] = f.value;
        }
        break;
      case Action::Omit:
        if (slot != Slot::Payload || f.count >= bytes.size()) {
          bytes.clear();
        } else {
          bytes.resize(bytes.size() - f.count);
        }
        break;
      case Action::Delay:
      case Action::HangUp:
        if (slot == Slot::Payload && f.index > 0) {
          pauses.push_back(&f);
        } else if (f.action == Action::Delay) {
          Pause(f.delay);
        } else {
          HangUp();
        }
        break;
      case Action::Insert:
        Put(f.bytes);
        break;
    }
  }
  // A payload paused or cut part-way: the bytes before that are on the line.
  size_t sent = 0;
  for (const Fault* f : pauses) {
    const size_t at = std::min(f->index, bytes.size());
    if (at < sent) continue;
    Put(std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(sent),
                             bytes.begin() + static_cast<std::ptrdiff_t>(at)));
    if (f->action == Action::HangUp) HangUp();
    Pause(f->delay);
    sent = at;
  }
  Put(sent == 0 ? bytes : std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(sent), bytes.end()));
}

void Board::Engine::SendEvent(uint8_t byte) {
  Exchange ex = Begin(Answer::Event, -1);
  Send(ex, Slot::Payload, {byte});
}

}  // namespace targetsim
