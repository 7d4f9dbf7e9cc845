// The memory units editor's logic and its three small dialogs: list lines,
// the edits of the working copy and their limits, the field checks, and the
// copy back on OK.
#include "targetconfig/memory_editor.h"

#include "tc_fixture.h"

namespace tctest {
namespace {

using settings::MemUnitEdit;
using targetconfig::MemoryEditor;

class MemoryEditorTest : public TargetConfigTest {
 protected:
  // Unit 1 gets a section of two regions, the second of them mapped to 0x90000, and a section of
  // one region. GetMemUnit(1) copies it into MemUnitEdit, the working copy that the tests edit and
  // inspect.
  void SetUp() override {
    TargetConfigTest::SetUp();
    SetUnits({Unit("A", {}), Unit("IFLASH", {{{0x10000, 0x100}, {0x30000, 0x80, true, 0x90000, true}}, {{0x20000, 0x10}}})});
    editor.GetMemUnit(1);
  }
  MemoryEditor editor;
};

TEST_F(MemoryEditorTest, SectionLinesShowEveryRegionAtItsPhysicalAddress) {
  // The mapped region is listed at 030000, its own start, and not at its map address. A further
  // region of the same section gets a line of its own, indented in place of the section title.
  const auto lines = targetconfig::MakeSectionLines(MemUnitEdit);
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"Section 0:010000 - 0100FF", "             030000 - 03007F",
                                                   "Section 1:020000 - 02000F"}));
  // Gives the section behind each list line. Removal relies on this, because a section takes as
  // many lines as it has regions.
  EXPECT_EQ(lines.section, (std::vector<int>{0, 0, 1}));
  MemUnitEdit.ActivateCount = 2;
  MemUnitEdit.ActivateRegister[0] = "SYSCON1";
  MemUnitEdit.ActivateMask[0] = 8;
  MemUnitEdit.ActivateRegister[1] = "FF4A";
  // Masks are padded to four digits but not cut to them, so 0x12345 appears in full.
  MemUnitEdit.ActivateMask[1] = 0x12345;
  EXPECT_EQ(targetconfig::ActivationLines(MemUnitEdit), (std::vector<std::string>{"SYSCON1=0x0008", "FF4A=0x12345"}));
}

TEST_F(MemoryEditorTest, RemoveSectionTakesTheWholeSectionOfTheSelectedLine) {
  EXPECT_TRUE(editor.RemoveSectionAtLine(1));  // the continuation line of section 0
  ASSERT_EQ(MemUnitEdit.SectionCount, 1);
  EXPECT_EQ(MemUnitEdit.Section[0].Region[0].StartAddress, 0x20000);
  // Loads the unit from the table again, which throws away the removal just made because OK has
  // not been called.
  editor.GetMemUnit(1);
  EXPECT_TRUE(editor.RemoveSectionAtLine(2));
  ASSERT_EQ(MemUnitEdit.SectionCount, 1);
  EXPECT_EQ(MemUnitEdit.Section[0].RegionCount, 2);
  EXPECT_FALSE(editor.RemoveSectionAtLine(-1));
  EXPECT_FALSE(editor.RemoveSectionAtLine(5));
  // Only OK reaches the table.
  EXPECT_EQ(settings::MemUnits[1].SectionCount, 2);
  // Copies the working copy back to unit 1, the one last loaded, and leaves unit 0 as it was.
  editor.Ok();
  EXPECT_EQ(settings::MemUnits[1].SectionCount, 1);
  EXPECT_EQ(settings::MemUnits[0].Name, "A");
}

