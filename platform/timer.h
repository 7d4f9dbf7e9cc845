// A timer control: interval, enabled flag and one tick callback, on the
// message loop's thread.
#pragma once

#include <functional>
#include <memory>

namespace platform {

class Timer {
 public:
  Timer();
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Setting the interval of a running timer starts its count again.
  void SetInterval(int ms);
  int Interval() const;
  // Ticks every interval while enabled; a tick does not stop it.
  void SetEnabled(bool on);
  bool Enabled() const;
  void SetOnTick(std::function<void()> fn);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace platform
