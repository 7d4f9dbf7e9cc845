// The Configure, Memory Units and small item dialogs as the user works them:
// register boxes typed into and left, a unit edited through the editor and
// its sub-dialogs, the mark columns clicked, OK and its refusal.
#include "targetconfig/FConfigure.h"

#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>

#include "targetconfig/FMemory.h"
#include "targetconfig/FMemoryActivate.h"
#include "targetconfig/FMemoryFeature.h"
#include "targetconfig/FMemoryRegions.h"
#include "set_option.h"
#include "tc_fixture.h"
#include "widget_helpers.h"

namespace tctest {
namespace {

// Drives the Configure dialog through its widgets and checks both what it shows and what it leaves
// in the settings globals. Each test starts with type Alpha, a 40 MHz clock and two units: IFLASH,
// which has an activation register and is off, and XRAM, which has none but can be mapped to
// 200000. Edits in the memory editor work on settings::MemUnitEdit and reach settings::MemUnits
// with its OK, while the mark columns and the Add and Remove buttons change the table at once.
// Message boxes are answered and recorded by the scripted dialogs.
class FConfigureTest : public TargetConfigTest {
 protected:
  void SetUp() override {
    TargetConfigTest::SetUp();
    MakeControllerTypes();
    settings::TargetConfig.MCType = "Alpha";
    settings::TargetConfig.Clk = 40000000;
    SetUnits({Unit("IFLASH", {{{0x10000, 0x8000}}}, 1, false),
              Unit("XRAM", {{{0x100000, 0x800, true, 0x200000, false}}})});
    // The types, the configuration and the units have to be in place first, because
    // get_preferences fills the controls from them.
    dialog = std::make_unique<FConfigure>();
    dialog->get_preferences();
    ShowActive(dialog.get());
  }
  QListWidget* List(const char* name) { return Child<QListWidget>(dialog.get(), name); }
  QLineEdit* Edit(const char* name) { return Child<QLineEdit>(dialog.get(), name); }
  QCheckBox* Check(const char* name) { return Child<QCheckBox>(dialog.get(), name); }

  std::unique_ptr<FConfigure> dialog;
};

TEST_F(FConfigureTest, ShowsTheConfigurationAndEveryControlIsNamed) {
  EXPECT_EQ(dialog->windowTitle(), "Configure");
  auto* type = Child<QComboBox>(dialog.get(), "DMCType");
  EXPECT_EQ(type->count(), 2);
  EXPECT_EQ(type->currentText(), "ALPHA");
  EXPECT_EQ(Edit("TClk")->text(), "40000000");
  // The end address is start plus length less one: 10000 + 8000 - 1 gives 17FFF. The three numbers
  // after the @ signs are the unit, section and region indexes.
  EXPECT_EQ(Items(List("IMemoryList")),
            (std::vector<std::string>{"IFLASH        :010000-017FFF             @0@0@0",
                                      "XRAM          :100000-1007FF             @1@0@0"}));
  // IFLASH has an activation register and is off, so its mark is blank. XRAM has no such register
  // and counts as active from the start.
  EXPECT_EQ(Items(List("IMemoryActivated")), (std::vector<std::string>{" ", "X"}));
  EXPECT_EQ(Items(List("IMemoryMapped")), (std::vector<std::string>{" ", " "}));
  EXPECT_EQ(Check("CFOCON")->accessibleName(), "FOCON");
  EXPECT_EQ(Child<QPushButton>(dialog.get(), "BMemoryAdd")->accessibleName(), "Add");
  ExpectNamedControls(dialog.get());
  FMemory* memory = dialog->memoryEditor();
  ExpectNamedControls(memory);
  ExpectNamedControls(memory->regionsDialog());
  ExpectNamedControls(memory->activateDialog());
  ExpectNamedControls(memory->featureDialog());
}

TEST_F(FConfigureTest, RegisterBoxesCheckWhatIsTypedAndFormatWhenLeft) {
  Type(dialog.get(), "TFOCON", "1f");
  // Moving the focus away is what pads the text to four digits and ticks the check box; typing
  // alone only checks the digits.
  FocusTo(dialog.get(), "TFCONCS0");
  EXPECT_EQ(Edit("TFOCON")->text(), "001F");
  EXPECT_TRUE(Check("CFOCON")->isChecked());

  // Five digits are one too many for a 16-bit register, so the box is emptied while it is still
  // being typed in. The address box below takes six.
  Type(dialog.get(), "TFCONCS0", "12345");
  EXPECT_EQ(Edit("TFCONCS0")->text(), "");
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"No valid hexadecimal digit !"}));
  Type(dialog.get(), "TGEN1ADDR", "abcdef");
  FocusTo(dialog.get(), "TGEN2DATA");
  EXPECT_EQ(Edit("TGEN1ADDR")->text(), "ABCDEF");
  EXPECT_TRUE(Check("CGEN1")->isChecked());

  // Cancel keeps the configuration; OK takes the boxes over.
  Click(dialog.get(), "BCancel");
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(settings::TargetConfig.UseFOCON, 0);
  // The dialog is shown again without get_preferences, so the boxes still hold the text typed
  // before Cancel and OK has something to take over.
  ShowActive(dialog.get());
  Click(dialog.get(), "BOk");
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(settings::TargetConfig.FOCON, 0x1F);
  EXPECT_EQ(settings::TargetConfig.UseFOCON, 1);
  EXPECT_EQ(settings::TargetConfig.GEN1Addr, 0xABCDEF);
  // One refresh over both rounds: OK made it and Cancel made none.
  EXPECT_EQ(host.Count("RefreshController"), 1);
}

