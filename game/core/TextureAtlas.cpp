/*
 * Packs sprites into one RGBA pixel buffer per atlas, uploads it as a single texture and draws the
 * atlas's quads in one indexed call. New sets an atlas up, Sprite::AddToAtlas fills it and Compile
 * uploads it; after that RenderAt appends quads and RenderVertices draws them and closes the frame
 * through BookKeeping. The drawsThisFrame count links these steps: a frame's first quad raises it
 * to 1 and so clears the old lists, and BookKeeping sets it back to 0. Tile quads are the
 * exception, kept across frames and scrolled.
 */
#include "game/core/TextureAtlas.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "game/core/PolygonGameView.h"
#include "game/core/TextureUtils.h"

namespace MORVANE {

// Texels by which Add pulls a sprite's texture coordinates in from its edges. Indexed by modus
// like kAtlasSizes, so both tables must follow the order of the enum.
const float l_uv_tweak[kAtlasModusCount] = {0.03125f, 0.45f, 0.45f, 0.45f, 0.25f, 0.0f};
// Atlas draws go through these two pointers, so replacing one redirects the draws of every atlas.
DrawIndicesFunc polygon_draw_indices = &QM::RAL::DrawIndices;
DrawArraysFunc polygon_draw_arrays = &QM::RAL::DrawArrays;
bool hold_for_second_player = false;

namespace {

struct AtlasSize {
    uint32_t width, height;
};
const AtlasSize kAtlasSizes[kAtlasModusCount] = {{512, 256}, {1024, 512}, {1024, 512}, {512, 512}, {512, 16},
                                                 {2048, 2048}};

// Vertices the tile atlas keeps at its bookkeeping: 18 rows of 24 tiles.
constexpr uint32_t kTileVerticesKept = 1728;

// Either state freezes the atlases: lists are not cleared, trimmed or aged, and the tiles stop
// scrolling.
bool Paused()
{
    return polygon_view::GamePaused() || hold_for_second_player;
}

// Copies the bytes because the pixel pointer need not be aligned for 16-bit reads.
uint16_t Read16(const unsigned char* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void PutRGBA(unsigned char* out, unsigned r, unsigned g, unsigned b, unsigned a)
{
    out[0] = (unsigned char)r;
    out[1] = (unsigned char)g;
    out[2] = (unsigned char)b;
    out[3] = (unsigned char)a;
}

}  // namespace

// --- Sprite -----------------------------------------------------------------

Sprite::Sprite()
    : dataBegin(nullptr), dataEnd(nullptr), uMin(0), vMin(0), uMax(0), vMax(0), width(0), height(0), atlas(nullptr),
      keyColour(0), inputMode(InputDataMode_RGB565), atlasX(-1), atlasY(-1), castsShadow(false)
{
}

// Keeps the pointer without copying, so the pixels must outlive later calls to Add and GetColorAt.
// A mask's end is rounded down to an even byte count: 5 by 3 gives 14, not 15. The atlas position
// is left alone, so a sprite set up again can be repainted in its old place.
void Sprite::New(const void* data, uint32_t w, uint32_t h, uint16_t key, Atlas* owner, InputDataMode mode,
                 bool shadow)
{
    dataBegin = static_cast<const unsigned char*>(data);
    if (mode == InputDataMode_RGB565)
        dataEnd = dataBegin + size_t(2) * w * h;
    else if (mode == InputDataMode_Mask)
        dataEnd = dataBegin + ((size_t(w) * h) & ~size_t(1));
    width = w;
    height = h;
    keyColour = key;
    atlas = owner;
    inputMode = mode;
    castsShadow = shadow;
}

bool Sprite::AddToAtlas(const uint16_t* companion)
{
    return atlas != nullptr && atlas->Add(*this, companion);
}

// Moves y up by the number of whole rows that p lies past the sprite's start, counting two bytes a
// pixel: at width 16, a pointer 64 bytes in is 32 pixels on, so y drops by 2. A pointer at or
// before the start changes nothing.
void Sprite::ModifyY(int16_t& y, const void* p) const
{
    const auto* q = static_cast<const unsigned char*>(p);
    if (q > dataBegin && width != 0)
        y = int16_t(y - int32_t((size_t(q - dataBegin) / 2) / width));
}

// Returns 0 outside the sprite or without data, which a caller cannot tell from a pixel of value
// 0.
uint16_t Sprite::GetColorAt(uint32_t x, uint32_t y) const
{
    if (x >= width || y >= height || dataBegin == nullptr)
        return 0;
    const size_t i = size_t(y) * width + x;
    // A mask holds one byte a pixel; reading it as 16-bit values would run
    // past its end.
    if (inputMode == InputDataMode_Mask)
        return dataBegin[i];
    return Read16(dataBegin + 2 * i);
}

// --- Atlas ------------------------------------------------------------------

Atlas::Atlas()
    : vertices(nullptr), colours(nullptr), vertexCount(0), shadowVertices(nullptr), shadowVertexCount(0),
      invWidth(0), invHeight(0), texture(), modus(AtlasModus_Sprites), pixels(nullptr), cursorX(0), cursorY(0),
      shelfHeight(0), imageCount(0), scrollOffset(0), scrollPixels(0), drawsThisFrame(0), idleFrames(0), width(0),
      height(0), spacing(0), full(false)
{
}

Atlas::~Atlas()
{
    Free();
}

// Can be called again to reset an atlas. The vertex lists are made anew, while the pixel buffer is
// reused when the kind is the same, since its size depends on the kind alone. Setting imageCount
// to 0 is what makes Add pack earlier sprites afresh.
bool Atlas::New(AtlasModus kind)
{
    scrollOffset = 0;
    drawsThisFrame = idleFrames = 0;
    vertexCount = shadowVertexCount = 0;
    delete[] vertices;
    delete[] shadowVertices;
    delete[] colours;
    vertices = shadowVertices = nullptr;
    colours = nullptr;
    full = false;
    if (kind != modus) {
        modus = kind;
        std::free(pixels);
        pixels = nullptr;
    }
    vertices = new (std::nothrow) AtlasVertex[kAtlasVertices];
    if (kind == AtlasModus_ShadowBobs || kind == AtlasModus_Sprites)
        shadowVertices = new (std::nothrow) AtlasVertex[kAtlasVertices];
    if (kind == AtlasModus_Letters)
        colours = new (std::nothrow) uint32_t[kAtlasVertices];
    // Shadow and colour lists exist just for the kinds that need them; elsewhere their null
    // pointer is the test for skipping that work.
    const bool listsMissing = vertices == nullptr ||
                              ((kind == AtlasModus_ShadowBobs || kind == AtlasModus_Sprites) && !shadowVertices) ||
                              (kind == AtlasModus_Letters && !colours);

    spacing = 0;
    const AtlasSize size = kind < kAtlasModusCount ? kAtlasSizes[kind] : AtlasSize{2048, 2048};
    width = size.width;
    height = size.height;
    invWidth = 1.0f / float(width);
    invHeight = 1.0f / float(height);

    // An atlas of kind None gets 4 bytes although its width and height are larger, so Add and
    // Compile must return before they touch its pixels.
    const size_t bytes = kind == AtlasModus_None ? 4 : size_t(width) * height * 4;
    if (pixels == nullptr)
        pixels = static_cast<unsigned char*>(std::malloc(bytes));
    if (pixels == nullptr || listsMissing)
        return false;
    std::memset(pixels, 0, bytes);

    imageCount = 0;
    shelfHeight = 0;
    cursorX = cursorY = spacing;
    return true;
}

// Fills shelves from left to right and starts a new one below when a row is full. A sprite counts
// as placed if it lies above the open shelf or left of the cursor on it; it is then repainted in
// place, even in a full atlas. The texture shows the change after the next Compile.
bool Atlas::Add(Sprite& image, const uint16_t* companion)
{
    if (pixels == nullptr)
        return false;
    // An image counts as placed here only while its rectangle lies in what
    // this atlas has packed since it was last set up: after a reset it is
    // packed afresh instead of being written over the images packed since.
    const bool placed = image.atlasX >= 0 && image.atlasY >= 0 && imageCount != 0 &&
                        uint32_t(image.atlasX) + image.width <= width &&
                        uint32_t(image.atlasY) + image.height <= cursorY + shelfHeight &&
                        (uint32_t(image.atlasY) + image.height <= cursorY ||
                         uint32_t(image.atlasX) + image.width <= cursorX);
    // Repainting borrows the cursor to aim the copy loop, so the packing state is saved here and
    // put back afterwards.
    const uint32_t keptX = cursorX, keptY = cursorY, keptShelf = shelfHeight;
    if (placed) {
        cursorX = uint32_t(image.atlasX);
        cursorY = uint32_t(image.atlasY);
    } else if (full) {
        return false;
    }
    if (modus == AtlasModus_None)
        return true;
    // An image larger than the atlas fits in no atlas of its kind; it is
    // refused without closing this one for the images that do fit.
    if (image.width + 2 * spacing > width || image.height + 2 * spacing > height)
        return false;

    // With a width of 512, the cursor at 500 and a sprite 20 wide, right is 520, so the sprite
    // starts a new shelf at x 0, below the tallest sprite of the last one.
    uint32_t right = cursorX + image.width;
    uint32_t bottom = cursorY + image.height;
    if (right + spacing > width) {
        cursorX = spacing;
        cursorY += shelfHeight + spacing;
        shelfHeight = 0;
        right = spacing + image.width;
        bottom = cursorY + image.height;
    }
    // Closes the atlas to new sprites until New, including smaller ones that might still fit.
    if (bottom + spacing > height) {
        full = true;
        return false;
    }
    if (!placed && image.height > shelfHeight)
        shelfHeight = image.height;

    // The companion is read with the same index as the sprite, so it must have the same
    // dimensions. Where it is nonzero and the sprite's pixel is 0, the result is opaque black even
    // if 0 is the key colour. Masks ignore it.
    const unsigned char* src = image.dataBegin;
    for (uint32_t y = 0; y < image.height; ++y) {
        unsigned char* out = pixels + (size_t(cursorY + y) * width + cursorX) * 4;
        for (uint32_t x = 0; x < image.width; ++x, out += 4) {
            const size_t i = size_t(y) * image.width + x;
            if (image.inputMode == InputDataMode_Mask) {
                if (src[i] != 0)
                    PutRGBA(out, 208, 208, 208, 48);
                else
                    PutRGBA(out, 0, 0, 0, 0);
                continue;
            }
            // Widening to 8 bits lets the neighbouring channel's top bits fill the low bits of red
            // and green, while blue's low three stay 0: 0xFFFF becomes 255, 255, 248.
            const uint16_t p = Read16(src + 2 * i);
            if (companion != nullptr && companion[i] != 0 && p == 0)
                PutRGBA(out, 0, 0, 0, 255);
            else if (p == image.keyColour)
                PutRGBA(out, 0, 0, 0, 0);
            else
                PutRGBA(out, (p >> 8) & 255, (p >> 3) & 255, (p << 3) & 248, 255);
        }
    }

    if (placed) {
        // Count, texture coordinates and packing cursor stay as they were.
        cursorX = keptX;
        cursorY = keptY;
        shelfHeight = keptShelf;
        return true;
    }
    // With spacing 0 the sprites touch, and the inset keeps linear filtering from taking much of a
    // neighbour. In an atlas 1024 wide with t 0.45, a sprite 16 wide at x 32 spans 32.45 to 47.55
    // texels.
    const float t = l_uv_tweak[modus < kAtlasModusCount ? modus : AtlasModus_None];
    image.uMin = (float(cursorX) + t) * invWidth;
    image.vMin = (float(cursorY) + t) * invHeight;
    image.uMax = (float(right) - t) * invWidth;
    image.vMax = (float(bottom) - t) * invHeight;
    image.atlasX = int16_t(cursorX);
    image.atlasY = int16_t(cursorY);
    ++imageCount;
    cursorX = right + spacing;
    return true;
}

// Uploads the whole buffer each time. An atlas without sprites succeeds without making a texture.
bool Atlas::Compile()
{
    if (imageCount == 0 || modus == AtlasModus_None)
        return true;
    if (pixels == nullptr)
        return false;
    GenerateTextureObject(texture, true);
    if (!texture)
        return false;
    QM::RAL::TexFilter2D(modus == AtlasModus_Tiles ? QM::RAL::TextureFilter_Nearest : QM::RAL::TextureFilter_Linear);
    // The kept pixels stay RGBA for later packing; the back end's order is
    // made on a copy.
    const size_t bytes = size_t(width) * height * 4;
    auto* copy = static_cast<unsigned char*>(std::malloc(bytes));
    if (copy == nullptr)
        return false;
    std::memcpy(copy, pixels, bytes);
    QM::RAL::ConvertPixels(width, height, QM::RAL::TextureFormat_RGBA, QM::RAL::TextureDataType_UnsignedByte, copy);
    QM::RAL::TexImage2D(QM::RAL::TextureFormat_RGBA, width, height, QM::RAL::TextureDataType_UnsignedByte, copy);
    std::free(copy);
    return true;
}

bool Atlas::RenderAt(int16_t x, int16_t y, const Sprite& image, uint32_t colour)
{
    bool shadowAppended;
    return AppendQuad(x, y, image, colour, shadowAppended);
}

// Adds one quad, its corners running top left, bottom left, bottom right, top right; the index
// list passed to RenderVertices has to match this order. The draw is counted even when a full list
// then drops the quad.
bool Atlas::AppendQuad(int16_t x, int16_t y, const Sprite& image, uint32_t colour, bool& shadowAppended)
{
    shadowAppended = false;
    if (modus == AtlasModus_None || vertices == nullptr)
        return false;
    if (++drawsThisFrame == 1) {
        idleFrames = 0;
        // Lists of kinds 1 to 4 are rebuilt every frame that draws into them.
        if (!Paused() && modus != AtlasModus_Tiles)
            vertexCount = shadowVertexCount = 0;
    }
    // A full list drops the quad.
    if (vertexCount + 4 > kAtlasVertices)
        return false;
    AtlasVertex* q = vertices + vertexCount;
    const int16_t x1 = int16_t(x + int32_t(image.width));
    const int16_t y1 = int16_t(y + int32_t(image.height));
    q[0] = {x, y, image.uMin, image.vMin};
    q[1] = {x, y1, image.uMin, image.vMax};
    q[2] = {x1, y1, image.uMax, image.vMax};
    q[3] = {x1, y, image.uMax, image.vMin};
    // The shadow list gets an unshifted copy; the offset is applied when it is drawn.
    if (image.castsShadow && shadowVertices != nullptr && shadowVertexCount + 4 <= kAtlasVertices) {
        std::memcpy(shadowVertices + shadowVertexCount, q, 4 * sizeof(AtlasVertex));
        shadowVertexCount += 4;
        shadowAppended = true;
    }
    if (colours != nullptr) {
        // A << 24 | B << 16 | G << 8 | R is R, G, B, A in memory order.
        const unsigned char rgba[4] = {(unsigned char)colour, (unsigned char)(colour >> 8),
                                       (unsigned char)(colour >> 16), (unsigned char)(colour >> 24)};
        // Colours run parallel to the vertices, one per corner, so both lists must be moved
        // together.
        for (int i = 0; i < 4; ++i)
            std::memcpy(colours + vertexCount + i, rgba, 4);
    }
    vertexCount += 4;
    return true;
}

// Trims the quad just appended, moving positions and texture coordinates by the same number of
// texels so the image is cut, not squeezed. A sprite 32 wide at x 100 with clipLeft 8 and
// clipRight 4 covers 108 to 128.
void Atlas::RenderAt(int16_t x, int16_t y, const Sprite& image, int16_t clipLeft, int16_t clipRight, int16_t clipTop,
                     int16_t clipBottom)
{
    bool shadowAppended;
    // Without a new quad, the last four vertices would belong to another sprite.
    if (!AppendQuad(x, y, image, 0xFFFFFFFFu, shadowAppended))
        return;
    AtlasVertex* q = vertices + vertexCount - 4;
    q[0].x = int16_t(q[0].x + clipLeft);
    q[1].x = int16_t(q[1].x + clipLeft);
    q[0].u += float(clipLeft) * invWidth;
    q[1].u += float(clipLeft) * invWidth;
    q[2].x = int16_t(q[2].x - clipRight);
    q[3].x = int16_t(q[3].x - clipRight);
    q[2].u -= float(clipRight) * invWidth;
    q[3].u -= float(clipRight) * invWidth;
    q[0].y = int16_t(q[0].y + clipTop);
    q[3].y = int16_t(q[3].y + clipTop);
    q[0].v += float(clipTop) * invHeight;
    q[3].v += float(clipTop) * invHeight;
    q[1].y = int16_t(q[1].y - clipBottom);
    q[2].y = int16_t(q[2].y - clipBottom);
    q[1].v -= float(clipBottom) * invHeight;
    q[2].v -= float(clipBottom) * invHeight;
    // The shadow was copied before the trimming, so it is copied again.
    if (shadowAppended)
        std::memcpy(shadowVertices + shadowVertexCount - 4, q, 4 * sizeof(AtlasVertex));
}

// Ends the atlas's frame. Sprite and letter lists are not dropped here: they stay, and are drawn
// again, until a later frame's first quad or Flush clears them.
void Atlas::BookKeeping()
{
    if (Paused())
        return;
    if (modus == AtlasModus_Tiles) {
        ConstrainVertices(kTileVerticesKept);
    } else if ((modus == AtlasModus_Bobs || modus == AtlasModus_ShadowBobs) && drawsThisFrame == 0 &&
               !polygon_view::ListRunning() && polygon_view::FrameCallType() != 2) {
        // A list that gets no new quad is drawn in two more frames, then dropped.
        if (++idleFrames >= 2) {
            vertexCount = shadowVertexCount = 0;
            idleFrames = 0;
        }
    }
    drawsThisFrame = 0;
}

// Needs six indices per quad. With draw false the main pass still does the bookkeeping. The tile
// and bob translations stay on the matrix after the call, so the caller has to restore it.
void Atlas::RenderVertices(const uint16_t* indices, bool draw, bool shadowPass)
{
    if (vertexCount == 0)
        return;
    QM::RAL::TexBind2D(texture);
    if (modus == AtlasModus_Tiles) {
        // The offset changes after it is applied: Scroll with 3 draws the tiles at -3, then -2.5,
        // then -2, advancing just in frames that added tiles.
        QM::RAL::Translate3f(0.0f, -scrollOffset, 0.0f);
        if (!Paused() && !shadowPass && drawsThisFrame != 0)
            scrollOffset -= 0.5f;
    } else if (modus == AtlasModus_Bobs && drawsThisFrame == 0) {
        // A bob list with no new quads this frame is redrawn half a unit further along y, the same
        // step the tiles take.
        QM::RAL::Translate3f(0.0f, 0.5f, 0.0f);
    }
    // Returns before BookKeeping, so a main pass that follows still finds this frame's counts and
    // lists.
    if (shadowPass) {
        if (draw && shadowVertexCount != 0) {
            QM::RAL::VertexPointer(2, QM::RAL::AttribType_Short, sizeof(AtlasVertex), &shadowVertices->x);
            QM::RAL::TexCoordPointer(2, QM::RAL::AttribType_Float, sizeof(AtlasVertex), &shadowVertices->u);
            QM::RAL::DisableArray(QM::RAL::VertexElement_Color);
            QM::RAL::Color4ub(0, 0, 0, 128);
            // The push and pop confine the shadow's shift of 8 by 8 to this draw.
            QM::RAL::PushMatrix();
            QM::RAL::Translate3f(8.0f, 8.0f, 0.0f);
            polygon_draw_indices(QM::RAL::VertexMode_Triangles, shadowVertexCount / 4 * 6,
                                 QM::RAL::AttribType_UnsignedShort, indices);
            QM::RAL::PopMatrix();
        }
        return;
    }
    if (draw) {
        QM::RAL::VertexPointer(2, QM::RAL::AttribType_Short, sizeof(AtlasVertex), &vertices->x);
        QM::RAL::TexCoordPointer(2, QM::RAL::AttribType_Float, sizeof(AtlasVertex), &vertices->u);
        if (colours != nullptr) {
            QM::RAL::EnableArray(QM::RAL::VertexElement_Color);
            QM::RAL::ColorPointer(4, QM::RAL::AttribType_UnsignedByte, 0, colours);
        } else {
            // Turned off explicitly, because a letter atlas leaves the colour array on.
            QM::RAL::DisableArray(QM::RAL::VertexElement_Color);
        }
        polygon_draw_indices(QM::RAL::VertexMode_Triangles, vertexCount / 4 * 6, QM::RAL::AttribType_UnsignedShort,
                             indices);
    }
    // Runs after the draw, so quads trimmed or dropped here have been shown once more.
    BookKeeping();
}

// Closes the frame without drawing. Despite its name it does not empty the lists outright; Flush
// does.
void Atlas::FlushVertices()
{
    if (vertexCount != 0)
        BookKeeping();
}

// Draws one thin triangle with the texture when the list is empty. It borrows the first three
// vertex slots, which is harmless because vertexCount stays 0 and the next quad overwrites them.
void Atlas::TouchTexture()
{
    if (vertexCount != 0 || vertices == nullptr)
        return;
    QM::RAL::TexBind2D(texture);
    vertices[0] = {100, 0, 0.0f, 0.0f};
    vertices[1] = {0, 1, 0.0f, 1.0f};
    vertices[2] = {101, 1, 1.0f, 1.0f};
    QM::RAL::VertexPointer(2, QM::RAL::AttribType_Short, sizeof(AtlasVertex), &vertices->x);
    QM::RAL::TexCoordPointer(2, QM::RAL::AttribType_Float, sizeof(AtlasVertex), &vertices->u);
    QM::RAL::DisableArray(QM::RAL::VertexElement_Color);
    polygon_draw_arrays(QM::RAL::VertexMode_Triangles, 0, 3);
}

// Keeps the newest n vertices: with 1760 in the list and n 1728, the oldest 32, or 8 quads, go. n
// must be a multiple of 4 or quads would be split. The ranges can overlap, hence memmove.
void Atlas::ConstrainVertices(uint32_t n)
{
    if (vertexCount > n) {
        std::memmove(vertices, vertices + (vertexCount - n), n * sizeof(AtlasVertex));
        if (colours != nullptr)
            std::memmove(colours, colours + (vertexCount - n), n * sizeof(uint32_t));
        vertexCount = n;
    }
    if (shadowVertexCount > n) {
        std::memmove(shadowVertices, shadowVertices + (shadowVertexCount - n), n * sizeof(AtlasVertex));
        shadowVertexCount = n;
    }
}

// Replaces the offset instead of adding to it, and leaves the vertices alone.
void Atlas::Scroll(int32_t /*dx*/, int32_t dy)
{
    scrollPixels = dy;
    scrollOffset = float(dy);
}

// Moves the stored vertices themselves. From an offset of 0, HardScroll by 16 with Scroll by 16
// cancel out on screen, and the tiles then slide on from there in half steps.
void Atlas::HardScroll(int32_t /*dx*/, int32_t dy)
{
    for (uint32_t i = 0; i < vertexCount; ++i)
        vertices[i].y = int16_t(vertices[i].y + dy);
    for (uint32_t i = 0; i < shadowVertexCount; ++i)
        shadowVertices[i].y = int16_t(shadowVertices[i].y + dy);
}

// Leaves drawsThisFrame as it is, so quads added later in the same frame simply start the list
// again.
void Atlas::Flush()
{
    vertexCount = shadowVertexCount = 0;
}

// The packed pixels stay in memory, and Compile uploads from those.
void Atlas::DestroyTexture()
{
    QM::RAL::DeleteTextures(1, &texture);
}

// Afterwards Add and RenderAt refuse work until New, since their buffers are null. The null
// pointers also let the destructor run this again without releasing a buffer twice.
void Atlas::Free()
{
    DestroyTexture();
    delete[] vertices;
    delete[] shadowVertices;
    delete[] colours;
    vertices = shadowVertices = nullptr;
    colours = nullptr;
    std::free(pixels);
    pixels = nullptr;
    vertexCount = shadowVertexCount = 0;
}

}  // namespace MORVANE
