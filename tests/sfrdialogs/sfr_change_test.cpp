// The SFR change editor's logic without a target: the bit box layout, the two
// forms of the value, the checks and messages of typed text, double clicks,
// fields cut at bit 15, and OK writing the image.
#include "ui/sfr_change.h"

#include "../commands/command_fixture.h"
#include "memory/memory_image.h"
#include "settings/globals.h"
#include "settings/sfr_lines.h"
#include "sfr_fixture.h"

namespace {

constexpr int kW = 440;  // a column is 22
constexpr int kC = kW / 20;

class SfrEditor : public sfrtest::SfrTableTest {
 protected:
  void TearDown() override { settings::ClearSfrLines(); }

  // Opens the editor on the named register holding value.
  void Open(const std::string& name, std::int32_t value) {
    const std::int16_t i = settings::FindSfr(name);
    memory::SetMemByte(settings::SfrTable[i].Address, static_cast<std::uint8_t>(value & 0xFF));
    memory::SetMemByte(settings::SfrTable[i].Address + 1, static_cast<std::uint8_t>(value >> 8));
    ASSERT_TRUE(editor.SetSfrIndex(i));
  }

  ui::SfrChange editor;
};

TEST_F(SfrEditor, RegisterWithoutFieldsHasSixteenGreyColumns) {
  const auto boxes = ui::LayoutBitBoxes(settings::SfrTable[settings::FindSfr("BARE")], kW);
  for (int i = 0; i < 16; ++i) {
    const ui::BitBox& b = boxes[static_cast<std::size_t>(i)];
    EXPECT_TRUE(b.visible) << i;
    EXPECT_FALSE(b.enabled) << i;
    EXPECT_EQ(b.width, kC) << i;
    EXPECT_EQ(b.left, kW - 2 * kC - (i + 1) * kC) << i;  // bit 0 rightmost, two columns of margin
  }
  Open("BARE", 0x1234);
  EXPECT_EQ(editor.ValueText(), "1234");
  for (int i = 0; i < 16; ++i) EXPECT_EQ(editor.BitText(i), "") << i;
}

TEST_F(SfrEditor, FieldsAreOneWhiteBoxAsWideAsTheirBits) {
  const auto boxes = ui::LayoutBitBoxes(settings::SfrTable[settings::FindSfr("MIXED")], kW);
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(boxes[i].enabled) << i;
    EXPECT_EQ(boxes[i].width, kC) << i;
    EXPECT_EQ(boxes[i].toolTip, "B" + std::to_string(i));
  }
  for (int i = 4; i < 12; ++i) {
    EXPECT_TRUE(boxes[i].visible && !boxes[i].enabled) << i;
    EXPECT_EQ(boxes[i].toolTip, "") << i;
  }
  EXPECT_TRUE(boxes[12].enabled);
  EXPECT_EQ(boxes[12].width, 4 * kC);
  EXPECT_EQ(boxes[12].left, 2 * kC);
  EXPECT_EQ(boxes[12].toolTip, "ILVL");
  for (int i = 13; i < 16; ++i) EXPECT_FALSE(boxes[i].visible) << i;
  // The boxes follow each other without gaps.
  EXPECT_EQ(boxes[11].left, boxes[12].left + boxes[12].width);

  Open("MIXED", 0x5A0A);
  EXPECT_EQ(editor.BitText(12), "0101");
  EXPECT_EQ(editor.BitText(0), "0");
  EXPECT_EQ(editor.BitText(1), "1");
  EXPECT_EQ(editor.BitText(3), "1");
}

TEST_F(SfrEditor, FieldPastBitFifteenWidensToTheLeftButKeepsTheValueInSixteenBits) {
  const auto boxes = ui::LayoutBitBoxes(settings::SfrTable[settings::FindSfr("OVER")], kW);
  EXPECT_EQ(boxes[14].width, 4 * kC);
  EXPECT_EQ(boxes[14].left, 0);
  EXPECT_FALSE(boxes[15].visible);
  // A width that is not a multiple of 20 loses its remainder to the margin.
  EXPECT_EQ(ui::LayoutBitBoxes(settings::SfrTable[settings::FindSfr("BARE")], 445)[0].left, 445 - 3 * 22);

  Open("OVER", 0xC001);
  EXPECT_EQ(editor.BitText(14), "0011");
  editor.BitDoubleClicked(14);  // 11 counts on to 00, not into bit 16
  EXPECT_EQ(editor.SfrValue, 0x0001);
  EXPECT_EQ(editor.ValueText(), "0001");
  editor.BitLostFocus(14, "x");  // the double click's skip
  editor.BitLostFocus(14, "1111");
  EXPECT_EQ(editor.SfrValue, 0xC001);
  EXPECT_EQ(editor.ValueText(), "C001");
}

