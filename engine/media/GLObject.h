#pragma once

#include "engine/core/RefCounting.h"
#include "engine/media/RAL.h"

namespace QM {

struct ResourceParameter;

// Base of every object that owns a render-layer object (textures, fonts). It
// can give the object up (Sleep) and make it again later without losing its
// own description.
class GLObject : public RefCounting {
public:
    GLObject() = default;
    ~GLObject() override = default;

    // Frees the render-layer object.
    virtual void Delete() = 0;
    virtual void Sleep() { Delete(); }
    virtual bool IsCreated() const { return handle != RAL::TextureHandle(); }
    // Obtains the render-layer object; true on success.
    virtual bool Create() = 0;
    // Makes the object current in the render layer.
    virtual void Bind() = 0;
    // Load options from the catalogue's parameter slots; the base has none.
    virtual void ApplyParameters(const ResourceParameter*, unsigned int) {}

    RAL::TextureHandle handle = RAL::TextureHandle();  // none until created
};

}  // namespace QM
