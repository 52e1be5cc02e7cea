#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Reads any stand-in bitmap back (PictureOf, e.g. an OS4Window render buffer
// made headless with CreateRenderBuffers), reads and writes PNGs, compares
// pictures and checks them against a golden file (MatchesGolden, exactly or
// with every channel within a tolerance); ZEPH_UPDATE_GOLDEN=1 rewrites the
// golden file instead.

struct BitMap;

namespace zeph_test {

// A picture as 0xAARRGGBB words, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Any stand-in bitmap (a render buffer, a texture); R5G6B5 is widened.
Picture PictureOf(const BitMap* bitmap);

// PNG files through libpng; with alpha false only red, green and blue are kept.
bool WritePNG(const std::string& path, const Picture& picture, bool alpha);
bool ReadPNG(const std::string& path, Picture& picture);

struct PictureDifference {
    bool same_size = true;
    int pixels_over = 0;  // pixels with a channel further apart than the tolerance
    int largest = 0;      // the largest channel difference
    int first_x = -1, first_y = -1;
};
// Alpha is compared only with alpha set.
PictureDifference ComparePictures(const Picture& a, const Picture& b, int tolerance, bool alpha);

// Distinct colours (red, green and blue) in a picture, counted up to the
// limit: a picture that is being drawn has many, a blank or cleared one a
// single one.
int Colours(const Picture& picture, int limit = 64);

// Compares red, green and blue with tests/golden/<name>.png, every channel
// within tolerance (0: exactly). With ZEPH_UPDATE_GOLDEN=1 in the environment
// the golden file is written instead. A mismatch leaves the picture in the
// build tree's test-output folder.
::testing::AssertionResult MatchesGolden(const Picture& picture, const std::string& name, int tolerance = 0);

// Saves a picture under the build tree's test-output folder; returns the path.
std::string SaveTestOutput(const Picture& picture, const std::string& name);

}  // namespace zeph_test
