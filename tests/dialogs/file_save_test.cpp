// The save dialogs' logic: the name rules (".hex" added, the ".ini" rule),
// the overwrite question answered both ways, by block and by selection,
// record size and address checks, and the remembered places.
#include <gtest/gtest.h>

#include <filesystem>

#include "dialog_fixture.h"
#include "memory/memory_image.h"
#include "memory/selections.h"
#include "memory/text_helpers.h"
#include "ui/file_save.h"

namespace dialogtest {
namespace {

namespace fs = std::filesystem;
using V = std::vector<std::string>;

class SaveAsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    settings::SaveAsPath = home.path();
    dlg.initialize();
  }
  bool Exists(const std::string& relative) const { return fs::exists(fs::path(home.path()) / relative); }
  // The data records of a written file, as lines.
  V Records(const std::string& relative) const {
    V out;
    std::string text = home.Read(relative), line;
    for (char c : text) {
      if (c == '\n') {
        out.push_back(line);
        line.clear();
      } else if (c != '\r') {
        line += c;
      }
    }
    return out;
  }
  // The record layout of a written file: the head ":LLAAAATT" of each data
  // record, the other records whole. The data are read back with ReadBack.
  V Layout(const std::string& relative) const {
    V out = Records(relative);
    for (std::string& l : out)
      if (l.size() > 9 && l.substr(7, 2) == "00") l.resize(9);
    return out;
  }

  ui::SaveAsDialog dlg;
};

TEST_F(SaveAsTest, OpensWithItsSettings) {
  EXPECT_EQ(dlg.FileTypes(), (V{"Intel hex files (*.hex;*.h86)", "All Files (*.*)"}));
  EXPECT_EQ(dlg.recordSize, "32");
  EXPECT_EQ(dlg.startAddress, "000000");
  EXPECT_EQ(dlg.endAddress, "00FFFF");
  EXPECT_EQ(dlg.fileName, "test.hex");
  EXPECT_TRUE(dlg.O20());
  EXPECT_TRUE(dlg.BySelection());
  EXPECT_FALSE(dlg.AddressesEnabled());
  EXPECT_EQ(dlg.Browser().Folder(), home.path());
  // The defaults' "C:" is the root.
  settings::SaveAsPath = "C:";
  settings::SaveAsFormat = 32;
  settings::SaveAsLocation = 1;
  dlg.get_preferences();
  EXPECT_EQ(dlg.Browser().Folder(), "/");
  EXPECT_FALSE(dlg.O20());
  EXPECT_TRUE(dlg.AddressesEnabled());
  settings::SaveAsFormat = 16;  // neither: the options stay
  settings::SaveAsLocation = 5;
  // Unknown values change nothing, so both options still stand where 32 and 1 put them in the call
  // before.
  dlg.get_preferences();
  EXPECT_FALSE(dlg.O20());
  EXPECT_FALSE(dlg.BySelection());
}

// The name is remembered as typed, before ".hex" is added.
TEST_F(SaveAsTest, HexTypeAddsTheExtensionToANameWithoutADot) {
  memory::SetMemByte(0x100, 0x55);
  // The dialog starts with saving by selection, so one selected byte gives the three saves
  // something to work on.
  memory::AddSelection(0x100, 0x100);
  struct Case {
    const char* typed;
    int fileType;
    const char* written;
  } cases[] = {{"test", 0, "test.hex"}, {"plain", 1, "plain"}, {"test.bin", 0, "test.bin"}};
  for (const Case& c : cases) {
    // The file type decides as well as the name: "plain" stays bare under "All Files", and
    // "test.bin" keeps its own extension under the hex type.
    dlg.SelectFileType(c.fileType);
    dlg.fileName = c.typed;
    EXPECT_TRUE(dlg.Ok());
    EXPECT_TRUE(Exists(c.written)) << c.written;
    EXPECT_EQ(settings::SaveAsFile, c.typed);
    // The box shows the completed name while the setting keeps the typed one, so "test" is stored
    // and "test.hex" is shown.
    EXPECT_EQ(dlg.fileName, c.written);
  }
  EXPECT_FALSE(Exists("plain.hex"));
  dlg.get_preferences();
  EXPECT_EQ(dlg.fileName, "test.bin");
}

