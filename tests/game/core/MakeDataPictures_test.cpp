// The pictures of the sample data set, read back through the game's own
// converters in the game's palettes: a contact sheet per family as a golden
// picture (so a reviewer sees them), and the properties the game relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/AmigaGfx.h"
#include "game/core/Bullets.h"
#include "game/core/DataFiles.h"
#include "game/core/Palettes.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tests/support/Picture.h"

namespace {

// The bytes come back with no length check, and the tests below index straight into them, so a
// file must hold at least as many pictures as a test asks of it.
std::vector<uint8_t> File(const char* name) {
    std::vector<unsigned char> b = zeph_test::ReadBytes(core_test::ResFolder() + "/" + name);
    return std::vector<uint8_t>(b.begin(), b.end());
}

// One picture as colour numbers.
struct Numbers {
    // The numbers lie row by row, so (x, y) is entry y * w + x. Nothing checks the range: an x of
    // w reads the first pixel of the next row.
    int w = 0, h = 0;
    std::vector<unsigned> n;
    unsigned At(int x, int y) const { return n[size_t(y) * w + x]; }
};

// The offset counts bytes from the start of the file, so it reaches pictures that follow a block
// of another size. The result keeps every plane's bit: with six planes the numbers run to 63 and
// the mask is bit 32.
Numbers BobAt(const std::vector<uint8_t>& file, size_t offset, int w, int h, int planes) {
    Numbers p{w, h, std::vector<unsigned>(size_t(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.n[size_t(y) * w + x] = ExtractAmigaPixel(file.data() + offset, w, h, planes, x, y);
    return p;
}

// For files whose pictures all have one size and lie end to end. A picture takes w * h * planes /
// 8 bytes: 48 by 48 in five planes is 1440, so index 2 starts at byte 2880.
Numbers Bob(const std::vector<uint8_t>& file, int index, int w, int h, int planes) {
    return BobAt(file, size_t(index) * w * h * planes / 8, w, h, planes);
}

constexpr uint32_t kSheetGround = 0xFF303840;

// A contact sheet: rows of pictures, each picture scaled, on a ground that
// shows what is transparent.
class Sheet {
public:
    // The width is in unscaled pixels; the scale is applied only when Picture() writes the dots
    // out. A picture may be at most width - 8 wide, as 4 pixels stay free on either side.
    Sheet(int width, int scale) : width_(width), scale_(scale) {}

    // A bob-layout picture in a palette; with six planes colour numbers are
    // taken below 32, the sixth plane being the mask.
    void AddBob(const Numbers& p, const uint16_t* palette) {
        // The cell is reserved before any pixel is looked at, so an empty picture still takes its
        // place and the ones after it do not move.
        Place(p.w, p.h);
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                // This drops the mask bit: 37 is drawn as colour 5, and 32, mask without picture,
                // counts as transparent. A mask error therefore does not show on a sheet. A
                // one-plane picture gives only 0 and 1, so it comes out as a silhouette in colour
                // 1.
                unsigned n = p.At(x, y) & 31;
                if (n == 0) continue;
                uint8_t rgb[3];
                AmigaToPcColor(palette, int(n), rgb);
                Put(x, y, 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2]);
            }
    }
    void AddBobs(const char* name, int count, int w, int h, int planes, const uint16_t* palette) {
        std::vector<uint8_t> f = File(name);
        for (int i = 0; i < count; ++i) AddBob(Bob(f, i, w, h, planes), palette);
        // Ends the row so the next family starts at the left edge. A family too wide for one row
        // has already been wrapped by Place.
        NewRow();
    }
    // Two-plane sprites through the game's RGB888 sprite converter; pairs
    // side by side when pair is set.
    void AddSprites(const uint8_t* source, int count, int h, const uint16_t* palette, bool pair, int paletteStep = 0,
                    bool endRow = true) {
        // The count is in single sprites even when they are paired: 14 sprites make 7 cells, with
        // sprites i and i + 1 as the left and right halves.
        for (int i = 0; i < count; i += pair ? 2 : 1) {
            Place(pair ? 32 : 16, h);
            for (int half = 0; half < (pair ? 2 : 1); ++half) {
                std::vector<uint8_t> rgb(size_t(16) * h * 3);
                // A palette here is four colours. With a step of 1 each pair takes the next one:
                // sprite 6 is in pair 3 and uses the colours from entry 12. With a step of 0 all
                // share the first.
                const uint16_t* pal = palette + 4 * (paletteStep ? (i / 2) * paletteStep : 0);
                // A 16-pixel row in two planes is 4 bytes, so a sprite takes 4 * h bytes: 120 for
                // a height of 30.
                ConvertAmigaSpriteToPc(source + size_t(i + half) * 4 * h, rgb.data(), pal, 1, 16, h, 2);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < 16; ++x) {
                        const uint8_t* p = &rgb[(size_t(y) * 16 + x) * 3];
                        // The converter's output holds only RGB, so black is taken as transparent.
                        // A sprite colour that is really black would show the sheet's ground here.
                        if (p[0] | p[1] | p[2]) Put(x + 16 * half, y, 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
                    }
            }
        }
        // A caller that adds sprites of different heights one at a time passes false to keep them
        // in one row.
        if (endRow) NewRow();
    }
    // The row's height is that of its tallest picture. Called on an empty row, this still moves
    // down by 4 pixels.
    void NewRow() {
        y_ += rowHeight_ + 4;
        x_ = 4;
        rowHeight_ = 0;
    }
    // The height is known only now, from the rows placed so far. A row still open is counted
    // through its own height, so no closing NewRow is needed.
    zeph_test::Picture Picture() const {
        zeph_test::Picture p;
        p.width = width_ * scale_;
        p.height = (y_ + rowHeight_ + 4) * scale_;
        p.pixels.assign(size_t(p.width) * p.height, kSheetGround);
        // Each dot becomes a square of scale by scale pixels. The index is not checked, so a dot
        // right of the sheet's width would land in the next line of pixels.
        for (const Dot& d : dots_)
            for (int dy = 0; dy < scale_; ++dy)
                for (int dx = 0; dx < scale_; ++dx) p.pixels[size_t(d.y * scale_ + dy) * p.width + d.x * scale_ + dx] = d.argb;
        return p;
    }

private:
    // Position on the unscaled sheet. Dots are collected first because the pixel buffer cannot be
    // sized before the last row is placed.
    struct Dot {
        int x, y;
        uint32_t argb;
    };
    // Must run before the Put calls of a picture, since it sets the corner they count from. On a
    // sheet 1000 wide, pictures of 48 take 52 each: the nineteenth ends at 992, and the twentieth
    // would need 1044, so it opens a new row.
    void Place(int w, int h) {
        if (x_ + w + 4 > width_) NewRow();
        px_ = x_;
        py_ = y_;
        x_ += w + 4;
        if (h > rowHeight_) rowHeight_ = h;
    }
    // Takes x and y within the picture last placed, not on the sheet.
    void Put(int x, int y, uint32_t argb) { dots_.push_back({px_ + x, py_ + y, argb}); }

    int width_, scale_;
    int x_ = 4, y_ = 4, rowHeight_ = 0, px_ = 0, py_ = 0;
    std::vector<Dot> dots_;
};

}  // namespace

// ---- The font ---------------------------------------------------------------

// Each glyph of 32 to 95 has ink (but the blank) and keeps to 7 columns and
// 9 rows: the game's shade takes the column and the row beyond, and its
// letter buffer holds 9 rows. No two glyphs are the same.
TEST(SampleDataPictures, FontGlyphsHaveInkAndFitTheirCellWithTheShade) {
    std::vector<uint8_t> data = File("DATA");
    std::vector<std::string> seen;
    for (int g = 0; g < 64; ++g) {
        // A glyph is ten bytes, one for each row, with the leftmost pixel in the highest bit. Bit
        // 0 is thus the eighth column, which the loop below wants empty.
        const uint8_t* rows = data.data() + kFontOffset + g * 10;
        int ink = 0;
        for (int r = 0; r < 10; ++r) {
            ink += __builtin_popcount(rows[r]);
            EXPECT_EQ(rows[r] & 1, 0) << "glyph " << g + 32 << " row " << r << " uses the shade's column";
        }
        EXPECT_EQ(rows[9], 0) << "glyph " << g + 32 << " row 9";
        if (g == 0)
            EXPECT_EQ(ink, 0) << "the blank";
        else
            EXPECT_GT(ink, 2) << "glyph " << g + 32;
        // The length is given because a glyph contains zero bytes, which would otherwise end the
        // string early.
        std::string key(reinterpret_cast<const char*>(rows), 10);
        // Compares with each earlier glyph, so a failure names both characters of a matching pair.
        for (size_t k = 0; k < seen.size(); ++k) EXPECT_NE(seen[k], key) << "glyphs " << k + 32 << " and " << g + 32;
        seen.push_back(key);
    }
}

// The slides set these letters closer than 8 pixels; each keeps the column
// before the next letter free for its shade.
TEST(SampleDataPictures, FontNarrowLettersLeaveTheirShadeColumnInSlides) {
    std::vector<uint8_t> data = File("DATA");
    struct Narrow {
        const char* letters;
        int advance;
    };
    // The mask 0xFF >> (advance - 1) picks the shade's column and those right of it. A step of 7
    // gives 3, the columns 6 and 7; a step of 6 gives 7, the columns 5 to 7.
    for (const Narrow& n : {Narrow{"012ANOSTU", 7}, Narrow{".6I", 6}})
        for (const char* l = n.letters; *l; ++l)
            for (int r = 0; r < 10; ++r)
                EXPECT_EQ(data[kFontOffset + (*l - 32) * 10 + r] & (0xFF >> (n.advance - 1)), 0)
                    << "'" << *l << "' row " << r << " reaches the shade column of a " << n.advance << "-pixel step";
}

TEST(SampleDataPictures, FontSheet) {
    std::vector<uint8_t> data = File("DATA");
    Sheet sheet(16 * 12 + 8, 4);
    // Sixteen cells of 8 + 4 pixels and the margins make 200, so a full row of glyphs fits without
    // wrapping and the NewRow after every sixteenth sets the rows.
    for (int g = 0; g < 64; ++g) {
        Numbers p = BobAt(data, kFontOffset + size_t(g) * 10, 8, 10, 1);
        sheet.AddBob(p, CharactersetCol);
        if (g % 16 == 15) sheet.NewRow();
    }
    EXPECT_TRUE(zeph_test::MatchesGolden(sheet.Picture(), "data_font"));
}

// ---- Frame order ------------------------------------------------------------

// The turret's first eight frames point its barrel clockwise from up in
// steps of 45 degrees: the game picks frame k for the direction k.
TEST(SampleDataPictures, TurretBarrelsPointClockwiseFromUp) {
    std::vector<uint8_t> aim = File("AIM");
    for (int k = 0; k < 8; ++k) {
        Numbers p = Bob(aim, k, 48, 48, 5);
        double sx = 0, sy = 0;
        int count = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                // Measured from the middle of the pixel to the middle of the picture, so a
                // symmetric drawing adds up to exactly zero.
                double dx = x + 0.5 - 24, dy = y + 0.5 - 24;
                // Pixels within 16.5 of the middle are left out, as the round pad would only
                // dilute the barrel's direction.
                if (p.At(x, y) && dx * dx + dy * dy > 16.5 * 16.5) {
                    sx += dx;
                    sy += dy;
                    ++count;
                }
            }
        ASSERT_GT(count, 4) << "frame " << k << " shows no barrel beyond the pad";
        // Rows grow downwards, hence the minus: up gives 0 and right gives 90, counted clockwise.
        double angle = std::atan2(sx, -sy) * 180 / M_PI;
        // Brings the difference into -180 to 180. Frame 7 should point at 315 but atan2 reports
        // -45; the difference of -360 becomes 0.
        double off = std::remainder(angle - 45.0 * k, 360.0);
        // The limit is below half a step of 22.5 degrees, so a frame in its neighbour's place
        // fails.
        EXPECT_LT(std::fabs(off), 12.0) << "frame " << k << " points at " << angle;
    }
}

