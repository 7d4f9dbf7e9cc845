// The logic of the two save dialogs: "Save File as" writes the memory image
// as Intel HEX (the selections or one block), the preference save dialog
// writes an INI file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/file_browser.h"

namespace ui {

extern const char* const kInsertFilenameText;  // "Please insert a filename !"
extern const char* const kNoHexNumberText;     // "No Hexadecimal number !"
extern const char* const kRecordSizeText;      // a record size outside 1 to 255
extern const char* const kBlockOrderText;      // a block that starts above its end

// The leading decimal number of a text (blanks before it allowed, a fraction
// rounded halves to even), as the record size box is read. 0 when the text
// starts with no number; false when the value does not fit 16 bits signed.
bool LeadingDecimal(const std::string& text, std::int32_t& value);

class SaveAsDialog {
 public:
  // Fills the file-type list once, then get_preferences.
  void initialize();
  // Every box and option from the "Save File as" settings; drive and folder
  // as remembered, "/" when they cannot be shown.
  void get_preferences();
  // The settings from the boxes (a record size outside 1 to 255 is not taken).
  void set_preferences();

  void OBySelection_Click();
  void OByBlock_Click();
  void O20_Click() { o20_ = true; }
  void O32_Click() { o20_ = false; }
  // Change of an address box: text that is not hexadecimal (or longer than six
  // digits) gives "No Hexadecimal number !" and becomes "0".
  void AddressChanged(std::string& text);
  // Focus loss of an address box: six upper-case digits.
  static void AddressLeft(std::string& text);
  void XFilelist_Click(const std::string& name) { fileName = name; }
  void SelectFileType(int index) { browser_.SelectFileType(index); }
  void ChooseDrive(const std::string& drive) { browser_.ChooseDrive(drive); }
  bool ChooseFolder(const std::string& folder) { return browser_.SetFolder(folder); }

  // BOk: true when the dialog hides (also when the user kept an existing
  // file); false when it stays (no name, a refused record size or block).
  bool Ok();

  // The boxes' texts, as the window shows them.
  std::string fileName;
  std::string recordSize;
  std::string startAddress;
  std::string endAddress;

  bool O20() const { return o20_; }
  bool BySelection() const { return bySelection_; }
  // The address boxes are enabled only for a block.
  bool AddressesEnabled() const { return !bySelection_; }
  const std::vector<std::string>& FileTypes() const { return browser_.FileTypes(); }
  int FileTypeIndex() const { return browser_.FileTypeIndex(); }
  const FileBrowser& Browser() const { return browser_; }
  // Where the focus goes when Ok keeps the dialog open: the name box or the
  // record size box.
  enum class Focus { Filename, Recordsize, StartAddress };
  Focus FocusAfterRefusal() const { return focus_; }

 private:
  bool o20_ = true;
  bool bySelection_ = true;
  Focus focus_ = Focus::Filename;
  FileBrowser browser_;
};

// The preference save dialog (only type 3, "Save Preferences", is used).
class FileSaveDialog {
 public:
  void SetType(std::uint8_t t);
  void get_preferences();
  void set_preferences();
  void XFilelist_Click(const std::string& name) { fileName = name; }
  void SelectFileType(int index) { browser_.SelectFileType(index); }
  void ChooseDrive(const std::string& drive) { browser_.ChooseDrive(drive); }
  bool ChooseFolder(const std::string& folder) { return browser_.SetFolder(folder); }
  // BOk: false (the dialog stays) without a name; else the file is written
  // (an existing one overwritten) and true.
  bool Ok();

  std::string fileName;

  std::uint8_t LoadType() const { return loadType_; }
  const std::string& Caption() const { return caption_; }
  const std::vector<std::string>& FileTypes() const { return browser_.FileTypes(); }
  int FileTypeIndex() const { return browser_.FileTypeIndex(); }
  const FileBrowser& Browser() const { return browser_; }

 private:
  bool HasSlot() const;

  std::uint8_t loadType_ = 0;
  std::string caption_ = "Save";
  FileBrowser browser_;
};

}  // namespace ui
