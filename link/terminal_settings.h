// The "Terminal Settings" dialog's logic: the pending choice between text and
// hexadecimal display of the bytes the target sends unasked.
#pragma once

#include <cstdint>

namespace targetlink {

class TerminalSettingsChoice {
 public:
  // TMode = TerminalMode (1 hexadecimal; any other value shows as text and
  // stays as it is unless an option is chosen).
  void GetPreferences();
  // TerminalMode = TMode.
  void SetPreferences();
  void OTModeASCII_Click() { TMode = 2; }
  void OTModeHex_Click() { TMode = 1; }
  // Which option button is selected.
  bool HexSelected() const { return TMode == 1; }

  std::int16_t TMode = 2;
};

}  // namespace targetlink
