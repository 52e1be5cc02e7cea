// Web addresses split into host, path and query, and the host into the name
// and port a connection uses.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/QM2String.h"
#include "engine/online/Sockets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string url(reinterpret_cast<const char*>(data), size);
    url = url.c_str();
    QM::TString host, path, query, name;
    if (QM::DecomposeURL(url.c_str(), &host, &path, &query) == url.empty())
        __builtin_trap();
    if (host.Length() + path.Length() > url.size() || query.Length() > url.size())
        __builtin_trap();
    unsigned short port = 0;
    if (QM::SplitHostPort(host, name, port) && (port == 0 || name.IsEmpty() || name.Length() > host.Length()))
        __builtin_trap();
    return 0;
}
