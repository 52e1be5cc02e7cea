#include "game/core/TextureAtlas.h"

namespace MORVANE {

const float l_uv_tweak[kAtlasModusCount] = {0.03125f, 0.45f, 0.45f, 0.45f, 0.25f, 0.0f};
DrawIndicesFunc polygon_draw_indices = &QM::RAL::DrawIndices;
DrawArraysFunc polygon_draw_arrays = &QM::RAL::DrawArrays;
bool hold_for_second_player = false;

Sprite::Sprite()
    : dataBegin(nullptr), dataEnd(nullptr), uMin(0), vMin(0), uMax(0), vMax(0), width(0), height(0), atlas(nullptr),
      keyColour(0), inputMode(InputDataMode_RGB565), atlasX(-1), atlasY(-1), castsShadow(false)
{
}

void Sprite::New(const void*, uint32_t, uint32_t, uint16_t, Atlas*, InputDataMode, bool) {}
bool Sprite::AddToAtlas(const uint16_t*) { return false; }
void Sprite::ModifyY(int16_t&, const void*) const {}
uint16_t Sprite::GetColorAt(uint32_t, uint32_t) const { return 0; }

Atlas::Atlas()
    : vertices(nullptr), colours(nullptr), vertexCount(0), shadowVertices(nullptr), shadowVertexCount(0),
      invWidth(0), invHeight(0), texture(), modus(AtlasModus_Sprites), pixels(nullptr), cursorX(0), cursorY(0),
      shelfHeight(0), imageCount(0), scrollOffset(0), scrollPixels(0), drawsThisFrame(0), idleFrames(0), width(0),
      height(0), spacing(0), full(false)
{
}

Atlas::~Atlas() { Free(); }
bool Atlas::New(AtlasModus) { return false; }
bool Atlas::Add(Sprite&, const uint16_t*) { return false; }
bool Atlas::Compile() { return false; }
bool Atlas::RenderAt(int16_t, int16_t, const Sprite&, uint32_t) { return false; }
void Atlas::RenderAt(int16_t, int16_t, const Sprite&, int16_t, int16_t, int16_t, int16_t) {}
void Atlas::RenderVertices(const uint16_t*, bool, bool) {}
void Atlas::FlushVertices() {}
void Atlas::TouchTexture() {}
void Atlas::ConstrainVertices(uint32_t) {}
void Atlas::Scroll(int32_t, int32_t) {}
void Atlas::HardScroll(int32_t, int32_t) {}
void Atlas::Flush() {}
void Atlas::DestroyTexture() {}
void Atlas::Free() {}
void Atlas::BookKeeping() {}

}  // namespace MORVANE
