// Program folder and Windows-style file names on this machine.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

namespace platform {
namespace {

// The folder part of a path: "." when it has none.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ExecutableFolder() {
  std::vector<char> buf(4096);
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return ".";
  return FolderOf(std::string(buf.data(), static_cast<std::size_t>(n)));
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool EqualNoCase(const std::string& a, const char* b) {
  std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

// Walks the components of an absolute path, taking each one as it stands when
// it exists and otherwise the first entry of the folder that matches it
// without regard to case.
std::string CaseBlindLookup(const std::string& path) {
  std::string result;
  std::size_t pos = 1;
  bool found = true;
  while (pos <= path.size()) {
    std::size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    std::string part = path.substr(pos, next - pos);
    pos = next + 1;
    if (part.empty()) continue;
    std::string folder = result.empty() ? "/" : result;
    std::string candidate = result + "/" + part;
    if (found && !Exists(candidate)) {
      std::string match;
      if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
          if (EqualNoCase(part, e->d_name)) {
            match = e->d_name;
            break;
          }
        }
        ::closedir(d);
      }
      if (match.empty()) {
        found = false;
      } else {
        candidate = result + "/" + match;
      }
    }
    result = candidate;
  }
  return result.empty() ? "/" : result;
}

}  // namespace

std::string ProgramFolder() {
  const char* home = std::getenv("TOVIREX_HOME");
  std::string folder = (home && *home) ? std::string(home) : ExecutableFolder();
  if (!folder.empty() && folder[0] != '/') {
    // A relative TOVIREX_HOME is taken from the current folder: names built
    // on the folder must not have it put in front a second time.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(folder, ec);
    if (!ec) folder = full.string();
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool IsAbsoluteName(const std::string& name) {
  return name.find(':') != std::string::npos || (!name.empty() && name[0] == '/');
}

std::string ResolvePath(const std::string& name) {
  std::string n = name;
  for (char& c : n)
    if (c == '\\') c = '/';
  std::string path;
  auto colon = n.find(':');
  if (!n.empty() && n[0] == '/') {
    // A local path, also one whose folders hold a ":" (the program folder's
    // own, say).
    path = n;
  } else if (colon != std::string::npos) {
    // "C:\dir\file" and "C:file" both stand for paths from the root.
    std::string rest = n.substr(colon + 1);
    path = (!rest.empty() && rest[0] == '/') ? rest : "/" + rest;
  } else {
    path = ProgramFolder() + "/" + n;
  }
  if (Exists(path)) return path;
  return CaseBlindLookup(path);
}

bool IsRegularFile(const std::string& localPath) {
  struct stat st;
  return ::stat(localPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::FILE* OpenFile(const std::string& name, const char* mode) {
  return std::fopen(ResolvePath(name).c_str(), mode);
}

namespace {

// A temporary file that has a name carries the writing process's number:
// "<name>.tmp<pid>-XXXXXX".
std::string TempPrefix(const std::string& final) { return final + ".tmp" + std::to_string(::getpid()) + "-"; }

// Removes the named temporaries of final that a process left behind when it
// ended before renaming them (it crashed or was killed). Those of a process
// that still runs are its own business.
void RemoveStaleTemporaries(const std::string& final) {
  const std::string folder = FolderOf(final);
  const std::string base = final.substr(final.rfind('/') + 1) + ".tmp";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* e = ::readdir(dir)) {
    const std::string entry = e->d_name;
    if (entry.size() <= base.size() || entry.compare(0, base.size(), base) != 0) continue;
    const std::string rest = entry.substr(base.size());
    const auto dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.size() - dash - 1 != 6) continue;
    if (rest.find_first_not_of("0123456789") != dash) continue;
    const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
    if (pid <= 0 || pid > 0x7FFFFFFF) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to judge
    ::unlink((folder + "/" + entry).c_str());
  }
  ::closedir(dir);
}

// Gives the unnamed file behind fd a fresh temporary name beside final.
bool LinkUnnamed(int fd, const std::string& final, std::string& temp) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mt19937 random(std::random_device{}());
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TempPrefix(final);
    for (int i = 0; i < 6; ++i) name += letters[random() % (sizeof letters - 1)];
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

bool AtomicFileWriter::Open(const std::string& name) {
  Abandon();
  final_ = ResolvePath(name);
  RemoveStaleTemporaries(final_);
  // An unnamed file in the target's folder (named through /proc at the
  // commit): a crash before the commit leaves nothing behind. Where the file
  // system has no unnamed files, a named temporary that the next write of the
  // same file removes when its writer is gone.
  static const bool canName = ::access("/proc/self/fd", F_OK) == 0;
  int fd = canName ? ::open(FolderOf(final_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1;
  if (fd >= 0) {
    unnamed_ = true;
  } else {
    unnamed_ = false;
    std::string pattern = TempPrefix(final_) + "XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    fd = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0) return false;
    temp_ = buf.data();
  }
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    ::close(fd);
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  ok_ = true;
  return true;
}

bool AtomicFileWriter::Write(const char* data, std::size_t size) {
  if (!file_ || !ok_) return false;
  if (size && std::fwrite(data, 1, size, file_) != size) ok_ = false;
  return ok_;
}

bool AtomicFileWriter::Commit() {
  if (!file_) return false;
  bool good = ok_;
  if (std::fflush(file_) != 0) good = false;
  const int fd = ::fileno(file_);
  if (good && ::fsync(fd) != 0) good = false;
  if (good) {
    // Keep the permissions of the file being replaced, else the usual ones.
    struct stat st;
    mode_t mode = 0644;
    if (::stat(final_.c_str(), &st) == 0) mode = st.st_mode & 07777;
    ::fchmod(fd, mode);
  }
  if (good && unnamed_) good = LinkUnnamed(fd, final_, temp_);
  if (std::fclose(file_) != 0) good = false;
  file_ = nullptr;
  if (good) good = ::rename(temp_.c_str(), final_.c_str()) == 0;
  if (!good && !temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  ok_ = false;
  return good;
}

void AtomicFileWriter::Abandon() {
  if (file_) {
    std::fclose(file_);  // an unnamed file goes with its last descriptor
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  ok_ = false;
}

}  // namespace platform
