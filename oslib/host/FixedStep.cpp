/*
 * Runs a program in fixed clock steps for a test and lets that test halt it between frames. The
 * first FixedStep call reads the environment, starts the driven clock and stores the control
 * descriptor in the Gate. For each frame the marks come in the order FixedStepUpdated,
 * FixedStepPresenting, FixedStepShown; the last one records the times, moves the clock on and
 * enters Stop when the frame count is reached. The Gate has no lock, so the three marks ignore
 * threads other than the main one.
 */
#include "oslib/host/FixedStep.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "oslib/clib/time.h"
#include "oslib/exec/exec.h"

namespace osl {

namespace {

using Clock = std::chrono::steady_clock;

// What the marks and the test's commands share. An fd of -1 means that no test is in control and
// the program does not stop; the time vectors grow by one value per frame shown.
struct Gate {
    int fd = -1;
    // Frames shown so far, and the count at which the program stops next.
    unsigned long frames = 0;
    unsigned long stop_at = 1;
    Clock::time_point frame_start = Clock::now();
    Clock::time_point updated{};
    Clock::time_point presenting{};
    bool have_updated = false;
    bool have_presenting = false;
    std::vector<double> update, compose, present, total;
    std::string (*state)() = nullptr;
};

Gate& TheGate()
{
    static Gate l_gate;
    return l_gate;
}

double Millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Reads a byte at a time so that nothing after the newline is taken from the descriptor; the next
// call finds the following line intact. End of input or an error gives false, even after part of a
// line.
bool ReadLine(int fd, std::string& line)
{
    line.clear();
    for (;;) {
        char c = 0;
        ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        if (c == '\n')
            return true;
        line += c;
    }
}

void Say(int fd, const std::string& text)
{
    std::string line = text + "\n";
    const char* p = line.data();
    size_t left = line.size();
    // A write may take only part of the text, so the rest is sent in further rounds.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        left -= size_t(n);
    }
}

// Waits until the host has handed over the given number of key events; they
// stay queued for the next frame's event handling.
void AwaitKeys(int count)
{
    // The limit turns keys that never arrive into a message and a continued run instead of a hang.
    auto end = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        SDL_PumpEvents();
        // With a null buffer SDL only counts the queued events and removes none. The range covers
        // presses and releases, so one keystroke counts as two.
        int queued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYUP);
        if (queued >= count)
            return;
        if (Clock::now() > end) {
            std::fprintf(stderr, "fixed step: %d of %d key events arrived\n", queued < 0 ? 0 : queued, count);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Stopped after a frame: answers the test until it lets frames run.
void Stop(Gate& g)
{
    Say(g.fd, "frame " + std::to_string(g.frames));
    std::string line;
    while (ReadLine(g.fd, line)) {
        unsigned long frames = 0;
        int keys = 0;
        // The key count is optional, so one converted number is enough.
        if (std::sscanf(line.c_str(), "run %lu %d", &frames, &keys) >= 1) {
            if (keys > 0)
                AwaitKeys(keys);
            // After frame 1, "run 30 2" waits for two key events and sets stop_at to 31. A count
            // of 0 runs one frame.
            g.stop_at = g.frames + (frames > 0 ? frames : 1);
            return;
        }
        // These answers do not leave the loop: the program stays stopped until a run line comes.
        if (line == "stats")
            Say(g.fd, "stats " + FixedStepFigures());
        else if (line == "state")
            Say(g.fd, g.state != nullptr ? "state " + g.state() : std::string("state"));
        else
            Say(g.fd, "unknown " + line);
    }
    // The test has gone: run on freely.
    ::close(g.fd);
    g.fd = -1;
}

// Takes the samples by value, because sorting must not disturb the recorded order. With 150
// samples the median is element 75 and the 99th percentile element 148 (148.5 cut down).
void Figures(std::vector<double> v, const char* name, std::string& out)
{
    char text[96];
    if (v.empty()) {
        std::snprintf(text, sizeof text, " %s=-/-", name);
    } else {
        std::sort(v.begin(), v.end());
        double median = v[v.size() / 2];
        double p99 = v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))];
        std::snprintf(text, sizeof text, " %s=%.3f/%.3f", name, median, p99);
    }
    out += text;
}

}  // namespace

bool FixedStep()
{
    // Evaluated once, on the first call; later changes to the environment have no effect.
    static const bool l_on = [] {
        const char* value = std::getenv("ZEPH_FIXED_STEP");
        bool on = value != nullptr && std::strcmp(value, "1") == 0;
        if (on) {
            DriveClock(kFixedStepStart);
            if (const char* control = std::getenv("ZEPH_STEP_CONTROL")) {
                char* end = nullptr;
                long fd = std::strtol(control, &end, 10);
                // Accepts only a whole decimal number above 2, which keeps the standard streams
                // out. Otherwise fd stays -1 and the program runs without stops.
                if (end != control && *end == '\0' && fd > 2)
                    TheGate().fd = int(fd);
            }
        }
        return on;
    }();
    return l_on;
}

void FixedStepUpdated()
{
    if (!FixedStep() || !IsMainThread())
        return;
    Gate& g = TheGate();
    g.updated = Clock::now();
    g.have_updated = true;
}

void FixedStepPresenting()
{
    if (!FixedStep() || !IsMainThread())
        return;
    Gate& g = TheGate();
    g.presenting = Clock::now();
    g.have_presenting = true;
}

void FixedStepShown()
{
    if (!FixedStep() || !IsMainThread())
        return;
    Gate& g = TheGate();
    Clock::time_point now = Clock::now();
    // A missing mark gives its phase zero length: without a presenting mark present is 0, and
    // without a usable update mark update is 0 and compose takes that time. With marks at 4 and 10
    // ms and the frame shown at 12, the figures are 4, 6, 2 and 12.
    Clock::time_point presenting = g.have_presenting ? g.presenting : now;
    Clock::time_point updated = g.have_updated && g.updated <= presenting ? g.updated : g.frame_start;
    g.update.push_back(Millis(updated - g.frame_start));
    g.compose.push_back(Millis(presenting - updated));
    g.present.push_back(Millis(now - presenting));
    g.total.push_back(Millis(now - g.frame_start));
    // Cleared so that the next frame cannot reuse these marks.
    g.have_updated = g.have_presenting = false;

    ++g.frames;
    // Moved on before the stop, so a state function called from Stop already sees the next frame's
    // time.
    AdvanceClock(kFixedStepPeriod);
    if (g.fd >= 0 && g.frames >= g.stop_at)
        Stop(g);
    // Taken after Stop, so time spent waiting for the test is not charged to the next frame.
    g.frame_start = Clock::now();
}

void SetFixedStepState(std::string (*state)())
{
    TheGate().state = state;
}

std::string FixedStepFigures()
{
    const Gate& g = TheGate();
    std::string out = "frames=" + std::to_string(g.total.size());
    Figures(g.update, "update", out);
    Figures(g.compose, "compose", out);
    Figures(g.present, "present", out);
    Figures(g.total, "total", out);
    return out + " ms";
}

}  // namespace osl
