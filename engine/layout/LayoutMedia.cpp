// What a document asks of the media units (textures, fonts and models from
// the resource catalogue, sound effects, music): every call into them is here.
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutItem.h"

namespace QM {

void Layout_Item::RequestAsset(bool compiling)
{
    (void)compiling;
}

void Layout_Item::Purge()
{
    texture = nullptr;
    font = nullptr;
    model = nullptr;
}

void Layout::ReleasePreloadedTextures()
{
    preloaded_textures.Clear();
}

void Layout::PlaySoundFx(uint32_t id)
{
    (void)id;
}

void Layout::BufferSound(uint32_t id)
{
    (void)id;
}

void Layout::PlayMusic(uint32_t id)
{
    (void)id;
}

void Layout::BufferMusic(uint32_t id)
{
    (void)id;
}

void Layout::ClearMusic() {}

void Layout::SetMusicVolume(float volume)
{
    (void)volume;
}

void Layout::SetMasterVolume(float volume)
{
    (void)volume;
}

}  // namespace QM
