// The disassembly listing of the selected ranges and its markers.
#include "debugger/listing.h"

#include <utility>

#include "debugger/breakpoints.h"
#include "debugger/debug_run.h"
#include "debugger/disassembler.h"
#include "link/transport.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "memory/text_helpers.h"
#include "settings/ctypes.h"
#include "settings/globals.h"

namespace debugger {

std::int32_t CurrentPosition = 0;

namespace {

DisassemblyListing listing;
std::function<void()> showView;
std::function<void()> changedView;

void Changed() {
  if (changedView) changedView();
}

// No line and no selection; a view refills.
void EmptyLines() {
  listing.IDisassemble.clear();
  listing.IBreakpoints.clear();
  listing.ListIndex = -1;
  ++listing.generation;
}

// The lines of one selected range, then its separator.
void ListRange(std::int32_t start, std::int32_t end) {
  std::int32_t a = start & ~1;  // an odd start is listed from the even address before it
  while (a <= end) {
    if (!memory::IsMemDefined(a)) {
      ++a;
      continue;
    }
    const std::string text = Disassemble(a);
    listing.IDisassemble.push_back(memory::HexStr(a, 6) + ": " + text);
    listing.IBreakpoints.emplace_back(1, IsBreakpoint(a) ? 'O' : ' ');
    const std::int16_t length = settings::Opcodes[memory::GetMemByte(a)].Length;
    // An illegal line ends the run of code; so does an opcode without a length.
    if (text.starts_with("Illegal") || length <= 0) break;
    a += length;  // the last instruction is listed whole, even past the range's end
  }
  listing.IDisassemble.push_back(kSeparatorLine);
  listing.IBreakpoints.push_back(" ");
}

}  // namespace

DisassemblyListing& Listing() { return listing; }

bool LineAddress(const std::string& line, std::int32_t& addr) {
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos) return false;
  addr = memory::HexVal(std::string_view(line).substr(0, colon));
  return true;
}

std::string SelectedLine() {
  const int i = listing.ListIndex;
  if (i < 0 || i >= static_cast<int>(listing.IDisassemble.size())) return {};
  return listing.IDisassemble[static_cast<std::size_t>(i)];
}

void SelectListingLine(int index) {
  if (index < -1 || index >= static_cast<int>(listing.IDisassemble.size())) return;
  listing.ListIndex = index;
}

std::int16_t ShowDisassembly() {
  // Breakpoints overwritten by a new build leave before the listing shows
  // them, while the target is stopped and free to take the restores. Their
  // frames yield: a listing asked for meanwhile is done before this one
  // starts its lines.
  if (settings::TargetState == 1 && !targetlink::LinkHeld() && !DebuggerBusy()) (void)ForgetOverwrittenBreakpoints();
  EmptyLines();
  if (showView) showView();
  ExtrCount = ExtpCount = ExtsCount = 0;
  {
    OriginalCodeInImage original;  // the user's code, not the patches over it
    for (int i = 0; i < memory::SelCount; ++i) ListRange(memory::SelStart.Get(i), memory::SelEnd.Get(i));
  }
  std::int32_t first = 0;
  if (!listing.IDisassemble.empty() && LineAddress(listing.IDisassemble.front(), first)) {
    CurrentPosition = first;
    listing.ListIndex = 0;
  }
  Changed();
  return 0;
}

void RefreshDisassembler() {
  for (std::size_t i = 0; i < listing.IDisassemble.size(); ++i) {
    std::int32_t addr = 0;
    const bool hasAddress = LineAddress(listing.IDisassemble[i], addr);
    if (hasAddress && addr == CurrentPosition) listing.ListIndex = static_cast<int>(i);
    listing.IBreakpoints[i].assign(1, hasAddress && IsBreakpoint(addr) ? 'O' : ' ');
  }
  Changed();
}

void ClearListing() {
  EmptyLines();
  Changed();
}

void SetListingView(std::function<void()> show, std::function<void()> changed) {
  showView = std::move(show);
  changedView = std::move(changed);
}

}  // namespace debugger
