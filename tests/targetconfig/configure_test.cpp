// The Configure dialog's logic: memory list lines and the indexes read back
// from them, the register box checks and formats, the values taken over by
// OK, and the unit edits that act on the table at once.
#include "targetconfig/configure.h"

#include "tc_fixture.h"

namespace tctest {
namespace {

using targetconfig::MemoryListRow;
using targetconfig::MemoryListRows;

// Checks the logic behind the Configure dialog without any widgets. A ConfigureForm stands for the
// dialog's controls: GetPreferences fills it from the settings, and ConfigureOk checks it and
// writes it back. The functions for units work directly on settings::MemUnits, and MemoryListRows
// turns that table into list lines whose trailing indexes ReadLineIndexes reads back. The tests
// set up the settings globals first and then compare them, the lines and the recorded boxes.
class ConfigureTest : public TargetConfigTest {};

std::vector<std::string> Lines() {
  std::vector<std::string> out;
  for (const MemoryListRow& r : MemoryListRows()) out.push_back(r.line);
  return out;
}
// Joins one mark column over all rows, one character for each row, so that a string such as "X
// X" shows the whole column at once. The column is chosen by a pointer to the member.
std::string Marks(std::string MemoryListRow::*column) {
  std::string out;
  for (const MemoryListRow& r : MemoryListRows()) out += r.*column;
  return out;
}

// The name column is 14 characters wide, so EXTERNAL_FLASH_BANK@2 is cut to EXTERNAL_FLASH. A
// mapped region is listed at its map address: 80000 + 100 - 1 gives 800FF. EMPTY has no region and
// no line but keeps its index, which is why ZERO carries @3. Its length of 0 makes the end 0 - 1,
// which wraps to FFFFFFFF.
TEST_F(ConfigureTest, MemoryListHasOneLineperRegionWithTheNameOnTheUnitsFirstLine) {
  SetUnits({Unit("FLASH", {{{0x10000, 0x8000}}}),
            Unit("EXTERNAL_FLASH_BANK@2", {{{0x200000, 0x100}, {0x300000, 0x100, true, 0x80000, true}},
                                           {{0x400000, 0x10}, {0x500000, 0x10}}},
                 1, false),
            Unit("EMPTY", {}), Unit("ZERO", {{{0, 0}}}, 1, true)});
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "FLASH         :010000-017FFF             @0@0@0",
                         "EXTERNAL_FLASH:200000-2000FF             @1@0@0",
                         "              :080000-0800FF             @1@0@1",
                         "              :400000-40000F             @1@1@0",
                         "              :500000-50000F             @1@1@1",
                         "ZERO          :000000-FFFFFFFF             @3@0@0",
                     }));
  // "A": a unit without activation registers, or an activated one, on its first line only.
  EXPECT_EQ(Marks(&MemoryListRow::activated), "X    X");
  // Only the third line, the region mapped to 80000, has the mark.
  EXPECT_EQ(Marks(&MemoryListRow::mapped), "  X   ");
}

// The search runs from the end of the line, because a unit name may contain @ itself. With fewer
// than three signs the leading indexes stay 0, so "@7@8" gives section 7 and region 8. Each index
// stops at the first character that is no digit: "1y" reads as 1 and an empty one as 0.
TEST_F(ConfigureTest, LineIndexesComeFromTheLastThreeAts) {
  struct Case {
    std::string line;
    int unit, section, region;
  } cases[] = {
      {"FLASH         :010000-017FFF             @0@0@0", 0, 0, 0},
      {"A@B@C@D       :010000-017FFF             @12@3@4", 12, 3, 4},
      {"@7@8", 0, 7, 8},
      {"no indexes", 0, 0, 0},
      {"x@1y@@3", 1, 0, 3},
  };
  for (const Case& c : cases) {
    const auto ix = targetconfig::ReadLineIndexes(c.line);
    EXPECT_EQ(ix.unit, c.unit) << c.line;
    EXPECT_EQ(ix.section, c.section) << c.line;
    EXPECT_EQ(ix.region, c.region) << c.line;
  }
  // Every line of a real list reads back to its own unit, section and region.
  SetUnits({Unit("N@ME", {{{0, 1}, {2, 1}}, {{4, 1}}}), Unit("B", {{{8, 1}}})});
  const auto rows = MemoryListRows();
  // Unit, section and region for each line, in the order of the table.
  const int expected[][3] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
  ASSERT_EQ(rows.size(), 4u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto ix = targetconfig::ReadLineIndexes(rows[i].line);
    EXPECT_EQ((std::vector<int>{ix.unit, ix.section, ix.region}),
              (std::vector<int>{expected[i][0], expected[i][1], expected[i][2]}));
  }
}

