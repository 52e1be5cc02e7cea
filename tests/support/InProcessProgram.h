#pragma once

// A program's whole entry run in a test process, so that what exists only in
// that process (SDL's virtual game controllers) reaches it as a player's
// devices do. The test starts itself again in a process of its own
// (RunAsProgramProcess), where the program's main runs on the main thread
// from the program's first moment under the test-only step control
// (oslib/host/FixedStep.h), on SDL's offscreen display, with the build's
// data as its PROGDIR:res/, while the test's steps run on a second thread
// between its frames (RunInProcess). At the end the program is sent SIGTERM,
// as a shell's kill, and runs on until it has ended.
//
//     if (!zeph_test::InProgramProcess()) {
//         EXPECT_EQ(zeph_test::RunAsProgramProcess(), 0);
//         return;
//     }
//     ... zeph_test::RunInProcess(OS4Main, steps) and the checks ...

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

extern char** environ;

namespace zeph_test {

// The test's end of the step control.
class StepControl {
public:
    explicit StepControl(int fd) : fd(fd) {}

    // Lets that many frames run (1 for 0) and waits until the program stands
    // again: the frames shown so far, -1 once the program has gone.
    long Run(unsigned long frames)
    {
        const std::string line = "run " + std::to_string(frames) + "\n";
        if (::write(fd, line.data(), line.size()) != ssize_t(line.size()))
            return frame = -1;
        return ReadFrame();
    }
    long ReadFrame()
    {
        std::string line;
        char c = 0;
        while (::read(fd, &c, 1) == 1 && c != '\n')
            line += c;
        long n = -1;
        if (std::sscanf(line.c_str(), "frame %ld", &n) != 1)
            n = -1;
        return frame = n;
    }

    int fd;
    long frame = -1;  // the last answer
};

// True in the process RunAsProgramProcess starts.
inline bool InProgramProcess()
{
    return std::getenv("ZEPH_STEP_PEER") != nullptr;
}

// Runs the current test in a process of its own with the step control set
// up from its start; its exit status (0 when the test passed there), -1 when
// it did not end within the seconds (it is killed then).
inline int RunAsProgramProcess(double seconds = 300.0)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return -1;
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
        environment.push_back(*e);
    environment.push_back("ZEPH_FIXED_STEP=1");
    environment.push_back("ZEPH_STEP_CONTROL=" + std::to_string(pair[0]));
    environment.push_back("ZEPH_STEP_PEER=" + std::to_string(pair[1]));
    environment.push_back("SDL_VIDEODRIVER=offscreen");
    // The offscreen display gives no window the focus, and SDL hands the
    // controllers' input only to a program with a focused window unless told.
    environment.push_back("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1");
    environment.push_back("SDL_AUDIODRIVER=dummy");
    environment.push_back("ALSOFT_DRIVERS=null");
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return -1;
    self[n] = 0;
    const pid_t test_pid = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != test_pid)
            _exit(127);
        std::vector<char*> e;
        for (const std::string& s : environment)
            e.push_back(const_cast<char*>(s.c_str()));
        e.push_back(nullptr);
        char* argv[] = {self, const_cast<char*>(filter.c_str()), nullptr};
        ::execve(self, argv, e.data());
        _exit(127);
    }
    ::close(pair[0]);
    ::close(pair[1]);
    if (pid < 0)
        return -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In the process RunAsProgramProcess started: the program's entry on this
// (the main) thread, the steps on a second one; the entry's result.
inline int RunInProcess(int (*entry)(int, char**), const std::function<void(StepControl&)>& steps)
{
    const std::string& volumes = PrivateVolumes();
    RunCommand("mkdir -p " + ShellQuote(volumes + "/PROGDIR/res") + " && cp -R " +
               ShellQuote(std::string(ZEPH_BINARY_DIR) + "/res/.") + " " + ShellQuote(volumes + "/PROGDIR/res"));
    const int peer = std::atoi(std::getenv("ZEPH_STEP_PEER"));
    const int own = std::atoi(std::getenv("ZEPH_STEP_CONTROL"));
    std::thread driver([&] {
        StepControl control(peer);
        if (control.ReadFrame() >= 0)
            steps(control);
        // Only a program still standing has its quit signal in place.
        if (control.frame >= 0)
            ::kill(::getpid(), SIGTERM);
        ::shutdown(peer, SHUT_RDWR);
    });
    char name[] = "zephyrant";
    char* argv[] = {name, nullptr};
    const int status = entry(1, argv);
    // A program that ended by itself leaves the steps waiting for a frame.
    ::shutdown(own, SHUT_RDWR);
    driver.join();
    return status;
}

}  // namespace zeph_test
