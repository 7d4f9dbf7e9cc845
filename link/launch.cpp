// The bootstrap launch (zero byte, identification byte, loader, kernel) and
// the two steps of the switch from ASC0 to ASC1, with their terminal lines.
#include "link/launch.h"

#include <string>

#include "frontend/terminal.h"
#include "link/serial_port.h"
#include "link/transport.h"
#include "memory/intel_hex.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "memory/text_helpers.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "settings/globals.h"

namespace targetlink {

// Turns two HEX files into byte buffers, sends them to a chip waiting in its bootstrap, and
// reports the bytes that come back. The prepare steps fill the buffers through the memory image
// and the selection list. The send steps then go zero byte, loader, monitor, and leave the answers
// in IdByte, LoaderAck and MonitorAck. The report step only reads those three, so it has to follow
// the sends. The two ASC steps use no launch buffer and judge their answers on the spot.
std::vector<std::uint8_t> LoaderData;
std::int32_t LoaderLength = 0;
std::vector<std::uint8_t> MonitorData;
std::int32_t MonitorLength = 0;
std::int16_t IdByte = -1;
std::int16_t LoaderAck = -1;
std::int16_t MonitorAck = -1;

namespace {

void Line(const std::string& text) { frontend::Text2Buffer(text + memory::CrLf()); }

std::string HH(std::int16_t b) { return memory::HexStr(b, 2); }

// Reads a launch file into the image and lays its bytes out in address order.
std::int16_t Prepare(const std::string& name, const char* prepareLine, std::vector<std::uint8_t>& data,
                     std::int32_t& length) {
  LinkHold hold;  // the image and the selection list must not change under a running exchange
  if (!hold) return -1;
  UnsolicitedOff quiet;
  // A relative name is looked up in the program folder, not in the current directory.
  const std::string fileName = platform::IsAbsoluteName(name) ? name : platform::ProgramFolder() + "\\" + name;
  // A missing file has its "not found" line in the terminal, a malformed one
  // the line where it went wrong: a part of an image must not be launched.
  if (memory::LoadHexFile(fileName) != memory::HexLoadResult::kLoaded) {
    // Emptied so that the bytes of an earlier load cannot be sent under the new file's name.
    data.clear();
    length = 0;
    return -1;
  }
  Line(prepareLine);

  // Range ends are inclusive, hence the + 1: 0x100 to 0x1FF counts 256 bytes.
  std::int64_t total = 0;
  for (int i = 0; i < memory::SelCount; ++i) total += memory::SelEnd.Get(i) - memory::SelStart.Get(i) + 1;
  data.assign(static_cast<std::size_t>(total), 0);
  length = static_cast<std::int32_t>(total);
  // Ranges are packed without their gaps, in selection list order: ranges 0 to 3 and 10 to 11 give
  // 6 bytes, and address 10 lands in data[4].
  std::size_t k = 0;
  for (int i = 0; i < memory::SelCount; ++i) {
    for (std::int32_t a = memory::SelStart.Get(i); a <= memory::SelEnd.Get(i); ++a) {
      data[k++] = memory::GetMemByte(a);
      memory::SetMemValid(a, true);  // in target memory once the launch is done
    }
  }
  if (length == 0) {
    Line("*ERROR: File " + fileName + " holds no data");
    return -1;
  }
  return 0;
}

}  // namespace

std::int16_t Loader_pre() {
  return Prepare(settings::KLine == 1 ? settings::LoaderKLineFile : settings::LoaderFile, "*Loader file Prepare",
                 LoaderData, LoaderLength);
}

std::int16_t Tovirex_pre() {
  return Prepare(settings::KLine == 1 ? settings::MonitorKLineFile : settings::MonitorFile,
                 "*TovirexQuarn file Prepare", MonitorData, MonitorLength);
}

std::int16_t Initiate() {
  LinkHold hold;
  if (!hold) return -1;
  UnsolicitedOff quiet;
  if (platform::MessageBox("Please reset your Hardware NOW !", platform::MsgButtons::OkCancel) !=
      platform::MsgResult::Ok)
    return -1;
  ClearInput();
  Line("*send 0 Byte + Loader + TovirexCore");
  SSSend(0x00);
  // A missing identification byte does not fail this step; it stays in IdByte for
  // Receive_ID_TovirexACK to report.
  IdByte = SSReceive();
  return 0;
}

std::int16_t Loader_new() {
  LinkHold hold;
  if (!hold) return -1;
  UnsolicitedOff quiet;
  // SSSendN takes the buffer by non-const reference and on K-Line puts the echo into it, so
  // LoaderData need not match the file afterwards.
  SSSendN(LoaderData, LoaderLength);
  LoaderAck = SSReceive();
  return 0;
}

std::int16_t Tovirex_new() {
  LinkHold hold;
  if (!hold) return -1;
  UnsolicitedOff quiet;
  SSSendN(MonitorData, MonitorLength);
  MonitorAck = SSReceive();
  // The limits come from the selection as it stands now, not from MonitorData, so the selection
  // must still be that of the monitor file.
  settings::MonitorStart = memory::GetSelectionStart();
  settings::MonitorEnd = memory::GetSelectionEnd();
  return 0;
}

std::int16_t Receive_ID_TovirexACK() {
  // Below 1 covers a received zero as well as -1, so 00 is reported as no byte.
  if (IdByte < 1)
    Line("*ERROR: No ID Byte received");
  else
    Line("*RECEIVE - MC-Identifier: " + HH(IdByte));

  // The loader's answer only chooses a terminal line. The result rests on MonitorAck alone, so a
  // wrong LoaderAck followed by the right MonitorAck still returns 0.
  if (LoaderAck < 1)
    Line("*ERROR: No Loader_ACK Byte received (TovirexQuarnCore not loaded)");
  else if (LoaderAck != settings::A_LOADER_STARTED)
    Line("*RECEIVE - LoaderACK ERROR: Incorrect LoaderAck received " + HH(LoaderAck));
  else
    Line("*RECEIVE - LoaderACK " + HH(LoaderAck) + " received");

  if (MonitorAck < 1) {
    Line("*ERROR: No TovirexQuarn Byte received (TovirexQuarn not successful)");
    return -2;
  }
  if (MonitorAck != settings::A_APPLICATION_STARTED) {
    Line("*RECEIVE - TovirexQuarn ERROR: Incorrect TovirexQuarn ACK received " + HH(MonitorAck));
    return -1;
  }
  Line("*RECEIVE - TovirexQuarn ACK " + HH(MonitorAck) + " received");
  return 0;
}

std::int16_t Asc02Asc1_pre() {
  LinkHold hold;
  if (!hold) return -1;
  UnsolicitedOff quiet;
  if (platform::MessageBox("Communication from ASC0 to ASC1 !", platform::MsgButtons::OkCancel) !=
      platform::MsgResult::Ok)
    return -1;
  // Cleared after the prompt, so bytes that came in while the box was open are not taken for the
  // answer.
  ClearInput();
  SSSend(0xCC);
  (void)SSReceive();  // not examined
  // This second byte decides, and only by arriving: its value is not compared.
  if (SSReceive() < 0) {
    Line("*ERROR: ASC1 can not be initialized");
    return -2;
  }
  Line("*ASC1 initialisation OK ");
  ClearInput();
  return 0;
}

std::int16_t Asc02Asc1_ASC1Connection() {
  LinkHold hold;
  if (!hold) return -1;
  UnsolicitedOff quiet;
  if (platform::MessageBox("Please change RS232 from ASC0 to ASC1 NOW!", platform::MsgButtons::Ok,
                           platform::MsgIcon::Exclamation) != platform::MsgResult::Ok)
    return -1;
  ClearInput();
  SSSend(0x00);
  const std::int16_t ack = SSReceive();
  // Both bytes are taken before either is judged. If just one arrives it counts as ack, flag is
  // negative, and the result is -3 rather than -2.
  const std::int16_t flag = SSReceive();
  if (ack < 0) {
    Line("*ERROR: not ACK with ASC1_TBUF received");
    return -2;
  }
  Line("*ASC1 Ack: " + HH(ack));
  std::int16_t result = 0;
  if (flag == 0xD5) {
    Line("*ASC1 Communication Flag OK ");
  } else {
    Line("*ERROR: NO ASC1 Communication Flag ");
    result = -3;
  }
  ClearInput();
  return result;
}

}  // namespace targetlink
