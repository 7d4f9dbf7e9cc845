// Cell entry and the key table of the memory view.
#include "link/transport.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

using ui::ViewKey;

// Each digit is stored as soon as it is typed: 4 alone gives 04, and 1 then turns the cell's text
// into 41. Only the completed byte moves the cursor and clears the selections. Page 0x10 starts at
// 0x10 * 16 = 0x100, so cell 0 is that address.
TEST_F(ViewTest, TwoDigitsStoreTheByteAndMoveToTheNextCell) {
  Select({{0x300, 0x30F}});
  view.GotoPage(0x10);
  view.RefreshMemory();
  FocusAt(0);  // address 100
  Select({{0x300, 0x30F}});
  memory::SetMemValid(0x100, true);
  Type("4");
  EXPECT_EQ(memory::GetMemByte(0x100), 0x04);
  EXPECT_TRUE(memory::IsMemDefined(0x100));
  EXPECT_EQ(view.getcursoraddress(), 0x100);  // one digit: no advance yet
  EXPECT_EQ(memory::SelCount, 1);
  Type("1");
  EXPECT_EQ(memory::GetMemByte(0x100), 0x41);
  EXPECT_TRUE(memory::IsMemDefined(0x100));
  EXPECT_FALSE(memory::IsMemValid(0x100));
  EXPECT_EQ(view.getcursoraddress(), 0x101);
  EXPECT_EQ(view.focusCell, 1);
  // The byte at 0x101 is undefined and shown as a single full stop, hence a length of 1 and not 2.
  EXPECT_EQ(view.selLength, 1) << "the next cell's text is selected";
  EXPECT_EQ(memory::SelCount, 0);
  EXPECT_EQ(view.page.text[0], "41");
  EXPECT_TRUE(dialogs.asked.empty());
}

// The full stop drops the Defined and Valid flags but not the data, so 0x55 is still in memory
// behind the "." on the screen.
TEST_F(ViewTest, FullStopMakesTheByteUndefined) {
  PutValid(0x10, 0x55);
  view.RefreshMemory();
  FocusAt(0x10);
  Type(".");
  EXPECT_FALSE(memory::IsMemDefined(0x10));
  EXPECT_FALSE(memory::IsMemValid(0x10));
  EXPECT_EQ(memory::GetMemByte(0x10), 0x55);
  view.RefreshMemory();
  EXPECT_EQ(view.page.text[0x10], ".");
}

// A refused digit leaves memory and screen apart: the cell shows 7 while the byte is still E0,
// until RefreshMemory draws the stored value again.
TEST_F(ViewTest, ProtectedBytesRefuseEntry) {
  memory::SetMemByte(0x20, 0xE0);
  memory::SetMemDefined(0x20, true);
  memory::SetMemProtected(0x20, true);
  view.RefreshMemory();
  FocusAt(0x20);
  Type("7");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"This area is write-protected !"});
  EXPECT_EQ(memory::GetMemByte(0x20), 0xE0);
  EXPECT_TRUE(memory::IsMemDefined(0x20));
  EXPECT_EQ(view.page.text[0x20], "7") << "what was typed stays until the next redraw";
  view.RefreshMemory();
  EXPECT_EQ(view.page.text[0x20], "E0");
}

TEST_F(ViewTest, TextThatIsNoByteIsRefusedAndTheCellRestored) {
  memory::SetMemByte(0x31, 0x12);
  memory::SetMemDefined(0x31, true);
  view.RefreshMemory();
  struct Case {
    int cell;
    // Decides whether typing replaces the cell's text or is added to it. Behind "12" a 3 makes
    // "123", while with all of the text selected it would be a single digit.
    bool toEnd;         // the caret put behind the text first (End), not all selected
    std::string typed;
    std::string shown;  // after the message
  };
  const Case cases[] = {
      {0x30, false, "G1", "."},  // not hexadecimal, the byte undefined
      {0x31, false, "G1", "12"}, // not hexadecimal, the stored byte shown again
      {0x31, true, "3", "12"},   // "123": 256 or more
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    dialogs.asked.clear();
    // Set again for each case, because a refusal at the undefined cell 0x30 takes the mark away
    // and the check below needs it to be there first.
    memory::SetMemValid(0x30, true);
    FocusAt(c.cell);
    if (c.toEnd) Press(ViewKey::End);
    Type(c.typed);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"No 2-digit hexadecimal number !"});
    EXPECT_EQ(view.page.text[c.cell], c.shown);
    // A refused entry doesn't advance, so the user can correct it in place. On page 0 the cell
    // index and the address are the same number.
    EXPECT_EQ(view.getcursoraddress(), c.cell);
    if (c.cell == 0x30) {
      EXPECT_FALSE(memory::IsMemValid(0x30)) << "an undefined byte loses its Valid mark";
    }
  }
  EXPECT_FALSE(memory::IsMemDefined(0x30));
  EXPECT_EQ(memory::GetMemByte(0x31), 0x12);
}

