// The program folder and the file-name rules that the rest of the system uses:
// names written the Windows way ("MEMDEF\842QT.MEM", "C:\work\a.hex") are mapped
// onto this machine's files.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace platform {

// The program folder: TOVIREX_HOME when set, else the executable's folder.
// Never ends in "/".
std::string ProgramFolder();

// True for a name that stands for an absolute path: it holds ":" (a drive) or
// starts with "/". A name that starts with "\" is taken inside the program
// folder like any other name without a drive.
bool IsAbsoluteName(const std::string& name);

// The local path of a name: "\" becomes "/", a drive prefix ("C:") stands for
// the root, any other relative name is taken inside the program folder. When no
// file of exactly that name exists, each path component is looked up without
// regard to case; the first match wins. A name that matches nothing comes back
// in its exact (mapped) form, so that it can be created.
std::string ResolvePath(const std::string& name);

// Exists and is a regular file (folders are not files).
bool IsRegularFile(const std::string& localPath);

// Opens a resolved name for reading or writing ("rb", "wb", "ab" ...).
std::FILE* OpenFile(const std::string& name, const char* mode);

// Writes a file so that a failure never leaves a half-written file under the
// final name: everything goes to a temporary file beside it, which Commit()
// flushes and renames over the final name. A writer destroyed without a
// successful Commit() removes its temporary file. The temporary file has no
// name until the commit, so that a crash leaves none behind; where the file
// system cannot do that, the next write of the same file removes the named
// temporaries of writers that are gone.
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // name is resolved as by ResolvePath. False when the temporary file cannot
  // be created.
  [[nodiscard]] bool Open(const std::string& name);
  // False once any write has failed; later writes are dropped.
  bool Write(const char* data, std::size_t size);
  bool Write(const std::string& text) { return Write(text.data(), text.size()); }
  // True when every write succeeded and the file now stands under its name.
  [[nodiscard]] bool Commit();
  // Gives up: the temporary file is removed, the old file stays.
  void Abandon();

 private:
  std::FILE* file_ = nullptr;
  bool ok_ = false;
  bool unnamed_ = false;
  std::string final_;
  std::string temp_;
};

}  // namespace platform
