// The test-only fixed step: the clock it drives, and the stops between
// frames a test asks for. Each test runs in a process of its own (CTest),
// so the switch read at the first use of the clock is this test's.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "oslib/clib/time.h"
#include "oslib/graphics/gfx.h"
#include "oslib/host/FixedStep.h"

namespace {

std::string Line(int fd)
{
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

void Say(int fd, const std::string& line)
{
    std::string text = line + "\n";
    ASSERT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
}

double Now()
{
    timeval tv{};
    osl::gettimeofday(&tv, nullptr);
    return double(tv.tv_sec) + double(tv.tv_usec) * 1e-6;
}

TEST(FixedStep, FramesMoveTheClockAndStopWhereTheTestAsks)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ::setenv("ZEPH_FIXED_STEP", "1", 1);
    ::setenv("ZEPH_STEP_CONTROL", std::to_string(pair[1]).c_str(), 1);
    ASSERT_TRUE(osl::FixedStep()) << "the clock was read before the switch";
    EXPECT_DOUBLE_EQ(Now(), osl::kFixedStepStart);

    // The test's side: it answers the program's stops.
    std::string first, stats, unknown, second, bare_state, state;
    std::thread tester([&] {
        first = Line(pair[0]);
        Say(pair[0], "stats");
        stats = Line(pair[0]);
        Say(pair[0], "state");
        bare_state = Line(pair[0]);
        osl::SetFixedStepState([] { return std::string("ships 2"); });
        Say(pair[0], "state");
        state = Line(pair[0]);
        Say(pair[0], "jump");
        unknown = Line(pair[0]);
        Say(pair[0], "run 3");
        second = Line(pair[0]);
        // Gone: the program runs on freely.
        ::close(pair[0]);
    });
    // The program's side: frames shown, and a wait for the blank that does
    // not sleep.
    for (int frame = 0; frame < 6; ++frame) {
        for (int i = 0; i < 10; ++i)
            WaitTOF();
        osl::FixedStepUpdated();
        osl::FixedStepPresenting();
        osl::FixedStepShown();
    }
    tester.join();
    EXPECT_EQ(first, "frame 1");
    EXPECT_EQ(stats.compare(0, 15, "stats frames=1 "), 0) << stats;
    EXPECT_NE(stats.find(" update="), std::string::npos) << stats;
    EXPECT_NE(stats.find(" present="), std::string::npos) << stats;
    EXPECT_EQ(bare_state, "state") << "no state function yet";
    EXPECT_EQ(state, "state ships 2");
    EXPECT_EQ(unknown, "unknown jump");
    EXPECT_EQ(second, "frame 4");
    EXPECT_NEAR(Now(), osl::kFixedStepStart + 6 * osl::kFixedStepPeriod, 2e-6);
    EXPECT_EQ(osl::FixedStepFigures().compare(0, 9, "frames=6 "), 0) << osl::FixedStepFigures();
    osl::SetFixedStepState(nullptr);
    ::close(pair[1]);
}

}  // namespace
