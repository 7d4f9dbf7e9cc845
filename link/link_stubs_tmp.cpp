// Temporary bodies until the link stands.
#include "link/frame_bytes.h"
#include "link/frames.h"
#include "link/launch.h"
#include "link/serial_port.h"
#include "link/transport.h"

namespace link {
// Stands in for the link with fixed answers and no port: commands report failure, receives bring
// nothing, sends and waits return at once. Callers therefore take their failure paths without
// delay. Only the byte encodings, the checksum, the range test and the word assembly compute real
// results.
std::int16_t Cmd_Einit() { return -1; }
std::int16_t Cmd_reconnect() { return -1; }
std::int16_t Cmd_Swreset() { return -1; }
std::int16_t Cmd_Jmp(std::int32_t) { return -1; }
std::int16_t Cmd_WriteWord(std::int32_t, std::int32_t) { return -1; }
// -2 is the code for no reply; the registers passed by reference keep the caller's values.
std::int16_t Cmd_Call(std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&,
                      std::int32_t&, std::int32_t&, std::int32_t&) { return -2; }
std::int16_t Cmd_Write(std::int32_t, std::int32_t) { return -1; }
std::int16_t Cmd_Read(std::int32_t, std::int32_t) { return -1; }
std::int32_t cmd_readgpr(std::int16_t) { return -1; }
std::int32_t cmd_pop(bool) { return -1; }
std::int32_t cmd_pop2nd(bool) { return -1; }
std::vector<std::uint8_t> LoaderData;
std::int32_t LoaderLength = 0;
std::vector<std::uint8_t> MonitorData;
std::int32_t MonitorLength = 0;
std::int16_t IdByte = -1, LoaderAck = -1, MonitorAck = -1;
std::int16_t Loader_pre() { return -1; }
std::int16_t Tovirex_pre() { return -1; }
std::int16_t Initiate() { return -1; }
std::int16_t Loader_new() { return -1; }
std::int16_t Tovirex_new() { return -1; }
// -2 agrees with MonitorAck, which stays at -1 here: no acknowledge came.
std::int16_t Receive_ID_TovirexACK() { return -2; }
std::int16_t Asc02Asc1_pre() { return -1; }
std::int16_t Asc02Asc1_ASC1Connection() { return -2; }
std::int16_t WaitFlag = 0;
void XSITimer_Timer() { WaitFlag = 1; }
// Returns without calling the condition, so a caller cannot take the return as proof that it
// holds.
void CommonWait(const std::function<bool()>&) {}
void ProgressWait(std::int32_t) {}
void SSSend(std::uint8_t) {}
void SSSendN(std::vector<std::uint8_t>&, std::int32_t) {}
std::int16_t SSReceive() { return -1; }
// The status must be set, because it is the caller's only sign that the buffer was not filled.
void SSReceiveN(std::vector<std::uint8_t>&, std::int32_t, std::int16_t& s) { s = -1; }
bool PortFailed() { return false; }
LinkHold::LinkHold() {}
LinkHold::~LinkHold() {}
// False even during the lifetime of a LinkHold, whose constructor records nothing.
bool LinkHeld() { return false; }
void DeferSerialEvent() {}
ComDialogFields ComDialog;
// Hands back the previous index for any rate, so a list selection stays where it was.
int BaudRateIndex(std::int32_t, int p) { return p; }
void CSettings(std::string& t) { t.clear(); }
std::string CSettings() { return {}; }
void get_preferences() {}
void InstallLinkSettingsHook() {}
const char* const kPortErrorText = "Caution ! Communication port used by other application ! Please select a different port ";
void SetReceiveThreshold(int) {}
// Stays 1 whatever SetReceiveThreshold was given, also inside an UnsolicitedOff.
int ReceiveThreshold() { return 1; }
bool PortOpen() { return false; }
// False for a close request too, so the result does not tell the two apart.
bool SetPortOpen(bool) { return false; }
int InBufferCount() { return 0; }
void ClearInput() {}
void XSerialInterface_OnComm() {}
void SetUnsolicitedHandler(std::function<void()>) {}
// Low byte first: 0x123456 gives 56, 34, 12.
std::array<std::uint8_t, 3> AddressBytes(std::int32_t a) {
  return {static_cast<std::uint8_t>(a & 0xFF), static_cast<std::uint8_t>((a >> 8) & 0xFF),
          static_cast<std::uint8_t>((a >> 16) & 0xFF)};
}
std::array<std::uint8_t, 2> WordBytes(std::int32_t v) {
  return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF)};
}
// Starting from 0, an empty block yields 0; 01, 02, 03 also yields 0.
std::uint8_t BlockChecksum(const std::vector<std::uint8_t>& d) {
  std::uint8_t x = 0;
  for (auto b : d) x ^= b;
  return x;
}
// The end may reach 0x1000000 exactly: address 0xFFFFFF passes with count 1 and fails with count
// 2.
bool BlockInRange(std::int32_t a, std::int32_t c) { return c >= 1 && c <= 65535 && a >= 0 && a + c <= 0x1000000; }
std::int32_t WordOf(std::uint8_t lo, std::uint8_t hi) { return hi * 256 + lo; }
}  // namespace link
