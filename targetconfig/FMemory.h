// "Memory Units": edits one memory unit of the table through the working copy
// settings::MemUnitEdit (general fields, sections, activation registers,
// driver path, features); OK copies it back into the unit's slot.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "targetconfig/memory_editor.h"

class FMemoryActivate;
class FMemoryFeature;
class FMemoryRegions;
class QComboBox;
class QLineEdit;
class QListWidget;

class FMemory : public QDialog {
  Q_OBJECT

 public:
  explicit FMemory(QWidget* parent = nullptr);

  // Fills the memory kind list (again); the constructor has done it once.
  void initialize();
  // Copies unit index (0 to 32) into the working copy and shows it.
  void GetMemUnit(int index);
  // Shows the working copy in every control.
  void RefreshAll();
  // Called back by the three small dialogs; each appends to the copy and
  // refreshes (a full list is refused with a message).
  void AddRegion(std::int32_t start, std::int32_t length, bool mappable, std::int32_t mapAddress,
                 const std::string& mapRegister, std::int32_t mapMask);
  void AddActivate(const std::string& reg, std::int32_t mask);
  void AddFeature(const std::string& feature);

  // The "..." button runs this; the main window sets it to show the file load
  // dialog for a driver (type 4), which writes MemUnitEdit.DriverPath. The
  // path box then shows MemUnitEdit.DriverPath.
  std::function<void()> BrowseDriver;

  FMemoryRegions* regionsDialog() const { return regions_; }
  FMemoryActivate* activateDialog() const { return activate_; }
  FMemoryFeature* featureDialog() const { return feature_; }

 private:
  void Build();
  void Ok();
  void Browse();
  // The burst size box was left: its text goes into the copy, or the stored
  // size comes back.
  void BurstsizeLeft();
  // The leave handler of the box that has the focus, for a button pressed
  // from the keyboard (which leaves the focus where it was).
  void CommitFocused();

  targetconfig::MemoryEditor editor_;
  FMemoryRegions* regions_ = nullptr;
  FMemoryActivate* activate_ = nullptr;
  FMemoryFeature* feature_ = nullptr;
  QLineEdit* name_ = nullptr;
  QComboBox* type_ = nullptr;
  QLineEdit* blank_ = nullptr;
  QLineEdit* burst_ = nullptr;
  QListWidget* sections_ = nullptr;
  QListWidget* activateList_ = nullptr;
  QLineEdit* driverPath_ = nullptr;
  QListWidget* features_ = nullptr;
};
