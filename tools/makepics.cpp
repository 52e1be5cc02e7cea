// zeph-makepics <folder>: draws the pictures of the game's pages (menus,
// heads-up display, transitions, how-to pages) and writes them as PNG files
// into the folder. Every picture is made by a small named function over an
// RGBA canvas, so the output is the same on every run and every machine.
//
// Colours live in the pictures: the compositing back end draws pictures with
// a flat alpha only, so a page never tints a picture, it only fades it.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// The palette of the pages (the same values as in res/style.inc).
struct Rgba {
    double r, g, b, a;
};
constexpr Rgba kInk = {0x0b / 255.0, 0x10 / 255.0, 0x26 / 255.0, 1.0};
constexpr Rgba kNight = {0x05 / 255.0, 0x08 / 255.0, 0x18 / 255.0, 1.0};
constexpr Rgba kDusk = {0x1a / 255.0, 0x26 / 255.0, 0x58 / 255.0, 1.0};
constexpr Rgba kPanel = {0x14 / 255.0, 0x1c / 255.0, 0x3a / 255.0, 0.88};
constexpr Rgba kRaised = {0x1e / 255.0, 0x2a / 255.0, 0x56 / 255.0, 0.94};
constexpr Rgba kCyan = {0x3f / 255.0, 0xd8 / 255.0, 0xff / 255.0, 1.0};
constexpr Rgba kAmber = {0xff / 255.0, 0xb2 / 255.0, 0x3f / 255.0, 1.0};
constexpr Rgba kPaper = {0xf2 / 255.0, 0xf5 / 255.0, 0xff / 255.0, 1.0};
constexpr Rgba kMist = {0x9a / 255.0, 0xa7 / 255.0, 0xd1 / 255.0, 1.0};
constexpr Rgba kCoral = {0xff / 255.0, 0x4f / 255.0, 0x5e / 255.0, 1.0};

Rgba WithAlpha(Rgba c, double a)
{
    c.a = a;
    return c;
}

Rgba Mix(const Rgba& a, const Rgba& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Straight (not premultiplied) RGBA, 0..1, rows from the top.
class Canvas {
public:
    Canvas(int width, int height) : width(width), height(height), pixels(size_t(width) * height, Rgba{0, 0, 0, 0}) {}

    void Fill(const Rgba& c)
    {
        for (Rgba& p : pixels)
            p = c;
    }

    // Lays colour c over the pixel with the coverage a (0..1).
    void Blend(int x, int y, const Rgba& c, double coverage)
    {
        if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0.0)
            return;
        Rgba& d = pixels[size_t(y) * width + x];
        const double sa = c.a * (coverage > 1.0 ? 1.0 : coverage);
        const double oa = sa + d.a * (1.0 - sa);
        if (oa <= 0.0)
            return;
        d.r = (c.r * sa + d.r * d.a * (1.0 - sa)) / oa;
        d.g = (c.g * sa + d.g * d.a * (1.0 - sa)) / oa;
        d.b = (c.b * sa + d.b * d.a * (1.0 - sa)) / oa;
        d.a = oa;
    }

    // Paints every pixel by the share of its 4 x 4 sample points inside the shape.
    void Shape(const std::function<bool(double, double)>& inside, const Rgba& c)
    {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0) ? 1 : 0;
                Blend(x, y, c, hits / 16.0);
            }
        }
    }

    bool WritePNG(const std::string& path) const
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            return false;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            std::fclose(file);
            return false;
        }
        png_init_io(png, file);
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(size_t(width) * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Rgba& p = pixels[size_t(y) * width + x];
                const double v[4] = {p.r, p.g, p.b, p.a};
                for (int k = 0; k < 4; ++k) {
                    const double c = v[k] < 0.0 ? 0.0 : v[k] > 1.0 ? 1.0 : v[k];
                    row[size_t(x) * 4 + k] = png_byte(std::lround(c * 255.0));
                }
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return std::fclose(file) == 0;
    }

    int width;
    int height;
    std::vector<Rgba> pixels;
};

// A deterministic generator for the stars (a 32-bit LCG).
struct Dice {
    uint32_t state;
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1u << 24);
    }
};

