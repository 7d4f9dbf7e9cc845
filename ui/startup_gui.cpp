// The window steps of the start-up: what ui::StartUp asks of the splash, the
// About box and the dialogs.
#include "ui/startup_gui.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include "frontend/host.h"
#include "ui/FAbout.h"
#include "targetconfig/FConfigure.h"
#include "ui/FInfo.h"
#include "ui/main_dialogs_gui.h"
#include "ui/startup.h"
#include "ui/version.h"

namespace ui {
namespace {

class WindowSteps : public StartUpWindows {
 public:
  WindowSteps(QWidget* mainWindow, MainDialogs* dialogs) : main_(mainWindow), dialogs_(dialogs) {}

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

  void InitializePortSaveConfigureDialogs() override {
    if (dialogs_)
      dialogs_->InitializePortSaveConfigure();
    else
      StartUpWindows::InitializePortSaveConfigureDialogs();
  }

  void InitializeRangeMemoryFeatureDialogs() override {
    if (dialogs_) dialogs_->InitializeRangeMemoryFeature();
  }

  void SetAboutVersion() override { AboutBox(main_)->SetVersion(ProgramVersionLabel()); }

  void ConfigureGetPreferences() override {
    if (dialogs_) dialogs_->configure->get_preferences();
  }

  void HideSplash() override { Splash(main_)->hide(); }

 private:
  QWidget* main_;
  MainDialogs* dialogs_;
};

}  // namespace

FInfo* Splash(QWidget* parent) {
  static QPointer<FInfo> splash;
  if (!splash) splash = new FInfo(parent);
  return splash;
}

void RunStartUp(QWidget* mainWindow, MainDialogs* dialogs) {
  WindowSteps steps(mainWindow, dialogs);
  StartUp(steps);
}

}  // namespace ui
