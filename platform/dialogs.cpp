// Routing of message and input boxes to the installed service.
#include "platform/dialogs.h"

#include <cstdio>

namespace platform {

const char* const kProgramTitle = "Tovirex";

namespace {
DialogService* g_service = nullptr;
}

void SetDialogService(DialogService* service) { g_service = service; }
DialogService* GetDialogService() { return g_service; }

MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) {
  if (g_service) return g_service->Message(text, buttons, icon, title);
  std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
  switch (buttons) {
    case MsgButtons::Ok: return MsgResult::Ok;
    case MsgButtons::OkCancel: return MsgResult::Cancel;
    case MsgButtons::YesNo: return MsgResult::No;
  }
  return MsgResult::Ok;
}

InputResult InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
  if (g_service) return g_service->Input(prompt, title, defaultText);
  std::fprintf(stderr, "[%s] %s (no answer)\n", title.c_str(), prompt.c_str());
  return {};
}

}  // namespace platform
