// Message boxes and input boxes. The core asks through these two functions; the
// program installs Qt dialogs, tests install a scripted responder.
#pragma once

#include <string>

namespace platform {

enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgIcon { None, Critical, Exclamation, Question, Information };
enum class MsgResult { Ok, Cancel, Yes, No };

struct InputResult {
  bool ok = false;   // false: the user cancelled
  std::string text;  // the answer (empty when cancelled)
};

// The title every box carries unless its caller names another.
extern const char* const kProgramTitle;

class DialogService {
 public:
  virtual ~DialogService() = default;
  virtual MsgResult Message(const std::string& text, MsgButtons buttons, MsgIcon icon,
                            const std::string& title) = 0;
  virtual InputResult Input(const std::string& prompt, const std::string& title,
                            const std::string& defaultText) = 0;
};

// Installs the service that answers every box from now on (nullptr: none).
// Without one, a box is written to standard error and answered with its
// cautious choice: OK for a plain box, Cancel or No for a question, and a
// cancelled input box.
void SetDialogService(DialogService* service);

MsgResult MessageBox(const std::string& text, MsgButtons buttons = MsgButtons::Ok,
                     MsgIcon icon = MsgIcon::None, const std::string& title = kProgramTitle);

InputResult InputBox(const std::string& prompt, const std::string& title = kProgramTitle,
                     const std::string& defaultText = "");

}  // namespace platform
