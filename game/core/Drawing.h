#pragma once

#include <cstdint>

// The drawing family: bobs, sprites, shadows, letters and the print-later
// queues over the two RGB565 screen buffers, in the earlier game's
// coordinates: (x, y) lies at screen column x - 256 and line y - 256, the
// visible area being x 256 to 543 and y 256 to 511. Picture pixels of 0 are
// transparent. With use_256_texture every call drops one column in nine, as
// the background copy does. Every call first hands itself to the polygon
// renderer when that takes drawing calls.
//
// Every blit works on a list of runs (one, or the 256-wide form's runs between
// dropped columns) that is cut to the screen row, so no coordinates write
// outside a buffer. Queues drop entries beyond 256; characters without a glyph
// draw blank; FrameRateText is the score panel's frame rate held to its field.
// GetBob2 reads columns off the screen as 0 and takes its tremble from the
// random table with a counter of its own (GetBobTrembleCount), so the game's
// RanCnt is the same whichever renderer runs.

// One entry of a print-later queue. Sprite entries have no clip window.
struct PrintLaterInfo {
    const uint16_t* picture;
    int32_t x, y, width, height;
    int32_t clipLeft, clipRight;
};

constexpr int kPrintLaterEntries = 256;  // per queue; further entries are dropped

extern PrintLaterInfo print_later_info_bobs[kPrintLaterEntries];
extern PrintLaterInfo print_later_info_sprites[kPrintLaterEntries];
extern int32_t print_later_info_bob_count;
extern int32_t print_later_info_sprite_count;
// Where GetBob2 reads its tremble from the random table; it has a counter of
// its own so that the picture never changes the game's sequence.
extern int32_t GetBobTrembleCount;

extern uint16_t* CharactersetPtr;    // 64 glyphs of 8 x 10, characters 32 to 95
extern uint16_t* LetterBuffer;       // one coloured letter, 8 x 9
extern uint16_t* GetBuf;             // the masked enemy's picture, 32 x 32
extern uint16_t* BonusSpritePtr;     // 16 x 10
extern uint16_t* BonusSpriteBuf;     // the coloured bonus sprite, 16 x 9
extern uint16_t* Up1Ptr;
extern uint16_t* Up2Ptr;
extern uint16_t* HighAPtr;
extern uint16_t* HighBPtr;
extern uint16_t* SomeShip1Ptr;
extern uint16_t* SomeShip2Ptr;
extern uint16_t* SmartBombIcon1Ptr;
extern uint16_t* SmartBombIcon2Ptr;

// Font layout and the bonus sprite's recoloured value (the converted 0x9F6).
constexpr int kGlyphWidth = 8;
constexpr int kGlyphRows = 10;
constexpr int kGlyphPixels = kGlyphWidth * kGlyphRows;
constexpr int kLetterRows = 9;
constexpr int kFirstGlyph = 32;
constexpr int kGlyphCount = 64;
constexpr int kBonusSpriteWidth = 16;
constexpr uint16_t kBonusSpriteInk = 0x9FEC;

// Bob kinds: floating ones cast a shadow and are drawn above the rest; kind
// 10 is drawn above the rest without a shadow; -1 draws at once.
bool IsFloating(int kind);

// Into both screen buffers, or shadow and queue (see IsFloating). Clip left
// and right are Amiga x of a clip window, 0 for none.
void PrintBob2(const uint16_t* picture, int x, int y, int width, int height, int clipLeft, int clipRight,
               int8_t kind);
// Darkens the screen under the opaque pixels, 8 right of and 8 below (x, y).
// activeOnly: the active buffer in place; otherwise screen 0's darkened
// pixels go to both buffers.
void PrintBobShadow2(const uint16_t* picture, int x, int y, int width, int height, int clipLeft, int clipRight,
                     bool activeOnly);
// Into the active buffer, or shadow (kinds above 0) and queue.
void PrintSprite2(const uint16_t* picture, int x, int y, int width, int height, int8_t kind);
void PrintLater(const uint16_t* picture, int x, int y, int width, int height, int clipLeft, int clipRight,
                bool bob);
void FlushPrintLater();
void ClearPrintLater();
// dest (width x height) takes screen 0's pixels where the mask byte is set,
// 0 elsewhere and wherever the rectangle leaves the screen.
void GetBob2(uint16_t* dest, const uint8_t* mask, int x, int y, int width, int height);
// Characters without a glyph (below 32, above 95) draw as a blank.
void PrintLetterWithShade2(char c, int x, int y, uint16_t shade, const uint16_t* colours);
void PrintBonusSpriteWithShade2(char c, int x, int y, uint16_t shade, const uint16_t* colours);

// The frame rate as the score panel prints it: "%.1f" of a value held to
// 0 ... 99999.9 (not a number reads as 0), so it never outgrows its field.
void FrameRateText(float fps, char (&text)[9]);

// Queues, tremble counter (at a Manager's construction).
void ResetDrawing();
