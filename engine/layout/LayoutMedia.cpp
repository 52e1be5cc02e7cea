// What a document asks of the media units (textures, fonts and models from
// the resource catalogue, sound effects, music): every call into them is here.
#include "engine/core/Resources.h"
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutItem.h"
#include "engine/media/Font.h"
#include "engine/media/Model.h"
#include "engine/media/Music.h"
#include "engine/media/Texture.h"

namespace QM {

namespace {

// The field holds one reference to the catalogue's payload of T with the id,
// or null when there is none or it does not load.
template <typename T>
void Take(T*& field, uint32_t id)
{
    T* found = Resources::Access().Request<T>(id);
    if (found == field)
        return;
    if (field != nullptr)
        field->Release();
    field = found;
    if (found != nullptr)
        found->AddRef();
}

template <typename T>
void Drop(T*& field)
{
    if (field != nullptr)
        field->Release();
    field = nullptr;
}

}  // namespace

void Layout_Item::RequestAsset(bool compiling)
{
    if (picture_id != 0) {
        Take(texture, picture_id);
        if (compiling && texture != nullptr) {
            // A size written in the file wins over the picture's.
            if (!base_values.IsSet(LayoutValueBit_Size)) {
                base_values.MarkSet(LayoutValueBit_Size);
                base_values.size = {float(texture->width), float(texture->height), 0.0f};
            }
            if (HasFlag(LayoutItemFlag_CenterAnchor)) {
                base_values.anchor.x = base_values.size.x.value * 0.5f;
                base_values.anchor.y = base_values.size.y.value * 0.5f;
                base_values.anchor.z = base_values.size.z.value * 0.5f;
            }
        }
    } else if (font_id != 0) {
        Take(font, font_id);
        if (compiling && font != nullptr)
            font->scale = 1.0f;
    } else if (model_id != 0) {
        Take(model, model_id);
    }
}

void Layout_Item::Purge()
{
    Drop(texture);
    Drop(font);
    Drop(model);
}

void Layout::ReleasePreloadedTextures()
{
    for (unsigned int i = preloaded_textures.Count(); i-- > 0;)
        preloaded_textures[i]->Release();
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
