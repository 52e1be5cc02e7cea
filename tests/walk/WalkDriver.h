#pragma once

// A whole program driven as a player drives it, frame by frame: the program
// runs under the test-only fixed step (every frame moves its clock on by one
// 60 Hz period) and stops between frames when told to; the keys are real X
// key events (XTest, through xdotool) sent while it stands, which it takes
// in at its next frame. A walk is therefore a function of its keys and its
// frame counts, and its screenshots can be compared exactly.

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Picture.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace zeph_test {

// One step of a walk: what a player does, then how many frames pass.
struct WalkStep {
    enum Op {
        Wait,     // nothing: let the frames pass
        Tap,      // press and release each key in turn, the frames after each
        Hold,     // press the keys together and keep them down
        Release,  // let the held keys go
        Shot,     // compare the screen with the golden picture of that name
    };
    Op op;
    // xdotool key names, separated by blanks; for Shot the picture's name.
    const char* keys;
    int frames;
    // What the player sees or means to do, for the reader and the failures.
    const char* what;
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

    std::unique_ptr<Child> child;
    bool started = false;
    unsigned long frame = 0;

private:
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
        std::string line;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (control >= 0) {
            pollfd p{control, POLLIN, 0};
            int ready = ::poll(&p, 1, 1000);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0) {
                if (child->Wait(0.0) != -1 || std::chrono::steady_clock::now() > end)
                    break;
                continue;
            }
            char c = 0;
            if (ready < 0 || ::read(control, &c, 1) != 1)
                break;
            if (c == '\n')
                return line;
            line += c;
        }
        Close();
        return std::string();
    }

    std::string prefix;
    int control = -1;
};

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
