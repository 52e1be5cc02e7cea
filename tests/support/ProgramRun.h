#pragma once

// Starting a built program as a player does: a child process with its own
// environment and volumes (Child, ProgramVolumes), under SDL's offscreen
// driver or under an X server of its own (XServer, XServerRun), and the
// player's view of that server: the program's window found and measured,
// the screen read, keys pressed (ShownWindow, ScreenReader, WindowBecomes).
// Every child and every server gets a signal when the test's process ends,
// however it ends, and holds none of the test's output.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/FileIO.h"
#include "tests/support/Picture.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace zeph_test {

// In a child just forked by a test: it gets the signal when the test's
// process ends however it ends (a crash, a signal, an assertion leaving
// early), and it holds none of the test's output: standard output and error
// go to /dev/null, or the error to the file given. A child left holding the
// test's output pipe would keep ctest waiting for the test until its timeout.
inline void DetachFromTest(pid_t test, int signal_at_end, const std::string& err_file = "")
{
    ::prctl(PR_SET_PDEATHSIG, signal_at_end);
    if (::getppid() != test)
        _exit(127);
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        if (null > 2)
            ::close(null);
    }
    if (!err_file.empty()) {
        int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (err >= 0) {
            ::dup2(err, 2);
            ::close(err);
        }
    }
}

// A child process with its own environment; the volumes of the test and
// the display it runs under are not passed on (the program finds its data
// beside itself, and a test names the display it wants).
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& err_file = "")
    {
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e) {
            std::string entry = *e;
            if (entry.compare(0, 5, "ZEPH_") == 0 || entry.compare(0, 8, "DISPLAY=") == 0 ||
                entry.compare(0, 16, "WAYLAND_DISPLAY=") == 0 ||
                entry.compare(0, 16, "SDL_VIDEODRIVER=") == 0 || entry.compare(0, 13, "LSAN_OPTIONS=") == 0)
                continue;
            environment.push_back(entry);
        }
        environment.insert(environment.end(), env.begin(), env.end());
        const pid_t test = getpid();
        pid = fork();
        if (pid == 0) {
            DetachFromTest(test, SIGKILL, err_file);
            std::vector<char*> a, e;
            for (const std::string& s : argv)
                a.push_back(const_cast<char*>(s.c_str()));
            a.push_back(nullptr);
            for (const std::string& s : environment)
                e.push_back(const_cast<char*>(s.c_str()));
            e.push_back(nullptr);
            execve(a[0], a.data(), e.data());
            _exit(127);
        }
    }
    ~Child()
    {
        if (pid > 0 && !done) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // The exit status within the time, -1 when still running.
    int Wait(double seconds)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                done = true;
                code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (std::chrono::steady_clock::now() > end)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return code;
    }
    void Signal(int s) { kill(pid, s); }
    // Whether the program has set up its handler for the signal within the
    // time (its caught signals in /proc): a signal sent before that, while a
    // loaded machine is still starting it, would end it the default way.
    bool Catches(int s, double seconds)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        const std::string status_file = "/proc/" + std::to_string(pid) + "/status";
        do {
            std::string status = ReadFile(status_file);
            size_t at = status.find("SigCgt:");
            if (at != std::string::npos) {
                unsigned long long caught = std::strtoull(status.c_str() + at + 7, nullptr, 16);
                if ((caught >> (s - 1)) & 1)
                    return true;
            }
            if (Wait(0.0) != -1)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    pid_t pid = -1;
    bool done = false;
    int code = -1;
};

