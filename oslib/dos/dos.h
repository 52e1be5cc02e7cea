#pragma once

#include "oslib/exec/types.h"

// dos.library calls the engine makes. Of the devices only "URL:" is known
// here: opening "URL:<address>" hands the address to the browser launcher.
enum : int32 { MODE_OLDFILE = 1005, MODE_NEWFILE = 1006, MODE_READWRITE = 1004 };

BPTR Open(CONST_STRPTR name, int32 mode);
int32 Close(BPTR file);
// The window used for the process's system requesters; (APTR)-1 turns them off.
// Returns the previous value.
APTR SetProcWindow(APTR window);

// Folder locks. A lock names a host folder; GetProgramDir's lock belongs to
// the system and is never unlocked.
BPTR Lock(CONST_STRPTR name, int32 mode);
void UnLock(BPTR lock);
BPTR GetProgramDir();
// Makes the lock the current folder (names without a volume are looked up
// there by the libraries) and returns the previous one (0: the host's).
BPTR CurrentDir(BPTR lock);
enum : int32 { ACCESS_READ = -2, DN_FULLPATH = 1 };
// The full path of the lock's folder into the buffer; FALSE when it does not fit.
BOOL DevNameFromLock(BPTR lock, STRPTR buffer, int32 length, int32 mode);
// Joins a name to a path with '/' (none after ':' or '/'); FALSE when the
// buffer is too short.
BOOL AddPart(STRPTR path, CONST_STRPTR name, uint32 size);

// Environment variables: GVF_GLOBAL_ONLY a variable of ENV:, GVF_SAVE_VAR
// also kept in ENVARC: across restarts. A name may hold folders ("a/b") but
// no empty, "." or ".." part. A size of -1 means the value's length.
enum : uint32 { GVF_GLOBAL_ONLY = 0x100, GVF_SAVE_VAR = 0x1000 };
BOOL SetVar(CONST_STRPTR name, CONST_STRPTR value, int32 size, uint32 flags);
// The value into the buffer (zero-terminated, cut to fit); its length, or -1.
int32 GetVar(CONST_STRPTR name, STRPTR buffer, int32 size, uint32 flags);

namespace osl {

// The host folder of a lock, "" for none.
const char* LockPath(BPTR lock);

}  // namespace osl
