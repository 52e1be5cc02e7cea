/*
 * Turns a DDS file held in memory into 8-bit RGBA pixels. decodeDDS has tex_read_dds check the
 * header and describe the file in a TexImage; only then does it allocate, decode level 0 and set
 * its outputs. Block formats go through s3tc_decompress_level, which picks format and pixel size
 * once per level as template arguments, so the loops over texels carry no such branches;
 * uncompressed pixels are copied one by one. tex_util_foreach_mipmap takes the same TexImage
 * through a whole chain, and an S3TCContext passed along it carries the write position from level
 * to level.
 */
#include "engine/media/ddsdecoder.h"

#include <cstdlib>
#include <cstring>

namespace {

// Header flags and pixel-format flags of the file.
constexpr uint32_t kFlagCaps = 0x1, kFlagHeight = 0x2, kFlagWidth = 0x4, kFlagPitch = 0x8;
constexpr uint32_t kFlagPixelFormat = 0x1000, kFlagMipmapCount = 0x20000, kFlagLinearSize = 0x80000;
constexpr uint32_t kFlagDepth = 0x800000;
constexpr uint32_t kPixelAlpha = 0x1, kPixelFourCC = 0x4, kPixelRGB = 0x40;
// Four bytes of signature and the 124-byte header, so each field read below lies 4 bytes beyond
// its offset within the header.
constexpr unsigned long kHeaderBytes = 128;

// A 32-bit value whose bytes in memory are r, g, b, a.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr uint32_t Pack(unsigned r, unsigned g, unsigned b, unsigned a)
{
    return r << 24 | g << 16 | b << 8 | a;
}
// The last byte in memory is the lowest one of the value here, so an alpha needs no shift before
// it is ORed into a packed colour.
constexpr unsigned kAlphaShift = 0;
#else
constexpr uint32_t Pack(unsigned r, unsigned g, unsigned b, unsigned a)
{
    // The lowest byte comes first in memory: Pack(1, 2, 3, 4) is 0x04030201 and is stored as 1, 2,
    // 3, 4.
    return r | g << 8 | b << 16 | a << 24;
}
constexpr unsigned kAlphaShift = 24;
#endif

// The four colours of a block's colour part. With three_colour, blocks whose
// first endpoint is not above the second use three colours and a black;
// alpha is the opacity of the colours 0 to 2 (and of 3 in four-colour blocks).
inline void ColourTable(const unsigned char* block, bool three_colour, unsigned alpha,
                        unsigned black_alpha, uint32_t* table)
{
    unsigned v0 = read_le16(block), v1 = read_le16(block + 2);
    unsigned r0 = v0 >> 11, g0 = (v0 >> 5) & 63, b0 = v0 & 31;
    unsigned r1 = v1 >> 11, g1 = (v1 >> 5) & 63, b1 = v1 & 31;
    // Widening repeats the top bits in the empty low ones, so the largest value reaches 255: red
    // 31 gives 248 | 7 and green 63 gives 252 | 3, while 0 stays 0.
    r0 = r0 << 3 | r0 >> 2;
    g0 = g0 << 2 | g0 >> 4;
    b0 = b0 << 3 | b0 >> 2;
    r1 = r1 << 3 | r1 >> 2;
    g1 = g1 << 2 | g1 >> 4;
    b1 = b1 << 3 | b1 >> 2;
    table[0] = Pack(r0, g0, b0, alpha);
    table[1] = Pack(r1, g1, b1, alpha);
    // The raw 16-bit endpoints decide, not the widened colours, and equal endpoints count as
    // three-colour. DXT3 and DXT5 pass three_colour as false, so the order of their endpoints has
    // no effect.
    if (three_colour && v0 <= v1) {
        table[2] = Pack((r0 + r1) / 2, (g0 + g1) / 2, (b0 + b1) / 2, alpha);
        table[3] = Pack(0, 0, 0, black_alpha);
    } else {
        // The added 1 rounds the thirds to the nearest value: for r0 = 255 and r1 = 0, entry 2
        // gets 511 / 3 = 170 and entry 3 gets 256 / 3 = 85.
        table[2] = Pack((2 * r0 + r1 + 1) / 3, (2 * g0 + g1 + 1) / 3, (2 * b0 + b1 + 1) / 3, alpha);
        table[3] = Pack((r0 + 2 * r1 + 1) / 3, (g0 + 2 * g1 + 1) / 3, (b0 + 2 * b1 + 1) / 3, alpha);
    }
}

// Texel i (0 top left, row by row) of a block goes to texel(i, value).
template <unsigned format, typename Put>
__attribute__((always_inline)) inline void DecodeBlock(const unsigned char* block, Put texel)
{
    uint32_t table[4];
    if constexpr (format == S3TC_DXT1 || format == S3TC_DXT1_ALPHA) {
        ColourTable(block, true, 255, format == S3TC_DXT1_ALPHA ? 0 : 255, table);
        // Two bits a texel with texel 0 in the lowest pair, so shifting right visits the texels in
        // row order.
        uint32_t indices = read_le32(block + 4);
        for (unsigned i = 0; i < 16; ++i, indices >>= 2)
            texel(i, table[indices & 3]);
        return;
    }
    // The colour part is the second half of the 16 bytes. Its colours are packed with alpha 0, so
    // that the alpha from the first half can be ORed in unchanged.
    ColourTable(block + 8, false, 0, 0, table);
    uint32_t indices = read_le32(block + 12);
    if constexpr (format == S3TC_DXT3) {
        uint64_t bits = read_le64(block);
        for (unsigned i = 0; i < 16; ++i, indices >>= 2, bits >>= 4) {
            // Four bits become eight by repeating them: 15 gives 255 and 8 gives 136.
            unsigned a = unsigned(bits & 15);
            texel(i, table[indices & 3] | uint32_t(a << 4 | a) << kAlphaShift);
        }
        return;
    }
    // Unsigned 32-bit values, because 255 shifted left by 24 does not fit a signed int.
    uint32_t a0 = block[0], a1 = block[1];
    uint32_t alpha[8];
    alpha[0] = a0 << kAlphaShift;
    alpha[1] = a1 << kAlphaShift;
    // The order of the two end alphas selects the table: six steps between them, or four steps
    // plus a plain 0 and 255. The division is done before the shift, so each step is rounded as a
    // byte first: a0 = 255 and a1 = 0 give alpha[2] = 1533 / 7 = 219.
    if (a0 > a1) {
        alpha[2] = (6 * a0 + a1 + 3) / 7 << kAlphaShift;
        alpha[3] = (5 * a0 + 2 * a1 + 3) / 7 << kAlphaShift;
        alpha[4] = (4 * a0 + 3 * a1 + 3) / 7 << kAlphaShift;
        alpha[5] = (3 * a0 + 4 * a1 + 3) / 7 << kAlphaShift;
        alpha[6] = (2 * a0 + 5 * a1 + 3) / 7 << kAlphaShift;
        alpha[7] = (a0 + 6 * a1 + 3) / 7 << kAlphaShift;
    } else {
        alpha[2] = (4 * a0 + a1 + 2) / 5 << kAlphaShift;
        alpha[3] = (3 * a0 + 2 * a1 + 2) / 5 << kAlphaShift;
        alpha[4] = (2 * a0 + 3 * a1 + 2) / 5 << kAlphaShift;
        alpha[5] = (a0 + 4 * a1 + 2) / 5 << kAlphaShift;
        alpha[6] = 0;
        alpha[7] = uint32_t(255) << kAlphaShift;
    }
    // Two rows of alpha indices in each 24-bit half.
    uint32_t low = read_le32(block + 2) & 0xFFFFFF, high = read_le32(block + 4) >> 8;
    // The sixteen 3-bit indices fill bytes 2 to 7. The second read starts at byte 4, which low has
    // already covered, and its shift by 8 drops that byte. The colour indices run on through both
    // loops without a restart.
    for (unsigned i = 0; i < 8; ++i, indices >>= 2, low >>= 3)
        texel(i, table[indices & 3] | alpha[low & 7]);
    for (unsigned i = 8; i < 16; ++i, indices >>= 2, high >>= 3)
        texel(i, table[indices & 3] | alpha[high & 7]);
}

// Every block of a level, block rows from the top; bpp 3 or 4 bytes a texel.
template <unsigned format, unsigned bpp>
void DecodeLevel(const unsigned char* data, size_t blocks_x, size_t blocks_y, unsigned char* out)
{
    constexpr size_t block_bytes = format == S3TC_DXT1 || format == S3TC_DXT1_ALPHA ? 8 : 16;
    const size_t stride = blocks_x * 4 * bpp;
    // The input blocks follow each other without a gap between block rows, so data just runs on,
    // while the output position is worked out afresh for each block.
    for (size_t by = 0; by < blocks_y; ++by) {
        unsigned char* row = out + by * 4 * stride;
        for (size_t bx = 0; bx < blocks_x; ++bx, data += block_bytes) {
            unsigned char* at = row + bx * 4 * bpp;
            DecodeBlock<format>(data, [at, stride](unsigned i, uint32_t v) {
                // Texel 6 goes to row 1, column 2 of the block. Pack puts alpha last in memory on
                // either byte order, so copying 3 bytes leaves out the alpha and nothing else.
                std::memcpy(at + (i >> 2) * stride + (i & 3) * bpp, &v, bpp);
            });
        }
    }
}

// Turns the run-time format into a template argument. DXT5 is also the default, so a caller must
// rule out unknown formats first, as s3tc_decompress_level does.
template <unsigned bpp>
void DecodeLevel(unsigned format, const unsigned char* data, size_t blocks_x, size_t blocks_y, unsigned char* out)
{
    switch (format) {
    case S3TC_DXT1:
        return DecodeLevel<S3TC_DXT1, bpp>(data, blocks_x, blocks_y, out);
    case S3TC_DXT1_ALPHA:
        return DecodeLevel<S3TC_DXT1_ALPHA, bpp>(data, blocks_x, blocks_y, out);
    case S3TC_DXT3:
        return DecodeLevel<S3TC_DXT3, bpp>(data, blocks_x, blocks_y, out);
    default:
        return DecodeLevel<S3TC_DXT5, bpp>(data, blocks_x, blocks_y, out);
    }
}

bool IsFourCC(const unsigned char* p, const char* code)
{
    return std::memcmp(p, code, 4) == 0;
}

}  // namespace

