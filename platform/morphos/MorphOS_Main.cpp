/*
 * Opens the system libraries, runs the game in one window and closes the libraries again.
 * MorphOSMain goes on to the game only when InitApp got every library in the table, but calls
 * UnInitApp in both cases, because a failed start can leave some of them open. The global base
 * pointers are the shared state: null means not open.
 */
#include "platform/morphos/MorphOS_Main.h"

#include "engine/core/FileIO.h"
#include "engine/core/FrontEndHooks.h"
#include "engine/core/GameManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Util.h"
#include "game/core/PilotView.h"
#include "oslib/exec/exec.h"
#include "oslib/icon/icon.h"
#include "platform/PlatformShared.h"
#include "platform/morphos/MorphOS_Window.h"

struct Library* IntuitionBase = nullptr;
struct Library* GfxBase = nullptr;
struct Library* CyberGfxBase = nullptr;
struct Library* UtilityBase = nullptr;
struct Library* KeymapBase = nullptr;
struct Library* LowLevelBase = nullptr;
struct Library* AslBase = nullptr;
struct Library* IconBase = nullptr;

namespace {

// Points at the global base variable, so one loop can fill or clear them all.
struct LibraryRow {
    struct Library** base;
    const char* name;
    uint32 version;  // 0: any
};

const LibraryRow l_libraries[9] = {
    {&IntuitionBase, "intuition.library", 51}, {&GfxBase, "graphics.library", 50},
    {&CyberGfxBase, "cybergraphics.library", 50}, {&UtilityBase, "utility.library", 50},
    {&TinyGLBase, "tinygl.library", 0},        {&KeymapBase, "keymap.library", 0},
    {&LowLevelBase, "lowlevel.library", 0},    {&AslBase, "asl.library", 0},
    {&IconBase, "icon.library", 0},
};

}  // namespace

// Goes on after a failure, so afterwards every base is either open or null, as UnInitApp expects.
bool InitApp()
{
    bool all = true;
    for (const LibraryRow& row : l_libraries) {
        *row.base = OpenLibrary(row.name, row.version);
        all = all && *row.base != nullptr;
    }
    return all;
}

void UnInitApp()
{
    // Closes in reverse order of opening. The 8 is the table's last index and must follow its
    // size.
    for (int i = 8; i >= 0; --i) {
        if (*l_libraries[i].base != nullptr) {
            CloseLibrary(*l_libraries[i].base);
            *l_libraries[i].base = nullptr;
        }
    }
}

int MorphOSMain(int argc, char** argv)
{
    int status = 0;
    if (InitApp()) {
        QM::GameManager& manager = QM::GameManager::Access();
        RegisterStates(manager);
        // Under the test-only step control the test may read the game's records.
        if (osl::FixedStep())
            osl::SetFixedStepState(PilotRecordsText);
        manager.settings->Load();
        // Lives in this inner block so that it is destroyed before UnInitApp closes the libraries.
        OS4Window window;
        // The host starts every program from a shell; its arguments and the
        // tool-types file stand for the icon of a Workbench start.
        char** startup = argc == 0 ? argv : reinterpret_cast<char**>(osl::StartupFromShell(argc, argv));
        window.GetToolTypes(0, startup);
        // A failed opening doesn't end the program here; the result is used for the exit status
        // after the frame loop.
        bool opened = window.Create(QM::application_name, 1024, 768, nullptr, false);
        PlatformShared::RunFrames(manager, window);
        status = PlatformShared::NoDisplayStatus(opened);
    }
    UnInitApp();
    return status;
}
