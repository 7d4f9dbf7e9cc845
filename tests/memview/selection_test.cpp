// Mouse and Shift selection of the memory view, and its segment and
// select-window buttons.
#include "view_fixture.h"

namespace viewtest {
namespace {

using ui::ViewKey;

TEST_F(ViewTest, DragBackwardsCommitsTheRangeInOrderOnRelease) {
  Select({{0x500, 0x50F}});
  view.CellMouseDown(0x1F, true);
  view.CellMouseMove(0x18);
  view.CellMouseMove(0x10);
  EXPECT_EQ(memory::SelCount, 0) << "nothing is committed while the button is down";
  EXPECT_TRUE(Marked(0x10) && Marked(0x1F));
  EXPECT_FALSE(Marked(0x0F) || Marked(0x20));
  view.CellMouseUp(0x10, true);
  EXPECT_EQ(List(), (Ranges{{0x10, 0x1F}}));
  EXPECT_EQ(view.MouseSelecting, 0);
  EXPECT_EQ(view.getcursoraddress(), 0x1F) << "the cursor is the pressed cell";
  EXPECT_EQ(view.focusCell, 0x10) << "the focus is the released cell";
  EXPECT_TRUE(Marked(0x10) && Marked(0x1F));
}

TEST_F(ViewTest, CtrlClickAddsRangesUnsortedAndUnmerged) {
  Select({{0x80, 0x8F}});
  Press(ViewKey::Ctrl);
  view.CellMouseDown(0x40, true);  // a click without a move: one byte
  view.CellMouseUp(0x40, true);
  view.CellMouseDown(0x85, true);  // overlaps the first range
  view.CellMouseMove(0x95);
  view.CellMouseUp(0x95, true);
  EXPECT_EQ(List(), (Ranges{{0x80, 0x8F}, {0x40, 0x40}, {0x85, 0x95}}));
  EXPECT_EQ(memory::SelStart(3), -1);
  EXPECT_EQ(memory::SelEnd(3), -1);
  Release(ViewKey::Ctrl);
  view.CellMouseDown(0x00, true);
  view.CellMouseUp(0x00, true);
  EXPECT_EQ(List(), (Ranges{{0x00, 0x00}}));
}

TEST_F(ViewTest, ReleaseOutsideTheCellsCommitsNothing) {
  view.CellMouseDown(0x30, true);
  view.CellMouseUp(-1, true);
  EXPECT_EQ(memory::SelCount, 0);
  EXPECT_EQ(view.MouseSelecting, 1);
  view.CellMouseMove(0x34);  // the range keeps following the pointer
  EXPECT_TRUE(Marked(0x34));
  view.CellMouseUp(0x36, true);
  EXPECT_EQ(List(), (Ranges{{0x30, 0x36}}));
}

TEST_F(ViewTest, OtherButtonsDoNothing) {
  view.CellMouseDown(0x30, false);
  view.CellMouseMove(0x34);
  view.CellMouseUp(0x34, false);
  EXPECT_EQ(view.MouseSelecting, 0);
  EXPECT_EQ(memory::SelCount, 0);
}

TEST_F(ViewTest, ListChangedDuringADragKeepsItsOwnEntries) {
  view.CellMouseDown(0x10, true);
  view.CellMouseMove(0x12);
  // A script clears the list and adds its own range while the button is down.
  Select({{0x800, 0x8FF}});
  EXPECT_EQ(List(), (Ranges{{0x800, 0x8FF}}));
  view.CellMouseUp(0x14, true);
  EXPECT_EQ(List(), (Ranges{{0x800, 0x8FF}, {0x10, 0x14}}));
}

TEST_F(ViewTest, ShiftAndCursorKeysSelectARange) {
  view.FocusCell(0x20);  // by the keyboard: no click selection
  Press(ViewKey::Shift);
  for (int i = 0; i < 3; ++i) {
    Press(ViewKey::Right);
    EXPECT_EQ(memory::SelCount, 0);
  }
  for (int c = 0x20; c <= 0x23; ++c) EXPECT_TRUE(Marked(c)) << c;
  EXPECT_FALSE(Marked(0x24));
  EXPECT_FALSE(Marked(0x1F));
  Release(ViewKey::Shift);
  EXPECT_EQ(view.ShiftSelecting, 0);
  EXPECT_EQ(List(), (Ranges{{0x20, 0x23}}));
  EXPECT_TRUE(Marked(0x23));
}

TEST_F(ViewTest, ShiftLetGoElsewhereDropsTheOpenRange) {
  view.FocusCell(0x20);  // by the keyboard: no click selection
  Press(ViewKey::Shift);
  Press(ViewKey::Right);
  view.CellsLostFocus();
  view.CellsGotFocus(false, false, true);  // back in the cells, Shift no longer down
  EXPECT_EQ(view.ShiftSelecting, 0);
  EXPECT_FALSE(Marked(0x21));
  EXPECT_EQ(memory::SelCount, 0);
  // And Ctrl let go in a dialog no longer makes clicks add ranges.
  Press(ViewKey::Ctrl);
  view.CellsGotFocus(false, false, false);  // back from a dialog's window
  FocusAt(0x40);
  FocusAt(0x50);
  EXPECT_EQ(List(), (Ranges{{0x50, 0x50}}));
}

TEST_F(ViewTest, SegmentButtons) {
  view.ActPage = 0x1005;
  view.SegmentUp();
  EXPECT_EQ(view.ActPage, 0x2005);
  EXPECT_EQ(view.page.label[0], "020050");
  view.ActPage = 0xFF000;
  view.SegmentUp();
  EXPECT_EQ(view.ActPage, 0xFF000);
  view.ActPage = 0xFFF;
  view.SegmentDown();
  EXPECT_EQ(view.ActPage, 0xFFF);
  view.ActPage = 0x1FFF;
  view.SegmentDown();
  EXPECT_EQ(view.ActPage, 0xFFF);
  view.ActPage = 0x1000;  // the first line of segment 1
  view.SegmentDown();
  EXPECT_EQ(view.ActPage, 0);
  view.ActPage = 0xFEFFF;  // the last line of the last segment that can still move up
  view.SegmentUp();
  EXPECT_EQ(view.ActPage, 0xFFFFF);
  EXPECT_EQ(view.page.label[0], "FFFFF0");
}

TEST_F(ViewTest, ScrollBarMovesWithinTheSegment) {
  view.GotoPage(0x3123);
  EXPECT_EQ(view.scrollValue, 0x123);
  view.ScrollChanged(0x7FF);
  EXPECT_EQ(view.ActPage, 0x37FF);
  EXPECT_EQ(view.page.label[15], "0380E0");
}

TEST_F(ViewTest, SelectWindowSelectsTheBytesInView) {
  Select({{0x10, 0x20}});
  view.GotoPage(0x400);
  view.SelectWindow();
  EXPECT_EQ(List(), (Ranges{{0x4000, 0x40FF}}));
  EXPECT_TRUE(Marked(0) && Marked(255));
}

TEST_F(ViewTest, LinesBeyondTheAddressSpaceAreEmptyAndRefused) {
  view.GotoPage(0xFFFFA);  // lines 0 to 5 hold FFFFA0 to FFFFFF
  view.RefreshMemory();
  EXPECT_TRUE(view.page.inSpace[5]);
  EXPECT_FALSE(view.page.inSpace[6]);
  EXPECT_EQ(view.page.label[5], "FFFFF0");
  EXPECT_EQ(view.page.label[6], "");
  EXPECT_EQ(view.page.text[6 * 16], "");
  EXPECT_EQ(view.page.ascii[6], "");
  // Editing there takes no text and stores nothing.
  FocusAt(6 * 16);
  Type("12");
  EXPECT_EQ(view.page.text[6 * 16], "");
  // A drag into the empty lines ends at FFFFFF; a press there starts nothing.
  view.CellMouseDown(5 * 16 + 14, true);
  view.CellMouseMove(9 * 16);
  view.CellMouseUp(9 * 16, true);
  EXPECT_EQ(List(), (Ranges{{0xFFFFFE, 0xFFFFFF}}));
  view.CellMouseDown(7 * 16, true);
  EXPECT_EQ(view.MouseSelecting, 0);
  view.SelectWindow();
  EXPECT_EQ(List(), (Ranges{{0xFFFFA0, 0xFFFFFF}}));
  // GotoPage keeps the first line within the address space.
  view.GotoPage(0x100000);
  EXPECT_EQ(view.ActPage, 0xFFFFF);
}

}  // namespace
}  // namespace viewtest