void s3tc_decompress_level(unsigned int, unsigned int width, unsigned int height,
                           const unsigned char* data, unsigned int size, void* context)
{
    S3TCContext* out = static_cast<S3TCContext*>(context);
    bool dxt1 = out->format == S3TC_DXT1 || out->format == S3TC_DXT1_ALPHA;
    bool known = dxt1 || out->format == S3TC_DXT3 || out->format == S3TC_DXT5;
    // The templates derive their input step from the format and their output step from the pixel
    // size, so a context that disagrees with them is refused before anything is read.
    if (!known || out->block_size != (dxt1 ? 8u : 16u) ||
        (out->bytes_per_pixel != 3 && out->bytes_per_pixel != 4))
        return;
    // Partly filled blocks count whole: 5 texels take 2 blocks, and a 1 x 1 level still takes one.
    size_t blocks_x = (size_t(width) + 3) / 4, blocks_y = (size_t(height) + 3) / 4;
    if (uint64_t(blocks_x) * blocks_y * out->block_size > size)
        return;
    size_t bpp = out->bytes_per_pixel;
    size_t stride = blocks_x * 4 * bpp;
    if (bpp == 4)
        DecodeLevel<4>(out->format, data, blocks_x, blocks_y, out->out);
    else
        DecodeLevel<3>(out->format, data, blocks_x, blocks_y, out->out);
    // In a walk the next level lands right behind this one. A 6 x 6 level at 4 bytes a texel takes
    // 8 x 8 x 4 = 256 bytes, so the buffer must be sized for the padded levels. A refused level
    // leaves the pointer where it was.
    out->out += stride * blocks_y * 4;
}

