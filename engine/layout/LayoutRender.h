#pragma once

#include <cstdint>

namespace QM {

class Font;
class Layout_Item;
class Texture2D;

// What the drawing of one item's values has worked out when it comes to the
// item's asset: the shared state of the geometry and text steps.
struct Layout_ItemDraw {
    Layout_Item* item;
    // Red, green, blue, alpha of every vertex (premultiplied for a
    // premultiplied asset).
    float color[4];
    // The final position, the anchor (moved by a partial), the size in
    // unscaled units (that of the partial when one is on) and the scale.
    float px, py, pz;
    float ax, ay, az;
    float w, h, s;
    // Texture rectangle left, top, right, bottom.
    float uv[4];
};

// Blend factors of a blend mode (keyword hash): "additive", "multiply",
// "normal_premultiply", and "normal" (premultiplied or not); anything else
// blends as "normal" without premultiplication.
void SetBlendMode(uint32_t blend_mode, bool premultiplied);

// Whether the texture, or without one the font, holds premultiplied colours.
bool IsPremultiplied(const Texture2D* texture, const Font* font);
// The item's text in its font, aligned, with the cursor while it is edited.
void DrawItemText(const Layout_ItemDraw& d, Font* font);
// The edit cursor blinks three half-periods a second: shown while the whole
// part of the document clock x 3 is odd.
bool CursorShown(float clock);
// A plain quad from (x0, y0) to (x1, y1) with the draw's colour and texture
// rectangle, 2D texturing off for it.
void DrawSolidQuad(const Layout_ItemDraw& d, float x0, float y0, float x1, float y1);

}  // namespace QM
