/*
 * Holds the software drawing calls to their clipping, shading, queueing and colour rules by
 * reading back the pixels they leave in the two screen buffers. The Drawing fixture gives each
 * test a fresh Manager, cleared buffers and known global state; tests then change the screen
 * width, shadows, half-frame or renderer state as needed. Full-width blits are compared with
 * ReferenceBob, a slow pixel-by-pixel model, while the 256-column screen is checked against worked
 * column numbers. Calls take coordinates with a border of 256, so x 300 is screen column 44.
 * Queued objects reach the screen only when FlushPrintLater runs.
 */
#include "game/core/Drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "game/core/Flow.h"
#include "game/core/Players.h"
#include "game/core/PolygonRenderer.h"
#include "game/core/Enemies.h"
#include "tests/game/core/CoreTestSupport.h"
#include "tests/game/core/ScreenPicture.h"

using MORVANE::PolygonRenderer;

namespace {

// Room for the full 288-column screen. The reduced screen uses the first 256 * 256 pixels and
// leaves 8192 at the end untouched.
constexpr int kBufferPixels = 288 * 256;

// The drawing calls over the Manager's own screen buffers, cleared, with the
// polygon renderer off.
class Drawing : public testing::Test {
protected:
    core_test::ManagerHolder manager{StateId_InGame};

    void SetUp() override {
        // 0 turns the polygon renderer off and 1, set by two tests below, lets it draw alone.
        // TearDown puts back -1 so that no later test inherits either.
        PolygonRenderer::enable_state = 0;
        FrameCallType = FrameCall_Game;
        Use256(false);
        // Tests write XCoordShake as 256 plus a phase, so this is phase 0.
        XCoordShake = 256;
        ActiveScreenNum = 0;
        ActiveScreenPtr = ScreenPtr0;
        manager->shadows = false;
        ClearPrintLater();
        Clear();
    }
    void TearDown() override { PolygonRenderer::enable_state = -1; }

    static void Use256(bool on) {
        // The flag and the line width must change together: the drawing calls and At would
        // otherwise disagree on where a line starts.
        use_256_texture = on ? 1 : 0;
        PxShWdGL = on ? 256 : 288;
    }
    static void Clear() {
        std::memset(ScreenPtr0, 0, kBufferPixels * 2);
        std::memset(ScreenPtr1, 0, kBufferPixels * 2);
    }
    static void Fill(uint16_t v) {
        for (int i = 0; i < kBufferPixels; ++i) ScreenPtr0[i] = ScreenPtr1[i] = v;
    }
    static std::vector<uint16_t> Copy(const uint16_t* screen) { return {screen, screen + kBufferPixels}; }
    static uint16_t At(const uint16_t* screen, int column, int line) { return screen[line * PxShWdGL + column]; }
};

// A picture whose pixels name their place (never 0) with a transparent
// checker of holes.
std::vector<uint16_t> Numbered(int w, int h, bool holes = true) {
    std::vector<uint16_t> p(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[size_t(y) * w + x] = (holes && (x + y) % 5 == 0) ? 0 : uint16_t(1 + y * 97 + x);
    return p;
}

// The full-width rules pixel by pixel: what the test holds the blits to.
void ReferenceBob(std::vector<uint16_t>& screen, const std::vector<uint16_t>& pic, int x, int y, int w, int h,
                  int clipLeft, int clipRight, int offset, bool shade) {
    // A clip value of 320 gives column 64; 0, or anything up to 256, leaves the edge at column 0.
    const int left = clipLeft != 0 && clipLeft - 256 > 0 ? clipLeft - 256 : 0;
    // The right bound is exclusive: 340 stops before column 84. 0 and values above 543 mean the
    // full width, while 100 gives -156, so nothing is drawn.
    const int right = (clipRight == 0 || clipRight > 543) ? 288 : clipRight - 256;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // Bobs use offset 256 and shadows 248, which puts a shadow 8 pixels right and down: x
            // 300 lands on column 44 or 52.
            const int sx = x - offset + c, sy = y - offset + r;
            const uint16_t v = pic[size_t(r) * w + c];
            if (!v || sy < 0 || sy >= 256 || sx < left || sx >= right || sx >= 288) continue;
            uint16_t& d = screen[size_t(sy) * 288 + sx];
            // Halves the three colour channels of a 5-6-5 pixel at once. The mask removes the bit
            // that each channel shifts into its neighbour, so 0xFFFF becomes 0x7BEF.
            d = shade ? uint16_t((d >> 1) & 0x7BEF) : v;
        }
}

struct ClipCase {
    const char* name;
    int x, y, w, h, clipLeft, clipRight;
};

// Coordinates include the 256 border. For example x 250 is column -6, so six picture columns are
// cut, and x 224 with width 32 ends exactly at column 0 and shows nothing.
const ClipCase kClipCases[] = {
    {"inside", 300, 300, 32, 32, 0, 0},
    {"left edge, seventh column at column 0", 250, 300, 32, 32, 0, 0},
    {"right edge", 530, 300, 32, 32, 0, 0},
    {"exactly at the right edge", 544, 300, 32, 32, 0, 0},
    {"exactly at the left edge", 224, 300, 32, 32, 0, 0},
    {"top edge", 300, 240, 32, 32, 0, 0},
    {"bottom edge", 300, 500, 32, 32, 0, 0},
    {"exactly below", 300, 512, 32, 32, 0, 0},
    {"all four corners cut", 200, 200, 400, 400, 0, 0},
    {"clip window", 300, 300, 64, 16, 320, 340},
    {"clip window left of the screen", 240, 300, 32, 16, 100, 0},
    {"clip right past the screen", 520, 300, 48, 16, 0, 600},
    {"clip right left of clip left", 300, 300, 48, 16, 330, 310},
    {"clip right left of the screen", 300, 300, 48, 16, 0, 100},
    {"far off screen", -30000, 30000, 32, 32, 0, 0},
    {"negative height", 300, 300, 32, -20, 0, 0},
    {"zero width", 300, 300, 0, 20, 0, 0},
};

}  // namespace

