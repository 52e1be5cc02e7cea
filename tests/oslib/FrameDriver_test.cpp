/*
 * Runs the frame loop against a client that writes down each call, then compares the log with the
 * expected order. A step hands over the waiting events and the held keys, lets the client run its
 * frame and then presents it. Quitting, or a frame that returns false, cuts this short.
 */
#include "oslib/host/FrameDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oslib/clib/time.h"

namespace {

// Reads the clock the game sees, in seconds, so the tests can tell how far a step moved it.
double Now()
{
    timeval tv;
    osl::gettimeofday(&tv, nullptr);
    return double(tv.tv_sec) + double(tv.tv_usec) * 1e-6;
}

// Writes down what each frame of the loop sees.
class Recorder : public osl::FrameClient {
public:
    bool HandleEvents(const std::vector<osl::HostEvent>& events, const std::vector<uint32>& held) override
    {
        std::string line = "events";
        for (const osl::HostEvent& e : events)
            line += " " + std::to_string(int(e.type));
        line += " held";
        for (uint32 code : held)
            line += " " + std::to_string(code);
        log.push_back(line);
        // Taken while events are handled, so it shows the time at the start of a frame's work.
        times.push_back(Now());
        return true;
    }
    bool Frame() override
    {
        log.push_back("frame");
        // Returns false on the frame that uses up the count. With 3 left, two frames return true
        // and the third ends the loop.
        return --frames_left > 0;
    }
    void Present() override { log.push_back("present"); }
    const BitMap* RenderBuffer() const override { return nullptr; }

    std::vector<std::string> log;
    std::vector<double> times;
    int frames_left = 100;
};

}  // namespace

TEST(FrameDriver, EventsGoToTheNextFrameAndKeysStayHeldUntilReleased)
{
    Recorder client;
    osl::FrameDriver driver(client, 0.25, 10.0);
    driver.KeyDown(0x45);
    driver.KeyDown(0x40);
    driver.Pointer(1, 3, 5.0f, 6.0f);
    driver.Step();
    driver.KeyUp(0x45);
    driver.Step();
    driver.Step();
    // Codes are logged in decimal: 0x45 is 69 and 0x40 is 64. Pressing and releasing share event
    // type 0, so only the held list tells them apart.
    EXPECT_EQ(client.log, (std::vector<std::string>{"events 0 0 1 held 69 64", "frame", "present",
                                                    "events 0 held 64", "frame", "present", "events held 64",
                                                    "frame", "present"}));
    // The clock starts at 10 and moves by 0.25 before the client is called, so the first frame
    // already sees 10.25.
    EXPECT_EQ(client.times, (std::vector<double>{10.25, 10.5, 10.75}));
    EXPECT_TRUE(driver.Picture().empty());
}

TEST(FrameDriver, LoopEndsOnQuitOrWhenTheGameStops)
{
    {
        Recorder client;
        osl::FrameDriver driver(client);
        driver.Quit();
        EXPECT_EQ(driver.Run(5), 0u);
        // The quit event still reaches the client, but neither Frame nor Present follows, although
        // HandleEvents returned true. A later step is refused as well.
        EXPECT_EQ(client.log, (std::vector<std::string>{"events 4 held"}));
        EXPECT_FALSE(driver.Step());
    }
    {
        Recorder client;
        client.frames_left = 3;
        osl::FrameDriver driver(client);
        EXPECT_EQ(driver.Run(5), 2u);
        EXPECT_EQ(driver.frames, 3u) << "the last frame runs";
        EXPECT_EQ(driver.presented, 2u) << "and is not shown";
    }
}