bool InRoundRect(double x, double y, double x0, double y0, double x1, double y1, double r)
{
    if (x < x0 || x > x1 || y < y0 || y > y1)
        return false;
    const double cx = x < x0 + r ? x0 + r : x > x1 - r ? x1 - r : x;
    const double cy = y < y0 + r ? y0 + r : y > y1 - r ? y1 - r : y;
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// Point in a polygon (even-odd rule); the points as x, y pairs.
bool InPolygon(double x, double y, const std::vector<double>& p)
{
    bool in = false;
    const size_t n = p.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

// Scales a polygon given on a 0..1 square to the canvas.
std::vector<double> Scaled(const std::vector<double>& unit, double w, double h)
{
    std::vector<double> p(unit);
    for (size_t i = 0; i < p.size(); i += 2) {
        p[i] *= w;
        p[i + 1] *= h;
    }
    return p;
}

Canvas DrawSolid(const Rgba& c)
{
    Canvas canvas(8, 8);
    canvas.Fill(c);
    return canvas;
}

// The night sky behind the title, the story and the how-to pages: a
// gradient from night to dusk with three layers of stars.
Canvas DrawSky()
{
    Canvas canvas(512, 288);
    for (int y = 0; y < canvas.height; ++y) {
        const Rgba row = Mix(kNight, kDusk, std::pow(double(y) / (canvas.height - 1), 1.6));
        for (int x = 0; x < canvas.width; ++x)
            canvas.pixels[size_t(y) * canvas.width + x] = row;
    }
    Dice dice{0x5eed1e5u};
    for (int i = 0; i < 420; ++i) {
        const double x = dice.Next() * canvas.width, y = dice.Next() * canvas.height;
        const double bright = 0.25 + 0.75 * dice.Next() * dice.Next();
        const Rgba tone = dice.Next() < 0.15 ? kCyan : dice.Next() < 0.1 ? kAmber : kPaper;
        const double r = i % 37 == 0 ? 1.6 : 0.7;
        for (int py = int(y - 2); py <= int(y + 2); ++py)
            for (int px = int(x - 2); px <= int(x + 2); ++px) {
                const double d = std::hypot(px + 0.5 - x, py + 0.5 - y);
                canvas.Blend(px, py, tone, bright * (d < r ? 1.0 : std::exp(-(d - r) * 2.5)));
            }
    }
    return canvas;
}

// The player's ship seen from above: a swept delta in cyan with a pale
// canopy and two amber engine flames.
Canvas DrawShip(int size)
{
    Canvas canvas(size, size);
    const double s = size;
    canvas.Shape([&](double x, double y) { return InPolygon(x, y, Scaled({0.46, 0.86, 0.38, 0.97, 0.33, 0.86}, s, s)) ||
                                                   InPolygon(x, y, Scaled({0.54, 0.86, 0.62, 0.97, 0.67, 0.86}, s, s)); },
                 kAmber);
    canvas.Shape([&](double x, double y) {
        return InPolygon(x, y, Scaled({0.5, 0.04, 0.6, 0.42, 0.95, 0.78, 0.95, 0.86, 0.62, 0.82, 0.5, 0.9, 0.38, 0.82,
                                       0.05, 0.86, 0.05, 0.78, 0.4, 0.42},
                                      s, s));
    }, kCyan);
    canvas.Shape([&](double x, double y) {
        return InPolygon(x, y, Scaled({0.5, 0.12, 0.56, 0.44, 0.5, 0.78, 0.44, 0.44}, s, s));
    }, kInk);
    canvas.Shape([&](double x, double y) {
        const double dx = (x / s - 0.5) / 0.04, dy = (y / s - 0.4) / 0.11;
        return dx * dx + dy * dy <= 1.0;
    }, kPaper);
    return canvas;
}

// An enemy craft: a coral disc with a dark ring and an amber eye.
Canvas DrawEnemy()
{
    Canvas canvas(128, 128);
    auto disc = [](double cx, double cy, double r) {
        return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
    };
    canvas.Shape([&](double x, double y) { return InPolygon(x, y, {8, 64, 64, 40, 120, 64, 64, 88}); }, kCoral);
    canvas.Shape(disc(64, 64, 30), WithAlpha(kInk, 0.9));
    canvas.Shape(disc(64, 64, 22), kCoral);
    canvas.Shape(disc(64, 64, 10), kAmber);
    return canvas;
}

// The nova missile's burst: an amber star with a white core.
Canvas DrawNova()
{
    Canvas canvas(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const double dx = x + 0.5 - 64, dy = y + 0.5 - 64, d = std::hypot(dx, dy);
            const double spikes = std::pow(std::fabs(std::cos(4.0 * std::atan2(dy, dx))), 8.0);
            const double glow = std::exp(-d / (10.0 + 26.0 * spikes));
            canvas.Blend(x, y, kAmber, glow * 1.4);
            canvas.Blend(x, y, kPaper, std::exp(-d / 6.0));
        }
    return canvas;
}

// A key cap: a pale rounded square with a darker lower lip.
Canvas DrawKeyCap()
{
    Canvas canvas(96, 96);
    canvas.Shape([](double x, double y) { return InRoundRect(x, y, 4, 6, 92, 92, 14); }, kMist);
    canvas.Shape([](double x, double y) { return InRoundRect(x, y, 4, 4, 92, 82, 14); }, kPaper);
    return canvas;
}

// An arrow pointing up; pages turn it for the other directions.
Canvas DrawArrow()
{
    Canvas canvas(64, 64);
    canvas.Shape([](double x, double y) { return InPolygon(x, y, {32, 6, 58, 34, 42, 34, 42, 58, 22, 58, 22, 34, 6, 34}); },
                 kCyan);
    return canvas;
}

// A round on-screen button: a translucent ink disc in a cyan ring.
Canvas DrawRoundButton()
{
    Canvas canvas(192, 192);
    canvas.Shape([](double x, double y) { return std::hypot(x - 96, y - 96) <= 90; }, WithAlpha(kInk, 0.55));
    canvas.Shape([](double x, double y) {
        const double d = std::hypot(x - 96, y - 96);
        return d <= 90 && d >= 84;
    }, WithAlpha(kCyan, 0.85));
    return canvas;
}

// A button face and its focus frame: rounded rectangles of 4 : 1.
Canvas DrawButton()
{
    Canvas canvas(256, 64);
    canvas.Shape([](double x, double y) { return InRoundRect(x, y, 2, 2, 254, 62, 12); }, kCyan);
    canvas.Shape([](double x, double y) { return InRoundRect(x, y, 5, 5, 251, 59, 9); }, kRaised);
    return canvas;
}

Canvas DrawFocus()
{
    Canvas canvas(256, 64);
    canvas.Shape([](double x, double y) {
        return InRoundRect(x, y, 1, 1, 255, 63, 13) && !InRoundRect(x, y, 6, 6, 250, 58, 8);
    }, kAmber);
    return canvas;
}

// The focus frame of a key cap: the same amber ring, square.
Canvas DrawKeyFocus()
{
    Canvas canvas(96, 96);
    canvas.Shape([](double x, double y) {
        return InRoundRect(x, y, 1, 1, 95, 95, 17) && !InRoundRect(x, y, 6, 6, 90, 90, 12);
    }, kAmber);
    return canvas;
}

// The panels beside the game picture: ink fading towards the picture, with a
// cyan rule along the picture's edge. The left one has the rule on its right.
Canvas DrawSide(bool rule_on_right)
{
    Canvas canvas(64, 256);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const double t = rule_on_right ? double(x) / (canvas.width - 1) : 1.0 - double(x) / (canvas.width - 1);
            canvas.pixels[size_t(y) * canvas.width + x] = Mix(kNight, kInk, t);
        }
    const int rule = rule_on_right ? canvas.width - 3 : 0;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = rule; x < rule + 3; ++x)
            canvas.Blend(x, y, kCyan, x == rule + 1 ? 0.9 : 0.45);
    return canvas;
}

