// The Select Range window: start-up values, a block size filling in the end,
// the boxes' refusals and formatting, OK adding the range, Cancel not.
#include "ui/FSelectRange.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "../commands/command_fixture.h"
#include "gui_helpers.h"
#include "memory/selections.h"
#include "set_option.h"

namespace {

using guitest::Control;
using guitest::Leave;
using guitest::TypeOver;

class FSelectRangeTest : public commandtest::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    dialog.initialize();
    start = Control<QLineEdit>(dialog, "TStartAddress");
    end = Control<QLineEdit>(dialog, "TEndAddress");
    blocks = Control<QListWidget>(dialog, "IBlocks");
    dialog.show();
  }

  // Chooses the block size as a click on its line does.
  void Choose(const char* size) {
    const auto found = blocks->findItems(size, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << size;
    blocks->scrollToItem(found.first());
    QTest::mouseClick(blocks->viewport(), Qt::LeftButton, {}, blocks->visualItemRect(found.first()).center());
  }

  FSelectRange dialog;
  QLineEdit* start = nullptr;
  QLineEdit* end = nullptr;
  QListWidget* blocks = nullptr;
};

TEST_F(FSelectRangeTest, AfterStartUp) {
  EXPECT_EQ(dialog.windowTitle(), "Select Range");
  EXPECT_EQ(Control<QLabel>(dialog, "Label1")->text(), "Startaddress");
  EXPECT_EQ(Control<QLabel>(dialog, "Label2")->text(), "Endaddress");
  EXPECT_EQ(start->accessibleName(), "Startaddress");
  EXPECT_EQ(end->accessibleName(), "Endaddress");
  EXPECT_EQ(Control<QPushButton>(dialog, "BOk")->accessibleName(), "OK");
  EXPECT_EQ(Control<QPushButton>(dialog, "BCancel")->accessibleName(), "Cancel");
  EXPECT_EQ(start->text(), "000000");
  ASSERT_EQ(blocks->count(), 14);
  EXPECT_EQ(blocks->item(0)->text(), "16");
  EXPECT_EQ(blocks->item(13)->text(), "1048576");
  dialog.initialize();  // a second call does not list the sizes twice
  EXPECT_EQ(blocks->count(), 14);
  guitest::Grab(dialog, "FSelectRange");
}

TEST_F(FSelectRangeTest, BlockSizeFillsInTheEnd) {
  TypeOver(start, "1200");
  Leave(start);
  EXPECT_EQ(start->text(), "001200");
  Choose("256");
  EXPECT_EQ(end->text(), "0012FF");
  TypeOver(start, "0F0000");
  Choose("1048576");
  EXPECT_EQ(end->text(), "1EFFFF");
  TypeOver(start, "0E0000");
  Choose("1048576");  // the size already chosen, clicked again
  EXPECT_EQ(end->text(), "1DFFFF");
  QTest::keyClick(blocks, Qt::Key_Up);  // keys move the choice too
  EXPECT_EQ(end->text(), "15FFFF");
  EXPECT_TRUE(dialogs.asked.empty());

  TypeOver(start, "FFFFFF");
  Choose("16");  // 100000E: more than six digits
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"No 6-digit hexadecimal number!"});
  EXPECT_EQ(end->text(), "000000");
}

// The mouse pressed on one size and released on another leaves the second
// chosen: the end follows the size the list shows selected.
TEST_F(FSelectRangeTest, ASizeChosenByDraggingFillsInTheEnd) {
  TypeOver(start, "1200");
  Leave(start);
  const auto line = [this](const char* size) {
    return blocks->visualItemRect(blocks->findItems(size, Qt::MatchExactly).first()).center();
  };
  QTest::mousePress(blocks->viewport(), Qt::LeftButton, {}, line("16"));
  QTest::mouseMove(blocks->viewport(), line("256"));
  QTest::mouseMove(blocks->viewport(), line("1024"));
  QTest::mouseRelease(blocks->viewport(), Qt::LeftButton, {}, line("1024"));
  QCoreApplication::processEvents();
  ASSERT_EQ(blocks->selectedItems().size(), 1);
  EXPECT_EQ(blocks->selectedItems().first()->text(), "1024");
  EXPECT_EQ(end->text(), "0015FF");
  EXPECT_TRUE(dialogs.asked.empty());
}

// Going through the controls with Tab, as the keyboard user does, passes the
// list without choosing a size: the typed end stays what OK takes.
TEST_F(FSelectRangeTest, TabThroughTheListKeepsTheTypedEnd) {
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  start->setFocus();
  TypeOver(start, "1000");
  QTest::keyClick(start, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), end);
  TypeOver(end, "1FFF");
  QTest::keyClick(end, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), blocks);
  EXPECT_EQ(end->text(), "001FFF");
  QTest::keyClick(blocks, Qt::Key_Down);  // a key that chooses a size still fills in
  EXPECT_EQ(end->text(), "0010FF");
  QTest::keyClick(blocks, Qt::Key_Return);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(List(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0x1000, 0x10FF}}));
}

TEST_F(FSelectRangeTest, BadTypingResetsTheBoxAndLeavingFormatsIt) {
  TypeOver(end, "12G");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"No 6-digit hexadecimal number!"});
  EXPECT_EQ(end->text(), "000000");
  EXPECT_EQ(end->selectedText(), "000000");  // typing replaces all six
  TypeOver(end, "12a");
  Leave(end);
  EXPECT_EQ(end->text(), "00012A");
  end->clear();
  Leave(end);
  EXPECT_EQ(end->text(), "000000");
}

TEST_F(FSelectRangeTest, OkAddsTheRangeCancelDoesNot) {
  TypeOver(start, "100");
  TypeOver(end, "1FF");
  Control<QPushButton>(dialog, "BCancel")->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(memory::SelCount, 0);

  dialog.show();
  EXPECT_EQ(end->text(), "1FF");  // the boxes keep their text between uses
  Control<QPushButton>(dialog, "BOk")->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(List(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0x100, 0x1FF}}));
  EXPECT_EQ(host.Count("RefreshMemory"), 2);
}

// Addresses put in without typing (an assistive tool's edit, the program) are
// checked as typed and formatted as when left; a block size chosen without a
// click fills in the end. OK adds what the boxes show.
TEST_F(FSelectRangeTest, BoxesAndBlocksSetWithoutTypingAreUsed) {
  for (testsupport::SetBy by : testsupport::kSetWithoutClick) {
    SCOPED_TRACE(testsupport::TextName(by));
    memory::ClearSelections();
    dialog.show();
    testsupport::SetText(start, "1G", by);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"No 6-digit hexadecimal number!"});
    EXPECT_EQ(start->text(), "000000");
    testsupport::SetText(start, "12a", by);
    EXPECT_EQ(start->text(), "00012A");
    blocks->clearSelection();
    testsupport::SelectLine(blocks, 0, by);  // "16"
    EXPECT_EQ(end->text(), "000139");
    testsupport::SetText(end, "1ff", by);
    EXPECT_EQ(end->text(), "0001FF");
    Control<QPushButton>(dialog, "BOk")->click();
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(memory::SelCount, 1);
    EXPECT_EQ(memory::SelStart.Get(0), 0x12A);
    EXPECT_EQ(memory::SelEnd.Get(0), 0x1FF);
    dialogs.asked.clear();
  }
}

}  // namespace