TEST_F(Drawing, BobsAndShadowsClipAsThePlainBlitAtEveryEdge) {
    for (const ClipCase& c : kClipCases) {
        SCOPED_TRACE(c.name);
        // Zero and negative sizes still go to the drawing calls unchanged; only the test picture
        // is kept at one pixel or more, since a negative size would turn into a huge vector
        // length.
        const int w = c.w > 0 ? c.w : 1, h = c.h > 0 ? c.h : 1;
        std::vector<uint16_t> pic = Numbered(w, h);
        Clear();
        std::vector<uint16_t> expected(kBufferPixels, 0);
        PrintBob2(pic.data(), c.x, c.y, c.w, c.h, c.clipLeft, c.clipRight, -1);
        ReferenceBob(expected, pic, c.x, c.y, c.w, c.h, c.clipLeft, c.clipRight, 256, false);
        EXPECT_EQ(Copy(ScreenPtr0), expected);
        EXPECT_EQ(Copy(ScreenPtr1), expected);

        // Shading black would leave black, so the buffers start white to make the shadow visible.
        Fill(0xFFFF);
        std::vector<uint16_t> shaded(kBufferPixels, 0xFFFF);
        PrintBobShadow2(pic.data(), c.x, c.y, c.w, c.h, c.clipLeft, c.clipRight, true);
        ReferenceBob(shaded, pic, c.x, c.y, c.w, c.h, c.clipLeft, c.clipRight, 248, true);
        EXPECT_EQ(Copy(ScreenPtr0), shaded);
        EXPECT_EQ(Copy(ScreenPtr1), std::vector<uint16_t>(kBufferPixels, 0xFFFF)) << "active buffer only";

        // A sprite clips at the screen's edges only.
        Clear();
        std::vector<uint16_t> sprite(kBufferPixels, 0);
        // Sprites take no clip window, so the model gets 0, 0 even in the cases that have one.
        PrintSprite2(pic.data(), c.x, c.y, c.w, c.h, -1);
        ReferenceBob(sprite, pic, c.x, c.y, c.w, c.h, 0, 0, 256, false);
        EXPECT_EQ(Copy(ScreenPtr0), sprite);
    }
}

