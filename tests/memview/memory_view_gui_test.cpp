// The memory view widget under the offscreen platform: typing into cells,
// dragging a range, the address box, the buttons, the names the controls
// carry and what accessibility clients read from the painted cells.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "set_option.h"
#include "ui/memory_view_gui.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

// Drives a live widget with synthetic Qt events and checks the results in the memory image and
// selection list, in the page model, and in the child controls. The base fixture owns the model
// and the widget works on it through a pointer, so a test can send an event to one and read the
// outcome from the other. Mouse and key events go to the cell area or to a control looked up by
// object name. One application object is created on first use and then serves all tests in the
// process.
void EnsureGuiApp() {
  // QApplication keeps a reference to argc and uses argv for its whole life, so these have to be
  // static.
  static int argc = 1;
  static char name[] = "test_memview";
  static char* argv[] = {name, nullptr};
  // Qt allows one application object at a time, so an existing one is reused.
  if (qApp == nullptr) new QApplication(argc, argv);
}

class WidgetTest : public ViewTest {
 protected:
  // The order matters: the base resets the model before the widget gets its address, and Qt needs
  // the application object before the first widget is built.
  void SetUp() override {
    ViewTest::SetUp();
    EnsureGuiApp();
    widget = std::make_unique<MemoryViewWidget>(nullptr, &view);
    widget->show();
    QApplication::setActiveWindow(widget.get());
    // Keyboard focus and shortcuts depend on an active window; a failure here ends the set-up and
    // the test body is not run.
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget.get()));
  }
  // Destroys the widget while the model, dialogs and host of the base fixture still exist.
  void TearDown() override { widget.reset(); }

  // Cells count row by row, 16 to a line, so 0x1F is the last cell of the second line.
  QPoint At(int cell) const { return widget->CellRect(cell).center(); }
  template <typename T>
  T* Child(const char* name) const {
    // Searches nested children too and gives null when no child has both the name and the type.
    return widget->findChild<T*>(QLatin1String(name));
  }

  std::unique_ptr<MemoryViewWidget> widget;
};

TEST_F(WidgetTest, TypingIntoACellStoresTheByte) {
  // Pages are counted in lines of 16 bytes, so page 0x10 puts address 0x100 in cell 0.
  widget->GotoPage(0x10);
  widget->Refresh();
  QWidget* cells = widget->Cells();
  QTest::mouseClick(cells, Qt::LeftButton, Qt::NoModifier, At(0));
  EXPECT_TRUE(cells->hasFocus());
  QTest::keyClicks(cells, "4");
  // The first digit is stored at once as 04; the second moves it up to make 41, and only then does
  // the cursor go on to 0x101.
  EXPECT_EQ(memory::GetMemByte(0x100), 0x04);
  QTest::keyClicks(cells, "1");
  EXPECT_EQ(memory::GetMemByte(0x100), 0x41);
  EXPECT_TRUE(memory::IsMemDefined(0x100));
  EXPECT_EQ(view.getcursoraddress(), 0x101);
  QTest::keyClicks(cells, "c3");  // lower case types the same digits
  EXPECT_EQ(memory::GetMemByte(0x101), 0xC3);
  QTest::keyClick(cells, Qt::Key_Left);
  // After C3 the cursor stood on 0x102, so Left brought it back to 0x101. The period undefines
  // that byte and leaves the cursor there, which is why one Right then reaches 0x102.
  QTest::keyClick(cells, Qt::Key_Period);
  EXPECT_FALSE(memory::IsMemDefined(0x101));
  EXPECT_TRUE(dialogs.asked.empty());
  // The keypad's digits count as well.
  QTest::keyClick(cells, Qt::Key_Right);
  QTest::keyClick(cells, Qt::Key_7, Qt::KeypadModifier);
  QTest::keyClick(cells, Qt::Key_0, Qt::KeypadModifier);
  EXPECT_EQ(memory::GetMemByte(0x102), 0x70);
}