int tex_read_dds(const unsigned char* data, unsigned long size, TexImage& image)
{
    // The null and size tests must stay first: they keep the header reads, here and below, inside
    // the buffer. 124 and 32 are the sizes that the header and its pixel format state for
    // themselves.
    if (data == nullptr || size < kHeaderBytes || read_le32(data + 4) != 124 ||
        read_le32(data + 76) != 32)
        return 1;
    uint32_t flags = read_le32(data + 8);
    const uint32_t required = kFlagCaps | kFlagHeight | kFlagWidth | kFlagPixelFormat;
    if ((flags & required) != required)
        return 1;
    uint32_t h = read_le32(data + 12), w = read_le32(data + 16);
    if (w == 0 || h == 0 || w > QM::max_texture_side || h > QM::max_texture_side)
        return 1;

    uint32_t pixel_flags = read_le32(data + 80);
    bool alpha = (pixel_flags & kPixelAlpha) != 0;
    unsigned format = 0;
    uint64_t bits_per_pixel, padded_w = w, padded_h = h;
    // Tested before the four-character code, so a header with both flags set is read as
    // uncompressed.
    if (pixel_flags & kPixelRGB) {
        // In a little-endian pixel the mask 0xFF is byte 0 and 0xFF00 byte 1, so these values
        // admit just the order red, green, blue. The alpha mask matters only with the alpha flag.
        if (read_le32(data + 92) != 0xFFu || read_le32(data + 96) != 0xFF00u ||
            read_le32(data + 100) != 0xFF0000u || (alpha && read_le32(data + 104) != 0xFF000000u))
            return 1;
        // The masks name whole bytes 0 to 2 (and 3): a pixel must hold them.
        bits_per_pixel = read_le32(data + 88);
        // With alpha, 24 bits are refused because byte 3 would belong to the next pixel. Without
        // alpha, 32 bits pass and decodeDDS ignores the fourth byte.
        if (bits_per_pixel != 32 && (alpha || bits_per_pixel != 24))
            return 1;
    } else if (pixel_flags & kPixelFourCC) {
        const unsigned char* code = data + 84;
        if (IsFourCC(code, "DXT1"))
            format = alpha ? S3TC_DXT1_ALPHA : S3TC_DXT1;
        else if (IsFourCC(code, "DXT3"))
            format = S3TC_DXT3;
        else if (IsFourCC(code, "DXT5"))
            format = S3TC_DXT5;
        else
            return 1;
        // A block covers 16 texels: 16 bytes make 8 bits each, 8 bytes make 4.
        bits_per_pixel = format == S3TC_DXT3 || format == S3TC_DXT5 ? 8 : 4;
        padded_w = (uint64_t(w) + 3) & ~uint64_t(3);
        padded_h = (uint64_t(h) + 3) & ~uint64_t(3);
    } else {
        return 1;
    }

    // All sizes in 64 bits: the sides are bounded, but a header is not to be
    // trusted with anything else.
    uint64_t row_bytes = bits_per_pixel * padded_w / 8;
    // A 5 x 5 DXT1 image is padded to 8 x 8: 4 bytes a texel row times 8 rows is 32, the same as
    // four blocks of 8 bytes.
    uint64_t level_bytes = row_bytes * padded_h;
    // The declared pitch must be the row raised to a multiple of 4: a row of 15 bytes is declared
    // as 16.
    if ((flags & kFlagPitch) && read_le32(data + 20) != ((row_bytes + 3) & ~uint64_t(3)))
        return 1;
    // Accepts the size of level 0 or roughly that of a whole chain, since 1 + 1/4 + 1/16 and so on
    // nears 4/3. For 4096 bytes that is 5461, give or take 64. Signed values let either difference
    // go below zero.
    if (flags & kFlagLinearSize) {
        int64_t linear = read_le32(data + 20);
        if (uint64_t(linear) != level_bytes) {
            int64_t chain = int64_t(double(level_bytes) * 1.333333);
            if (linear - chain > 64 || chain - linear > 64)
                return 1;
        }
    }
    if ((flags & kFlagDepth) && read_le32(data + 24) != 0)
        return 1;
    // The first check ensured size is at least the header, so the subtraction cannot wrap. Only
    // level 0 has to be present; a chain cut short is left to the walk.
    if (size - kHeaderBytes < level_bytes)
        return 1;

    // A chain halves both sides down to 1 x 1; a count beyond that names
    // levels no file holds.
    unsigned int levels = 1;
    if (flags & kFlagMipmapCount) {
        uint32_t count = read_le32(data + 28);
        unsigned int full = 1;
        // Counts the halvings of the longer side: 8 x 2 gives 8, 4, 2 and then 1, so 4 levels. A
        // count of 0 in the header leaves one level.
        for (uint32_t side = w > h ? w : h; side > 1; side /= 2)
            ++full;
        if (count != 0)
            levels = count < full ? unsigned(count) : full;
    }
    image.data = data;
    image.size = size;
    image.header_offset = unsigned(kHeaderBytes);
    image.width = w;
    image.height = h;
    image.format = format;
    image.block_size = format == 0 ? 0u : format == S3TC_DXT3 || format == S3TC_DXT5 ? 16u : 8u;
    image.bits_per_pixel = unsigned(bits_per_pixel);
    image.alpha_pixels = alpha;
    image.levels = levels;
    return 0;
}

