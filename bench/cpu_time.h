// CPU time for the benches' cost counters.
#pragma once

#include <ctime>

namespace bench {

// The CPU time of the calling thread (CLOCK_THREAD_CPUTIME_ID) or of the whole
// process (CLOCK_PROCESS_CPUTIME_ID), in seconds.
inline double CpuSeconds(clockid_t which) {
  timespec ts{};
  ::clock_gettime(which, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

}  // namespace bench
