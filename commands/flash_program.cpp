// Flash programming: the walk over the sorted selection list that cuts the
// selected bytes into aligned bursts per memory unit, erases each section a
// burst writes selected bytes into first (the intelligent variant), and
// programs every burst through the unit's driver.
#include "commands/flash_program.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "commands/flash_driver.h"
#include "commands/terminal_line.h"
#include "frontend/host.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "settings/globals.h"
#include "settings/mem_units.h"

namespace commands {

namespace {

// Where the walk stands. A burst covers [start, end].
struct Walk {
  bool eraseSections = false;
  std::set<std::pair<std::int16_t, std::int16_t>> erased;  // (unit, section) erased in this run
  std::int32_t lastBurstStart = 0;
  std::int32_t lastBurstEnd = -1;  // no burst yet
  std::int32_t count = 0;          // bytes programmed, whole bursts
};

struct Burst {
  std::int32_t start;
  std::int32_t end;
  std::int32_t Length() const { return end - start + 1; }
};

std::int16_t UnitAt(std::int32_t address) {
  std::int16_t unit = -1, section = -1, region = -1;
  settings::FindUnitSection(address, unit, section, region);
  return unit;
}

// The burst that programs a: the block of the unit's burst size, aligned to
// that size, that holds a, cut to the addresses around a that belong to the
// same unit. A driver gets no byte of another unit, nor of none, where units
// meet inside a block.
Burst BurstAt(std::int16_t unit, std::int32_t a) {
  const std::int32_t size = settings::MemUnits[unit].Burstsize;
  const std::int32_t blockStart = a - a % size;
  const std::int32_t blockEnd = blockStart + size - 1;
  Burst burst{a, a};
  while (burst.start > blockStart && UnitAt(burst.start - 1) == unit) --burst.start;
  while (burst.end < blockEnd && UnitAt(burst.end + 1) == unit) ++burst.end;
  return burst;
}

// The burst's bytes: the selected image bytes, the unit's blank value elsewhere.
std::vector<std::uint8_t> BuildBurst(const settings::TMemUnit& unit, const Burst& burst) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(burst.Length()), unit.Blank);
  for (std::int32_t addr = burst.start; addr <= burst.end; ++addr)
    if (memory::IsSelected(addr)) bytes[static_cast<std::size_t>(addr - burst.start)] = memory::GetMemByte(addr);
  return bytes;
}

// Erases (unit, section) unless this run did so already: a selection list
// that comes back into a section must not lose what was programmed there.
std::int16_t EraseOnce(Walk& walk, std::int16_t unit, std::int16_t section) {
  if (!walk.eraseSections || !settings::HasFeature(unit, "ERASE")) return 0;
  if (!walk.erased.insert({unit, section}).second) return 0;
  Line("*Program: Erasing sector " + std::to_string(section));
  DriverRegisters regs = EraseSectorRegisters(section);
  if (CallDriver(settings::MemUnits[unit], regs) != 0) {
    Line("*ERROR: Erase not successful");
    return -1;
  }
  return 0;
}

// Erases, before a burst goes out, each section of the unit that holds a
// selected byte of it: the section of the walk's address first, then any
// other one the burst reaches into (a section boundary need not lie on a
// burst boundary), so that entering that section later does not wipe what
// this burst programs there. A section the burst only fills with the blank
// value keeps its contents.
std::int16_t EraseForBurst(Walk& walk, std::int16_t unit, std::int16_t section, const Burst& burst) {
  if (EraseOnce(walk, unit, section) != 0) return -1;
  if (!walk.eraseSections) return 0;
  for (std::int32_t addr = burst.start; addr <= burst.end; ++addr) {
    if (!memory::IsSelected(addr)) continue;
    std::int16_t u = -1, s = -1, r = -1;
    settings::FindUnitSection(addr, u, s, r);
    if (u == unit && s != -1 && EraseOnce(walk, unit, s) != 0) return -1;
  }
  return 0;
}