// The seeking missile's picture for each of its 32 directions (clockwise
// from up), as the game picks it, points that way: its dark exhaust trails
// behind the middle.
TEST(SampleDataPictures, SeekerPicturesPointTheWayTheGamePicksThem) {
    std::vector<uint8_t> seak = File("SEAK");
    uint8_t exhaust[3];
    // The converted sprite no longer holds colour numbers, so the exhaust is found by the RGB
    // value of colour 3. This needs that colour to differ from the others in the palette.
    AmigaToPcColor(BulTab, 3, exhaust);
    for (int d = 0; d < 32; ++d) {
        std::vector<uint8_t> rgb(16 * 12 * 3);
        // The picture is looked up through the game's own table, so the test covers the table and
        // the drawing together. 48 is the bytes of a 16 by 12 sprite in two planes.
        ConvertAmigaSpriteToPc(seak.data() + size_t(SeakerFrame[d]) * 48, rgb.data(), BulTab, 1, 16, 12, 2);
        double sx = 0, sy = 0;
        int count = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                if (std::equal(exhaust, exhaust + 3, &rgb[(size_t(y) * 16 + x) * 3])) {
                    sx += x + 0.5 - 8;
                    sy += y + 0.5 - 6;
                    ++count;
                }
        ASSERT_GT(count, 0) << "direction " << d;
        // The sums point from the middle to the exhaust, so both signs are turned. Exhaust
        // straight below gives sx = 0 and sy > 0, hence 0 degrees, which is up.
        double angle = std::atan2(-sx, sy) * 180 / M_PI;   // from the exhaust towards the middle
        double off = std::remainder(angle - 11.25 * d, 360.0);
        // Wider than two steps of 11.25 degrees, so this catches a picture pointing clearly
        // elsewhere, not a swap of two neighbours.
        EXPECT_LT(std::fabs(off), 25.0) << "direction " << d << " points at " << angle;
    }
}

