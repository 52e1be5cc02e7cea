// The DDS reader on arbitrary bytes, and the level walk decoding every
// level of a chain the header claims.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/media/ddsdecoder.h"
#include "tests/fuzz/DecodedImage.h"

namespace {

void DecodeLevel(unsigned int level, unsigned int width, unsigned int height, const unsigned char* data,
                 unsigned int size, void* context)
{
    const TexImage& image = *static_cast<const TexImage*>(context);
    if (image.format == 0)
        return;
    // S3TC stores 4 x 4 blocks, so both sides round up to a multiple of four: a 5 x 3 level gets 8
    // x 4 pixels, 128 bytes.
    std::vector<unsigned char> out(size_t((width + 3) & ~3u) * ((height + 3) & ~3u) * 4);
    S3TCContext c = {image.format, image.block_size, 4, out.data()};
    s3tc_decompress_level(level, width, height, data, size, &c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std_vector<unsigned char> pixels;
    unsigned int width = 0, height = 0;
    int result = decodeDDS(pixels, width, height, data, size);
    TexImage image;
    if (tex_read_dds(data, size, image) == 0) {
        tex_util_foreach_mipmap(image, DecodeLevel, &image);
        // The subtraction is unsigned, so the check relies on a successful read leaving
        // header_offset no larger than size.
        if (tex_img_size(image) > size - image.header_offset)
            __builtin_trap();
    }
    // Passing false lets a failed decode leave pixels behind without a trap.
    return CheckDecoded(result, pixels, width, height, false);
}
