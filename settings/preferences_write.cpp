// Preference file writer: the current state in the nine sections.
#include "settings/preferences.h"

#include <string>

#include "memory/text_helpers.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "settings/globals.h"
#include "settings/mem_keys.h"
#include "settings/sfr_table.h"

namespace settings {
namespace {

// Builds the whole preference text in memory and then writes it through an atomic file writer.
// Each line has to suit the reader's handler for its key: hexadecimal values carry "0x" where the
// handler asks for it, and keys whose presence switches something on are left out when it is off.
// D puts a blank before numbers that are not negative, which the reader trims. Sections follow a
// fixed order, with MCTYPE ahead of the DISPLAY lines, because reading MCTYPE loads the SFR file
// in which the DISPLAY names are looked up.
std::string D(std::int32_t v) { return v < 0 ? std::to_string(v) : " " + std::to_string(v); }
// Gives the digits alone; callers add "0x" themselves.
std::string X(std::int32_t v, int digits) { return memory::HexStr(v, digits); }

std::string WritePreferences() {
  const std::string crlf = memory::CrLf();
  std::string out;
  auto line = [&](const std::string& text) { out += text + crlf; };
  const TTargetConfig& c = TargetConfig;

  line("[Tovirex]");
  line("");
  line("IDLENGTH=" + D(IdLength));
  line("LOADER=" + LoaderFile);
  line("TOVIREX=" + MonitorFile);
  line("LOADERKLINE=" + LoaderKLineFile);
  line("TOVIREXKLINE=" + MonitorKLineFile);
  // Written without "0x", since the reader passes the whole value to HexVal. The saved numbers are
  // the preference copies, not MonitorStart and MonitorEnd.
  line("TOVIREXSTARTADDRESS=" + X(MonitorStartPref, 6));
  line("TOVIREXENDADDRESS=" + X(MonitorEndPref, 6));
  line("");

  line("[Communication]");
  line("");
  line("PORT=COM" + std::to_string(ComPort));
  line("BAUDRATE=" + D(BaudRate));
  line("PARITY=" + D(Parity));
  line("DATA=" + D(DataBits));
  line("STOPBITS=" + D(StopBits));
  line("TIMEOUT=" + D(Timeout));
  line("KLINE=" + D(KLine));
  line("TMODE=" + D(TerminalMode));
  line("");

  line("[Controller]");
  line("");
  line("MCTYPE=" + c.MCType);
  line("CLK=" + D(c.Clk));
  line("");
  line("");

  line("[Memory]");
  line("");
  // Appended directly, not through line(), because this text already has its own line ends and
  // closing empty line.
  out += WriteMemUnits();

  line("[Register]");
  line("");
  struct Reg {
    const char* key;
    std::int16_t use;
    std::int32_t value;
  };
  const Reg regs[] = {{"FOCON", c.UseFOCON, c.FOCON},       {"FCONCS0", c.UseFCONCS0, c.FCONCS0},
                      {"TCONCS0", c.UseTCONCS0, c.TCONCS0}, {"EBCMOD0", c.UseEBCMOD0, c.EBCMOD0},
                      {"EBCMOD1", c.UseEBCMOD1, c.EBCMOD1}, {"SYSCON0", c.UseSYSCON0, c.SYSCON0},
                      {"SYSCON1", c.UseSYSCON1, c.SYSCON1}, {"SYSCON3", c.UseSYSCON3, c.SYSCON3},
                      {"RSTCON", c.UseRSTCON, c.RSTCON},    {"DPP0", c.UseDPP0, c.DPP0},
                      {"DPP1", c.UseDPP1, c.DPP1},          {"DPP2", c.UseDPP2, c.DPP2},
                      {"DPP3", c.UseDPP3, c.DPP3}};
  // Reading a register key also sets its use flag, so an unused register must not be written or it
  // would be switched on by the next load.
  for (const Reg& r : regs)
    if (r.use == 1) line(std::string(r.key) + "=0x" + X(r.value, 4));
  // Data comes first, then the address, each with its own "0x"; the reader drops the line if
  // either prefix is missing.
  if (c.UseGEN1 == 1) line("GENERIC1=0x" + X(c.GEN1Data, 4) + ",0x" + X(c.GEN1Addr, 6));
  if (c.UseGEN2 == 1) line("GENERIC2=0x" + X(c.GEN2Data, 4) + ",0x" + X(c.GEN2Addr, 6));
  line("");
  line("");

  line("[Commands]");
  line("");
  // The bare word is the whole setting; the reader looks for the key and needs no value.
  if (c.UseEINIT == 1) line("EINIT");
  line("");
  line("");

  line("[Files]");
  // The drive is not written separately, as the reader takes it from the first character of the
  // path.
  line("SAVEFILE=" + SaveAsPath + "\\" + SaveAsFile);
  line("SAVEFORMAT=" + D(SaveAsFormat));
  line("SAVEFILETYPE=" + D(SaveAsFileType));
  line("SAVERECORDSIZE=" + D(SaveAsRecordSize));
  // Either address key turns the block form on again when read, so both are left out unless it is
  // active.
  if (SaveAsLocation == 1) {
    line("SAVESTARTADDR=0x" + X(SaveAsStart, 6));
    line("SAVEENDADDR=0x" + X(SaveAsEnd, 6));
  }
  line("");
  line("LOADFILE=" + LoadPath[0] + "\\" + LoadFile[0]);
  line("LOADFILETYPE=" + D(LoadFileType[0]));
  line("");
  line("CONFIGLOADFILE=" + LoadPath[1] + "\\" + LoadFile[1]);
  line("CONFIGLOADFILETYPE=" + D(LoadFileType[1]));
  line("CONFIGSAVEFILE=" + SavePath[1] + "\\" + SaveFile[1]);
  line("CONFIGSAVEFILETYPE=" + D(SaveFileType[1]));
  line("");
  line("SCRIPTFILE=" + LoadPath[2] + "\\" + LoadFile[2]);
  line("SCRIPTFILETYPE=" + D(LoadFileType[2]));
  line("");
  for (int n = 0; n < 4; ++n) line("LASTSCRIPTFILE" + std::to_string(n) + "=" + LastScripts[n]);
  line("");
  // Empty entries are written too: on reading, an empty USERSCRIPT line clears that script's
  // enabled flag.
  for (int n = 0; n < 4; ++n) line("USERSCRIPT" + std::to_string(n) + "=" + UserScript[n]);
  line("");

  line("[Messages]");
  line("");
  // Two digits match the reader, which uses only the first two characters after "0x".
  line("A_LOADER_STARTED=0x" + X(A_LOADER_STARTED, 2));
  line("A_APPLICATION_STARTED=0x" + X(A_APPLICATION_STARTED, 2));
  line("");
  line("C_WRITE_BLOCK=0x" + X(C_WRITE_BLOCK, 2));
  line("C_READ_BLOCK=0x" + X(C_READ_BLOCK, 2));
  line("C_WRITE_WORD=0x" + X(C_WRITE_WORD, 2));
  line("C_EINIT=0x" + X(C_EINIT, 2));
  line("C_TEST_COMM=0x" + X(C_TEST_COMM, 2));
  line("C_SWRESET=0x" + X(C_SWRESET, 2));
  line("C_GO=0x" + X(C_GO, 2));
  line("C_CALL=0x" + X(C_CALL, 2));
  line("C_GETCHECKSUM=0x" + X(C_GETCHECKSUM, 2));
  line("");
  line("A_ACK1=0x" + X(A_ACK1, 2));
  line("A_ACK2=0x" + X(A_ACK2, 2));
  line("");
  line("");

  line("[Frontend]");
  line("");
  line("BLANK_CHAR=" + BlankChar);
  line("COLOR_BGMARKED=0x" + X(ColorBgMarked, 6));
  line("COLOR_BGNORMAL=0x" + X(ColorBgNormal, 6));
  line("COLOR_FGVALID=0x" + X(ColorFgValid, 6));
  line("COLOR_FGINVALID=0x" + X(ColorFgInvalid, 6));
  line("COLOR_FGMONITOR=0x" + X(ColorFgMonitor, 6));
  line("LOGFILE=" + std::to_string(LogEnabled));
  line("FLASHPASSWORDS=" + FlashPasswords);
  line("");
  // Shown registers are listed in table order, so a reload adds them in that order.
  for (int i = 0; i < SfrCount && i < kSfrCapacity; ++i)
    if (SfrTable[i].Shown) line("DISPLAY=" + SfrTable[i].Name);
  line("");
  return out;
}

}  // namespace

bool SavePreferences(const std::string& fileName) {
  platform::AtomicFileWriter file;
  // The steps run left to right and stop at the first failure; the text is built only once the
  // file is open, and Commit comes last so that an incomplete file never replaces the old one.
  if (file.Open(fileName) && file.Write(WritePreferences()) && file.Commit()) return true;
  // Reached after a failure of any of the three steps, including Open.
  file.Abandon();
  platform::MessageBox("ERROR: The preferences could not be written to " + fileName + " !");
  return false;
}

}  // namespace settings
