// The SFR change editor window: boxes placed and coloured by the register's
// fields, typing in either form, double clicks, OK and Cancel on the image.
#include "ui/FSFRChange.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "../commands/command_fixture.h"
#include "gui_helpers.h"
#include "set_option.h"
#include "settings/sfr_lines.h"
#include "sfr_fixture.h"

namespace {

using guitest::Control;
using guitest::Leave;
using guitest::TypeOver;

// Runs the real editor window against the SFR table and the memory image. A test pokes a word with
// Open, works the boxes as a user would, then reads the result from the boxes or, after OK or
// Cancel, from the image through ImageWord.
class FSFRChangeTest : public sfrtest::SfrTableTest {
 protected:
  void SetUp() override {
    SfrTableTest::SetUp();
    // The pointers stay owned by the editor, which finds them by object name; box i carries the
    // number of the lowest bit it shows.
    value = Control<QLineEdit>(editor, "TValue");
    for (int i = 0; i < 16; ++i) bits[i] = Control<QLineEdit>(editor, ("TBitValue" + std::to_string(i)).c_str());
  }

  // Opens the editor on the named register with value in the image.
  void Open(const char* name, std::int32_t v) {
    // The name must be in the table: its index is used here for the address, before SetSfrIndex
    // gets to check it.
    addr = settings::SfrTable[settings::FindSfr(name)].Address;
    // The image is filled before SetSfrIndex, because the boxes show what the image holds at that
    // moment. The low byte goes to the lower address, so 0x5A0A is stored as 0A 5A.
    Poke(addr, {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)});
    ASSERT_TRUE(editor.SetSfrIndex(settings::FindSfr(name)));
    editor.show();
  }
  std::int32_t ImageWord() const { return memory::GetMemByte(addr) + 256 * memory::GetMemByte(addr + 1); }

  FSFRChange editor;
  QLineEdit* value = nullptr;
  QLineEdit* bits[16] = {};
  std::int32_t addr = 0;
};

TEST_F(FSFRChangeTest, BoxesFollowTheFieldsOfTheRegister) {
  EXPECT_EQ(editor.windowTitle(), "SFR - Change");
  Open("MIXED", 0x5A0A);
  EXPECT_EQ(Control<QLabel>(editor, "LSfrName")->text(), "MIXED");
  EXPECT_EQ(value->text(), "5A0A");
  // The expected places come from LayoutBitBoxes at the window's own width, so this checks that
  // the widgets follow that function and not the numbers themselves.
  const auto layout = ui::LayoutBitBoxes(settings::SfrTable[settings::FindSfr("MIXED")], editor.width());
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(bits[i]->isVisible(), layout[i].visible) << i;
    if (!layout[i].visible) continue;
    EXPECT_EQ(bits[i]->geometry(), QRect(layout[i].left, ui::kBitBoxTop, layout[i].width, ui::kBitBoxHeight)) << i;
    EXPECT_EQ(bits[i]->isEnabled(), layout[i].enabled) << i;
  }
  // 5A0A has 5 in bits 15 to 12, hence 0101 in the ILVL box, and A (1010) in bits 3 to 0, hence 1
  // in box 1.
  EXPECT_EQ(bits[12]->text(), "0101");
  EXPECT_EQ(bits[12]->toolTip(), "ILVL");
  EXPECT_EQ(bits[12]->accessibleName(), "ILVL");
  EXPECT_EQ(bits[1]->text(), "1");
  EXPECT_EQ(bits[5]->text(), "");  // grey boxes stay empty
  EXPECT_GE(bits[12]->x(), 0);
  EXPECT_LE(bits[0]->geometry().right(), editor.width());
  guitest::Grab(editor, "FSFRChange");

  // Another register: the boxes are laid out anew.
  Open("BARE", 0);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(bits[i]->isVisible() && !bits[i]->isEnabled()) << i;
  // A refused index must leave the register shown before in place.
  EXPECT_FALSE(editor.SetSfrIndex(-1));
  EXPECT_EQ(Control<QLabel>(editor, "LSfrName")->text(), "BARE");
}

TEST_F(FSFRChangeTest, TypingTheValueRedrawsTheBitsAndRefusesAFifthDigit) {
  Open("MODES", 0);
  TypeOver(value, "8130");
  // 8130 is 1000 0001 0011 0000: bits 5-4 are 11, bits 10-8 are 001 and bit 15 is 1.
  EXPECT_EQ(bits[4]->text(), "11");
  EXPECT_EQ(bits[8]->text(), "001");
  EXPECT_EQ(bits[15]->text(), "1");
  QTest::keyClicks(value, "7");
  // The whole message list is compared, so this also proves that the four good digits raised none.
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"No 4-digit hexadezimal number !"});
  EXPECT_EQ(value->text(), "8130");
}