TEST_F(ViewTest, EntryInTheLastCellScrollsByOneLine) {
  view.GotoPage(0x200);
  view.RefreshMemory();
  // At the end of any other line the cursor goes on in column 0 of the next.
  FocusAt(15);
  Type("CD");
  EXPECT_EQ(memory::GetMemByte(0x200F), 0xCD);
  EXPECT_EQ(view.CursorRow, 1);
  EXPECT_EQ(view.CursorColumn, 0);
  EXPECT_EQ(view.focusCell, 16);
  EXPECT_EQ(view.ActPage, 0x200);
  FocusAt(255);
  Type("AB");
  EXPECT_EQ(memory::GetMemByte(0x20FF), 0xAB);
  EXPECT_EQ(view.ActPage, 0x201);
  EXPECT_EQ(view.CursorRow, 15);
  EXPECT_EQ(view.CursorColumn, 0);
  EXPECT_EQ(view.getcursoraddress(), 0x2100);
  EXPECT_EQ(view.scrollValue, 0x201);
  EXPECT_EQ(view.page.label[0], "002010");
}

// The view starts at 0xFFFF00, so cell 255 is 0xFFFFFF, the last address of the image. With no
// next cell and no line to scroll to, the byte is stored and the cursor stays on it.
TEST_F(ViewTest, EntryScrollStopsAtTheLastLineOfTheAddressSpace) {
  view.GotoPage(0xFFFF0);
  view.RefreshMemory();
  FocusAt(255);
  Type("5A");
  EXPECT_EQ(memory::GetMemByte(0xFFFFFF), 0x5A);
  EXPECT_EQ(view.ActPage, 0xFFFF0);
  EXPECT_EQ(view.getcursoraddress(), 0xFFFFFF);
}

