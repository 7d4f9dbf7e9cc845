// The About box: its title, labels, version and picture; modal, without
// buttons of its own, one instance.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "ui/FAbout.h"
#include "ui/version.h"

namespace {

TEST(FAbout, ShowsNameVersionAndPicture) {
  QWidget parent;
  FAbout box(&parent);
  EXPECT_EQ(box.windowTitle(), "About ToviRex");
  // findChild matches on the object name and gives null when no such label exists, so each lookup
  // is asserted non-null before its text is read.
  auto label = [&](const char* name) { return box.findChild<QLabel*>(name); };
  ASSERT_NE(label("LName"), nullptr);
  EXPECT_EQ(label("LName")->text(), "TOVIREX_Quarn");
  ASSERT_NE(label("LVersionCaption"), nullptr);
  EXPECT_EQ(label("LVersionCaption")->text(), "Version:");
  ASSERT_NE(label("LVersion"), nullptr);
  // The expected text is built from the same version macros, so a new version number needs no edit
  // here; 1, 0, 0 would give " 1. 0. 0".
  EXPECT_EQ(label("LVersion")->text().toStdString(),
            ui::VersionLabel(TOVIREX_VERSION_MAJOR, TOVIREX_VERSION_MINOR, TOVIREX_VERSION_PATCH));
  EXPECT_EQ(label("LVersion")->accessibleName(), label("LVersion")->text());
  ASSERT_NE(label("IImage"), nullptr);
  EXPECT_FALSE(label("IImage")->pixmap().isNull());
  EXPECT_TRUE(box.findChildren<QAbstractButton*>().isEmpty());
  EXPECT_TRUE(box.isModal());
}

TEST(FAbout, HelpAboutShowsTheOneBoxModally) {
  QWidget parent;
  FAbout* box = ui::AboutBox(&parent);
  EXPECT_EQ(ui::AboutBox(&parent), box);
  // Filled in while the box is up, because after ShowAbout returns the box is already hidden and
  // its modal state can no longer be observed.
  bool wasModal = false;
  // The window's close button ends the modal run.
  QTimer::singleShot(0, box, [&] {
    wasModal = box->isVisible() && QApplication::activeModalWidget() == box;
    box->close();
  });
  // The timer must be queued before this call, which blocks in its own event loop until the queued
  // lambda closes the box.
  ui::ShowAbout(&parent);
  EXPECT_TRUE(wasModal);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(ui::AboutBox(&parent), box);  // closed, not destroyed
}

}  // namespace
