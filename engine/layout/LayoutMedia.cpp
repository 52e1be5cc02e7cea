// What a document asks of the media units (textures, fonts and models from
// the resource catalogue, sound effects, music): every call into them is here.
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutItem.h"
#include "engine/media/Music.h"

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
    if (sound_manager != nullptr)
        sound_manager->Play(id, nullptr);
}

void Layout::BufferSound(uint32_t id)
{
    if (sound_manager != nullptr)
        sound_manager->ActivateSoundResource(id);
}

void Layout::PlayMusic(uint32_t id)
{
    if (music_manager != nullptr) {
        music_manager->ActivateMusicResource(id);
        music_manager->Play(id);
    }
}

void Layout::BufferMusic(uint32_t id)
{
    if (music_manager != nullptr)
        music_manager->ActivateMusicResource(id);
}

void Layout::ClearMusic()
{
    if (music_manager != nullptr)
        music_manager->Stop(0, true);
}

void Layout::SetMusicVolume(float volume)
{
    if (music_manager != nullptr)
        music_manager->SetMasterVolume(volume);
}

void Layout::SetMasterVolume(float volume)
{
    if (sound_manager != nullptr)
        sound_manager->SetMasterVolume(volume);
    if (music_manager != nullptr)
        music_manager->SetMasterVolume(volume);
}

}  // namespace QM
