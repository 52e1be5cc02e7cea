#include "engine/core/Comprex.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace QM {

namespace {

constexpr int64_t min_match = 3;
constexpr int64_t max_match = 66;
constexpr unsigned int max_offset = 1023;

// The distance and length of the match whose two bytes start at p.
inline void ReadMatch(const unsigned char* p, unsigned int& offset, unsigned int& length)
{
    offset = ((unsigned(p[0]) & 3) << 8) | p[1];
    length = (unsigned(p[0]) >> 2) + unsigned(min_match);
}

// Eight matches of 66 bytes in 17 packed bytes is the most a stream can grow,
// just under 32 times its size.
constexpr uint64_t max_growth = 32;

}  // namespace

unsigned int Comprex::Pack(const void* in_bytes, void* out_bytes, unsigned int n)
{
    const unsigned char* in = static_cast<const unsigned char*>(in_bytes);
    unsigned char* out = static_cast<unsigned char*>(out_bytes);
    uint16_t table[256] = {};
    // Signed, so the limits near the end stay limits for short inputs.
    const int64_t size = n;
    int64_t src = 0;
    int64_t dst = 0;
    while (src < size) {
        // A group needs at most 17 bytes; when they might not fit before n,
        // the stored form is as short as anything.
        if (dst >= size - 17) {
            std::memcpy(out, in, n);
            return n;
        }
        int64_t control = dst++;
        unsigned char bits = 0;
        out[control] = 0;
        for (int item = 0; item < 8 && src < size; ++item) {
            if (src > size - max_match) {
                out[dst++] = in[src++];
                continue;
            }
            unsigned int h = unsigned(((in[src] + 13) ^ (in[src + 1] - 13) ^ in[src + 2]) & 0xFF);
            uint32_t candidate = table[h];
            table[h] = uint16_t(src);
            unsigned int offset = unsigned(uint32_t(src) - candidate) & max_offset;
            const unsigned char* from = offset != 0 && src >= int64_t(offset) ? in + src - offset : nullptr;
            if (from == nullptr || from[0] != in[src] || from[1] != in[src + 1] || from[2] != in[src + 2]) {
                out[dst++] = in[src++];
                continue;
            }
            int64_t length = min_match;
            while (length < max_match && from[length] == in[src + length])
                ++length;
            bits |= static_cast<unsigned char>(1u << item);
            out[dst++] = static_cast<unsigned char>(((length - min_match) << 2) + (offset >> 8));
            out[dst++] = static_cast<unsigned char>(offset & 0xFF);
            src += length;
        }
        out[control] = bits;
    }
    return unsigned(dst);
}

unsigned int Comprex::Unpack(const void* in_bytes, void* out_bytes, unsigned int m, unsigned int n)
{
    const unsigned char* in = static_cast<const unsigned char*>(in_bytes);
    unsigned char* out = static_cast<unsigned char*>(out_bytes);
    if (n == 0)
        return 0;
    if (n <= m) {
        std::memcpy(out, in, n);
        return n;
    }
    unsigned int ip = 0;
    unsigned int op = 0;
    while (ip < m && op < n) {
        unsigned int control = in[ip++];
        // A group whose eight items fit in what is left of both buffers
        // needs no bounds tests inside; matches then copy eight bytes at a
        // time, which may run up to seven bytes past their end (into room
        // that the next items overwrite).
        if (m - ip >= 16 && n - op >= 8 * unsigned(max_match) + 8) {
            if (control == 0) {
                std::memcpy(out + op, in + ip, 8);
                ip += 8;
                op += 8;
                continue;
            }
            for (int item = 0; item < 8; ++item, control >>= 1) {
                if ((control & 1) == 0) {
                    out[op++] = in[ip++];
                    continue;
                }
                unsigned int offset, length;
                ReadMatch(in + ip, offset, length);
                ip += 2;
                if (offset == 0 || offset > op)
                    return op;
                unsigned char* to = out + op;
                const unsigned char* from = to - offset;
                if (offset >= 8) {
                    for (unsigned int i = 0; i < length; i += 8)
                        std::memcpy(to + i, from + i, 8);
                } else {
                    for (unsigned int i = 0; i < length; ++i)
                        to[i] = from[i];
                }
                op += length;
            }
            continue;
        }
        for (int item = 0; item < 8 && ip < m && op < n; ++item, control >>= 1) {
            if ((control & 1) == 0) {
                out[op++] = in[ip++];
                continue;
            }
            // Both bytes of a match must lie in the input, and its source in
            // what was produced already (offset 0 would read unwritten bytes).
            if (m - ip < 2)
                return op;
            unsigned int offset, length;
            ReadMatch(in + ip, offset, length);
            ip += 2;
            if (offset == 0 || offset > op)
                return op;
            if (length > n - op)
                length = n - op;
            const unsigned char* from = out + op - offset;
            // Byte by byte: a match may overlap the bytes it produces.
            for (unsigned int i = 0; i < length; ++i)
                out[op + i] = from[i];
            op += length;
        }
    }
    return op;
}

unsigned int Comprex::PackWithSizeInfo(const void* in, void*& out, unsigned int n, unsigned int r)
{
    if (n == 0)
        return 0;
    unsigned int header = HeaderSize(r);
    // What the unpacker would refuse is not packed.
    if (n > max_unpacked_size || uint64_t(header) + n > UINT32_MAX)
        return 0;
    if (out == nullptr) {
        out = std::malloc(size_t(header) + n);
        if (out == nullptr)
            return 0;
    }
    unsigned char* bytes = static_cast<unsigned char*>(out);
    std::memset(bytes, 0, header - 4);
    bytes[header - 4] = static_cast<unsigned char>(n);
    bytes[header - 3] = static_cast<unsigned char>(n >> 8);
    bytes[header - 2] = static_cast<unsigned char>(n >> 16);
    bytes[header - 1] = static_cast<unsigned char>(n >> 24);
    return header + Pack(in, bytes + header, n);
}

unsigned int Comprex::StoredSize(const void* in, unsigned int m, unsigned int r)
{
    unsigned int header = HeaderSize(r);
    if (in == nullptr || m < header)
        return 0;
    const unsigned char* size = static_cast<const unsigned char*>(in) + header - 4;
    return unsigned(size[0]) | unsigned(size[1]) << 8 | unsigned(size[2]) << 16 | unsigned(size[3]) << 24;
}

unsigned int Comprex::UnpackWithSizeInfo(const void* in, void*& out, unsigned int m, unsigned int r)
{
    unsigned int header = HeaderSize(r);
    if (in == nullptr || m < header)
        return 0;
    unsigned int size = StoredSize(in, m, r);
    unsigned int packed = m - header;
    if (size == 0 || size > max_unpacked_size ||
        (size > packed && uint64_t(size) > uint64_t(packed) * max_growth))
        return 0;
    if (out == nullptr) {
        out = std::malloc(size);
        if (out == nullptr)
            return 0;
    }
    return Unpack(static_cast<const unsigned char*>(in) + header, out, packed, size);
}

}  // namespace QM
