#pragma once

// A recording back end for the atlas draws: while an instance lives, the
// polygon renderer's indexed draws and array draws are recorded with the
// render layer's state at the moment of the draw instead of being drawn
// (zephyrant-os4's indexed draw is empty, so this is how its passes are
// checked).
#include <cstring>
#include <vector>

#include "engine/media/RAL.h"
#include "game/core/TextureAtlas.h"

namespace zeph_test {

struct RecordedDraw {
    bool indexed;
    QM::RAL::VertexMode mode;
    unsigned count;  // indices, or vertices of an array draw
    const void* indices;
    QM::RAL::TextureHandle texture;
    const void* positions;
    QM::RAL::AttribType positionType;
    unsigned positionStride;
    const void* texCoords;
    bool texCoordArray;
    bool colourArray;
    const void* colours;
    float colour[4];
    bool blend;
    float modelView[16];
};

class DrawRecorder {
public:
    DrawRecorder()
    {
        l_current = this;
        keptIndices = MORVANE::polygon_draw_indices;
        keptArrays = MORVANE::polygon_draw_arrays;
        MORVANE::polygon_draw_indices = &Indices;
        MORVANE::polygon_draw_arrays = &Arrays;
    }
    ~DrawRecorder()
    {
        MORVANE::polygon_draw_indices = keptIndices;
        MORVANE::polygon_draw_arrays = keptArrays;
        l_current = nullptr;
    }
    DrawRecorder(const DrawRecorder&) = delete;
    DrawRecorder& operator=(const DrawRecorder&) = delete;

    std::vector<RecordedDraw> draws;

private:
    static RecordedDraw State(bool indexed, QM::RAL::VertexMode mode, unsigned count, const void* indices)
    {
        namespace RAL = QM::RAL;
        RecordedDraw d{};
        d.indexed = indexed;
        d.mode = mode;
        d.count = count;
        d.indices = indices;
        d.texture = RAL::current_texture;
        d.positions = RAL::vertex_element_info[RAL::VertexElement_Position].pointer;
        d.positionType = RAL::vertex_element_info[RAL::VertexElement_Position].type;
        d.positionStride = RAL::vertex_element_info[RAL::VertexElement_Position].stride;
        d.texCoords = RAL::vertex_element_info[RAL::VertexElement_TexCoord].pointer;
        d.texCoordArray = (RAL::enabled_draw_arrays & (1u << RAL::VertexElement_TexCoord)) != 0;
        d.colourArray = (RAL::enabled_draw_arrays & (1u << RAL::VertexElement_Color)) != 0;
        d.colours = RAL::vertex_element_info[RAL::VertexElement_Color].pointer;
        std::memcpy(d.colour, RAL::current_color, sizeof d.colour);
        d.blend = (RAL::enabled_render_flags & (1u << RAL::RenderFlag_Blend)) != 0;
        std::memcpy(d.modelView, RAL::matrix[RAL::MatrixType_ModelView], sizeof d.modelView);
        return d;
    }
    static void Indices(QM::RAL::VertexMode mode, QM::RAL::u32 count, QM::RAL::AttribType, const void* indices)
    {
        l_current->draws.push_back(State(true, mode, count, indices));
    }
    static void Arrays(QM::RAL::VertexMode mode, QM::RAL::u32, QM::RAL::u32 count)
    {
        l_current->draws.push_back(State(false, mode, count, nullptr));
    }

    static inline DrawRecorder* l_current = nullptr;
    MORVANE::DrawIndicesFunc keptIndices;
    MORVANE::DrawArraysFunc keptArrays;
};

}  // namespace zeph_test