TEST_F(Drawing, ShadowWithoutActiveOnlyTakesScreenZerosDarkenedPixels) {
    for (int i = 0; i < kBufferPixels; ++i) {
        ScreenPtr0[i] = 0xF7DE;
        ScreenPtr1[i] = 0x1234;
    }
    std::vector<uint16_t> pic(16 * 16, 1);
    PrintBobShadow2(pic.data(), 300, 300, 16, 16, 0, 0, false);
    EXPECT_EQ(At(ScreenPtr0, 52, 52), 0x7BEF);
    // Screen 1 receives the darkened pixel of screen 0. Darkening its own 0x1234 would have given
    // 0x090A instead.
    EXPECT_EQ(At(ScreenPtr1, 52, 52), 0x7BEF);
    // The shadow starts at 300 - 248 = 52 and is 16 wide, so 67 is its last column and line, and
    // 68 is outside.
    EXPECT_EQ(At(ScreenPtr1, 67, 67), 0x7BEF);
    EXPECT_EQ(At(ScreenPtr1, 68, 52), 0x1234);
    EXPECT_EQ(At(ScreenPtr1, 51, 52), 0x1234);
}

TEST_F(Drawing, ReducedScreenDropsOneColumnInNineInRuns) {
    Use256(true);
    std::vector<uint16_t> pic = Numbered(32, 1, false);
    PrintBob2(pic.data(), 256, 256, 32, 1, 0, 0, -1);
    // Runs of 8, 8, 8 and 5 with source columns 8, 17 and 26 skipped.
    std::vector<int> source;
    for (int c = 0; c < 32; ++c)
        if (c != 8 && c != 17 && c != 26) source.push_back(c);
    // 32 source columns less the three skipped leave 29, at columns 0 to 28; column 29 must stay
    // empty.
    for (int t = 0; t < 29; ++t) EXPECT_EQ(At(ScreenPtr0, t, 0), pic[size_t(source[size_t(t)])]) << t;
    EXPECT_EQ(At(ScreenPtr0, 29, 0), 0);

    // Cut at the left by 5 columns with XCoordShake 256: the phase rule
    // shrinks the cut to 4, and the first run to 8 - 4 columns.
    Clear();
    PrintBob2(pic.data(), 251, 256, 32, 1, 0, 0, -1);
    // Source column 4 comes first, 7 ends the shortened run, 8 is skipped, and 9 to 16 form the
    // next full run at columns 4 to 11.
    EXPECT_EQ(At(ScreenPtr0, 0, 0), pic[4]);
    EXPECT_EQ(At(ScreenPtr0, 3, 0), pic[7]);
    EXPECT_EQ(At(ScreenPtr0, 4, 0), pic[9]);
    EXPECT_EQ(At(ScreenPtr0, 11, 0), pic[16]);
    EXPECT_EQ(At(ScreenPtr0, 12, 0), pic[18]);

    // A sprite keeps its width and starts at x' - x' / 9.
    Clear();
    PrintSprite2(pic.data(), 256 + 100, 257, 32, 1, -1);
    EXPECT_EQ(At(ScreenPtr0, 88, 1), 0);
    // 100 - 100 / 9 = 89 is the first column, and all 32 source columns follow without a gap.
    for (int c = 0; c < 32; ++c) EXPECT_EQ(At(ScreenPtr0, 89 + c, 1), pic[size_t(c)]);
}