// The refused OK leaves the dialog open for correction and the old clock in place. The space and
// the unit make the text no decimal number.
TEST_F(FConfigureTest, OkWithABadClockStaysOpen) {
  Type(dialog.get(), "TClk", "40 MHz");
  Click(dialog.get(), "BOk");
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"No valid decimal clock rate !"}));
  EXPECT_EQ(settings::TargetConfig.Clk, 40000000);
}

// Every check box counts on OK however it was ticked or cleared.
TEST_F(FConfigureTest, ChecksSetWithoutAClickAreTheUseFlags) {
  using settings::TTargetConfig;
  const std::pair<const char*, std::int16_t TTargetConfig::*> checks[] = {
      {"CEINIT", &TTargetConfig::UseEINIT},       {"CFOCON", &TTargetConfig::UseFOCON},
      {"CFCONCS0", &TTargetConfig::UseFCONCS0},   {"CTCONCS0", &TTargetConfig::UseTCONCS0},
      {"CEBCMOD0", &TTargetConfig::UseEBCMOD0},   {"CEBCMOD1", &TTargetConfig::UseEBCMOD1},
      {"CSYSCON0", &TTargetConfig::UseSYSCON0},   {"CSYSCON1", &TTargetConfig::UseSYSCON1},
      {"CSYSCON3", &TTargetConfig::UseSYSCON3},   {"CRSTCON", &TTargetConfig::UseRSTCON},
      {"CGEN1", &TTargetConfig::UseGEN1},         {"CGEN2", &TTargetConfig::UseGEN2},
      {"CDPP0", &TTargetConfig::UseDPP0},         {"CDPP1", &TTargetConfig::UseDPP1},
      {"CDPP2", &TTargetConfig::UseDPP2},         {"CDPP3", &TTargetConfig::UseDPP3}};
  for (testsupport::SetBy by : testsupport::kSetWithoutClick) {
    for (bool on : {true, false}) {
      SCOPED_TRACE(std::string(testsupport::Name(by)) + (on ? " on" : " off"));
      dialog->get_preferences();
      ShowActive(dialog.get());
      for (const auto& [name, use] : checks) testsupport::SetOption(Check(name), on, by);
      Click(dialog.get(), "BOk");
      EXPECT_FALSE(dialog->isVisible());
      for (const auto& [name, use] : checks) EXPECT_EQ(settings::TargetConfig.*use, on ? 1 : 0) << name;
    }
  }
}

