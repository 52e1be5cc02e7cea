#include "engine/media/Image.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

// Both libraries report errors by calling back; their default handlers print
// and end the program. Ours jump back to the decoder, which fails. Nothing
// with a destructor lives between a setjmp and its longjmp.

namespace {

bool FitsTextureSides(uint64_t width, uint64_t height)
{
    return width != 0 && height != 0 && width <= QM::max_texture_side &&
           height <= QM::max_texture_side;
}

// ---- JPEG ----

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// The library marks missing data with a warning and goes on with grey rows;
// for a texture that is a damaged file. Other warnings (stray bytes between
// markers and the like) leave a usable picture.
void JpegEmitMessage(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        JpegErrorExit(info);
}

void JpegOutputMessage(j_common_ptr) {}

// Widens one row of RGB (at the start of the row) to RGBA, from the end so
// nothing is overwritten before it is read.
void WidenRGBRow(unsigned char* row, unsigned int width)
{
    for (unsigned int x = width; x-- > 0;) {
        unsigned char* out = row + size_t(x) * 4;
        const unsigned char* in = row + size_t(x) * 3;
        unsigned char r = in[0], g = in[1], b = in[2];
        out[0] = r;
        out[1] = g;
        out[2] = b;
        out[3] = 255;
    }
}

// Decodes into pixels; false on any error. The caller owns cleanup of the
// decompressor.
bool ReadJpeg(jpeg_decompress_struct& info, JpegError& error, std_vector<unsigned char>& pixels,
              const unsigned char* data, unsigned long size)
{
    if (setjmp(error.jump) != 0)
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (info.num_components != 3 || !FitsTextureSides(info.image_width, info.image_height))
        return false;
    info.out_color_space = JCS_RGB;
    if (!jpeg_start_decompress(&info) || info.output_components != 3)
        return false;
    unsigned int width = info.output_width;
    size_t stride = size_t(width) * 4;
    if (!pixels.resize(stride * info.output_height))
        return false;
    while (info.output_scanline < info.output_height) {
        unsigned char* row = pixels.data() + stride * info.output_scanline;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
        WidenRGBRow(row, width);
    }
    return true;
}

// ---- PNG ----

// Every chunk up to IEND lies inside the file. libpng allocates a text
// chunk's buffer by the length the chunk names before reading it, so a
// damaged length would ask for up to 2 GB.
bool ChunksFit(const unsigned char* data, size_t size)
{
    for (size_t at = 8; size - at >= 12;) {
        size_t length = size_t(data[at]) << 24 | size_t(data[at + 1]) << 16 | size_t(data[at + 2]) << 8 |
                        data[at + 3];
        if (length > size - at - 12)
            return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            break;
        at += 12 + length;
    }
    return true;
}

struct PngSource {
    const unsigned char* data;
    size_t size;
    size_t position;
};

void PngRead(png_structp png, png_bytep out, png_size_t n)
{
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (n > source->size - source->position)
        png_error(png, "truncated");
    std::memcpy(out, source->data + source->position, n);
    source->position += n;
}

[[noreturn]] void PngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

bool ReadPng(png_structp png, png_infop info, std_vector<unsigned char>& pixels,
             unsigned int& width, unsigned int& height)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_user_limits(png, QM::max_texture_side, QM::max_texture_side);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    if (!FitsTextureSides(w, h))
        return false;
    int type = png_get_color_type(png, info);
    png_set_expand(png);  // palette to RGB, low gray depths to 8, tRNS to alpha
    png_set_strip_16(png);
    if ((type & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    if ((type & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    size_t stride = size_t(w) * 4;
    if (png_get_rowbytes(png, info) != stride || !pixels.resize(stride * h))
        return false;
    // With interlacing every pass reads into the final rows again.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < h; ++y)
            png_read_row(png, pixels.data() + stride * y, nullptr);
    width = w;
    height = h;
    return true;
}

}  // namespace

int decodeJPG(std_vector<unsigned char>& pixels, unsigned int& width, unsigned int& height,
              const unsigned char* data, unsigned long size)
{
    if (data == nullptr || size == 0) {
        pixels.clear();
        return -1;
    }
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.emit_message = JpegEmitMessage;
    error.manager.output_message = JpegOutputMessage;
    bool ok = ReadJpeg(info, error, pixels, data, size);
    if (ok) {
        width = info.output_width;
        height = info.output_height;
    }
    jpeg_destroy_decompress(&info);
    if (!ok) {
        pixels.clear();
        return -1;
    }
    return 0;
}

int decodePNG(std_vector<unsigned char>& pixels, unsigned int& width, unsigned int& height,
              const unsigned char* data, unsigned long size)
{
    pixels.clear();
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0 || !ChunksFit(data, size))
        return 1;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (png == nullptr)
        return 1;
    png_infop info = png_create_info_struct(png);
    PngSource source = {data, size_t(size), 0};
    bool ok = false;
    if (info != nullptr) {
        png_set_read_fn(png, &source, PngRead);
        ok = ReadPng(png, info, pixels, width, height);
    }
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    if (!ok) {
        pixels.clear();
        return 1;
    }
    return 0;
}
