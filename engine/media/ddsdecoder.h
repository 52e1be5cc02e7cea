#pragma once

#include <cstdint>

#include "engine/media/Image.h"

// DirectDraw Surface files: S3TC blocks (DXT1, DXT1 with alpha pixels, DXT3,
// DXT5) and uncompressed RGB or RGBA in the byte order red, green, blue,
// alpha. Only the first mipmap level is read.

// 0 with the pixels and the header's width and height; 1 for a file it does
// not accept, leaving every output as it was.
int decodeDDS(std_vector<unsigned char>& pixels, unsigned int& width, unsigned int& height,
              const unsigned char* data, unsigned long size);

enum S3TCFormat : unsigned int {
    S3TC_DXT1 = 1,
    S3TC_DXT1_ALPHA = 7,  // colour 3 of three-colour blocks is transparent
    S3TC_DXT3 = 3,
    S3TC_DXT5 = 5,
};

// Where s3tc_decompress_level writes.
struct S3TCContext {
    unsigned int format;           // S3TCFormat
    unsigned int block_size;       // 8 (DXT1) or 16
    unsigned int bytes_per_pixel;  // 3 (no alpha) or 4
    unsigned char* out;            // advanced past the level
};

// Decodes one level of width x height texels into the padded size (both sides
// raised to a multiple of 4), rows of padded width. A level whose byte count
// is short of its blocks writes nothing.
void s3tc_decompress_level(unsigned int level, unsigned int width, unsigned int height,
                           const unsigned char* data, unsigned int size, void* context);

inline unsigned int read_le16(const unsigned char* p)
{
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}
inline uint32_t read_le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t read_le64(const unsigned char* p)
{
    return uint64_t(read_le32(p)) | uint64_t(read_le32(p + 4)) << 32;
}
