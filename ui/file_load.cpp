// The "Load" dialog's logic.
#include "ui/file_load.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "commands/image_commands.h"
#include "commands/script_engine.h"
#include "commands/sfr_refresh.h"
#include "frontend/host.h"
#include "platform/dialogs.h"
#include "settings/globals.h"
#include "settings/mem_units.h"
#include "settings/preferences.h"
#include "ui/number_answer.h"

namespace ui {
namespace {

// Runs one load dialog for several purposes, told apart by the load type. SetType picks caption
// and file types and restores the remembered place; the selection methods then pass changes to the
// browser and drop a chosen file that may no longer be listed. Accept stores the place and checks
// that a file is chosen, and Act carries out the type's action on the full name. The remembered
// values live in the global settings arrays, indexed by type.
struct TypeRow {
  const char* caption;
  const char* ownEntry;
  const char* pattern;
};

// Types 0 to 5; type 1 has no row (no caller uses it).
const TypeRow* RowOf(std::uint8_t t) {
  // The type is the index into this table, so the empty row 1 must stay to keep types 2 to 5 in
  // their places.
  static const TypeRow kRows[] = {
      {"Load File", "Intel hex files (*.hex;*.h86)", "*.hex;*.h86"},
      {nullptr, nullptr, nullptr},
      {"Load script", "Script files (*.scm)", "*.scm"},
      {"Load preferences", "Preference files (*.ini)", "*.ini"},
      {"Search Driver", "Intel hex files (*.hex;*.h86)", "*.hex;*.h86"},
      {"Load script", "Script files (*.scm)", "*.scm"},
  };
  // The size check comes first, so a type of 6 or more never indexes the table.
  if (t >= std::size(kRows) || kRows[t].caption == nullptr) return nullptr;
  return &kRows[t];
}

}  // namespace

const char* const kSelectFileText = "Please select a file !";
const char* const kUserScriptPrompt = "Which User Script Button would you like to configure (1-4) ?";

int UserScriptButtonAnswer(const std::string& answer) {
  const std::optional<std::int64_t> n = WholeNumberAnswer(answer);
  return n && *n >= 1 && *n <= 4 ? static_cast<int>(*n) : 0;
}

void FileLoadDialog::SetType(std::uint8_t t) {
  loadType_ = t;
  if (const TypeRow* row = RowOf(t)) {
    caption_ = row->caption;
    browser_.SetFileTypes(row->ownEntry, row->pattern);
  } else {
    browser_.ClearFileTypes();
  }
  // Must come last: it uses loadType_ to find the settings and checks the remembered file type
  // against the list just set.
  get_preferences();
}

bool FileLoadDialog::HasSlot() const { return loadType_ < settings::kDialogSlots; }

void FileLoadDialog::get_preferences() {
  selectedFile_.clear();
  // HasSlot guards the index into LoadPath. On failure the file type stays as SetType left it:
  // entry 0, or none for a type without a row.
  if (!HasSlot() || !browser_.SetFolder(settings::LoadPath[loadType_])) {
    browser_.FallBack();
    return;
  }
  // The folder decides; the drive list shows the file system that holds it.
  SelectFileType(browser_.FileTypeOrFirst(settings::LoadFileType[loadType_]));
}

void FileLoadDialog::set_preferences() {
  if (!HasSlot()) return;
  settings::LoadPath[loadType_] = browser_.Folder();
  settings::LoadDrive[loadType_] = browser_.Drive();
  // A dialog without file types has index -1, which is stored as 0.
  settings::LoadFileType[loadType_] = static_cast<std::int16_t>(std::max(0, browser_.FileTypeIndex()));
  settings::LoadFile[loadType_] = selectedFile_;
}

void FileLoadDialog::SelectFileType(int index) {
  if (browser_.SelectFileType(index)) selectedFile_.clear();
}

void FileLoadDialog::ChooseDrive(const std::string& drive) {
  browser_.ChooseDrive(drive);
  selectedFile_.clear();
}

bool FileLoadDialog::ChooseFolder(const std::string& folder) {
  // When the folder cannot be read, the return comes before the clearing, so the chosen file stays
  // together with the unchanged list.
  if (!browser_.SetFolder(folder)) return false;
  selectedFile_.clear();
  return true;
}

bool FileLoadDialog::Accept() {
  // Done before the check, so drive, folder and file type are remembered even when no file is
  // chosen.
  set_preferences();
  if (selectedFile_.empty()) {
    platform::MessageBox(kSelectFileText);
    return false;
  }
  return true;
}

void FileLoadDialog::Act(const std::string& fullName) {
  switch (loadType_) {
    case 0:
      (void)commands::DoLoad(fullName);
      break;
    case 2:
      commands::ExecuteScript(fullName);
      break;
    case 3:
      settings::LoadPreferences(fullName);
      // The reader shows only the recent scripts the file names; an entry it
      // left empty must not keep showing a script from before the load.
      for (int k = 0; k < 4; ++k)
        frontend::host().ShowRecentScriptEntry(k, !settings::LastScripts[k].empty(), settings::LastScripts[k]);
      commands::CheckSfr();
      frontend::host().RefreshFeatureButtons();
      frontend::host().RefreshController();
      break;
    case 4:
      // The memory units editor shows the path once this dialog has returned.
      settings::MemUnitEdit.DriverPath = fullName;
      break;
    case 5:
      AssignUserScript(fullName);
      break;
    default:
      break;
  }
}

void FileLoadDialog::AssignUserScript(const std::string& fullName) {
  int n = 0;
  // Cancel gives the empty answer, which is asked again like any other answer
  // that is not 1 to 4.
  while (n == 0) n = UserScriptButtonAnswer(platform::InputBox(kUserScriptPrompt).text);
  // Buttons count from 1 and the settings from 0: the answer 4 goes to index 3. The loop above
  // lets only 1 to 4 through.
  settings::UserScript[n - 1] = fullName;
  settings::UserScriptEnabled[n - 1] = -1;
  frontend::host().ShowUserScriptButton(n - 1, true, "USER SCRIPT: " + fullName);
  frontend::host().RefreshFeatureButtons();
}

void FileLoadDialog::Escape() { settings::AbortScript = 1; }

}  // namespace ui