TEST_F(Drawing, ReducedScreenNeverLeavesTheLine) {
    // One-line pictures swept over every edge, phase and clip window: any
    // write past column 255 would land on the next line.
    Use256(true);
    // The pixels behind the reduced screen are saved here and compared after the sweep, which
    // catches writes beyond its last line.
    const std::vector<uint16_t> tail(ScreenPtr0 + 256 * 256, ScreenPtr0 + kBufferPixels);
    const int clips[][2] = {{0, 0}, {300, 0}, {0, 500}, {400, 530}, {250, 543}, {0, 544}};
    for (int phase = 0; phase < 9; ++phase) {
        // Adding 27 moves XCoordShake by three whole periods of nine, so the phase is also tested
        // away from the base value.
        XCoordShake = 256 + phase + 9 * 3;
        for (int w : {1, 7, 8, 9, 17, 64, 300})
            for (const auto& clip : clips)
                for (int x = 256 - w - 2; x < 548; x += 3) {
                    std::vector<uint16_t> pic(size_t(w), 0xFFFF);
                    PrintBob2(pic.data(), x, 256 + 100, w, 1, clip[0], clip[1], -1);
                    PrintBobShadow2(pic.data(), x, 248 + 100, w, 1, clip[0], clip[1], true);
                    PrintSprite2(pic.data(), x, 256 + 100, w, 1, -1);
                    for (int line : {99, 101})
                        for (int col = 0; col < 256; ++col)
                            ASSERT_EQ(At(ScreenPtr0, col, line), 0)
                                << "x " << x << " w " << w << " clip " << clip[0] << "," << clip[1] << " phase " << phase;
                    std::memset(ScreenPtr0 + 99 * 256, 0, 3 * 256 * 2);
                }
    }
    EXPECT_EQ(std::vector<uint16_t>(ScreenPtr0 + 256 * 256, ScreenPtr0 + kBufferPixels), tail);
}

TEST_F(Drawing, ReducedScreenEndsAClippedBobInsideItsClipWindow) {
    // A 48-column bob at x' 60 cut by a clip window ending at x' 100: 40
    // columns, and one fewer once their reduced width would reach column
    // (100 / 9) * 8 + 1.
    Use256(true);
    struct Case {
        int phase;
        int first, last;  // the drawn columns of the reduced screen
    };
    // The first column is x' - (x' + phase) / 9: 60 - 60 / 9 = 54 for phase 0 and 60 - 65 / 9 = 53
    // for phase 5. Both cases expect 35 columns.
    const Case cases[] = {{0, 54, 88}, {5, 53, 87}};
    const std::vector<uint16_t> pic(48, 0xFFFF);
    for (const Case& c : cases) {
        Clear();
        XCoordShake = 256 + c.phase;
        PrintBob2(pic.data(), 256 + 60, 256 + 10, 48, 1, 0, 256 + 100, -1);
        std::vector<int> drawn;
        for (int col = 0; col < 256; ++col)
            if (At(ScreenPtr0, col, 10) != 0) drawn.push_back(col);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.front(), c.first) << "phase " << c.phase;
        EXPECT_EQ(drawn.back(), c.last) << "phase " << c.phase;
        // With the first and last columns known, the count alone proves there is no hole between
        // them.
        EXPECT_EQ(int(drawn.size()), c.last - c.first + 1) << "contiguous";
    }
}

TEST_F(Drawing, GetBobOnTheReducedScreenReadsFromTheColumnOfItsPhase) {
    Use256(true);
    // Each pixel holds its column plus one, so the value read back tells which column it came
    // from, and 0 stays free for "nothing read".
    for (int i = 0; i < 256 * 256; ++i) ScreenPtr0[i] = uint16_t(1 + i % 256);
    const std::vector<uint8_t> mask(4, 1);
    struct Case {
        int x, phase, column;  // x' - (x' + phase) / 9
    };
    // The last two cases sit on either side of a step: (43 + 1) / 9 is 4 but (43 + 2) / 9 is 5, so
    // the source moves one column left.
    const Case cases[] = {{40, 0, 36}, {40, 5, 35}, {43, 1, 39}, {43, 2, 38}};
    for (const Case& c : cases) {
        XCoordShake = 256 + c.phase;
        std::vector<uint16_t> out(4, 0);
        GetBob2(out.data(), mask.data(), 256 + c.x, 300, 4, 1);
        EXPECT_EQ(out[0], 1 + c.column) << "x' " << c.x << " phase " << c.phase;
        // The fourth pixel comes from three columns further on, so the read runs straight through
        // without skipping a column.
        EXPECT_EQ(out[3], 4 + c.column);
    }
}

