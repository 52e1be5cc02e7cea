#pragma once

// The counters of tests/support/FailingRealloc.h, for every source file of
// a test program (only one of them includes that header). Under the
// sanitizers nothing counts.
#include <atomic>

namespace zeph_test {
// Reallocations still to fail.
inline int failing_reallocs = 0;
// Every call of realloc in the program so far, on any thread, failed ones
// included.
inline std::atomic<unsigned long> realloc_calls{0};
}  // namespace zeph_test