TEST_F(FConfigureTest, MarkColumnsToggleActivationAndMapping) {
  ClickRow(List("IMemoryActivated"), 0);
  // Flags flipped by a click hold -1 for on, so a comparison with 1 would fail here.
  EXPECT_EQ(settings::MemUnits[0].Activated, -1);
  EXPECT_EQ(Items(List("IMemoryActivated")), (std::vector<std::string>{"X", "X"}));
  ClickRow(List("IMemoryMapped"), 1);
  EXPECT_EQ(settings::MemUnits[1].Section[0].Region[0].Mapped, -1);
  // A mapped region is listed at its map address with the same length: 200000 + 800 - 1 gives
  // 2007FF.
  EXPECT_EQ(Items(List("IMemoryList"))[1], "XRAM          :200000-2007FF             @1@0@0");
  ClickRow(List("IMemoryMapped"), 0);  // not mappable: nothing
  EXPECT_EQ(settings::MemUnits[0].Section[0].Region[0].Mapped, 0);
}

// A mark line chosen without a click (an assistive tool's Toggle action on
// the line, the program) toggles as a click does; the keys only move along
// the column.
TEST_F(FConfigureTest, MarkLinesChosenWithoutAClickToggle) {
  for (testsupport::SetBy by : testsupport::kSetWithoutClick) {
    SCOPED_TRACE(testsupport::LineName(by));
    for (std::int16_t expected : {-1, 0}) {
      testsupport::SelectLine(List("IMemoryActivated"), 0, by);
      EXPECT_EQ(settings::MemUnits[0].Activated, expected);
      EXPECT_EQ(Items(List("IMemoryActivated"))[0], expected ? "X" : " ");
      testsupport::SelectLine(List("IMemoryMapped"), 1, by);
      EXPECT_EQ(settings::MemUnits[1].Section[0].Region[0].Mapped, expected);
      EXPECT_EQ(Items(List("IMemoryMapped"))[1], expected ? "X" : " ");
    }
  }
  for (const char* column : {"IMemoryActivated", "IMemoryMapped"}) {
    QListWidget* list = List(column);
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Down);
  }
  EXPECT_EQ(settings::MemUnits[0].Activated, 0);
  EXPECT_EQ(settings::MemUnits[1].Section[0].Region[0].Mapped, 0);
}

// The steps for each dialog are handed to WhenShown before the click that opens it, so the blocks
// read from the inside out: the regions, activation and feature dialogs each run within the
// editor's own steps, and the whole block runs on the BMemoryEdit click at the end.
TEST_F(FConfigureTest, AUnitIsEditedThroughTheEditorAndItsDialogs) {
  FMemory* memory = dialog->memoryEditor();
  ClickRow(List("IMemoryList"), 1);
  WhenShown(memory, [&] {
    EXPECT_EQ(Child<QLineEdit>(memory, "TName")->text(), "XRAM");
    Type(memory, "TName", "BOOTFLASH");
    // The burst size is read as hexadecimal, so 20 ends up as 0x20, which is 32.
    Type(memory, "TBurstsize", "20");
    FocusTo(memory, "TBlank");
    Type(memory, "TBlank", "ff");
    auto* type = Child<QComboBox>(memory, "DType");
    type->setCurrentIndex(type->findText("FLASH"));
    // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex, so
    // the test sends it itself.
    emit type->activated(type->currentIndex());

    WhenShown(memory->regionsDialog(), [&] {
      QWidget* r = memory->regionsDialog();
      Type(r, "TStartAddress", "10000");
      Type(r, "TLength", "8000");
      // An empty map start makes the new region not mappable, which the Mappable check at the end
      // relies on.
      Type(r, "TMapStartAddress", "");
      Click(r, "BOk");
    });
    Click(memory, "BAddSection");
    WhenShown(memory->activateDialog(), [&] {
      QWidget* a = memory->activateDialog();
      Type(a, "TActivateRegister", "syscon1");
      Type(a, "TActivateMask", "8");
      Click(a, "BOk");
    });
    Click(memory, "BAddActivate");
    WhenShown(memory->featureDialog(), [&] {
      QWidget* f = memory->featureDialog();
      Child<QComboBox>(f, "DFeature")->setCurrentIndex(2);  // STATUS
      Click(f, "BOk");
    });
    Click(memory, "BAddFeature");
    // The new section is appended after the unit's own one, and its end is 10000 + 8000 - 1.
    EXPECT_EQ(Items(Child<QListWidget>(memory, "ISections")),
              (std::vector<std::string>{"Section 0:100000 - 1007FF", "Section 1:010000 - 017FFF"}));
    EXPECT_EQ(Items(Child<QListWidget>(memory, "IActivate")), (std::vector<std::string>{"syscon1=0x0008"}));
    EXPECT_EQ(Items(Child<QListWidget>(memory, "IFeatures")), (std::vector<std::string>{"STATUS"}));
    // Removing section 0 moves the added one into its place, so the unit ends with a single
    // section that starts at 10000.
    ClickRow(Child<QListWidget>(memory, "ISections"), 0);
    Click(memory, "BRemoveSection");
    Click(memory, "BOk");
  });
  Click(dialog.get(), "BMemoryEdit");

  const settings::TMemUnit& u = settings::MemUnits[1];
  EXPECT_EQ(u.Name, "BOOTFLASH");
  EXPECT_EQ(u.UnitType, "FLASH");
  EXPECT_EQ(u.Blank, 0xFF);
  EXPECT_EQ(u.Burstsize, 0x20);
  ASSERT_EQ(u.SectionCount, 1);
  EXPECT_EQ(u.Section[0].Region[0].StartAddress, 0x10000);
  EXPECT_EQ(u.Section[0].Region[0].Mappable, 0);
  EXPECT_EQ(u.ActivateCount, 1);
  EXPECT_EQ(u.FeatureCount, 1);
  EXPECT_TRUE(dialogs.asked.empty());
  // The line is rebuilt from the edited unit but keeps its indexes, as the unit stays at place 1
  // in the table.
  EXPECT_EQ(Items(List("IMemoryList"))[1], "BOOTFLASH     :010000-017FFF             @1@0@0");
  EXPECT_EQ(Items(List("IMemoryActivated"))[1], " ");  // it has an activation register now
}

