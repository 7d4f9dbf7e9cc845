// The Flash / OTP window against the simulated board's flash model: an
// erase of the sections picked in the list, a status read with its decode
// tooltip, and what each feature shows.
#include "targetconfig/FFlash.h"

#include <QComboBox>
#include <QLabel>

#include "../flash/flash_fixture.h"
#include "platform/event_loop.h"
#include "set_option.h"
#include "tc_fixture.h"
#include "widget_helpers.h"

namespace flashtest {
namespace {

using targetsim::FlashFunction;
using tctest::Child;

// Runs the Flash / OTP window against a simulated board, where the window's OK leads to driver
// calls that the flash model records. The tests pick a feature with setfeature, show the window,
// work its lists and then compare the model's calls and sector contents with what was picked. The
// two units differ in blank value, sector count and features, so a mix-up between them shows.
const UnitSpec kFlash{"IFLASH", 0xFF, 4, {{0x10000, 0x100}, {0x10100, 0x100}, {0x10200, 0x100}},
                      "DRIVERS\\FLASHA.HEX", {"ERASE", "PROTECT", "STATUS"}};
// Offers only ERASE, so the unit list is shorter for the other features.
const UnitSpec kOther{"XFLASH", 0x00, 2, {{0x20000, 0x80}}, "DRIVERS\\FLASHB.HEX", {"ERASE"}};

class FFlashTest : public FlashTest {
 protected:
  void SetUp() override {
    // A QApplication has to exist before the first widget is created, so this comes ahead of the
    // rest.
    tctest::EnsureWidgetApp();
    FlashTest::SetUp();
    Setup({kFlash, kOther}, {kEntryA, kEntryB});
    dialog = std::make_unique<FFlash>();
  }
  QListWidget* Sections() { return Child<QListWidget>(dialog.get(), "ISections"); }
  QComboBox* Units() { return Child<QComboBox>(dialog.get(), "DMemUnit"); }

