// The drive, folder and file lists of the load and save dialogs.
#include "ui/file_browser.h"

#include <cctype>
#include <filesystem>

#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "settings/file_lines.h"

namespace ui {
namespace {

// Keeps one browsing position (drive, folder and pattern) and derives the dialogs' lists from it.
// SetFolder and ChooseDrive read the folder first and change the state only when that worked; Fill
// then rebuilds the folder lines and sends the files through SetPattern. The unfiltered names stay
// in allFiles_, so a new pattern or file type filters them again without reading the folder.
// FallBack ends the failure paths at "/", with empty lists if even that cannot be read.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// After a mismatch the last "*" takes one character more and matching resumes behind it. "*.hex"
// against "a.b.hex" first tries the dot after "a", fails on "b", moves on and succeeds at the
// second dot.
bool Glob(const char* p, const char* n) {
  // Backtracking over the last "*" is enough for these short patterns.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*n != '\0') {
    if (*p == '*') {
      star = p++;
      resume = n;
    } else if (*p == '?' || (*p != '\0' && Lower(*p) == Lower(*n))) {
      ++p;
      ++n;
    } else if (star != nullptr) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  // The name is used up here, so only trailing stars may be left over: "a*" matches "a", "a?" does
  // not.
  return *p == '\0';
}

// The local form of a folder name, without "." and ".." steps or a trailing "/".
std::string LocalFolder(const std::string& name) {
  // The normal form is worked out on the text alone: "/a/../b/" becomes "/b/", and the loop below
  // drops the last slash, because FullName and Fill add their own.
  std::string local = std::filesystem::path(platform::ResolvePath(name)).lexically_normal().string();
  while (local.size() > 1 && local.back() == '/') local.pop_back();
  return local.empty() ? "/" : local;
}

}  // namespace

const char* const kDriveNotReadyText = "ERROR: DRIVE IS NOT READY";
const char* const kDriveNotReadyTitle = "DRIVE NOT READY";

bool MatchesPattern(const std::string& name, const std::string& patterns) {
  std::size_t start = 0;
  // With "<=" an empty last piece gets its own round, as in "*.hex;", and is skipped as empty. The
  // loop still ends, since the last piece sets start to size + 1.
  while (start <= patterns.size()) {
    std::size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    const std::string one = settings::TrimBlanks(patterns.substr(start, end - start));
    // "*.*" is every file, as the dialogs' "All Files" entry means it.
    if (one == "*.*" || (!one.empty() && Glob(one.c_str(), name.c_str()))) return true;
    start = end + 1;
  }
  return false;
}

FileBrowser::FileBrowser() { RereadDrives(); }

void FileBrowser::RereadDrives() { drives_ = platform::MountedDrives(); }

bool FileBrowser::SetFolder(const std::string& name) {
  if (name.empty()) return false;
  const std::string local = LocalFolder(name);
  std::vector<std::string> subfolders, files;
  if (!platform::ReadFolder(local, subfolders, files)) return false;
  // The drives are read again before DriveOfPath searches them, so that a file system mounted
  // since the last reading can be found.
  RereadDrives();
  folder_ = local;
  drive_ = platform::DriveOfPath(local, drives_);
  Fill(subfolders, files);
  return true;
}

void FileBrowser::ChooseDrive(const std::string& drive) {
  std::vector<std::string> subfolders, files;
  if (drive.empty() || !platform::ReadFolder(drive, subfolders, files)) {
    platform::MessageBox(kDriveNotReadyText, platform::MsgButtons::Ok, platform::MsgIcon::Critical,
                         kDriveNotReadyTitle);
    FallBack();
    return;
  }
  folder_ = drive;
  drive_ = drive;
  Fill(subfolders, files);
}

void FileBrowser::FallBack() {
  if (SetFolder("/")) return;
  // Only reached when "/" itself is unreadable. Fill with empty lists still leaves one folder
  // line, the root, marked as current.
  drive_ = folder_ = "/";
  Fill({}, {});
}

void FileBrowser::SetPattern(const std::string& pattern) {
  pattern_ = pattern;
  files_.clear();
  for (const std::string& f : allFiles_)
    if (MatchesPattern(f, pattern_)) files_.push_back(f);
}

void FileBrowser::SetFileTypes(const std::string& ownEntry, const std::string& ownPattern) {
  fileTypes_ = {ownEntry, "All Files (*.*)"};
  // Must be set before SelectFileType(0), which takes its pattern from here.
  ownPattern_ = ownPattern;
  SelectFileType(0);
}

void FileBrowser::ClearFileTypes() {
  fileTypes_.clear();
  fileTypeIndex_ = -1;
}

bool FileBrowser::SelectFileType(int index) {
  if (index < 0 || index >= static_cast<int>(fileTypes_.size())) return false;
  fileTypeIndex_ = index;
  SetPattern(index == 0 ? ownPattern_ : "*.*");
  return true;
}

int FileBrowser::FileTypeOrFirst(int index) const {
  return index >= 0 && index < static_cast<int>(fileTypes_.size()) ? index : 0;
}

void FileBrowser::Reread() {
  if (!SetFolder(folder_)) FallBack();
}

std::string FileBrowser::FullName(const std::string& file) const {
  return (folder_ == "/" ? "/" : folder_ + "/") + file;
}

void FileBrowser::Fill(const std::vector<std::string>& subfolders, const std::vector<std::string>& files) {
  folderEntries_.clear();
  // The drive's root, then one entry per folder step down to the current one.
  folderEntries_.push_back({drive_, drive_, 0, folder_ == drive_});
  std::string path = drive_;
  int depth = 0;
  if (folder_ != drive_) {
    // Relies on folder_ lying below drive_. For drive "/media/usb" and folder "/media/usb/a/b" it
    // cuts 11 characters and leaves "a/b", which gives "a" at depth 1 and "b" at depth 2;
    // sub-folders then get depth 3. The root "/" is its own separator, so only one character goes.
    std::string rest = folder_.substr(drive_ == "/" ? 1 : drive_.size() + 1);
    std::size_t start = 0;
    while (start < rest.size()) {
      std::size_t end = rest.find('/', start);
      if (end == std::string::npos) end = rest.size();
      const std::string part = rest.substr(start, end - start);
      path = (path == "/" ? "/" : path + "/") + part;
      folderEntries_.push_back({part, path, ++depth, path == folder_});
      start = end + 1;
    }
  }
  for (const std::string& s : subfolders)
    folderEntries_.push_back({s, (folder_ == "/" ? "/" : folder_ + "/") + s, depth + 1, false});
  allFiles_ = files;
  SetPattern(pattern_);
}

}  // namespace ui