TEST_F(Drawing, ShadowsQueueFloatingBobsAndSpritesForTheFlush) {
    std::vector<uint16_t> pic(16 * 16, 0x07E0);
    Fill(0xFFFF);
    // With the flag clear a floating kind draws at once.
    PrintBob2(pic.data(), 300, 300, 16, 16, 0, 0, 1);
    EXPECT_EQ(At(ScreenPtr0, 44, 44), 0x07E0);
    EXPECT_EQ(print_later_info_bob_count, 0);

    manager->shadows = true;
    Fill(0xFFFF);
    PrintBob2(pic.data(), 300, 300, 16, 16, 0, 0, 1);  // floating: shadow now, bob later
    PrintBob2(pic.data(), 340, 300, 16, 16, 0, 0, 10);  // above the rest, no shadow
    PrintBob2(pic.data(), 380, 300, 16, 16, 0, 0, 3);   // drawn now
    EXPECT_EQ(print_later_info_bob_count, 2);
    // Still white: the bob covers columns 44 to 59 but waits in the queue, and its shadow starts
    // only at column 52.
    EXPECT_EQ(At(ScreenPtr0, 44, 44), 0xFFFF);
    EXPECT_EQ(At(ScreenPtr0, 59, 59), 0x7BEF) << "the shadow, 8 right and down";
    EXPECT_EQ(At(ScreenPtr1, 59, 59), 0x7BEF);
    // Column 92 is where a shadow of the bob at column 84 would begin.
    EXPECT_EQ(At(ScreenPtr0, 92, 59), 0xFFFF) << "kind 10 has no shadow";
    EXPECT_EQ(At(ScreenPtr0, 124, 44), 0x07E0);

    // Sprites: kind 0 is queued without a shadow, kind 3 casts one into the
    // active buffer only.
    PrintSprite2(pic.data(), 300, 400, 16, 16, 0);
    PrintSprite2(pic.data(), 340, 400, 16, 16, 3);
    EXPECT_EQ(print_later_info_sprite_count, 2);
    EXPECT_EQ(At(ScreenPtr0, 59, 159), 0xFFFF);
    EXPECT_EQ(At(ScreenPtr0, 99, 159), 0x7BEF);
    EXPECT_EQ(At(ScreenPtr1, 99, 159), 0xFFFF);

    FlushPrintLater();
    EXPECT_EQ(At(ScreenPtr0, 44, 44), 0x07E0);
    // A queued bob goes into both buffers, as one drawn at once does.
    EXPECT_EQ(At(ScreenPtr1, 44, 44), 0x07E0);
    EXPECT_EQ(At(ScreenPtr0, 84, 144), 0x07E0);
    EXPECT_EQ(print_later_info_sprite_count, 0);
    EXPECT_EQ(print_later_info_bob_count, 2) << "half-frame 0 keeps the bobs for the second flush";

    // Half-frame 1: a floating bob still casts its shadow but is not queued;
    // the flush draws half-frame 0's bobs again and empties the queue.
    ActiveScreenNum = 1;
    ActiveScreenPtr = ScreenPtr1;
    Fill(0xFFFF);
    PrintBob2(pic.data(), 420, 300, 16, 16, 0, 0, 1);
    EXPECT_EQ(print_later_info_bob_count, 2);
    EXPECT_EQ(At(ScreenPtr1, 175, 59), 0x7BEF);
    FlushPrintLater();
    EXPECT_EQ(At(ScreenPtr1, 44, 44), 0x07E0);
    // Column 164 belongs to the new bob but not to its shadow, which starts at 172. White here
    // shows that the bob was never queued.
    EXPECT_EQ(At(ScreenPtr1, 164, 44), 0xFFFF);
    EXPECT_EQ(print_later_info_bob_count, 0);
}

