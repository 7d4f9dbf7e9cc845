// The message loop over Qt's event loop. A pass blocks in the event
// dispatcher until something happens, so a wait costs no CPU while the line is
// silent; a wake-up timer bounds each pass.
#include "platform/event_loop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace platform {
namespace {

int depth = 0;

// The arguments of an application object the core makes itself; they must
// outlive it.
int appArgc = 1;
char appName[] = "tovirex";
char* appArgv[] = {appName, nullptr};

QTimer& WakeTimer() {
  static QTimer* timer = [] {
    auto* t = new QTimer();  // lives as long as the program, like the application
    t->setSingleShot(true);
    t->setInterval(kMaxPassMs);
    return t;
  }();
  return *timer;
}

}  // namespace

void EnsureApplication() {
  // Never destroyed: the port and the timers may outlive every test's scope.
  if (QCoreApplication::instance() == nullptr) new QCoreApplication(appArgc, appArgv);
}

void DoEvents() {
  EnsureApplication();
  NestedLoop level;
  QTimer& wake = WakeTimer();
  wake.start();
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  wake.stop();
}

void PostToLoop(std::function<void()> fn) {
  EnsureApplication();
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

int LoopDepth() { return depth; }

NestedLoop::NestedLoop() { ++depth; }
NestedLoop::~NestedLoop() { --depth; }

}  // namespace platform
