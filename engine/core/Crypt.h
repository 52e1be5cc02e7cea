#pragma once

#include "engine/core/QM2String.h"

namespace QM {

// The trailer of a scrambled container; its last character becomes '-' when
// the payload was packed first.
extern const char* text_crypt_header;

// The scrambled container of data texts, a fixed file format:
//   payload  the scrambled bytes S in base-255 form (no zero bytes)
//   check    (sum of S) * (length of S) as "%08X"
//   trailer  "QMTXT1++", or "QMTXT1+-" when S holds the packed text
class TextCrypt {
public:
    // The current key, a zero-terminated text of printable characters. The
    // game sets it at start; null or empty scrambles with a key of zero bytes.
    static const char* key;

    // Replaces the text with its container, packing it first when asked.
    // False, and the text left as it was, when the container cannot be made
    // (no memory, a payload whose base-255 form would reach 4 GiB, or a
    // text to pack above Comprex::max_unpacked_size, which could not be
    // unpacked again).
    static bool EnCrypt(TString& text, bool pack);
    // Replaces a container with its text. True only for a container whose
    // check matched and whose packed payload (if any) unpacked whole; a text
    // without the trailer is left as it is (false; true in the MorphOS
    // build, which accepts plain text wherever a container is read).
    static bool DeCrypt(TString& text);
    // The scrambled copy of n bytes in a new[] array; null without memory.
    static unsigned char* EnCrypt(const unsigned char* bytes, unsigned int n);
    // Unscrambles n bytes in place.
    static void DeCrypt(unsigned char* bytes, unsigned int n);
};

// Replaces the string with the base-255 form of n bytes (00 as FF FD, FF as
// FF FE); returns their check value.
unsigned int ToBase255(TString& out, const unsigned char* bytes, unsigned int n);
// Decodes a base-255 string in place; returns the check value of the result.
unsigned int FromBase255(TString& text);

}  // namespace QM