TEST_F(Drawing, FullQueuesDropWhatComesLater) {
    std::vector<uint16_t> pic(4, 1);
    // Goes 40 entries beyond the capacity of both queues; the last argument chooses the bob queue
    // (true) or the sprite queue (false).
    for (int i = 0; i < kPrintLaterEntries + 40; ++i) {
        PrintLater(pic.data(), 300 + i, 300, 2, 2, 0, 0, true);
        PrintLater(pic.data(), 300 + i, 300, 2, 2, 0, 0, false);
    }
    EXPECT_EQ(print_later_info_bob_count, kPrintLaterEntries);
    EXPECT_EQ(print_later_info_sprite_count, kPrintLaterEntries);
    // The last slot still holds the entry that filled it, so later calls are dropped and do not
    // overwrite earlier ones.
    EXPECT_EQ(print_later_info_sprites[kPrintLaterEntries - 1].x, 300 + kPrintLaterEntries - 1);
    ActiveScreenNum = 1;
    PrintLater(pic.data(), 0, 0, 2, 2, 0, 0, true);
    FlushPrintLater();
    EXPECT_EQ(print_later_info_bob_count, 0);
    EXPECT_EQ(print_later_info_sprite_count, 0);
}

TEST_F(Drawing, ThePlayersShadowIsCorrectedOnTheReducedScreen) {
    Use256(true);
    manager->shadows = true;
    std::vector<uint16_t> half(16 * 27, 0x07E0);
    // The test's picture is entered as Sprite2Adr[0]. The entry must be cleared before the vector
    // goes out of scope, or it would keep pointing at freed memory.
    Sprite2Adr[0] = half.data();
    Fill(0xFFFF);
    XCoordShake = 256;  // p = 0
    PrintSprite2(half.data(), 336, 400, 16, 27, 1);
    // t = 336 - 248 = 88; x = 336 + 88 / 9 - 72 / 9 - 1 = 336; the shadow's
    // first column is then 88 - 88 / 9 = 79.
    EXPECT_EQ(At(ScreenPtr0, 78, 160), 0xFFFF);
    EXPECT_EQ(At(ScreenPtr0, 79, 160), 0x7BEF);
    Sprite2Adr[0] = nullptr;
}

TEST_F(Drawing, LettersAreColouredByRowsWithAShadeOneUpAndLeft) {
    std::vector<uint16_t> font(size_t(kGlyphCount) * kGlyphPixels, 0);
    uint16_t* glyph = font.data() + ('A' - 32) * kGlyphPixels;
    glyph[2 * 8 + 3] = 1;  // row 2, column 3
    glyph[7 * 8 + 0] = 1;  // row 7, column 0
    glyph[9 * 8 + 5] = 1;  // the tenth row is not drawn
    // The test font is a local vector, so the real pointer has to be put back before the test
    // ends.
    uint16_t* const kept = CharactersetPtr;
    CharactersetPtr = font.data();
    // Colours have four bits for each channel and are widened to 5-6-5: 0x0F0 becomes 0x07E0 and
    // the shade 0x222 becomes 0x2104.
    const uint16_t colours[4] = {0xF00, 0x0F0, 0x00F, 0xFF0};
    PrintLetterWithShade2('A', 256, 256, 0x222, colours);
    EXPECT_EQ(At(ScreenPtr0, 3, 2), 0x07E0) << "rows 2 and 3 take entry 1";
    // The shade lies one column right of the ink and one line below it: ink at 3, 2 gives shade at
    // 4, 3.
    EXPECT_EQ(At(ScreenPtr0, 4, 3), 0x2104) << "the shade";
    EXPECT_EQ(At(ScreenPtr0, 0, 7), 0xFFE0);
    EXPECT_EQ(At(ScreenPtr0, 1, 8), 0x2104);
    EXPECT_EQ(At(ScreenPtr0, 5, 9), 0);
    int drawn = 0;
    for (int i = 0; i < kBufferPixels; ++i) drawn += ScreenPtr0[i] != 0;
    // Two ink pixels and their two shades; ink or shade from the tenth row would raise the count.
    EXPECT_EQ(drawn, 4);

    // Characters without a glyph draw nothing and read nothing outside the font.
    Clear();
    // These sit around the ends of the font: '\0' would be glyph -32, '\x1f' glyph -1 and '`'
    // glyph 64. '\xc8' is negative where char is signed.
    for (char c : {'\0', '\x1f', ' ', '`', 'i', 'n', 'f', '\x7f', '\xc8'}) PrintLetterWithShade2(c, 300, 300, 0x222, colours);
    EXPECT_EQ(Copy(ScreenPtr0), std::vector<uint16_t>(kBufferPixels, 0));
    CharactersetPtr = kept;
}

