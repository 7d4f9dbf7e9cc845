// The logic of the "Memory Units" editor and of its three small dialogs
// ("New Section/Region", "Add Activation Register", "Add Feature"): the list
// lines, the edits of the working copy settings::MemUnitEdit, the field checks
// and the copy back into the unit table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/mem_units.h"

namespace targetconfig {

// The memory kinds of the "Type" list, in list order.
const std::array<const char*, 14>& MemoryKinds();
// The feature words of the "Add Feature" list, in list order.
const std::array<const char*, 7>& FeatureWords();

// Section lines: one per region, the first of a section beginning with
// "Section "; section[n] is the section that line n belongs to.
struct SectionLines {
  std::vector<std::string> lines;
  std::vector<int> section;
};
SectionLines MakeSectionLines(const settings::TMemUnit& unit);
// "SYSCON1=0x0008", one per activation register.
std::vector<std::string> ActivationLines(const settings::TMemUnit& unit);

class MemoryEditor {
 public:
  // Copies unit index of the table into the working copy.
  void GetMemUnit(int index);

  // Appends to the working copy; a full list gets a message and false.
  bool AddRegion(std::int32_t start, std::int32_t length, bool mappable, std::int32_t mapAddress,
                 const std::string& mapRegister, std::int32_t mapMask);
  bool AddActivate(const std::string& reg, std::int32_t mask);
  // A feature already present is not added again (true all the same).
  bool AddFeature(const std::string& feature);

  // The section that section line n belongs to, with all its regions.
  bool RemoveSectionAtLine(int line);
  bool RemoveActivate(int index);
  bool RemoveFeature(int index);

  // Field edits. The *Edited checks run after every change of the text and
  // put the stored value back when it fails; the *Left ones take the text
  // into the copy when the box loses the focus.
  void NameLeft(const std::string& text);
  void TypeLeft(const std::string& text);
  void BlankEdited(std::string& text);
  void BlankLeft(const std::string& text);
  void BurstsizeEdited(std::string& text);
  // A burst size outside 1 to 7FFF gets a message and the stored one back.
  void BurstsizeLeft(std::string& text);
  // A name of no existing file gets a message and false; the stored path stays.
  bool DriverPathLeft(const std::string& text);
  // Stores a new driver path; a changed one no longer names the loaded driver.
  void SetDriverPath(const std::string& path);

  // The texts the editor shows for the stored values.
  static std::string BlankText();
  static std::string BurstsizeText();

  // OK: the working copy goes into its slot of the table.
  void Ok();

 private:
  int editIndex_ = 0;
};

// ---- The three small dialogs ----------------------------------------------

// A box of a hexadecimal number (on losing the focus, or after every change
// of the activation mask): not hexadecimal gets
// "No hexadezimal Number" and the box is emptied. False when it failed.
bool CheckHexBox(std::string& text);
// A register box (hexadecimal, or the name of an SFR of the loaded table): a
// failure gets the message and the box is emptied.
bool RegisterNameLeft(std::string& text, const std::string& message);
// The message of the map register box of "New Section/Region".
inline const char* const kMapRegisterMessage = "No hexadezimal Number";
// The message of the register box of "Add Activation Register".
inline const char* const kActivateRegisterMessage = "No hexadezimal Number or valid SFR name";

struct RegionForm {
  std::string start, length, mapStart, mapRegister, mapMask;
};
struct RegionValues {
  std::int32_t start = 0, length = 0;
  bool mappable = false;  // a map start address was given
  std::int32_t mapAddress = 0;
  std::string mapRegister;
  std::int32_t mapMask = 0;
};
// OK of "New Section/Region": without a hexadecimal start and length the
// message "Please insert at least start address and length" and false (the
// dialog stays open); else the values for the editor's AddRegion.
bool CheckRegionForm(const RegionForm& form, RegionValues& values);

}  // namespace targetconfig