TEST_F(WidgetTest, CtrlShortcutLeavesTheCellAlone) {
  PutValid(0x05, 0x3C);
  widget->Refresh();
  QWidget* cells = widget->Cells();
  QTest::mouseClick(cells, Qt::LeftButton, Qt::NoModifier, At(5));
  // C and D are also hex digits, so without the Ctrl check they would overwrite the 3C.
  QTest::keyClick(cells, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(cells, Qt::Key_D, Qt::ControlModifier);
  EXPECT_TRUE(memory::IsMemValid(0x05));
  EXPECT_EQ(view.page.text[5], "3C");
}

TEST_F(WidgetTest, ShortcutWithCtrlLetGoFirstLeavesTheCellAlone) {
  // Being local, the action is destroyed before TearDown and takes itself off its parent, so the
  // widget does not delete it again.
  QAction download(widget.get());
  download.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  widget->addAction(&download);
  int triggered = 0;
  QObject::connect(&download, &QAction::triggered, [&] { ++triggered; });
  PutValid(0x05, 0x3C);
  widget->Refresh();
  QWidget* cells = widget->Cells();
  QTest::mouseClick(cells, Qt::LeftButton, Qt::NoModifier, At(5));
  QTest::keyPress(cells, Qt::Key_Control);
  QTest::keyPress(cells, Qt::Key_D, Qt::ControlModifier);
  // With Ctrl up first, the release of D arrives without a modifier and looks like the end of a
  // typed digit.
  QTest::keyRelease(cells, Qt::Key_Control);
  QTest::keyRelease(cells, Qt::Key_D);
  EXPECT_EQ(triggered, 1);
  EXPECT_TRUE(memory::IsMemValid(0x05));
  EXPECT_EQ(view.getcursoraddress(), 0x05);
}

TEST_F(WidgetTest, DraggingSelectsARange) {
  QWidget* cells = widget->Cells();
  QTest::mousePress(cells, Qt::LeftButton, Qt::NoModifier, At(0x1F));
  QTest::mouseMove(cells, At(0x15));
  QTest::mouseMove(cells, At(0x10));
  // Until the button is released the range exists only as marking on the page.
  EXPECT_EQ(memory::SelCount, 0);
  EXPECT_TRUE(Marked(0x10) && Marked(0x1F));
  QTest::mouseRelease(cells, Qt::LeftButton, Qt::NoModifier, At(0x10));
  // Dragged from 0x1F down to 0x10, yet stored with the lower address first.
  EXPECT_EQ(List(), (Ranges{{0x10, 0x1F}}));
  // Ctrl and a second drag add a range.
  QTest::keyPress(cells, Qt::Key_Control);
  QTest::mousePress(cells, Qt::LeftButton, Qt::ControlModifier, At(0x40));
  QTest::mouseMove(cells, At(0x42));
  QTest::mouseRelease(cells, Qt::LeftButton, Qt::ControlModifier, At(0x42));
  QTest::keyRelease(cells, Qt::Key_Control);
  EXPECT_EQ(List(), (Ranges{{0x10, 0x1F}, {0x40, 0x42}}));
}

TEST_F(WidgetTest, AddressBoxAndButtonsMoveTheView) {
  auto* address = Child<QLineEdit>("TActPage");
  ASSERT_NE(address, nullptr);
  address->setFocus();
  // With the old six digits selected, typing replaces them instead of running into the length
  // limit.
  address->selectAll();
  QTest::keyClicks(address, "1A2B");
  QTest::keyClick(address, Qt::Key_Return);
  EXPECT_TRUE(widget->Cells()->hasFocus());
  // The last digit is dropped to find the line: 0x1A2B / 16 = 0x1A2, shown as 001A20.
  EXPECT_EQ(view.ActPage, 0x1A2);
  EXPECT_EQ(address->text(), "001A20");
  auto* scroll = Child<QScrollBar>("SMemPage");
  EXPECT_EQ(scroll->value(), 0x1A2);
  // A seventh character is refused.
  address->setFocus();
  // Puts the cursor behind the six digits with nothing selected, so the next key would add a
  // character.
  address->setCursorPosition(6);
  QTest::keyClick(address, Qt::Key_5);
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"No 6-digit hexadecimal number!"});
  EXPECT_EQ(address->text(), "001A20");
  widget->FocusFirstCell();
  EXPECT_TRUE(widget->Cells()->hasFocus());

  QTest::mouseClick(Child<QToolButton>("BSegmentUp"), Qt::LeftButton);
  // A segment is 0x1000 lines, or 64 KB: 0x1A2 + 0x1000 = 0x11A2.
  EXPECT_EQ(view.ActPage, 0x11A2);
  EXPECT_EQ(address->text(), "011A20");
  QTest::mouseClick(Child<QToolButton>("BSegmentDown"), Qt::LeftButton);
  EXPECT_EQ(view.ActPage, 0x1A2);
  scroll->setValue(0x300);  // as a drag of the slider does
  EXPECT_EQ(view.ActPage, 0x300);
  EXPECT_EQ(address->text(), "003000");
  QTest::mouseClick(Child<QToolButton>("BSelectWindow"), Qt::LeftButton);
  EXPECT_EQ(List(), (Ranges{{0x3000, 0x30FF}}));
  EXPECT_TRUE(widget->Cells()->hasFocus()) << "the buttons leave the keyboard in the cells";
}

