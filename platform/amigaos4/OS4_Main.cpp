/*
 * Runs the program from registration to shutdown. Registration comes first and ends the program
 * when refused; its id, port and signal go into static members of OS4Window, because no window
 * exists yet. Settings and tool types are read before the window opens, since the choice of screen
 * mode and the number of render buffers depend on them. After the frame loop the registration is
 * withdrawn while the window object still exists.
 */
#include "platform/amigaos4/OS4_Main.h"

#include <cstring>
#include <strings.h>

#include "engine/core/FileIO.h"
#include "engine/core/FrontEndHooks.h"
#include "engine/core/GameManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Util.h"
#include "game/core/PilotView.h"
#include "oslib/application/application.h"
#include "oslib/dos/dos.h"
#include "oslib/exec/exec.h"
#include "oslib/icon/icon.h"
#include "platform/PlatformShared.h"
#include "platform/amigaos4/OS4_Window.h"

namespace {

void BlanksToUnderscores(QM::TString& text)
{
    for (unsigned int i = 0; i < text.Length(); ++i) {
        if (text[i] == ' ')
            text[i] = '_';
    }
}

}  // namespace

void MakeRegistrationNames(const char* application, const char* company, QM::TString& name,
                           QM::TString& url_identifier)
{
    name = application;
    BlanksToUnderscores(name);
    url_identifier = company;
    BlanksToUnderscores(url_identifier);
    // The suffix is picked before lower-casing, hence the comparison that ignores case. A company
    // "Two Words" ends as "two_words.com".
    url_identifier.Concat(strcasecmp(url_identifier.c_str(), "Quillmark") == 0 ? ".eu" : ".com");
    QM::qm2_strlwr(url_identifier.Data());
}

bool RegisterWithApplicationLibrary()
{
    QM::TString name, url;
    MakeRegistrationNames(QM::application_name, QM::company_name, name, url);
    OS4Window::appID = RegisterApplication(name.c_str(), REGAPP_URLIdentifier, url.c_str(),
                                           REGAPP_UniqueApplication, TRUE, REGAPP_Description,
                                           QM::application_name, TAG_DONE);
    if (OS4Window::appID == 0)
        return false;
    GetApplicationAttrs(OS4Window::appID, APPATTR_Port, &OS4Window::app_lib_notification_port, TAG_DONE);
    // Without a port the signal mask stays 0, so the event loop's combined mask is just the
    // window's.
    if (OS4Window::app_lib_notification_port != nullptr)
        OS4Window::app_lib_signal = 1u << OS4Window::app_lib_notification_port->mp_SigBit;
    return true;
}

void UnregisterFromApplicationLibrary()
{
    // Id 0 means not registered, which makes a second call do nothing.
    if (OS4Window::appID == 0)
        return;
    UnregisterApplication(OS4Window::appID, TAG_DONE);
    OS4Window::appID = 0;
    OS4Window::app_lib_notification_port = nullptr;
    OS4Window::app_lib_signal = 0;
}

void SetAmiUpdateENVVariable(const char* name)
{
    if (SysBase != nullptr && SysBase->LibNode.lib_Version > 52 && SysBase->LibNode.lib_Revision > 11)
        return;
    // This lock belongs to the process and must not be unlocked here.
    BPTR folder = GetProgramDir();
    if (folder == 0)
        return;
    char path[2048];
    if (!DevNameFromLock(folder, path, sizeof path, DN_FULLPATH))
        return;
    // A process window of -1 keeps DOS from opening error requesters while the variable is
    // written. The previous value has to be put back afterwards.
    APTR previous = SetProcWindow(reinterpret_cast<APTR>(-1));
    char variable[1024] = "AppPaths";
    // AddPart inserts the slash and fails when the result would not fit, in which case nothing is
    // stored. Length -1 tells SetVar to take the text up to its terminating zero.
    if (AddPart(variable, name, sizeof variable))
        SetVar(variable, path, -1, GVF_GLOBAL_ONLY | GVF_SAVE_VAR);
    SetProcWindow(previous);
}

void ReadToolTypes(OS4Window& window, const struct WBStartup* startup)
{
    PlatformShared::ForEachIconToolTypes(startup, [&window](STRPTR* tool_types) {
        // An icon without the tool type leaves the value of an earlier icon in place.
        if (const char* value = FindToolType(tool_types, "FULLSCREENNAME"))
            window.tool_types[0] = value;
        if (const char* value = FindToolType(tool_types, "FASTWINDOW"))
            window.tool_types[1] = value;
    });
    // Has to be settled before the window is created, because UpdateVSync chooses between one and
    // three buffers by it.
    if (std::strcmp(window.tool_types[1].c_str(), "1") == 0)
        USE_RENDER_TASK = 1;
}

int OS4Main(int argc, char** argv)
{
    if (!RegisterWithApplicationLibrary())
        return 0;
    SetAmiUpdateENVVariable(QM::application_name);
    QM::GameManager& manager = QM::GameManager::Access();
    RegisterStates(manager);
    // Under the test-only step control the test may read the game's records.
    if (osl::FixedStep())
        osl::SetFixedStepState(PilotRecordsText);
    manager.settings->Load();
    int status = 0;
    {
        // The inner block ends the window's life, and with it screen, buffers and input device,
        // before the function returns.
        OS4Window window;
        // The host starts every program from a shell; its arguments and the
        // tool-types file stand for the icon of a Workbench start.
        const struct WBStartup* startup =
            argc == 0 ? reinterpret_cast<const WBStartup*>(argv) : osl::StartupFromShell(argc, argv);
        ReadToolTypes(window, startup);
        bool opened = window.Create(QM::application_name, 1024, 768, nullptr, false);
        // Entered even when no window opened; the result of Create is kept for the exit status.
        PlatformShared::RunFrames(manager, window);
        UnregisterFromApplicationLibrary();
        status = PlatformShared::NoDisplayStatus(opened);
    }
    return status;
}