// Add puts the new unit into the table before the editor opens, and Cancel does not take it out
// again. Without a section it has no line in the list, so the table counts three units and the
// list two lines.
TEST_F(FConfigureTest, AnAddedUnitCancelledStaysInTheTableWithoutALine) {
  FMemory* memory = dialog->memoryEditor();
  WhenShown(memory, [&] {
    EXPECT_EQ(Child<QComboBox>(memory, "DType")->currentText(), "RAM");
    EXPECT_EQ(Child<QLineEdit>(memory, "TBlank")->text(), "00");
    EXPECT_EQ(Child<QLineEdit>(memory, "TBurstsize")->text(), "0001");
    Type(memory, "TName", "NEW");
    Click(memory, "BCancel");
  });
  Click(dialog.get(), "BMemoryAdd");
  EXPECT_EQ(settings::MemUnitCount, 3);
  EXPECT_EQ(settings::MemUnits[2].Name, "");
  EXPECT_EQ(List("IMemoryList")->count(), 2);

  ClickRow(List("IMemoryList"), 0);
  Click(dialog.get(), "BMemoryRemove");
  EXPECT_EQ(settings::MemUnitCount, 2);
  // Removing IFLASH moves the later units down, so XRAM's line now carries unit index 0.
  EXPECT_EQ(Items(List("IMemoryList")), (std::vector<std::string>{"XRAM          :100000-1007FF             @0@0@0"}));
}

TEST_F(FConfigureTest, TheDriverIsBrowsedForOrTypedAndMustExist) {
  // The file is written as MCProg/DRV.HEX and typed further down as mcprog\drv.hex. Accepting it
  // means that the check takes backslashes and ignores case.
  folder.Write("MCProg/DRV.HEX", ":00000001FF\r\n");
  settings::MemUnits[0].DriverPath = "MCProg\\OLD.HEX";
  // Marked as loaded so that the test can see a changed path reset the flag to 0, first in the
  // edited copy and after OK in the table.
  settings::MemUnits[0].DriverLoaded = -1;
  FMemory* memory = dialog->memoryEditor();
  int browsed = 0;
  // Stands in for the file dialog: it only sets the path in MemUnitEdit, and the editor has to
  // bring its text box up to date afterwards.
  memory->BrowseDriver = [&] {
    ++browsed;
    settings::MemUnitEdit.DriverPath = "C:\\drivers\\NEW.HEX";  // as the load dialog does
  };
  memory->GetMemUnit(0);
  ShowActive(memory);
  auto* path = Child<QLineEdit>(memory, "TDriverPath");
  EXPECT_EQ(path->text(), "MCProg\\OLD.HEX");
  Click(memory, "BBrowseDriver");
  EXPECT_EQ(browsed, 1);
  EXPECT_EQ(path->text(), "C:\\drivers\\NEW.HEX");
  EXPECT_EQ(settings::MemUnitEdit.DriverLoaded, 0);

  Type(memory, "TDriverPath", "MCProg\\NONE.HEX");
  FocusTo(memory, "TName");
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"File does not exist !"}));
  // Lets pending events run before the selection is checked. The refused path stays in the box,
  // fully selected, while MemUnitEdit keeps the last accepted one.
  QApplication::processEvents();
  EXPECT_EQ(path->selectedText(), path->text());
  EXPECT_EQ(settings::MemUnitEdit.DriverPath, "C:\\drivers\\NEW.HEX");
  Type(memory, "TDriverPath", "mcprog\\drv.hex");
  Click(memory, "BOk");
  EXPECT_EQ(settings::MemUnits[0].DriverPath, "mcprog\\drv.hex");
  EXPECT_EQ(settings::MemUnits[0].DriverLoaded, 0);
  // Only the missing file raised a box; the path typed last was accepted without one.
  EXPECT_EQ(dialogs.asked.size(), 1u);
}