TEST_F(ViewTest, CtrlShortcutReleaseIsNoCellEntry) {
  PutValid(0x40, 0x3C);
  view.RefreshMemory();
  FocusAt(0x40);
  // Ctrl+C, Ctrl+D and Ctrl+F: the main window takes the press, the cell
  // sees the release of the letter with Ctrl down.
  Press(ViewKey::Ctrl);
  for (int i = 0; i < 3; ++i) view.CellKeyUp(0x40, ViewKey::Entry, true);
  Release(ViewKey::Ctrl);
  // Ctrl down since before the cell had the focus.
  view.CellKeyUp(0x40, ViewKey::Entry, true);
  // The Valid mark is the telltale: an entry clears it even if the same value is written back, so
  // comparing the byte alone would not reveal one.
  EXPECT_TRUE(memory::IsMemValid(0x40));
  EXPECT_EQ(view.CtrlDown, 0);
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(ViewTest, UpperCaseTypedWithShiftIsEntryAndSelectsTheCell) {
  view.FocusCell(0x60);
  Press(ViewKey::Shift);  // Shift starts a range at the cell
  Type("AB");
  Release(ViewKey::Shift);
  EXPECT_EQ(memory::GetMemByte(0x60), 0xAB);
  EXPECT_EQ(view.getcursoraddress(), 0x61);
  // The move to 0x61 after the second digit happens with Shift still down, so the range begun at
  // 0x60 grows by one cell instead of being cleared as in plain typing.
  EXPECT_EQ(List(), (Ranges{{0x60, 0x61}}));
}

TEST_F(ViewTest, SecondDigitJoinsTheFirstAfterTheWindowWasLeft) {
  FocusAt(0x70);
  Type("4");
  view.CellsLostFocus();
  // The last argument tells the two ways back apart. With false the caret stays behind the 4, so
  // the 1 completes 41; with true the whole text is selected and the next digit starts afresh.
  view.CellsGotFocus(false, false, false);  // the window is active again
  Type("1");
  EXPECT_EQ(memory::GetMemByte(0x70), 0x41);
  // From another control of the window the cell's text is selected, so that
  // typing replaces it.
  Type("5");
  view.CellsGotFocus(false, false, true);
  EXPECT_EQ(view.focusCell, 0x71);
  EXPECT_EQ(view.selStart, 0);
  EXPECT_EQ(view.selLength, 1);
}

TEST_F(ViewTest, EscRequestsTheScriptToStop) {
  Press(ViewKey::Esc);
  EXPECT_EQ(settings::AbortScript, 1);
}

TEST_F(ViewTest, DeleteClearsEverySelectedByte) {
  for (std::int32_t a : {0x10, 0x11, 0x50}) {
    memory::SetMemDefined(a, true);
    memory::SetMemValid(a, true);
  }
  Select({{0x10, 0x11}});
  // The key arrives at cell 0x50, outside the selected range. Delete works on the selection list,
  // not on the cell that receives the key.
  view.CellKeyDown(0x50, ViewKey::Delete, "");
  EXPECT_FALSE(memory::IsMemDefined(0x10));
  EXPECT_FALSE(memory::IsMemValid(0x11));
  EXPECT_TRUE(memory::IsMemDefined(0x50)) << "the cursor cell is not selected";
  EXPECT_GE(host.Count("RefreshMemory"), 1);
}

// While an exchange holds the link, what the view would change in the image
// or the selection list is left alone; the cursor and the view still move.
using ViewAction = void (*)(ui::MemoryView& v);

void Key(ui::MemoryView& v, ViewKey key, const char* text = "") { v.CellKeyDown(v.focusCell, key, text); }
void KeyUp(ui::MemoryView& v, ViewKey key) { v.CellKeyUp(v.focusCell, key, false); }

struct HeldCase {
  const char* name;
  ViewAction before;  // begun before the exchange took the link, or nullptr
  ViewAction during;
  std::int32_t cursorAfter;
};

class HeldTest : public ViewTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldTest, TheViewMovesButChangesNeitherImageNorSelections) {
  const HeldCase& c = GetParam();
  PutValid(0x10, 0x3C);
  PutValid(0x11, 0x5A);
  view.RefreshMemory();
  FocusAt(0x10);
  if (c.before) c.before(view);
  Select({{0x10, 0x11}});  // the bytes Delete would clear
  {
    targetlink::LinkHold hold;  // an exchange that waits and yields
    ASSERT_TRUE(hold);
    c.during(view);
    EXPECT_EQ(view.getcursoraddress(), c.cursorAfter);
    EXPECT_EQ(List(), (Ranges{{0x10, 0x11}}));
    EXPECT_EQ(memory::GetMemByte(0x10), 0x3C);
    EXPECT_EQ(memory::GetMemByte(0x11), 0x5A);
    for (std::int32_t a : {0x10, 0x11}) EXPECT_TRUE(memory::IsMemDefined(a) && memory::IsMemValid(a)) << a;
    if (view.ActPage == 0) {
      EXPECT_EQ(view.page.text[0x10], "3C") << "the cell shows what the image holds";
    }
    EXPECT_TRUE(dialogs.asked.empty());
  }
  // Once the exchange has ended the cell takes typing again.
  const std::int32_t typedAt = view.CellAddress(view.focusCell);
  Type("41");
  EXPECT_EQ(memory::GetMemByte(typedAt), 0x41);
}

INSTANTIATE_TEST_SUITE_P(
    Held, HeldTest,
    ::testing::Values(
        HeldCase{"Digits", nullptr,
                 [](ui::MemoryView& v) {
                   for (const char* ch : {"4", "1", "."}) {
                     Key(v, ViewKey::Entry, ch);
                     KeyUp(v, ViewKey::Entry);
                   }
                 },
                 0x10},
        HeldCase{"Backspace", nullptr,
                 [](ui::MemoryView& v) {
                   Key(v, ViewKey::End);
                   Key(v, ViewKey::Backspace);
                   Key(v, ViewKey::Entry, "7");
                   KeyUp(v, ViewKey::Entry);
                 },
                 0x10},
        HeldCase{"Delete", nullptr, [](ui::MemoryView& v) { Key(v, ViewKey::Delete); }, 0x10},
        HeldCase{"RightKeepsTheSelections", nullptr, [](ui::MemoryView& v) { Key(v, ViewKey::Right); }, 0x11},
        HeldCase{"PageDownScrolls", nullptr, [](ui::MemoryView& v) { Key(v, ViewKey::PageDown); }, 0x110},
        HeldCase{"ShiftRange", nullptr,
                 [](ui::MemoryView& v) {
                   Key(v, ViewKey::Shift);
                   Key(v, ViewKey::Right);
                   KeyUp(v, ViewKey::Shift);
                 },
                 0x11},
        HeldCase{"Drag", nullptr,
                 [](ui::MemoryView& v) {
                   v.CellMouseDown(0x30, true);
                   v.CellMouseMove(0x35);
                   v.CellMouseUp(0x35, true);
                 },
                 0x30},
        HeldCase{"SelectWindow", nullptr, [](ui::MemoryView& v) { v.SelectWindow(); }, 0x10},
        HeldCase{"DigitTypedBefore", [](ui::MemoryView& v) { Key(v, ViewKey::Entry, "4"); },
                 [](ui::MemoryView& v) { KeyUp(v, ViewKey::Entry); }, 0x10},
        HeldCase{"ShiftRangeBegunBefore", [](ui::MemoryView& v) { Key(v, ViewKey::Shift); },
                 [](ui::MemoryView& v) {
                   Key(v, ViewKey::Right);
                   KeyUp(v, ViewKey::Shift);
                 },
                 0x11},
        HeldCase{"DragBegunBefore", [](ui::MemoryView& v) { v.CellMouseDown(0x30, true); },
                 [](ui::MemoryView& v) {
                   v.CellMouseMove(0x35);
                   v.CellMouseUp(0x35, true);
                 },
                 0x30}),
    [](const auto& info) { return std::string(info.param.name); });