TEST_F(MemoryEditorTest, AddsAppendToTheCopyUpToTheirCapacities) {
  // Each added region starts a new section of its own. The unit already has two, so this one lands
  // at index 2.
  ASSERT_TRUE(editor.AddRegion(0x40000, 0x100, false, 0x1234, "SYSCON0", 5));
  const settings::TMemRegion& plain = MemUnitEdit.Section[2].Region[0];
  EXPECT_EQ(MemUnitEdit.SectionCount, 3);
  EXPECT_EQ(MemUnitEdit.Section[2].RegionCount, 1);
  EXPECT_EQ(plain.Mappable, 0);
  EXPECT_NE(plain.MapAddress, 0x1234);  // map data only for a mappable region
  ASSERT_TRUE(editor.AddRegion(0x50000, 0x100, true, 0x200000, "syscon0", 1));
  const settings::TMemRegion& mapped = MemUnitEdit.Section[3].Region[0];
  // Flags are stored as -1 for true. A new mappable region starts out as not mapped, and its
  // register name keeps the case it was given in.
  EXPECT_EQ(mapped.Mappable, -1);
  EXPECT_EQ(mapped.Mapped, 0);
  EXPECT_EQ(mapped.MapAddress, 0x200000);
  EXPECT_EQ(mapped.MapRegister, "syscon0");
  EXPECT_EQ(mapped.MapMask, 1);

  while (MemUnitEdit.SectionCount < settings::kSectionCapacity) ASSERT_TRUE(editor.AddRegion(0, 1, false, 0, "", 0));
  // At capacity the add returns false and the count stays, so nothing is written past the last
  // section.
  EXPECT_FALSE(editor.AddRegion(0, 1, false, 0, "", 0));
  EXPECT_EQ(MemUnitEdit.SectionCount, settings::kSectionCapacity);

  // The unit starts without activation registers, so entry a gets mask a. That is why
  // ActivateMask[5] is expected to be 5 below.
  for (int a = 0; a < settings::kActivateCapacity; ++a) ASSERT_TRUE(editor.AddActivate("SYSCON1", a));
  EXPECT_FALSE(editor.AddActivate("SYSCON1", 9));
  EXPECT_EQ(MemUnitEdit.ActivateCount, settings::kActivateCapacity);
  EXPECT_EQ(MemUnitEdit.ActivateMask[5], 5);

  EXPECT_TRUE(editor.AddFeature("ERASE"));
  // Adding a feature that is already there reports success without storing it twice. The three
  // calls therefore leave two entries, ERASE and erase, and the filling loop below starts at 2.
  EXPECT_TRUE(editor.AddFeature("ERASE"));
  EXPECT_TRUE(editor.AddFeature("erase"));  // compared exactly
  EXPECT_EQ(MemUnitEdit.FeatureCount, 2);
  for (int f = 2; f < settings::kFeatureCapacity; ++f) ASSERT_TRUE(editor.AddFeature("F" + std::to_string(f)));
  EXPECT_FALSE(editor.AddFeature("ONE MORE"));
  EXPECT_EQ(MemUnitEdit.FeatureCount, settings::kFeatureCapacity);
  EXPECT_EQ(dialogs.asked.size(), 3u);  // one refusal each
}

TEST_F(MemoryEditorTest, RemovingActivationRegistersAndFeaturesMovesTheLaterOnesDown) {
  editor.AddActivate("A0", 1);
  editor.AddActivate("A1", 2);
  editor.AddActivate("A2", 3);
  EXPECT_TRUE(editor.RemoveActivate(1));
  EXPECT_EQ(targetconfig::ActivationLines(MemUnitEdit), (std::vector<std::string>{"A0=0x0001", "A2=0x0003"}));
  // After the removal only indexes 0 and 1 are in use, so the old last index is refused.
  EXPECT_FALSE(editor.RemoveActivate(2));
  editor.AddFeature("ERASE");
  editor.AddFeature("LOCK");
  EXPECT_TRUE(editor.RemoveFeature(0));
  EXPECT_EQ(MemUnitEdit.FeatureCount, 1);
  EXPECT_EQ(MemUnitEdit.Feature[0], "LOCK");
  EXPECT_FALSE(editor.RemoveFeature(-1));
}

