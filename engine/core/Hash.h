#pragma once

#include <cstdint>

// The keyword hash by which every name in data is compared. The seeds, the
// multiplier, the addend and the table are frozen: score files store hashes.
// Everything is constexpr, so the names the code knows become case labels:
//     switch (hash) { case QM::GenerateHashFromString("image"): ... }

namespace QM {

inline constexpr uint32_t hash_seed_h = 0x7A3F1E5Du;
inline constexpr uint32_t hash_seed_k = 0x1B873593u;
// k is multiplied by 9 (one address computation on most processors) and
// stirred with the byte, the addend and the new h.
inline constexpr uint32_t hash_multiplier = 9u;
inline constexpr uint32_t hash_addend = 7u;

inline constexpr uint32_t hash_table[256] = {
    0xC913B12F, 0x24C1DFC5, 0x57A638AD, 0x07A747D7, 0x5BD88BE3, 0x97621065,
    0xE639D621, 0xA27868E3, 0x26122665, 0x9AAB1262, 0x0FAA7A62, 0xC680348E,
    0xBDC72CEB, 0x516D48CE, 0xC84E1F41, 0x96608287, 0x6E83A24D, 0x7C6285B8,
    0xB5546483, 0xA21675C9, 0xF607CC86, 0xD800C132, 0x9CE9F9BE, 0xDEAA961B,
    0x8BB06601, 0x64540B5D, 0x5A852DCA, 0x1F27E923, 0x10C01985, 0x28B0B965,
    0x4B88555F, 0xA56901CD, 0x4A750F92, 0x26C948AD, 0x0AF4F6D8, 0x6C1BED2F,
    0x4B7EAD47, 0xF572199D, 0x191CB8FF, 0xE75326A6, 0xCB685F98, 0x1FEC056F,
    0x630A86F5, 0xA846FFF3, 0xA2970626, 0xAAF01899, 0x7F0972EF, 0xB3896E22,
    0x9F409AA8, 0x1AD30EB5, 0x79880844, 0x883CD1C1, 0x7980ABE9, 0xE868294C,
    0x3B45A3E9, 0xBE1FFE61, 0x473CEA6F, 0xCEF49381, 0x5D74082F, 0x5F3B514B,
    0xB8A1C3B8, 0x89ED2652, 0xAC8E6949, 0xDAEE12B7, 0xA8C5F1F4, 0xD65AA996,
    0x601BAF0E, 0x68B38656, 0x02CED0E5, 0x95856A88, 0x82EE5859, 0x0E93DCFA,
    0x475D4318, 0xD674D776, 0xB25267DB, 0x2161298B, 0xC715F091, 0x334B7FB1,
    0x1601EDC1, 0x1D0DDBC0, 0x377BDCA1, 0x48E3A0DE, 0xA4AFF96F, 0x8706E292,
    0x6C9F5228, 0xBA79D1B5, 0x8AB92F23, 0x46C1CEC8, 0xB211CA72, 0x20C79E5D,
    0x63E8AF9F, 0xDB15AF59, 0x5CD1AD80, 0xF58EE350, 0x9EE924D2, 0x4FB7504C,
    0x308135C0, 0x8A3D60EE, 0xAF1F19FD, 0x1C641528, 0x814E7649, 0x13A082E5,
    0xFF83927D, 0xC275E136, 0x73790F2F, 0x3581C243, 0xB7424606, 0x69A88EC4,
    0x6838D406, 0x9370F94D, 0xB5308DF0, 0xE6E8CC87, 0xB8D9D62F, 0xB57F34C4,
    0xB1FE250F, 0xCC8E5CA1, 0x1BFDB7BC, 0xEB36307D, 0x7BD9A44E, 0xA0F3AC20,
    0x3B540CD3, 0x878B6F35, 0xEE3FA7CF, 0xE43B5DF6, 0x17FF47BF, 0xD2D7C8C8,
    0x4DECADC4, 0xE2BA1BB0, 0xC69B4A35, 0x185C27A5, 0xE1858660, 0x0558DCC9,
    0xB915F642, 0x89FB5440, 0x92D1457C, 0xE7AC2A02, 0x16DA936B, 0x2FD05177,
    0x331DB234, 0xF79D07A4, 0x04204B86, 0x083FCDD5, 0x0B7DB977, 0xE51F2657,
    0xEAD53D0B, 0x5608E506, 0xF5933CAC, 0xBBE8DBEE, 0x3C2F5819, 0x8269ACBE,
    0x34C4C707, 0x05386CBE, 0xBC8A513C, 0x083CD758, 0xB7B60E4C, 0xE4C406E7,
    0x1305E425, 0x1CF9EA4B, 0x79AF898D, 0x23039F8E, 0xC89EAE15, 0x9303653A,
    0x7283FFD3, 0x2D43B896, 0x56BF86FD, 0x8A333CA2, 0x91F1C548, 0x8DB1CD27,
    0x1115EE7C, 0x0571186B, 0xE33F6E44, 0x1DC7734A, 0x842674B4, 0x985F09F0,
    0x4091CA22, 0xAA882834, 0xE16D117A, 0x8D7C7AF1, 0x1576E2C6, 0x6F4D7932,
    0x2A865A3B, 0xCE70066F, 0xECDF7F95, 0xDA8F27E8, 0x153C30CD, 0x56893113,
    0xD9B4C045, 0xA0CD6E89, 0xF7D63A97, 0x3AC484A6, 0x8E990833, 0x7F4F99B6,
    0x9CDAD0BA, 0xF0458A06, 0x09C947CC, 0x1CD124B8, 0x7B8FEED1, 0x0E57B886,
    0xD2DDE2F1, 0x8D1C8C26, 0x0316B338, 0xFC23CF1E, 0x6694D98B, 0x9833F371,
    0xDE062043, 0xCE557812, 0x4F298519, 0x4771B36B, 0x811B0AD9, 0x81B13ECA,
    0xF86EAAC1, 0xB50F13E7, 0x7AE109F7, 0x5C8AEF43, 0x4BF30EEA, 0x7856C5E2,
    0x549EDBCE, 0x671C33A9, 0xFFF67BD4, 0x28BAE88A, 0xD117C9F1, 0x58950882,
    0x65E80618, 0xAFFC939C, 0x31473700, 0x82A0D2E7, 0xFDE06B44, 0x60C5D064,
    0x804E9718, 0x00349203, 0xAAB5111F, 0x88FE3EB7, 0x0AA20AEA, 0x0C9C88DA,
    0x2925A57D, 0x4A4F0635, 0x2151F080, 0x392BD546, 0xC579EBF7, 0x7C332CB6,
    0xEE976B13, 0xF5DB97EA, 0xB982C15C, 0xCC9A94AD, 0x7B643519, 0x691D865E,
    0x7296ABD8, 0x010E3833, 0xCCA04E95, 0x411A663A, 0xC638BB50, 0xD0341487,
    0x34399692, 0x527487BD, 0x3A23DE30, 0xDDBD71C2,};

namespace hash_detail {

enum class Stop { AtZero, AtWhitespace, AtChar };

// n = 0 means no limit. Stop tests read the byte as a signed 8-bit number, so
// bytes 0x80-0xFF count as below any bound.
template <bool Fold, Stop Rule>
constexpr uint32_t Hash(const char* s, uint32_t n, char stop)
{
    uint32_t h = hash_seed_h;
    uint32_t k = hash_seed_k;
    for (uint32_t i = 0; n == 0 || i < n; ++i) {
        signed char sc = static_cast<signed char>(s[i]);
        if (sc == 0)
            break;
        if (Rule == Stop::AtWhitespace && sc <= 32)
            break;
        if (Rule == Stop::AtChar && (sc <= 31 || s[i] == stop))
            break;
        uint32_t c = static_cast<unsigned char>(s[i]);
        if (Fold)
            c &= 0xDFu;
        h = (k + h) ^ hash_table[c];
        k = k * hash_multiplier + c + hash_addend + h;
    }
    return h;
}

}  // namespace hash_detail

constexpr uint32_t GenerateHashFromString(const char* s)
{
    return hash_detail::Hash<false, hash_detail::Stop::AtZero>(s, 0, 0);
}

// At most n bytes (0: no limit); the last argument has no effect.
constexpr uint32_t GenerateHashFromString(const char* s, unsigned int n, unsigned int = 0)
{
    return hash_detail::Hash<false, hash_detail::Stop::AtZero>(s, n, 0);
}

// Each byte is taken AND 0xDF, which folds 'a'-'z' onto 'A'-'Z' (and moves
// other bytes too: '0'-'9' become 0x10-0x19).
constexpr uint32_t GenerateHashFromStringI(const char* s, unsigned int n = 0, unsigned int = 0)
{
    return hash_detail::Hash<true, hash_detail::Stop::AtZero>(s, n, 0);
}

// Also stops before control characters, the space and bytes 0x80-0xFF.
constexpr uint32_t GenerateHashFromString_StopAtWhitespace(const char* s, unsigned int n = 0,
                                                           unsigned int = 0)
{
    return hash_detail::Hash<false, hash_detail::Stop::AtWhitespace>(s, n, 0);
}

// Also stops before control characters, bytes 0x80-0xFF and the stop character.
constexpr uint32_t GenerateHashFromString_StopAtChar(const char* s, unsigned int n, char stop,
                                                     unsigned int = 0)
{
    return hash_detail::Hash<false, hash_detail::Stop::AtChar>(s, n, stop);
}

}  // namespace QM
