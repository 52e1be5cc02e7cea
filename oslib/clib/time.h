#pragma once

#include <sys/time.h>

// The C library's clock as the engine calls it. On Linux it reads the host's
// clock, unless a test drives it.
namespace osl {

int gettimeofday(struct timeval* tv, void* tz);

// Test seam: while driven, the clock stands at the given seconds and moves
// only when told to.
void DriveClock(double seconds);
void AdvanceClock(double seconds);
void ReleaseClock();

}  // namespace osl
