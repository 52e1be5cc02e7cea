#pragma once

#include <cstdint>

#include "engine/media/Image.h"

// DirectDraw Surface files: S3TC blocks (DXT1, DXT1 with alpha pixels, DXT3,
// DXT5) and uncompressed RGB or RGBA in the byte order red, green, blue,
// alpha. decodeDDS returns the first mipmap level; the level walk below
// reaches every level of a chain.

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

// A DDS file as the level walk sees it (filled by tex_read_dds).
struct TexImage {
    const unsigned char* data = nullptr;  // the whole file
    unsigned long size = 0;
    unsigned int header_offset = 128;     // where level 0 starts
    unsigned int width = 0, height = 0;   // level 0, as the header gives them
    unsigned int format = 0;              // S3TCFormat; 0 uncompressed
    unsigned int block_size = 0;          // 8 or 16; 0 uncompressed
    unsigned int bits_per_pixel = 0;      // 4, 8, 24 or 32
    bool alpha_pixels = false;            // the pixel format's alpha flag
    // 1 without a chain; with the mipmap-count flag the count, at most the
    // levels down to 1 x 1.
    unsigned int levels = 1;
};

// Fills image from a file that decodeDDS would accept; 1, and image as it
// was, for one it refuses.
int tex_read_dds(const unsigned char* data, unsigned long size, TexImage& image);

// Called for each level: its number, width, height (each halving and at
// least 1), its data and byte count. s3tc_decompress_level and
// add_level_size have this form.
typedef void (*tex_level_function)(unsigned int level, unsigned int width, unsigned int height,
                                   const unsigned char* data, unsigned int size, void* context);

// Bytes of one level of the image's format (block formats in whole blocks).
unsigned int tex_level_bytes(const TexImage& image, unsigned int width, unsigned int height);
// Walks the levels in order, each level's data following the previous
// one's; stops before a level the file does not hold whole. Returns the
// levels walked.
unsigned int tex_util_foreach_mipmap(const TexImage& image, tex_level_function function, void* context);
// Adds the level's byte count to the unsigned int the context points to.
void add_level_size(unsigned int level, unsigned int width, unsigned int height, const unsigned char* data,
                    unsigned int size, void* context);
// The bytes of all the levels the file holds.
unsigned int tex_img_size(const TexImage& image);
// The first byte of level 0.
const unsigned char* tex_get_data(const TexImage& image);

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
