/*
 * Passes the address to the host's launcher; the tags are ignored.
 */
#include "oslib/openurl/openurl.h"

#include "oslib/host/Launch.h"

uint32 URL_OpenA(CONST_STRPTR url, struct TagItem* tags)
{
    (void)tags;
    return osl::LaunchWebAddress(url) ? TRUE : FALSE;
}
