// The logic of the "Configure" dialog: the register boxes with their checks
// and formats, the memory unit list with its "A" and "M" columns and the
// indexes read back from a line, the unit edits that act on the table at
// once, and the OK action that takes the dialog's values over.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/globals.h"

namespace targetconfig {

// A region's first and last address as the lists write them, 6 digits each,
// joined by joint.
std::string RegionRange(std::int32_t first, std::int32_t length, const char* joint);

// ---- Register boxes -------------------------------------------------------

inline constexpr int kRegisterBoxes = 17;
inline constexpr int kRegisterChecks = 15;

struct RegisterBox {
  const char* label;      // caption of the row ("FOCON", "Generic 1", "Addr.")
  const char* textName;   // "TFOCON"
  const char* checkName;  // "CFOCON"; the generic rows share one per data and address box
  int check;              // index of the check box, 0 to 14
  int digits;             // 4, or 6 for the generic address boxes
  bool addressTest;       // the address test ("No hexadecimal digit !") instead of the value test
  std::int32_t settings::TTargetConfig::*value;
  std::int16_t settings::TTargetConfig::*use;
};

// The 17 boxes in the order of the dialog.
const std::array<RegisterBox, kRegisterBoxes>& RegisterBoxes();

// The message the box's text earns, or the empty text when it passes: longer
// than 4 characters or not hexadecimal for a value box, not hexadecimal (more
// than 6 digits included) for an address box.
std::string RegisterTextFault(int box, const std::string& text);
// After an edit: a text that fails gets its message and is emptied.
void RegisterEdited(int box, std::string& text);
// When the box loses the focus: a text that is not empty ticks the row's check
// box and is written with the row's digits.
void RegisterLeft(int box, std::string& text, std::int16_t& check);

// ---- The dialog's values --------------------------------------------------

struct ConfigureForm {
  std::vector<std::string> types;  // the entries of the controller type list
  int typeIndex = -1;              // the chosen entry, -1 for none
  std::string clock;               // decimal, Hz
  std::array<std::string, kRegisterBoxes> registerText{};
  std::array<std::int16_t, kRegisterChecks> registerCheck{};
  std::int16_t einit = 0;

  std::string TypeText() const;
};

// The controller type list filled from CTypes.
void InitializeTypes(ConfigureForm& form);
// Fills the form from TargetConfig; the texts of unticked rows stay.
void GetPreferences(ConfigureForm& form);
// Copies the form into TargetConfig. Without a chosen type MCType stays; a
// clock that is not a 32-bit decimal keeps Clk.
void SetPreferences(const ConfigureForm& form);
// Empties the register texts and clears every check box (EINIT included).
void ClearConfig(ConfigureForm& form);
// The clock text as a 32-bit decimal: optional sign, digits only.
bool ParseClock(const std::string& text, std::int32_t& clock);

// OK: a clock that is not a 32-bit decimal gets a message and false (the
// dialog stays open). Otherwise the form goes into TargetConfig, a changed
// controller type loads its SFR definitions, and the main window's feature
// buttons, SFR window and controller type box are refreshed.
bool ConfigureOk(const ConfigureForm& form);

// The question of a controller type chosen by the user; on Yes the type's
// memory definition file replaces the unit table. True when it was loaded.
bool AskDefaultUnits(int typeIndex);

// ---- Memory unit list -----------------------------------------------------

struct MemoryListRow {
  std::string line;       // IMemoryList
  std::string activated;  // "A" column: "X" or " "
  std::string mapped;     // "M" column: "X" or " "
};

// One row per region of every section of every unit, in table order.
std::vector<MemoryListRow> MemoryListRows();

struct LineIndexes {
  int unit = 0;
  int section = 0;
  int region = 0;
};
// The three indexes at the end of a memory list line (the last three "@").
LineIndexes ReadLineIndexes(const std::string& line);

// Add: a new unit at the end of the table with the start values of a new
// unit; its index, or -1 with a message when the table is full.
int AddMemUnit();
// Remove: the units after it move one place down. False for no such unit.
bool RemoveMemUnit(int unit);
// "A" column: flips the unit's Activated when it has activation registers.
bool ToggleActivation(int unit);
// "M" column: when the region is mappable, every mappable region of the unit
// flips its own Mapped.
bool ToggleMapping(int unit, int section, int region);

}  // namespace targetconfig
