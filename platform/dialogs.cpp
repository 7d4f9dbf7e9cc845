// Routing of message and input boxes to the installed service.
#include "platform/dialogs.h"

#include <cstdio>

#include "platform/event_loop.h"

namespace platform {

const char* const kProgramTitle = "Tovirex";

namespace {
DialogService* g_service = nullptr;
}

void SetDialogService(DialogService* service) { g_service = service; }

// A box runs a loop of its own: the handlers that run under it are not the
// code that asked, so they count one loop level deeper (an exchange that
// holds the line stays its own).
MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) {
  NestedLoop box;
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
  NestedLoop box;
  if (g_service) return g_service->Input(prompt, title, defaultText);
  std::fprintf(stderr, "[%s] %s (no answer)\n", title.c_str(), prompt.c_str());
  return {};
}

}  // namespace platform
