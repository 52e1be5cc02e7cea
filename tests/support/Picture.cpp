/*
 * Converts between 0xAARRGGBB words and the byte order of libpng's simplified API, and builds
 * picture comparison on top. MatchesGolden either writes the golden file or reads it and passes
 * both pictures to ComparePictures. When the golden file is absent or differs, SaveTestOutput
 * stores the current picture and its path goes into the failure message.
 */
#include "tests/support/Picture.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "oslib/picasso96/picasso96.h"

namespace zeph_test {

// A null bitmap gives an empty 0 x 0 picture.
Picture PictureOf(const BitMap* bitmap)
{
    Picture p;
    if (bitmap == nullptr)
        return p;
    p.width = int(bitmap->width);
    p.height = int(bitmap->height);
    p.pixels = osl::ReadBitMapARGB(bitmap);
    return p;
}

// The picture must hold width * height pixels, since libpng reads that many from the buffer
// whatever the vector's size.
bool WritePNG(const std::string& path, const Picture& picture, bool alpha)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng's simplified API requires the structure zeroed and the version set before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    int channels = alpha ? 4 : 3;
    std::vector<unsigned char> bytes(picture.pixels.size() * channels);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        uint32_t c = picture.pixels[i];
        unsigned char* out = &bytes[i * channels];
        // Bytes are placed one by one, so the result does not depend on the machine's byte order:
        // 0x80FF4020 becomes FF 40 20 80.
        out[0] = (c >> 16) & 0xFF;
        out[1] = (c >> 8) & 0xFF;
        out[2] = c & 0xFF;
        if (alpha)
            out[3] = c >> 24;
    }
    // A row stride of 0 tells libpng that the rows are packed without padding.
    return png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
}

// The picture is changed only once the whole file has been decoded; on failure it keeps its old
// contents.
bool ReadPNG(const std::string& path, Picture& picture)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return false;
    // Requests four channels whatever the file holds; a file without alpha reads as opaque. This
    // must precede PNG_IMAGE_SIZE, which computes the buffer size from the format.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0)
        return false;
    picture.width = int(image.width);
    picture.height = int(image.height);
    picture.pixels.resize(size_t(picture.width) * picture.height);
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const unsigned char* in = &bytes[i * 4];
        picture.pixels[i] = (uint32_t(in[3]) << 24) | (uint32_t(in[0]) << 16) | (uint32_t(in[1]) << 8) | in[2];
    }
    return true;
}

// Judges a pixel by its worst channel, not by a sum. Channel differences of 2, 10 and 0 make 10,
// which counts as over at tolerance 9 but not at 10. Pictures of different sizes are not compared,
// and their counts stay 0, so check same_size first.
PictureDifference ComparePictures(const Picture& a, const Picture& b, int tolerance, bool alpha)
{
    PictureDifference d;
    if (a.width != b.width || a.height != b.height) {
        d.same_size = false;
        return d;
    }
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            uint32_t p = a.At(x, y), q = b.At(x, y);
            int worst = 0;
            // Alpha is the top byte, so stopping at 24 leaves it out.
            for (int shift = 0; shift < (alpha ? 32 : 24); shift += 8) {
                int diff = std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
                worst = diff > worst ? diff : worst;
            }
            // Differences within the tolerance are recorded here too, so largest can be above 0
            // when pixels_over is 0.
            d.largest = worst > d.largest ? worst : d.largest;
            if (worst > tolerance) {
                // The old count is 0 just once, which fixes the first position in row order.
                if (d.pixels_over++ == 0) {
                    d.first_x = x;
                    d.first_y = y;
                }
            }
        }
    }
    return d;
}

int Colours(const Picture& picture, int limit)
{
    std::vector<uint32_t> seen;
    for (uint32_t p : picture.pixels) {
        // Drops alpha, so pixels differing only in opacity count as one colour.
        p &= 0xFFFFFFu;
        if (std::find(seen.begin(), seen.end(), p) == seen.end()) {
            seen.push_back(p);
            // Stopping here also bounds the linear search above, which would be slow on a picture
            // with many colours.
            if (int(seen.size()) >= limit)
                break;
        }
    }
    return int(seen.size());
}

std::string SaveTestOutput(const Picture& picture, const std::string& name)
{
    std::string folder = std::string(ZEPH_BINARY_DIR) + "/test-output";
    ::mkdir(folder.c_str(), 0755);
    std::string path = folder + "/" + name + ".png";
    WritePNG(path, picture, false);
    return path;
}

::testing::AssertionResult MatchesGolden(const Picture& picture, const std::string& name, int tolerance)
{
    std::string path = std::string(ZEPH_GOLDEN) + "/" + name + ".png";
    const char* update = std::getenv("ZEPH_UPDATE_GOLDEN");
    // Only the exact value "1" rewrites the golden file; another value or an unset variable
    // compares as usual.
    if (update != nullptr && std::strcmp(update, "1") == 0) {
        ::mkdir(ZEPH_GOLDEN, 0755);
        if (!WritePNG(path, picture, false))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    Picture golden;
    if (!ReadPNG(path, golden)) {
        return ::testing::AssertionFailure()
               << "no golden picture " << path << " (ZEPH_UPDATE_GOLDEN=1 writes it); this run's picture is "
               << SaveTestOutput(picture, name);
    }
    // Golden files are written without alpha and read back as opaque, so comparing alpha would
    // fail any translucent picture.
    PictureDifference d = ComparePictures(picture, golden, tolerance, false);
    if (d.same_size && d.pixels_over == 0)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    if (!d.same_size)
        failure << "size " << picture.width << "x" << picture.height << ", golden " << golden.width << "x"
                << golden.height;
    else
        failure << d.pixels_over << " pixels differ from " << path << " (first at " << d.first_x << ", "
                << d.first_y << ", largest difference " << d.largest << ")";
    return failure << "; this run's picture is " << SaveTestOutput(picture, name);
}

}  // namespace zeph_test