TEST_F(ConfigureTest, RegisterBoxesCheckEachEditAndFormatWhenLeft) {
  const int focon = 0, gen1Addr = 10;
  // Makes sure that index 10 still is the address box, which takes six digits where FOCON takes
  // four. The cases below depend on it.
  ASSERT_STREQ(targetconfig::RegisterBoxes()[gen1Addr].textName, "TGEN1ADDR");
  struct Case {
    int box;
    std::string text, fault;
  } cases[] = {
      {focon, "1f", ""},
      {focon, "FFFF", ""},
      {focon, "", ""},
      {focon, "12345", "No valid hexadecimal digit !"},
      {focon, "1G", "No valid hexadecimal digit !"},
      {gen1Addr, "123456", ""},
      {gen1Addr, "1234567", "No hexadecimal digit !"},
      {gen1Addr, "X", "No hexadecimal digit !"},
  };
  // An empty text is no fault, since a box may be cleared. The limit is four or six digits, and
  // the two kinds of box use different messages.
  for (const Case& c : cases) EXPECT_EQ(targetconfig::RegisterTextFault(c.box, c.text), c.fault) << c.text;

  std::string text = "12345";
  // The text is changed in place: a fault shows its message and empties the box.
  targetconfig::RegisterEdited(focon, text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"No valid hexadecimal digit !"}));

  std::int16_t check = 0;
  text = "1f";
  // Leaving a filled box pads it to its full width in capitals and ticks its check box, so 1f
  // becomes 001F.
  targetconfig::RegisterLeft(focon, text, check);
  EXPECT_EQ(text, "001F");
  EXPECT_EQ(check, 1);
  text = "a";
  check = 0;
  targetconfig::RegisterLeft(gen1Addr, text, check);
  EXPECT_EQ(text, "00000A");
  EXPECT_EQ(check, 1);
  // Emptying a box leaves its check box as it was.
  text.clear();
  targetconfig::RegisterLeft(focon, text, check);
  EXPECT_EQ(text, "");
  EXPECT_EQ(check, 1);
}

// A ticked register is shown padded to the width of its box: GEN1Data 12 as 0012, GEN1Addr ABCDE
// as 0ABCDE. An unticked one leaves the text in the form alone, so DPP0's 55 does not appear.
TEST_F(ConfigureTest, GetPreferencesSelectsTheTypeInAnyCaseAndShowsTickedRegisters) {
  MakeControllerTypes();
  auto& c = settings::TargetConfig;
  c.MCType = "beta";
  c.Clk = 20000000;
  c.UseEINIT = 1;
  c.UseFOCON = 1;
  c.FOCON = 0x1F;
  c.UseGEN1 = 1;
  c.GEN1Data = 0x12;
  c.GEN1Addr = 0xABCDE;
  c.UseDPP0 = 0;
  c.DPP0 = 0x55;
  targetconfig::ConfigureForm form;
  form.registerText[13] = "kept";  // DPP0's box, unticked
  targetconfig::GetPreferences(form);
  EXPECT_EQ(form.types, (std::vector<std::string>{"ALPHA", "BETA"}));
  EXPECT_EQ(form.typeIndex, 1);
  EXPECT_EQ(form.clock, "20000000");
  EXPECT_EQ(form.einit, 1);
  EXPECT_EQ(form.registerText[0], "001F");
  EXPECT_EQ(form.registerText[9], "0012");
  EXPECT_EQ(form.registerText[10], "0ABCDE");
  EXPECT_EQ(form.registerText[13], "kept");
  EXPECT_EQ(form.registerCheck[0], 1);
  EXPECT_EQ(form.registerCheck[9], 1);
  EXPECT_EQ(form.registerCheck[11], 0);

  // A type that is not in the list selects nothing instead of falling back to the first one.
  c.MCType = "GAMMA";
  targetconfig::GetPreferences(form);
  EXPECT_EQ(form.typeIndex, -1);
}