  std::unique_ptr<FFlash> dialog;
};

// The units column follows from the feature lists: both units offer ERASE, only IFLASH offers
// PROTECT, and neither offers LOCK.
TEST_F(FFlashTest, EachFeatureShowsItsCaptionAndControls) {
  settings::FlashPasswords = "AA,55";
  const struct {
    const char* feature;
    const char* caption;
    bool sections, passwords;
    int units;
  } cases[] = {{"ERASE", "Erase Sector", true, false, 2},
               {"PROTECT", "Protect Flash", false, true, 1},
               {"LOCK", "Lock Sector", true, true, 0}};
  for (const auto& c : cases) {
    dialog->setfeature(c.feature);
    tctest::ShowActive(dialog.get());
    EXPECT_EQ(dialog->windowTitle().toStdString(), c.caption);
    EXPECT_EQ(Sections()->isVisible(), c.sections) << c.feature;
    EXPECT_EQ(Child<QLineEdit>(dialog.get(), "TPasswords")->isVisible(), c.passwords) << c.feature;
    EXPECT_EQ(Child<QLabel>(dialog.get(), "LPasswords")->isVisible(), c.passwords) << c.feature;
    EXPECT_EQ(Child<QLineEdit>(dialog.get(), "TPasswords")->text(), "AA,55");
    EXPECT_EQ(Units()->count(), c.units) << c.feature;
    dialog->hide();
  }
  // The window still has LOCK set from the last pass of the loop.
  tctest::ShowActive(dialog.get());
  tctest::ExpectNamedControls(dialog.get());
  // No unit offers LOCK: empty lists, and OK runs nothing.
  tctest::Click(dialog.get(), "BOk");
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(model->Calls().empty());
}

TEST_F(FFlashTest, OkErasesTheSectionsPickedInTheList) {
  // 0x12 is neither unit's blank value, so a sector reads as blank only after a real erase.
  board->PokeBlock(0x10000, Bytes(0x300, 0x12));
  board->PokeBlock(0x20000, Bytes(0x80, 0x12));
  dialog->setfeature("ERASE");
  tctest::ShowActive(dialog.get());
  EXPECT_EQ(tctest::Items(Sections()), (std::vector<std::string>{"Section 0: 010000 - 0100FF", "Section 1: 010100 - 0101FF",
                                                                "Section 2: 010200 - 0102FF"}));
  // Picked in the order 2, 0 but erased in list order, as the recorded calls show. Register 6 of
  // each call holds the sector number.
  tctest::ClickRow(Sections(), 2);
  tctest::ClickRow(Sections(), 0);
  tctest::Click(dialog.get(), "BOk");
  EXPECT_FALSE(dialog->isVisible());
  const auto erases = CallsOf(FlashFunction::Erase);
  ASSERT_EQ(erases.size(), 2u);
  EXPECT_EQ(erases[0].regs[6], 0);
  EXPECT_EQ(erases[1].regs[6], 2);
  EXPECT_TRUE(model->SectorBlank(0, 0));
  EXPECT_FALSE(model->SectorBlank(0, 1));
  EXPECT_TRUE(model->SectorBlank(0, 2));
  EXPECT_FALSE(model->SectorBlank(1, 0));
  EXPECT_EQ(LinesStartingWith("*Erase: Sector ").back(), "*Erase: Sector 2 in IFLASH successfully erased");

  // The other unit, chosen in the unit list.
  dialog->setfeature("ERASE");
  tctest::ShowActive(dialog.get());
  Units()->setCurrentIndex(1);
  // setCurrentIndex alone does not send activated, which stands for the user's choice and refills
  // the section list.
  emit Units()->activated(1);
  EXPECT_EQ(tctest::Items(Sections()), (std::vector<std::string>{"Section 0: 020000 - 02007F"}));
  tctest::ClickRow(Sections(), 0);
  tctest::Click(dialog.get(), "BOk");
  EXPECT_TRUE(model->SectorBlank(1, 0));
}

TEST_F(FFlashTest, StatusWordsAreReadAndAClickedLineIsDecodedIntoTheTooltip) {
  settings::TMemUnit& u = settings::MemUnits[0];
  u.StatusWordCount = 3;
  u.StatusWord[0].Bit[0] = {"LOCK0", 1};
  u.StatusWord[0].Bit[1] = {"LOCK1", 1};
  u.StatusWord[0].Bit[2] = {"LOCK2", 1};
  // A field of four bits from bit 12: status word A000 shifted right by 12 gives A, shown as
  // STATE=10.
  u.StatusWord[2].Bit[12] = {"STATE", 4};
  targetsim::FlashDevice dev = model->Device(0);
  // Locking sector 2 sets bit 2 of status word 0, which makes it 0004. The tooltip then names
  // LOCK2 only, since fields that are zero are left out.
  dev.sectors[2].locked = true;
  dev.extraStatus = {0xA000};
  model->SetDevice(0, dev);

  dialog->setfeature("STATUS");
  tctest::ShowActive(dialog.get());
  EXPECT_EQ(tctest::Items(Sections()),
            (std::vector<std::string>{"Statusword 0: 0004", "Statusword 1: 0000", "Statusword 2: A000"}));
  tctest::ClickRow(Sections(), 0);
  EXPECT_EQ(Sections()->toolTip(), "LOCK2=1 ");
  tctest::ClickRow(Sections(), 2);
  EXPECT_EQ(Sections()->toolTip(), "STATE=10 ");
  tctest::Click(dialog.get(), "BOk");
  // One call for each of the three words: neither the clicks on the lines nor OK read them again.
  EXPECT_EQ(CallsOf(FlashFunction::Status).size(), 3u);
  EXPECT_FALSE(dialog->isVisible());
}

// A unit chosen and sections selected without a click are the ones OK works
// on; a status line selected without a click is decoded as a clicked one.
TEST_F(FFlashTest, AUnitAndLinesChosenWithoutAClickAreUsed) {
  for (testsupport::SetBy by : testsupport::kSetWithoutClick) {
    SCOPED_TRACE(testsupport::LineName(by));
    model->ClearCalls();
    dialog->setfeature("ERASE");
    tctest::ShowActive(dialog.get());
    testsupport::ChooseEntry(Units(), 1);
    EXPECT_EQ(tctest::Items(Sections()), (std::vector<std::string>{"Section 0: 020000 - 02007F"}));
    testsupport::SelectLine(Sections(), 0, by);
    tctest::Click(dialog.get(), "BOk");
    EXPECT_FALSE(dialog->isVisible());
    const auto erases = CallsOf(FlashFunction::Erase);
    ASSERT_EQ(erases.size(), 1u);
    EXPECT_EQ(LinesStartingWith("*Erase: Sector ").back(), "*Erase: Sector 0 in XFLASH successfully erased");
  }

  settings::MemUnits[0].StatusWordCount = 2;
  settings::MemUnits[0].StatusWord[0].Bit[1] = {"LOCK1", 1};
  targetsim::FlashDevice dev = model->Device(0);
  dev.sectors[1].locked = true;
  model->SetDevice(0, dev);
  for (testsupport::SetBy by : testsupport::kSetWithoutClick) {
    SCOPED_TRACE(testsupport::LineName(by));
    dialog->setfeature("STATUS");
    tctest::ShowActive(dialog.get());
    ASSERT_EQ(tctest::Items(Sections()), (std::vector<std::string>{"Statusword 0: 0002", "Statusword 1: 0000"}));
    testsupport::SelectLine(Sections(), 0, by);
    EXPECT_EQ(Sections()->toolTip(), "LOCK1=1 ");
    dialog->hide();
  }
}

TEST_F(FFlashTest, AUnitChosenWhileTheStatusWordsAreReadIsPutBack) {
  settings::MemUnits[0].StatusWordCount = 2;
  // Gives XFLASH the STATUS feature too; otherwise the unit list would hold nothing to switch to.
  settings::MemUnits[1].Feature[settings::MemUnits[1].FeatureCount++] = "STATUS";
  settings::MemUnits[1].StatusWordCount = 1;
  dialog->setfeature("STATUS");
  tctest::ShowActive(dialog.get());
  ASSERT_EQ(Units()->count(), 2);
  // Posted rather than called, so that the choice arrives when the event loop runs during the
  // reading of the status words. The list must then go back to the unit being read, whose two
  // words are shown, not the single one of XFLASH.
  platform::PostToLoop([&] {
    Units()->setCurrentIndex(1);
    emit Units()->activated(1);
  });
  dialog->RefreshSectionList();
  EXPECT_EQ(Units()->currentIndex(), 0);
  EXPECT_EQ(tctest::Items(Sections()), (std::vector<std::string>{"Statusword 0: 0000", "Statusword 1: 0000"}));
}

}  // namespace
}  // namespace flashtest
