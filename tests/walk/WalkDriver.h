#pragma once

// A whole program driven as a player drives it, frame by frame: the program
// runs under the test-only fixed step (every frame moves its clock on by one
// 60 Hz period) and stops between frames when told to; the keys are real X
// key events (XTest, through xdotool) sent while it stands, which it takes
// in at its next frame. A walk is therefore a function of its keys and its
// frame counts, and its screenshots can be compared exactly.
//
// The games are flown by the scripted pilot (tools/pilot/ScriptedPilot.h):
// between frames the test reads the game's records from the program
// ("state", game/core/PilotView.h) into its own copy, asks the pilot, and
// presses and lets go the player's keys where its answer changes, as real
// X key events (XTest) from the test's own connection.

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/Globals.h"
#include "game/core/PilotView.h"
#include "tests/support/Picture.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"
#include "tools/pilot/ScriptedPilot.h"

namespace zeph_test {

// One step of a walk: what a player does, then how many frames pass.
struct WalkStep {
    enum Op {
        Wait,     // nothing: let the frames pass
        Tap,      // press and release each key in turn, the frames after each
        Hold,     // press the keys together and keep them down
        Release,  // let the held keys go
        Shot,     // compare the screen with the golden picture of that name
        Fly,      // the pilots fly (keys: "1" or "2" of them, "0" none) until the goal, at most the frames
    };
    // Where a Fly step ends.
    enum Goal {
        NoGoal,
        Underworld,   // an underworld level runs
        Surface,      // the surface runs again, after the level's end
        ShipsDown,    // no ship is left in play: game over
    };
    Op op;
    // xdotool key names, separated by blanks; for Shot the picture's name.
    const char* keys;
    int frames;
    // What the player sees or means to do, for the reader and the failures.
    const char* what;
    Goal goal = NoGoal;
};

// Real key events from the test's own connection to the X server: the same
// XTest requests xdotool makes, without a process for each (XKeys.cpp).
class XKeys {
public:
    explicit XKeys(const std::string& display);
    ~XKeys();
    XKeys(const XKeys&) = delete;
    XKeys& operator=(const XKeys&) = delete;

    bool Open() const { return dpy != nullptr; }
    // The key by its X name ("Control_L", "a"), down or up; false when the
    // name has no key.
    bool Send(const std::string& name, bool down);
    // Every event sent has reached the server.
    void Flush();

private:
    void* dpy = nullptr;
};

class WalkedProgram {
public:
    WalkedProgram(const std::string& program, std::vector<std::string> env, const XServer& x,
                  const std::string& err_file)
        : prefix("DISPLAY=" + x.display + " ")
    {
        int pair[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
            return;
        ::fcntl(pair[0], F_SETFD, FD_CLOEXEC);
        control = pair[0];
        env.push_back("DISPLAY=" + x.display);
        env.push_back("ZEPH_FIXED_STEP=1");
        env.push_back("ZEPH_STEP_CONTROL=" + std::to_string(pair[1]));
        child.reset(new Child({program}, env, err_file));
        ::close(pair[1]);
        std::string reply = Answer();
        if (std::sscanf(reply.c_str(), "frame %lu", &frame) == 1)
            started = true;
    }
    ~WalkedProgram() { Close(); }

    // Lets the program run freely (it ends when it is told to quit).
    void Close()
    {
        if (control >= 0)
            ::close(control);
        control = -1;
    }

    // Runs the frames, once the given number of key events has arrived.
    bool Run(int frames, int key_events = 0)
    {
        if (!Say("run " + std::to_string(frames) + " " + std::to_string(key_events)))
            return false;
        return std::sscanf(Answer().c_str(), "frame %lu", &frame) == 1;
    }

    // Bounded: an X server that no longer answers cannot hold the walk.
    void Keys(const std::string& xdotool_args)
    {
        RunCommand(prefix + "timeout 10 xdotool " + xdotool_args + " 2>/dev/null");
    }

    // The keyboard goes to the program's window.
    bool Focus()
    {
        std::string id = RunCommand(prefix + "timeout 20 xdotool search --sync --onlyvisible --pid " +
                                    std::to_string(child->pid) + " 2>/dev/null | head -1");
        id = id.substr(0, id.find('\n'));
        if (id.empty())
            return false;
        RunCommand(prefix + "xdotool windowfocus " + id + " 2>/dev/null");
        return true;
    }

    // What the screen shows: the whole X screen, which the program's own
    // screen fills.
    bool Screenshot(const std::string& file, Picture& picture)
    {
        std::remove(file.c_str());
        RunCommand(prefix + "timeout 20 import -window root " + ShellQuote(file) + " 2>/dev/null");
        return ReadPNG(file, picture) && picture.width > 0;
    }

    std::string Stats()
    {
        return Say("stats") ? Answer() : std::string();
    }

    // The game's records, read into this process's copy of them.
    bool State(PilotView& view)
    {
        return Say("state") && ReadState(view);
    }
    // Run, then State, asked at once: the program answers the second as soon
    // as it stops.
    bool RunThenState(int frames, int key_events, PilotView& view)
    {
        if (!Say("run " + std::to_string(frames) + " " + std::to_string(key_events) + "\nstate"))
            return false;
        return std::sscanf(Answer().c_str(), "frame %lu", &frame) == 1 && ReadState(view);
    }

    std::unique_ptr<Child> child;
    bool started = false;
    unsigned long frame = 0;

private:
    bool ReadState(PilotView& view)
    {
        const std::string reply = Answer();
        return reply.compare(0, 6, "state ") == 0 && ReadPilotRecordsText(reply.substr(6), view);
    }
    // Never a SIGPIPE when the program has gone: the write fails instead.
    bool Say(const std::string& line)
    {
        std::string text = line + "\n";
        return control >= 0 && ::send(control, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
    }
    // One line from the program; empty as soon as it has ended (its end of
    // the pair closes, or the process is gone), or when it says nothing for
    // two minutes (it hangs). Either way the descriptor is closed: nothing
    // more is said to a program that stopped.
    std::string Answer()
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (control >= 0) {
            const size_t eol = pending.find('\n');
            if (eol != std::string::npos) {
                std::string line = pending.substr(0, eol);
                pending.erase(0, eol + 1);
                return line;
            }
            pollfd p{control, POLLIN, 0};
            int ready = ::poll(&p, 1, 1000);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0) {
                if (child->Wait(0.0) != -1 || std::chrono::steady_clock::now() > end)
                    break;
                continue;
            }
            char chunk[65536];
            const ssize_t n = ready < 0 ? -1 : ::read(control, chunk, sizeof chunk);
            if (n <= 0)
                break;
            pending.append(chunk, size_t(n));
        }
        Close();
        return std::string();
    }