// Saved-environment and temporary folders of one run of the program.
struct ProgramVolumes {
    zeph_test::TempDir dir;
    std::vector<std::string> Env() const
    {
        for (const char* name : {"ENVARC", "ENV", "T"})
            ::mkdir((dir / name).c_str(), 0700);
        std::vector<std::string> env = {"ZEPH_ENVARC=" + (dir / "ENVARC"), "ZEPH_ENV=" + (dir / "ENV"),
                                        "ZEPH_T=" + (dir / "T"), "ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy"};
#if ZEPH_SANITIZED
        env.push_back(std::string("LSAN_OPTIONS=suppressions=") + ZEPH_FIXTURES + "/../lsan.supp");
#endif
        return env;
    }
    // Where the program saves a file of its own (in ENVARC:, below the
    // company's and the program's names), and what it holds there.
    std::string SavedPath(const char* name) const
    {
        return dir / (std::string("ENVARC/") + QM::company_name + "/" + QM::application_name + "/" + name);
    }
    std::string Saved(const char* name) const { return zeph_test::ReadFile(SavedPath(name)); }
};

inline bool LooksLikeSettings(const std::string& text)
{
    return text.find("fullscreen") != std::string::npos || text.find("QMTXT1") != std::string::npos;
}

// The ways a player meets a machine without a display: none in the
// environment at all (a shell on a machine without a desktop), an X server
// named but not (yet) there, the X11 driver asked for and failing, a driver
// asked for by a name SDL does not know. Each adds to ProgramVolumes::Env.
struct NoDisplayCase {
    const char* what;
    std::vector<std::string> env;
};

inline std::vector<NoDisplayCase> NoDisplayCases()
{
    // A display number whose server socket does not exist.
    int number = 900 + int(getpid()) % 90;
    while (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0)
        ++number;
    const std::string absent = "DISPLAY=:" + std::to_string(number);
    return {{"no display variables and no driver named", {}},
            {"an X server that is not there", {absent}},
            {"the X11 driver named without a display", {"SDL_VIDEODRIVER=x11"}},
            {"a driver SDL does not know", {"SDL_VIDEODRIVER=no-such-driver"}}};
}