TEST_F(MemoryEditorTest, BlankAndBurstsizeBoxesPutTheStoredValueBackOnBadInput) {
  MemUnitEdit.Blank = 0xFF;
  MemUnitEdit.Burstsize = 0x20;
  for (const char* bad : {"G", "123"}) {
    std::string text = bad;
    // The Edited calls check the text while it is being typed and put the stored value back when
    // it is bad: "G" is no hex digit and "123" has one digit too many.
    editor.BlankEdited(text);
    EXPECT_EQ(text, "FF");
  }
  for (const char* bad : {"X", "12345"}) {
    std::string text = bad;
    editor.BurstsizeEdited(text);
    EXPECT_EQ(text, "0020");
  }
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"No 2 digit hexadezimal value !", "No 2 digit hexadezimal value !",
                                                      "No hexadezimal value !", "No hexadezimal value !"}));
  std::string ok = "7f";
  editor.BlankEdited(ok);
  // Good input stays as typed and is not rewritten in upper case. The value is checked in the
  // working copy after the box is left.
  EXPECT_EQ(ok, "7f");
  editor.BlankLeft(ok);
  EXPECT_EQ(MemUnitEdit.Blank, 0x7F);
  // An empty blank box counts as 0, whereas an empty burst size box is refused below.
  editor.BlankLeft("");
  EXPECT_EQ(MemUnitEdit.Blank, 0);

  // Burst sizes are taken from 1 to 7FFF only.
  dialogs.asked.clear();
  // "8000" is one above the top value 7FFF. Each of these texts brings a message, puts 0020 back
  // in the box and leaves the stored size alone.
  for (const char* outside : {"8000", "FFFF", "0", ""}) {
    std::string text = outside;
    editor.BurstsizeLeft(text);
    EXPECT_EQ(text, "0020") << outside;
    EXPECT_EQ(MemUnitEdit.Burstsize, 0x20);
  }
  EXPECT_EQ(dialogs.asked.size(), 4u);
  std::string top = "7fff";
  editor.BurstsizeLeft(top);
  EXPECT_EQ(MemUnitEdit.Burstsize, 0x7FFF);
  // A box left as shown keeps a value that came from a file, even a bad one.
  MemUnitEdit.Burstsize = -2;
  // -2 is shown as its 16 bit pattern, FFFE. Typed over another value, that text would be out of
  // range. It passes here only because it equals what the box already showed.
  std::string shown = MemoryEditor::BurstsizeText();
  EXPECT_EQ(shown, "FFFE");
  editor.BurstsizeLeft(shown);
  EXPECT_EQ(MemUnitEdit.Burstsize, -2);
  EXPECT_EQ(dialogs.asked.size(), 4u);
}

TEST_F(MemoryEditorTest, DriverPathMustNameAFileAndAChangeForgetsTheLoadedDriver) {
  // Gives the path check a real file to find. Its content is just the end record of an Intel HEX
  // file.
  folder.Write("DRIVERS/FLASH.HEX", ":00000001FF\r\n");
  MemUnitEdit.DriverPath = "OLD.HEX";
  MemUnitEdit.DriverLoaded = -1;
  // A refused path, the empty one included, changes neither the stored path nor the loaded flag,
  // so the driver in use stays usable.
  for (const char* missing : {"", "DRIVERS\\NONE.HEX", "Z:\\nowhere\\x.hex"}) {
    EXPECT_FALSE(editor.DriverPathLeft(missing)) << missing;
    EXPECT_EQ(MemUnitEdit.DriverPath, "OLD.HEX");
    EXPECT_EQ(MemUnitEdit.DriverLoaded, -1);
  }
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>(3, "File does not exist !")));
  // The file was written as DRIVERS/FLASH.HEX, so the lookup accepts backslashes and ignores case,
  // and it starts from the program folder.
  EXPECT_TRUE(editor.DriverPathLeft("drivers\\flash.hex"));
  EXPECT_EQ(MemUnitEdit.DriverPath, "drivers\\flash.hex");  // stays relative, as typed
  EXPECT_EQ(MemUnitEdit.DriverLoaded, 0);
  MemUnitEdit.DriverLoaded = -1;
  // This names the same file by its full path. The loaded flag is cleared all the same, since the
  // path text differs from the stored one.
  EXPECT_TRUE(editor.DriverPathLeft(folder.path() + "/DRIVERS/FLASH.HEX"));
  EXPECT_EQ(MemUnitEdit.DriverLoaded, 0);
  MemUnitEdit.DriverLoaded = -1;
  editor.SetDriverPath(MemUnitEdit.DriverPath);  // the same path keeps the driver
  EXPECT_EQ(MemUnitEdit.DriverLoaded, -1);
}