// Explosions grow, then fade: the lit part of the last frames is darker
// than that of the first.
TEST(SampleDataPictures, ExplosionsGrowAndFade) {
    // Gives the mean of red + green + blue over the lit pixels, from 0 to 45, and their number
    // through area. It is a mean so that a larger picture does not count as brighter; with nothing
    // lit it returns 0 rather than dividing by zero.
    auto brightness = [](const Numbers& p, const uint16_t* palette, int* area) {
        long sum = 0;
        *area = 0;
        for (unsigned n : p.n)
            if (n & 31) {
                uint16_t c = palette[n & 31];
                sum += (c >> 8 & 15) + (c >> 4 & 15) + (c & 15);
                ++*area;
            }
        return *area ? double(sum) / *area : 0.0;
    };
    std::vector<uint8_t> explo = File("EXPLO");
    int firstArea = 0, midArea = 0, lastArea = 0;
    double first = brightness(Bob(explo, 0, 32, 32, 6), St0Col, &firstArea);
    // Called only for the area; the brightness is not used.
    brightness(Bob(explo, 4, 32, 32, 6), St0Col, &midArea);
    double last = brightness(Bob(explo, 7, 32, 32, 6), St0Col, &lastArea);
    EXPECT_GT(midArea, firstArea);
    EXPECT_LT(last, first - 6);
    // The ship's explosion: sprite pairs 0 to 9, palette j of ExpCol for pair j.
    std::vector<uint8_t> ship = File("SHIPEXP");
    int areas[10];
    for (int j = 0; j < 10; ++j) {
        areas[j] = 0;
        for (int half = 0; half < 2; ++half) {
            std::vector<uint8_t> rgb(16 * 60 * 3);
            ConvertAmigaSpriteToPc(ship.data() + size_t(2 * j + half) * 240, rgb.data(), ExpCol + 4 * j, 1, 16, 60, 2);
            // Counts the pixels that are not black. Both halves add to the same entry, so an area
            // is that of the whole pair.
            for (size_t i = 0; i < rgb.size(); i += 3) areas[j] += (rgb[i] | rgb[i + 1] | rgb[i + 2]) != 0;
        }
    }
    EXPECT_LT(areas[0], areas[4]);
}

