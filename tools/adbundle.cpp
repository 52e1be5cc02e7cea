// zeph-adbundle: draws the pictures of the house-ad bundle the programs carry
// ("ad.zip" among their data files) and writes its "config.xml".
//
//   zeph-adbundle FOLDER
//
// The bundle's page is res/layout_ad_amiga.xml, packed by the build beside
// these files. Each picture is made by small drawing functions over an RGBA
// canvas and written as PNG in one place (WritePicture).
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Colour {
    uint8_t r, g, b, a;
};

struct Canvas {
    Canvas(int w, int h, Colour fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    void Put(int x, int y, Colour c)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[size_t(y) * width + x] = c;
    }
    int width, height;
    std::vector<Colour> pixels;
};

Colour Mix(Colour a, Colour b, float t)
{
    auto lerp = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * t)); };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

void FillRect(Canvas& c, int x0, int y0, int x1, int y1, Colour colour)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            c.Put(x, y, colour);
}

// Top to bottom from one colour into the other.
void DrawSky(Canvas& c, Colour top, Colour bottom)
{
    for (int y = 0; y < c.height; ++y)
        FillRect(c, 0, y, c.width, y + 1, Mix(top, bottom, float(y) / float(c.height - 1)));
}

// A fixed scatter of stars, brighter ones larger.
void DrawStars(Canvas& c, uint32_t seed, int count)
{
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        int x = int(seed >> 8) % c.width;
        seed = seed * 1664525u + 1013904223u;
        int y = int(seed >> 8) % c.height;
        uint8_t level = uint8_t(150 + (seed >> 26));
        c.Put(x, y, {level, level, level, 255});
        if (level > 200) {
            c.Put(x + 1, y, {level, level, level, 255});
            c.Put(x, y + 1, {level, level, level, 255});
        }
    }
}

// The player's ship seen from above, nose up: a dart with two wings and a
// glowing exhaust.
void DrawShip(Canvas& c, int cx, int cy, int size, Colour hull, Colour glow)
{
    for (int dy = -size; dy <= size; ++dy) {
        float t = float(dy + size) / float(2 * size);
        int half = int(std::lround(t * size * 0.35f));
        FillRect(c, cx - half, cy + dy, cx + half + 1, cy + dy + 1, hull);
        if (dy > size / 4) {
            int wing = int(std::lround((t - 0.6f) * size * 1.6f));
            FillRect(c, cx - half - wing, cy + dy, cx - half, cy + dy + 1, Mix(hull, {0, 0, 0, 255}, 0.25f));
            FillRect(c, cx + half + 1, cy + dy, cx + half + 1 + wing, cy + dy + 1, Mix(hull, {0, 0, 0, 255}, 0.25f));
        }
    }
    for (int dy = 0; dy < size / 2; ++dy) {
        int half = size / 8 - dy * size / 8 / (size / 2);
        FillRect(c, cx - half, cy + size + 1 + dy, cx + half + 1, cy + size + 2 + dy,
                 Mix(glow, {0, 0, 0, 0}, float(dy) / float(size / 2)));
    }
}

// Streaks of speed beside the ship.
void DrawStreaks(Canvas& c, uint32_t seed, Colour colour)
{
    for (int i = 0; i < 14; ++i) {
        seed = seed * 1664525u + 1013904223u;
        int x = int(seed >> 8) % c.width;
        int y = int(seed >> 20) % c.height;
        int length = 12 + int(seed >> 28) * 3;
        for (int k = 0; k < length; ++k)
            c.Put(x, y + k, Mix(colour, {0, 0, 0, 0}, float(k) / float(length)));
    }
}

void DrawFrame(Canvas& c, int thickness, Colour colour)
{
    FillRect(c, 0, 0, c.width, thickness, colour);
    FillRect(c, 0, c.height - thickness, c.width, c.height, colour);
    FillRect(c, 0, 0, thickness, c.height, colour);
    FillRect(c, c.width - thickness, 0, c.width, c.height, colour);
}

// The close mark: a cross of two thick diagonals.
void DrawCross(Canvas& c, int cx, int cy, int half, Colour colour)
{
    for (int d = -half; d <= half; ++d)
        for (int w = -1; w <= 1; ++w) {
            c.Put(cx + d + w, cy + d, colour);
            c.Put(cx + d + w, cy - d, colour);
        }
}

Canvas Page(int variant)
{
    const Colour tops[] = {{8, 16, 56, 255}, {72, 20, 40, 255}, {30, 8, 60, 255}};
    const Colour bottoms[] = {{24, 72, 140, 255}, {230, 120, 40, 255}, {120, 40, 150, 255}};
    const Colour hulls[] = {{210, 220, 235, 255}, {250, 230, 200, 255}, {200, 240, 220, 255}};
    Canvas c(320, 200, tops[variant]);
    DrawSky(c, tops[variant], bottoms[variant]);
    DrawStars(c, 7u + uint32_t(variant) * 101u, 90);
    DrawStreaks(c, 31u + uint32_t(variant), {255, 255, 255, 120});
    DrawShip(c, 160, 92, 44, hulls[variant], {255, 190, 60, 255});
    DrawFrame(c, 3, {240, 240, 250, 255});
    return c;
}

Canvas Button()
{
    Canvas c(120, 32, {40, 48, 72, 255});
    DrawSky(c, {70, 84, 120, 255}, {30, 36, 56, 255});
    DrawFrame(c, 2, {220, 224, 240, 255});
    DrawCross(c, 60, 16, 8, {240, 240, 250, 255});
    return c;
}

bool WritePicture(const std::string& path, const Canvas& canvas)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(canvas.width);
    image.height = png_uint_32(canvas.height);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, canvas.pixels.data(), 0, nullptr) != 0;
}

// Shown after any state, every time, and never replaced: the programs have
// no download service.
const char* config_text =
    "<config>\n"
    "  <show_chance value=\"100\"/>\n"
    "  <reset_on_wakeup value=\"1\"/>\n"
    "</config>\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeph-adbundle FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    bool ok = WritePicture(folder + "ad_veil.png", Canvas(8, 8, {0, 0, 0, 255})) &&
              WritePicture(folder + "ad_button.png", Button());
    for (int variant = 0; variant < 3 && ok; ++variant)
        ok = WritePicture(folder + "ad_page_" + std::to_string(variant) + ".png", Page(variant));
    if (ok) {
        FILE* f = std::fopen((folder + "config.xml").c_str(), "wb");
        ok = f != nullptr && std::fputs(config_text, f) >= 0;
        if (f != nullptr)
            ok = std::fclose(f) == 0 && ok;
    }
    if (!ok) {
        std::fprintf(stderr, "zeph-adbundle: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
