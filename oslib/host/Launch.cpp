/*
 * Checks a web address and starts xdg-open on it as a separate process, with a detached thread
 * collecting its exit status.
 */
#include "oslib/host/Launch.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace osl {

bool IsOpenableWebAddress(const char* url)
{
    if (url == nullptr)
        return false;
    size_t scheme;
    if (strncasecmp(url, "http://", 7) == 0)
        scheme = 7;
    else if (strncasecmp(url, "https://", 8) == 0)
        scheme = 8;
    else
        return false;
    // A scheme with nothing after it is refused.
    if (url[scheme] == 0)
        return false;
    // Read as unsigned so that bytes from 0x80 up, as in UTF-8 text, do not count as negative and
    // fail the test.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(url); *p != 0; ++p) {
        if (*p < 0x20 || *p == 0x7F)
            return false;
    }
    return true;
}

bool LaunchWebAddress(const char* url)
{
    if (!IsOpenableWebAddress(url))
        return false;
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(url), nullptr};
    pid_t pid;
    // Success means only that the process started; the opener's own result is not reported.
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    // The opener returns once the browser is on its way; reap it without
    // making the game wait.
    std::thread([pid] {
        int status;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace osl
