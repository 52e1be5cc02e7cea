/*
 * Answers whether the internet is available from a stored status, without any probe.
 */
#include "game/frontend/Sockets.h"

namespace QM {

int internet_status = -1;

void ResetInternetAvailableStatus()
{
    internet_status = -1;
}

bool IsInternetAvailable(const char* url)
{
    (void)url;
    if (internet_status < 0)
        internet_status = 0;
    return internet_status == 1;
}

}  // namespace QM
