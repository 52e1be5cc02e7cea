/*
 * Unpacks ZIP archives held in memory by giving minizip a set of stream callbacks over the bytes.
 * OpenZip records the position of each readable entry, GetZipItem and UnzipItem jump to one by
 * index, and CloseZipU ends the use. The calls on one handle share minizip's current position, so
 * they must not overlap between threads. The functions in QM build on these four: they open the
 * archive, ask for the count with index -1, go through the entries and close it before the bytes
 * are freed.
 */
#include "engine/core/Unzipper.h"

#include <strings.h>
#include <unzip.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/FileIO.h"

namespace {

// The archive bytes as minizip's stream.
struct MemoryStream {
    const unsigned char* data;
    uint64_t size;
    uint64_t pos;
};

struct Archive {
    MemoryStream stream;
    unzFile file;
    // Where each entry's central record starts, in archive order: found once,
    // so that an index is reached in one step.
    std::vector<unz64_file_pos> entries;
};

// The stream arrives as the opaque pointer set in OpenZip, so the file name is ignored. Write
// modes are refused because the bytes are the caller's and const.
voidpf ZCALLBACK OpenMemory(voidpf opaque, const void*, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_WRITE) != 0)
        return nullptr;
    MemoryStream* stream = static_cast<MemoryStream*>(opaque);
    stream->pos = 0;
    return stream;
}

uLong ZCALLBACK ReadMemory(voidpf, voidpf handle, void* buffer, uLong size)
{
    MemoryStream* stream = static_cast<MemoryStream*>(handle);
    // A read at the end gives fewer bytes than asked: with size 100 and pos 90, a request for 32
    // returns 10.
    uint64_t left = stream->pos < stream->size ? stream->size - stream->pos : 0;
    uLong n = left < size ? uLong(left) : size;
    std::memcpy(buffer, stream->data + stream->pos, n);
    stream->pos += n;
    return n;
}

