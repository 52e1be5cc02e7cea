/*
 * Draws masked 16-bit pictures into the two screen buffers in software, after offering each call
 * to the polygon renderer. A print function moves game coordinates to screen ones, Rows and a
 * column function clip them into a Blit, and a copy or shade loop then works from that Blit alone.
 * With shadows on, bobs and sprites that belong on top are queued by PrintLater instead of drawn,
 * and FlushPrintLater replays them with kind -1, which means draw now. Which buffer is active
 * decides when bobs may be queued and when their queue is emptied.
 */
#include "game/core/Drawing.h"

#include <cmath>
#include <cstdio>

#include "game/core/AmigaGfx.h"
#include "game/core/Globals.h"
#include "game/core/PolygonGameView.h"
#include "game/core/PolygonRenderer.h"
#include "game/core/Records.h"
#include "game/core/Tiles.h"

// Entries hold the picture's address and not its pixels, so the picture must stay unchanged until
// the flush that draws it. Entries below the count are live; the rest are leftovers.
PrintLaterInfo print_later_info_bobs[kPrintLaterEntries];
PrintLaterInfo print_later_info_sprites[kPrintLaterEntries];
int32_t print_later_info_bob_count;
int32_t print_later_info_sprite_count;
// Stays within 0 to 255, as GetBob2 masks it after each step.
int32_t GetBobTrembleCount;

uint16_t* CharactersetPtr;
uint16_t* LetterBuffer;
uint16_t* GetBuf;
uint16_t* BonusSpritePtr;
uint16_t* BonusSpriteBuf;
uint16_t* Up1Ptr;
uint16_t* Up2Ptr;
uint16_t* HighAPtr;
uint16_t* HighBPtr;
uint16_t* SomeShip1Ptr;
uint16_t* SomeShip2Ptr;
uint16_t* SmartBombIcon1Ptr;
uint16_t* SmartBombIcon2Ptr;

using MORVANE::PolygonRenderer;

