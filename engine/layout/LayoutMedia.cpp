// What a document asks of the media units (textures, fonts and models from
// the resource catalogue, sound effects, music): every call into them is here.
#include <cstring>

#include "engine/core/Hash.h"
#include "engine/core/Locale.h"
#include "engine/core/Resources.h"
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutItem.h"
#include "engine/layout/LayoutRender.h"
#include "engine/media/Font.h"
#include "engine/media/Model.h"
#include "engine/media/Music.h"
#include "engine/media/RAL.h"
#include "engine/media/Texture.h"

namespace QM {

namespace {

// The field holds one reference to the catalogue's payload of T with the id,
// or null when there is none or it does not load.
template <typename T>
void Take(T*& field, uint32_t id)
{
    // The request is repeated on each call, so a field can pick up a payload that the catalogue
    // could not deliver earlier.
    T* found = Resources::Access().Request<T>(id);
    // The field already owns one count for this payload. Going on would release that count first,
    // and it could be the last one.
    if (found == field)
        return;
    if (field != nullptr)
        field->Release();
    // A failed request also lands here, leaving the field null rather than pointing at the payload
    // just released.
    field = found;
    if (found != nullptr)
        found->AddRef();
}

template <typename T>
void Drop(T*& field)
{
    if (field != nullptr)
        field->Release();
    // Clearing the field makes a second Drop harmless, as it then finds nothing to release.
    field = nullptr;
}

}  // namespace

void Layout_Item::RequestAsset(bool compiling)
{
    // The ids are tried in a fixed order, and a picture id that does not load does not fall
    // through to the font or model.
    if (picture_id != 0) {
        Take(texture, picture_id);
        if (compiling && texture != nullptr) {
            // A size written in the file wins over the picture's.
            if (!base_values.IsSet(LayoutValueBit_Size)) {
                // Marking the size as set makes later compiles treat it like one from the file:
                // while the bit stays set, a change of picture keeps this size.
                base_values.MarkSet(LayoutValueBit_Size);
                base_values.size = {float(texture->width), float(texture->height), 0.0f};
            }
            // This has to follow the size step, because the anchor is half of whichever size won.
            // A 64 by 32 texture with no size in the file gives the anchor 32, 16, 0.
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

void Layout_Item::RenderAsset(Layout_Values& v)
{
    // Values that name a picture take this branch even when no texture is held yet, which is how
    // an item without a picture of its own can gain one.
    if (texture != nullptr || !v.picture.IsEmpty()) {
        // The picture these values name, or the item's own when they name none.
        const char* name = layout->ReturnStringOrVarContent(v.picture.c_str());
        // With an empty name the item goes back to file_picture_id, so a picture named by one
        // animation does not stick once the values stop naming it.
        const uint32_t wanted = name[0] != 0 ? GenerateHashFromString(name) : file_picture_id;
        // Comparing with the id held limits the recompile to frames in which the picture changes.
        // The id must be stored before Compile, since RequestAsset loads by picture_id.
        if (wanted != 0 && wanted != picture_id) {
            picture_id = wanted;
            Compile();
        }
        // Checked again because the Compile above may have replaced the texture with null.
        if (texture != nullptr) {
            texture->Bind();
            SetBlendMode(blend_mode, texture->premultiply);
            v.Render(this, texture, nullptr);
        }
    } else if (font != nullptr) {
        // Text blends normally whatever the item's blend mode.
        RAL::BlendFunc(font->premultiply ? RAL::BlendFactor_One : RAL::BlendFactor_SrcAlpha,
                       RAL::BlendFactor_OneMinusSrcAlpha);
        font->Bind();
        v.Render(this, nullptr, font);
    } else if (model != nullptr) {
        SetBlendMode(blend_mode, false);
        v.Render(this, nullptr, nullptr, model);
    } else {
        // The asset may appear for the next frame.
        RetryAsset();
    }
}

// Layout_Values::Render multiplies the colour by alpha when this is true, to match the One source
// factor used for such assets: white at alpha 0.5 becomes 0.5 in all four channels. A texture
// decides before a font, and a model, which comes with neither, gives false.
bool IsPremultiplied(const Texture2D* texture, const Font* font)
{
    if (texture != nullptr)
        return texture->premultiply;
    return font != nullptr && font->premultiply;
}

// Resolves the text, measures it, shifts the start point by the alignment, draws, and finally adds
// the cursor if the item is being edited. d.px and d.py are the point the text is aligned to, and
// the anchor is subtracted only when a position is handed to the font.
void DrawItemText(const Layout_ItemDraw& d, Font* font)
{
    Layout_Item* item = d.item;
    Layout* layout = item->layout;
    const char* text = layout->ReturnStringOrVarContent(item->text.c_str());
    // The test looks at the resolved string, so a variable's content can name a locale text as
    // well. The '%' stays part of the name looked up.
    if (item->HasFlag(LayoutItemFlag_LocaleValue) && text[0] == '%')
        text = LocaleManager::Access().GetByName(TString(text)).c_str();
    const Layout_Animation* animation = layout->current_animation;
    const bool editing = animation != nullptr && animation->edited_item != nullptr &&
                         animation->edited_item->layout_item == item;
    float x = d.px, y = d.py, width = 0.0f;
#if QM_TARGET_MOS
    float last_line_y = y, last_line_width = 0.0f, text_height = d.h;
#endif
    if (text[0] != 0) {
        // Scale and character width are state of the font object, which other items may hold too,
        // so they are set before any measuring.
        font->scale = d.s;
        font->char_width = item->char_width;
        constexpr uint32_t overflow_alignment = GenerateHashFromString("overflow");
        const bool overflow = item->halign == overflow_alignment;
        // An overflow text is given -1 instead of its box width, so that its measured width can
        // exceed d.w; the shift below depends on that.
        const float limit = d.w == 0.0f || overflow ? -1.0f : d.w;
        float height;
        if (item->HasFlag(LayoutItemFlag_DontMeasure)) {
            // The item's own size stands in for the measurement, so alignment moves the text by
            // its box: a centred item 100 wide starts 50 to the left.
            width = d.w;
            height = d.h;
        } else {
            height = font->Text(text, limit, true, &width, -1.0f);
        }
        switch (item->halign) {
        case GenerateHashFromString("right"):
            x -= width;
            break;
        case GenerateHashFromString("center"):
            x -= width / 2.0f;
            break;
        case GenerateHashFromString("overflow"): {
            // The end of a text wider than its box stays in view; while
            // edited, clear of the cursor.
            const float room = editing ? d.w - 4.0f : d.w;
            // A text 130 wide in a box of 100 moves left by 30, or by 34 while edited. A text that
            // fits stays at the left edge.
            if (width > room)
                x += room - width;
            break;
        }
        default:
            break;
        }
        // Uses the height of the whole text, so a text of several lines is aligned as one block.
        switch (item->valign) {
        case GenerateHashFromString("bottom"):
            y -= height;
            break;
        case GenerateHashFromString("center"):
            y -= height / 2.0f;
            break;
        default:
            break;
        }
#if QM_TARGET_MOS
        // Line by line, each aligned on its own; the cursor follows the last.
        RAL::Color4fv(d.color);
        TString line;
        const char* start = text;
        float line_y = y;
        for (;;) {
            const char* end = std::strchr(start, '\n');
            line.Set(start, end != nullptr ? unsigned(end - start) : unsigned(std::strlen(start)));
            float line_width = 0.0f;
            // Each line is measured even under DontMeasure, since its own width is needed to align
            // it and to place the cursor.
            font->Text(line.c_str(), limit, true, &line_width, -1.0f);
            // Starts again from d.px, because x already carries the shift for the whole text's
            // width.
            float line_x = d.px;
            switch (item->halign) {
            case GenerateHashFromString("right"):
                line_x -= line_width;
                break;
            case GenerateHashFromString("center"):
                line_x -= line_width / 2.0f;
                break;
            case GenerateHashFromString("overflow"): {
                const float room = editing ? d.w - 4.0f : d.w;
                if (line_width > room)
                    line_x += room - line_width;
                break;
            }
            default:
                break;
            }
            font->position = {line_x - d.ax + item->text_offset[0], line_y - d.ay + item->text_offset[1],
                              d.pz - d.az + item->text_offset[2]};
            const float drawn = font->Text(line.c_str(), limit, false, nullptr, -1.0f);
            // x is overwritten on purpose: the cursor below is placed from the last line's start,
            // y and width.
            x = line_x;
            last_line_y = line_y;
            last_line_width = line_width;
            // A text ending in a line feed draws no empty last line.
            if (end == nullptr || end[1] == 0)
                break;
            start = end + 1;
            // The height returned by drawing is the step to the next line, so "ab\ncd" puts "cd"
            // one drawn height below "ab".
            line_y += drawn;
        }
        text_height = height;
#else
        font->position = {x - d.ax + item->text_offset[0], y - d.ay + item->text_offset[1],
                          d.pz - d.az + item->text_offset[2]};
        RAL::Color4fv(d.color);
        font->Text(text, limit, false, nullptr, -1.0f);
#endif
        // Under DontMeasure this is the item's own size, and an empty text leaves the previous
        // numbers in place.
        item->text_size[0] = width;
        item->text_size[1] = height;
    }
#if QM_TARGET_MOS
    if (editing && CursorShown(layout->clock)) {
        // From the end of the last line, 4 units wide, from its y + 13 - h to
        // its y + 13 (h the whole text's height, the item's for an empty text).
        const float left = x - d.ax + last_line_width, base = last_line_y - d.ay + 13.0f;
        DrawSolidQuad(d, left, base - text_height, left + 4.0f, base);
    }
#else
    // Outside the block for non-empty text, so an empty field still shows its cursor, at the
    // unshifted position with width 0. CursorShown blinks by the parity of three times the clock:
    // 0.5 gives 1, shown; 0.7 gives 2, hidden.
    if (editing && CursorShown(layout->clock)) {
        const float left = x - d.ax + width + 2.0f, top = y - d.ay;
        DrawSolidQuad(d, left, top, left + 4.0f, top + d.h);
    }
#endif
}

// The ids and values stay, so a later Compile or ReloadAssets can take the assets again.
void Layout_Item::Purge()
{
    Drop(texture);
    Drop(font);
    Drop(model);
}

void Layout::PreloadTexture(uint32_t id)
{
    Texture2D* texture = Resources::Access().Request<Texture2D>(id);
    // The count is taken only after Add returns non-zero, keeping one reference for each entry
    // that ReleasePreloadedTextures will release.
    if (texture == nullptr || preloaded_textures.Add(texture) == 0)
        return;
    texture->AddRef();
    texture->Bind();
}

void Layout::ReleasePreloadedTextures()
{
    // Counts down without the unsigned index wrapping: three entries visit 2, 1, 0, and an empty
    // list visits none.
    for (unsigned int i = preloaded_textures.Count(); i-- > 0;)
        preloaded_textures[i]->Release();
    // The entries no longer own a reference, so they must go before another release pass could
    // reach them.
    preloaded_textures.Clear();
}

void Layout::PlaySoundFx(uint32_t id)
{
    // The sound and music managers are optional; without one, these calls do nothing.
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
        // Activation comes before playing, and PlayMusic does it itself, so calling BufferMusic
        // first is not required.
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
    // This sets the same music level as SetMusicVolume, so the later call wins.
    // Layout_Item::Render applies the master volume first: values with master 0.5 and music 0.2
    // leave sounds at 0.5 and music at 0.2.
    if (music_manager != nullptr)
        music_manager->SetMasterVolume(volume);
}

}  // namespace QM