TEST_F(ConfigureTest, OkRefusesAClockThatIsNoDecimalOf32Bits) {
  MakeControllerTypes();
  settings::TargetConfig.MCType = "ALPHA";
  settings::TargetConfig.Clk = 40000000;
  // Besides texts that are no whole number, the list has the values just outside the 32-bit range
  // on both sides.
  for (const char* clock : {"", "40MHz", "2147483648", "-2147483649", "1.5", "+"}) {
    targetconfig::ConfigureForm form;
    targetconfig::GetPreferences(form);
    form.clock = clock;
    // BETA is selected on purpose: if OK took the type over before it checked the clock, MCType
    // would no longer be ALPHA afterwards.
    form.typeIndex = 1;
    // Cleared on each pass so that the comparison sees the box of this clock only.
    dialogs.asked.clear();
    EXPECT_FALSE(targetconfig::ConfigureOk(form)) << clock;
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"No valid decimal clock rate !"}));
    EXPECT_EQ(settings::TargetConfig.Clk, 40000000);
    EXPECT_EQ(settings::TargetConfig.MCType, "ALPHA");
  }
  std::int32_t v = 0;
  EXPECT_TRUE(targetconfig::ParseClock("-2147483648", v));
  // Written as a subtraction because 2147483648 does not fit an int, so its negative cannot be
  // written directly there.
  EXPECT_EQ(v, -2147483647 - 1);
  EXPECT_TRUE(targetconfig::ParseClock("2147483647", v));
  EXPECT_EQ(v, 2147483647);
}

// A load is made visible in two ways: SfrCount is set to a value that a load would change, and
// SYSCON0 is found only once BETA's file has replaced ALPHA's.
TEST_F(ConfigureTest, OkTakesTheValuesOverAndLoadsTheSfrsOfAChangedTypeOnly) {
  MakeControllerTypes();
  settings::TargetConfig.MCType = "ALPHA";
  settings::LoadSfrFile(settings::CTypes[0].SfrFile);
  ASSERT_EQ(settings::FindSfr("SYSCON0"), -1);
  settings::SfrCount = 1;  // a reload would show in the count

  targetconfig::ConfigureForm form;
  targetconfig::GetPreferences(form);
  form.clock = "16000000";
  form.registerText[0] = "00FF";  // ticked below
  form.registerCheck[0] = 1;
  // The value and its tick are taken over separately: FCONCS0 becomes 1234 while UseFCONCS0 stays
  // 0.
  form.registerText[1] = "1234";  // taken although unticked
  form.einit = 1;
  ASSERT_TRUE(targetconfig::ConfigureOk(form));
  EXPECT_EQ(settings::SfrCount, 1);  // same type: nothing loaded
  EXPECT_EQ(settings::TargetConfig.Clk, 16000000);
  EXPECT_EQ(settings::TargetConfig.FOCON, 0xFF);
  EXPECT_EQ(settings::TargetConfig.UseFOCON, 1);
  EXPECT_EQ(settings::TargetConfig.FCONCS0, 0x1234);
  EXPECT_EQ(settings::TargetConfig.UseFCONCS0, 0);
  EXPECT_EQ(settings::TargetConfig.UseEINIT, 1);
  EXPECT_EQ(host.Count("RefreshFeatureButtons"), 1);
  EXPECT_EQ(host.Count("RefreshController"), 1);
  testsupport::ExpectHourglassRestored(host);

  // The same form with only the type changed now has to load the registers of BETA.
  form.typeIndex = 1;
  ASSERT_TRUE(targetconfig::ConfigureOk(form));
  EXPECT_EQ(settings::TargetConfig.MCType, "BETA");
  EXPECT_GE(settings::FindSfr("SYSCON0"), 0);

  // With no type chosen the configured one stays and nothing is loaded.
  settings::SfrCount = 0;
  form.typeIndex = -1;
  ASSERT_TRUE(targetconfig::ConfigureOk(form));
  EXPECT_EQ(settings::TargetConfig.MCType, "BETA");
  EXPECT_EQ(settings::SfrCount, 0);
}

// Answering No must leave the table alone, and Yes replaces it as a whole. The question comes up
// on both calls, hence the two equal texts.
TEST_F(ConfigureTest, DefaultUnitsOfATypeReplaceTheTableOnlyOnYes) {
  MakeControllerTypes();
  SetUnits({Unit("OWN", {{{0, 0x10}}})});
  // Nothing is queued yet, and the scripted dialogs answer an unexpected question with No.
  EXPECT_FALSE(targetconfig::AskDefaultUnits(1));  // the scripted answer is No
  EXPECT_EQ(settings::MemUnitCount, 1);
  dialogs.Answer(platform::MsgResult::Yes);
  EXPECT_TRUE(targetconfig::AskDefaultUnits(1));
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>(2, "Do you want to load default memory units of this Type ?")));
  EXPECT_EQ(dialogs.asked[1].buttons, platform::MsgButtons::YesNo);
  ASSERT_EQ(settings::MemUnitCount, 1);
  EXPECT_EQ(settings::MemUnits[0].Name, "IFLASH");
  EXPECT_EQ(settings::MemUnits[0].SectionCount, 2);
}

