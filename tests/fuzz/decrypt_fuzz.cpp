// Scrambled containers as data files and the score file hold them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/core/Crypt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QM::TextCrypt::key = "QUILLMARK ZEPHYR";
    QM::TString text;
    text.Set(reinterpret_cast<const char*>(data), unsigned(size));
    QM::TextCrypt::DeCrypt(text);

    // Any bytes survive a trip through the container, packed or not.
    for (bool pack : {false, true}) {
        QM::TString copy;
        copy.Set(reinterpret_cast<const char*>(data), unsigned(size));
        QM::TextCrypt::EnCrypt(copy, pack);
        if (!QM::TextCrypt::DeCrypt(copy) || copy.Length() != size ||
            (size != 0 && std::memcmp(copy.c_str(), data, size) != 0))
            __builtin_trap();
    }
    return 0;
}