// The file read back holds every byte of the block, in records of the chosen
// size: the limits 1 and 255 and a block of one byte included.
TEST_F(SaveAsTest, ByBlockWritesEveryAddressInRecordsOfTheChosenSize) {
  auto value = [](std::int32_t a) { return static_cast<std::uint8_t>(a * 7 + 1); };
  struct Case {
    const char *name, *start, *end, *size;
    bool o32;
    V layout;
  } cases[] = {
      {"block", "0", "18", "16", true, {":020000040000FA", ":10000000", ":09001000", ":00000001FF"}},
      {"one", "20", "22", "1", false,
       {":020000020000FC", ":01002000", ":01002100", ":01002200", ":00000001FF"}},
      {"most", "0", "1FF", "255", true,
       {":020000040000FA", ":FF000000", ":FF00FF00", ":0201FE00", ":00000001FF"}},
      {"byte", "40", "40", "16", true, {":020000040000FA", ":01004000", ":00000001FF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::int32_t a = 0; a < 0x200; ++a) memory::SetMemByte(a, value(a));  // not Defined: a block takes them all
    dlg.OByBlock_Click();
    dlg.startAddress = c.start;
    dlg.endAddress = c.end;
    dlg.recordSize = c.size;
    c.o32 ? dlg.O32_Click() : dlg.O20_Click();
    dlg.fileName = c.name;
    ASSERT_TRUE(dlg.Ok());
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(Layout(std::string(c.name) + ".hex"), c.layout);
    const std::int32_t start = memory::HexVal(c.start), end = memory::HexVal(c.end);
    std::vector<std::uint8_t> bytes;
    for (std::int32_t a = start; a <= end; ++a) bytes.push_back(value(a));
    EXPECT_EQ(ReadBack(home.path() + "/" + c.name + ".hex"), (std::vector<HexRun>{{start, bytes}}));
    EXPECT_EQ(settings::SaveAsLocation, 1);
    EXPECT_EQ(settings::SaveAsEnd, end);
    EXPECT_EQ(settings::SaveAsFormat, c.o32 ? 32 : 20);
    EXPECT_EQ(settings::SaveAsRecordSize, std::stoi(c.size));
  }
}

// Read back, the file holds the Defined selected bytes at their addresses; a
// range across a 64 KB boundary is cut there and goes on under a new "20 Bit"
// extended record.
TEST_F(SaveAsTest, BySelectionWritesOnlyTheDefinedSelectedBytes) {
  for (auto [addr, value] : {std::pair{0x20, 0xA1}, std::pair{0x22, 0xA3}, std::pair{0xFFFE, 0xB0},
                             std::pair{0xFFFF, 0xB1}, std::pair{0x10000, 0xB2}, std::pair{0x10001, 0xB3}}) {
    memory::SetMemByte(addr, static_cast<std::uint8_t>(value));
    memory::SetMemDefined(addr, true);
  }
  memory::AddSelection(0x20, 0x2F);
  memory::AddSelection(0xFFF0, 0x1000F);
  dlg.fileName = "sel";
  ASSERT_TRUE(dlg.Ok());
  EXPECT_EQ(Layout("sel.hex"), (V{":020000020000FC", ":01002000", ":01002200", ":02FFFE00", ":020000021000EC",
                                  ":02000000", ":00000001FF"}));
  EXPECT_EQ(ReadBack(home.path() + "/sel.hex"),
            (std::vector<HexRun>{{0x20, {0xA1}}, {0x22, {0xA3}}, {0xFFFE, {0xB0, 0xB1, 0xB2, 0xB3}}}));
  EXPECT_EQ(Lines().back(), "*SaveAs: selection written to file");
  testsupport::ExpectHourglassRestored(host);
}

TEST_F(SaveAsTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes) {
  home.Write("keep.hex", "old");
  dlg.OByBlock_Click();
  dlg.endAddress = "3";
  dlg.fileName = "keep.hex";
  dialogs.Answer(platform::MsgResult::No);
  EXPECT_TRUE(dlg.Ok());  // the dialog closes all the same
  EXPECT_EQ(dialogs.Texts(), V{"File allready exists ! Overwrite ?"});
  EXPECT_EQ(home.Read("keep.hex"), "old");
  dialogs.Answer(platform::MsgResult::Yes);
  EXPECT_TRUE(dlg.Ok());
  // "old" has no line feed, so Records would find nothing in an untouched file. Addresses 0 to 3
  // fit into one data record, between the address record and the end record.
  EXPECT_EQ(Records("keep.hex").size(), 3u);
}

// Refused input keeps the dialog open, writes nothing and is not remembered.
TEST_F(SaveAsTest, AMissingNameARecordSizeOutsideOneTo255AndABackwardBlockAreRefused) {
  dlg.fileName = "";
  EXPECT_FALSE(dlg.Ok());
  EXPECT_EQ(dialogs.Texts(), V{"Please insert a filename !"});
  EXPECT_EQ(dlg.FocusAfterRefusal(), ui::SaveAsDialog::Focus::Filename);
  dlg.fileName = "r";
  for (const char* size : {"0", "256", "abc", "99999", "-4"}) {
    // The list of boxes is emptied in each round, so exactly one message per refused size is
    // checked.
    dialogs.asked.clear();
    dlg.recordSize = size;
    EXPECT_FALSE(dlg.Ok()) << size;
    EXPECT_EQ(dialogs.Texts(), V{ui::kRecordSizeText}) << size;
    // 32 is the default, so a refused size has left the setting alone.
    EXPECT_EQ(settings::SaveAsRecordSize, 32) << size;
  }
  dlg.recordSize = "8";
  dlg.OByBlock_Click();
  dlg.startAddress = "100";
  dlg.endAddress = "FF";
  dialogs.asked.clear();
  EXPECT_FALSE(dlg.Ok());
  EXPECT_EQ(dialogs.Texts(), V{ui::kBlockOrderText});
  EXPECT_FALSE(Exists("r.hex"));
  // The record size is checked and stored before the block order, so the valid 8 stays although
  // the save is then refused because 100 lies behind FF.
  EXPECT_EQ(settings::SaveAsRecordSize, 8);
}

// Text after the number is ignored, so " 16abc" gives 16. Text without a number gives 0 and still
// counts as fitting, which leaves it to the dialog's range check to refuse it. 32767 fits and
// 40000 does not; for a misfit only the return value is checked.
TEST(RecordSizeText, LeadingDecimalNumberRoundedHalvesToEven) {
  struct Case {
    const char* text;
    bool fits;
    std::int32_t value;
  } cases[] = {{"32", true, 32}, {" 16abc", true, 16}, {"12.5", true, 12}, {"13.5", true, 14},
               {"", true, 0},    {"x1", true, 0},      {"32767", true, 32767}, {"40000", false, 0}};
  for (const Case& c : cases) {
    // No case expects -9, so a function that leaves v unset is noticed.
    std::int32_t v = -9;
    EXPECT_EQ(ui::LeadingDecimal(c.text, v), c.fits) << c.text;
    if (c.fits) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST_F(SaveAsTest, AddressBoxesRefuseTextThatIsNotHexadecimalAndReformatOnLeaving) {
  std::string text = "G";
  // The handler changes the text in place: refused input becomes "0" after a message, and leaving
  // the box then pads it to six digits.
  dlg.AddressChanged(text);
  EXPECT_EQ(text, "0");
  EXPECT_EQ(dialogs.Texts(), V{"No Hexadecimal number !"});
  ui::SaveAsDialog::AddressLeft(text);
  EXPECT_EQ(text, "000000");
  text = "1234567";  // seven digits
  dlg.AddressChanged(text);
  EXPECT_EQ(text, "0");
  text = "abc";
  dlg.AddressChanged(text);
  // Still two boxes, one each for "G" and the seven digits: "abc" is accepted in small letters,
  // and only leaving the box turns it into capitals.
  EXPECT_EQ(dialogs.asked.size(), 2u);
  ui::SaveAsDialog::AddressLeft(text);
  EXPECT_EQ(text, "000ABC");
}

TEST_F(SaveAsTest, TheLocationOptionIsStoredAtOnce) {
  // Ok is not called in this test, so the stored value can come only from the click itself.
  dlg.OByBlock_Click();
  EXPECT_EQ(settings::SaveAsLocation, 1);
  EXPECT_TRUE(dlg.AddressesEnabled());
  dlg.OBySelection_Click();  // then Cancel: nothing else is stored
  EXPECT_EQ(settings::SaveAsLocation, 0);
  EXPECT_FALSE(dlg.AddressesEnabled());
}

class FileSaveTest : public DialogTest {
 protected:
  // Type 3 stands for the preferences, and its place is kept in SavePath[3]. Calling this again on
  // the same dialog shows what was remembered in between.
  void Open() {
    std::uint8_t three = 3;
    dlg.SetType(three);
    dlg.get_preferences();
  }
  ui::FileSaveDialog dlg;
};

TEST_F(FileSaveTest, PreferencesGetIniOnlyWhenTheWholeNameHasNoDot) {
  fs::create_directories(home.path() + "/plain");
  fs::create_directories(home.path() + "/rel.2");
  Open();
  EXPECT_EQ(dlg.Caption(), "Save Preferences");
  EXPECT_EQ(dlg.FileTypes(), (V{"Preference files (*.ini)", "All Files (*.*)"}));
  ASSERT_TRUE(dlg.ChooseFolder(home.path() + "/plain"));
  dlg.fileName = "myprefs";
  EXPECT_TRUE(dlg.Ok());
  // The dot is looked for in the full path, so this also needs a temporary program folder without
  // a dot in its path.
  EXPECT_TRUE(fs::exists(home.path() + "/plain/myprefs.ini"));
  EXPECT_NE(home.Read("plain/myprefs.ini").find("[Communication]"), std::string::npos);
  ASSERT_TRUE(dlg.ChooseFolder(home.path() + "/rel.2"));
  // The name box still holds "myprefs", as ".ini" was added only for the file. Now the dot in
  // "rel.2" counts as one in the name, and the file is written without an extension.
  EXPECT_TRUE(dlg.Ok());
  EXPECT_TRUE(fs::exists(home.path() + "/rel.2/myprefs"));
  testsupport::ExpectHourglassRestored(host);
}

TEST_F(FileSaveTest, TheSecondOpeningShowsTheFolderAndNameUsedFirst) {
  fs::create_directories(home.path() + "/p");
  Open();
  EXPECT_EQ(dlg.Browser().Folder(), home.path());
  dlg.fileName = "";
  // The refused save leaves the dialog usable; the same object goes on to save below.
  EXPECT_FALSE(dlg.Ok());
  EXPECT_EQ(dialogs.Texts(), V{"Please insert a filename !"});
  ASSERT_TRUE(dlg.ChooseFolder(home.path() + "/p"));
  dlg.SelectFileType(1);
  dlg.fileName = "bench.ini";
  home.Write("p/bench.ini", "old");
  EXPECT_TRUE(dlg.Ok());  // overwritten without a question
  EXPECT_NE(home.Read("p/bench.ini"), "old");
  Open();
  EXPECT_EQ(dlg.Browser().Folder(), home.path() + "/p");
  EXPECT_EQ(dlg.FileTypeIndex(), 1);
  EXPECT_EQ(dlg.fileName, "bench.ini");
  // A place that is gone: the root and no name.
  settings::SavePath[3] = home.path() + "/gone";
  Open();
  EXPECT_EQ(dlg.Browser().Folder(), "/");
  EXPECT_EQ(dlg.fileName, "");
}

}  // namespace
}  // namespace dialogtest