// An address put into the box without typing (an assistive tool's edit, the
// program) moves the view at once, as one typed and left does; a text the
// box refuses gets its message and the address back.
TEST_F(WidgetTest, AnAddressSetWithoutTypingMovesTheView) {
  auto* address = Child<QLineEdit>("TActPage");
  ASSERT_NE(address, nullptr);
  widget->Cells()->setFocus();
  for (testsupport::SetBy by : testsupport::kSetWithoutClick) {
    SCOPED_TRACE(testsupport::TextName(by));
    // Back to page 0, so each way of setting the text has to move the view itself.
    widget->GotoPage(0);
    testsupport::SetText(address, "01A2B", by);
    EXPECT_EQ(view.ActPage, 0x1A2);
    EXPECT_EQ(address->text(), "001A20");
    EXPECT_EQ(Child<QScrollBar>("SMemPage")->value(), 0x1A2);
    testsupport::SetText(address, "12G", by);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"No 6-digit hexadecimal number!"});
    EXPECT_EQ(address->text(), "001A20");
    EXPECT_EQ(view.ActPage, 0x1A2);
    // The next pass expects exactly one message again.
    dialogs.asked.clear();
  }
  // The view's own showing of its address moves nothing.
  widget->GotoPage(0x30);
  EXPECT_EQ(view.ActPage, 0x30);
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(WidgetTest, WindowShortcutsWinOverTheAddressBox) {
  QAction clear(widget.get());
  // Ctrl+Z is also the line edit's own undo key, which it would normally claim before a window
  // shortcut.
  clear.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  widget->addAction(&clear);
  int triggered = 0;
  QObject::connect(&clear, &QAction::triggered, [&] { ++triggered; });
  auto* address = Child<QLineEdit>("TActPage");
  address->setFocus();
  QTest::keyClick(address, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(triggered, 1);
}

TEST_F(WidgetTest, EscInACellStopsTheScript) {
  widget->FocusFirstCell();
  QTest::keyClick(widget->Cells(), Qt::Key_Escape);
  EXPECT_EQ(settings::AbortScript, 1);
}

TEST_F(WidgetTest, ControlsCarryTheirNames) {
  for (const char* name : {"TActPage", "LActPage", "LMemViewAscii", "SMemPage", "BSegmentUp", "BSegmentDown",
                           "BSelectWindow", "TMemView"}) {
    auto* w = Child<QWidget>(name);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_FALSE(w->accessibleName().isEmpty()) << name;
  }
  EXPECT_EQ(Child<QToolButton>("BSelectWindow")->accessibleName(), "Select actual display");
  EXPECT_EQ(Child<QToolButton>("BSelectWindow")->toolTip(), "Select actual display");
  const auto headings = widget->findChildren<QLabel*>(QStringLiteral("LColumn"));
  // Must hold before front() and back(), which are invalid on an empty list.
  ASSERT_EQ(headings.size(), 16);
  EXPECT_EQ(headings.front()->text(), "00");
  EXPECT_EQ(headings.back()->text(), "0F");
}

TEST_F(WidgetTest, CellsAndLinesAreReachableByAccessibility) {
  memory::SetMemByte(0x21, 0x41);
  memory::SetMemDefined(0x21, true);
  widget->GotoPage(2);
  widget->Refresh();
  QAccessibleInterface* cells = QAccessible::queryAccessibleInterface(widget->Cells());
  ASSERT_NE(cells, nullptr);
  ASSERT_EQ(cells->childCount(), 256);
  EXPECT_EQ(cells->child(1)->text(QAccessible::Name), "41");
  EXPECT_EQ(cells->child(1)->text(QAccessible::Description), "Address 000021");
  // Address 0x20 was never defined, so its cell reads as a period.
  EXPECT_EQ(cells->child(0)->text(QAccessible::Name), ".");
  EXPECT_EQ(cells->indexOfChild(cells->child(7)), 7);
  QAccessibleInterface* ascii = QAccessible::queryAccessibleInterface(Child<QWidget>("LMemViewAscii"));
  ASSERT_EQ(ascii->childCount(), 16);
  // One character per byte: a blank for undefined 0x20, A for 0x41, then 14 blanks.
  EXPECT_EQ(ascii->child(0)->text(QAccessible::Name), " A" + QString(14, ' '));
  QAccessibleInterface* labels = QAccessible::queryAccessibleInterface(Child<QWidget>("LActPage"));
  // Only 15 labels for 16 lines: the address box shows the first line, 000020, so the labels begin
  // at 000030.
  ASSERT_EQ(labels->childCount(), 15);
  EXPECT_EQ(labels->child(0)->text(QAccessible::Name), "000030");
}

}  // namespace
}  // namespace viewtest
