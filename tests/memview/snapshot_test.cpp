// What the memory view draws (cell texts and colours, ASCII column, line
// labels) and its address box.
#include "view_fixture.h"

namespace viewtest {
namespace {

// GotoPage(0x10) puts address 0x100 in cell 0, so cell c stands for 0x100 + c. Cell 1 is only
// valid, cell 2 is both valid and monitored, and cell 4 is selected but not valid: a selection
// changes the background and leaves the text colour alone.
TEST_F(ViewTest, CellColoursFollowMonitorValidAndSelection) {
  settings::MonitorStart = 0x102;
  settings::MonitorEnd = 0x103;
  memory::SetMemValid(0x101, true);
  memory::SetMemValid(0x102, true);  // the monitor colour comes first
  Select({{0x104, 0x104}});
  view.GotoPage(0x10);
  view.RefreshMemory();
  const std::int32_t fg[] = {settings::ColorFgInvalid, settings::ColorFgValid, settings::ColorFgMonitor,
                             settings::ColorFgMonitor, settings::ColorFgInvalid};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(view.page.foreground[c], fg[c]) << c;
  EXPECT_EQ(view.page.background[4], 0xDDDDDD);
  EXPECT_EQ(view.page.background[3], 0xFFFFFF);
  // Colours from the settings as they are at the redraw.
  settings::ColorBgMarked = 0x123456;
  view.RefreshMemory();
  EXPECT_EQ(view.page.background[4], 0x123456);
}

TEST_F(ViewTest, CellTextsAsciiColumnAndLabels) {
  const std::uint8_t bytes[] = {0x0A, 0x41, 0x20, 0x7F, 0xE9, 0x1F};
  for (int i = 0; i < 6; ++i) {
    memory::SetMemByte(0x2000 + i, bytes[i]);
    memory::SetMemDefined(0x2000 + i, true);
  }
  // This byte lands in cell 22, since the view starts at 0x1FF0 and 0x2006 - 0x1FF0 = 0x16.
  // Without the Defined flag its value 0x42 must not show.
  memory::SetMemByte(0x2006, 0x42);  // a value, but not Defined
  view.GotoPage(0x1FF);
  view.RefreshMemory();
  EXPECT_EQ(view.page.text[16], "0A");
  EXPECT_EQ(view.page.text[17], "41");
  EXPECT_EQ(view.page.text[22], ".");
  // Codes below 0x20 (0A and 1F) turn into dots, while 7F and E9 pass unchanged. The ten bytes
  // that are not Defined become spaces, which keeps the line at 16 characters.
  EXPECT_EQ(view.page.ascii[1], std::string(".A \x7F\xE9.") + std::string(10, ' '));
  EXPECT_EQ(view.page.label[0], "001FF0");
  EXPECT_EQ(view.addressText, "001FF0");
  EXPECT_EQ(view.page.label[1], "002000");
  EXPECT_EQ(view.page.label[15], "0020E0");
  settings::BlankChar = "-";
  view.RefreshMemory();
  EXPECT_EQ(view.page.text[22], "-");
  // BlankChar replaces the hex text only; the ASCII column keeps its space.
  EXPECT_EQ(view.page.ascii[1].substr(6, 1), " ");
}

TEST_F(ViewTest, AddressBoxAcceptsUpToSixHexDigits) {
  struct Case {
    std::string text;
    bool refused;
  };
  const Case cases[] = {{"", false}, {"1A2b", false}, {"FFFFFF", false}, {"1234567", true}, {"12G", true}};
  view.GotoPage(0x30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The recorded messages pile up over the loop, so each case starts from an empty list.
    dialogs.asked.clear();
    view.AddressChanged(c.text);
    if (c.refused) {
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"No 6-digit hexadecimal number!"});
      // A refusal puts back the address of the first line, 0x30 * 16 = 0x300. Accepted text stays
      // as typed, without padding or upper-casing.
      EXPECT_EQ(view.addressText, "000300");
      EXPECT_TRUE(view.TakeAddressSelectAll());
    } else {
      EXPECT_TRUE(dialogs.asked.empty());
      EXPECT_EQ(view.addressText, c.text);
    }
  }
}

TEST_F(ViewTest, LeavingTheAddressBoxShowsTheLine) {
  view.AddressGotFocus();
  EXPECT_TRUE(view.TakeAddressSelectAll());
  view.AddressChanged("1A2B");
  view.AddressLostFocus();
  // The last hex digit falls away because a page number counts lines of 16 bytes: 0x1A2B / 16 =
  // 0x1A2.
  EXPECT_EQ(view.ActPage, 0x1A2);
  EXPECT_EQ(view.addressText, "001A20");
  EXPECT_EQ(view.scrollValue, 0x1A2);
  // The highest address shows its line first.
  view.AddressChanged("FFFFFF");
  view.AddressLostFocus();
  EXPECT_EQ(view.ActPage, 0xFFFFF);
  EXPECT_EQ(view.page.label[0], "FFFFF0");
  EXPECT_FALSE(view.page.inSpace[1]);
}

TEST_F(ViewTest, EnterInTheAddressBoxGoesToCellZero) {
  view.focusCell = 40;
  view.AddressChanged("4000");
  view.AddressEnter();
  EXPECT_TRUE(view.TakeFocusRequest());
  EXPECT_EQ(view.focusCell, 0);
  // AddressEnter only requests the focus; the test plays the widget's part and reports the loss
  // before it checks the page.
  view.AddressLostFocus();  // the box loses the focus to the cell
  EXPECT_EQ(view.ActPage, 0x400);
  // Text that is not hexadecimal is put back, with a message.
  view.addressText = "XY";
  // The text is assigned directly because AddressChanged refuses non-hexadecimal input itself,
  // with a different message.
  view.AddressEnter();
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"No hexadecimal digit !"});
  EXPECT_EQ(view.addressText, "004000");
  view.addressText = "XY";
  view.AddressLostFocus();
  EXPECT_EQ(view.ActPage, 0x400);
  EXPECT_EQ(dialogs.Texts().size(), 2u);
}

TEST_F(ViewTest, GotoPageMovesTheViewAndItsScrollBar) {
  view.GotoPage(0x12345);
  EXPECT_EQ(view.ActPage, 0x12345);
  // The scroll bar covers one segment of 0x1000 lines, so it holds the low 12 bits of the page.
  EXPECT_EQ(view.scrollValue, 0x345);
  view.CursorRow = 2;
  view.CursorColumn = 5;
  // 0x12345 * 16 + 2 * 16 + 5 = 0x123475.
  EXPECT_EQ(view.getcursoraddress(), 0x123475);
}

}  // namespace
}  // namespace viewtest
