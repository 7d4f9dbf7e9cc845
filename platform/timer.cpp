// The timer control over QTimer. The QTimer is made on first use, once the
// application object exists.
#include "platform/timer.h"

#include <QTimer>

#include "platform/event_loop.h"

namespace platform {

struct Timer::Impl {
  std::unique_ptr<QTimer> timer;
  int interval = 0;
  bool enabled = false;
  std::function<void()> onTick;

  QTimer& Get() {
    if (!timer) {
      EnsureApplication();
      timer = std::make_unique<QTimer>();
      timer->setTimerType(Qt::PreciseTimer);
      QObject::connect(timer.get(), &QTimer::timeout, [this] {
        if (onTick) onTick();
      });
    }
    return *timer;
  }
  void Apply() {
    QTimer& t = Get();
    // An interval of 0 would tick on every pass of the loop: at least 1 ms.
    t.setInterval(interval > 0 ? interval : 1);
    if (enabled)
      t.start();
    else
      t.stop();
  }
};

Timer::Timer() : d_(std::make_unique<Impl>()) {}
Timer::~Timer() = default;

void Timer::SetInterval(int ms) {
  d_->interval = ms;
  if (d_->enabled) d_->Apply();
}
int Timer::Interval() const { return d_->interval; }

void Timer::SetEnabled(bool on) {
  if (on == d_->enabled) return;
  d_->enabled = on;
  d_->Apply();
}
bool Timer::Enabled() const { return d_->enabled; }

void Timer::SetOnTick(std::function<void()> fn) { d_->onTick = std::move(fn); }

}  // namespace platform
