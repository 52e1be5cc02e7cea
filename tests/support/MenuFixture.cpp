/*
 * Builds a small data folder: six pictures computed pixel by pixel and saved as PNGs with alpha,
 * plus a copied font and catalogue. UseMenuFixture sets up private volumes first and only then
 * asks for the resource root, fills that folder, and finally has the resource catalogue read. The
 * files must be in place before that last step.
 */
#include "tests/support/MenuFixture.h"

#include <cstdint>

#include "engine/core/FileIO.h"
#include "engine/core/Resources.h"
#include "engine/media/Font.h"
#include "engine/media/Texture.h"
#include "tests/support/Picture.h"
#include "tests/support/TestSupport.h"

namespace zeph_test {

namespace {

// Calls pixel row by row from the top, left to right, which is the order Picture::At indexes. The
// result need not be one colour.
Picture Solid(int w, int h, uint32_t (*pixel)(int x, int y, int w, int h))
{
    Picture p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            p.pixels.push_back(pixel(x, y, w, h));
    }
    return p;
}

// Blends each 8-bit channel on its own, from a at t = 0 to b at t = n - 1. With n = 16 and t = 5,
// a channel going from 24 to 64 gives 24 + 40 * 5 / 15 = 37. Keep t within 0 to n - 1, or a
// channel may spill into its neighbour; n = 1 divides by 1.
uint32_t Mix(int t, int n, uint32_t a, uint32_t b)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = int((a >> shift) & 255), cb = int((b >> shift) & 255);
        out |= uint32_t(ca + (cb - ca) * t / (n > 1 ? n - 1 : 1)) << shift;
    }
    return out;
}

bool Write(const std::string& res, const char* name, const Picture& picture)
{
    return WritePNG(res + name + ".png", picture, true);
}

}  // namespace

bool WriteMenuFixture(const std::string& res)
{
    bool ok = true;
    // The write stands before "&& ok", so a failed file does not stop the later ones from being
    // written.
    ok = Write(res, "bg", Solid(16, 16, [](int, int y, int, int h) { return Mix(y, h, 0xFF182848u, 0xFF402060u); })) && ok;
    ok = Write(res, "button", Solid(64, 16, [](int x, int y, int w, int h) {
                  if ((x == 0 || x == w - 1) && (y == 0 || y == h - 1))
                      return 0x00000000u;
                  // The corners also satisfy this edge test, so their transparent case has to come
                  // first.
                  if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                      return 0xFFA0F0F0u;
                  return Mix(x, w, 0xFF207080u, 0xFF40A0B0u);
              })) && ok;
    ok = Write(res, "highlight", Solid(32, 16, [](int, int, int, int) { return 0x60FFE040u; })) && ok;
    ok = Write(res, "panel", Solid(16, 16, [](int x, int y, int, int) {
                  return x == 0 || y == 0 || x == 15 || y == 15 ? 0xFF8090A0u : 0xC0303840u;
              })) && ok;
    ok = Write(res, "knob", Solid(32, 32, [](int x, int y, int, int) {
                  return x == 15 || x == 16 || y == 15 || y == 16 ? 0xFFFFFFFFu : 0xFFE08020u;
              })) && ok;
    ok = Write(res, "checker", Solid(8, 8, [](int x, int y, int, int) {
                  const uint32_t quadrant[4] = {0xFFE02020u, 0xFFF0F0F0u, 0xFF20C040u, 0xFF2040E0u};
                  // Column plus twice the row of the 4 x 4 block: x = 5, y = 6 gives 1 + 2 * 1 =
                  // 3, the last colour.
                  return quadrant[(x / 4) + 2 * (y / 4)];
              })) && ok;
    int status = 0;
    RunCommand("cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf " + ShellQuote(res + "sans.ttf"), &status);
    ok = status == 0 && ok;
    RunCommand("cp " + ShellQuote(FixturePath("layouts/res.xml")) + " " + ShellQuote(res + "res.xml"), &status);
    ok = status == 0 && ok;
    return ok;
}

bool UseMenuFixture(std::string& res)
{
    PrivateVolumes();
    res = QM::PathBuilder::Access().Root(QM::PATH_RESOURCES).c_str();
    QM::mkpath(res.c_str(), 0777);
    if (!WriteMenuFixture(res))
        return false;
    QM::Resources::Access().Clear();
    QM::RegisterTextureResources();
    QM::RegisterFontResources();
    return QM::Resources::Access().Initialize();
}

}  // namespace zeph_test
