// Download, upload and compare of the selected ranges, in blocks of 1024 bytes
// (the last block of a range takes all that remains, 1 to 1025 bytes).
#pragma once

#include <cstdint>
#include <string>

namespace commands {

// Each is refused like a failed first block (its error line, -1, nothing
// changed) while another exchange holds the link.

// 0 all blocks written; -1 a block failed; -100 not connected.
int16_t DoDownload();
// 0 all blocks read; -1 a block failed (the target state becomes 0); -100 not connected.
int16_t DoUpload();
// The number of differing bytes (at most 32767; 0 = all equal); -1 a block
// read failed or the report file could not be created or written; -100 not
// connected.
// logFile: report file (used as given), or empty for terminal lines.
int16_t DoCompare(const std::string& logFile = "");

}  // namespace commands