// Busy processes, twice as many as the machine has cores, each of which
// ends by itself after the given time (or with the test, or with the
// object). A test that uses it loads the whole machine: its suite's name
// ends in "UnderLoad", which CTest runs alone.
class MachineLoad {
public:
    explicit MachineLoad(double seconds)
    {
        const long cores = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
        const pid_t test = getpid();
        for (long i = 0; i < 2 * cores; ++i) {
            pid_t pid = fork();
            if (pid == 0) {
                DetachFromTest(test, SIGKILL);
                auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
                volatile unsigned long spin = 0;
                while (std::chrono::steady_clock::now() < end) {
                    for (int k = 0; k < 100000; ++k)
                        spin = spin + 1;
                }
                _exit(0);
            }
            if (pid > 0)
                busy.push_back(pid);
        }
    }
    ~MachineLoad()
    {
        for (pid_t pid : busy) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    MachineLoad(const MachineLoad&) = delete;
    MachineLoad& operator=(const MachineLoad&) = delete;

    std::vector<pid_t> busy;
};

// An Xvfb of its own on a free display (1280 x 1024 unless said), with key
// auto-repeat or without; display is empty when none could be started. It is
// stopped when the object goes, however the test ends, so no server outlives
// its test.
class XServer {
public:
    explicit XServer(const char* size = "1280x1024", bool auto_repeat = true)
    {
        const std::string screen = std::string(size) + "x24";
        // Servers started at the same moment by other tests may take a number
        // first, so a few are tried.
        for (int attempt = 0; attempt < 8 && display.empty(); ++attempt) {
            int number = 100 + (int(getpid()) * 7 + attempt * 131) % 800;
            std::string candidate = ":" + std::to_string(number);
            std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            if (access(lock.c_str(), F_OK) == 0)
                continue;
            const pid_t test = getpid();
            xvfb = fork();
            if (xvfb == 0) {
                // SIGTERM lets the server take its lock file with it.
                DetachFromTest(test, SIGTERM);
                execlp("Xvfb", "Xvfb", candidate.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                       "-noreset", auto_repeat ? "r" : "-r", static_cast<char*>(nullptr));
                _exit(127);
            }
            auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            while (std::chrono::steady_clock::now() < end) {
                if (waitpid(xvfb, nullptr, WNOHANG) == xvfb) {
                    xvfb = -1;
                    break;
                }
                // The server that answers must be ours: its lock file holds its pid.
                int status = 1;
                zeph_test::RunCommand("DISPLAY=" + candidate + " xdotool getdisplaygeometry 2>/dev/null", &status);
                if (status == 0 && std::atoi(zeph_test::ReadFile(lock).c_str()) == int(xvfb)) {
                    display = candidate;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (display.empty())
                Stop();
        }
    }
    ~XServer() { Stop(); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Whether this machine can start one and drive it.
    static bool Available() { return HaveProgram("Xvfb") && HaveProgram("xdotool"); }
    // "DISPLAY=:n " to put before a command.
    std::string Prefix() const { return "DISPLAY=" + display + " "; }

    pid_t xvfb = -1;
    std::string display;

private:
    void Stop()
    {
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
        xvfb = -1;
    }
};

// A run of the program under an X server of its own: its volumes, the
// server, and the environment that shows it there (the volumes' and
// DISPLAY). x.display is empty when no server could be started; a test
// checks that before it starts the program.
struct XServerRun {
    XServerRun() : env(volumes.Env()) { env.push_back("DISPLAY=" + x.display); }
    // Whether this machine can start a server, drive it and read its screen
    // (Xvfb, xdotool and ImageMagick's import).
    static bool Available() { return XServer::Available() && HaveProgram("import"); }

    ProgramVolumes volumes;
    XServer x;
    std::vector<std::string> env;
};

// The program's shown window as xdotool finds it (search names the window,
// e.g. "--pid 123" or "--name Title"), with its size. A program may replace
// its first window while it starts (a GL visual, its own screen), and a
// window found a moment ago may be gone when asked about: the search is
// repeated until a window answers or the time is up. Empty when none did.
inline std::string ShownWindow(const std::string& display, const std::string& search, int& width, int& height,
                               double seconds = 30.0)
{
    const std::string prefix = "DISPLAY=" + display + " ";
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    do {
        std::string id = RunCommand(prefix + "timeout 10 xdotool search --sync --onlyvisible " + search +
                                    " 2>/dev/null | head -1");
        id = id.substr(0, id.find('\n'));
        if (!id.empty()) {
            std::string geometry = RunCommand(prefix + "timeout 10 xdotool getwindowgeometry " + id + " 2>/dev/null");
            size_t at = geometry.find("Geometry: ");
            if (at != std::string::npos &&
                std::sscanf(geometry.c_str() + at, "Geometry: %dx%d", &width, &height) == 2)
                return id;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() < until);
    return std::string();
}

// The whole screen of a display read as a player sees it, and keys (xdotool's
// names) pressed on it one after the other, as a player presses them. A
// screenshot of a name goes to <folder>/<name>.png (with no folder, the name
// is the file's path); with a save prefix it is also kept among the test
// output as <prefix><name>, for a look by eye. Quiet sends the tools' errors
// to /dev/null.
struct ScreenReader {
    std::string display;
    std::string folder;
    std::string save_prefix;
    int key_pause_ms = 700;  // after each key
    int tries = 60;          // screenshots, 250 ms apart, while waiting for the picture to hold still
    bool quiet = false;

    void Keys(const std::vector<std::string>& keys) const
    {
        for (const std::string& key : keys) {
            RunCommand("DISPLAY=" + display + " timeout 10 xdotool key " + key + Quiet());
            std::this_thread::sleep_for(std::chrono::milliseconds(key_pause_ms));
        }
    }
    bool Screen(const std::string& name, Picture& picture) const
    {
        const std::string path = folder.empty() ? name : folder + "/" + name + ".png";
        RunCommand("DISPLAY=" + display + " timeout 20 import -window root " + ShellQuote(path) + Quiet());
        if (!ReadPNG(path, picture))
            return false;
        if (!save_prefix.empty())
            SaveTestOutput(picture, save_prefix + name);
        return true;
    }
    // The picture once it holds still (two screenshots alike).
    bool Settled(const std::string& name, Picture& picture) const
    {
        Picture last;
        for (int i = 0; i < tries; ++i) {
            if (!Screen(name, picture))
                return false;
            if (i > 0 && picture.pixels == last.pixels)
                return true;
            last = picture;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return false;
    }
    // Presses the keys and waits until the picture has changed and holds
    // still again (a page's transition is over, which on a busy machine
    // takes a while).
    bool Press(const std::vector<std::string>& keys, const std::string& name, Picture& picture) const
    {
        Picture before, last;
        if (!Screen(name, before))
            return false;
        Keys(keys);
        for (int i = 0; i < tries; ++i) {
            if (!Screen(name, picture))
                return false;
            if (i > 0 && picture.pixels == last.pixels && picture.pixels != before.pixels)
                return true;
            last = picture;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return false;
    }

private:
    std::string Quiet() const { return quiet ? " 2>/dev/null" : ""; }
};

// ScreenReader's Press on the display, quiet, with up to 80 screenshots;
// shot: a scratch PNG file.
inline bool PressAndSettle(const std::string& display, const std::string& shot, const std::vector<std::string>& keys)
{
    const ScreenReader reader{display, "", "", 700, 80, true};
    Picture picture;
    return reader.Press(keys, shot, picture);
}

// Waits until the screen shows a picture (more than a few colours).
inline bool ScreenShowsAPicture(const std::string& display, const std::string& shot, double seconds = 30.0)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    do {
        RunCommand("DISPLAY=" + display + " timeout 20 import -window root " + ShellQuote(shot) + " 2>/dev/null");
        Picture picture;
        if (ReadPNG(shot, picture) && Colours(picture) > 8)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

// The graphics page's Display row as a player uses it, with the keys, from
// the title page (shown): Return opens the main menu, the options, then
// Graphics, whose first row (Display) Return turns; down to the last row's
// Back, left to Keep, which keeps and applies it. The steps' pictures are
// left beside shot ("<shot>.<step>.png"); the answer is the first step whose
// page did not come, 0 when all came.
inline int TurnTheDisplayRowAndKeep(const std::string& display, const std::string& shot)
{
    const std::vector<std::vector<std::string>> steps = {
        {"Return"},
        {"Down", "Down", "Return"},
        {"Down", "Return"},
        {"Return"},
        {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Left"},
        {"Return"},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        // Keep changes the display, and what it shows next moves on (the
        // menu plays the demo when left idle): the last step only presses.
        const bool came = i + 1 < steps.size() ? PressAndSettle(display, shot, steps[i])
                                               : (RunCommand("DISPLAY=" + display + " timeout 10 xdotool key " +
                                                             steps[i][0] + " 2>/dev/null"),
                                                  true);
        RunCommand("cp " + ShellQuote(shot) + " " + ShellQuote(shot + "." + std::to_string(i + 1) + ".png"));
        if (!came)
            return int(i + 1);
    }
    return 0;
}

// Waits until the program's window (found by search, as ShownWindow takes it)
// has the size; gives up early once the program, when given, has ended. Each
// look gives ShownWindow find_seconds, with pause_ms between looks.
inline bool WindowBecomes(const std::string& display, const std::string& search, int width, int height,
                          double seconds = 30.0, Child* program = nullptr, double find_seconds = 5.0,
                          int pause_ms = 250)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    do {
        int w = 0, h = 0;
        if (!ShownWindow(display, search, w, h, find_seconds).empty() && w == width && h == height)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    } while (std::chrono::steady_clock::now() < until && (program == nullptr || program->Wait(0.0) == -1));
    return false;
}

}  // namespace zeph_test
