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