TEST_F(MemoryEditorTest, RegionFormNeedsAHexadecimalStartAndLength) {
  targetconfig::RegionValues v;
  // Without a map address the region is not mappable, and the register and mask typed beside it
  // are dropped: "SYSCON0" and "1" come back as "" and 0.
  EXPECT_TRUE(targetconfig::CheckRegionForm({"10000", "8000", "", "SYSCON0", "1"}, v));
  EXPECT_EQ(v.start, 0x10000);
  EXPECT_EQ(v.length, 0x8000);
  EXPECT_FALSE(v.mappable);
  EXPECT_EQ(v.mapRegister, "");
  EXPECT_EQ(v.mapMask, 0);
  EXPECT_TRUE(targetconfig::CheckRegionForm({"10000", "8000", "200000", "SYSCON0", "1"}, v));
  EXPECT_TRUE(v.mappable);
  EXPECT_EQ(v.mapAddress, 0x200000);
  EXPECT_EQ(v.mapRegister, "SYSCON0");
  EXPECT_EQ(v.mapMask, 1);
  using Form = targetconfig::RegionForm;
  // One fault per form: no start, no length, a start of seven digits, and a length that is not
  // hexadecimal. All four share one message.
  for (const Form& bad : {Form{"", "8000", "", "", ""}, Form{"10000", "", "", "", ""}, Form{"1000000", "1", "", "", ""},
                          Form{"1", "G", "", "", ""}})
    EXPECT_FALSE(targetconfig::CheckRegionForm(bad, v));
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>(4, "Please insert at least start address and length")));
}

// Both boxes take an empty text and up to six hex digits. The register box also takes names from
// the SFR table in either case: "syscon1" is found, while SYSCON9 is not in the fixture's table.
TEST_F(MemoryEditorTest, HexAndRegisterBoxesEmptyWhatTheyRefuse) {
  struct Case {
    std::string text;
    bool hexOk, registerOk;
  } cases[] = {
      {"", true, true},          {"ff4a", true, true},     {"1234567", false, false},
      {"syscon1", false, true},  {"SYSCON9", false, false}, {"G", false, false},
  };
  for (const Case& c : cases) {
    std::string hex = c.text;
    EXPECT_EQ(targetconfig::CheckHexBox(hex), c.hexOk) << c.text;
    EXPECT_EQ(hex, c.hexOk ? c.text : "");
    std::string reg = c.text;
    EXPECT_EQ(targetconfig::RegisterNameLeft(reg, targetconfig::kActivateRegisterMessage), c.registerOk) << c.text;
    EXPECT_EQ(reg, c.registerOk ? c.text : "");  // kept as typed
  }
  // "G" is the last case and its register check comes second, so the newest message is the
  // register one. The oldest comes from the hex check of "1234567", the first text refused.
  EXPECT_EQ(dialogs.asked.back().text, "No hexadezimal Number or valid SFR name");
  EXPECT_EQ(dialogs.asked.front().text, "No hexadezimal Number");
}

}  // namespace
}  // namespace tctest
