#pragma once

// TCP sockets as both target systems' C libraries offer them: the BSD calls
// socket, connect, send, recv, poll, ioctl(FIONBIO), getsockopt and close,
// with their usual headers. On Linux they are the host's own; host names are
// looked up by osl::LookUpHost (over getaddrinfo).
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

// A send to a peer that has closed must fail with an error, never end the
// program: on Linux that needs this flag (the target libraries raise no
// signal for it).
#ifndef MSG_NOSIGNAL
#define MSG_NOSIGNAL 0
#endif

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace osl {

// A host's IPv4 addresses within a time limit, which gethostbyname cannot
// give: a dotted address at once, a name through the host's resolver on a
// task of its own. The addresses are in network order, in the resolver's
// order; false when the name does not resolve within the seconds. A lookup
// that outlasts them goes on alone and its answer is dropped.
bool LookUpHost(const char* name, double seconds, std::vector<uint32_t>& addresses);

// Test seam: answers name lookups in place of the host's resolver (an empty
// function gives the resolver back). It runs on the lookup's own task and
// may take as long as it likes.
using HostResolver = std::function<bool(const std::string& name, std::vector<uint32_t>& addresses)>;
void SetHostResolver(HostResolver resolver);

}  // namespace osl
