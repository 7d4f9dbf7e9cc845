// The "Load" dialog's logic: one dialog for five purposes (HEX file, script,
// preference file, flash driver, user-script button), each with its caption,
// file types, remembered drive, folder and file type, and OK action.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/file_browser.h"

namespace ui {

extern const char* const kSelectFileText;    // "Please select a file !"
extern const char* const kUserScriptPrompt;  // the user-script button question

// The answer to the user-script question as a button number 1 to 4 (a number
// with a fraction rounded, halves to even); 0 for anything else.
int UserScriptButtonAnswer(const std::string& answer);

class FileLoadDialog {
 public:
  // Prepares the dialog for type t (0 HEX file, 2 script, 3 preferences,
  // 4 driver, 5 user script; any other type has no file types), then
  // get_preferences.
  void SetType(std::uint8_t t);
  // Shows the remembered drive, folder and file type of the current type; a
  // place that cannot be shown gives "/" without a message.
  void get_preferences();
  // Remembers drive, folder, file type and the chosen file for the type.
  void set_preferences();

  // DFiletype: entry 0 the type's own pattern, entry 1 "*.*".
  void SelectFileType(int index);
  // XDrivelist change (a drive that cannot be read: the message, then "/").
  void ChooseDrive(const std::string& drive);
  // XDirlist change; false when the folder cannot be read (nothing changes).
  bool ChooseFolder(const std::string& folder);
  // XFilelist selection ("" none).
  void SelectFile(const std::string& name) { selectedFile_ = name; }

  // BOk and a double-click on a file: remembers the place; without a chosen
  // file "Please select a file !" and false (the dialog stays). Otherwise true:
  // the dialog hides and then calls Act with FullName().
  bool Accept();
  // What OK does with the chosen file, by type.
  void Act(const std::string& fullName);
  // Esc on BOk or in the file list: the stop request of a running script.
  void Escape();

  std::uint8_t LoadType() const { return loadType_; }
  const std::string& Caption() const { return caption_; }
  const std::vector<std::string>& FileTypes() const { return browser_.FileTypes(); }
  int FileTypeIndex() const { return browser_.FileTypeIndex(); }
  const std::string& FilePattern() const { return browser_.OwnPattern(); }
  const std::string& SelectedFile() const { return selectedFile_; }
  std::string FullName() const { return browser_.FullName(selectedFile_); }
  const FileBrowser& Browser() const { return browser_; }

 private:
  bool HasSlot() const;
  void AssignUserScript(const std::string& fullName);

  std::uint8_t loadType_ = 0;
  std::string caption_ = "Load";
  std::string selectedFile_;
  FileBrowser browser_;
};

}  // namespace ui
