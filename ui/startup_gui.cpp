// The window steps of the start-up: what ui::StartUp asks of the splash, the
// About box and the dialogs. The dialogs' initialize calls go in the marked
// steps below, in the order written there.
#include "ui/startup_gui.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include "frontend/host.h"
#include "ui/FAbout.h"
#include "ui/FInfo.h"
#include "ui/startup.h"
#include "ui/version.h"

namespace ui {
namespace {

class WindowSteps : public StartUpWindows {
 public:
  explicit WindowSteps(QWidget* mainWindow) : main_(mainWindow) {}

  void ShowSplash() override {
    FInfo* splash = Splash(main_);
    // Loading the splash brings the main window up, under the hourglass.
    {
      frontend::Hourglass busy;
      if (main_) main_->show();
    }
    splash->show();
    splash->raise();
    // Let both windows appear once; from here the sequence runs without
    // yielding, and the progress bar paints itself.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }

  void Progress(int value) override { Splash(main_)->SetProgress(value); }

  // Each dialog's initialize call takes the place of its marked line, in this
  // order; the dialogs are the main window's persistent instances.
  void InitializePortSaveConfigureDialogs() override {
    // DIALOG INITIALIZE: FComPort.initialize() (fills its lists, then applies
    //   the link settings; ui::StartUp applies them just before this step, so
    //   that call goes when this one comes)
    // DIALOG INITIALIZE: FSaveAs.initialize()
    // DIALOG INITIALIZE: FConfigure.initialize()
  }

  void InitializeRangeMemoryFeatureDialogs() override {
    // DIALOG INITIALIZE: FSelectRange.initialize()
    // DIALOG INITIALIZE: FMemory.initialize()
    // DIALOG INITIALIZE: FMemoryFeature.initialize()
  }

  void SetAboutVersion() override { AboutBox(main_)->SetVersion(ProgramVersionLabel()); }

  void ConfigureGetPreferences() override {
    // DIALOG INITIALIZE: FConfigure.get_preferences()
  }

  void HideSplash() override { Splash(main_)->hide(); }

 private:
  QWidget* main_;
};

}  // namespace

FInfo* Splash(QWidget* parent) {
  static QPointer<FInfo> splash;
  if (!splash) splash = new FInfo(parent);
  return splash;
}

void RunStartUp(QWidget* mainWindow) {
  WindowSteps steps(mainWindow);
  StartUp(steps);
}

}  // namespace ui