TEST_F(Drawing, BonusSpriteTakesTheRowColoursInItsInk) {
    uint16_t* sprite = BonusSpritePtr;
    ASSERT_NE(sprite, nullptr);
    // The test overwrites the Manager's own sprite, so its 160 pixels are saved here and copied
    // back at the end.
    std::vector<uint16_t> kept(sprite, sprite + 160);
    // Ink, another colour and empty pixels take turns. Ink should take the row colour, 0x1111
    // should stay as it is, and 0 should leave the screen alone.
    for (int i = 0; i < 160; ++i) sprite[i] = (i % 3 == 0) ? kBonusSpriteInk : (i % 3 == 1 ? 0x1111 : 0);
    const uint16_t colours[4] = {0xF00, 0x0F0, 0x00F, 0xFF0};
    PrintBonusSpriteWithShade2('%', 256, 256, 0x600, colours);
    EXPECT_EQ(At(ScreenPtr0, 0, 0), 0xF800);
    EXPECT_EQ(At(ScreenPtr0, 1, 0), 0x1111);
    EXPECT_EQ(At(ScreenPtr0, 2, 0), 0);
    EXPECT_EQ(At(ScreenPtr0, 0, 6), 0xFFE0);  // 96 = 6 * 16
    // Pixel 144 = 9 * 16 is ink as well, so an empty screen here means that the tenth row was not
    // drawn.
    EXPECT_EQ(At(ScreenPtr0, 0, 9), 0) << "nine rows only";
    std::copy(kept.begin(), kept.end(), sprite);
}

TEST_F(Drawing, FrameRateTextStaysInItsField) {
    const struct {
        float fps;
        const char* text;
    } cases[] = {
        {59.94f, "59.9"},
        {0.0f, "0.0"},
        {-3.0f, "0.0"},
        {1e30f, "99999.9"},
        {std::numeric_limits<float>::infinity(), "99999.9"},
        {std::numeric_limits<float>::quiet_NaN(), "0.0"},
    };
    for (const auto& c : cases) {
        char text[9];
        FrameRateText(c.fps, text);
        EXPECT_STREQ(text, c.text);
    }
}

TEST_F(Drawing, GetBobReadsOnlyInsideTheScreen) {
    for (int i = 0; i < kBufferPixels; ++i) ScreenPtr0[i] = uint16_t(1 + i % 288 + 300 * (i / 288 % 2));
    std::vector<uint8_t> mask(32 * 32, 1);
    mask[0] = 0;
    std::vector<uint16_t> out(32 * 32, 0xAAAA);
    GetBob2(out.data(), mask.data(), 240, 300, 32, 32);  // 16 columns left of the screen
    EXPECT_EQ(out[0], 0) << "masked out";
    EXPECT_EQ(out[1], 0) << "left of the screen reads as nothing";
    EXPECT_EQ(out[16], At(ScreenPtr0, 0, 44));
    EXPECT_EQ(out[32 + 31], At(ScreenPtr0, 15, 45));
    GetBob2(out.data(), mask.data(), 530, 300, 32, 32);
    // The bob starts at 530 - 256 = 274, so picture column 13 reads the last screen column, 287.
    EXPECT_EQ(out[13], At(ScreenPtr0, 287, 44));
    EXPECT_EQ(out[14], 0) << "right of the screen reads as nothing";

    // Rows stop above line 254.
    std::fill(out.begin(), out.end(), 0xAAAA);
    GetBob2(out.data(), mask.data(), 300, 500, 32, 32);
    EXPECT_EQ(out[10 * 32 + 5], 0xAAAA);
    EXPECT_EQ(out[9 * 32 + 5], At(ScreenPtr0, 49, 253));
}