TEST_F(FSFRChangeTest, TypingBitsTakesEffectWhenTheBoxIsLeft) {
  Open("MODES", 0xFFFF);
  TypeOver(bits[8], "1");
  EXPECT_EQ(value->text(), "FFFF");
  Leave(bits[8]);
  // The single 1 is read as 001 for bits 10 to 8, so FFFF loses bits 10 and 9 and becomes F9FF.
  // Until the box is left the value stays as it was.
  EXPECT_EQ(value->text(), "F9FF");
  EXPECT_EQ(bits[8]->text(), "001");

  TypeOver(bits[15], "2");
  // A wrong digit is refused while typing, without waiting for the box to be left.
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"No binary number or more than 1 digits !"});
  EXPECT_EQ(bits[15]->text(), "1");
}

TEST_F(FSFRChangeTest, DoubleClickCountsTheFieldUp) {
  Open("MODES", 0x0030);
  QTest::mouseDClick(bits[4], Qt::LeftButton);
  // The two-bit field goes from 11 to 00 and the carry is dropped; bit 6 stays 0.
  EXPECT_EQ(bits[4]->text(), "00");
  EXPECT_EQ(value->text(), "0000");
  QTest::mouseDClick(bits[15], Qt::LeftButton);
  EXPECT_EQ(value->text(), "8000");
  QTest::mouseDClick(bits[6], Qt::LeftButton);  // a grey box does nothing
  EXPECT_EQ(value->text(), "8000");
}

TEST_F(FSFRChangeTest, OkWritesTheImageCancelDoesNot) {
  Open("MIXED", 0x1234);
  TypeOver(value, "ABCD");
  Control<QPushButton>(editor, "BCancel")->click();
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(ImageWord(), 0x1234);

  Open("MIXED", 0x1234);
  EXPECT_EQ(value->text(), "1234");  // the dropped value is not kept
  TypeOver(value, "ABCD");
  Control<QPushButton>(editor, "BOk")->click();
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(ImageWord(), 0xABCD);
}

TEST_F(FSFRChangeTest, OkByEnterInABitBoxTakesWhatWasTyped) {
  Open("MODES", 0);
  bits[4]->setFocus();
  TypeOver(bits[4], "10");
  QTest::keyClick(bits[4], Qt::Key_Return);
  EXPECT_FALSE(editor.isVisible());
  // The box was never left, so Enter itself has to take the text in before writing: 10 in bits 5-4
  // is 0020.
  EXPECT_EQ(ImageWord(), 0x0020);
}

// The value and the bit boxes set without typing (an assistive tool's edit,
// the program) count as typed ones, a bit box as typed and left: OK writes
// what the boxes show, and a refused text gets its message.
TEST_F(FSFRChangeTest, BoxesSetWithoutTypingAreWhatOkWrites) {
  for (testsupport::SetBy by : testsupport::kSetWithoutClick) {
    SCOPED_TRACE(testsupport::TextName(by));
    Open("MODES", 0);
    testsupport::SetText(value, "8130", by);
    EXPECT_EQ(bits[4]->text(), "11");
    EXPECT_EQ(bits[15]->text(), "1");
    testsupport::SetText(bits[8], "010", by);
    // Only bits 10 to 8 change, from 001 to 010, which turns 8130 into 8230.
    EXPECT_EQ(value->text(), "8230");
    Control<QPushButton>(editor, "BOk")->click();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(ImageWord(), 0x8230);

    Open("MODES", 0x0030);
    testsupport::SetText(value, "12345", by);
    testsupport::SetText(bits[4], "2", by);
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"No 4-digit hexadezimal number !",
                                                        "No binary number or more than 2 digits !"}));
    // Both refusals put back the text from before, so OK below writes the unchanged 0030.
    EXPECT_EQ(value->text(), "0030");
    EXPECT_EQ(bits[4]->text(), "11");
    Control<QPushButton>(editor, "BOk")->click();
    EXPECT_EQ(ImageWord(), 0x0030);
    // The next round compares the whole list again and would fail on messages left from this one.
    dialogs.asked.clear();
  }
}

}  // namespace
