#pragma once

#include <chrono>

#include "engine/online/Sockets.h"

namespace zeph_test {

// Short waits for the requests of one test (a second to connect, half a
// second of silence, a second in all); the defaults come back when the object
// goes. A test may shorten or lengthen them further meanwhile.
class ShortHttpLimits {
public:
    ShortHttpLimits()
    {
        QM::http_limits.connect_seconds = 1.0;
        QM::http_limits.idle_seconds = 0.5;
        QM::http_limits.total_seconds = 1.0;
    }
    ~ShortHttpLimits() { QM::http_limits = QM::HttpLimits(); }
    ShortHttpLimits(const ShortHttpLimits&) = delete;
    ShortHttpLimits& operator=(const ShortHttpLimits&) = delete;
};

// The steady clock in seconds, to time a wait.
inline double Seconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace zeph_test