TEST_F(Drawing, GetBobsTrembleIsRepeatableAndLeavesTheGamesRandomNumbers) {
    PolygonRenderer::enable_state = 1;
    std::vector<uint8_t> mask(32 * 32, 1);
    std::vector<uint16_t> out(32 * 32, 0xAAAA);
    // The game's random position is noted so that the tremble can be shown not to advance it; a
    // change there would alter the play that follows.
    const int32_t ranCnt = RanCnt;
    GetBobTrembleCount = 0;
    GetBob2(out.data(), mask.data(), 300, 300, 32, 32);
    EXPECT_EQ(GetBobTrembleCount, 2);
    EXPECT_EQ(RanCnt, ranCnt);
    EXPECT_EQ(out[40], 0xAAAA) << "the polygon renderer alone draws nothing here";
    ResetDrawing();
    EXPECT_EQ(GetBobTrembleCount, 0);
}

TEST_F(Drawing, ThePolygonRendererAloneLeavesTheScreenExceptInTheSlideShow) {
    PolygonRenderer::enable_state = 1;
    std::vector<uint16_t> pic(16 * 16, 0x07E0);
    PrintBob2(pic.data(), 300, 300, 16, 16, 0, 0, -1);
    PrintSprite2(pic.data(), 300, 300, 16, 16, -1);
    EXPECT_EQ(Copy(ScreenPtr0), std::vector<uint16_t>(kBufferPixels, 0));
    // Only the frame type changes here; the renderer stays in its drawing-alone state, yet sprites
    // now reach the screen buffer.
    FrameCallType = FrameCall_Story;  // the renderer takes no calls: sprites draw
    PrintBob2(pic.data(), 300, 300, 16, 16, 0, 0, -1);
    EXPECT_EQ(At(ScreenPtr0, 44, 44), 0) << "bobs never while it draws alone";
    PrintSprite2(pic.data(), 300, 300, 16, 16, -1);
    EXPECT_EQ(At(ScreenPtr0, 44, 44), 0x07E0);
}

// Objects of the sample data set over the scrolled-in surface: a floating bob
// with its shadow and the flush above a bob drawn at once, a shadowed sprite
// at the left edge, letters and the bonus sprite.
TEST_F(Drawing, ShadowedBobsAndLettersOverTheBackgroundMatchGolden) {
    manager->Game(false, false);
    while (IntroScrollCounter > 1) manager->FrameCallFuncMain();
    // The frames just run may have ended on either half-frame. Number and pointer are set
    // together, because queueing goes by one and drawing by the other.
    ActiveScreenNum = 0;
    ActiveScreenPtr = ScreenPtr0;
    manager->shadows = true;
    ASSERT_NE(KinEne[EnemyKind_Small].image, nullptr);
    PrintBob2(KinEne[EnemyKind_WeaponShip].image, 330, 350, 32, 44, 0, 0, 3);
    // The offset counts 16-bit pixels, so 32 * 32 * 2 skips two whole pictures and selects the
    // third.
    PrintBob2(KinEne[EnemyKind_Small].image + 32 * 32 * 2, 340, 360, 32, 32, 0, 0, 1);
    PrintBob2(KinEne[EnemyKind_Small].image, 530, 300, 32, 32, 0, 0, 0);
    // The two halves are 16 columns apart and join up: the first covers columns -6 to 9, with six
    // cut at the edge, and the second 10 to 25.
    PrintSprite2(Ship1Ptr, 250, 420, 16, 27, 1);
    PrintSprite2(Ship1Ptr + 480, 266, 420, 16, 27, 1);
    // Flushed before the text, so the queued objects cover the bob drawn at once and the letters
    // go on last.
    FlushPrintLater();
    const uint16_t colours[4] = {0xFF0, 0xFA0, 0xF60, 0xF20};
    const char* text = "ZEPHYRANT 1UP 00420";
    // Letters advance by their width of 8: the first starts at column 14 and the last of the 19 at
    // column 158, clear of the bonus sprite at 174.
    for (int i = 0; text[i]; ++i) PrintLetterWithShade2(text[i], 270 + 8 * i, 470, 0x222, colours);
    PrintBonusSpriteWithShade2('%', 430, 470, 0x600, colours);
    EXPECT_TRUE(zeph_test::MatchesGolden(core_test::ScreenPicture(ScreenPtr0, 288), "game_screen_objects"));
}
