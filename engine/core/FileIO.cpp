#include "engine/core/FileIO.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Hash.h"
#include "engine/core/Random.h"
#include "oslib/clib/files.h"
#include "oslib/dos/volumes.h"

namespace QM {

const char* company_name = "Quillmark";
const char* application_name = "Zephyrant";

namespace {

// The part of a root after its volume folder; the MorphOS build writes the
// company and application names with '_' for blanks.
void AppendRootTail(TString& root, const char* tail)
{
    unsigned int start = root.Length();
    root.Concat(tail);
#if QM_TARGET_MOS
    for (unsigned int i = start; i < root.Length(); ++i) {
        if (root[i] == ' ')
            root[i] = '_';
    }
#else
    (void)start;
#endif
}

void MakeRoot(TString& root, const char* volume, const char* tail)
{
    const char* folder = osl::VolumeFolder(volume);
    root.Set(folder != nullptr ? folder : "");
    AppendRootTail(root, tail);
}

// The full path of a name: PATH_FULL names stand as they are, the others are
// built in the builder's shared string.
const char* FullPath(const char* name, PathID id)
{
    if (id == PATH_FULL)
        return name;
    return PathBuilder::Access().BuildCPath(name, id);
}

}  // namespace

PathBuilder& PathBuilder::Access()
{
    static PathBuilder l_builder;
    return l_builder;
}

void FormatPathRoots(TString (&roots)[PATH_COUNT], const char* company, const char* application)
{
    TString own;
    own.Printf("%s/%s/", company != nullptr ? company : "", application != nullptr ? application : "");
    MakeRoot(roots[PATH_RESOURCES], "PROGDIR:", "res/");
    MakeRoot(roots[PATH_DOCUMENTS], "ENVARC:", own.c_str());
    MakeRoot(roots[PATH_CACHE], "T:", own.c_str());
    MakeRoot(roots[PATH_TEMP], "T:", own.c_str());
    MakeRoot(roots[PATH_PROGRAM], "PROGDIR:", "");
    MakeRoot(roots[PATH_RESOURCES_ALT], "PROGDIR:", "res/");
    MakeRoot(roots[PATH_PROGRAM_TEMP], "PROGDIR:", "tmp/");
    MakeRoot(roots[PATH_SAVE_DATA], "ENVARC:", own.c_str());
    roots[PATH_FULL].Empty();
}

PathBuilder::PathBuilder()
{
    FormatPathRoots(roots, company_name, application_name);
    MakePathForFile(roots[PATH_DOCUMENTS]);
    MakePathForFile(roots[PATH_CACHE]);
}

const char* PathBuilder::BuildCPath(const char* name, PathID id)
{
    return BuildCPath(nullptr, name, id);
}

const char* PathBuilder::BuildCPath(const char* folder, const char* name, PathID id)
{
    if (unsigned(id) >= PATH_COUNT)
        id = PATH_FULL;
    // Built aside: folder or name may be the text of an earlier call.
    TString built(roots[id]);
    built.Concat(folder);
    built.Concat(name);
    result = static_cast<TString&&>(built);
    return result.c_str();
}

FileType FileTypeFromFileName(const TString& name)
{
    const char* text = name.c_str();
    const char* dot = std::strrchr(text, '.');
    if (dot == nullptr)
        return FILE_TYPE_NONE;
    switch (GenerateHashFromStringI(dot + 1, 3)) {
    case GenerateHashFromStringI("png"):
        return FILE_TYPE_PNG;
    case GenerateHashFromStringI("dds"):
        return FILE_TYPE_DDS;
    case GenerateHashFromStringI("jpg"):
    case GenerateHashFromStringI("jpe"):
        return FILE_TYPE_JPEG;
    case GenerateHashFromStringI("pdf"):
        return FILE_TYPE_PDF;
    case GenerateHashFromStringI("mp3"):
        return FILE_TYPE_MP3;
    case GenerateHashFromStringI("ogg"):
        return FILE_TYPE_OGG;
    case GenerateHashFromStringI("wav"):
        return FILE_TYPE_WAV;
    case GenerateHashFromStringI("mp4"):
    case GenerateHashFromStringI("m4v"):
        return FILE_TYPE_MP4;
    default:
        return FILE_TYPE_NONE;
    }
}

FileData::FileData(const char* name, PathID id) : name(name)
{
    path.Set(PathBuilder::Access().Root(unsigned(id) < PATH_COUNT ? id : PATH_FULL));
    path.Concat(name);
    type = FileTypeFromFileName(this->name);
    if (LoadFile(path.c_str(), data, size, PATH_FULL, false))
        allocated = size;
}

FileData::~FileData()
{
    std::free(data);
}

bool LoadFile(const char* name, unsigned char*& data, unsigned int& size, PathID id, bool use_new)
{
    data = nullptr;
    size = 0;
    const char* path = FullPath(name, id);
    if (path == nullptr)
        return false;
    FILE* f = osl::fopen(path, "rb");
    if (f == nullptr)
        return false;
    unsigned int n = GetFileSize(f);
    unsigned char* block = nullptr;
    if (n != 0)
        block = use_new ? new (std::nothrow) unsigned char[n] : static_cast<unsigned char*>(std::malloc(n));
    bool ok = block != nullptr && std::fread(block, n, 1, f) == 1;
    std::fclose(f);
    if (!ok) {
        if (use_new)
            delete[] block;
        else
            std::free(block);
        return false;
    }
    data = block;
    size = n;
    return true;
}

namespace {

// The file a save of this path replaces: a symbolic link is followed to the
// file it points at, so the link stays a link. A path that does not resolve
// (no file yet, a dangling link) is written as it stands.
void ResolveSaveTarget(const char* path, TString& target)
{
    target.Set(path);
    std::string host = osl::MatchNameCase(path);
    char* resolved = ::realpath(host.c_str(), nullptr);
    if (resolved != nullptr) {
        target.Set(resolved);
        std::free(resolved);
    }
}

// A file that exists but that we could not have opened for writing (its
// write bits all cleared, or refused to us) is not replaced behind its back.
bool MayReplace(const char* target)
{
    struct stat st;
    if (osl::stat(target, &st) != 0)
        return true;
    if (!S_ISREG(st.st_mode))
        return false;
    if ((st.st_mode & 0222) == 0)
        return false;
    FILE* f = osl::fopen(target, "r+b");
    if (f == nullptr)
        return false;
    std::fclose(f);
    return true;
}

// Whether a folder entry is a temporary file of a save of this target:
// "<name>.XXXXXXXX.tmp" with eight hexadecimal digits.
bool IsTemporaryOf(const char* entry, const char* name, size_t name_length)
{
    if (std::strncmp(entry, name, name_length) != 0)
        return false;
    const char* rest = entry + name_length;
    if (std::strlen(rest) != 13 || rest[0] != '.' || std::strcmp(rest + 9, ".tmp") != 0)
        return false;
    for (int i = 1; i <= 8; ++i) {
        char c = rest[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// Temporary files that an interrupted save of the same target left behind.
void RemoveStaleTemporaries(const TString& target)
{
    const char* name = GetFileName(target);
    TString folder;
    folder.Set(target.c_str(), unsigned(name - target.c_str()));
    size_t name_length = std::strlen(name);
    FileList entries;
    ListFiles(folder.c_str(), entries, false);
    TString stale;
    for (const TString* entry : entries) {
        if (IsTemporaryOf(entry->c_str(), name, name_length)) {
            stale.Set(folder);
            stale.Concat(*entry);
            osl::remove(stale.c_str());
        }
    }
}

}  // namespace

bool ReplaceFileContents(const char* path, const void* bytes, unsigned int size)
{
    if (path == nullptr || path[0] == 0 || (bytes == nullptr && size != 0))
        return false;
    TString target;
    ResolveSaveTarget(path, target);
    if (!MayReplace(target.c_str()))
        return false;
    RemoveStaleTemporaries(target);
    // The temporary file lies beside the target, so the rename stays within
    // one file system and is atomic. "x" refuses a name that exists already.
    static unsigned int l_serial = 0;
    TString temp;
    FILE* f = nullptr;
    for (int attempt = 0; attempt < 16 && f == nullptr; ++attempt) {
        uint32_t tag = ClockMilliseconds32() * 2654435761u + ++l_serial * 40503u;
        temp.Printf("%s.%08X.tmp", target.c_str(), unsigned(tag));
        f = osl::fopen(temp.c_str(), "wbx");
        if (f == nullptr && errno != EEXIST)
            return false;
    }
    if (f == nullptr)
        return false;
    bool ok = size == 0 || std::fwrite(bytes, size, 1, f) == 1;
    ok = osl::fsync(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok)
        ok = osl::ReplaceFile(temp.c_str(), target.c_str()) == 0;
    if (!ok)
        osl::remove(temp.c_str());
    return ok;
}

bool SaveFile(const char* name, const unsigned char* data, unsigned int size, PathID id)
{
    const char* path = FullPath(name, id);
    return ReplaceFileContents(path, data, size) && size != 0;
}

const char* GetFileName(const TString& path)
{
    const char* text = path.c_str();
    for (unsigned int i = path.Length(); i > 0; --i) {
        if (text[i - 1] == '/' || text[i - 1] == '\\')
            return text + i;
    }
    return text;
}

void RemoveFileName(TString& path)
{
    const char* name = GetFileName(path);
    path.Truncate(unsigned(name - path.c_str()));
}

namespace {

// Examines one prefix of a path: fine when it is a folder, created when
// missing, ENOTDIR when it is something else.
bool TestOrCreate(const char* prefix, unsigned int mode)
{
    struct stat st;
    if (osl::stat(prefix, &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    if (osl::mkdir(prefix, mode_t(mode)) == 0)
        return true;
    // Made by somebody else in the meantime.
    return errno == EEXIST && osl::stat(prefix, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int mkpath(const char* path, unsigned int mode)
{
    if (path == nullptr || path[0] == 0) {
        errno = ENOENT;
        return -1;
    }
    char* copy = strdup(path);
    if (copy == nullptr)
        return -1;
    bool ok = true;
    for (char* p = copy; ok && (p = std::strchr(p, '/')) != nullptr; ++p) {
        if (p == copy || p[-1] == '/')
            continue;  // a leading or doubled slash
        *p = 0;
        ok = TestOrCreate(copy, mode);
        *p = '/';
    }
    if (ok)
        ok = TestOrCreate(copy, mode);
    int saved = errno;
    std::free(copy);
    errno = saved;
    return ok ? 0 : -1;
}

void MakePathForFile(const TString& path)
{
    static TString l_scratch;
    l_scratch.Set(path);
    for (unsigned int i = 0; i < l_scratch.Length(); ++i) {
        if (l_scratch[i] == '\\')
            l_scratch[i] = '/';
    }
    // A bare name lives in the current folder, which needs nothing made.
    const char* slash = std::strrchr(l_scratch.c_str(), '/');
    if (slash == nullptr)
        return;
    l_scratch.Truncate(unsigned(slash - l_scratch.c_str()) + 1);
    mkpath(l_scratch.c_str(), 0777);
}

void ListFiles(const char* folder, FileList& list, bool prefix)
{
    list.Clear();
    bool here = folder == nullptr || folder[0] == 0;
    DIR* dir = osl::opendir(here ? "." : folder);
    if (dir == nullptr)
        return;
    size_t n = here ? 0 : std::strlen(folder);
    bool ends_with_separator = n > 0 && (folder[n - 1] == '/' || folder[n - 1] == '\\');
    while (struct dirent* entry = readdir(dir)) {
        TString* item = new TString();
        if (prefix && !here) {
            item->Set(folder);
            if (!ends_with_separator)
                item->Concat('/');
        }
        item->Concat(entry->d_name);
        if (list.Add(item) == 0) {
            delete item;
            break;
        }
    }
    closedir(dir);
}

bool ExistsFile(const char* path)
{
    struct stat st;
    return path != nullptr && osl::stat(path, &st) == 0;
}

unsigned int GetFileSize(const char* path)
{
    struct stat st;
    if (path == nullptr || osl::stat(path, &st) != 0 || uint64_t(st.st_size) > UINT32_MAX)
        return 0;
    return unsigned(st.st_size);
}

unsigned int GetFileSize(FILE* file)
{
    if (file == nullptr)
        return 0;
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    if (end < 0 || uint64_t(end) > UINT32_MAX)
        return 0;
    return unsigned(end);
}

unsigned int GetFileTime(const char* path)
{
    struct stat st;
    if (path == nullptr || osl::stat(path, &st) != 0 || st.st_mtime < 0)
        return 0;
    return unsigned(st.st_mtime);
}

const int* GetQuickUnicode(const TString& text)
{
    static int l_buffer[1024];
    unsigned int n = text.Length() < 1023 ? text.Length() : 1023;
    for (unsigned int i = 0; i < n; ++i)
        l_buffer[i] = static_cast<signed char>(text[i]);
    l_buffer[n] = 0;
    return l_buffer;
}

}  // namespace QM
