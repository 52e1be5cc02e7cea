// zeph-recorddemo <res folder>: records the attract demo's input, "AUTO.PAL",
// by playing the demo with the game itself. It loads the data set from the
// folder, starts the demo as the game does and, before every game frame that
// reads the recorded input, lets the scripted pilots decide both players'
// bytes and puts them where the demo reads them next. The bytes are written
// before the game reads them, so playing the file back later runs exactly
// the recorded demo. No clocks and no floating point: the same game and data
// always give the same file.
//
// It runs right after zeph-makedata, so a change to the game, its maps or its
// waves needs no hand edit of the demo: the build records it again. The
// attract goldens and RecordedDemo (lives kept, enemies and ground targets
// destroyed) judge the result.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/GameManager.h"
#include "game/core/Convert.h"
#include "game/core/DataFiles.h"
#include "game/core/Flow.h"
#include "game/core/Manager.h"
#include "game/core/PolygonRenderer.h"
#include "game/core/Score.h"
#include "tools/pilot/ScriptedPilot.h"

namespace {

// Far beyond the demo and its lists: a demo that never ends is an error.
constexpr int kTickLimit = 20000;

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The game reads its data from PROGDIR:res/, so the folder's parent is the
// program folder; the settings volumes go to a private folder of our own.
bool UseFolders(const std::string& res, std::string& privateRoot) {
    char* full = ::realpath(res.c_str(), nullptr);
    if (!full) return false;
    std::string path(full);
    std::free(full);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || Lower(path.substr(slash + 1)) != "res") return false;
    ::setenv("ZEPH_PROGDIR", slash == 0 ? "/" : path.substr(0, slash).c_str(), 1);
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zeph-recorddemo.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) return false;
    privateRoot = name.data();
    for (const char* volume : {"ENVARC", "ENV", "T"}) {
        const std::string dir = privateRoot + "/" + volume;
        if (::mkdir(dir.c_str(), 0700) != 0) return false;
        ::setenv((std::string("ZEPH_") + volume).c_str(), dir.c_str(), 1);
    }
    return true;
}

void RemoveFolders(const std::string& privateRoot) {
    if (privateRoot.empty()) return;
    const std::string command = "rm -rf '" + privateRoot + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "zeph-recorddemo: cannot remove %s\n", privateRoot.c_str());
}

bool WriteFile(const std::string& path, const uint8_t* bytes, size_t size) {
    const std::string temporary = path + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes, 1, size, f) == size;
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Plays the demo and records it into the loaded "AUTO.PAL" buffer; false
// when the demo did not end as it should.
bool Record(std::vector<uint8_t>& out) {
    MORVANE::PolygonRenderer::enable_state = 0;   // the software path: nothing here draws
    MORVANE::Manager manager(QM::GameManager::Access(), StateId_Demo);
    MORVANE::HandleManager = &manager;
    bool ok = AutoPilotAdr != nullptr && AssetBufferSize(AutoPilotAdr) >= static_cast<unsigned>(kAutoPilotBytes);
    if (ok) {
        manager.Demo();
        zeph_pilot::Pilot pilot1(0), pilot2(1);
        zeph_pilot::Options options;   // the demo has no entrances to take
        int ticks = 0;
        while (FrameCallType != FrameCall_Leave && ticks < kTickLimit) {
            ScreenTouched = 0;
            const long used = AutoPilotPtr - AutoPilotAdr;
            if (GamDem && FrameCallType == FrameCall_Game && ActiveScreenNum == 0 && used >= 0 && used < kAutoPilotBytes) {
                AutoPilotPtr[0] = pilot1.Decide(options);
                AutoPilotPtr[1] = pilot2.Decide(options, pilot1.Target());
            }
            manager.FrameCallFuncMain();
            ++ticks;
        }
        ok = FrameCallType == FrameCall_Leave && AutoPilotPtr - AutoPilotAdr == kAutoPilotBytes;
        out.assign(AutoPilotAdr, AutoPilotAdr + kAutoPilotBytes);
    }
    MORVANE::HandleManager = nullptr;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeph-recorddemo <res folder>\n");
        return 2;
    }
    // Nothing here plays or shows anything: no window, and no audio device
    // at all (a driver list naming no backend), so no mixer thread runs.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("ALSOFT_DRIVERS", "none", 1);
    std::string privateRoot;
    if (!UseFolders(argv[1], privateRoot)) {
        std::fprintf(stderr, "zeph-recorddemo: \"%s\" is no folder named res\n", argv[1]);
        RemoveFolders(privateRoot);
        return 1;
    }
    std::vector<uint8_t> bytes;
    const bool recorded = Record(bytes);
    RemoveFolders(privateRoot);
    if (!recorded) {
        std::fprintf(stderr, "zeph-recorddemo: the demo did not run through with the data in \"%s\"\n", argv[1]);
        return 1;
    }
    const std::string path = std::string(argv[1]) + "/AUTO.PAL";
    if (!WriteFile(path, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "zeph-recorddemo: cannot write \"%s\"\n", path.c_str());
        return 1;
    }
    return 0;
}
