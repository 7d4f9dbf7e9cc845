// The SFR picker window: its list follows the SFR table, OK and a double click
// add the chosen register to the SFR window, Cancel adds nothing.
#include "ui/FSfr.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "../commands/command_fixture.h"
#include "gui_helpers.h"
#include "settings/sfr_lines.h"
#include "sfr_fixture.h"

namespace {

using guitest::Control;

// Runs the picker on the fixture's small register table. The chosen registers end up in the global
// SFR lines, which the tests read back.
class FSfrTest : public sfrtest::SfrTableTest {
 protected:
  void SetUp() override {
    SfrTableTest::SetUp();
    // Fills the list from the register table, so it has to come after the base set-up.
    picker.get_preferences();
    list = Control<QListWidget>(picker, "ISfr");
    ok = Control<QPushButton>(picker, "BOk");
    cancel = Control<QPushButton>(picker, "BCancel");
  }
  // The SFR lines are global; without clearing them, a register added by one test would count as
  // already present in the next.
  void TearDown() override { settings::ClearSfrLines(); }

  QStringList Items() const {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }

  FSfr picker;
  QListWidget* list = nullptr;
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
};

TEST_F(FSfrTest, CaptionsNamesAndTheTableInOrder) {
  EXPECT_EQ(picker.windowTitle(), "Special Function Register");
  EXPECT_EQ(ok->text(), "OK");
  EXPECT_EQ(ok->accessibleName(), "OK");
  EXPECT_EQ(cancel->accessibleName(), "Cancel");
  EXPECT_FALSE(list->accessibleName().isEmpty());
  EXPECT_EQ(Items(), (QStringList{"BARE", "MIXED", "MODES", "OVER"}));

  settings::SfrCount = 1;  // another table: the list is rebuilt, not appended to
  picker.get_preferences();
  EXPECT_EQ(Items(), QStringList{"BARE"});
  picker.show();
  guitest::Grab(picker, "FSfr");
}

TEST_F(FSfrTest, OkNeedsAChosenLineThenAddsItOnce) {
  picker.show();
  ok->click();
  EXPECT_TRUE(picker.isVisible());  // nothing chosen: stays open
  EXPECT_TRUE(settings::SfrLines().empty());

  list->setCurrentRow(2);
  ok->click();
  EXPECT_FALSE(picker.isVisible());
  // The name is padded to 11 characters, followed by the six-digit address, two blanks and the
  // four-digit value.
  EXPECT_EQ(settings::SfrLines(), std::vector<std::string>{"MODES      00FF12  0000"});

  picker.show();
  // The picker keeps its chosen row while hidden, so OK finds MODES again without a new choice.
  ok->click();  // already in the SFR window: only hides
  EXPECT_FALSE(picker.isVisible());
  EXPECT_EQ(settings::SfrLines().size(), 1u);
}

TEST_F(FSfrTest, DoubleClickAddsCancelDoesNot) {
  picker.show();
  list->setCurrentRow(1);
  // A row is chosen here, so it is Cancel itself that keeps the list of lines empty.
  cancel->click();
  EXPECT_FALSE(picker.isVisible());
  EXPECT_TRUE(settings::SfrLines().empty());

  picker.show();
  QListWidgetItem* item = list->item(3);
  const QRect r = list->visualItemRect(item);
  // visualItemRect gives viewport coordinates, so the clicks go to the viewport and not to the
  // list widget.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_FALSE(picker.isVisible());
  EXPECT_EQ(settings::SfrLines(), std::vector<std::string>{"OVER       00FF14  0000"});
}

TEST_F(FSfrTest, ShownModallyOkEndsTheDialogAccepted) {
  list->setCurrentRow(0);
  // exec blocks in its own event loop, so the click is queued beforehand and runs once that loop
  // is going. Without it exec would not return.
  QTimer::singleShot(0, ok, &QPushButton::click);
  EXPECT_EQ(picker.exec(), QDialog::Accepted);
  EXPECT_EQ(settings::SfrLines().size(), 1u);
}

}  // namespace