    std::string prefix;
    std::string pending;   // read, not yet answered
    int control = -1;
};

// The keys of each pilot as the controls have them by default: up, right,
// down, left, fire, nova, in the order of the input byte's bits.
inline const char* const kPilotKeys[2][6] = {{"Up", "Right", "Down", "Left", "Control_L", "Alt_R"},
                                             {"w", "d", "s", "a", "Super_L", "Alt_L"}};

// How a flight of the pilots ended.
enum class Flown {
    Done,           // the condition holds, every key let go
    OutOfFrames,    // it did not within the frames
    NoState,        // the program gave no records
    Stopped,        // the program stopped answering
};

// The first `pilots` pilots (none, one or two), each with its options, fly
// until done(view) holds, at most the frames; pilot 2 steers clear of pilot
// 1's target. The records are read where a game frame begins (a tick runs
// each frame, two a game frame); the pilots decide there, before its first
// half. Once done, the held keys are let go with one more frame, which runs
// even when no key was held if frame_when_done is set. view: the records last
// read.
template <typename Done>
Flown FlyPilots(WalkedProgram& program, XKeys& keys, int pilots, const std::array<zeph_pilot::Options, 2>& options,
                int frames, bool frame_when_done, PilotView& view, Done done)
{
    zeph_pilot::Pilot pilot[2] = {zeph_pilot::Pilot(0), zeph_pilot::Pilot(1)};
    bool held[2][6] = {};
    if (!program.State(view))
        return Flown::NoState;
    for (unsigned long start = program.frame;;) {
        const bool reached = done(view);
        if (!reached && program.frame - start >= unsigned(frames))
            return Flown::OutOfFrames;
        const bool playing = view.frameCall == FrameCall_Game;
        bool want[2][6] = {};
        if (!reached) {
            std::memcpy(want, held, sizeof want);
            if (playing && view.activeScreen == 0) {
                for (int p = 0; p < pilots; ++p) {
                    const uint8_t bits = pilot[p].Decide(options[p], p == 1 ? pilot[0].Target() : -1);
                    for (int k = 0; k < 6; ++k)
                        want[p][k] = (bits & (1 << k)) != 0;
                }
            }
        }
        int events = 0;
        for (int p = 0; p < 2; ++p)
            for (int k = 0; k < 6; ++k)
                if (want[p][k] != held[p][k] && keys.Send(kPilotKeys[p][k], want[p][k])) {
                    held[p][k] = want[p][k];
                    ++events;
                }
        keys.Flush();
        if (reached) {
            if (events == 0 && !frame_when_done)
                return Flown::Done;
            return program.Run(1, events) ? Flown::Done : Flown::Stopped;
        }
        // To the next game frame; between game frames (the stage's end, its
        // lists) a few frames at a time.
        if (!program.RunThenState(!playing ? 4 : view.activeScreen == 0 ? 2 : 1, events, view))
            return Flown::Stopped;
    }
}

// The keys of a step, one by one.
inline std::vector<std::string> KeysOf(const char* keys)
{
    std::vector<std::string> out;
    std::istringstream in(keys != nullptr ? keys : "");
    for (std::string k; in >> k;)
        out.push_back(k);
    return out;
}

}  // namespace zeph_test