// The gate of an underworld level: arches narrowing into the dark, from one
// colour at the mouth to another at the back.
Canvas DrawGate(const Rgba& mouth, const Rgba& back)
{
    Canvas canvas(256, 256);
    for (int i = 0; i < 5; ++i) {
        const double outer = 120 - i * 22, inner = outer - 9;
        const Rgba c = WithAlpha(Mix(mouth, back, i / 5.0), 1.0 - i * 0.16);
        canvas.Shape([&](double x, double y) {
            if (y > 236)
                return false;
            const double d = std::hypot(x - 128, std::max(0.0, 130 - y) * 1.0);
            return d <= outer && d >= inner;
        }, c);
    }
    return canvas;
}

struct Picture {
    const char* name;
    std::function<Canvas()> draw;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeph-makepics <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const Picture pictures[] = {
        {"pic_ink", [] { return DrawSolid(kInk); }},
        {"pic_panel", [] { return DrawSolid(kPanel); }},
        {"pic_cyan", [] { return DrawSolid(kCyan); }},
        {"pic_amber", [] { return DrawSolid(kAmber); }},
        {"pic_sky", DrawSky},
        {"pic_emblem", [] { return DrawShip(256); }},
        {"pic_ship", [] { return DrawShip(128); }},
        {"pic_enemy", DrawEnemy},
        {"pic_nova", DrawNova},
        {"pic_keycap", DrawKeyCap},
        {"pic_arrow", DrawArrow},
        {"pic_round", DrawRoundButton},
        {"pic_button", DrawButton},
        {"pic_focus", DrawFocus},
        {"pic_focus_key", DrawKeyFocus},
        {"pic_side_left", [] { return DrawSide(true); }},
        {"pic_side_right", [] { return DrawSide(false); }},
        {"pic_gate", [] { return DrawGate(kAmber, kCoral); }},
        // The banners of the three underworld levels, named as the banner's "level" reads.
        {"sublevel1", [] { return DrawGate(kAmber, kCoral); }},
        {"sublevel2", [] { return DrawGate(kCyan, kDusk); }},
        {"sublevel3", [] { return DrawGate(kCoral, kNight); }},
    };
    for (const Picture& p : pictures) {
        if (!p.draw().WritePNG(folder + "/" + p.name + ".png")) {
            std::fprintf(stderr, "zeph-makepics: cannot write %s/%s.png\n", folder.c_str(), p.name);
            return 1;
        }
    }
    return 0;
}
