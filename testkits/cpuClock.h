// The calling thread's own processor time, for benchmarks that state a
// speed as a ratio to a floor measured in the same run: steadier than wall
// time while other work runs on the host.
#pragma once

#include <ctime>

namespace testkit {

inline double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

} // namespace testkit
