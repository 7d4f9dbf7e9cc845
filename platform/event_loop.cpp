// The message loop over Qt's event loop. A pass blocks in the event
// dispatcher until something happens, so a wait costs no CPU while the line is
// silent; a wake-up timer that ticks all the time bounds each pass.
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

// Ticks every kMaxPassMs for as long as the program runs, so that no pass
// sleeps longer. Starting and stopping a timer around every pass would cost
// more than the pass itself when bytes arrive one at a time.
void StartWakeTimer() {
  static QTimer* timer = [] {
    auto* t = new QTimer();  // lives as long as the program, like the application
    t->setInterval(kMaxPassMs);
    t->start();
    return t;
  }();
  (void)timer;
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
