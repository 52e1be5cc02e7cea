// The extraction kit on arbitrary bytes, used as the engine uses it: the
// entry list, the name check and inflating every entry into a buffer of its
// stated size. An entry that unpacks must fill its buffer exactly.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/Unzipper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    void* zip = OpenZip(data, unsigned(size), nullptr);
    if (zip == nullptr)
        return 0;
    ZIPENTRY entry;
    GetZipItem(zip, -1, &entry);
    int count = entry.index;
    if (count < 0)
        __builtin_trap();
    std::vector<unsigned char> buffer;
    for (int i = 0; i < count; ++i) {
        if (GetZipItem(zip, i, &entry) != 0)
            continue;
        if (std::memchr(entry.name, 0, sizeof(entry.name)) == nullptr)
            __builtin_trap();
        QM::IsSafeArchiveName(entry.name);
        // Far below the engine's cap: the fuzzer's memory limit is the bound here.
        if (entry.unc_size > (1u << 22))
            continue;
        // One byte of poison past the end finds writes beyond the stated size.
        buffer.assign(size_t(entry.unc_size) + 1, 0xA5);
        if (UnzipItem(zip, i, buffer.data(), unsigned(entry.unc_size)) == 0 && buffer.back() != 0xA5)
            __builtin_trap();
    }
    UnzipItem(zip, count, buffer.data(), 0);
    CloseZipU(zip);
    return 0;
}