// The seven tilts lean evenly from left to right as the game picks them
// (tilt 0 when moving left): the nose moves right one step each tilt, and
// the level tilt is symmetric.
TEST(SampleDataPictures, ShipTiltsLeanFromLeftToRight) {
    std::vector<uint8_t> ship = File("SHIP");
    // Left of any column, so the first tilt passes the comparison with the one before.
    double previous = -100;
    for (int t = 0; t < 7; ++t) {
        std::vector<bool> ink(32 * 30);
        for (int half = 0; half < 2; ++half) {
            std::vector<uint8_t> h(16 * 30 * 3);
            ConvertAmigaSpriteToPc(ship.data() + size_t(2 * t + half) * 120, h.data(), Invis1, 1, 16, 30, 2);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 16; ++x) {
                    const uint8_t* p = &h[(size_t(y) * 16 + x) * 3];
                    // Joins the two 16-pixel halves into one picture 32 wide, which the nose and
                    // symmetry checks need.
                    ink[size_t(y) * 32 + x + 16 * half] = (p[0] | p[1] | p[2]) != 0;
                }
        }
        // The nose is the topmost row with ink; the outer loop stops as soon as it is found. Its
        // position is the mean column of that row's ink, so a nose two pixels wide at 15 and 16
        // gives 15.5.
        int top = -1, drawn = 0;
        for (int y = 0; y < 30 && top < 0; ++y)
            for (int x = 0; x < 32; ++x)
                if (ink[size_t(y) * 32 + x]) top = y;
        // Ends the test on an empty picture, which would otherwise index row -1 and divide by a
        // count of zero.
        ASSERT_GE(top, 0) << "tilt " << t;
        double sum = 0;
        int count = 0;
        for (int x = 0; x < 32; ++x)
            if (ink[size_t(top) * 32 + x]) {
                sum += x;
                ++count;
            }
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 32; ++x) {
                drawn += ink[size_t(y) * 32 + x];
                if (t == 3) {
                    // Column x is held against 31 - x over the full 32 columns, so the level ship
                    // must also be centred in its pair.
                    EXPECT_EQ(ink[size_t(y) * 32 + x], ink[size_t(y) * 32 + 31 - x]) << "level ship at " << x << "," << y;
                }
            }
        EXPECT_GT(drawn, 150) << "tilt " << t;
        // At least half a pixel is asked for, since the mean can move by less than a whole column
        // between tilts.
        EXPECT_GT(sum / count, previous + 0.5) << "tilt " << t << "'s nose";
        previous = sum / count;
    }
}

