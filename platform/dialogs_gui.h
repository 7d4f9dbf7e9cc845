// The Qt implementation of the message and input boxes.
#pragma once

#include "platform/dialogs.h"

namespace platform {

class QtDialogService : public DialogService {
 public:
  MsgResult Message(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) override;
  InputResult Input(const std::string& prompt, const std::string& title, const std::string& defaultText) override;
};

}  // namespace platform
