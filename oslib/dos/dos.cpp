#include "oslib/dos/dos.h"

#include <strings.h>

#include "oslib/host/Launch.h"

namespace {

APTR l_proc_window = nullptr;

// The handle of an address handed to the launcher: nothing to read, so one
// shared token serves every open.
char l_url_handle_token;

}  // namespace

BPTR Open(CONST_STRPTR name, int32 mode)
{
    if (name == nullptr || mode != MODE_OLDFILE)
        return 0;
    if (strncasecmp(name, "URL:", 4) != 0)
        return 0;
    if (!osl::LaunchWebAddress(name + 4))
        return 0;
    return reinterpret_cast<BPTR>(&l_url_handle_token);
}

int32 Close(BPTR file)
{
    return file != 0 ? TRUE : FALSE;
}

APTR SetProcWindow(APTR window)
{
    APTR old = l_proc_window;
    l_proc_window = window;
    return old;
}
