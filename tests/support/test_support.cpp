#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

platform::MsgResult ScriptedDialogs::Message(const std::string& text, platform::MsgButtons buttons,
                                             platform::MsgIcon icon, const std::string& title) {
  asked.push_back({text, buttons, icon, title, false});
  if (onAsk) onAsk(asked.back());
  if (!answers_.empty()) {
    auto r = answers_.front();
    answers_.pop_front();
    return r;
  }
  switch (buttons) {
    case platform::MsgButtons::Ok: return platform::MsgResult::Ok;
    case platform::MsgButtons::OkCancel: return platform::MsgResult::Cancel;
    case platform::MsgButtons::YesNo: return platform::MsgResult::No;
  }
  return platform::MsgResult::Ok;
}

platform::InputResult ScriptedDialogs::Input(const std::string& prompt, const std::string& title,
                                             const std::string&) {
  asked.push_back({prompt, platform::MsgButtons::OkCancel, platform::MsgIcon::None, title, true});
  if (onAsk) onAsk(asked.back());
  if (!inputs_.empty()) {
    auto r = inputs_.front();
    inputs_.pop_front();
    return r;
  }
  return {};
}

std::vector<std::string> ScriptedDialogs::Texts() const {
  std::vector<std::string> out;
  for (const auto& a : asked) out.push_back(a.text);
  return out;
}

int RecordingHost::Count(const std::string& prefix) const {
  int n = 0;
  for (const auto& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) ++n;
  return n;
}

void ExpectHourglassRestored(const RecordingHost& host) {
  std::vector<std::string> pointer;
  for (const auto& c : host.calls)
    if (c.rfind("SetHourglass", 0) == 0) pointer.push_back(c);
  // Stops here when the pointer was never set, because front() and back() need a non-empty vector.
  ASSERT_FALSE(pointer.empty());
  EXPECT_EQ(pointer.front(), "SetHourglass 1");
  EXPECT_EQ(pointer.back(), "SetHourglass 0");
}

TempProgramFolder::TempProgramFolder() {
  // mkdtemp replaces the six X in place, so it needs a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "tovirex-test-XXXXXX").string();
  path_ = mkdtemp(pattern.data());
  if (const char* h = std::getenv("TOVIREX_HOME")) {
    hadHome_ = true;
    oldHome_ = h;
  }
  setenv("TOVIREX_HOME", path_.c_str(), 1);
}

TempProgramFolder::~TempProgramFolder() {
  if (hadHome_)
    setenv("TOVIREX_HOME", oldHome_.c_str(), 1);
  else
    unsetenv("TOVIREX_HOME");
  // With an error code remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempProgramFolder::Write(const std::string& relative, const std::string& contents) const {
  std::filesystem::path p = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(p.parent_path());
  // Binary mode keeps the bytes as given, such as the \r\n of HEX records.
  std::ofstream out(p, std::ios::binary);
  out << contents;
  return p.string();
}

std::string TempProgramFolder::Read(const std::string& relative) const {
  std::ifstream in(std::filesystem::path(path_) / relative, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string SourceDir() {
  const char* s = std::getenv("TOVIREX_SOURCE");
  return s ? s : ".";
}

}  // namespace testsupport
