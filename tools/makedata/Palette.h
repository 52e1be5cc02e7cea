// The colour numbers the pictures are drawn in. The four stage palettes and
// the blood palette share their layout: most entries are the same colour in
// all of them, and the "stage" ramp is each stage's own (olive on the
// surface, red in the first underworld level, green in the second, brown in
// the third, blood red in the blood palette).
#pragma once

#include "tools/makedata/Canvas.h"

namespace makedata::pal {

constexpr int kClear = 0;
constexpr int kWhite = 2;       // EEE
constexpr int kRed = 7;         // B10
constexpr int kOrange = 22;     // FA0
constexpr int kFlame = 23;      // F40 / F60
constexpr int kSky = 24;        // 67F, the lit blue
constexpr int kDeepBlue = 14;   // 03A
constexpr int kLime = 21;       // 9F6

// Stone greys (EED, DDC, CCB, BBA, AA9, 998) and the ramps below.
constexpr Ramp kGrey{6, {25, 26, 27, 29, 30, 31}};
constexpr Ramp kMetal{5, {2, 27, 30, 31, 12}};
constexpr Ramp kViolet{5, {8, 9, 10, 11, 12}};
constexpr Ramp kGreen{5, {21, 3, 4, 5, 6}};
constexpr Ramp kStage{6, {28, 16, 20, 1, 15, 6}};
constexpr Ramp kBlue{3, {24, 14, 12}};
// Fire from its white core out; smoke from its lit side to its dark side.
constexpr Ramp kFire{5, {2, 25, 22, 23, 7}};
constexpr Ramp kSmoke{5, {31, 20, 1, 15, 6}};

// The two-plane sprites: 1 the light, 2 the middle, 3 the dark colour of
// the sprite's palette.
constexpr int kSpriteLight = 1, kSpriteMid = 2, kSpriteDark = 3;

// The four-plane slides: 0 to 15 is black to white (the slides' grey scale).
constexpr int kSlideWhite = 15;

}  // namespace makedata::pal