namespace {

constexpr int kScreenWidth = 288;  // columns of the full-width screen
constexpr int kLines = 256;
constexpr int kShadowOffset = 248;  // 256 less the shadow's 8 pixels
constexpr int kFloatingKindAlone = 10;

// One stretch of a picture row copied to the screen row.
struct Run {
    // src counts picture columns and dst columns of the screen buffer; the two drift apart by one
    // at each dropped column.
    int src, dst, len;
};
// Runs of one row: the 256-wide form has one per 8 columns of the widest row.
constexpr int kMaxRuns = kScreenWidth / 9 + 4;

// Which rows and columns of a picture reach the screen.
struct Blit {
    int row0 = 0, rows = 0;  // first picture row, count
    int line0 = 0;           // screen line of row0
    // Room for 288 / 9 + 4 = 36 runs; AddRun ignores further ones.
    Run runs[kMaxRuns];
    int runCount = 0;
};

// Clamps instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536 and bring
// a far object back on the other side.
int16_t Word(long long v) {
    return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// Picture rows and screen lines of an object whose top is at line y.
bool Rows(Blit& b, long long y, int height) {
    if (height <= 0 || y >= kLines || y + height <= 0) return false;
    long long r0 = y < 0 ? -y : 0;
    long long r1 = y + height > kLines ? kLines - y : height;
    b.row0 = static_cast<int>(r0);
    b.rows = static_cast<int>(r1 - r0);
    b.line0 = static_cast<int>(y + r0);
    return b.rows > 0;
}

void AddRun(Blit& b, int src, int dst, int len) {
    // Whatever the arithmetic above gave, a run never leaves the screen row.
    if (dst < 0) {
        // The source must advance by the columns cut on the left, and has to do so before dst is
        // reset, or the picture would slide instead of being clipped.
        src -= dst;
        len += dst;
        dst = 0;
    }
    // A run that starts beyond the row gets a length of 0 or less here and is dropped by the next
    // test.
    if (dst + len > PxShWdGL) len = PxShWdGL - dst;
    if (len > 0 && b.runCount < kMaxRuns) b.runs[b.runCount++] = {src, dst, len};
}

// Columns of a bob (or shadow) whose left edge is at column xu, clipped to
// the window [left, right) of the 288-wide screen.
bool BobColumns(Blit& b, long long xu, int width, int left, int right) {
    if (width <= 0 || xu + width < left || xu >= right) return false;
    // s and e are the first picture column shown and the one after the last. An empty or inverted
    // window ends in e <= s, so nothing is drawn.
    long long s = xu < left ? left - xu : 0;
    long long e = xu + width > right ? right - xu : width;
    if (e <= s) return false;
    if (!use_256_texture) {
        AddRun(b, static_cast<int>(s), static_cast<int>(xu + s), static_cast<int>(e - s));
        return b.runCount > 0;
    }
    const long long xc = xu + s;
    // Moves the column to the 256-wide screen by taking off the columns dropped before it. With a
    // window phase of 0, column 20 lands on 20 - 20 / 9 = 18.
    const int t = static_cast<int>(xc - (xc + WindowPhase()) / 9);
    // Picture columns 8, 17, 26 and so on are the dropped ones. A bob cut on the left needs a
    // shorter first run to keep to them: s = 5 leaves columns 5 to 7, a run of 3, before column 8
    // goes.
    int first = 8;
    if (s > 0) {
        long long i = s % 9;
        // When this test holds, the picture starts one column earlier. The first run is worked out
        // again from the new s, and w is taken afterwards so that it counts the extra column.
        if ((256 - xu - XCoordShake % 9) % 9 <= i) {
            s -= 1;
            i = s % 9;
        }
        first = static_cast<int>(8 - i);
    }
    int w = static_cast<int>(e - s);
    // Takes one column off when the result would pass the window's right edge on the narrow
    // screen. With right 288 that edge is 256: t = 200 and w = 64 would end at 200 + 64 - 7 = 257,
    // and w = 63 ends at 256.
    if ((right / 9) * 8 + 1 <= t + w - w / 9) w -= 1;
    int src = static_cast<int>(s), dst = t, rest = w;
    // Fewer than 8 columns go out as a single run with nothing dropped.
    int run = w < 8 ? w : first;
    // Copies a run, skips one picture column, then goes on with runs of 8. From w = 20 and a first
    // run of 8 come runs of 8, 8 and 2, so 18 columns are drawn.
    while (rest > 0) {
        int n = run < rest ? run : rest;
        AddRun(b, src, dst, n);
        src += n;
        dst += n;
        rest -= n;
        if (rest == 0) break;
        ++src;  // the dropped column
        --rest;
        run = 8;
    }
    return b.runCount > 0;
}

// The clip window's edges on the 288-wide screen.
int ClipLeftEdge(int clipLeft) { return clipLeft != 0 && clipLeft - 256 > 0 ? clipLeft - 256 : 0; }
// 0 or anything past 543 stands for the full width. The edge is exclusive: 400 gives 144, and
// column 143 is the last one drawn.
int ClipRightEdge(int clipRight) {
    return (clipRight == 0 || clipRight > 543) ? kScreenWidth : clipRight - 256;
}

// Columns of a sprite at column xu: no clip window, no dropped columns.
bool SpriteColumns(Blit& b, long long xu, int width) {
    if (width <= 0 || xu + width < 0 || xu >= kScreenWidth) return false;
    long long s = xu < 0 ? -xu : 0;
    long long xc = xu + s;
    // Only the starting column is scaled, without the window phase; the sprite keeps its full
    // width. Column 90 goes to 80 on the 256-wide screen.
    long long dst = use_256_texture ? xc - xc / 9 : xc;
    long long len = width - s;
    if (dst + len > PxShWdGL) len = PxShWdGL - dst;
    if (len <= 0) return false;
    AddRun(b, static_cast<int>(s), static_cast<int>(dst), static_cast<int>(len));
    return b.runCount > 0;
}

void CopyMasked(const Blit& b, const uint16_t* picture, int width, uint16_t* screen) {
    for (int r = 0; r < b.rows; ++r) {
        const uint16_t* row = picture + static_cast<long>(b.row0 + r) * width;
        uint16_t* line = screen + static_cast<long>(b.line0 + r) * PxShWdGL;
        for (int k = 0; k < b.runCount; ++k) {
            const Run& run = b.runs[k];
            const uint16_t* s = row + run.src;
            uint16_t* d = line + run.dst;
            for (int i = 0; i < run.len; ++i)
                if (s[i]) d[i] = s[i];
        }
    }
}

// Same as CopyMasked, but puts each opaque pixel in both buffers, so they agree wherever the
// picture covers them.
void CopyMasked2(const Blit& b, const uint16_t* picture, int width, uint16_t* screen0, uint16_t* screen1) {
    for (int r = 0; r < b.rows; ++r) {
        const uint16_t* row = picture + static_cast<long>(b.row0 + r) * width;
        const long at = static_cast<long>(b.line0 + r) * PxShWdGL;
        for (int k = 0; k < b.runCount; ++k) {
            const Run& run = b.runs[k];
            const uint16_t* s = row + run.src;
            uint16_t* d0 = screen0 + at + run.dst;
            uint16_t* d1 = screen1 + at + run.dst;
            for (int i = 0; i < run.len; ++i) {
                const uint16_t v = s[i];
                if (v) d0[i] = d1[i] = v;
            }
        }
    }
}

// The shift halves all three channels at once, and the mask removes the bit that each one spills
// into its neighbour. 0xF800, full red, becomes 0x7C00 and then 0x7800.
inline uint16_t Darken(uint16_t v) { return static_cast<uint16_t>((v >> 1) & 0x7BEF); }

// from is read, to0 and to1 (either may be from, to1 may be null) written.
void Shade(const Blit& b, const uint16_t* picture, int width, const uint16_t* from, uint16_t* to0, uint16_t* to1) {
    // The picture serves only as a mask; its colours are not used. Darkening works on what is
    // already on screen, so where two shadows overlap the pixels are halved twice.
    for (int r = 0; r < b.rows; ++r) {
        const uint16_t* row = picture + static_cast<long>(b.row0 + r) * width;
        const long at = static_cast<long>(b.line0 + r) * PxShWdGL;
        for (int k = 0; k < b.runCount; ++k) {
            const Run& run = b.runs[k];
            const uint16_t* s = row + run.src;
            for (int i = 0; i < run.len; ++i) {
                if (!s[i]) continue;
                const long p = at + run.dst + i;
                const uint16_t v = Darken(from[p]);
                to0[p] = v;
                if (to1) to1[p] = v;
            }
        }
    }
}

// Compares addresses, not pixels, so a copy of a player picture or a pointer into its middle does
// not match.
bool IsPlayerHalf(const uint16_t* picture) {
    return picture != nullptr && (picture == Sprite2Adr[0] || picture == Sprite2Adr[1]);
}

// Spreads four colours over the nine letter rows, so colours must have at least four entries and
// row must be 0 to 8.
uint16_t RowColour(const uint16_t* colours, int row) {
    static const uint8_t kEntry[kLetterRows] = {0, 0, 1, 1, 2, 2, 3, 3, 3};
    return Rgb565FromAmiga(colours[kEntry[row]]);
}

}  // namespace

bool IsFloating(int kind) {
    switch (kind) {
        case 0: case 1: case 2: case 4: case 5: case 6: case 9: case 12: case 13: return true;
        default: return false;
    }
}

void PrintBob2(const uint16_t* picture, int x, int y, int width, int height, int clipLeft, int clipRight,
               int8_t kind) {
    // The renderer gets the call before any queueing, with values clamped to 16 bits.
    if (PolygonRenderer::IsUsedNow())
        PolygonRenderer::Access().PrintBob2(picture, Word(x), Word(y), Word(width), Word(height), Word(clipLeft),
                                            Word(clipRight));
    if (PolygonRenderer::DrawsAlone()) return;
    // A negative kind skips this block. The flush relies on that: with the original kind its bobs
    // would be queued again instead of drawn.
    if (MORVANE::polygon_view::Shadows() && kind >= 0) {
        if (IsFloating(kind)) {
            PrintBobShadow2(picture, x, y, width, height, clipLeft, clipRight, false);
            // The shadow is drawn on each call, but the bob is queued only while screen 0 is
            // active. Queueing it again for screen 1 would put it in the list twice, as the entry
            // survives until that screen's flush.
            if (ActiveScreenNum == 0) PrintLater(picture, x, y, width, height, clipLeft, clipRight, true);
            return;
        }
        if (kind == kFloatingKindAlone) {
            if (ActiveScreenNum == 0) PrintLater(picture, x, y, width, height, clipLeft, clipRight, true);
            return;
        }
    }
    if (!picture || !ScreenPtr0 || !ScreenPtr1) return;
    Blit b;
    // Widened before the subtraction so that extreme coordinates cannot overflow an int.
    if (!Rows(b, static_cast<long long>(y) - 256, height)) return;
    if (!BobColumns(b, static_cast<long long>(x) - 256, width, ClipLeftEdge(clipLeft), ClipRightEdge(clipRight)))
        return;
    CopyMasked2(b, picture, width, ScreenPtr0, ScreenPtr1);
}

void PrintBobShadow2(const uint16_t* picture, int x, int y, int width, int height, int clipLeft, int clipRight,
                     bool activeOnly) {
    if (!picture || !ScreenPtr0 || !ScreenPtr1) return;
    if (activeOnly && !ActiveScreenPtr) return;
    Blit b;
    if (!Rows(b, static_cast<long long>(y) - kShadowOffset, height)) return;
    // The clip window does not move with the shadow, so the shadow is cut at the same screen
    // columns as its bob.
    if (!BobColumns(b, static_cast<long long>(x) - kShadowOffset, width, ClipLeftEdge(clipLeft),
                    ClipRightEdge(clipRight)))
        return;
    if (activeOnly)
        Shade(b, picture, width, ActiveScreenPtr, ActiveScreenPtr, nullptr);
    else
        Shade(b, picture, width, ScreenPtr0, ScreenPtr0, ScreenPtr1);
}

void PrintSprite2(const uint16_t* picture, int x, int y, int width, int height, int8_t kind) {
    const bool forwarded = PolygonRenderer::IsUsedNow();
    if (forwarded) PolygonRenderer::Access().PrintSprite2(picture, Word(x), Word(y), Word(width), Word(height));
    if (forwarded && PolygonRenderer::DrawsAlone()) return;
    if (MORVANE::polygon_view::Shadows() && kind >= 0) {
        // Kind 0 is queued like the others but casts no shadow.
        if (kind > 0) {
            int shadowX = x;
            // The shadow loses columns on the 256-wide screen while the sprite itself does not, so
            // the player pictures get their shadow moved right to make up for it. With phase 0, x
            // 428 and width 32, t is 180 and the shadow's x is 428 + 20 - 16 - 1 = 431.
            if (use_256_texture && IsPlayerHalf(picture)) {
                const int t = x - kShadowOffset + WindowPhase();
                shadowX = x + t / 9 - (t - width) / 9 - 1;
            }
            PrintBobShadow2(picture, shadowX, y, width, height, 0, 0, true);
        }
        PrintLater(picture, x, y, width, height, 0, 0, false);
        return;
    }
    // Reached with kind -1 or with shadows off; the sprite goes into the active buffer alone.
    if (!picture || !ActiveScreenPtr) return;
    Blit b;
    if (!Rows(b, static_cast<long long>(y) - 256, height)) return;
    if (!SpriteColumns(b, static_cast<long long>(x) - 256, width)) return;
    CopyMasked(b, picture, width, ActiveScreenPtr);
}

void PrintLater(const uint16_t* picture, int x, int y, int width, int height, int clipLeft, int clipRight,
                bool bob) {
    if (bob) {
        // Bobs are refused while the other screen is active, whoever calls. A full queue drops the
        // newcomer and keeps what it has.
        if (ActiveScreenNum != 0 || print_later_info_bob_count >= kPrintLaterEntries) return;
        print_later_info_bobs[print_later_info_bob_count++] = {picture, x, y, width, height, clipLeft, clipRight};
    } else {
        if (print_later_info_sprite_count >= kPrintLaterEntries) return;
        print_later_info_sprites[print_later_info_sprite_count++] = {picture, x, y, width, height, 0, 0};
    }
}

// Bobs go first and sprites second, so sprites end up on top; within a queue, later entries cover
// earlier ones.
void FlushPrintLater() {
    const int bobs = print_later_info_bob_count < kPrintLaterEntries ? print_later_info_bob_count : kPrintLaterEntries;
    for (int i = 0; i < bobs; ++i) {
        const PrintLaterInfo& e = print_later_info_bobs[i];
        PrintBob2(e.picture, e.x, e.y, e.width, e.height, e.clipLeft, e.clipRight, -1);
    }
    const int sprites =
        print_later_info_sprite_count < kPrintLaterEntries ? print_later_info_sprite_count : kPrintLaterEntries;
    for (int i = 0; i < sprites; ++i) {
        const PrintLaterInfo& e = print_later_info_sprites[i];
        PrintSprite2(e.picture, e.x, e.y, e.width, e.height, -1);
    }
    // Sprites were drawn into one buffer and are queued afresh for the next. Bobs stay through the
    // flush of screen 0, are drawn again at that of screen 1, and are dropped after it.
    print_later_info_sprite_count = 0;
    if (ActiveScreenNum == 1) print_later_info_bob_count = 0;
}

void ClearPrintLater() {
    // Resetting the counts is enough, as entries past them are not read.
    print_later_info_bob_count = 0;
    print_later_info_sprite_count = 0;
}

void ResetDrawing() {
    ClearPrintLater();
    GetBobTrembleCount = 0;
}

void GetBob2(uint16_t* dest, const uint8_t* mask, int x, int y, int width, int height) {
    if (PolygonRenderer::IsUsedNow()) {
        // Two draws of the random table: the shape trembles by up to 2 pixels.
        const unsigned r1 = RanAdr ? RanAdr[GetBobTrembleCount & 255] : 0;
        // The index wraps on its own, so a counter of 255 reads entries 255 and 0.
        const unsigned r2 = RanAdr ? RanAdr[(GetBobTrembleCount + 1) & 255] : 0;
        GetBobTrembleCount = (GetBobTrembleCount + 2) & 255;
        // The remainder 0 to 4 gives a shift of +2 to -2. The cast to int keeps the sum signed;
        // left unsigned, a negative position would turn into a huge number.
        PolygonRenderer::Access().PrintSprite2(mask, Word(x + 2 - int(r1 % 5)), Word(y + 2 - int(r2 % 5)),
                                               Word(width), Word(height));
    }
    if (PolygonRenderer::DrawsAlone() || !dest || !mask || !ScreenPtr0 || width <= 0) return;
    const int top = y - 256 > 0 ? y - 256 : 0;
    const int rows = height < 254 - top ? height : 254 - top;
    if (rows < 1) return;
    int column = x - 256;
    // Only the starting column is converted, because the buffer being read is already narrowed.
    // With phase 0, x 356 is column 100 and reads from 100 - 11 = 89.
    if (use_256_texture) column -= (column + WindowPhase()) / 9;
    for (int r = 0; r < rows; ++r) {
        const uint16_t* line = ScreenPtr0 + static_cast<long>(top + r) * PxShWdGL;
        const uint8_t* m = mask + static_cast<long>(r) * width;
        uint16_t* d = dest + static_cast<long>(r) * width;
        for (int c = 0; c < width; ++c) {
            // Columns off the screen read as transparent, not as the next line.
            const long sx = static_cast<long>(column) + c;
            d[c] = (m[c] && sx >= 0 && sx < PxShWdGL) ? line[sx] : 0;
        }
    }
}

void PrintLetterWithShade2(char c, int x, int y, uint16_t shade, const uint16_t* colours) {
    const int glyphIndex = static_cast<unsigned char>(c) - kFirstGlyph;
    const bool hasGlyph = glyphIndex >= 0 && glyphIndex < kGlyphCount;
    const bool forwarded = PolygonRenderer::IsUsedNow();
    if (forwarded && hasGlyph && CharactersetPtr && colours)
        PolygonRenderer::Access().PrintLetterWithShade2(c, Word(x), Word(y), Rgb565FromAmiga(colours[0]), colours,
                                                        CharactersetPtr + glyphIndex * kGlyphPixels);
    if (forwarded && PolygonRenderer::DrawsAlone()) return;
    // Index 0, the space, leaves here as well, which also keeps the look-back of 9 pixels below
    // inside the font.
    if (glyphIndex <= 0 || !hasGlyph || !CharactersetPtr || !LetterBuffer || !colours) return;
    const uint16_t* glyph = CharactersetPtr + glyphIndex * kGlyphPixels;
    const uint16_t shade565 = Rgb565FromAmiga(shade);
    for (int r = 0; r < kLetterRows; ++r) {
        const uint16_t ink = RowColour(colours, r);
        for (int col = 0; col < kGlyphWidth; ++col) {
            const int at = r * kGlyphWidth + col;
            // One row up and one column left, as the font lies in memory
            // (glyph 1 and on, so the place 9 back is always in the font).
            uint16_t v = 0;
            // The letter's own pixel wins over the shade, and a place with neither stays 0, so the
            // background shows through. In column 0 the look-back lands in the last column two
            // rows up: place 16 reads place 7.
            if (glyph[at])
                v = ink;
            else if (glyph[at - 9])
                v = shade565;
            LetterBuffer[at] = v;
        }
    }
    // Must be drawn at once: LetterBuffer is overwritten by the next letter, and a queued entry
    // would hold just its address.
    PrintSprite2(LetterBuffer, x, y, kGlyphWidth, kLetterRows, -1);
}

// The software path draws the one bonus picture whatever c is; the character matters only to the
// renderer.
void PrintBonusSpriteWithShade2(char c, int x, int y, uint16_t shade, const uint16_t* colours) {
    (void)shade;
    if (PolygonRenderer::IsUsedNow() && BonusSpritePtr && colours)
        PolygonRenderer::Access().PrintLetterWithShade2(c, Word(x), Word(y), Rgb565FromAmiga(colours[0]), colours,
                                                        BonusSpritePtr);
    if (PolygonRenderer::DrawsAlone() || !BonusSpritePtr || !BonusSpriteBuf || !colours) return;
    for (int r = 0; r < kLetterRows; ++r) {
        const uint16_t ink = RowColour(colours, r);
        for (int col = 0; col < kBonusSpriteWidth; ++col) {
            const int at = r * kBonusSpriteWidth + col;
            const uint16_t v = BonusSpritePtr[at];
            // Only pixels of the marker value take the row's colour; the others, transparent 0
            // included, are kept as they are.
            BonusSpriteBuf[at] = v == kBonusSpriteInk ? ink : v;
        }
    }
    PrintSprite2(BonusSpriteBuf, x, y, kBonusSpriteWidth, kLetterRows, -1);
}

void FrameRateText(float fps, char (&text)[9]) {
    // Not-a-number has to be caught first, since it fails both comparisons below and would get
    // through. The largest text, "99999.9", takes 8 of the 9 bytes with its terminator.
    float v = std::isnan(fps) ? 0.0f : fps;
    if (v < 0.0f) v = 0.0f;
    if (v > 99999.9f) v = 99999.9f;
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(v));
}
