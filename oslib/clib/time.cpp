/*
 * Answers time readings from the host until DriveClock sets a flag, then from a stored count of
 * seconds that stands still between AdvanceClock calls.
 */
#include "oslib/clib/time.h"

#include <atomic>
#include <cmath>

#include "oslib/host/FixedStep.h"

namespace osl {

namespace {

std::atomic<bool> l_driven{false};
std::atomic<double> l_driven_seconds{0.0};

}  // namespace

int gettimeofday(struct timeval* tv, void* tz)
{
    (void)tz;
    // A test-only fixed step drives the clock from the first reading on.
    (void)FixedStep();
    if (!l_driven.load()) {
        return ::gettimeofday(tv, nullptr);
    }
    double s = l_driven_seconds.load();
    double whole = std::floor(s);
    tv->tv_sec = time_t(whole);
    tv->tv_usec = suseconds_t(std::lround((s - whole) * 1e6));
    // Rounding can give a full million: 1.9999999 s splits into 1 and 1000000, which is carried to
    // 2 s and 0 microseconds.
    if (tv->tv_usec >= 1000000) {
        tv->tv_sec += 1;
        tv->tv_usec -= 1000000;
    }
    return 0;
}

void DriveClock(double seconds)
{
    l_driven_seconds.store(seconds);
    l_driven.store(true);
}

void AdvanceClock(double seconds)
{
    l_driven_seconds.store(l_driven_seconds.load() + seconds);
}

void ReleaseClock()
{
    l_driven.store(false);
}

}  // namespace osl
