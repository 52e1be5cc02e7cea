#pragma once

#include "engine/core/QM2String.h"

// The extraction kit: ZIP archives held in memory, read through minizip.
// Passwords are not supported; encrypted entries fail to unpack.
//
// Entry names are outside input and are judged by QM::IsSafeArchiveName before
// anything is made for them.

// One entry of an archive. Asked for index -1, GetZipItem puts the number of
// entries into index instead.
struct ZIPENTRY {
    int index;
    // The path inside the archive as stored; empty when the stored name does
    // not fit or holds a zero byte, so that no other name stands in for it.
    char name[1024];
    unsigned long long unc_size;
    unsigned long long comp_size;
};

// The bytes must stay in place until CloseZipU. Null when they are no
// readable archive (or a password is given).
void* OpenZip(const void* bytes, unsigned int size, const char* password);
// 0 on success.
int GetZipItem(void* zip, int index, ZIPENTRY* entry);
// Inflates the entry into the buffer; 0 only when exactly its stored size came
// out, no byte more, and the checksum matched. A buffer smaller than the
// entry fails.
int UnzipItem(void* zip, int index, void* buffer, unsigned int size);
void CloseZipU(void* zip);

namespace QM {

// Entries larger than this are refused: the size is the archive's word.
inline constexpr unsigned long long unzip_max_entry_size = 64ull << 20;

// An entry name that stays inside the folder it is unpacked into: not empty,
// no ':', no leading separator, and no empty or ".." component, with both '/'
// and '\' taken as separators.
bool IsSafeArchiveName(const char* name);

// Writes every entry of the archive into the folder (folder text + entry
// name; the folder text ends with '/', null or empty for the current folder).
// Empty entries are skipped. True when every entry was written; an entry that
// does not unpack ends the run with false, a refused name or a failed write
// makes the result false while the others are still written.
bool UnzipToFolder(const unsigned char* data, unsigned int size, const char* folder);
// The archive read whole from a full path.
bool UnzipToFolder(const TString& file, const TString& folder);
// The first non-empty entry whose whole path equals name ignoring case, into
// a new[] buffer the caller deletes. True only when it was found and
// unpacked; otherwise the outputs are left as they were.
bool UnzipSingleFile(unsigned char*& out, unsigned int& out_size, const char* file, const char* name);

}  // namespace QM
