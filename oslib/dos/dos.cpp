/*
 * Carries out the dos calls on host files. A lock is a heap record with a host path, passed around
 * as a BPTR; Lock turns a volume prefix into a host folder, and DevNameFromLock and LockPath read
 * the path back. Variables are small files below the folders that osl::VolumeFolder gives for ENV:
 * and ENVARC:. The current folder and the requester window are process-wide values that are
 * swapped here and not acted on.
 */
#include "oslib/dos/dos.h"

#include <errno.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "oslib/dos/volumes.h"

#include "oslib/host/Launch.h"

namespace {

APTR l_proc_window = nullptr;

// The handle of an address handed to the launcher: nothing to read, so one
// shared token serves every open.
char l_url_handle_token;

}  // namespace

BPTR Open(CONST_STRPTR name, int32 mode)
{
    if (name == nullptr || mode != MODE_OLDFILE)
        return 0;
    if (strncasecmp(name, "URL:", 4) != 0)
        return 0;
    if (!osl::LaunchWebAddress(name + 4))
        return 0;
    // Just a nonzero value for the caller to test: Close checks it against 0 and has nothing to
    // release.
    return reinterpret_cast<BPTR>(&l_url_handle_token);
}

int32 Close(BPTR file)
{
    return file != 0 ? TRUE : FALSE;
}

APTR SetProcWindow(APTR window)
{
    APTR old = l_proc_window;
    l_proc_window = window;
    return old;
}

namespace {

struct HostLock {
    std::string path;
};

BPTR l_current_dir = 0;

// Refuses an empty, "." or ".." part, so a name cannot climb above the volume folder it is joined
// to: "a/b" passes, "a//b", "a/" and "../x" fail. The closing zero is handled like a slash so that
// the last part is checked too.
bool SafeVariableName(const char* name)
{
    if (name == nullptr || name[0] == 0 || name[0] == '/' || std::strchr(name, ':') != nullptr)
        return false;
    std::string part;
    for (const char* p = name;; ++p) {
        if (*p == '/' || *p == 0) {
            if (part.empty() || part == "." || part == "..")
                return false;
            part.clear();
            if (*p == 0)
                return true;
        } else {
            part += *p;
        }
    }
}

bool MakeFolders(const std::string& path)
{
    // Starts at 1 to skip a leading slash. For /a/b/c this makes /a and /a/b; what follows the
    // last slash is the file's own name.
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] == '/') {
            std::string folder = path.substr(0, i);
            if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    return true;
}

// Writes beside the target and renames over it, so a failed write leaves the old value in place.
bool WriteAtomically(const std::string& path, const char* value, size_t size)
{
    if (!MakeFolders(path))
        return false;
    std::string temporary = path + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool ok = std::fwrite(value, 1, size, f) == size;
    // The calls stand left of the && so that they run even after a short write; the stream is
    // closed either way.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

BPTR Lock(CONST_STRPTR name, int32)
{
    if (name == nullptr)
        return 0;
    std::string path = name;
    size_t colon = path.find(':');
    if (colon != std::string::npos) {
        const char* folder = osl::VolumeFolder(path.substr(0, colon).c_str());
        if (folder == nullptr)
            return 0;
        // Volume folders end in '/', so the rest joins on directly: with T: at /run/t/, "T:a/b"
        // becomes /run/t/a/b.
        path = folder + path.substr(colon + 1);
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    return reinterpret_cast<BPTR>(new HostLock{path});
}

void UnLock(BPTR lock)
{
    // The program folder's lock is a static object and must not reach delete.
    if (lock != 0 && lock != GetProgramDir())
        delete reinterpret_cast<HostLock*>(lock);
}

BPTR GetProgramDir()
{
    static HostLock l_program{osl::VolumeFolder("PROGDIR:") != nullptr ? osl::VolumeFolder("PROGDIR:") : "./"};
    return reinterpret_cast<BPTR>(&l_program);
}

BPTR CurrentDir(BPTR lock)
{
    BPTR old = l_current_dir;
    l_current_dir = lock;
    return old;
}

BOOL DevNameFromLock(BPTR lock, STRPTR buffer, int32 length, int32)
{
    if (lock == 0 || buffer == nullptr || length <= 0)
        return FALSE;
    std::string path = reinterpret_cast<HostLock*>(lock)->path;
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // length counts the closing zero: a path of 9 characters needs 10 bytes.
    if (int32(path.size()) >= length)
        return FALSE;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return TRUE;
}

BOOL AddPart(STRPTR path, CONST_STRPTR name, uint32 size)
{
    if (path == nullptr || name == nullptr)
        return FALSE;
    size_t n = std::strlen(path);
    bool separator = n > 0 && path[n - 1] != ':' && path[n - 1] != '/';
    // "abc" and "de" need 3 + 1 + 2 + 1 = 7 bytes. The test comes before any write, so a refusal
    // leaves path unchanged.
    if (n + (separator ? 1 : 0) + std::strlen(name) + 1 > size)
        return FALSE;
    if (separator)
        path[n++] = '/';
    std::strcpy(path + n, name);
    return TRUE;
}

BOOL SetVar(CONST_STRPTR name, CONST_STRPTR value, int32 size, uint32 flags)
{
    if (!SafeVariableName(name) || value == nullptr || (flags & GVF_GLOBAL_ONLY) == 0)
        return FALSE;
    size_t length = size < 0 ? std::strlen(value) : size_t(size);
    const char* env = osl::VolumeFolder("ENV:");
    if (env == nullptr || !WriteAtomically(std::string(env) + name, value, length))
        return FALSE;
    // ENV: is written first, so a FALSE from here on leaves the new value in ENV:.
    if ((flags & GVF_SAVE_VAR) != 0) {
        const char* envarc = osl::VolumeFolder("ENVARC:");
        if (envarc == nullptr || !WriteAtomically(std::string(envarc) + name, value, length))
            return FALSE;
    }
    return TRUE;
}

int32 GetVar(CONST_STRPTR name, STRPTR buffer, int32 size, uint32 flags)
{
    if (!SafeVariableName(name) || buffer == nullptr || size <= 0)
        return -1;
    const char* folder = osl::VolumeFolder((flags & GVF_SAVE_VAR) != 0 ? "ENVARC:" : "ENV:");
    if (folder == nullptr)
        return -1;
    FILE* f = std::fopen((std::string(folder) + name).c_str(), "rb");
    if (f == nullptr)
        return -1;
    // One byte is held back for the zero; the result is the length after cutting.
    size_t n = std::fread(buffer, 1, size_t(size - 1), f);
    std::fclose(f);
    buffer[n] = 0;
    return int32(n);
}

namespace osl {

// The pointer leads into the lock's record and ends with UnLock.
const char* LockPath(BPTR lock)
{
    return lock != 0 ? reinterpret_cast<HostLock*>(lock)->path.c_str() : "";
}

}  // namespace osl
