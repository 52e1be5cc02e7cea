#pragma once

#include "oslib/exec/exec.h"
#include "oslib/exec/types.h"

// icon.library and the Workbench start. On the host every start is a shell
// start; the program's icon is made of its tool-types file (KEY=VALUE lines
// in "<program>.tooltypes" beside it) and the shell's KEY=VALUE arguments,
// which replace file entries of the same key. osl::StartupFromShell makes the
// start-up message main reads.

struct DiskObject {
    STRPTR* do_ToolTypes = nullptr;
};

struct WBArg {
    BPTR wa_Lock;
    STRPTR wa_Name;
};

struct WBStartup {
    struct Message sm_Message;
    int32 sm_NumArgs = 0;
    struct WBArg* sm_ArgList = nullptr;
};

// The icon of a file in the current folder; null when it has none.
struct DiskObject* GetDiskObject(CONST_STRPTR name);
void FreeDiskObject(struct DiskObject* object);
// The value of a tool type ("KEY=VALUE" gives VALUE, "KEY" alone ""), the
// key compared without regard to case; null when missing.
STRPTR FindToolType(STRPTR* tool_types, CONST_STRPTR name);

namespace osl {

// The start-up message of a host start: one argument, the program in its
// folder. The shell arguments become tool types of the program's icon.
struct WBStartup* StartupFromShell(int argc, char** argv);

}  // namespace osl
