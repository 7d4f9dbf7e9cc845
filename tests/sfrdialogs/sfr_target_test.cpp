// The SFR picker and change editor against the simulated board: opening reads
// the register, OK writes the word and re-reads the SFR window, and the picker
// reads a register before it adds its line.
#include "../commands/line_fixture.h"
#include "settings/sfr_lines.h"
#include "ui/sfr_change.h"
#include "ui/sfr_picker.h"

namespace {

using namespace commandtest;

class SfrDialogsOnLine : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    StartBoard(MonitorConfig());
    settings::ClearSfrLines();
  }
  static std::int16_t Index(const char* name) { return settings::FindSfr(name); }
};

TEST_F(SfrDialogsOnLine, EditorReadsTheRegisterWhenOpenedAndWritesItOnOk) {
  board->PokeWord(0xFF10, 0xA55A);  // PSW
  board->PokeWord(0xFE06, 0x0102);  // DPP3, listed in the SFR window
  settings::AddSfr(Index("DPP3"));
  ui::SfrChange editor;
  ASSERT_TRUE(editor.SetSfrIndex(Index("PSW")));
  EXPECT_EQ(editor.ValueText(), "A55A");
  auto frames = MainFrames(FromPc());
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].code, 0x85);
  EXPECT_EQ(frames[0].addr, 0xFF10);
  EXPECT_EQ(frames[0].count, 2);

  ASSERT_TRUE(editor.ValueChanged("1234"));
  board->ClearTrace();
  host.calls.clear();
  editor.Ok();
  EXPECT_EQ(board->PeekWord(0xFF10), 0x1234);
  EXPECT_EQ(memory::GetMemByte(0xFF10), 0x34);
  EXPECT_EQ(memory::GetMemByte(0xFF11), 0x12);
  frames = MainFrames(FromPc());
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(frames[0].code, 0x82);  // the word, then the window's reads
  EXPECT_EQ(frames[0].addr, 0xFF10);
  EXPECT_EQ(frames[0].count, 0x1234);
  EXPECT_EQ(frames[1].code, 0x85);
  EXPECT_EQ(frames[1].addr, 0xFE06);
  EXPECT_EQ(settings::SfrLines(), std::vector<std::string>{"DPP3       00FE06  0102"});
  EXPECT_EQ(host.Count("RefreshSfrWindow"), 1);
}

TEST_F(SfrDialogsOnLine, EditorOnAFailedReadShowsTheImage) {
  memory::SetMemByte(0xFF10, 0x77);
  board->SetSilent(true);
  ui::SfrChange editor;
  ASSERT_TRUE(editor.SetSfrIndex(Index("PSW")));
  EXPECT_EQ(editor.ValueText(), "0077");
}

TEST_F(SfrDialogsOnLine, PickerReadsANewRegisterThenAddsItsLineOnce) {
  board->PokeWord(0xFF12, 0xBEEF);  // SYSCON0
  EXPECT_FALSE(ui::PickSfr(-1));  // no line selected: the picker stays
  EXPECT_TRUE(FromPc().empty());

  EXPECT_TRUE(ui::PickSfr(Index("SYSCON0")));
  EXPECT_EQ(settings::SfrLines(), std::vector<std::string>{"SYSCON0    00FF12  BEEF"});
  auto frames = MainFrames(FromPc());
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].addr, 0xFF12);
  EXPECT_EQ(frames[0].count, 2);

  board->ClearTrace();
  EXPECT_TRUE(ui::PickSfr(Index("SYSCON0")));  // already shown: nothing read, no second line
  EXPECT_TRUE(ui::PickSfr(settings::SfrCount));  // a line past the table adds nothing
  EXPECT_EQ(settings::SfrLines().size(), 1u);
  EXPECT_TRUE(FromPc().empty());
}

// Nothing goes to the board for a register without a valid address: no read
// when the editor opens or the picker adds it, no word written on OK.
TEST_F(SfrDialogsOnLine, RegisterWithoutAddressIsNeitherReadNorWritten) {
  settings::TSfr bad;
  bad.Name = "NOADDR";
  bad.Address = -1;
  settings::SfrTable[static_cast<std::size_t>(settings::SfrCount++)] = bad;
  const auto index = static_cast<std::int16_t>(settings::SfrCount - 1);
  board->ClearTrace();
  ui::SfrChange editor;
  ASSERT_TRUE(editor.SetSfrIndex(index));
  ASSERT_TRUE(editor.ValueChanged("1234"));
  editor.Ok();
  EXPECT_TRUE(ui::PickSfr(index));
  for (const auto& f : MainFrames(FromPc())) EXPECT_NE(f.code, 0x82) << "word written at " << f.addr;
  EXPECT_EQ(memory::GetMemByte(0), 0x00);
}

TEST_F(SfrDialogsOnLine, NotConnectedNeitherReadsNorWrites) {
  settings::TargetState = 0;
  board->PokeWord(0xFF10, 0xA55A);
  ui::SfrChange editor;
  ASSERT_TRUE(editor.SetSfrIndex(Index("PSW")));
  EXPECT_EQ(editor.ValueText(), "0000");
  ASSERT_TRUE(editor.ValueChanged("1"));
  editor.Ok();
  EXPECT_TRUE(ui::PickSfr(Index("PSW")));
  EXPECT_EQ(settings::SfrLines(), std::vector<std::string>{"PSW        00FF10  0001"});
  EXPECT_TRUE(FromPc().empty());
  EXPECT_EQ(board->PeekWord(0xFF10), 0xA55A);
}

}  // namespace
