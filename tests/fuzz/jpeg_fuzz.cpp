// The JPEG decoder on arbitrary bytes: damaged files fail without ending the program.
#include <cstddef>
#include <cstdint>

#include "engine/media/Image.h"
#include "tests/fuzz/DecodedImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std_vector<unsigned char> pixels;
    unsigned int width = 0, height = 0;
    int result = decodeJPG(pixels, width, height, data, size);
    return CheckDecoded(result, pixels, width, height, true);
}
