/*
 * Paints a target's destruction onto the caller's canvas in palette numbers. The burst places
 * overlapping puffs, the ruin layers scorch, debris and an optional star, and the flash recolours
 * whatever is already there, so it must come after the drawing. Nothing is kept between calls: all
 * scatter comes from Hash of the seed and an index, so equal arguments repeat the same picture.
 */
#include "tools/makedata/Effects.h"

#include "tools/makedata/Palette.h"

namespace makedata {

namespace {

constexpr int kPuffs = 7;

// One puff: a ball of three colours lit from the top left.
void Puff(Canvas& c, int x, int y, int r, int outer, int middle, int core) {
    Disc(c, x, y, r, r, outer);
    Disc(c, x - r / 5, y - r / 5, r * 2 / 3, r * 2 / 3, middle);
    Disc(c, x - r / 3, y - r / 3, r / 3, r / 3, core);
}

}  // namespace

// step must stay within 0 to steps - 1, since age indexes the nine-entry colour tables. With 6
// steps the ages are 0, 1, 3, 4, 6 and 8.
void DrawBurst(Canvas& c, int cx, int cy, int radius, int step, int steps, int seed) {
    // age 0 to 8 over the burst: white hot, then fire, then smoke thinning out.
    const int age = steps > 1 ? step * 8 / (steps - 1) : 0;
    const int reach = radius * (3 + step * 5 / (steps > 1 ? steps - 1 : 1)) / 8;
    static const int kOuter[9] = {pal::kOrange, pal::kOrange, pal::kFlame, pal::kRed, pal::kRed,
                                  pal::kSmoke[1], pal::kSmoke[2], pal::kSmoke[3], pal::kSmoke[4]};
    static const int kMiddle[9] = {pal::kFire[1], pal::kFire[1], pal::kOrange, pal::kFlame, pal::kRed,
                                   pal::kSmoke[0], pal::kSmoke[1], pal::kSmoke[2], pal::kSmoke[3]};
    static const int kCore[9] = {pal::kWhite, pal::kWhite, pal::kFire[1], pal::kOrange, pal::kFlame,
                                 pal::kRed, pal::kSmoke[0], pal::kSmoke[1], pal::kSmoke[2]};
    for (int k = 0; k < kPuffs; ++k) {
        const uint32_t h = Hash(static_cast<uint32_t>(seed), static_cast<uint32_t>(k), 77u);
        // Late puffs thin out: the smoke drifts apart.
        if (age >= 6 && k % 3 == 0) continue;
        // Seven puffs 9 apart fill the 63-part circle; the hash shifts each by 0 to 4, so they
        // keep their order.
        const int turn = k * 9 + static_cast<int>(h % 5);
        const int dist = k == 0 ? 0 : reach * (4 + static_cast<int>(h >> 8) % 4) / 8;
        const int x = cx + SinOf(dist, turn, 63), y = cy - CosOf(dist, turn, 63);
        int r = reach * (k == 0 ? 5 : 3 + static_cast<int>(h >> 16) % 2) / 8;
        if (age >= 7) r = r * 3 / 4;
        // In a small burst r can round down to 0: reach 2 gives 2 * 3 / 8 = 0.
        if (r < 1) r = 1;
        Puff(c, x, y, r, kOuter[age], kMiddle[age], kCore[age]);
    }
    // Sparks fly out of the young burst.
    if (age <= 4)
        for (int k = 0; k < 6; ++k) {
            const int d = reach + 2 + k % 3;
            c.Set(cx + SinOf(d, k * 2 + 1, 12), cy - CosOf(d, k * 2 + 1, 12), pal::kFire[age / 2]);
        }
}

void DrawRuin(Canvas& c, int cx, int cy, int radius, int seed, bool star) {
    for (int k = 0; k < 5; ++k) {
        const uint32_t h = Hash(static_cast<uint32_t>(seed), static_cast<uint32_t>(k), 5u);
        const int r = radius * (5 + static_cast<int>(h % 4)) / 10;
        // The offset is centred: radius 16 gives 0 to 8 less 4, so -4 to 4.
        Disc(c, cx + static_cast<int>(h >> 4) % (radius / 2 + 1) - radius / 4,
             cy + static_cast<int>(h >> 12) % (radius / 2 + 1) - radius / 4, r, r * 3 / 4, pal::kSmoke[4]);
    }
    Disc(c, cx, cy, radius / 2, radius * 3 / 8, pal::kSmoke[3]);
    // Debris: bits of the target in grey, glowing embers.
    for (int k = 0; k < radius; ++k) {
        const uint32_t h = Hash(static_cast<uint32_t>(seed), static_cast<uint32_t>(k), 9u);
        const int x = cx + static_cast<int>(h % static_cast<uint32_t>(2 * radius)) - radius;
        const int y = cy + static_cast<int>((h >> 10) % static_cast<uint32_t>(2 * radius)) - radius;
        // Debris only recolours pixels already drawn, so the ruin keeps its outline.
        if (!c.Get(x, y)) continue;
        c.Set(x, y, (h >> 20) % 5 == 0 ? pal::kRed : pal::kGrey[3 + static_cast<int>(h >> 24) % 3]);
    }
    if (star) {
        Star(c, cx, cy, radius * 2 / 3 < 5 ? 5 : radius * 2 / 3, pal::kOrange, pal::kWhite);
    }
}

// Colour 0 stays 0, which keeps the shape, and white turns grey so that white details still stand
// out.
void Flash(Canvas& c) {
    for (uint8_t& p : c.px)
        if (p) p = static_cast<uint8_t>(p == pal::kWhite ? pal::kGrey[1] : pal::kWhite);
}

}  // namespace makedata
