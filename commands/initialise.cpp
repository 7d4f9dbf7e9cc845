// The register initialisation after a connect and the relocation of the
// running monitor kernel.
#include "commands/initialise.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "commands/image_commands.h"
#include "commands/sfr_refresh.h"
#include "commands/terminal_line.h"
#include "frontend/host.h"
#include "link/frames.h"
#include "link/serial_port.h"
#include "link/transport.h"
#include "memory/intel_hex.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "memory/text_helpers.h"
#include "settings/globals.h"
#include "settings/sfr_lines.h"
#include "settings/sfr_table.h"

namespace commands {
namespace {

struct InitRegister {
  const char* name;  // SFR name, or nullptr for a generic register
  const std::int16_t* use;
  const std::int32_t* value;
  const std::int32_t* address;  // generic registers only
  const char* line;
};

// Refused before anything changes: a copy that overlapped the running kernel
// would overwrite it while it is being copied, one past FFFFFF has no place in
// the target, and the copy goes as one block (at most 65535 bytes). False,
// with its line, for a move that cannot be made.
bool MoveFits(std::int32_t oldStart, std::int32_t oldEnd, std::int32_t newAddr, std::int64_t newEnd) {
  const std::int64_t len = static_cast<std::int64_t>(oldEnd) - oldStart + 1;
  if (len < 1 || len > 0xFFFF || oldStart < 0) {
    Line("*ERROR: Monitor range " + memory::HexStr(oldStart, 6) + " to " + memory::HexStr(oldEnd, 6) +
         " can not be moved as one block");
    return false;
  }
  if (newAddr < 0 || newEnd >= memory::kMemSize) {
    Line("*ERROR: Monitor area " + memory::HexStr(newAddr, 6) + " to " +
         memory::HexStr(static_cast<std::int32_t>(std::min<std::int64_t>(newEnd, 0x7FFFFFFF)), 6) +
         " lies outside the target memory");
    return false;
  }
  if (newAddr <= oldEnd && newEnd >= oldStart) {
    Line("*ERROR: Monitor area " + memory::HexStr(newAddr, 6) + " to " +
         memory::HexStr(static_cast<std::int32_t>(newEnd), 6) + " overlaps the running monitor");
    return false;
  }
  return true;
}

// The image bytes of an area with their Defined, Valid and Protected marks,
// to put back as they were.
class AreaMarks {
 public:
  AreaMarks(std::int32_t start, std::size_t count) : start_(start), data_(count), flags_(count) {
    for (std::size_t k = 0; k < count; ++k) {
      const auto a = static_cast<std::int32_t>(start + k);
      data_[k] = memory::GetMemByte(a);
      flags_[k] = static_cast<std::uint8_t>((memory::IsMemDefined(a) ? memory::kDefined : 0) |
                                            (memory::IsMemValid(a) ? memory::kValid : 0) |
                                            (memory::IsMemProtected(a) ? memory::kProtected : 0));
    }
  }
  std::uint8_t Byte(std::size_t k) const { return data_[k]; }
  void Restore() const {
    for (std::size_t k = 0; k < data_.size(); ++k) {
      const auto a = static_cast<std::int32_t>(start_ + k);
      memory::SetMemByte(a, data_[k]);
      memory::SetMemDefined(a, (flags_[k] & memory::kDefined) != 0);
      memory::SetMemValid(a, (flags_[k] & memory::kValid) != 0);
      memory::SetMemProtected(a, (flags_[k] & memory::kProtected) != 0);
    }
  }