// A new unit goes into the first place past MemUnitCount, which may still hold values of an
// earlier unit. The leftovers set here must be gone afterwards, replaced by the defaults of a new
// RAM unit.
TEST_F(ConfigureTest, AddPreparesANewUnitAndRefusesAThirtyFourth) {
  settings::MemUnits[0].UnitType = "OTP";
  settings::MemUnits[0].Name = "OLD";
  settings::MemUnits[0].SectionCount = 3;
  ASSERT_EQ(targetconfig::AddMemUnit(), 0);
  const settings::TMemUnit& u = settings::MemUnits[0];
  EXPECT_EQ(settings::MemUnitCount, 1);
  EXPECT_EQ(u.Name, "");
  EXPECT_EQ(u.UnitType, "RAM");
  EXPECT_EQ(u.Blank, 0);
  EXPECT_EQ(u.Burstsize, 1);
  EXPECT_EQ(u.SectionCount, 0);
  EXPECT_EQ(u.DriverBufferAddress, 0xFC80);
  EXPECT_TRUE(MemoryListRows().empty());  // no sections, no line

  // Only the count is raised, which is enough to make the table look full. The refusal returns -1,
  // shows one box and leaves the count as it is.
  settings::MemUnitCount = settings::kMemUnitCapacity;
  EXPECT_EQ(targetconfig::AddMemUnit(), -1);
  EXPECT_EQ(settings::MemUnitCount, settings::kMemUnitCapacity);
  ASSERT_EQ(dialogs.asked.size(), 1u);
}

// After the removal C has moved from place 2 to place 1, so place 2 lies past the end and a second
// removal there is refused without touching the count.
TEST_F(ConfigureTest, RemoveMovesTheLaterUnitsDown) {
  SetUnits({Unit("A", {{{0, 1}}}), Unit("B", {{{2, 1}}}), Unit("C", {{{4, 1}}})});
  EXPECT_TRUE(targetconfig::RemoveMemUnit(1));
  ASSERT_EQ(settings::MemUnitCount, 2);
  EXPECT_EQ(settings::MemUnits[0].Name, "A");
  EXPECT_EQ(settings::MemUnits[1].Name, "C");
  EXPECT_FALSE(targetconfig::RemoveMemUnit(2));
  EXPECT_EQ(settings::MemUnitCount, 2);
}

TEST_F(ConfigureTest, ActivationFlipsOnlyUnitsWithActivationRegisters) {
  SetUnits({Unit("PLAIN", {{{0, 1}}}), Unit("SWITCHED", {{{2, 1}}, {{4, 1}}, {{6, 1}}}, 1, false)});
  EXPECT_EQ(Marks(&MemoryListRow::activated), "X   ");
  EXPECT_FALSE(targetconfig::ToggleActivation(0));
  // A click on the third line of a unit toggles it like its first.
  const auto rows = MemoryListRows();
  EXPECT_TRUE(targetconfig::ToggleActivation(targetconfig::ReadLineIndexes(rows[3].line).unit));
  EXPECT_EQ(settings::MemUnits[1].Activated, -1);
  EXPECT_EQ(Marks(&MemoryListRow::activated), "XX  ");
  // A second toggle takes the flag from -1 back to 0.
  EXPECT_TRUE(targetconfig::ToggleActivation(1));
  EXPECT_EQ(settings::MemUnits[1].Activated, 0);
}

// One click flips each mappable region of the unit on its own instead of setting them all alike:
// the first goes from unmapped to mapped and the third the other way, while the second cannot be
// mapped and stays as it is.
TEST_F(ConfigureTest, MappingFlipsEveryMappableRegionOfTheUnitFromItsOwnState) {
  SetUnits({Unit("M", {{{0x1000, 0x10, true, 0x9000, false}, {0x2000, 0x10}},
                       {{0x3000, 0x10, true, 0xA000, true}}})});
  EXPECT_FALSE(targetconfig::ToggleMapping(0, 0, 1));  // not mappable
  EXPECT_EQ(Marks(&MemoryListRow::mapped), "  X");
  EXPECT_TRUE(targetconfig::ToggleMapping(0, 0, 0));
  EXPECT_EQ(Marks(&MemoryListRow::mapped), "X  ");
  // Now mapped, the first region is listed at 9000, ending at 9000 + 10 - 1, which is 900F.
  EXPECT_EQ(Lines()[0], "M             :009000-00900F             @0@0@0");
  // Section 5 and unit 1 do not exist, and such indexes are refused.
  EXPECT_FALSE(targetconfig::ToggleMapping(0, 5, 0));
  EXPECT_FALSE(targetconfig::ToggleMapping(1, 0, 0));
}

}  // namespace
}  // namespace tctest