// ---- Masks --------------------------------------------------------------------

// A six-plane picture's mask plane is set exactly where the picture is drawn;
// the common masks of "TWO" cover every piece of their part.
TEST(SampleDataPictures, MasksCoverTheirPictures) {
    struct Six {
        const char* name;
        int count, w, h;
        // Bytes before the first picture, for a file that holds several sizes. In "BIGONE" four
        // pictures of 96 by 32 take 2304 bytes each, so those of 96 by 48 start at 9216.
        size_t offset;
    };
    const Six six[] = {{"SMALL", 32, 32, 32, 0},   {"EXPLO", 8, 32, 32, 0},   {"SWING", 10, 32, 32, 0},
                       {"WEAPON", 11, 32, 44, 0},  {"BOX", 12, 16, 16, 0},    {"TRANS", 16, 32, 32, 0},
                       {"SCARPIO", 6, 64, 50, 0},  {"BUG", 13, 16, 16, 0},    {"TANK", 3, 32, 32, 0},
                       {"TRAIN", 5, 32, 32, 0},    {"BIGONE", 4, 96, 32, 0},  {"BIGONE", 4, 96, 48, 9216},
                       {"FINAL", 24, 80, 32, 52128}};
    for (const Six& s : six) {
        std::vector<uint8_t> f = File(s.name);
        for (int i = 0; i < s.count; ++i) {
            Numbers p = BobAt(f, s.offset + size_t(i) * s.w * s.h * 6 / 8, s.w, s.h, 6);
            int drawn = 0, wrong = 0;
            for (unsigned n : p.n) {
                drawn += (n & 31) != 0;
                // Counts errors both ways: a drawn pixel without its mask bit, such as 5, and a
                // mask bit over nothing, which is 32.
                wrong += ((n & 31) != 0) != ((n & 32) != 0);
            }
            EXPECT_EQ(wrong, 0) << s.name << " picture " << i;
            EXPECT_GT(drawn, 0) << s.name << " picture " << i << " is empty";
        }
    }
    std::vector<uint8_t> two = File("TWO");
    struct Part {
        // The common mask is one plane right behind the pieces: eight of 3840 bytes end at 30720,
        // and its 768 bytes end at 31488, where the second part begins.
        size_t at, mask;
        int count, w, h;
    };
    for (const Part& part : {Part{0, 30720, 8, 128, 48}, Part{31488, 36168, 3, 64, 39}}) {
        Numbers mask = BobAt(two, part.mask, part.w, part.h, 1);
        for (int i = 0; i < part.count; ++i) {
            Numbers p = BobAt(two, part.at + size_t(i) * part.w * part.h * 5 / 8, part.w, part.h, 5);
            int outside = 0, drawn = 0;
            for (size_t k = 0; k < p.n.size(); ++k) {
                drawn += p.n[k] != 0;
                // Checked one way only: a mask shared by several pieces may cover pixels that one
                // of them leaves empty.
                outside += p.n[k] != 0 && mask.n[k] == 0;
            }
            EXPECT_GT(drawn, 0) << "TWO piece at " << part.at << " #" << i;
            EXPECT_EQ(outside, 0) << "TWO piece at " << part.at << " #" << i;
        }
    }
}

