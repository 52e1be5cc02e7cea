/*
 * Keeps the single registration of this process: its id, lock and message port. Registering takes
 * the lock first, then creates the port and redirects the quit signals, whose handler merely
 * counts them; a host pump later turns the count into messages at the port. Unregistering restores
 * the former handlers and empties the registration. The blanker setting is kept apart from it and
 * outlasts it.
 */
#include "oslib/application/application.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "oslib/dos/volumes.h"

namespace {

bool l_blanker_allowed = true;

struct Registration {
    uint32 id = 0;
    int lock_fd = -1;
    MsgPort* port = nullptr;
};

Registration l_app;
// Unregistering does not reset this, so an id kept from an earlier registration does not match the
// next one.
uint32 l_next_id = 1;
volatile sig_atomic_t l_quit_signals = 0;
struct sigaction l_old_int, l_old_term;

// Allocating and posting a message is not allowed inside a signal handler, so that work is left to
// PumpSignals.
void OnQuitSignal(int)
{
    l_quit_signals = l_quit_signals + 1;
}

void FreeApplicationMsg(Message* m)
{
    delete reinterpret_cast<ApplicationMsg*>(m);
}

void Send(uint32 type)
{
    // Without a registration there is no port, and the message is dropped.
    if (l_app.port == nullptr)
        return;
    ApplicationMsg* m = new ApplicationMsg();
    m->msg.osl_free = FreeApplicationMsg;
    m->type = type;
    PutMsg(l_app.port, &m->msg);
}

// Runs on the main task before it looks at its signals.
void PumpSignals()
{
    while (l_quit_signals > 0) {
        l_quit_signals = l_quit_signals - 1;
        Send(APPLIBMT_Quit);
    }
}

// The name becomes a file name in the "T:" folder; a slash would lead into another folder.
bool UsableName(const char* name)
{
    if (name == nullptr || name[0] == 0 || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    return std::strchr(name, '/') == nullptr;
}

}  // namespace

uint32 RegisterApplicationA(CONST_STRPTR name, const struct TagItem* tags)
{
    if (!UsableName(name) || l_app.id != 0)
        return 0;
    int fd = -1;
    if (GetTagData(REGAPP_UniqueApplication, 0, tags) != 0) {
        const char* folder = osl::VolumeFolder("T:");
        if (folder == nullptr)
            return 0;
        std::string path = std::string(folder) + name + ".lock";
        // O_CLOEXEC keeps a program started from this one from inheriting the descriptor, which
        // would hold the lock after this process has closed its own.
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return 0;
        // LOCK_NB refuses at once instead of waiting for the other holder. Nothing is registered
        // yet, so the descriptor is all there is to undo.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            return 0;
        }
    }
    l_app.id = l_next_id++;
    l_app.lock_fd = fd;
    l_app.port = CreateMsgPort();
    struct sigaction quit{};
    quit.sa_handler = OnQuitSignal;
    sigemptyset(&quit.sa_mask);
    sigaction(SIGINT, &quit, &l_old_int);
    sigaction(SIGTERM, &quit, &l_old_term);
    osl::AddHostPump(PumpSignals);
    return l_app.id;
}

BOOL UnregisterApplicationA(uint32 app_id, const struct TagItem*)
{
    if (app_id == 0 || app_id != l_app.id)
        return FALSE;
    sigaction(SIGINT, &l_old_int, nullptr);
    sigaction(SIGTERM, &l_old_term, nullptr);
    DeleteMsgPort(l_app.port);
    if (l_app.lock_fd >= 0)
        close(l_app.lock_fd);  // the lock goes with the descriptor
    // Clearing the id and port makes later calls with the old id fail and later sends do nothing,
    // instead of reaching the deleted port.
    l_app = Registration();
    return TRUE;
}

uint32 GetApplicationAttrsA(uint32 app_id, const struct TagItem* tags)
{
    if (app_id == 0 || app_id != l_app.id)
        return 0;
    uint32 n = 0;
    for (; tags != nullptr && tags->ti_Tag != TAG_DONE; ++tags) {
        if (tags->ti_Tag == APPATTR_Port && tags->ti_Data != 0) {
            *reinterpret_cast<MsgPort**>(tags->ti_Data) = l_app.port;
            ++n;
        }
    }
    return n;
}

BOOL SetApplicationAttrsA(uint32 app_id, const struct TagItem* tags)
{
    if (app_id == 0)
        return FALSE;
    for (; tags != nullptr && tags->ti_Tag != TAG_DONE; ++tags) {
        if (tags->ti_Tag != APPATTR_AllowsBlanker)
            continue;
        l_blanker_allowed = tags->ti_Data != 0;
        // While video is down only the flag is kept, and osl::BlankerAllowed reports it.
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
            if (l_blanker_allowed)
                SDL_EnableScreenSaver();
            else
                SDL_DisableScreenSaver();
        }
    }
    return TRUE;
}

namespace osl {

bool BlankerAllowed()
{
    return l_blanker_allowed;
}

void SendApplicationMessage(uint32 app_id, uint32 type)
{
    if (app_id != 0 && app_id == l_app.id)
        Send(type);
}

}  // namespace osl