// A unit type that the list does not offer must survive an edit. The focus is put on the combo box
// before OK, so that leaving it is covered as well.
TEST_F(FConfigureTest, AKindOutsideTheListIsShownAndKept) {
  settings::MemUnits[0].UnitType = "SRAM";
  FMemory* memory = dialog->memoryEditor();
  WhenShown(memory, [&] {
    EXPECT_EQ(Child<QComboBox>(memory, "DType")->currentText(), "SRAM");
    Child<QComboBox>(memory, "DType")->setFocus();
    Click(memory, "BOk");
  });
  ClickRow(List("IMemoryList"), 0);
  Click(dialog.get(), "BMemoryEdit");
  EXPECT_EQ(settings::MemUnits[0].UnitType, "SRAM");
  // The next unit shows the fixed list again.
  dialog->memoryEditor()->GetMemUnit(1);
  // The count shows that SRAM was not left behind as an extra entry.
  EXPECT_EQ(Child<QComboBox>(memory, "DType")->count(), 14);
}

TEST_F(FConfigureTest, ChoosingATypeAsksForItsDefaultUnits) {
  auto* type = Child<QComboBox>(dialog.get(), "DMCType");
  // The answer has to be queued before the choice, since the question comes up while activated is
  // handled. An unanswered question would count as No.
  dialogs.Answer(platform::MsgResult::Yes);
  type->setCurrentIndex(1);
  emit type->activated(1);
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Do you want to load default memory units of this Type ?"}));
  // The units of the second type replace both units of the fixture. They are one unit with two
  // sections, hence the blank name and the section index 1 on the second line.
  EXPECT_EQ(Items(List("IMemoryList")),
            (std::vector<std::string>{"IFLASH        :C00000-C00FFF             @0@0@0",
                                      "              :C01000-C01FFF             @0@1@0"}));
  // get_preferences fills the list without asking.
  dialog->get_preferences();
  EXPECT_EQ(dialogs.asked.size(), 1u);
}

// A type chosen without a click while the window is shown asks as a click
// does, and OK takes it; choosing the shown type again by hand asks again.
TEST_F(FConfigureTest, ATypeChosenWithoutAClickAsksForItsDefaultUnits) {
  auto* type = Child<QComboBox>(dialog.get(), "DMCType");
  dialogs.Answer(platform::MsgResult::Yes);
  testsupport::ChooseEntry(type, 1);
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Do you want to load default memory units of this Type ?"}));
  EXPECT_EQ(Items(List("IMemoryList")),
            (std::vector<std::string>{"IFLASH        :C00000-C00FFF             @0@0@0",
                                      "              :C01000-C01FFF             @0@1@0"}));
  QCoreApplication::processEvents();
  emit type->activated(1);
  EXPECT_EQ(dialogs.asked.size(), 2u);
  Click(dialog.get(), "BOk");
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(settings::TargetConfig.MCType, type->itemText(1).toStdString());
  // Hidden, the window asks nothing: get_preferences shows the type.
  testsupport::ChooseEntry(type, 0);
  dialog->get_preferences();
  EXPECT_EQ(dialogs.asked.size(), 2u);
}