// ---- Contact sheets -------------------------------------------------------------

TEST(SampleDataPictures, GroundTargetSheet) {
    Sheet s(1000, 2);
    // At 19 turrets a row, the twentieth stands alone in a second row. Changing a count or size
    // here moves everything below it, and the golden picture must then be renewed.
    s.AddBobs("AIM", 20, 48, 48, 5, St0Col);
    for (const char* n : {"HOUSE", "BOTTOM", "TOP", "LEFT", "RIGHT"}) s.AddBobs(n, 9, 32, 32, 5, St0Col);
    s.AddBobs("CROSS", 13, 32, 32, 5, St0Col);
    s.AddBobs("HANGAR", 10, 64, 32, 5, St0Col);
    s.AddBobs("ENTER", 2, 32, 32, 5, St0Col);
    EXPECT_TRUE(zeph_test::MatchesGolden(s.Picture(), "data_ground_targets"));
}

TEST(SampleDataPictures, UnderworldSheet) {
    Sheet s(1000, 2);
    s.AddBobs("GREEN", 13, 48, 48, 5, St1Col);
    s.AddBobs("LIGHT", 26, 16, 16, 5, St1Col);
    s.AddBobs("SHADE", 26, 16, 16, 5, St1Col);
    s.AddBobs("BRAIN", 18, 64, 48, 5, St1Col);
    s.AddBobs("SHELTER", 10, 32, 48, 5, St2Col);
    s.AddBobs("BEAN", 21, 48, 64, 5, St2Col);
    s.AddBobs("SKY", 14, 48, 48, 5, St2Col);
    s.AddBobs("HEAD", 9, 32, 48, 5, St3Col);
    s.AddBobs("HIDE", 16, 64, 64, 5, St3Col);
    // The palette goes with each family, not with the sheet, so this one can have its own colours
    // among its neighbours.
    s.AddBobs("BLOOD", 12, 64, 64, 5, BldCol);
    s.AddBobs("MOUTH", 12, 32, 32, 5, St3Col);
    EXPECT_TRUE(zeph_test::MatchesGolden(s.Picture(), "data_underworld"));
}

TEST(SampleDataPictures, AirEnemySheet) {
    // The pictures here have six planes, and the plane count also sets the step from one to the
    // next: giving 5 would shift every picture after the first.
    Sheet s(1000, 2);
    s.AddBobs("SMALL", 32, 32, 32, 6, St0Col);
    s.AddBobs("EXPLO", 8, 32, 32, 6, St0Col);
    s.AddBobs("SWING", 10, 32, 32, 6, St0Col);
    s.AddBobs("WEAPON", 11, 32, 44, 6, St0Col);
    s.AddBobs("BOX", 12, 16, 16, 6, St0Col);
    s.AddBobs("TRANS", 16, 32, 32, 6, St0Col);
    s.AddBobs("SCARPIO", 6, 64, 50, 6, St1Col);
    s.AddBobs("BUG", 13, 16, 16, 6, St2Col);
    s.AddBobs("TANK", 3, 32, 32, 6, St0Col);
    s.AddBobs("TRAIN", 5, 32, 32, 6, St0Col);
    EXPECT_TRUE(zeph_test::MatchesGolden(s.Picture(), "data_air_enemies"));
}

