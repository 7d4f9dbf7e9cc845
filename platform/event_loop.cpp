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
long passes = 0;

// The arguments of an application object the core makes itself; they must
// outlive it.
int appArgc = 1;
char appName[] = "tovirex";
char* appArgv[] = {appName, nullptr};

// Fires at most kMaxPassMs after a pass began, so that no pass sleeps longer.
// It is started only when it is not already running: starting and stopping a
// timer around every pass would cost more than the pass itself when bytes
// arrive one at a time. Once the waits stop it stops too.
void StartWakeTimer() {
  static QTimer* timer = [] {
    auto* t = new QTimer();  // lives as long as the program, like the application
    t->setSingleShot(true);
    t->setInterval(kMaxPassMs);
    return t;
  }();
  if (!timer->isActive()) timer->start();
}

}  // namespace

void EnsureApplication() {
  // Never destroyed: the port and the timers may outlive every test's scope.
  if (QCoreApplication::instance() == nullptr) new QCoreApplication(appArgc, appArgv);
}

void DoEvents() {
  EnsureApplication();
  NestedLoop level;
  StartWakeTimer();
  ++passes;
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void PostToLoop(std::function<void()> fn) {
  EnsureApplication();
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

int LoopDepth() { return depth; }
long PassCount() { return passes; }

NestedLoop::NestedLoop() { ++depth; }
NestedLoop::~NestedLoop() { --depth; }

}  // namespace platform
