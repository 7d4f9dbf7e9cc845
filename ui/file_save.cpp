// The logic of the "Save File as" and preference save dialogs.
#include "ui/file_save.h"

#include <algorithm>

#include "commands/image_commands.h"
#include "commands/interpreter.h"
#include "frontend/host.h"
#include "memory/intel_hex.h"
#include "memory/text_helpers.h"
#include "platform/dialogs.h"
#include "settings/globals.h"
#include "settings/preferences.h"
#include "ui/select_range.h"

namespace ui {
namespace {

// Holds the logic of two save dialogs, one for memory contents as a hex file and one for
// preferences. In both, get_preferences fills the fields from the global settings and
// set_preferences writes them back. Ok first stores the entries, then checks them, completes the
// file name, writes, and reads the folder again so that a new file is listed. A false result means
// an entry was refused with a message; true does not prove that a file was written.
bool RecordSizeOf(const std::string& text, std::int32_t& size) {
  return LeadingDecimal(text, size) && size >= 1 && size <= 255;
}

}  // namespace

const char* const kInsertFilenameText = "Please insert a filename !";
const char* const kNoHexNumberText = "No Hexadecimal number !";
const char* const kRecordSizeText = "Please insert a record size from 1 to 255 !";
const char* const kBlockOrderText = "The Startaddress lies above the Endaddress !";

// Blank text counts as 0 and succeeds, so a caller that needs a positive number must check the
// range itself, as RecordSizeOf does. On failure value is 0 as well.
bool LeadingDecimal(const std::string& text, std::int32_t& value) {
  value = 0;
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return true;
  std::string number = text.substr(first);
  // ".5" is a number here as much as "0.5": the reader wants a digit before the point.
  const std::size_t digit = number[0] == '+' || number[0] == '-' ? 1 : 0;
  // The zero goes in behind a sign: "-.5" has digit = 1 and becomes "-0.5".
  if (digit < number.size() && number[digit] == '.') number.insert(digit, "0");
  const std::int64_t n = commands::LeadingDecimal(number);
  // Only the signed 16-bit range passes: 32767 is accepted, 32768 is not.
  if (n < -32768 || n > 32767) return false;
  value = static_cast<std::int32_t>(n);
  return true;
}

// ---- "Save File as" --------------------------------------------------------

void SaveAsDialog::initialize() {
  // The file types come first, because get_preferences checks the remembered entry against this
  // list.
  browser_.SetFileTypes("Intel hex files (*.hex;*.h86)", "*.hex;*.h86");
  get_preferences();
}

void SaveAsDialog::get_preferences() {
  recordSize = std::to_string(settings::SaveAsRecordSize);
  startAddress = memory::HexStr(settings::SaveAsStart, 6);
  endAddress = memory::HexStr(settings::SaveAsEnd, 6);
  fileName = settings::SaveAsFile;
  // A stored format other than 20 or 32 leaves the present choice alone; the location below is
  // treated the same way.
  if (settings::SaveAsFormat == 20) o20_ = true;
  if (settings::SaveAsFormat == 32) o20_ = false;
  if (settings::SaveAsLocation == 0) bySelection_ = true;
  if (settings::SaveAsLocation == 1) bySelection_ = false;
  // The text fields are filled before this, so an unreadable folder loses only the place and file
  // type, not the other entries.
  if (!browser_.SetFolder(settings::SaveAsPath)) {
    browser_.FallBack();
    return;
  }
  SelectFileType(browser_.FileTypeOrFirst(settings::SaveAsFileType));
}

void SaveAsDialog::set_preferences() {
  // A size the dialog refuses is not kept for the next opening nor for _save.
  if (std::int32_t size = 0; RecordSizeOf(recordSize, size))
    settings::SaveAsRecordSize = static_cast<std::int16_t>(size);
  // A negative result marks text that is no hex number; the setting then keeps its earlier
  // address.
  if (const std::int32_t v = memory::HexVal(startAddress); v >= 0) settings::SaveAsStart = v;
  if (const std::int32_t v = memory::HexVal(endAddress); v >= 0) settings::SaveAsEnd = v;
  settings::SaveAsFile = fileName;
  settings::SaveAsFormat = o20_ ? 20 : 32;
  settings::SaveAsLocation = bySelection_ ? 0 : 1;
  settings::SaveAsDrive = browser_.Drive();
  settings::SaveAsPath = browser_.Folder();
  settings::SaveAsFileType = static_cast<std::int16_t>(std::max(0, browser_.FileTypeIndex()));
}

void SaveAsDialog::OBySelection_Click() {
  bySelection_ = true;
  // Stored at once, without waiting for set_preferences.
  settings::SaveAsLocation = 0;
}

void SaveAsDialog::OByBlock_Click() {
  bySelection_ = false;
  settings::SaveAsLocation = 1;
}

void SaveAsDialog::AddressChanged(std::string& text) {
  if (memory::HexVal(text) != -1) return;
  platform::MessageBox(kNoHexNumberText);
  // Puts a valid number back in the caller's text, so the next check starts from 0.
  text = "0";
}

void SaveAsDialog::AddressLeft(std::string& text) { text = FormatAddressText(text); }

bool SaveAsDialog::Ok() {
  set_preferences();
  if (fileName.empty()) {
    platform::MessageBox(kInsertFilenameText);
    focus_ = Focus::Filename;
    return false;
  }
  std::int32_t size = 0;
  if (!RecordSizeOf(recordSize, size)) {
    platform::MessageBox(kRecordSizeText);
    focus_ = Focus::Recordsize;
    return false;
  }
  const std::int32_t start = memory::HexVal(startAddress);
  const std::int32_t end = memory::HexVal(endAddress);
  // The addresses count only for a block; with "by selection" they may hold anything. Equal
  // addresses pass, since only start > end is refused.
  if (!bySelection_ && (start < 0 || end < 0 || start > end)) {
    platform::MessageBox(kBlockOrderText);
    focus_ = Focus::StartAddress;
    return false;
  }
  // The extension is added only while the hex entry is chosen and the name has no dot: "fw"
  // becomes "fw.hex", "fw.bin" stays. This comes after set_preferences, so the setting keeps the
  // name as it was typed.
  if (browser_.FileTypeIndex() == 0 && fileName.find('.') == std::string::npos) fileName += ".hex";
  const std::string full = browser_.FullName(fileName);
  // True: the file exists and the user keeps it.
  if (memory::FileExists(full, true)) return true;
  const int recordType = o20_ ? memory::kHexFormat2 : memory::kHexFormat4;
  if (!bySelection_) {
    (void)memory::SaveHexBlock(full, start, end, size, recordType);
  } else {
    // The hourglass is tied to this branch and ends with it, before the folder is read again.
    frontend::Hourglass hourglass;
    (void)commands::DoSave(full, static_cast<std::int16_t>(size), static_cast<std::uint8_t>(recordType));
  }
  browser_.Reread();
  return true;
}

// ---- "Save Preferences" ----------------------------------------------------

bool FileSaveDialog::HasSlot() const { return loadType_ < settings::kDialogSlots; }

void FileSaveDialog::SetType(std::uint8_t t) {
  loadType_ = t;
  browser_.ClearFileTypes();
  // Types other than 3 get no file types and keep the caption they had. Unlike the load dialog's
  // SetType, this one does not call get_preferences, so the remembered place has to be fetched
  // separately.
  if (t != 3) return;
  caption_ = "Save Preferences";
  browser_.SetFileTypes("Preference files (*.ini)", "*.ini");
}

void FileSaveDialog::get_preferences() {
  // HasSlot is tested first because it guards the index into SavePath. On failure the name is
  // cleared too, so a remembered name is not offered for a folder it did not come from.
  if (!HasSlot() || !browser_.SetFolder(settings::SavePath[loadType_])) {
    browser_.FallBack();
    fileName.clear();
    return;
  }
  SelectFileType(browser_.FileTypeOrFirst(settings::SaveFileType[loadType_]));
  fileName = settings::SaveFile[loadType_];
}

void FileSaveDialog::set_preferences() {
  if (!HasSlot()) return;
  settings::SavePath[loadType_] = browser_.Folder();
  settings::SaveDrive[loadType_] = browser_.Drive();
  // Without file types the index is -1, and 0 is stored instead.
  settings::SaveFileType[loadType_] = static_cast<std::int16_t>(std::max(0, browser_.FileTypeIndex()));
  settings::SaveFile[loadType_] = fileName;
}

bool FileSaveDialog::Ok() {
  set_preferences();
  if (fileName.empty()) {
    platform::MessageBox(kInsertFilenameText);
    return false;
  }
  frontend::Hourglass hourglass;
  // A local copy takes the extension, so fileName and the setting keep what was typed.
  std::string full = browser_.FullName(fileName);
  // Only type 3 writes anything; for other types Ok just stores the settings, reads the folder
  // again and returns true.
  if (loadType_ == 3) {
    // The rule looks at the whole name, the folders included.
    if (full.find('.') == std::string::npos) full += ".ini";
    (void)settings::SavePreferences(full);
  }
  browser_.Reread();
  return true;
}

}  // namespace ui
