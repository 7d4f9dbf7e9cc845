// The first-run archive and the bounded wait for what it delivers.
#include "ui/first_run.h"

#include <chrono>
#include <string>

#include "memory/text_helpers.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/process.h"

namespace ui {

FirstRunResult FirstRun(int waitMs) {
  const std::string folder = platform::ProgramFolder() + "\\";
  if (memory::FileExists(folder + "mctypes.dat", false)) return FirstRunResult::NotFirstRun;

  // An archive that cannot run delivers nothing: telling the user to wait for
  // it, and waiting, would only hold the start-up up. The readers then report
  // the missing files.
  const std::string archive = folder + "packed.exe";
  if (!memory::FileExists(archive, false) || !platform::StartProgram(archive, {"-y"}))
    return FirstRunResult::NotStarted;

  platform::MessageBox("No extracting all additional Tovirex Files....");

  // The archive writes the files while we wait; the loop keeps running so the
  // windows stay alive. The wait is bounded: an archive that fails half-way
  // must not hang the start-up.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (const char* name : {"SFRDEF\\842QT.SFR", "MEMDEF\\842QT.MEM"}) {
    while (!memory::FileExists(folder + name, false)) {
      if (std::chrono::steady_clock::now() >= deadline) return FirstRunResult::TimedOut;
      platform::DoEvents();
    }
  }
  return FirstRunResult::Delivered;
}

}  // namespace ui
