// What the file dialogs show of this machine: the mounted file systems that
// stand in for drives, and the sub-folders and files of one folder.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The mount points of the file systems a user keeps files on, "/" first, the
// others sorted; kernel and device pseudo file systems are left out.
std::vector<std::string> MountedDrives();

// The mount point of the file system that holds a local path (the longest
// mount point that is a folder prefix of it; "/" at the least).
std::string DriveOfPath(const std::string& localPath, const std::vector<std::string>& drives);

// The visible entries (names not starting with ".") of a local folder, each
// list sorted without regard to case. False when the folder cannot be read;
// the lists are then empty.
bool ReadFolder(const std::string& localPath, std::vector<std::string>& folders,
                std::vector<std::string>& files);

}  // namespace platform