TEST(SampleDataPictures, LargeEnemySheet) {
    Sheet s(1000, 2);
    std::vector<uint8_t> two = File("TWO"), big = File("BIGONE"), fin = File("FINAL");
    for (int i = 0; i < 8; ++i) s.AddBob(BobAt(two, size_t(i) * 3840, 128, 48, 5), St2Col);
    // The common mask is added as a one-plane picture, so its shape can be compared with the
    // pieces before it.
    s.AddBob(BobAt(two, 30720, 128, 48, 1), St0Col);
    s.NewRow();
    for (int i = 0; i < 3; ++i) s.AddBob(BobAt(two, 31488 + size_t(i) * 1560, 64, 39, 5), St2Col);
    s.AddBob(BobAt(two, 36168, 64, 39, 1), St0Col);
    s.NewRow();
    for (int i = 0; i < 4; ++i) s.AddBob(BobAt(big, size_t(i) * 2304, 96, 32, 6), St1Col);
    s.NewRow();
    for (int i = 0; i < 4; ++i) s.AddBob(BobAt(big, 9216 + size_t(i) * 3456, 96, 48, 6), St1Col);
    s.NewRow();
    for (int i = 0; i < 3; ++i) s.AddBob(BobAt(fin, size_t(i) * 1680, 96, 28, 5), St3Col);
    s.NewRow();
    // The offsets of the three parts of this file are absolute, as the parts differ in size and
    // plane count; a change to one part's layout must be carried into those after it.
    for (int i = 0; i < 15; ++i) s.AddBob(BobAt(fin, 6048 + size_t(i) * 2880, 96, 48, 5), St3Col);
    s.NewRow();
    for (int i = 0; i < 24; ++i) s.AddBob(BobAt(fin, 52128 + size_t(i) * 1920, 80, 32, 6), St3Col);
    EXPECT_TRUE(zeph_test::MatchesGolden(s.Picture(), "data_large_enemies"));
}

TEST(SampleDataPictures, SpriteSheet) {
    Sheet s(600, 3);
    std::vector<uint8_t> ship = File("SHIP"), exp = File("SHIPEXP"), ready = File("READY"), seak = File("SEAK"),
                         missile = File("MISSILE");
    s.AddSprites(ship.data(), 14, 30, Invis1, true);
    s.AddSprites(ship.data(), 14, 30, Invis2, true);
    // The step of 1 gives each of the ten pairs its own four colours, as the explosion test above
    // does.
    s.AddSprites(exp.data(), 20, 60, ExpCol, true, 1);
    s.AddSprites(ready.data(), 10, 48, TextShadedCol, true);
    // These stand in file order, not in the order of directions that SeakerFrame gives.
    s.AddSprites(seak.data(), 32, 12, BulTab, false);
    // The missiles: 17 sprites of the heights of the picture table.
    static const int kOffsets[18] = {0, 32, 76, 128, 192, 256, 336, 416, 512, 608, 720, 832, 960, 1088, 1232, 1376, 1520, 1660};
    // A height is the distance to the next offset over 4 bytes a row: (76 - 32) / 4 is 11. The
    // eighteenth offset only marks the end of the last sprite. The rows stay open so all 17 share
    // one.
    for (int k = 0; k < 17; ++k) s.AddSprites(missile.data() + kOffsets[k], 1, (kOffsets[k + 1] - kOffsets[k]) / 4, WepCol, false, 0, false);
    EXPECT_TRUE(zeph_test::MatchesGolden(s.Picture(), "data_sprites"));
}

TEST(SampleDataPictures, SlideSheet) {
    // Three slides of 240 + 4 pixels and the margins, so the six story slides fill two rows. The
    // 640-pixel picture at the end also fits this width.
    Sheet s(3 * 244 + 8, 1);
    std::vector<uint8_t> story = File("STORY"), end = File("END"), team = File("TEAM");
    for (int i = 0; i < 6; ++i) s.AddBob(BobAt(story, size_t(i) * 19200, 240, 160, 4), StoCol);
    s.NewRow();
    for (int i = 0; i < 4; ++i) s.AddBob(BobAt(end, size_t(i) * 19200, 240, 160, 4), StoCol);
    s.NewRow();
    s.AddBob(BobAt(team, 0, 640, 200, 4), TemCol);
    EXPECT_TRUE(zeph_test::MatchesGolden(s.Picture(), "data_slides"));
}
