// "Configure": controller type and clock, the registers written after every
// connect with their use flags, EINIT, and the memory unit list with its "A"
// (activated) and "M" (mapped) columns. Unit edits act on the table at once;
// the other values reach the target configuration only through OK.
#pragma once

#include <QDialog>
#include <array>

#include "targetconfig/configure.h"

class FMemory;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

class FConfigure : public QDialog {
  Q_OBJECT

 public:
  // Makes its memory units editor (with that editor's small dialogs) too.
  explicit FConfigure(QWidget* parent = nullptr);

  // Empties the memory lists, the register boxes and every check box.
  void clear_config();
  // Fills the controller type list from the controller type table.
  void initialize();
  // Shows the target configuration and the memory unit table.
  void get_preferences();
  // Copies the dialog's values into the target configuration.
  void set_preferences();
  // Rebuilds the memory list and its two mark columns from the unit table.
  void RefreshMemoryList();

  // The memory units editor that Add and Edit open.
  FMemory* memoryEditor() const { return memory_; }

 private:
  void Build();
  QWidget* BuildRegisters();
  QWidget* BuildMemory();
  targetconfig::ConfigureForm ReadForm() const;
  void ShowForm(const targetconfig::ConfigureForm& form);
  void RegisterLeft(int box);
  void Ok();
  void Add();
  void Edit();
  void Remove();
  // DMCType's question of the type's default units, while the window is shown.
  void ChooseType(int index);
  void ToggleActivation(int row);
  void ToggleMapping(int row);
  int SelectedUnit() const;
  void OpenEditor(int unit);

  FMemory* memory_ = nullptr;
  QComboBox* type_ = nullptr;
  QLineEdit* clock_ = nullptr;
  std::array<QLineEdit*, targetconfig::kRegisterBoxes> registers_{};
  std::array<QCheckBox*, targetconfig::kRegisterChecks> checks_{};
  QCheckBox* einit_ = nullptr;
  QListWidget* activated_ = nullptr;
  QListWidget* mapped_ = nullptr;
  QListWidget* list_ = nullptr;
  bool typeJustChosen_ = false;  // the change of a choice whose second signal may follow
};
