/*
 * Turns a host name into IPv4 addresses without letting a slow resolver hold the caller past its
 * time limit. Dotted addresses are answered on the spot; other names go to a detached thread,
 * which fills a shared Lookup and signals the waiting caller. A replaceable resolver, kept under
 * its own lock, can stand in for getaddrinfo.
 */
#include "oslib/socket/socket.h"

#include <arpa/inet.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace osl {

namespace {

// One lookup, shared by the waiting caller and the task that resolves: the
// last of the two to let go frees it.
struct Lookup {
    std::mutex lock;
    std::condition_variable done_signal;
    bool done = false;
    bool resolved = false;
    std::vector<uint32_t> addresses;
};

std::mutex l_resolver_lock;
HostResolver l_resolver;

bool ResolveWithHost(const std::string& name, std::vector<uint32_t>& addresses)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type getaddrinfo may list an address once per type; asking for streams
    // alone avoids such repeats.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* list = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0)
        return false;
    for (const addrinfo* a = list; a != nullptr; a = a->ai_next) {
        if (a->ai_family == AF_INET && a->ai_addrlen >= sizeof(sockaddr_in))
            addresses.push_back(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
    }
    freeaddrinfo(list);
    return !addresses.empty();
}

}  // namespace

bool LookUpHost(const char* name, double seconds, std::vector<uint32_t>& addresses)
{
    addresses.clear();
    if (name == nullptr || name[0] == 0)
        return false;
    in_addr dotted{};
    if (inet_pton(AF_INET, name, &dotted) == 1) {
        addresses.push_back(dotted.s_addr);
        return true;
    }
    // Written this way round so that NaN is refused too, along with zero and negative limits.
    if (!(seconds > 0.0))
        return false;
    // Copied under the lock and called outside it, so a slow resolver does not hold up
    // SetHostResolver, and a later change leaves this lookup alone.
    HostResolver resolver;
    {
        std::lock_guard<std::mutex> hold(l_resolver_lock);
        resolver = l_resolver;
    }
    auto lookup = std::make_shared<Lookup>();
    try {
        std::thread([lookup, resolver, host = std::string(name)] {
            std::vector<uint32_t> found;
            bool resolved = resolver ? resolver(host, found) : ResolveWithHost(host, found);
            std::lock_guard<std::mutex> hold(lookup->lock);
            lookup->resolved = resolved && !found.empty();
            lookup->addresses.swap(found);
            lookup->done = true;
            lookup->done_signal.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    std::unique_lock<std::mutex> hold(lookup->lock);
    // The predicate is tested under the lock, so an answer that came before the wait is not missed
    // and a spurious wakeup does not end it.
    if (!lookup->done_signal.wait_for(hold, std::chrono::duration<double>(seconds), [&] { return lookup->done; }))
        return false;
    if (!lookup->resolved)
        return false;
    addresses = lookup->addresses;
    return true;
}

void SetHostResolver(HostResolver resolver)
{
    std::lock_guard<std::mutex> hold(l_resolver_lock);
    l_resolver = std::move(resolver);
}

}  // namespace osl
