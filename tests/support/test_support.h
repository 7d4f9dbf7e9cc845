// Helpers shared by the test programs: a scripted responder for message and
// input boxes, a host that records what the core asked of the windows, and a
// temporary program folder.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "frontend/host.h"
#include "platform/dialogs.h"

namespace testsupport {

// Answers boxes from a queue the test fills; records every box asked.
// An empty queue answers OK (plain box), Cancel / No (questions) and a
// cancelled input box.
class ScriptedDialogs : public platform::DialogService {
 public:
  struct Asked {
    std::string text;
    platform::MsgButtons buttons;
    platform::MsgIcon icon;
    std::string title;
    bool input = false;
  };

  ScriptedDialogs() { platform::SetDialogService(this); }
  ~ScriptedDialogs() override { platform::SetDialogService(nullptr); }

  void Answer(platform::MsgResult r) { answers_.push_back(r); }
  void AnswerInput(const std::string& text, bool ok = true) { inputs_.push_back({ok, text}); }

  platform::MsgResult Message(const std::string& text, platform::MsgButtons buttons, platform::MsgIcon icon,
                              const std::string& title) override;
  platform::InputResult Input(const std::string& prompt, const std::string& title,
                              const std::string& defaultText) override;

  std::vector<Asked> asked;
  // Called as each box is asked, before it is answered: a test sees there
  // what had happened by then.
  std::function<void(const Asked&)> onAsk;
  // The texts of every box asked, in order.
  std::vector<std::string> Texts() const;

 private:
  std::deque<platform::MsgResult> answers_;
  std::deque<platform::InputResult> inputs_;
};

// Records every host call as a short line: "RefreshMemory", "GotoPage 16",
// "SetHourglass 1", "ShowRecentScriptEntry 0 1 a.scm" ...
class RecordingHost : public frontend::Host {
 public:
  RecordingHost() { frontend::SetHost(this); }
  ~RecordingHost() override { frontend::SetHost(nullptr); }

  void RefreshMemory() override { calls.push_back("RefreshMemory"); }
  void GotoPage(int page) override { calls.push_back("GotoPage " + std::to_string(page)); }
  void RefreshStatus() override { calls.push_back("RefreshStatus"); }
  void RefreshController() override { calls.push_back("RefreshController"); }
  void RefreshFeatureButtons() override { calls.push_back("RefreshFeatureButtons"); }
  void RefreshSfrWindow() override { calls.push_back("RefreshSfrWindow"); }
  void RefillSfrPicker() override { calls.push_back("RefillSfrPicker"); }
  void SetHourglass(bool busy) override { calls.push_back(std::string("SetHourglass ") + (busy ? "1" : "0")); }
  void SetLastScriptFile(const std::string& name) override { calls.push_back("SetLastScriptFile " + name); }
  void ShowRecentScriptEntry(int index, bool visible, const std::string& caption) override {
    calls.push_back("ShowRecentScriptEntry " + std::to_string(index) + " " + (visible ? "1" : "0") + " " + caption);
  }
  void ShowUserScriptButton(int index, bool visible, const std::string& toolTip) override {
    calls.push_back("ShowUserScriptButton " + std::to_string(index) + " " + (visible ? "1" : "0") + " " + toolTip);
  }
  void ShowLinkSettings() override { calls.push_back("ShowLinkSettings"); }
  void ShowContinuousMessage(const std::string& text) override { calls.push_back("ShowContinuousMessage " + text); }
  void FocusMemoryView() override { calls.push_back("FocusMemoryView"); }
  void EndProgram(int code) override { calls.push_back("EndProgram " + std::to_string(code)); }

  // How many recorded calls start with prefix.
  int Count(const std::string& prefix) const;
  std::vector<std::string> calls;
};

// The hourglass was set and taken back, the last pointer call being the default.
void ExpectHourglassRestored(const RecordingHost& host);

// A fresh folder, made the program folder (TOVIREX_HOME) for the test's
// lifetime and removed afterwards.
class TempProgramFolder {
 public:
  TempProgramFolder();
  ~TempProgramFolder();
  const std::string& path() const { return path_; }
  // Writes a file below the folder (sub-folders made as needed); returns its path.
  std::string Write(const std::string& relative, const std::string& contents) const;
  std::string Read(const std::string& relative) const;

 private:
  std::string path_;
  std::string oldHome_;
  bool hadHome_ = false;
};

// The source tree (for the shipped data/ files).
std::string SourceDir();

}  // namespace testsupport
