// The main window's decisions, apart from its widgets.
#include "ui/main_window_logic.h"

#include <cctype>

#include "commands/image_commands.h"
#include "commands/initialise.h"
#include "commands/interpreter.h"
#include "commands/script_engine.h"
#include "frontend/terminal.h"
#include "link/transport.h"
#include "memory/text_helpers.h"
#include "platform/dialogs.h"
#include "settings/globals.h"
#include "settings/mem_units.h"
#include "ui/number_answer.h"

namespace ui {

// Takes the decisions behind the window's status text, flash buttons, script list, command line
// and prompts, working on the global settings and reporting in the terminal or in message boxes.
// The prompts loop until an answer is valid or cancelled, and only then call a command or change a
// setting. Command-line input is sorted by its first character, and bytes sent from here go out
// under one hold on the link.
const char* StatusText(std::int16_t state) {
  static const char* const kTexts[] = {"NOT CONNECTED", "CONNECTED AND READY", "USER PROGRAM RUNNING",
                                       "DEBUGGING ",    "STEP MODE",           "DEBUGGING ",
                                       "STEP MODE ",    "DRIVER RUNNING"};
  if (state < 0 || state > 7) return nullptr;
  return kTexts[state];
}

const std::array<FlashButton, kFlashButtons> kFlashButtonTable = {{
    {"BProgram", "PROGRAM"},
    {"BErase", "ERASE"},
    {"BProtect", "PROTECT"},
    {"BUnprotect", "UNPROTECT"},
    {"BLock", "LOCK"},
    {"BUnlock", "UNLOCK"},
    {"BStatus", "STATUS"},
}};

std::array<bool, kFlashButtons> FlashButtonsShown() {
  std::array<bool, kFlashButtons> shown{};
  for (int u = 0; u < settings::MemUnitCount; ++u) {
    const settings::TMemUnit& unit = settings::MemUnits[u];
    // The second bound keeps a FeatureCount above the array's capacity from reading past Feature.
    for (int f = 0; f < unit.FeatureCount && f < settings::kFeatureCapacity; ++f)
      for (int b = 0; b < kFlashButtons; ++b)
        if (unit.Feature[f] == kFlashButtonTable[b].feature) shown[b] = true;
  }
  return shown;
}

void PutLastScriptFile(const std::string& fileName) {
  auto& last = settings::LastScripts;
  // With A, B, C, D listed, putting C finds p = 2 and moves B and A down, giving C, A, B, D; a new
  // E leaves p at -1, starts the move at index 2 and gives E, A, B, C.
  int p = -1;
  for (int i = 0; i < 4; ++i)
    if (last[i] == fileName) p = i;
  // The entries above the one found (or all but the oldest) move down one place.
  for (int i = (p >= 0 ? p : 3) - 1; i >= 0; --i) last[i + 1] = last[i];
  last[0] = fileName;
}

namespace {

void Line(const std::string& text) { frontend::Text2Buffer(text + memory::CrLf()); }

// The sends of one Enter are one exchange on the line.
template <typename Send>
void SendAsOneExchange(Send send) {
  // The hold lasts until the function returns, so it covers the whole of send; when it is refused,
  // send is not called at all.
  targetlink::LinkHold hold;
  if (!hold) {
    Line("*ERROR: Link busy, nothing sent");
    return;
  }
  send();
}

}  // namespace

void CommandLineEnter(const std::string& line) {
  if (!line.empty() && line[0] == '_') {
    (void)commands::ExecuteCommand(line);
    return;
  }
  if (!line.empty() && line[0] == ':') {
    const std::string h = line.substr(1);
    SendAsOneExchange([&] {
      // Pairs from the start; a last single character is neither sent nor shown.
      for (std::size_t i = 0; i + 1 < h.size(); i += 2) {
        // For ":1G2B3" the pair 1G is skipped, 2B is sent and echoed, and the last 3 is left over.
        const std::int32_t v = memory::HexVal(h.substr(i, 2));
        if (v < 0) continue;  // not hexadecimal: skipped without a word
        targetlink::SSSend(static_cast<std::uint8_t>(v));
        Line("-> SENDING: " + memory::HexStr(v, 2));
      }
    });
    return;
  }
  // This echo comes before the link is asked for, so it also shows for an empty line, which sends
  // nothing.
  Line("-> SENDING: " + line);
  if (line.empty()) return;
  SendAsOneExchange([&] {
    for (char c : line) targetlink::SSSend(static_cast<std::uint8_t>(c));
  });
}

bool FillFromMenu() {
  for (;;) {
    const platform::InputResult answer = platform::InputBox("Fill Value:", platform::kProgramTitle, "0");
    if (!answer.ok) return false;
    const std::string& t = answer.text;
    const std::int32_t value = memory::HexVal(t);
    // The length is checked apart from the value because leading zeros count: 0FF has three digits
    // and fills words, while FF does not.
    if (value < 0 || t.size() >= 5) {
      platform::MessageBox("No valid hexadecimal number !");
      continue;
    }
    (void)commands::DoFillMemory(value, t.size() >= 3 ? 1 : 0);
    return true;
  }
}

bool RelocateFromMenu() {
  for (;;) {
    const platform::InputResult answer =
        platform::InputBox("Relocate Monitor to Address:", platform::kProgramTitle, "0");
    if (!answer.ok) return false;
    std::string t = answer.text;
    // toupper is defined only for unsigned char values and EOF, so a negative char must be cast
    // first.
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::int32_t addr = memory::HexVal(t);
    if (addr < 0 || t.size() > 6) {
      platform::MessageBox("No 6-digit hexadecimal number !");
      continue;
    }
    (void)commands::DoMoveMonitor(addr);
    return true;
  }
}

int RemoveUserScriptFromMenu() {
  for (;;) {
    const platform::InputResult answer =
        platform::InputBox("Which user script assignment would you like to remove (1-4) ?");
    if (!answer.ok) return 0;
    std::int64_t n = 0;
    if (!answer.text.empty()) {
      const std::optional<std::int64_t> number = WholeNumberAnswer(answer.text);
      // Text that is no whole number is asked for again without a message, and so is a number
      // outside 0 to 4.
      if (!number) continue;
      n = *number;
    }
    if (n < 0 || n > 4) continue;
    if (n == 0) return 0;
    // Answers count from 1 and the arrays from 0: answer 3 clears index 2.
    settings::UserScriptEnabled[n - 1] = 0;
    settings::UserScript[n - 1].clear();
    return static_cast<int>(n);
  }
}

void RunScriptEntry(const std::string& fileName) {
  if (memory::FileExists(fileName, false))
    commands::ExecuteScript(fileName);
  else
    Line("*ERROR: Script File not found");
}

bool FlashStateTest() {
  // State 1 is the one StatusText names CONNECTED AND READY; a running or debugged user program
  // fails the test too.
  if (settings::TargetState == 1) return true;
  Line("*ERROR: Not connected to Monitor");
  return false;
}

}  // namespace ui
