#pragma once

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/GameManager.h"
#include "engine/core/Settings.h"
#include "engine/media/RAL.h"
#include "engine/media/RAL_Composite.h"
#include "oslib/graphics/gfx.h"
#include "oslib/intuition/intuition.h"
#include "platform/amigaos4/OS4_Window.h"
#include "tests/support/EngineHost.h"
#include "tests/support/HostEvents.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

// A fresh start for each window test: private volumes, the game manager as
// a fresh start leaves it, the window-rectangle and screen settings empty,
// vertical sync off and a fast vertical blank, no render task.
inline void FreshWindowStart()
{
    zeph_test::PrivateVolumes();
    QM::GameManager& m = QM::GameManager::Access();
    zeph_test::ResetGameManager(m);
    for (int i = 0; QM::g_window_pos_settings[i] != nullptr; ++i)
        m.settings->Set(QM::g_window_pos_settings[i], "");
    m.settings->Set("display_mode_id", "0");
    QM::RAL::VSync(false);
    QM::RAL::fullscreen = -1;
    QM::RAL::ShowMousePointer(true);
    osl::SetVerticalBlankRate(2000.0);
    USE_RENDER_TASK = 0;
}

// An X server of this test's own (Xvfb, one fixed 1280 x 1024 mode) on a
// free display; it is stopped when the object goes, however the test ends,
// so no server outlives its test. Servers started at the same moment by
// other tests may take a number first, so a few are tried.
class OwnXServer {
public:
    OwnXServer()
    {
        for (int attempt = 0; attempt < 8 && display.empty(); ++attempt) {
            int number = 100 + (int(getpid()) * 7 + attempt * 131) % 800;
            std::string candidate = ":" + std::to_string(number);
            std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            if (access(lock.c_str(), F_OK) == 0)
                continue;
            const pid_t test = getpid();
            pid = fork();
            if (pid == 0) {
                zeph_test::DetachFromTest(test, SIGTERM);
                execlp("Xvfb", "Xvfb", candidate.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                       "-noreset", static_cast<char*>(nullptr));
                _exit(127);
            }
            auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            while (std::chrono::steady_clock::now() < end) {
                if (waitpid(pid, nullptr, WNOHANG) == pid) {
                    pid = -1;
                    break;
                }
                // The server that answers must be ours: its lock file holds its pid.
                int status = 1;
                zeph_test::RunCommand("DISPLAY=" + candidate + " xdotool getdisplaygeometry >/dev/null 2>&1", &status);
                if (status == 0 && std::atoi(zeph_test::ReadFile(lock).c_str()) == int(pid)) {
                    display = candidate;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (display.empty())
                Stop();
        }
    }
    ~OwnXServer() { Stop(); }
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    static bool Available() { return zeph_test::HaveProgram("Xvfb") && zeph_test::HaveProgram("xdotool"); }
    // "DISPLAY=:n " to put before a command.
    std::string Prefix() const { return "DISPLAY=" + display + " "; }

    std::string display;

private:
    void Stop()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    pid_t pid = -1;
};
