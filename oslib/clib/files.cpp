/*
 * File calls that accept a path whose letter case differs from the names on a case-sensitive host.
 * MatchNameCase finds the host's spelling part by part. Opening for reading, stat and opendir try
 * the path as written first and search only after a not-found error, while calls that create,
 * replace or delete resolve the name beforehand. The wrappers share their names with the C
 * library's functions, so the :: and std:: prefixes are needed to reach the real ones.
 */
#include "oslib/clib/files.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>

namespace osl {

namespace {

bool Exists(const std::string& path)
{
    // lstat does not follow links, so a link whose target is missing still counts as an existing
    // name.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of folder (as a host path, "" for the current folder) whose name
// equals name ignoring case; empty when there is none.
std::string FindIgnoringCase(const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return std::string();
    std::string found;
    // If several names differ only in case, the first one the folder lists wins.
    while (struct dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// Whether a failed call is worth a second try under the host's spelling.
bool NotFound()
{
    return errno == ENOENT || errno == ENOTDIR;
}

bool Creates(const char* mode)
{
    return mode != nullptr && (mode[0] == 'w' || mode[0] == 'a');
}

}  // namespace

// With "data/menu.xml" on disk, "Data/Menu.XML" becomes "data/menu.xml", and "Data/New.txt"
// becomes "data/New.txt": a part without a match stays as written, so a new file lands in the
// existing folder.
std::string MatchNameCase(const char* path)
{
    if (path == nullptr)
        return std::string();
    std::string written(path);
    if (written.empty() || Exists(written))
        return written;
    std::string result;
    size_t start = 0;
    bool matching = true;
    while (start <= written.size()) {
        size_t slash = written.find('/', start);
        size_t end = slash == std::string::npos ? written.size() : slash;
        std::string part = written.substr(start, end - start);
        std::string folder = result;
        // Empty parts come from a leading, doubled or trailing slash. They are copied unsearched,
        // which keeps absolute paths absolute.
        if (matching && !part.empty() && part != "." && part != "..") {
            std::string exact = folder + part;
            if (!Exists(exact)) {
                std::string other = FindIgnoringCase(folder, part);
                if (other.empty())
                    matching = false;  // nothing below a missing folder can match
                else
                    part = other;
            }
        }
        result += part;
        if (slash == std::string::npos)
            break;
        result += '/';
        start = slash + 1;
    }
    return result;
}

FILE* fopen(const char* path, const char* mode)
{
    if (path == nullptr || mode == nullptr)
        return nullptr;
    // Opening such a path as written would create a second file beside one whose name differs only
    // in case.
    if (Creates(mode))
        return std::fopen(MatchNameCase(path).c_str(), mode);
    FILE* file = std::fopen(path, mode);
    if (file != nullptr || !NotFound())
        return file;
    std::string host = MatchNameCase(path);
    // An equal spelling means the search found nothing new, so a second try would fail the same
    // way.
    return host == path ? nullptr : std::fopen(host.c_str(), mode);
}

int stat(const char* path, struct stat* st)
{
    if (path == nullptr)
        return -1;
    if (::stat(path, st) == 0)
        return 0;
    if (!NotFound())
        return -1;
    std::string host = MatchNameCase(path);
    return host == path ? -1 : ::stat(host.c_str(), st);
}

DIR* opendir(const char* path)
{
    if (path == nullptr)
        return nullptr;
    DIR* dir = ::opendir(path);
    if (dir != nullptr || !NotFound())
        return dir;
    std::string host = MatchNameCase(path);
    return host == path ? nullptr : ::opendir(host.c_str());
}

int mkdir(const char* path, mode_t mode)
{
    if (path == nullptr)
        return -1;
    // An existing folder in another case is matched first, so the call fails on it instead of
    // making a twin.
    return ::mkdir(MatchNameCase(path).c_str(), mode);
}

// Renames from over to, so a reader of the target finds either the old file or the new one. The
// contents of from are not synced here; a caller that needs them on disk calls osl::fsync before
// closing the file.
int ReplaceFile(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr)
        return -1;
    std::string source = MatchNameCase(from);
    std::string target = MatchNameCase(to);
    struct stat old;
    // The new file takes over the old one's permissions, and does so before the rename, so the
    // target never appears with others.
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::chmod(source.c_str(), old.st_mode & 07777);
    if (std::rename(source.c_str(), target.c_str()) != 0)
        return -1;
    size_t slash = target.rfind('/');
    // The slash is kept so that a file in the root gives "/" and not an empty path.
    std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    // Syncing the folder makes the rename itself last through a crash. It is an extra: the
    // replacement has already happened, so a failure here still returns 0.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return 0;
}

int remove(const char* path)
{
    if (path == nullptr)
        return -1;
    return std::remove(MatchNameCase(path).c_str());
}

int fsync(FILE* file)
{
    // fflush hands the stream's buffer to the system first; ::fsync alone would miss data still
    // held in the program.
    if (file == nullptr || std::fflush(file) != 0)
        return -1;
    return ::fsync(::fileno(file));
}

}  // namespace osl
