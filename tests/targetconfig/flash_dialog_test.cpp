// The Flash / OTP dialog's logic: units offering a feature, section and
// status-word lines, status decode, password parsing, and OK of each feature
// against the simulated board's flash model.
#include "targetconfig/flash_dialog.h"

#include "../flash/flash_fixture.h"
#include "platform/event_loop.h"
#include "tc_fixture.h"

namespace flashtest {
namespace {

using targetconfig::FlashDialog;
using targetconfig::PasswordList;
using targetsim::FlashFunction;

// Three adjoining sections of 0x100 bytes from 0x10000, with all six features offered, so
// whichever feature is chosen lists this unit.
const UnitSpec kLockable{"IFLASH", 0xFF, 4, {{0x10000, 0x100}, {0x10100, 0x100}, {0x10200, 0x100}},
                         "DRIVERS\\FLASHA.HEX", {"ERASE", "LOCK", "UNLOCK", "PROTECT", "UNPROTECT", "STATUS"}};
// It offers ERASE only. For the other features it drops out of the unit list, which makes a list
// row and an index into MemUnits differ.
const UnitSpec kEraseOnly{"XFLASH", 0x00, 2, {{0x20000, 0x80}}, "DRIVERS\\FLASHB.HEX", {"ERASE"}};

class FlashDialogTest : public FlashTest {
 protected:
  // EnsureWidgetApp makes a QApplication only while no application object exists, so it must come
  // before any set-up that could make a plain core one. The single section at 0x30000 tells the
  // third unit from the first in the section lines, and the separate entry addresses tell the
  // units apart in the recorded driver calls.
  void SetUp() override {
    tctest::EnsureWidgetApp();
    FlashTest::SetUp();
    UnitSpec second = kLockable;
    second.name = "IFLASH";  // the same name: the list position tells them apart
    second.sections = {{0x30000, 0x40}};
    Setup({kLockable, kEraseOnly, second}, {kEntryA, kEntryB, kEntryA + 0x100});
  }
  // Renders each recorded call of f, in call order, as "entry:sector", both decimal. The sector
  // comes from regs[6], which holds R14, so "8192:2" is a call at entry 0x2000 for sector 2.
  std::vector<std::string> Calls(FlashFunction f) const {
    std::vector<std::string> out;
    for (const auto& c : CallsOf(f)) out.push_back(std::to_string(c.entry) + ":" + std::to_string(c.regs[6]));
    return out;
  }
  FlashDialog dialog;
};

// Values are hexadecimal bytes parted by commas. An empty item counts as 0, so "1,,2" gives 1, 0,
// 2 and an empty text gives a single 0. "100" is refused because it exceeds a byte, and "1, 2"
// because of the space.
TEST(FlashDialogLines, PasswordsAreUpTo65HexadecimalBytes) {
  testsupport::ScriptedDialogs dialogs;
  struct Case {
    std::string text;
    std::vector<int> values;  // empty: refused
  } cases[] = {
      {"3,1,4,7,2,6,5,8", {3, 1, 4, 7, 2, 6, 5, 8}},
      {"A5", {0xA5}},
      {"1,,2", {1, 0, 2}},
      {"", {0}},
      {"ff,", {0xFF, 0}},
      {"100", {}},
      {"1,G", {}},
      {"1, 2", {}},
      {"1234567", {}},
  };
  for (const Case& c : cases) {
    PasswordList list;
    // A value no case produces, so the check below can tell that a refused text leaves the count
    // untouched.
    list.count = 99;
    const bool ok = targetconfig::ParsePasswords(c.text, list);
    EXPECT_EQ(ok, !c.values.empty()) << c.text;
    if (!ok) {
      EXPECT_EQ(list.count, 99) << c.text;
      continue;
    }
    std::vector<int> got(list.value.begin(), list.value.begin() + list.count);
    EXPECT_EQ(got, c.values) << c.text;
  }
  std::string many;
  // Builds 65 single digits, 0 to 9 over and over, ending in 4. That is exactly the limit, and the
  // ",1" added further down makes the 66th item.
  for (int i = 0; i < 65; ++i) many += (i ? "," : "") + std::to_string(i % 10);
  PasswordList list;
  EXPECT_TRUE(targetconfig::ParsePasswords(many, list));
  EXPECT_EQ(list.count, 65);
  // Drops whatever the refused cases above left in the record, so that only the message about too
  // many passwords is compared.
  dialogs.asked.clear();
  EXPECT_FALSE(targetconfig::ParsePasswords(many + ",1", list));
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Too many passwords ! At most 65 are possible"}));
}

TEST_F(FlashDialogTest, FeatureListsTheUnitsOfferingItAndShowsTheFirstOnesSections) {
  settings::MemUnits[0].Section[1].RegionCount = 2;
  settings::TMemRegion& second = settings::MemUnits[0].Section[1].Region[1];
  // This region starts at 0x50000 but is mapped to 0x280000. The section line is expected to show
  // the mapped range, 280000 - 28000F, after the comma.
  second = {0x50000, 0x10, -1, 0x280000, "SYSCON0", 1, -1};
  dialog.SetFeature("LOCK");
  EXPECT_EQ(dialog.UnitNames(), (std::vector<std::string>{"IFLASH", "IFLASH"}));
  EXPECT_EQ(dialog.FlashMemUnit(), 0);
  EXPECT_EQ(dialog.Lines(), (std::vector<std::string>{"Section 0: 010000 - 0100FF",
                                                      "Section 1: 010100 - 0101FF,280000 - 28000F",
                                                      "Section 2: 010200 - 0102FF"}));
  // The argument is a row of the unit list, not a unit index. XFLASH lacks LOCK, so row 1 is unit
  // 2.
  dialog.RefreshSectionList(1);
  EXPECT_EQ(dialog.FlashMemUnit(), 2);
  EXPECT_EQ(dialog.Lines(), (std::vector<std::string>{"Section 0: 030000 - 03003F"}));

  dialog.SetFeature("erase");  // compared exactly
  EXPECT_EQ(dialog.UnitCount(), 0);
  EXPECT_TRUE(dialog.Lines().empty());
  // With no unit offering the feature, OK still succeeds and makes no driver call.
  EXPECT_TRUE(dialog.Ok("", {0}));
  EXPECT_TRUE(model->Calls().empty());

  // The four arrays run in parallel: entry i of each belongs to feature word i. A new feature
  // needs an entry in all of them and a higher loop bound.
  const char* const words[] = {"ERASE", "PROTECT", "UNPROTECT", "LOCK", "UNLOCK", "STATUS"};
  const char* const captions[] = {"Erase Sector", "Protect Flash", "Unprotect Flash", "Lock Sector", "Unlock Sector", "Read Status"};
  const bool sections[] = {true, false, false, true, true, true};
  const bool passwords[] = {false, true, true, true, true, false};
  for (int i = 0; i < 6; ++i) {
    const auto view = targetconfig::ViewOfFeature(words[i]);
    EXPECT_EQ(view.caption, captions[i]);
    EXPECT_EQ(view.sections, sections[i]) << words[i];
    EXPECT_EQ(view.passwords, passwords[i]) << words[i];
  }
}

TEST_F(FlashDialogTest, EraseRunsOncePerSelectedSectionFromTheTop) {
  // Fills all three sections (3 * 0x100 bytes) with 0x12, so a sector that is blank afterwards
  // must have been erased by OK.
  board->PokeBlock(0x10000, Bytes(0x300, 0x12));
  dialog.SetFeature("ERASE");
  // The text would not parse as passwords, yet OK succeeds because ERASE takes none. The selection
  // is given as 2, 0 while the calls are expected in the order 0, 2.
  ASSERT_TRUE(dialog.Ok("not looked at", {2, 0}));
  EXPECT_EQ(Calls(FlashFunction::Erase), (std::vector<std::string>{"8192:0", "8192:2"}));
  EXPECT_TRUE(model->SectorBlank(0, 0));
  EXPECT_FALSE(model->SectorBlank(0, 1));
  EXPECT_TRUE(model->SectorBlank(0, 2));
  EXPECT_TRUE(dialog.Ok("", {}));  // nothing selected: nothing runs
  EXPECT_EQ(CallsOf(FlashFunction::Erase).size(), 2u);

  // All three units offer ERASE, so here row 1 is also unit 1.
  dialog.RefreshSectionList(1);  // XFLASH, the second unit offering ERASE
  ASSERT_TRUE(dialog.Ok("", {0}));
  EXPECT_EQ(CallsOf(FlashFunction::Erase).back().entry, kEntryB);
}

TEST_F(FlashDialogTest, LockAndUnlockTakeThePasswordsOfTheBox) {
  // The device state is edited in a local copy and reaches the model only through SetDevice.
  targetsim::FlashDevice dev = model->Device(0);
  dev.sectors[1].password = {0xA5, 0x01};
  model->SetDevice(0, dev);
  dialog.SetFeature("LOCK");
  // These eight values differ from the password set for sector 1, and the simulated lock still
  // succeeds. Only the unlock below is given the matching one.
  ASSERT_TRUE(dialog.Ok("3,1,4,7,2,6,5,8", {1}));
  EXPECT_TRUE(model->Device(0).sectors[1].locked);

  dialog.SetFeature("UNLOCK");
  // A refused list runs nothing and keeps the dialog open.
  EXPECT_FALSE(dialog.Ok("A5,101", {1}));
  // 101 needs more than a byte, so the whole list is refused before the driver is called, although
  // its first item was good.
  EXPECT_TRUE(CallsOf(FlashFunction::Unlock).empty());
  // Lower case and a single digit are accepted: "a5,1" becomes A5 and 01, the password stored for
  // the sector.
  ASSERT_TRUE(dialog.Ok("a5,1", {1}));
  const auto unlocks = CallsOf(FlashFunction::Unlock);
  ASSERT_EQ(unlocks.size(), 1u);
  EXPECT_EQ(unlocks[0].regs[1], 2);  // R9: the password count
  EXPECT_EQ(unlocks[0].regs[6], 1);  // R14: the sector
  EXPECT_FALSE(model->Device(0).sectors[1].locked);
  EXPECT_EQ(LinesStartingWith("*Unlock: ").back(), "*Unlock: Sector 1 in IFLASH successfully unlocked");
}

TEST_F(FlashDialogTest, ProtectAndUnprotectRunOnceForTheUnit) {
  targetsim::FlashDevice dev = model->Device(0);
  dev.protectPassword = {3, 1, 4, 7, 2, 6, 5, 8};
  model->SetDevice(0, dev);
  dialog.SetFeature("PROTECT");
  // Two sections are selected but a single Protect call is expected, since the feature acts on the
  // whole unit. The default password setting has to match protectPassword for the unprotect below
  // to work.
  ASSERT_TRUE(dialog.Ok(settings::FlashPasswords, {0, 1}));
  EXPECT_EQ(CallsOf(FlashFunction::Protect).size(), 1u);
  EXPECT_TRUE(model->Device(0).isProtected);
  dialog.SetFeature("UNPROTECT");
  // An empty selection does not stop this feature, unlike ERASE, where nothing would run.
  ASSERT_TRUE(dialog.Ok(settings::FlashPasswords, {}));
  ASSERT_EQ(CallsOf(FlashFunction::Unprotect).size(), 1u);
  EXPECT_EQ(CallsOf(FlashFunction::Unprotect)[0].regs[1], 8);
  EXPECT_FALSE(model->Device(0).isProtected);
}

TEST_F(FlashDialogTest, StatusWordsAreReadWhenTheUnitIsChosenAndDecodedByTheirFields) {
  settings::TMemUnit& u = settings::MemUnits[0];
  u.StatusWordCount = 3;
  // A field is entered at its lowest bit with its name and its width in bits. In 0x8013, bit 15
  // gives A=1 and bits 0 and 1 give B=3. Bit 4 is set too, but HIDDEN has width 0 and is left out.
  u.StatusWord[2].Bit[15] = {"A", 1};
  u.StatusWord[2].Bit[0] = {"B", 2};
  u.StatusWord[2].Bit[4] = {"HIDDEN", 0};
  targetsim::FlashDevice dev = model->Device(0);
  // Locked sectors 0 and 2 set bits 0 and 2 of the first status word, hence the 0005 expected
  // below. The entry in extraStatus turns up as word 2.
  dev.sectors[0].locked = true;
  dev.sectors[2].locked = true;
  dev.extraStatus = {0x8013};
  model->SetDevice(0, dev);

  dialog.SetFeature("STATUS");
  EXPECT_EQ(dialog.Lines(), (std::vector<std::string>{"Statusword 0: 0005", "Statusword 1: 0000", "Statusword 2: 8013"}));
  EXPECT_EQ(CallsOf(FlashFunction::Status).size(), 3u);
  EXPECT_EQ(dialog.StatusDecode(2), "A=1 B=3 ");
  EXPECT_EQ(dialog.StatusDecode(0), "");  // no fields defined
  EXPECT_TRUE(dialog.Ok("", {2}));
  EXPECT_EQ(CallsOf(FlashFunction::Status).size(), 3u);  // OK reads nothing

  // Fields whose value is 0 are left out of the text: 0x0002 gives only "B=2 ", without "A=0".
  for (auto [value, text] : {std::pair<int, const char*>{0x8000, "A=1 "}, {0x0000, ""}, {0x0002, "B=2 "}}) {
    dev.extraStatus = {static_cast<std::uint16_t>(value)};
    model->SetDevice(0, dev);
    // The dialog keeps the words it has read, so a changed device shows only after the unit is
    // chosen again.
    dialog.RefreshSectionList(0);
    EXPECT_EQ(dialog.StatusDecode(2), text) << value;
  }
}

TEST_F(FlashDialogTest, AFailedStatusReadShowsDashesAndDecodesNothing) {
  settings::MemUnits[0].StatusWordCount = 2;
  // With a field defined, the empty decode below must come from the failed read and not from a
  // lack of fields.
  settings::MemUnits[0].StatusWord[0].Bit[0] = {"BUSY", 1};
  settings::MemUnits[0].DriverPath = "DRIVERS\\MISSING.HEX";
  dialog.SetFeature("STATUS");
  EXPECT_EQ(dialog.Lines(), (std::vector<std::string>{"Statusword 0: ----", "Statusword 1: ----"}));
  EXPECT_EQ(dialog.StatusDecode(0), "");
  EXPECT_TRUE(CallsOf(FlashFunction::Status).empty());
}

TEST_F(FlashDialogTest, ChoicesAndOkArrivingWhileTheStatusWordsAreReadAreIgnored) {
  settings::MemUnits[0].StatusWordCount = 3;
  settings::MemUnits[2].StatusWordCount = 2;
  dialog.SetFeature("STATUS");
  ASSERT_EQ(dialog.Lines().size(), 3u);
  // The reads wait for the board and let window events run meanwhile: the
  // user picks the other unit and presses OK before the list is complete.
  bool nestedOk = true;
  // The lambda is only queued here. It runs when the reads of the next RefreshSectionList call let
  // events through, so both of its calls arrive in the middle of that list.
  platform::PostToLoop([&] {
    dialog.RefreshSectionList(1);
    nestedOk = dialog.Ok("", {0});
  });
  dialog.RefreshSectionList(0);
  // nestedOk starts as true, so false shows both that the lambda ran and that OK was refused.
  EXPECT_FALSE(nestedOk);
  EXPECT_EQ(dialog.FlashMemUnit(), 0);
  EXPECT_EQ(dialog.Lines(), (std::vector<std::string>{"Statusword 0: 0000", "Statusword 1: 0000", "Statusword 2: 0000"}));
  // Three reads from SetFeature and three from the refresh. Had the nested choice been taken, the
  // two words of the other unit would have been read as well.
  EXPECT_EQ(CallsOf(FlashFunction::Status).size(), 6u);
}

}  // namespace
}  // namespace flashtest
