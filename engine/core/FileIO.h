#pragma once

#include <cstdio>

#include "engine/core/Array.h"
#include "engine/core/QM2String.h"
#include "engine/core/RefCounting.h"

// Every file the engine writes goes through the atomic save
// (ReplaceFileContents below). TextCrypt::EnCrypt answers false (text kept)
// when it cannot make the container: callers that save it should check.

namespace QM {

// The game's company and application; the per-user folders are named after them.
extern const char* company_name;
extern const char* application_name;

// Where a file name starts from.
enum PathID {
    PATH_RESOURCES = 0,      // the program's data: PROGDIR:res/
    PATH_DOCUMENTS = 1,      // ENVARC:company/application/ (created at start)
    PATH_CACHE = 2,          // T:company/application/ (created at start)
    PATH_TEMP = 3,           // T:company/application/
    PATH_PROGRAM = 4,        // PROGDIR:
    PATH_RESOURCES_ALT = 5,  // PROGDIR:res/
    PATH_PROGRAM_TEMP = 6,   // PROGDIR:tmp/
    PATH_SAVE_DATA = 7,      // ENVARC:company/application/: settings and scores
    PATH_FULL = 8,           // the name is a full path already
    PATH_COUNT = 9
};

// The nine root texts for a company and application, each ending with '/'
// (PATH_FULL: empty). The volumes are the host folders the stand-in layer
// gives them.
void FormatPathRoots(TString (&roots)[PATH_COUNT], const char* company, const char* application);

// The roots of this program (company_name, application_name), made on first
// use; the folders of PATH_DOCUMENTS and PATH_CACHE are created then.
class PathBuilder {
public:
    static PathBuilder& Access();

    // root + name (a null name adds nothing). The text lives in one string
    // shared by every call, LoadFile, SaveFile and FileData: copy it before
    // the next file call.
    const char* BuildCPath(const char* name, PathID id);
    // root + folder + name, each skipped when null; no separator is added.
    const char* BuildCPath(const char* folder, const char* name, PathID id);

    const TString& Root(PathID id) const { return roots[id]; }

private:
    PathBuilder();

    TString roots[PATH_COUNT];
    TString result;
};

enum FileType {
    FILE_TYPE_NONE = 0,
    FILE_TYPE_PNG = 1,
    FILE_TYPE_DDS = 2,
    FILE_TYPE_JPEG = 3,
    FILE_TYPE_PDF = 4,
    FILE_TYPE_MP3 = 5,
    FILE_TYPE_OGG = 6,
    FILE_TYPE_WAV = 7,
    FILE_TYPE_MP4 = 8
};

// By the first three characters after the name's last '.', any case.
FileType FileTypeFromFileName(const TString& name);

// A whole file in memory (malloc, not zero-terminated); data is null when the
// file could not be read.
class FileData : public RefCounting {
public:
    FileData() = default;
    FileData(const char* name, PathID id);
    ~FileData() override;

    unsigned char* data = nullptr;
    unsigned int size = 0;
    unsigned int allocated = 0;
    TString name;
    TString path;
    FileType type = FILE_TYPE_NONE;
};

// Reads a whole file. With use_new the buffer comes from new[] (free it with
// delete[]), otherwise from malloc (free). An empty, missing or short file
// gives false with null and 0.
bool LoadFile(const char* name, unsigned char*& data, unsigned int& size, PathID id, bool use_new);
// Replaces the file with the bytes through a temporary file in the same folder
// (written, synced, then renamed over the old one), so a failed save leaves the
// old file as it was. Folders are not created. A save of 0 bytes leaves an
// empty file and reports false.
bool SaveFile(const char* name, const unsigned char* data, unsigned int size, PathID id);
// The writer behind SaveFile and TString::SaveToFile: true when every byte
// reached the new file and it replaced the old one. A symbolic link is saved
// through to the file it points at; a file we could not have opened for
// writing (mode 0444, say) is refused and kept. Temporary files
// ("<name>.XXXXXXXX.tmp") that killed saves of the same target left behind
// are removed.
bool ReplaceFileContents(const char* path, const void* bytes, unsigned int size);

// Just after the last '/' or '\', or the start of the text.
const char* GetFileName(const TString& path);
// Cuts the text after its last '/' or '\'; a text without one becomes empty.
void RemoveFileName(TString& path);

// Creates every missing folder of the path; 0, or -1 with errno set (ENOTDIR
// when a component is a file).
int mkpath(const char* path, unsigned int mode);
// Creates the folders a file at this path needs (none for a name without a
// '/'); failures show later, when the file is written.
void MakePathForFile(const TString& path);

typedef Array<TString*, DeletePolicy_Delete> FileList;
// Replaces the list with one string per folder entry, in the folder's order
// ("." and ".." included); with prefix each is "folder/name". An empty or null
// folder is the current folder, and its entries get no prefix.
void ListFiles(const char* folder, FileList& list, bool prefix);

bool ExistsFile(const char* path);
// Bytes and modification time in seconds; 0 when the file cannot be examined.
unsigned int GetFileSize(const char* path);
unsigned int GetFileSize(FILE* file);
unsigned int GetFileTime(const char* path);

// The string's bytes widened with their sign into a static buffer of 1024
// values, zero-terminated; at most 1023 bytes are taken.
const int* GetQuickUnicode(const TString& text);

}  // namespace QM