// The unit's boxes and kind set without typing (an assistive tool's edit, the
// program) reach the unit on OK, as typed ones do when they are left; a text
// a box refuses gets its message.
TEST_F(FConfigureTest, UnitFieldsSetWithoutTypingAreTakenOnOk) {
  folder.Write("MCProg/DRV.HEX", ":00000001FF\r\n");
  FMemory* memory = dialog->memoryEditor();
  for (testsupport::SetBy by : testsupport::kSetWithoutClick) {
    SCOPED_TRACE(testsupport::TextName(by));
    settings::MemUnits[0] = Unit("IFLASH", {{{0x10000, 0x8000}}}, 1, false);
    memory->GetMemUnit(0);
    ShowActive(memory);
    testsupport::SetText(Child<QLineEdit>(memory, "TName"), "BOOT", by);
    testsupport::SetText(Child<QLineEdit>(memory, "TBlank"), "5A", by);
    testsupport::SetText(Child<QLineEdit>(memory, "TBurstsize"), "10", by);
    testsupport::SetText(Child<QLineEdit>(memory, "TDriverPath"), "MCProg\\DRV.HEX", by);
    auto* kind = Child<QComboBox>(memory, "DType");
    testsupport::ChooseEntry(kind, kind->findText("XRAM"));
    Click(memory, "BOk");
    EXPECT_FALSE(memory->isVisible());
    const settings::TMemUnit& u = settings::MemUnits[0];
    EXPECT_EQ(u.Name, "BOOT");
    EXPECT_EQ(u.Blank, 0x5A);
    EXPECT_EQ(u.Burstsize, 0x10);
    EXPECT_EQ(u.DriverPath, "MCProg\\DRV.HEX");
    EXPECT_EQ(u.UnitType, "XRAM");
    EXPECT_TRUE(dialogs.asked.empty());

    // Refused texts: the message, and the box shows the stored value.
    memory->GetMemUnit(0);
    ShowActive(memory);
    testsupport::SetText(Child<QLineEdit>(memory, "TBlank"), "G", by);
    EXPECT_EQ(Child<QLineEdit>(memory, "TBlank")->text(), "5A");
    testsupport::SetText(Child<QLineEdit>(memory, "TDriverPath"), "MCProg\\NONE.HEX", by);
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"No 2 digit hexadezimal value !", "File does not exist !"}));
    Click(memory, "BOk");
    EXPECT_EQ(settings::MemUnits[0].Blank, 0x5A);
    EXPECT_EQ(settings::MemUnits[0].DriverPath, "MCProg\\DRV.HEX");
    dialogs.asked.clear();
  }
  // Showing a unit is no edit: its fields go back as they were.
  settings::MemUnits[1].DriverPath = "MCProg\\GONE.HEX";
  memory->GetMemUnit(1);
  ShowActive(memory);
  Click(memory, "BOk");
  EXPECT_EQ(settings::MemUnits[1].DriverPath, "MCProg\\GONE.HEX");
  EXPECT_TRUE(dialogs.asked.empty());
}

// Register boxes set without typing (an assistive tool's edit, the program)
// are checked as typed and taken as left: the row is ticked and the value
// formatted, as for a box typed into and left. Showing the configuration
// again ticks nothing.
TEST_F(FConfigureTest, RegistersSetWithoutTypingAreCheckedAndTicked) {
  for (testsupport::SetBy by : testsupport::kSetWithoutClick) {
    SCOPED_TRACE(testsupport::TextName(by));
    settings::TargetConfig.UseFOCON = 0;
    settings::TargetConfig.UseGEN1 = 0;
    dialog->get_preferences();
    ShowActive(dialog.get());
    testsupport::SetText(Edit("TFOCON"), "1f", by);
    EXPECT_EQ(Edit("TFOCON")->text(), "001F");
    EXPECT_TRUE(Check("CFOCON")->isChecked());
    testsupport::SetText(Edit("TFCONCS0"), "12345", by);
    EXPECT_EQ(Edit("TFCONCS0")->text(), "");
    testsupport::SetText(Edit("TGEN1ADDR"), "G", by);
    EXPECT_EQ(Edit("TGEN1ADDR")->text(), "");
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"No valid hexadecimal digit !", "No hexadecimal digit !"}));
    EXPECT_FALSE(Check("CGEN1")->isChecked());
    Click(dialog.get(), "BOk");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(settings::TargetConfig.FOCON, 0x1F);
    EXPECT_EQ(settings::TargetConfig.UseFOCON, 1);
    dialogs.asked.clear();
  }
  // A row left unticked keeps its text for the next showing, unticked.
  Edit("TDPP3")->setText("0003");
  Check("CDPP3")->setChecked(false);
  settings::TargetConfig.UseDPP3 = 0;
  dialog->get_preferences();
  EXPECT_EQ(Edit("TDPP3")->text(), "0003");
  EXPECT_FALSE(Check("CDPP3")->isChecked());
}