uLong ZCALLBACK WriteMemory(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK TellMemory(voidpf, voidpf handle)
{
    return static_cast<MemoryStream*>(handle)->pos;
}

long ZCALLBACK SeekMemory(voidpf, voidpf handle, ZPOS64_T offset, int origin)
{
    MemoryStream* stream = static_cast<MemoryStream*>(handle);
    uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = stream->pos;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = stream->size;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    // Testing offset first keeps the subtraction from wrapping, and base + offset is never formed
    // for a value that could overflow. With size 100 and base 60, offset 40 lands on the end and
    // is allowed, while 41 is refused. The offset is unsigned, so a negative one arrives as a huge
    // value and fails.
    if (offset > stream->size || base > stream->size - offset)
        return -1;
    stream->pos = base + offset;
    return 0;
}

// Nothing to release: the bytes belong to the caller and the stream is part of Archive.
int ZCALLBACK CloseMemory(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK ErrorMemory(voidpf, voidpf)
{
    return 0;
}

// An archive with no entries is its end record alone, which minizip does not
// find at offset 0: "PK\5\6", zero counts, sizes and offset, and the comment.
bool IsEmptyArchive(const unsigned char* bytes, unsigned int size)
{
    if (size < 22 || std::memcmp(bytes, "PK\5\6", 4) != 0)
        return false;
    for (unsigned int i = 4; i < 20; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    // The comment length is stored low byte first and must account for the rest of the bytes
    // exactly: 5 and 1 give 261, so size has to be 283.
    return 22u + (bytes[20] | unsigned(bytes[21]) << 8) == size;
}

}  // namespace

void* OpenZip(const void* bytes, unsigned int size, const char* password)
{
    if (bytes == nullptr || size == 0 || password != nullptr)
        return nullptr;
    Archive* archive = new (std::nothrow) Archive();
    if (archive == nullptr)
        return nullptr;
    archive->stream = {static_cast<const unsigned char*>(bytes), size, 0};
    // minizip copies this table, so it may be a local, but it keeps the stream pointer. That is
    // why the stream lives in the heap-allocated Archive.
    zlib_filefunc64_def functions = {OpenMemory,  ReadMemory,   WriteMemory, TellMemory,
                                     SeekMemory,  CloseMemory,  ErrorMemory, &archive->stream};
    archive->file = unzOpen2_64("", &functions);
    if (archive->file == nullptr) {
        if (!IsEmptyArchive(archive->stream.data, size)) {
            delete archive;
            return nullptr;
        }
        // This handle has a null file and no entries. The index checks in GetZipItem and UnzipItem
        // turn back every index before file is used.
        return archive;
    }
    // The entry count in the directory's end record is the archive's word:
    // only records that can be read count, so a damaged directory ends the list.
    int status = unzGoToFirstFile(archive->file);
    while (status == UNZ_OK) {
        unz64_file_pos pos;
        if (unzGetFilePos64(archive->file, &pos) != UNZ_OK)
            break;
        archive->entries.push_back(pos);
        status = unzGoToNextFile(archive->file);
    }
    return archive;
}

int GetZipItem(void* zip, int index, ZIPENTRY* entry)
{
    Archive* archive = static_cast<Archive*>(zip);
    if (archive == nullptr || entry == nullptr)
        return 1;
    // Writes the count alone; the name and sizes keep what they held.
    if (index == -1) {
        entry->index = int(archive->entries.size());
        return 0;
    }
    if (index < 0 || size_t(index) >= archive->entries.size())
        return 1;
    if (unzGoToFilePos64(archive->file, &archive->entries[size_t(index)]) != UNZ_OK)
        return 1;
    unz_file_info64 info;
    // minizip ends the name with a zero only when it is shorter than the buffer, so the stored
    // length has to be tested before strlen may run on it.
    if (unzGetCurrentFileInfo64(archive->file, &info, entry->name, sizeof(entry->name), nullptr, 0,
                                nullptr, 0) != UNZ_OK)
        return 1;
    // minizip cuts a long name to the buffer: a cut name would be another path.
    if (info.size_filename >= sizeof(entry->name) || std::strlen(entry->name) != info.size_filename)
        entry->name[0] = 0;
    entry->index = index;
    entry->unc_size = info.uncompressed_size;
    entry->comp_size = info.compressed_size;
    return 0;
}

// The result tells the stage that failed: 1 for no such entry or an unreadable record, 2 for the
// buffer, 3 for opening, 4 for the length, 5 for closing. The entry is closed after a failed read
// too, and a 4 is not replaced by a 5.
int UnzipItem(void* zip, int index, void* buffer, unsigned int size)
{
    Archive* archive = static_cast<Archive*>(zip);
    if (archive == nullptr || index < 0 || size_t(index) >= archive->entries.size())
        return 1;
    if (unzGoToFilePos64(archive->file, &archive->entries[size_t(index)]) != UNZ_OK)
        return 1;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(archive->file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return 1;
    // Tested before the entry is opened, so nothing needs closing on this way out. An empty entry
    // may come with a null buffer.
    if (info.uncompressed_size > size || (info.uncompressed_size != 0 && buffer == nullptr))
        return 2;
    // Bit 0: encrypted, which needs the password this kit never has.
    if ((info.flag & 1) != 0 || unzOpenCurrentFile(archive->file) != UNZ_OK)
        return 3;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    uint64_t got = 0;
    int status = 0;
    while (got < info.uncompressed_size) {
        uint64_t want = info.uncompressed_size - got;
        // Asks for at most 1 GiB at a time, because minizip reports the number of bytes read as a
        // signed int.
        int n = unzReadCurrentFile(archive->file, out + got, unsigned(want < (1u << 30) ? want : (1u << 30)));
        // Zero means the data ended early and a negative value is an error; both leave got short,
        // which becomes status 4 below.
        if (n <= 0)
            break;
        got += unsigned(n);
    }
    unsigned char extra;
    // One byte more is asked for, and any answer but 0 is a failure, just like a short result. An
    // empty entry skips the loop and still takes this test.
    if (got != info.uncompressed_size || unzReadCurrentFile(archive->file, &extra, 1) != 0)
        status = 4;
    // Reports a checksum mismatch once the whole entry was read.
    if (unzCloseCurrentFile(archive->file) != UNZ_OK && status == 0)
        status = 5;
    return status;
}

void CloseZipU(void* zip)
{
    Archive* archive = static_cast<Archive*>(zip);
    if (archive == nullptr)
        return;
    // Closed before the Archive is deleted, since minizip still holds the pointer to its stream.
    if (archive->file != nullptr)
        unzClose(archive->file);
    delete archive;
}

namespace QM {

bool IsSafeArchiveName(const char* name)
{
    if (name == nullptr || name[0] == 0 || name[0] == '/' || name[0] == '\\' ||
        std::strchr(name, ':') != nullptr)
        return false;
    const char* start = name;
    // The final zero ends a component just as a separator does, so the last one is judged too. In
    // "a/../b" the second component is refused, in "a//b" the empty one. "dir/" fails as well,
    // because nothing follows its separator.
    for (const char* p = name;; ++p) {
        if (*p == '/' || *p == '\\' || *p == 0) {
            size_t n = size_t(p - start);
            if (n == 0 || (n == 2 && start[0] == '.' && start[1] == '.'))
                return false;
            if (*p == 0)
                return true;
            start = p + 1;
        }
    }
}

bool UnzipToFolder(const unsigned char* data, unsigned int size, const char* folder)
{
    void* zip = OpenZip(data, size, nullptr);
    if (zip == nullptr)
        return false;
    ZIPENTRY entry;
    GetZipItem(zip, -1, &entry);
    int count = entry.index;
    bool result = true;
    unsigned char* scratch = nullptr;
    unsigned int scratch_size = 0;
    TString path;
    for (int i = 0; i < count; ++i) {
        if (GetZipItem(zip, i, &entry) != 0) {
            result = false;
            break;
        }
        // Has to come before the name check: folder entries such as "dir/" have no data, and their
        // trailing separator would make the result false.
        if (entry.unc_size == 0)
            continue;
        // Names are judged before anything is made for them.
        if (!IsSafeArchiveName(entry.name)) {
            result = false;
            continue;
        }
        if (entry.unc_size > unzip_max_entry_size) {
            result = false;
            break;
        }
        // Loses nothing, since the limit just tested fits in 32 bits.
        unsigned int n = unsigned(entry.unc_size);
        // The buffer only grows: sizes 100, 40, 300 allocate for the first and third. When memory
        // runs out, scratch is null and the next test ends the run.
        if (n > scratch_size) {
            delete[] scratch;
            scratch = new (std::nothrow) unsigned char[n];
            scratch_size = scratch != nullptr ? n : 0;
        }
        if (scratch == nullptr || UnzipItem(zip, i, scratch, n) != 0) {
            result = false;
            break;
        }
        path.Set(folder != nullptr ? folder : "");
        // Marks where the entry's name begins, so that the folder text is left as given: "out/"
        // and "a\b" become "out/a/b".
        unsigned int name_at = path.Length();
        path.Concat(entry.name);
        // Some archivers separate with '\'; on the host that is part of a name.
        for (unsigned int c = name_at; c < path.Length(); ++c) {
            if (path[c] == '\\')
                path[c] = '/';
        }
        // Runs after the separators are changed, so that it works on the same path as SaveFile.
        MakePathForFile(path);
        if (!SaveFile(path.c_str(), scratch, n, PATH_FULL))
            result = false;
    }
    delete[] scratch;
    CloseZipU(zip);
    return result;
}

bool UnzipToFolder(const TString& file, const TString& folder)
{
    unsigned char* data = nullptr;
    unsigned int size = 0;
    if (!LoadFile(file.c_str(), data, size, PATH_FULL, true))
        return false;
    // The archive is read in place, so data is deleted only after this call has closed it.
    bool result = UnzipToFolder(data, size, folder.c_str());
    delete[] data;
    return result;
}

bool UnzipSingleFile(unsigned char*& out, unsigned int& out_size, const char* file, const char* name)
{
    if (name == nullptr)
        return false;
    unsigned char* data = nullptr;
    unsigned int size = 0;
    if (!LoadFile(file, data, size, PATH_FULL, true))
        return false;
    bool result = false;
    void* zip = OpenZip(data, size, nullptr);
    if (zip != nullptr) {
        ZIPENTRY entry;
        GetZipItem(zip, -1, &entry);
        int count = entry.index;
        for (int i = 0; i < count; ++i) {
            // An entry that cannot be read is passed over here and does not end the search. The
            // whole stored path is compared, so "a.xml" does not find "data/a.xml".
            if (GetZipItem(zip, i, &entry) != 0 || entry.unc_size == 0 || strcasecmp(entry.name, name) != 0)
                continue;
            if (entry.unc_size <= unzip_max_entry_size) {
                unsigned int n = unsigned(entry.unc_size);
                unsigned char* buffer = new (std::nothrow) unsigned char[n];
                if (buffer != nullptr && UnzipItem(zip, i, buffer, n) == 0) {
                    // The outputs are set only after a complete unpack, and the buffer then
                    // belongs to the caller.
                    out = buffer;
                    out_size = n;
                    result = true;
                } else {
                    delete[] buffer;
                }
            }
            // The first match settles the search even when it was too large or did not unpack; a
            // later entry of the same name is not tried.
            break;
        }
        CloseZipU(zip);
    }
    delete[] data;
    return result;
}

}  // namespace QM
