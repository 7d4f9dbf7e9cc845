// The drive, folder, file and file-type lists that the load and save dialogs
// share: the drive is a mounted file system, the folder a folder on it, the
// files those of the folder that match the chosen file type's pattern.
#pragma once

#include <string>
#include <vector>

namespace ui {

// name matches one of the ";"-separated patterns ("*.hex;*.h86"), without
// regard to case; "*" is any run of characters, "?" one character. "*.*"
// matches every name, also one without a dot.
bool MatchesPattern(const std::string& name, const std::string& patterns);

// One line of the folder list: the folders from the drive's root down to the
// current one, then the current folder's sub-folders one level deeper.
struct FolderEntry {
  std::string name;
  std::string path;  // local path
  int depth = 0;
  bool current = false;
};

// The message of a drive that cannot be read.
extern const char* const kDriveNotReadyText;
extern const char* const kDriveNotReadyTitle;

class FileBrowser {
 public:
  FileBrowser();

  // The drive list: the mounted file systems, "/" first (read again here).
  const std::vector<std::string>& Drives() const { return drives_; }
  void RereadDrives();
  const std::string& Drive() const { return drive_; }
  // The folder list's path, a local path without a trailing "/" (except "/").
  const std::string& Folder() const { return folder_; }
  const std::vector<FolderEntry>& Folders() const { return folderEntries_; }
  const std::vector<std::string>& Files() const { return files_; }
  const std::string& Pattern() const { return pattern_; }

  // Shows the folder (a local path or a name of the Windows form such as
  // "C:\work"; a drive alone is its root) and, in the drive list, the file
  // system that holds it. False, with nothing changed, when the folder cannot
  // be read.
  bool SetFolder(const std::string& name);
  // The drive list's change: the root of the chosen drive. A drive that cannot
  // be read shows "ERROR: DRIVE IS NOT READY" (title "DRIVE NOT READY") and
  // the root "/" instead.
  void ChooseDrive(const std::string& drive);
  // The remembered place could not be shown: drive "/" and its root, without
  // a message.
  void FallBack();
  // The file list's pattern; the list is read again.
  void SetPattern(const std::string& pattern);

  // The file-type list: entry 0 the dialog's own (ownEntry, for the patterns
  // ownPattern), entry 1 "All Files (*.*)"; entry 0 is chosen.
  void SetFileTypes(const std::string& ownEntry, const std::string& ownPattern);
  // No file types: none is chosen, and the pattern stays as it is.
  void ClearFileTypes();
  // Chooses an entry and shows its files; false, with nothing changed, for an
  // index outside the list.
  bool SelectFileType(int index);
  // The remembered entry when the list has it, else entry 0.
  int FileTypeOrFirst(int index) const;
  const std::vector<std::string>& FileTypes() const { return fileTypes_; }
  int FileTypeIndex() const { return fileTypeIndex_; }  // -1: none chosen
  const std::string& OwnPattern() const { return ownPattern_; }
  // Reads the current folder again (files come and go).
  void Reread();

  // The full local name of a file of the current folder: the folder, one "/"
  // (none more after the root) and the name.
  std::string FullName(const std::string& file) const;

 private:
  void Fill(const std::vector<std::string>& subfolders, const std::vector<std::string>& files);

  std::vector<std::string> drives_;
  std::string drive_ = "/";
  std::string folder_ = "/";
  std::string pattern_ = "*.*";
  std::vector<std::string> allFiles_;
  std::vector<FolderEntry> folderEntries_;
  std::vector<std::string> files_;
  std::vector<std::string> fileTypes_;
  int fileTypeIndex_ = -1;
  std::string ownPattern_;
};

}  // namespace ui
