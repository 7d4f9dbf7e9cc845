// Mounted file systems from the kernel's mount table, folder contents from
// the directory itself.
#include "platform/file_system.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace platform {
namespace {

// The mount table writes blanks and a few other characters as octal escapes.
std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // An escape is a backslash plus three digits, read in base 8: "\040" gives 0*64 + 4*8 + 0 =
    // 32, a blank. A backslash with fewer than three digits after it is copied as it stands.
    if (s[i] == '\\' && i + 3 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isdigit(static_cast<unsigned char>(s[i + 2])) && std::isdigit(static_cast<unsigned char>(s[i + 3]))) {
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The added "/" makes the match end at a component boundary: "/mnt/ab" is not under "/mnt/a". A
// folder of "/" would match only itself among normal paths, so callers handle the root separately.
bool UnderFolder(const std::string& path, const std::string& folder) {
  return path == folder || path.rfind(folder + "/", 0) == 0;
}

// Kernel interfaces and device nodes, nothing a user loads files from.
bool IsPseudo(const std::string& type, const std::string& mountPoint) {
  static const std::set<std::string> kTypes = {
      "proc",    "sysfs",    "devpts",   "devtmpfs",  "cgroup",   "cgroup2",     "mqueue",
      "debugfs", "tracefs",  "securityfs", "pstore",  "bpf",      "configfs",    "fusectl",
      "hugetlbfs", "autofs", "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs",   "selinuxfs",
      "squashfs", "ramfs"};
  if (kTypes.count(type) != 0) return true;
  // The location counts as well as the type: tmpfs is not in the list, so one on /dev/shm is
  // dropped here while one on /tmp stays.
  for (const char* f : {"/proc", "/sys", "/dev"})
    if (UnderFolder(mountPoint, f)) return true;
  // Removable media are mounted below /run/media on some systems.
  return UnderFolder(mountPoint, "/run") && !UnderFolder(mountPoint, "/run/media");
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void SortNoCase(std::vector<std::string>& v) {
  std::sort(v.begin(), v.end(), [](const std::string& a, const std::string& b) {
    const std::string la = Lower(a), lb = Lower(b);
    // Names that differ only in case fall back to a byte comparison, so the order never depends on
    // the input order.
    return la != lb ? la < lb : a < b;
  });
}

}  // namespace

std::vector<std::string> MountedDrives() {
  // A set, because several file systems can be mounted on the same point; it is listed once.
  std::set<std::string> found;
  std::ifstream table("/proc/self/mounts");
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string source, mountPoint, type;
    if (!(fields >> source >> mountPoint >> type)) continue;
    // Decoded only after the split into fields, since a decoded blank would cut the mount point in
    // two.
    mountPoint = Unescape(mountPoint);
    if (mountPoint.empty() || mountPoint[0] != '/' || mountPoint == "/") continue;
    if (!IsPseudo(type, mountPoint)) found.insert(mountPoint);
  }
  // The root is skipped in the loop and put in here, so it comes first even when the table cannot
  // be read.
  std::vector<std::string> drives{"/"};
  std::vector<std::string> rest(found.begin(), found.end());
  SortNoCase(rest);
  drives.insert(drives.end(), rest.begin(), rest.end());
  return drives;
}

// Every match is a prefix of the same path, so the longest is the innermost mount, whatever the
// order of drives: "/mnt/a/b/x" picks "/mnt/a/b" over "/mnt/a".
std::string DriveOfPath(const std::string& localPath, const std::vector<std::string>& drives) {
  std::string best = "/";
  for (const std::string& d : drives)
    if (d != "/" && UnderFolder(localPath, d) && d.size() > best.size()) best = d;
  return best;
}

bool ReadFolder(const std::string& localPath, std::vector<std::string>& folders,
                std::vector<std::string>& files) {
  folders.clear();
  files.clear();
  DIR* dir = ::opendir(localPath.c_str());
  if (dir == nullptr) return false;
  // Empty for the root, so that joining gives "/etc" and not "//etc".
  const std::string base = localPath == "/" ? "" : localPath;
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.empty() || name[0] == '.') continue;
    struct stat st;
    if (::stat((base + "/" + name).c_str(), &st) != 0) continue;  // a dangling link
    // stat follows links, so a link is listed as the kind of its target. Sockets, pipes and
    // devices go into neither list.
    if (S_ISDIR(st.st_mode))
      folders.push_back(name);
    else if (S_ISREG(st.st_mode))
      files.push_back(name);
  }
  ::closedir(dir);
  SortNoCase(folders);
  SortNoCase(files);
  return true;
}

}  // namespace platform