unsigned int tex_level_bytes(const TexImage& image, unsigned int width, unsigned int height)
{
    // Whole blocks must be counted here, since the 4 bits a pixel of DXT1 would come to 0 bytes in
    // the division below.
    if (image.block_size != 0)
        return ((width + 3) / 4) * ((height + 3) / 4) * image.block_size;
    return width * height * (image.bits_per_pixel / 8);
}

unsigned int tex_util_foreach_mipmap(const TexImage& image, tex_level_function function, void* context)
{
    if (image.data == nullptr || image.size < image.header_offset)
        return 0;
    const unsigned char* level = tex_get_data(image);
    // From here on, left is the number of bytes between level and the end of the file; both move
    // together after each call.
    unsigned long left = image.size - image.header_offset;
    unsigned int w = image.width, h = image.height;
    unsigned int walked = 0;
    for (; walked < image.levels; ++walked) {
        const unsigned int bytes = tex_level_bytes(image, w, h);
        if (bytes > left)
            break;
        function(walked, w, h, level, bytes, context);
        level += bytes;
        left -= bytes;
        // Odd sides round down, and a side that has reached 1 stays there while the other goes on:
        // 5 x 2, 2 x 1, 1 x 1.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return walked;
}

void add_level_size(unsigned int, unsigned int, unsigned int, const unsigned char*, unsigned int size,
                    void* context)
{
    *static_cast<unsigned int*>(context) += size;
}

unsigned int tex_img_size(const TexImage& image)
{
    unsigned int total = 0;
    tex_util_foreach_mipmap(image, add_level_size, &total);
    return total;
}

const unsigned char* tex_get_data(const TexImage& image)
{
    return image.data + image.header_offset;
}

int decodeDDS(std_vector<unsigned char>& pixels, unsigned int& width, unsigned int& height,
              const unsigned char* data, unsigned long size)
{
    TexImage image;
    if (tex_read_dds(data, size, image) != 0)
        return 1;
    const unsigned int w = image.width, h = image.height;
    const size_t padded_w = image.format != 0 ? (size_t(w) + 3) & ~size_t(3) : w;
    const size_t padded_h = image.format != 0 ? (size_t(h) + 3) & ~size_t(3) : h;
    const unsigned char* level = tex_get_data(image);
    const bool alpha = image.alpha_pixels;
    size_t out_bytes = size_t(w) * h * 4;
    // Blocks decode to the padded size, so the buffer can exceed what is kept: 5 x 5 needs 256
    // bytes for 100. The rows are later closed up in place from the top; each one moves towards
    // the front, so it cannot overwrite a row still to be moved.
    size_t decoded_bytes = padded_w * padded_h * 4;
    unsigned char* block = static_cast<unsigned char*>(std::malloc(decoded_bytes));
    if (block == nullptr)
        return 1;
    if (image.format != 0) {
        S3TCContext context = {image.format, image.block_size, 4, block};
        s3tc_decompress_level(0, w, h, level, tex_level_bytes(image, w, h), &context);
        // Blocks cover the padded size; keep the header's width of each row
        // so the rows do not skew.
        if (padded_w != w)
            for (size_t y = 1; y < h; ++y)
                std::memmove(block + y * w * 4, block + y * padded_w * 4, size_t(w) * 4);
    } else {
        size_t bytes = image.bits_per_pixel / 8;
        const unsigned char* in = level;
        unsigned char* out = block;
        // Uncompressed sizes are not padded, so this loop fills the buffer exactly.
        for (size_t i = 0; i < size_t(w) * h; ++i, in += bytes, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = alpha ? in[3] : 255;
        }
    }
    // Nothing returns between the allocation and this call, so the buffer has a single point where
    // it is handed over.
    pixels.adopt(block, out_bytes);
    width = w;
    height = h;
    return 0;
}
