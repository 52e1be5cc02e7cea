#pragma once

#include <cstdint>

#include "engine/core/FileIO.h"
#include "engine/core/Resources.h"
#include "engine/media/GLObject.h"
#include "engine/media/RAL.h"

namespace QM {

// A texture's description: its size and the load options of its catalogue
// entry (group "textures").
//
//   parameter      values
//   "filter"       "nearest", "bilinear", "bilinear2x" (pixels doubled first;
//                  nearest without doubling in zephyrant-mos),
//                  "bilinear_mipmap", "trilinear_mipmap"
//   "repeat"       "repeat", "clamp"
//   "manipulator"  the name of an installed texture manipulator
//   "down_scale"   a divisor for images of at least 128 x 128
//   "premultiply"  any value: off (nothing switches it on yet)
// Other values leave the option as it was; later slots win.
class Texture : public GLObject {
public:
    Texture() = default;
    ~Texture() override;

    void Delete() override;
    bool Create() override;
    void ApplyParameters(const ResourceParameter* slots, unsigned int count) override;

    // The decoded image's size after the pre-scale; the uploaded size may
    // differ (powers of two, down-scaling).
    unsigned int width = 0;
    unsigned int height = 0;
    RAL::TextureFilter filter = RAL::TextureFilter_Linear;
    RAL::TextureWrap wrap = RAL::TextureWrap_ClampToEdge;  // both axes
    bool mipmaps = false;
    // Colours are multiplied by alpha at load (not for JPEG); layout
    // rendering blends such textures as premultiplied.
    bool premultiply = false;
    unsigned int prescale = 0;  // integer magnification after decoding; 0 none
    int down_scale = 1;         // divisor at upload
    uint32_t manipulator = 0;   // keyword hash of a manipulator's name; 0 none
};

class Texture2D : public Texture {
public:
    static constexpr ResourceType resource_type = ResourceType_Texture2D;

    // The id is the catalogue's; it is not kept.
    explicit Texture2D(unsigned int id);

    void Bind() override;
    // Decodes a PNG, DDS or JPEG file and uploads it: 1 when the texture was
    // created and uploaded, 0 on failure (the texture then is as it was).
    int CreateFromData(const FileData& file);
};

// Makes the catalogue create Texture2D payloads for its group "textures".
void RegisterTextureResources();

}  // namespace QM