// Sends one burst to the buffer and has the driver program it.
std::int16_t ProgramBurst(const settings::TMemUnit& unit, const Burst& burst) {
  const std::vector<std::uint8_t> bytes = BuildBurst(unit, burst);
  if (WriteDriverBuffer(unit.DriverBufferAddress, bytes) != 0) return -1;
  DriverRegisters regs = ProgramBurstRegisters(unit.DriverBufferAddress, burst.Length(), burst.start);
  const std::int16_t called = CallDriver(unit, regs);
  // The driver's verdict is R15 in the target's register bank, read after
  // every call: a result that cannot be read counts as a failed burst.
  std::int32_t r15 = -1;
  const bool read = ReadDriverR15(r15);
  return (called == 0 && read && r15 == 0) ? 0 : -1;
}

// Walks one selection. 0, or the failure result (its line already printed).
std::int16_t WalkSelection(Walk& walk, std::int32_t selStart, std::int32_t selEnd) {
  std::int32_t a = selStart;
  while (a <= selEnd) {
    std::int16_t unit = -1, section = -1, region = -1;
    settings::FindUnitSection(a, unit, section, region);
    if (unit == -1) {  // outside every unit (or in one not activated)
      ++a;
      continue;
    }
    settings::TMemUnit& u = settings::MemUnits[unit];
    if (u.Burstsize < 1) {
      Line("*ERROR: Burstsize of " + u.Name + " must be 1 or more");
      return -1;
    }
    if (!u.DriverLoaded) {
      if (LoadDriver(unit, "*Program: loading driver ") != 0) return -2;
      memory::RestoreSelections();  // the walk goes on over the user's list
      frontend::host().GotoPage(memory::SelStart(0) / 16);
      frontend::host().RefreshMemory();
      frontend::host().SetHourglass(true);
    }
    // The last burst programmed every selected byte it holds, also those of
    // this selection where the two selections share a block. Bursts never
    // overlap: each lies in one unit, within one aligned block of it.
    if (a >= walk.lastBurstStart && a <= walk.lastBurstEnd) {
      a = walk.lastBurstEnd + 1;
      continue;
    }
    const Burst burst = BurstAt(unit, a);
    if (EraseForBurst(walk, unit, section, burst) != 0) return -1;
    if (ProgramBurst(u, burst) != 0) {
      Line("*ERROR: Program not successful");
      return -1;
    }
    walk.lastBurstStart = burst.start;
    walk.lastBurstEnd = burst.end;
    const std::int32_t before = walk.count;
    walk.count += burst.Length();
    a = burst.end + 1;
    if (walk.count / 1024 != before / 1024)
      Line("*Program: " + std::to_string(walk.count) + " bytes programmed ");
  }
  return 0;
}

std::int16_t RunProgram(bool eraseSections) {
  if (settings::TargetState != 1) {
    Line("*ERROR: Not Connected to Target");
    frontend::host().RefreshStatus();
    return -100;
  }
  frontend::host().SetHourglass(true);
  memory::SortSelections();
  memory::SaveSelections();

  Walk walk;
  walk.eraseSections = eraseSections;
  std::int16_t result = 0;
  const int selCount = memory::SelCount;
  for (int s = 0; s < selCount && result == 0; ++s)
    result = WalkSelection(walk, memory::SelStart(s), memory::SelEnd(s));

  memory::RestoreSelections();
  if (result == 0) {
    frontend::host().GotoPage(memory::SelCount > 0 ? memory::SelStart(0) / 16 : 0);
    frontend::host().RefreshMemory();
    Line("*Program:" + std::to_string(walk.count) + " bytes successfully programmed");
  }
  frontend::host().SetHourglass(false);
  return result;
}

}  // namespace

std::int16_t FlashProgram() { return RunProgram(false); }
std::int16_t FlashIProgram() { return RunProgram(true); }

}  // namespace commands
