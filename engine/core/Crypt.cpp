#include "engine/core/Crypt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/Comprex.h"
#include "engine/core/QM2String.h"

namespace QM {

const char* text_crypt_header = "QMTXT1++";
const char* TextCrypt::key = nullptr;

namespace {

constexpr unsigned int trailer_length = 8;
constexpr unsigned int check_length = 8;
constexpr unsigned int size_reserve = 0;

// The key in use: none set and an empty one both stand for one zero byte.
const char* ActiveKey()
{
    return TextCrypt::key != nullptr && TextCrypt::key[0] != 0 ? TextCrypt::key : "";
}

// Steps through the key, starting over at its end.
class KeyWalker {
public:
    KeyWalker() : text(ActiveKey()) {}
    unsigned char Next()
    {
        unsigned char k = static_cast<unsigned char>(text[at]);
        at = k != 0 && text[at + 1] != 0 ? at + 1 : 0;
        return k;
    }

private:
    const char* text;
    unsigned int at = 0;
};

uint32_t CheckValue(const unsigned char* bytes, unsigned int n)
{
    uint32_t sum = 0;
    for (unsigned int i = 0; i < n; ++i)
        sum += bytes[i];
    return sum * n;
}

bool ReadCheck(const char* text, uint32_t& value)
{
    value = 0;
    for (unsigned int i = 0; i < check_length; ++i) {
        int d = qm2_hex_digit(text[i]);
        if (d < 0)
            return false;
        value = value << 4 | uint32_t(d);
    }
    return true;
}

}  // namespace

unsigned char* TextCrypt::EnCrypt(const unsigned char* bytes, unsigned int n)
{
    unsigned char* out = new (std::nothrow) unsigned char[n != 0 ? n : 1];
    if (out == nullptr)
        return nullptr;
    const unsigned char low = static_cast<unsigned char>(n);
    unsigned char v = low;
    KeyWalker k;
    for (unsigned int i = n; i-- > 0;) {
        v = static_cast<unsigned char>(low ^ v ^ bytes[i] ^ k.Next());
        out[i] = v;
    }
    return out;
}

void TextCrypt::DeCrypt(unsigned char* bytes, unsigned int n)
{
    // Byte i comes back from itself, its scrambled successor (the low byte
    // of n past the end) and key byte (n - 1 - i) mod L: no byte depends on
    // one already restored, so the bytes go front to back, eight at a time,
    // against the key stream laid out once in that order.
    const unsigned char low = static_cast<unsigned char>(n);
    const char* key = ActiveKey();
    const size_t key_length = key[0] != 0 ? std::strlen(key) : 1;
    constexpr size_t max_pattern_key = 256;
    unsigned int i = 0;
    if (n > 8 && key_length <= max_pattern_key) {
        // stream[t] = key[(n - 1 - t) mod L] ^ low, for t up to L + 7.
        unsigned char stream[max_pattern_key + 8];
        size_t at = (n - 1) % key_length;
        for (size_t t = 0; t < key_length + 8; ++t) {
            stream[t] = static_cast<unsigned char>(key[at] ^ low);
            at = at == 0 ? key_length - 1 : at - 1;
        }
        size_t phase = 0;  // i mod L
        for (; i + 8 < n; i += 8) {
            uint64_t c, next, k;
            std::memcpy(&c, bytes + i, 8);
            std::memcpy(&next, bytes + i + 1, 8);
            std::memcpy(&k, stream + phase, 8);
            c ^= next ^ k;
            std::memcpy(bytes + i, &c, 8);
            phase += 8;
            while (phase >= key_length)
                phase -= key_length;
        }
    }
    for (; i < n; ++i) {
        const unsigned char next = i + 1 < n ? bytes[i + 1] : low;
        bytes[i] = static_cast<unsigned char>(bytes[i] ^ next ^ low ^ key[(n - 1 - i) % key_length]);
    }
}

bool TextCrypt::EnCrypt(TString& text, bool pack)
{
    const unsigned char* plain = reinterpret_cast<const unsigned char*>(text.c_str());
    unsigned int n = text.Length();
    void* packed = nullptr;
    if (pack) {
        unsigned int m = Comprex::PackWithSizeInfo(plain, packed, n, size_reserve);
        // A text the packer refuses (too large to be unpacked again, or no
        // memory) stays as it is: its container could not be read back.
        if (m == 0 && n != 0)
            return false;
        n = m;
        plain = static_cast<const unsigned char*>(packed);
    }
    unsigned char* scrambled = EnCrypt(plain, n);
    std::free(packed);
    if (scrambled == nullptr)
        return false;
    TString container;
    uint32_t check = ToBase255(container, scrambled, n);
    delete[] scrambled;
    // The base-255 form of a payload that is not empty is never empty.
    if (n != 0 && container.IsEmpty())
        return false;
    const unsigned int payload = container.Length();
    container.ConcatPrintf("%08X%s", unsigned(check), text_crypt_header);
    if (container.Length() != payload + check_length + trailer_length)
        return false;
    if (pack)
        container[container.Length() - 1] = '-';
    text = static_cast<TString&&>(container);
    return true;
}

bool TextCrypt::DeCrypt(TString& text)
{
    unsigned int length = text.Length();
    if (length <= trailer_length ||
        std::memcmp(text.c_str() + length - trailer_length, text_crypt_header, trailer_length - 1) != 0) {
#if QM_TARGET_MOS
        return true;
#else
        return false;
#endif
    }
    uint32_t wanted = 0;
    // A container too short to hold its check, or one whose check is not a
    // number, is not a container.
    if (length < trailer_length + check_length ||
        !ReadCheck(text.c_str() + length - trailer_length - check_length, wanted))
        return false;
    bool packed = text[length - 1] == '-';
    text.Truncate(length - trailer_length - check_length);
    if (FromBase255(text) != wanted)
        return false;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(text.Data());
    unsigned int n = text.Length();
    DeCrypt(bytes, n);
    if (!packed || n == 0)
        return true;
    unsigned int size = Comprex::StoredSize(bytes, n, size_reserve);
    void* out = nullptr;
    unsigned int got = Comprex::UnpackWithSizeInfo(bytes, out, n, size_reserve);
    // A payload that does not unpack to its stated size is damaged.
    bool whole = got != 0 && got == size;
    if (whole)
        text.Set(static_cast<const char*>(out), got);
    else
        text.Empty();
    std::free(out);
    return whole;
}

unsigned int ToBase255(TString& out, const unsigned char* bytes, unsigned int n)
{
    if (uint64_t(n) * 2 >= UINT32_MAX || out.AllocDesiredLength(n * 2) == ~0u) {
        out.Empty();
        return 0;
    }
    char* dst = out.Data();
    unsigned int w = 0;
    for (unsigned int i = 0; i < n; ++i) {
        unsigned char b = bytes[i];
        if (b == 0x00 || b == 0xFF) {
            dst[w++] = char(0xFF);
            dst[w++] = char(b == 0x00 ? 0xFD : 0xFE);
        } else {
            dst[w++] = char(b);
        }
    }
    out.SetLength(w);
    return CheckValue(bytes, n);
}

unsigned int FromBase255(TString& text)
{
    unsigned char* bytes = reinterpret_cast<unsigned char*>(text.Data());
    unsigned int n = text.Length();
    unsigned int w = 0;
    // Runs between escapes move as they are; a lone 0xFF at the end stays.
    for (unsigned int r = 0; r < n;) {
        const void* escape = std::memchr(bytes + r, 0xFF, n - r);
        const unsigned int run = escape != nullptr ? unsigned(static_cast<const unsigned char*>(escape) - bytes) - r
                                                   : n - r;
        if (w != r)
            std::memmove(bytes + w, bytes + r, run);
        w += run;
        r += run;
        if (r == n)
            break;
        if (r + 1 < n) {
            bytes[w++] = bytes[r + 1] == 0xFD ? 0x00 : 0xFF;
            r += 2;
        } else {
            bytes[w++] = 0xFF;
            ++r;
        }
    }
    if (n != 0)
        text.SetLength(w);
    return CheckValue(bytes, w);
}

}  // namespace QM