// The small dialogs' boxes set without typing are checked as typed and left.
TEST_F(FConfigureTest, ItemBoxesSetWithoutTypingAreChecked) {
  FMemory* memory = dialog->memoryEditor();
  memory->GetMemUnit(0);
  QWidget* r = memory->regionsDialog();
  QWidget* a = memory->activateDialog();
  for (testsupport::SetBy by : testsupport::kSetWithoutClick) {
    SCOPED_TRACE(testsupport::TextName(by));
    ShowActive(r);
    testsupport::SetText(Child<QLineEdit>(r, "TMapMask"), "G", by);
    testsupport::SetText(Child<QLineEdit>(r, "TMapRegister"), "NOSUCH", by);
    EXPECT_EQ(Child<QLineEdit>(r, "TMapMask")->text(), "");
    EXPECT_EQ(Child<QLineEdit>(r, "TMapRegister")->text(), "");
    r->hide();
    ShowActive(a);
    testsupport::SetText(Child<QLineEdit>(a, "TActivateMask"), "G", by);
    testsupport::SetText(Child<QLineEdit>(a, "TActivateRegister"), "NOSUCH", by);
    EXPECT_EQ(Child<QLineEdit>(a, "TActivateMask")->text(), "");
    EXPECT_EQ(Child<QLineEdit>(a, "TActivateRegister")->text(), "");
    a->hide();
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"No hexadezimal Number", "No hexadezimal Number",
                                                        "No hexadezimal Number",
                                                        "No hexadezimal Number or valid SFR name"}));
    dialogs.asked.clear();
  }
}

// Return triggers OK while the focus is still in the box, so no focus change has checked its text
// yet. In both dialogs OK has to run that check itself: the bad entry is reported and emptied, and
// the dialog still closes.
TEST_F(FConfigureTest, OkFromTheKeyboardChecksTheBoxStillBeingTypedIn) {
  FMemory* memory = dialog->memoryEditor();
  memory->GetMemUnit(0);
  ShowActive(memory);
  QWidget* r = memory->regionsDialog();
  WhenShown(r, [&] {
    Type(r, "TStartAddress", "10000");
    Type(r, "TLength", "100");
    Type(r, "TMapStartAddress", "G");
    QTest::keyClick(Child<QLineEdit>(r, "TMapStartAddress"), Qt::Key_Return);
  });
  Click(memory, "BAddSection");
  EXPECT_FALSE(r->isVisible());
  // IFLASH came with one section, and the dialog added the second.
  ASSERT_EQ(settings::MemUnitEdit.SectionCount, 2);
  // The map start was refused and emptied, so the region is not mappable.
  EXPECT_EQ(settings::MemUnitEdit.Section[1].Region[0].Mappable, 0);
  EXPECT_EQ(Child<QLineEdit>(r, "TMapStartAddress")->text(), "");

  QWidget* a = memory->activateDialog();
  WhenShown(a, [&] {
    // The mask is typed first so that the register box is the one being edited when Return
    // arrives.
    Type(a, "TActivateMask", "1");
    Type(a, "TActivateRegister", "NOSUCH");
    QTest::keyClick(Child<QLineEdit>(a, "TActivateRegister"), Qt::Key_Return);
  });
  Click(memory, "BAddActivate");
  ASSERT_EQ(settings::MemUnitEdit.ActivateCount, 2);  // it had one
  // The refused name leaves an empty register, yet the activation entry itself is added.
  EXPECT_EQ(settings::MemUnitEdit.ActivateRegister[1], "");
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"No hexadezimal Number", "No hexadezimal Number or valid SFR name"}));
}

}  // namespace
}  // namespace tctest