TEST_F(SfrEditor, TypedValueIsFourHexDigitsOrTheMessage) {
  struct Case {
    const char* text;
    bool ok;
    std::int32_t value;
  };
  const Case cases[] = {{"ABCD", true, 0xABCD}, {"", true, 0},        {"12", true, 0x12},
                        {"12345", false, 0x12}, {"0x1", false, 0x12}, {"G", false, 0x12}};
  Open("MIXED", 0x1111);
  for (const Case& c : cases) {
    dialogs.asked.clear();
    EXPECT_EQ(editor.ValueChanged(c.text), c.ok) << c.text;
    EXPECT_EQ(editor.SfrValue, c.value) << c.text;
    EXPECT_EQ(dialogs.Texts(), c.ok ? std::vector<std::string>{}
                                    : std::vector<std::string>{"No 4-digit hexadezimal number !"})
        << c.text;
  }
  EXPECT_EQ(editor.ValueText(), "0012");  // what the box gets back after a refusal
}

TEST_F(SfrEditor, TypedBitsAreCheckedAgainstTheFieldWidth) {
  Open("MODES", 0x0000);
  EXPECT_FALSE(editor.BitChanged(15, "2"));
  EXPECT_FALSE(editor.BitChanged(8, "0101"));
  EXPECT_TRUE(editor.BitChanged(8, "01"));
  EXPECT_TRUE(editor.BitChanged(8, ""));
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"No binary number or more than 1 digits !",
                                                       "No binary number or more than 3 digits !"}));
  EXPECT_EQ(editor.SfrValue, 0);  // a good text changes nothing before the box is left
}

TEST_F(SfrEditor, LeavingABoxSetsTheFieldShortTextsAsItsLowDigits) {
  Open("MODES", 0xFFFF);
  editor.BitLostFocus(8, "1");
  EXPECT_EQ(editor.BitText(8), "001");
  EXPECT_EQ(editor.ValueText(), "F9FF");
  editor.BitLostFocus(4, "01");
  EXPECT_EQ(editor.ValueText(), "F9DF");
  EXPECT_TRUE(dialogs.asked.empty());

  editor.BitLostFocus(4, "21");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"No binary number or more than 2 digits !"});
  EXPECT_EQ(editor.ValueText(), "F9DF");
}

TEST_F(SfrEditor, DoubleClickCountsTheFieldUpAndSkipsTheNextLeave) {
  Open("MODES", 0x8030);
  EXPECT_EQ(editor.BitText(4), "11");
  editor.BitDoubleClicked(4);
  EXPECT_EQ(editor.BitText(4), "00");
  EXPECT_EQ(editor.ValueText(), "8000");
  EXPECT_EQ(editor.BitDblClicked, 1);
  editor.BitLostFocus(4, "11");  // the box is not read again
  EXPECT_EQ(editor.ValueText(), "8000");
  EXPECT_EQ(editor.BitDblClicked, 0);
  editor.BitDoubleClicked(15);  // one bit toggles
  EXPECT_EQ(editor.ValueText(), "0000");
  editor.BitDoubleClicked(8);
  editor.BitDoubleClicked(8);
  EXPECT_EQ(editor.BitText(8), "010");

  // Typing after a double click is read when the box is left.
  editor.BitDoubleClicked(4);
  EXPECT_TRUE(editor.BitChanged(4, "10"));
  editor.BitLostFocus(4, "10");
  EXPECT_EQ(editor.BitText(4), "10");
}

TEST_F(SfrEditor, PicksOutsideTheTableAreIgnored) {
  Open("MIXED", 0x1234);
  for (std::int16_t bad : {std::int16_t{-1}, settings::SfrCount}) {
    EXPECT_FALSE(editor.SetSfrIndex(bad)) << bad;
    EXPECT_EQ(editor.Sfr().Name, "MIXED");
    EXPECT_EQ(editor.ValueText(), "1234");
  }
  ui::SfrChange fresh;
  EXPECT_FALSE(fresh.HasSfr());
  fresh.BitDoubleClicked(0);
  fresh.Ok();  // nothing to write
  EXPECT_EQ(fresh.SfrValue, 0);
  EXPECT_EQ(memory::GetMemByte(0), 0);
}

// A register whose definition gave no valid address has no place in the
// image: OK must not put its high byte at address 0.
TEST_F(SfrEditor, OkOnARegisterWithoutAddressWritesNothing) {
  settings::SfrTable[static_cast<std::size_t>(settings::SfrCount++)] = sfrtest::MakeSfr("NOADDR", -1);
  memory::SetMemByte(0, 0x11);
  ASSERT_TRUE(editor.SetSfrIndex(static_cast<std::int16_t>(settings::SfrCount - 1)));
  ASSERT_TRUE(editor.ValueChanged("ABCD"));
  editor.Ok();
  EXPECT_EQ(memory::GetMemByte(0), 0x11);
  EXPECT_EQ(memory::GetMemByte(1), 0x00);
}

TEST_F(SfrEditor, OkWithoutTargetWritesTheImageOnly) {
  const std::int32_t addr = settings::SfrTable[settings::FindSfr("MODES")].Address;
  Open("MODES", 0x0000);  // bytes written, never marked Defined
  ASSERT_TRUE(editor.ValueChanged("A5C3"));
  host.calls.clear();
  editor.Ok();
  EXPECT_EQ(memory::GetMemByte(addr), 0xC3);
  EXPECT_EQ(memory::GetMemByte(addr + 1), 0xA5);
  EXPECT_FALSE(memory::IsMemDefined(addr));
  EXPECT_FALSE(memory::IsMemValid(addr + 1));
  EXPECT_TRUE(host.calls.empty());  // no SFR window refresh without a target
}

}  // namespace
