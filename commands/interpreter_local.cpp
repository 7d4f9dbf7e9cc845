// The commands that live in the interpreter itself: word writes, calls, waits,
// raw sends, messages, the log file, assignments, conditions and sub-scripts.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "commands/driver_call.h"
#include "commands/expressions.h"
#include "commands/interpreter_table.h"
#include "commands/script_engine.h"
#include "commands/script_vars.h"
#include "commands/terminal_line.h"
#include "frontend/host.h"
#include "link/frames.h"
#include "link/transport.h"
#include "memory/memory_image.h"
#include "memory/text_helpers.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "settings/settings.h"
#include "settings/sfr_table.h"

namespace commands::interp {
namespace {

void MarkWord(std::int32_t addr, bool valid) {
  for (std::int32_t a = addr; a <= addr + 1; ++a) memory::SetMemValid(a, valid);
}

// The text of _message and _cmessage: a literal item starts a new line, a
// variable or an SFR value follows on the line before it.
std::string MessageText(const Args& a) {
  std::string text;
  for (int i = 0; i < a.n; ++i) {
    const std::string& item = a.text[i];
    std::int16_t var = FindVariable(item);
    if (var >= 0) {
      text += " " + memory::HexStr(ScriptVars[var], 4);
    } else if (settings::FindSfr(item) >= 0) {
      std::int32_t v = ReadSfrWord(item);
      if (v < 0)
        platform::MessageBox("Error reading SFR (maybe not connected)");
      else
        text += " " + memory::HexStr(v, 4);
    } else {
      std::string literal = item;
      if (!literal.empty() && literal.front() == '"') literal.erase(0, 1);
      if (!literal.empty() && literal.back() == '"') literal.pop_back();
      text += "\r" + literal;
    }
  }
  return text;
}

// Raw bytes go out as one exchange: never into the middle of a frame that
// another handler waits for, and a port error is reported once, not per byte.
void SendRaw(const std::vector<std::uint8_t>& bytes) {
  targetlink::LinkHold hold;
  if (!hold) {
    Line("*ERROR: Link busy, nothing sent");
    return;
  }
  for (std::uint8_t b : bytes) targetlink::SSSend(b);
}

double MonotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Outcome Mov(Args& a) {
  std::int32_t addr = static_cast<std::int32_t>(a.value[0]);
  std::int32_t value = static_cast<std::int32_t>(a.value[1]);
  // The high byte goes to addr + 1, which must still lie in the address space.
  if (addr >= 0xFFFFFF) return Outcome::BadParams;
  for (std::int32_t b = addr; b <= addr + 1; ++b) memory::SetMemDefined(b, true);
  MarkWord(addr, true);
  memory::SetMemByte(addr, static_cast<std::uint8_t>(value & 0xFF));
  memory::SetMemByte(addr + 1, static_cast<std::uint8_t>(value / 256));
  if (targetlink::Cmd_WriteWord(addr, value) != 0) {
    MarkWord(addr, false);  // the target did not confirm the word
    return Outcome::Failed;
  }
  return Outcome::Done;
}

Outcome Call(Args& a) {
  std::int32_t v[9] = {};
  for (int i = 0; i < a.n; ++i) v[i] = static_cast<std::int32_t>(a.value[i]);
  SetTargetState(7);
  if (DoCall(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]) != 0) return Outcome::Failed;
  SetTargetState(1);
  return Outcome::Done;
}

Outcome Delay(Args& a) {
  // A monotonic clock: the wait never depends on the time of day or midnight.
  double deadline = std::nearbyint(MonotonicSeconds() + static_cast<double>(a.value[0]));
  while (MonotonicSeconds() < deadline) platform::DoEvents();
  return Outcome::Done;
}

Outcome Pause(Args&) {
  platform::MessageBox("Please klick to the OK Button to continue");
  return Outcome::Done;
}

Outcome Send(Args& a) {
  const std::string& p = a.text[0];
  std::vector<std::uint8_t> bytes;
  if (!p.empty() && p[0] == ':') {
    // Pairs from the second character on; a last single character is dropped.
    for (std::size_t i = 1; i + 1 < p.size(); i += 2) {
      std::int32_t v = memory::HexVal(p.substr(i, 2));
      if (v >= 0) bytes.push_back(static_cast<std::uint8_t>(v));
    }
  } else {
    for (char c : p) bytes.push_back(static_cast<std::uint8_t>(c));
  }
  SendRaw(bytes);
  return Outcome::Done;
}

Outcome SendFile(Args& a) {
  std::FILE* f = platform::OpenFile(a.file[0], "rb");
  if (!f) return Outcome::BadParams;
  std::vector<std::uint8_t> bytes;
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
  std::fclose(f);
  SendRaw(bytes);
  return Outcome::Done;
}

Outcome Message(Args& a) {
  platform::MessageBox(MessageText(a));
  return Outcome::Done;
}

Outcome ContinuousMessage(Args& a) {
  frontend::host().ShowContinuousMessage(MessageText(a));
  return Outcome::Done;
}

Outcome SetLogFile(Args& a) {
  // A log that cannot be created is refused; the previous log stays in force.
  std::FILE* f = platform::OpenFile(a.file[0], "wb");
  if (!f) return Outcome::BadParams;
  std::fclose(f);
  settings::LogFileName = a.file[0];
  settings::LogEnabled = 1;
  return Outcome::Done;
}

Outcome WriteLogFile(Args& a) {
  std::FILE* f = platform::OpenFile(settings::LogFileName, "ab");
  if (!f) return Outcome::BadParams;
  std::string line = a.text[0] + memory::CrLf();
  bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  ok = std::fclose(f) == 0 && ok;
  return ok ? Outcome::Done : Outcome::BadParams;
}

Outcome Assign(Args& a) {
  std::string statement = a.text[0];
  return DoAssign(statement) < 0 ? Outcome::BadParams : Outcome::Done;
}

Outcome ExecuteScriptCommand(Args& a) {
  ExecuteScript(a.file[0]);
  return Outcome::Done;  // a sub-script reports its own outcome
}

Outcome Cond(Args& a) {
  std::string cond = a.text[0];
  platform::MessageBox(std::to_string(EvalCondition(cond)));
  return Outcome::Done;
}

}  // namespace commands::interp
