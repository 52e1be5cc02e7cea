#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <string>

// The C library's file calls as the engine makes them. The target systems'
// file systems ignore letter case, so a path that does not exist as written
// is looked up again, folder by folder, ignoring case: data files copied in
// any case are found. A file created through these calls replaces an existing
// one whose name differs only in case instead of landing beside it.
namespace osl {

FILE* fopen(const char* path, const char* mode);
int stat(const char* path, struct stat* st);
DIR* opendir(const char* path);
int mkdir(const char* path, mode_t mode);
// Puts the file from in the place of to in one step (a reader sees the old
// file or the new one, never a mix). A file that is replaced passes its
// protection bits on, and the new name is made durable: the folder that
// holds it is synced. 0, or -1 with errno set.
int ReplaceFile(const char* from, const char* to);
int remove(const char* path);
// Flushes the stream and asks the system to put its data on the disk.
int fsync(FILE* file);

// The path as it exists on the host: every component that is missing as
// written but present in another case is replaced by the name found (the
// first in the folder's own order); the rest stays as written.
std::string MatchNameCase(const char* path);

}  // namespace osl
