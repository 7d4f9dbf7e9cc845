// The dialog windows on real widgets under the offscreen platform: every
// control named and captioned, values entered with the keyboard and mouse, OK
// and Cancel pressed, and what the settings, files and image hold afterwards.
// Each window is also grabbed to a picture in the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "board_port.h"
#include "dialog_fixture.h"
#include "link/FComPort.h"
#include "link/FTerminalSettings.h"
#include "link/serial_port.h"
#include "memory/memory_image.h"
#include "settings/mem_units.h"
#include "tools/targetsim/board.h"
#include "ui/FFileLoad.h"
#include "ui/FFileSave.h"
#include "ui/FSaveAs.h"

namespace dialogtest {
namespace {

namespace fs = std::filesystem;
using V = std::vector<std::string>;

// The widgets need the GUI application before anything makes a plain one.
class GuiApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "test_dialogs";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!qApp) new QApplication(argc, argv);
  }
};
const auto* const kGui = ::testing::AddGlobalTestEnvironment(new GuiApplication);

// Shown and active, so that focus changes reach the controls.
void Show(QWidget& w) {
  w.show();
  w.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
}

template <class W>
W* Child(QWidget& parent, const char* name) {
  W* w = parent.findChild<W*>(name);
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// objectName -> accessible name of every control a window must carry.
void ExpectControls(QWidget& window, const std::vector<std::pair<const char*, const char*>>& controls) {
  for (const auto& [object, caption] : controls) {
    QWidget* w = window.findChild<QWidget*>(object);
    ASSERT_NE(w, nullptr) << object;
    EXPECT_EQ(w->accessibleName().toStdString(), caption) << object;
  }
}

// A picture of the window for a look by eye (not compared), beside the test
// program in the build folder.
void Grab(QWidget& window, const char* name) {
  const QString folder = QCoreApplication::applicationDirPath() + "/dialog-shots";
  QDir().mkpath(folder);
  window.grab().save(QString("%1/%2.png").arg(folder, name));
}

// The folder list indents its entries; they are found by their names.
void ClickItem(QListWidget* list, const QString& text, bool twice = false) {
  QList<QListWidgetItem*> found;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().trimmed() == text) found.push_back(list->item(i));
  ASSERT_EQ(found.size(), 1) << text.toStdString();
  list->scrollToItem(found[0]);
  const QPoint at = list->visualItemRect(found[0]).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Option buttons and check boxes react to a click on their mark.
void Press(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

void TypeInto(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClicks(box, text);
}

// The preference save, "Save File as" and "Load" windows, prepared as the
// menus open them.
struct FileWindows {
  FileWindows() {
    save.SetType(3);
    save.get_preferences();
    saveAs.initialize();
    saveAs.get_preferences();
    load.SetType(0);
    load.get_preferences();
  }
  std::array<QDialog*, 3> All() { return {&save, &saveAs, &load}; }

  FFileSave save;
  FSaveAs saveAs;
  FFileLoad load;
};

class WindowTest : public DialogTest {
 protected:
  void TearDown() override {
    (void)targetlink::SetPortOpen(false);
    if (board) board->Stop();
    ::unsetenv("TOVIREX_COM1");
  }
  void StartBoard() {
    targetsim::Config c;
    c.initialPhase = targetsim::Phase::Monitor;
    testsupport::StartBoardOnPort1(board, c);
  }
  std::unique_ptr<targetsim::Board> board;
};

TEST_F(WindowTest, CommunicationSettingsStoreTheChoiceAndOkSwitchesThePort) {
  StartBoard();
  ASSERT_FALSE(HasFatalFailure());
  FComPort w;
  w.initialize();
  ExpectControls(w, {{"DPortNumber", "Port"}, {"DBaudrate", "Baudrate"}, {"DParity", "Parity"},
                     {"DData", "Data Bits"}, {"DStopbits", "Stop Bits"}, {"CKline", "KLINE"},
                     {"BOk", "OK"}, {"BCancel", "Cancel"}});
  EXPECT_EQ(w.windowTitle(), "Communication Settings");
  auto* baud = Child<QComboBox>(w, "DBaudrate");
  EXPECT_EQ(baud->count(), 11);
  EXPECT_EQ(baud->currentText(), "9600");
  EXPECT_EQ(Child<QComboBox>(w, "DData")->currentText(), "8 Bit");
  Show(w);
  Grab(w, "FComPort");
  baud->setFocus();
  QTest::keyClick(baud, Qt::Key_Down);
  EXPECT_EQ(settings::BaudRate, 19200);  // stored at once
  QTest::mouseClick(Child<QPushButton>(w, "BOk"), Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(targetlink::XSerialInterface().Settings(), " 19200,n, 8, 1");
  EXPECT_EQ(board->LineBaud(), 19200);

  // Cancel keeps the stored choice; the port stays on its number. The lists
  // keep their choice for the next showing.
  Show(w);
  auto* port = Child<QComboBox>(w, "DPortNumber");
  port->setFocus();
  QTest::keyClick(port, Qt::Key_Down);
  EXPECT_EQ(settings::ComPort, 2);
  QTest::mouseClick(Child<QPushButton>(w, "BCancel"), Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(targetlink::XSerialInterface().PortNumber(), 1);
  Show(w);
  EXPECT_EQ(port->currentText(), "COM2");
  EXPECT_EQ(baud->currentText(), "19200");
  Press(Child<QCheckBox>(w, "CKline"));
  EXPECT_EQ(settings::KLine, 1);
  // Esc leaves as Cancel does: a closed port is opened again.
  (void)targetlink::SetPortOpen(false);
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(targetlink::PortOpen());
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(WindowTest, TerminalSettingsStoreTheModeOnOkOnly) {
  settings::TerminalMode = 0;
  FTerminalSettings w;
  ExpectControls(w, {{"OTerminalMode", "Terminal Mode"}, {"OTModeASCII", "Text Mode (ASCII)"},
                     {"OTModeHex", "Hex Mode"}, {"BOk", "OK"}, {"BCancel", "Cancel"}});
  w.GetPreferences();
  Show(w);
  Grab(w, "FTerminalSettings");
  EXPECT_TRUE(Child<QRadioButton>(w, "OTModeASCII")->isChecked());
  Press(Child<QRadioButton>(w, "OTModeHex"));
  QTest::mouseClick(Child<QPushButton>(w, "BCancel"), Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(settings::TerminalMode, 0);
  w.GetPreferences();
  Show(w);
  EXPECT_TRUE(Child<QRadioButton>(w, "OTModeASCII")->isChecked());
  Press(Child<QRadioButton>(w, "OTModeHex"));
  QTest::mouseClick(Child<QPushButton>(w, "BOk"), Qt::LeftButton);
  EXPECT_EQ(settings::TerminalMode, 1);
}

// A mode read from a file that is neither 1 nor 2 shows as text; a click or
// the space key on the text option shown selected chooses it, and OK stores 2.
TEST_F(WindowTest, TerminalSettingsStoreTheTextOptionChosenAsShown) {
  FTerminalSettings w;
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "space key" : "click");
    settings::TerminalMode = 0;
    w.GetPreferences();
    Show(w);
    auto* ascii = Child<QRadioButton>(w, "OTModeASCII");
    ASSERT_TRUE(ascii->isChecked());
    if (byKey) {
      ascii->setFocus(Qt::TabFocusReason);
      QTest::keyClick(ascii, Qt::Key_Space);
    } else {
      Press(ascii);
    }
    QTest::mouseClick(Child<QPushButton>(w, "BOk"), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(settings::TerminalMode, 2);
  }
}

const std::vector<std::pair<const char*, const char*>> kBrowserControls = {
    {"XDrivelist", "Drive"}, {"XDirlist", "Folders"}, {"XFilelist", "Files"}, {"DFiletype", "File type"},
    {"BOk", "OK"},           {"BCancel", "Cancel"}};

TEST_F(WindowTest, LoadWindowPicksAFileAndLoadsIt) {
  home.Write("hex/prog.hex", ":0200100041422B\r\n:00000001FF\r\n");
  home.Write("hex/other.txt", "");
  FFileLoad w;
  ExpectControls(w, kBrowserControls);
  w.SetType(0);
  w.get_preferences();
  Show(w);
  EXPECT_EQ(w.windowTitle(), "Load File");
  auto* dirs = Child<QListWidget>(w, "XDirlist");
  ClickItem(dirs, "hex", true);
  Grab(w, "FFileLoad");
  EXPECT_EQ(w.Model().Browser().Folder(), home.path() + "/hex");
  auto* files = Child<QListWidget>(w, "XFilelist");
  ASSERT_EQ(files->count(), 1);
  // OK without a file: asked for one, the window stays.
  QTest::mouseClick(Child<QPushButton>(w, "BOk"), Qt::LeftButton);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(dialogs.Texts(), V{"Please select a file !"});
  // Esc in the file list stops a script and keeps the window.
  settings::AbortScript = 0;
  files->setFocus();
  QTest::keyClick(files, Qt::Key_Escape);
  EXPECT_EQ(settings::AbortScript, 1);
  EXPECT_TRUE(w.isVisible());
  ClickItem(files, "prog.hex");
  QTest::mouseClick(Child<QPushButton>(w, "BOk"), Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(memory::GetMemByte(0x10), 0x41);
  EXPECT_EQ(settings::LoadPath[0], home.path() + "/hex");

  // All files, then a double-click on one: the preferences type loads it.
  home.Write("hex/bench.ini", "[Controller]\r\nMCTYPE=QX-BENCH\r\n");
  w.SetType(3);
  w.get_preferences();
  Show(w);
  EXPECT_EQ(w.windowTitle(), "Load preferences");
  auto* types = Child<QComboBox>(w, "DFiletype");
  types->setFocus();
  QTest::keyClick(types, Qt::Key_Down);
  EXPECT_EQ(files->count(), 0);  // the program folder holds no files
  ClickItem(dirs, "hex", true);
  EXPECT_EQ(files->count(), 3);
  ClickItem(files, "bench.ini", true);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(settings::TargetConfig.MCType, "QX-BENCH");
  EXPECT_EQ(host.Count("RefreshController"), 1);

  w.SetType(2);
  w.get_preferences();
  Show(w);
  QTest::mouseClick(Child<QPushButton>(w, "BCancel"), Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
}

// The way the main window shows it: exec(), the file chosen inside the
// modal loop; the driver path is there when exec() returns.
TEST_F(WindowTest, LoadWindowShownModallyReturnsAfterTheAction) {
  home.Write("flash.hex", ":00000001FF\r\n");
  FFileLoad w;
  w.SetType(4);
  QTimer::singleShot(0, &w, [&w] {
    ClickItem(w.findChild<QListWidget*>("XFilelist"), "flash.hex", true);
  });
  EXPECT_EQ(w.exec(), QDialog::Accepted);
  EXPECT_EQ(w.windowTitle(), "Search Driver");
  EXPECT_EQ(settings::MemUnitEdit.DriverPath, home.path() + "/flash.hex");
}

TEST_F(WindowTest, SaveAsWindowWritesABlockAndRefusesAnEmptyName) {
  settings::SaveAsPath = home.path();
  FSaveAs w;
  ExpectControls(w, kBrowserControls);
  ExpectControls(w, {{"TFilename", "Filename:"}, {"TRecordsize", "Record size"}, {"OFormat", "Format"},
                     {"O20", "20 Bit (Type 2)"}, {"O32", "32 Bit (Type 4)"}, {"Frame1", "Location"},
                     {"OBySelection", "By Selection"}, {"OByBlock", "Block:"},
                     {"TStartAddress", "Startaddress"}, {"TEndAddress", "Endaddress"}});
  w.initialize();
  w.get_preferences();
  Show(w);
  Grab(w, "FSaveAs");
  auto* start = Child<QLineEdit>(w, "TStartAddress");
  EXPECT_FALSE(start->isEnabled());
  Press(Child<QRadioButton>(w, "OByBlock"));
  EXPECT_TRUE(start->isEnabled());
  EXPECT_EQ(settings::SaveAsLocation, 1);
  TypeInto(start, "1G");
  EXPECT_EQ(dialogs.Texts(), V{"No Hexadecimal number !"});
  EXPECT_EQ(start->text(), "0");
  TypeInto(start, "10");
  auto* end = Child<QLineEdit>(w, "TEndAddress");
  TypeInto(end, "1f");
  EXPECT_EQ(start->text(), "000010");  // re-formatted when the focus left it
  TypeInto(Child<QLineEdit>(w, "TRecordsize"), "8");
  Press(Child<QRadioButton>(w, "O32"));
  auto* name = Child<QLineEdit>(w, "TFilename");
  TypeInto(name, "");
  QTest::mouseClick(Child<QPushButton>(w, "BOk"), Qt::LeftButton);
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(dialogs.Texts().back(), "Please insert a filename !");
  TypeInto(name, "block");
  std::vector<std::uint8_t> bytes;
  for (std::int32_t a = 0x10; a <= 0x1F; ++a) {
    memory::SetMemByte(a, static_cast<std::uint8_t>(0xC0 + a));
    bytes.push_back(static_cast<std::uint8_t>(0xC0 + a));
  }
  QTest::mouseClick(Child<QPushButton>(w, "BOk"), Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  const std::string text = home.Read("block.hex");
  EXPECT_EQ(text.substr(0, 15), ":020000040000FA");
  EXPECT_NE(text.find(":08001000"), std::string::npos);
  EXPECT_NE(text.find(":08001800"), std::string::npos);
  EXPECT_EQ(ReadBack(home.path() + "/block.hex"), (std::vector<HexRun>{{0x10, bytes}}));
  EXPECT_EQ(settings::SaveAsFile, "block");

  // A click on a listed file takes its name; Cancel writes nothing more.
  w.get_preferences();
  Show(w);
  EXPECT_EQ(name->text(), "block");
  ClickItem(Child<QListWidget>(w, "XFilelist"), "block.hex");
  EXPECT_EQ(name->text(), "block.hex");
  QTest::mouseClick(Child<QPushButton>(w, "BCancel"), Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(settings::SaveAsFile, "block");
}

// What was typed before a location option is clicked stays in its box.
TEST_F(WindowTest, SaveAsLocationOptionsKeepWhatWasTyped) {
  settings::SaveAsPath = home.path();
  settings::SaveAsLocation = 1;
  FSaveAs w;
  w.initialize();
  w.get_preferences();
  Show(w);
  auto* name = Child<QLineEdit>(w, "TFilename");
  auto* size = Child<QLineEdit>(w, "TRecordsize");
  auto* start = Child<QLineEdit>(w, "TStartAddress");
  TypeInto(name, "typed");
  TypeInto(size, "16");
  TypeInto(start, "40");
  Press(Child<QRadioButton>(w, "OBySelection"));
  EXPECT_EQ(name->text(), "typed");
  EXPECT_EQ(size->text(), "16");
  EXPECT_EQ(start->text(), "000040");
  Press(Child<QRadioButton>(w, "OByBlock"));
  EXPECT_EQ(name->text(), "typed");
  EXPECT_EQ(start->text(), "000040");
  EXPECT_EQ(settings::SaveAsLocation, 1);
}

// Enter in the folder list opens the folder and nothing more: no file is
// written, no OK pressed.
TEST_F(WindowTest, EnterOnAFolderOpensItWithoutPressingOk) {
  fs::create_directories(home.path() + "/sub");
  settings::SaveAsPath = home.path();
  FileWindows windows;
  for (QDialog* w : windows.All()) {
    if (auto* name = w->findChild<QLineEdit*>("TFilename")) name->setText("named");
    Show(*w);
    auto* dirs = Child<QListWidget>(*w, "XDirlist");
    ClickItem(dirs, "sub");
    dirs->setFocus();
    QTest::keyClick(dirs, Qt::Key_Return);
    EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_EQ(w->findChild<QLabel*>("LFolder")->text().toStdString(), home.path() + "/sub");
    w->hide();
  }
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_FALSE(fs::exists(home.path() + "/sub/named.ini"));
  EXPECT_FALSE(fs::exists(home.path() + "/sub/named.hex"));
}

// A long file list must not run over the file type's label and box below it.
TEST_F(WindowTest, FileListEndsAboveTheFileType) {
  for (int i = 0; i < 40; ++i) std::ofstream(home.path() + "/f" + std::to_string(i) + ".hex") << ":00000001FF\n";
  settings::SaveAsPath = home.path();
  FileWindows windows;
  for (QDialog* w : windows.All()) {
    Show(*w);
    const QRect files = Child<QListWidget>(*w, "XFilelist")->geometry();
    auto* type = Child<QComboBox>(*w, "DFiletype");
    EXPECT_FALSE(files.intersects(type->geometry())) << w->objectName().toStdString();
    int labels = 0;
    for (QLabel* l : w->findChildren<QLabel*>()) {
      if (l->buddy() != type) continue;
      ++labels;
      EXPECT_FALSE(files.intersects(l->geometry())) << w->objectName().toStdString();
    }
    EXPECT_EQ(labels, 1) << w->objectName().toStdString();
    w->hide();
  }
}

TEST_F(WindowTest, PreferenceSaveWindowWritesTheFile) {
  FFileSave w;
  ExpectControls(w, kBrowserControls);
  ExpectControls(w, {{"TFilename", "Filename:"}});
  w.SetType(3);
  w.get_preferences();
  Show(w);
  Grab(w, "FFileSave");
  EXPECT_EQ(w.windowTitle(), "Save Preferences");
  TypeInto(Child<QLineEdit>(w, "TFilename"), "bench");
  QTest::mouseClick(Child<QPushButton>(w, "BOk"), Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  EXPECT_NE(home.Read("bench.ini").find("[Tovirex]"), std::string::npos);
  w.get_preferences();
  Show(w);
  EXPECT_EQ(Child<QLineEdit>(w, "TFilename")->text(), "bench");
  ClickItem(Child<QListWidget>(w, "XFilelist"), "bench.ini");
  EXPECT_EQ(Child<QLineEdit>(w, "TFilename")->text(), "bench.ini");
  QTest::mouseClick(Child<QPushButton>(w, "BCancel"), Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
}

}  // namespace
}  // namespace dialogtest