struct KeyCase {
  const char* name;
  // Pages count lines of 16 bytes, so this times 16 is the address of the first cell.
  std::int32_t actPage;
  // Row * 16 + column within the view, from 0 to 255.
  int cell;
  ViewKey key;
  std::int32_t actPageAfter;
  int cursorAfter;  // cell index of the cursor
};

class KeyTableTest : public ViewTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTableTest, MovesTheCursorAndTheView) {
  const KeyCase& k = GetParam();
  view.GotoPage(k.actPage);
  view.RefreshMemory();
  view.CellKeyDown(k.cell, k.key, "");
  EXPECT_EQ(view.ActPage, k.actPageAfter);
  EXPECT_EQ(view.CursorRow * 16 + view.CursorColumn, k.cursorAfter);
  EXPECT_EQ(view.focusCell, k.cursorAfter);
  // The scroll bar holds only the line within the 64 KB segment, which has 0x1000 lines: page
  // 0x10000 gives 0, and 0xFF5 gives 0xFF5.
  EXPECT_EQ(view.scrollValue, k.actPageAfter & 0xFFF);
  EXPECT_EQ(view.page.label[0], memory::HexStr(k.actPageAfter * 16, 6));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTableTest,
    ::testing::Values(KeyCase{"PageDownAtFFF8Stays", 0xFFF8, 5, ViewKey::PageDown, 0xFFF8, 5},
                      KeyCase{"PageDownAtFFF0Goes", 0xFFF0, 5, ViewKey::PageDown, 0x10000, 5},
                      KeyCase{"PageUpBelow16Stays", 0xF, 5, ViewKey::PageUp, 0xF, 5},
                      KeyCase{"PageUpFromLine100GoesToTheTop", 0x10, 5, ViewKey::PageUp, 0, 5},
                      KeyCase{"PageUpAcrossSegments", 0x1005, 5, ViewKey::PageUp, 0xFF5, 5},
                      KeyCase{"LeftAtTopLeftStays", 0x40, 0, ViewKey::Left, 0x40, 0},
                      KeyCase{"LeftWrapsToPreviousLine", 0x40, 16, ViewKey::Left, 0x40, 15},
                      KeyCase{"RightAtBottomRightStays", 0x40, 255, ViewKey::Right, 0x40, 255},
                      KeyCase{"RightWrapsToNextLine", 0x40, 15, ViewKey::Right, 0x40, 16},
                      KeyCase{"UpOnLine0AtPage0Stays", 0, 3, ViewKey::Up, 0, 3},
                      KeyCase{"UpOnLine0Scrolls", 0x1000, 3, ViewKey::Up, 0xFFF, 3},
                      KeyCase{"UpMovesALine", 0, 19, ViewKey::Up, 0, 3},
                      KeyCase{"DownOnLine15Scrolls", 0xFFF, 250, ViewKey::Down, 0x1000, 250},
                      KeyCase{"DownOnLine15AtLimitStays", 0x10000, 250, ViewKey::Down, 0x10000, 250},
                      KeyCase{"DownMovesALine", 0, 3, ViewKey::Down, 0, 19}),
    [](const auto& info) { return std::string(info.param.name); });

// Both presses of Right move the cursor, from 0 to 2, but only the one without Ctrl empties the
// list.
TEST_F(ViewTest, MovingKeysClearTheSelectionsUnlessCtrlOrShiftIsDown) {
  Select({{0x100, 0x1FF}});
  Press(ViewKey::Ctrl);
  Press(ViewKey::Right);
  EXPECT_EQ(memory::SelCount, 1);
  Release(ViewKey::Ctrl);
  Press(ViewKey::Right);
  EXPECT_EQ(memory::SelCount, 0);
  EXPECT_EQ(view.getcursoraddress(), 2);
}

