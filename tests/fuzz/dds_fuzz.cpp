// The DDS reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "engine/media/ddsdecoder.h"
#include "tests/fuzz/DecodedImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std_vector<unsigned char> pixels;
    unsigned int width = 0, height = 0;
    int result = decodeDDS(pixels, width, height, data, size);
    return CheckDecoded(result, pixels, width, height, false);
}
