#include "game/core/PolygonRenderer.h"

namespace MORVANE {

int32_t PolygonRenderer::enable_state = -1;
bool PolygonRenderer::ReplaceSpriteData = false;
PolygonRenderer* l_singleton = nullptr;

PolygonRenderer& PolygonRenderer::Access()
{
    if (l_singleton == nullptr)
        l_singleton = new PolygonRenderer();
    return *l_singleton;
}

void PolygonRenderer::DestroySingleton()
{
    delete l_singleton;
    l_singleton = nullptr;
}

bool PolygonRenderer::IsUsedNow() { return false; }
bool PolygonRenderer::IsUsedNowForReal() { return false; }

PolygonRenderer::PolygonRenderer()
    : sprites(nullptr), spriteCount(0), atlases(nullptr), atlasCount(0), quadIndices(nullptr), unsorted(true),
      scrollTarget(0), mapY(0), shakeOffset(0), scrollSmooth(0), tilePhase(0), tileAtlas(nullptr), tileMap(nullptr),
      fadeLevel(255), scrollReset(true), largeBackground(nullptr), largeBgTextures(), largeBgLoaded(0)
{
}

PolygonRenderer::~PolygonRenderer() {}

bool PolygonRenderer::AddSprite(const void*, uint32_t, uint32_t, uint16_t, AtlasModus, InputDataMode,
                                const uint16_t*, bool)
{
    return false;
}
bool PolygonRenderer::AlreadyAdded(const void*) { return false; }
Sprite* PolygonRenderer::GetSpriteByData(const void*) { return nullptr; }
Atlas* PolygonRenderer::FindFreeAtlasOfType(AtlasModus) { return nullptr; }
void PolygonRenderer::PrepareMapper() {}
void PolygonRenderer::NewTileAtlas() {}
void PolygonRenderer::Free() {}
void PolygonRenderer::PrintBob2(const void*, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
void PolygonRenderer::RenderAt(int16_t, int16_t, const void*, int16_t, int16_t, int16_t) {}
void PolygonRenderer::RenderAt(int16_t, int16_t, const void*) {}
void PolygonRenderer::PrintSprite2(const void*, int16_t, int16_t, int16_t, int16_t) {}
void PolygonRenderer::PriBlk2(int16_t, int16_t, const void*, int16_t) {}
void PolygonRenderer::PrintLetterWithShade2(char, int16_t, int16_t, uint16_t, const void*, const void*) {}
void PolygonRenderer::AddNewIncomingTile(int32_t, int32_t, const void*) {}
void PolygonRenderer::UpdateScrolling(int32_t, int32_t, int32_t) {}
uint16_t PolygonRenderer::GetTileColorAt(int32_t, int32_t) const { return 0; }
void PolygonRenderer::Flush() {}
void PolygonRenderer::FadeOut() {}
void PolygonRenderer::Transform(int32_t) {}
bool PolygonRenderer::Render(int32_t, int32_t) { return false; }
void PolygonRenderer::Sleep() {}
bool PolygonRenderer::Wakeup() { return true; }
bool PolygonRenderer::AddLargeBackground(const uint16_t*) { return true; }
void PolygonRenderer::CreateLargeBGTex() {}
void PolygonRenderer::DestroyLargeBGTex() {}
void PolygonRenderer::ShowLargeBackground(int32_t) {}
Sprite* PolygonRenderer::Lookup(const void*) { return nullptr; }
Atlas* PolygonRenderer::NextAtlasOfType(AtlasModus) { return nullptr; }

}  // namespace MORVANE
