// Replies of a web server as the HTTP client reads them: the status, the
// header lines, the body with its framing (length or chunks), and the test
// for a whole reply that runs as the blocks arrive.
#include <cstddef>
#include <cstdint>

#include "engine/core/QM2String.h"
#include "engine/online/Sockets.h"

namespace {

class Reader : public QM::Comunication_HTTP {
public:
    using QM::Comunication_HTTP::IsComplete;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    Reader reader;
    // In blocks of a few sizes, as a socket hands them over.
    const unsigned int step = size != 0 ? 1u + data[0] % 61u : 1u;
    QM::TString arriving;
    for (size_t at = 0; at < size; at += step) {
        size_t n = size - at < step ? size - at : step;
        arriving.Concat(bytes + at, unsigned(n));
        reader.IsComplete(arriving);
    }
    reader.response.Set(bytes, unsigned(size));
    QM::TString body;
    if (reader.ReadReply(body) && (body.IsEmpty() || body.Length() > size))
        __builtin_trap();
    unsigned int key = 0;
    QM::TString value;
    reader.parse_position = 0;
    unsigned int lines = 0;
    while (reader.parse_position < reader.response.Length() && ++lines < 100000) {
        unsigned int before = reader.parse_position;
        reader.GetNextHeaderLine(key, value);
        if (reader.parse_position == before)
            break;
    }
    QM::TString chunked;
    chunked.Set(bytes, unsigned(size));
    if (QM::DecodeChunked(chunked) && chunked.Length() > size)
        __builtin_trap();
    return 0;
}