TEST_F(ViewTest, UserScrollIsNotSwallowedAfterOneDigit) {
  FocusAt(0);
  Type("7");  // one digit: the cell entry asks to skip a scroll notification
  view.ScrollChanged(0x20);
  EXPECT_EQ(view.ActPage, 0x20);
  EXPECT_EQ(view.page.label[0], "000200");
}

TEST_F(ViewTest, ReleaseOfAKeyNotTypedIntoTheCellIsNoEntry) {
  PutValid(0x101, 0x3C);
  view.GotoPage(0x10);
  view.RefreshMemory();
  FocusAt(0);
  // Fast typing: 1 goes down before 4 comes up. The release of 1 reaches
  // the next cell, which nobody typed into.
  view.CellKeyDown(0, ViewKey::Entry, "4");
  view.CellKeyDown(0, ViewKey::Entry, "1");
  // The cell already holds both digits at this first release, so it stores 41 and moves on. The
  // second release then arrives at cell 1, whose Valid mark would be lost if it counted as an
  // entry.
  view.CellKeyUp(0, ViewKey::Entry, false);
  view.CellKeyUp(view.focusCell, ViewKey::Entry, false);
  EXPECT_EQ(memory::GetMemByte(0x100), 0x41);
  EXPECT_EQ(view.getcursoraddress(), 0x101);
  EXPECT_TRUE(memory::IsMemValid(0x101));
  // Ctrl+D taken by the window's shortcut, Ctrl let go before the D.
  Press(ViewKey::Ctrl);
  Release(ViewKey::Ctrl);
  view.CellKeyUp(view.focusCell, ViewKey::Entry, false);
  EXPECT_TRUE(memory::IsMemValid(0x101));
  EXPECT_EQ(view.getcursoraddress(), 0x101);
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(ViewTest, OverlappingKeysStoreEachByteAsTyped) {
  PutValid(0x83, 0x3C);
  view.RefreshMemory();
  FocusAt(0x80);
  // A fast typist: from the second key on, each key goes down before the
  // one before it comes up. Typed: 41 2B 3C.
  auto down = [&](char ch) { view.CellKeyDown(view.focusCell, ViewKey::Entry, std::string(1, ch)); };
  auto up = [&] { view.CellKeyUp(view.focusCell, ViewKey::Entry, false); };
  down('4'), up();          // 4
  down('1'), down('2');     // 1, 2
  up(), down('B');          // 1 up, B
  up(), down('3');          // 2 up, 3
  up(), down('C');          // B up, C
  up(), up();               // 3 and C up
  EXPECT_EQ(memory::GetMemByte(0x80), 0x41);
  EXPECT_EQ(memory::GetMemByte(0x81), 0x2B);
  EXPECT_EQ(memory::GetMemByte(0x82), 0x3C);
  for (std::int32_t a : {0x80, 0x81, 0x82}) {
    EXPECT_TRUE(memory::IsMemDefined(a)) << a;
    EXPECT_FALSE(memory::IsMemValid(a)) << a;
  }
  EXPECT_EQ(view.getcursoraddress(), 0x83);
  EXPECT_EQ(view.selLength, 2) << "the next cell's text is selected";
  EXPECT_TRUE(memory::IsMemValid(0x83)) << "the releases that reach the next cell take nothing";
  EXPECT_TRUE(dialogs.asked.empty());
}

// Pressing Shift starts a range at the cell, but must not select its text again. Otherwise the A
// after a 4 would replace it and store 0A instead of 4A.
TEST_F(ViewTest, ShiftForAnUpperCaseLetterKeepsTheDigitTyped) {
  struct Case {
    std::string before, shifted, after;  // typed without, with, then again without Shift
    std::uint8_t value;
  };
  const Case cases[] = {{"4", "A", "", 0x4A}, {"", "A", "b", 0xAB}, {"", "AB", "", 0xAB}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + c.shifted + c.after);
    // The round before leaves a Shift range in the list and the cursor at 0x61, so both are put
    // back before typing.
    memory::ClearSelections();
    view.FocusCell(0x60);
    Type(c.before);
    Press(ViewKey::Shift);
    Type(c.shifted);
    Release(ViewKey::Shift);
    Type(c.after);
    EXPECT_EQ(memory::GetMemByte(0x60), c.value);
    EXPECT_EQ(view.getcursoraddress(), 0x61);
  }
}

}  // namespace
}  // namespace viewtest
