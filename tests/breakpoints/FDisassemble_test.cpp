// The "Disassemble" window on real widgets: its controls, the listing and
// markers it shows, a breakpoint set by a click beside a line, STEP and GO
// pressed with the mouse against the simulated board, Cancel and the close box.
#include <QAccessible>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <cstdlib>

#include "debug_fixture.h"
#include "debugger/FDisassemble.h"
#include "debugger/listing.h"
#include "set_option.h"

namespace debugtest {
namespace {

class DisassembleWindow : public DebugTest {
 protected:
  void SetUp() override {
    DebugTest::SetUp();
    parent = std::make_unique<QWidget>();
    debugger::SetDebuggerParent(parent.get());
  }
  void TearDown() override {
    parent.reset();  // takes the window with it
    debugger::SetListingView({}, {});
    DebugTest::TearDown();
  }

  // Ten copies of the straight code: 100 lines, more than the window shows.
  static Bytes LongCode() {
    Bytes out;
    for (int i = 0; i < 10; ++i) {
      const Bytes copy = StraightCode();
      out.insert(out.end(), copy.begin(), copy.end());
    }
    return out;
  }

  FDisassemble* Window() const { return debugger::DebuggerWindow(); }
  QPushButton* Button(const char* name) const { return Window()->findChild<QPushButton*>(name); }
  QStringList Shown(QListWidget* list) const {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  void ClickBeside(int line) {
    QListWidget* m = Window()->markers();
    m->scrollToItem(m->item(line));
    QTest::mouseClick(m->viewport(), Qt::LeftButton, {}, m->visualItemRect(m->item(line)).center());
  }

  std::unique_ptr<QWidget> parent;
};

TEST_F(DisassembleWindow, ShowsTheListingAndRunsGoAndStepFromItsButtons) {
  StartWithCode(LongCode());
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Window()->isVisible());
  EXPECT_EQ(Window()->windowTitle(), "Disassemble");
  EXPECT_FALSE(Window()->isModal());
  for (auto [name, caption] : {std::pair{"BGo", "GO"}, {"BStep", "STEP"}, {"BCancel", "Cancel"}}) {
    ASSERT_NE(Button(name), nullptr) << name;
    EXPECT_EQ(Button(name)->text(), caption);
    EXPECT_EQ(Button(name)->accessibleName(), caption);
  }
  QListWidget* listing = Window()->listing();
  QListWidget* markers = Window()->markers();
  EXPECT_EQ(listing->objectName(), "IDisassemble");
  EXPECT_EQ(markers->objectName(), "IBreakpoints");
  // The listing's lines are what a screen reader reads out.
  QAccessibleInterface* acc = QAccessible::queryAccessibleInterface(listing);
  ASSERT_NE(acc, nullptr);
  ASSERT_GT(acc->childCount(), 0);
  EXPECT_EQ(acc->child(0)->text(QAccessible::Name), "001000: MOV     R1,R2");
  ASSERT_EQ(listing->count(), 101);
  EXPECT_EQ(Shown(listing).back(), debugger::kSeparatorLine);
  EXPECT_EQ(markers->count(), 101);
  EXPECT_EQ(listing->currentRow(), 0);

  ClickBeside(LineOf(0x100C));
  EXPECT_EQ(markers->item(LineOf(0x100C))->text(), "O");
  EXPECT_TRUE(BoardHasPatch(0x100C));

  QTest::mouseClick(Button("BStep"), Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([this] { return Stopped(); }));
  EXPECT_EQ(listing->currentRow(), 1);
  QTest::mouseClick(Button("BGo"), Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([this] { return Stopped(); }));
  EXPECT_EQ(listing->currentRow(), LineOf(0x100C));
  EXPECT_EQ(debugger::CurrentPosition, 0x100C);
  if (const char* dir = std::getenv("TOVIREX_GRAB")) Window()->grab().save(QString::fromLatin1(dir) + "/FDisassemble.png");

  // The markers stay beside their lines as the listing scrolls.
  listing->verticalScrollBar()->setValue(listing->verticalScrollBar()->maximum());
  EXPECT_GT(listing->verticalScrollBar()->value(), 0);
  EXPECT_EQ(markers->verticalScrollBar()->value(), listing->verticalScrollBar()->value());
  markers->verticalScrollBar()->setValue(0);
  EXPECT_EQ(markers->verticalScrollBar()->value(), listing->verticalScrollBar()->value());

}

// The line the listing shows selected is the one STEP analyses, however it
// came to be selected; an assistive tool's selection leaves the list's
// current line where it was.
TEST_F(DisassembleWindow, TheLineShownSelectedIsTheOneAnalysed) {
  StartWithCode(StraightCode());
  QListWidget* listing = Window()->listing();
  for (testsupport::SetBy by : testsupport::kSetWithoutClick) {
    SCOPED_TRACE(testsupport::LineName(by));
    listing->setCurrentRow(0);
    ASSERT_EQ(debugger::Listing().ListIndex, 0);
    testsupport::SelectLine(listing, LineOf(0x1008), by);
    EXPECT_EQ(debugger::Listing().ListIndex, LineOf(0x1008));
  }
  // A selection taken away leaves no line to analyse.
  listing->clearSelection();
  EXPECT_EQ(debugger::Listing().ListIndex, -1);
}

TEST_F(DisassembleWindow, CancelKeepsTheBreakpointsAndTheCloseBoxTakesThemOut) {
  StartWithCode(StraightCode());
  ClickBeside(LineOf(0x1004));
  ClickBeside(LineOf(0x1008));
  QTest::mouseClick(Button("BCancel"), Qt::LeftButton);
  EXPECT_FALSE(Window()->isVisible());
  EXPECT_TRUE(BoardHasPatch(0x1004));
  EXPECT_EQ(debugger::BreakpointCount, 2);

  // Shown again: a new listing of the same code, the breakpoints marked.
  ASSERT_EQ(debugger::ShowDisassembly(), 0);
  EXPECT_TRUE(Window()->isVisible());
  EXPECT_EQ(Window()->listing()->item(LineOf(0x1004))->text(), "001004: SUB     R1,R2");
  EXPECT_EQ(Window()->markers()->item(LineOf(0x1004))->text(), "O");
  // A line picked by hand is the one the next GO or STEP analyses.
  QListWidget* listing = Window()->listing();
  QTest::mouseClick(listing->viewport(), Qt::LeftButton, {}, listing->visualItemRect(listing->item(3)).center());
  EXPECT_EQ(debugger::Listing().ListIndex, 3);
  EXPECT_EQ(debugger::SelectedLine(), "001006: MOV     R3,R4");
  // A second click beside the line clears its breakpoint.
  ClickBeside(LineOf(0x1008));
  EXPECT_EQ(Window()->markers()->item(LineOf(0x1008))->text(), " ");
  EXPECT_EQ(BoardCode(0x1008, 4), CodeAt(8, 4));

  EXPECT_TRUE(Window()->close());
  EXPECT_EQ(debugger::BreakpointCount, 0);
  EXPECT_EQ(BoardCode(0x1000, StraightCode().size()), StraightCode());
  EXPECT_EQ(Window()->listing()->count(), 0);
}

}  // namespace
}  // namespace debugtest
