// The main window while a flash operation waits on the simulated board's
// flash model: the memory units cannot be changed under a status read.
#include <QDialog>
#include <QTimer>

#include "../flash/flash_fixture.h"
#include "link/transport.h"
#include "platform/event_loop.h"
#include "targetconfig/FFlash.h"
#include "ui/main_dialogs_gui.h"
#include "window_fixture.h"

namespace flashtest {
namespace {

const UnitSpec kFlash{"IFLASH", 0xFF, 4, {{0x10000, 0x100}}, "DRIVERS\\FLASHA.HEX", {"ERASE", "STATUS"}};

class WindowDuringFlash : public FlashTest {
 protected:
  void SetUp() override {
    uitest::App();  // a widget application before the flash fixture asks for one
    FlashTest::SetUp();
    Setup({kFlash}, {kEntryA});
    settings::MemUnits[0].StatusWordCount = 2;
    window = std::make_unique<FToviRex>();
    uitest::ShowActive(*window);
    // The Flash / OTP dialog prepared as the button does, its status reads
    // included, but not shown.
    window->OpenFlashDialog = [this](const std::string& feature) { window->Dialogs().flash->setfeature(feature); };
  }
  void TearDown() override {
    window.reset();
    FlashTest::TearDown();
  }

  std::unique_ptr<FToviRex> window;
};

TEST_F(WindowDuringFlash, ConfigureCannotBeOpenedDuringAStatusRead) {
  // A dialog that opens under the read is noted and closed again.
  std::vector<std::string> opened;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      opened.push_back(d->objectName().toStdString());
      d->reject();
    }
  });
  closer.start(5);
  bool tried = false, held = false, enabled = true;
  platform::PostToLoop([&] {
    tried = true;
    held = targetlink::LinkHeld();
    enabled = window->Button("BConfigure")->isEnabled() || window->Entry("UTargetConfiguration")->isEnabled();
    QTest::mouseClick(window->Button("BConfigure"), Qt::LeftButton);
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
  });
  window->Button("BStatus")->click();
  closer.stop();
  ASSERT_TRUE(tried);
  EXPECT_TRUE(held) << "the attempt came while the read waited on the board";
  EXPECT_FALSE(enabled);
  EXPECT_TRUE(opened.empty()) << opened.front();
  EXPECT_EQ(LinesStartingWith("*Status: "),
            (std::vector<std::string>{"*Status: loading driver DRIVERS\\FLASHA.HEX", "*Status: Statusword 0 in IFLASH read",
                                      "*Status: Statusword 1 in IFLASH read"}));
  EXPECT_EQ(settings::MemUnitCount, 1);
  // Once the read is over, Configure opens again.
  EXPECT_TRUE(window->Button("BConfigure")->isEnabled());
  closer.start(5);
  QTest::mouseClick(window->Button("BConfigure"), Qt::LeftButton);
  closer.stop();
  EXPECT_EQ(opened, std::vector<std::string>{"FConfigure"});
}

}  // namespace
}  // namespace flashtest
