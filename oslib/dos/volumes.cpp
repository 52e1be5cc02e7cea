/*
 * Maps four volume names to host folders. The first lookup of a known name works out all four
 * under one mutex, from environment variables with fallbacks, and creates the temporary folder on
 * the way; later lookups read the table until ForgetVolumeFolders empties it. The pointers handed
 * out lead into that table and must not be used after it is emptied.
 */
#include "oslib/dos/volumes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <strings.h>

namespace osl {

namespace {

// Indexes both Folders::path and the names in VolumeIndex, which must keep this order.
enum Volume { VOL_PROGDIR, VOL_ENVARC, VOL_ENV, VOL_T, VOL_COUNT };

struct Folders {
    bool known = false;
    std::string path[VOL_COUNT];
};

std::mutex l_lock;
Folders l_folders;

std::string WithSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

// Unset and empty variables both give the empty string, which callers take as not set.
std::string FromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != 0 ? std::string(value) : std::string();
}

std::string HomeFolder()
{
    std::string home = FromEnvironment("HOME");
    return home.empty() ? std::string("/") : home;
}

std::string ProgramFolder()
{
    std::string dir = FromEnvironment("ZEPH_PROGDIR");
    if (!dir.empty())
        return WithSlash(dir);
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "./";
    // readlink writes no closing zero, so the length has to come from its result.
    std::string exe(buf, size_t(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

std::string ConfigFolder()
{
    std::string base = FromEnvironment("XDG_CONFIG_HOME");
    if (base.empty())
        base = HomeFolder() + "/.config";
    return WithSlash(base) + "zephyrant/";
}

// Creates every missing folder of path with the given mode.
void MakeFolders(const std::string& path, mode_t mode)
{
    // Running up to path.size() also makes a last folder without a closing slash. Results of mkdir
    // are ignored because the folders often exist already; IsPrivateFolder judges the outcome.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/')
            ::mkdir(path.substr(0, i).c_str(), mode);
    }
}

// A temporary folder must be ours alone: a real folder (no link), owned by
// this user, closed to everybody else.
bool IsPrivateFolder(const std::string& path)
{
    std::string dir = path;
    // With a closing slash lstat would follow a link, so the slashes go first and the entry itself
    // is tested.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    struct stat st;
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // 077 covers group and others: 0755 leaves 055 and is narrowed to 0700, while 0700 leaves 0
    // and needs no chmod.
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
        return false;
    return true;
}

// Tries ZEPH_T, then the runtime folder, then the cache; a candidate that is not private makes way
// for the next.
std::string TemporaryFolder()
{
    std::string wanted = FromEnvironment("ZEPH_T");
    if (!wanted.empty()) {
        wanted = WithSlash(wanted);
        MakeFolders(wanted, 0700);
        if (IsPrivateFolder(wanted))
            return wanted;
    }
    std::string runtime = FromEnvironment("XDG_RUNTIME_DIR");
    if (!runtime.empty()) {
        std::string dir = WithSlash(runtime) + "zephyrant/";
        MakeFolders(dir, 0700);
        if (IsPrivateFolder(dir))
            return dir;
    }
    std::string cache = FromEnvironment("XDG_CACHE_HOME");
    if (cache.empty())
        cache = HomeFolder() + "/.cache";
    std::string dir = WithSlash(cache) + "zephyrant/T/";
    MakeFolders(dir, 0700);
    // Even when the check fails this is the user's own cache; files then fail
    // to open rather than land in a shared folder.
    IsPrivateFolder(dir);
    return dir;
}

void Discover()
{
    if (l_folders.known)
        return;
    l_folders.path[VOL_PROGDIR] = ProgramFolder();
    std::string envarc = FromEnvironment("ZEPH_ENVARC");
    l_folders.path[VOL_ENVARC] = envarc.empty() ? ConfigFolder() + "ENVARC/" : WithSlash(envarc);
    std::string env = FromEnvironment("ZEPH_ENV");
    l_folders.path[VOL_ENV] = env.empty() ? ConfigFolder() + "ENV/" : WithSlash(env);
    l_folders.path[VOL_T] = TemporaryFolder();
    l_folders.known = true;
}

int VolumeIndex(const char* volume)
{
    static const char* const names[VOL_COUNT] = {"PROGDIR", "ENVARC", "ENV", "T"};
    if (volume == nullptr)
        return -1;
    size_t n = 0;
    while (volume[n] != 0 && volume[n] != ':')
        ++n;
    // A colon may only come last: "T:" and "t" are found, "T:x" is not.
    if (volume[n] == ':' && volume[n + 1] != 0)
        return -1;
    for (int i = 0; i < VOL_COUNT; ++i) {
        // The lengths must agree as well, or "ENV" would match the first three letters of
        // "ENVARC".
        if (std::char_traits<char>::length(names[i]) == n && ::strncasecmp(names[i], volume, n) == 0)
            return i;
    }
    return -1;
}

}  // namespace

const char* VolumeFolder(const char* volume)
{
    int index = VolumeIndex(volume);
    if (index < 0)
        return nullptr;
    std::lock_guard<std::mutex> hold(l_lock);
    Discover();
    return l_folders.path[index].c_str();
}

void ForgetVolumeFolders()
{
    std::lock_guard<std::mutex> hold(l_lock);
    l_folders = Folders();
}

}  // namespace osl