 private:
  std::int32_t start_;
  std::vector<std::uint8_t> data_;
  std::vector<std::uint8_t> flags_;
};

// The range clipboard gets the kernel's ranges at its link address, and the
// view goes to where the monitor runs, as a cut and paste of the kernel
// image there would leave them; the image itself is not touched.
void KeepKernelRanges(const memory::HexFileData& kernel, std::int32_t monitorStart) {
  memory::ClearSelections();
  for (auto at = kernel.begin(); at != kernel.end();) {
    auto end = at;
    while (std::next(end) != kernel.end() && std::next(end)->first == end->first + 1) ++end;
    memory::AddSelection(at->first, end->first);
    at = std::next(end);
  }
  (void)DoCopy();
  frontend::host().GotoPage(NearestRow(monitorStart));
  frontend::host().RefreshMemory();
}

}  // namespace

int16_t DoInitialize() {
  frontend::Hourglass hourglass;
  if (settings::TargetState != 1) {
    Line("*ERROR: Not Connected to Target");
    return -100;
  }
  const settings::TTargetConfig& c = settings::TargetConfig;
  // The order is the chip's: SYSCON1 before SYSCON0, the DPPs before the
  // generic registers, whatever the order of the configuration fields.
  const InitRegister regs[] = {
      {"FOCON", &c.UseFOCON, &c.FOCON, nullptr, "FOCON"},
      {"FCONCS0", &c.UseFCONCS0, &c.FCONCS0, nullptr, "FCONCS0"},
      {"TCONCS0", &c.UseTCONCS0, &c.TCONCS0, nullptr, "TCONCS0"},
      {"EBCMOD0", &c.UseEBCMOD0, &c.EBCMOD0, nullptr, "EBCMOD0"},
      {"EBCMOD1", &c.UseEBCMOD1, &c.EBCMOD1, nullptr, "EBCMOD1"},
      {"SYSCON1", &c.UseSYSCON1, &c.SYSCON1, nullptr, "SYSCON1"},
      {"SYSCON0", &c.UseSYSCON0, &c.SYSCON0, nullptr, "SYSCON0"},
      {"SYSCON3", &c.UseSYSCON3, &c.SYSCON3, nullptr, "SYSCON3"},
      {"RSTCON", &c.UseRSTCON, &c.RSTCON, nullptr, "RSTCON"},
      {"DPP0", &c.UseDPP0, &c.DPP0, nullptr, "DPP0"},
      {"DPP1", &c.UseDPP1, &c.DPP1, nullptr, "DPP1"},
      {"DPP2", &c.UseDPP2, &c.DPP2, nullptr, "DPP2"},
      {"DPP3", &c.UseDPP3, &c.DPP3, nullptr, "DPP3"},
      {nullptr, &c.UseGEN1, &c.GEN1Data, &c.GEN1Addr, "Generic Register 1"},
      {nullptr, &c.UseGEN2, &c.GEN2Data, &c.GEN2Addr, "Generic Register 2"},
  };
  for (const InitRegister& r : regs) {
    if (*r.use != 1) continue;
    const std::int32_t a = r.name ? settings::GetSfrAddress(r.name) : *r.address;
    if (a < 0) {
      Line(std::string("*ERROR: Initialisation: ") + r.line + " not found in the SFR table");
      continue;
    }
    const std::int32_t word = *r.value & 0xFFFF;  // only the low 16 bits are written
    memory::SetMemByte(a, static_cast<std::uint8_t>(word & 0xFF));
    memory::SetMemByte(a + 1, static_cast<std::uint8_t>(word >> 8));
    memory::SetMemDefined(a, true);
    memory::SetMemDefined(a + 1, true);
    (void)targetlink::Cmd_WriteWord(a, word);
    Line(std::string("*Initialisation: Write to ") + r.line);
  }
  if (c.UseEINIT == 1) {
    (void)targetlink::Cmd_Einit();  // after the last register write
    Line("*Initialisation: Call EINIT Command");
  }
  return 0;
}

int16_t DoMoveMonitor(int32_t newAddr) {
  frontend::Hourglass hourglass;
  if (settings::TargetState != 1) {
    Line("*ERROR: Not Connected to Target");
    return -100;
  }
  const std::int32_t oldStart = settings::MonitorStart, oldEnd = settings::MonitorEnd;
  const std::int64_t len = static_cast<std::int64_t>(oldEnd) - oldStart + 1;
  const std::int64_t newEnd = static_cast<std::int64_t>(newAddr) + len - 1;
  if (!MoveFits(oldStart, oldEnd, newAddr, newEnd)) return -1;
  const std::string kernelFile = InProgramFolder(settings::KLine == 1 ? settings::MonitorKLineFile
                                                                      : settings::MonitorFile);
  if (!memory::FileExists(kernelFile, false)) {
    Line("*ERROR: File " + kernelFile + " not found");
    return -1;
  }
  // The relocation keeps the line from the copy to the new kernel's answer.
  targetlink::LinkHold hold;
  if (!hold) {
    Line("*ERROR: download not successful");
    return -1;
  }

  // A fresh kernel image from its file, laid out from where the monitor runs
  // now (from its link address, the file's lowest, when it has never been
  // moved). The file is read apart from the image: once the monitor has
  // moved away, its home area holds the user's data, which stays. A kernel
  // file that stops part-way (its reader has said where) would put a partial
  // monitor on the target: nothing is moved then.
  memory::HexFileData kernel;
  if (memory::ReadHexFile(kernelFile, kernel) != memory::HexLoadResult::kLoaded) return -1;
  KeepKernelRanges(kernel, oldStart);

  const auto n = static_cast<std::size_t>(len);
  const std::int32_t link = kernel.empty() ? oldStart : kernel.begin()->first;
  std::vector<std::uint8_t> code(n);
  for (std::size_t k = 0; k < n; ++k) {
    // Where the file has a gap, the byte that the monitor's area holds stays.
    const auto at = kernel.find(static_cast<std::int32_t>(link + k));
    code[k] = at != kernel.end() ? at->second : memory::GetMemByte(static_cast<std::int32_t>(oldStart + k));
  }
  const AreaMarks oldArea(oldStart, n), newArea(newAddr, n);
  for (std::size_t k = 0; k < n; ++k) {
    const auto from = static_cast<std::int32_t>(oldStart + k), to = static_cast<std::int32_t>(newAddr + k);
    memory::SetMemByte(to, code[k]);
    memory::SetMemDefined(to, true);
    memory::SetMemValid(to, true);
    memory::SetMemProtected(to, true);
    memory::SetMemDefined(from, false);
    memory::SetMemValid(from, false);
    memory::SetMemProtected(from, false);
  }

  const int16_t written = targetlink::Cmd_Write(newAddr, static_cast<std::int32_t>(len));
  if (written != 0 && written != -1 && written != -5) {
    // The target did not confirm the copy: no jump into it. The old kernel
    // keeps running where it was, with its marks; the new area gets back
    // what it held. The target may hold part of the copy there, so a byte
    // stays Valid only where the copy's byte is the one it had.
    oldArea.Restore();
    newArea.Restore();
    for (std::size_t k = 0; k < n; ++k)
      if (newArea.Byte(k) != code[k]) memory::SetMemValid(static_cast<std::int32_t>(newAddr + k), false);
    memory::ClearSelections();
    Line("*ERROR: download not successful");
    return -1;
  }

  std::int16_t answer = -1;
  {
    // Unsolicited receive stays off from the jump until the new kernel's
    // announcement has been taken, so that the serial event cannot take it.
    targetlink::UnsolicitedOff quiet;
    (void)targetlink::Cmd_Jmp(newAddr);
    targetlink::SetReceiveThreshold(0);
    answer = targetlink::SSReceive();
  }
  settings::MonitorStart = newAddr;
  settings::MonitorEnd = static_cast<std::int32_t>(newEnd);
  memory::ClearSelections();
  if (answer != settings::A_APPLICATION_STARTED) {
    Line("*ERROR: Tovirex Acknowledge not Received");
    return -1;
  }
  Line("*ToviRex successfully moved to " + memory::HexStr(newAddr, 6));
  frontend::host().RefreshMemory();
  commands::RefreshSfr();
  return 0;
}

}  // namespace commands
