/*
 * Checks the vertex lists: each layout stores the components it has, skips the others and binds
 * the right offsets to the render layer. One table describes the layouts and one test runs the
 * same calls on each of them through the base class. The other tests cover the limits of the
 * buffer, who owns it, and the render state that ShowNormals leaves behind. Bind and ShowNormals
 * write to global RAL state, so these tests call InitSoft first.
 */
#include "engine/media/VertexList.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/media/RAL.h"

namespace RAL = QM::RAL;

namespace {

// Offsets and stride are in bytes. With four-byte floats, 3p2t3n has its texture coordinates at
// 12, its normal at 12 + 8 = 20 and a stride of 32.
struct Layout {
    const char* name;
    std::unique_ptr<QM::VertexListBase> (*make)();
    unsigned int stride;
    int tex_offset, col_offset, nrm_offset;  // -1: the layout has none
    unsigned int position_components;
};

// A constructor has no address, so this wraps it in a function that the table can point to.
template <typename List>
std::unique_ptr<QM::VertexListBase> Make()
{
    return std::unique_ptr<QM::VertexListBase>(new List());
}

const Layout kLayouts[] = {
    {"2p2t", Make<QM::VertexList2p2t>, 16, 8, -1, -1, 2},
    {"2p2t4c", Make<QM::VertexList2p2t4c>, 32, 8, 16, -1, 2},
    {"3p", Make<QM::VertexList3p>, 12, -1, -1, -1, 3},
    {"3p2t", Make<QM::VertexList3p2t>, 20, 12, -1, -1, 3},
    {"3p3n", Make<QM::VertexList3p3n>, 24, -1, -1, 12, 3},
    {"3p2t3n", Make<QM::VertexList3p2t3n>, 32, 12, -1, 20, 3},
};

}  // namespace

// The full vertex call is made on every layout, and a component the layout lacks must be dropped
// on writing and read back as zero.
TEST(VertexList, LayoutsWriteReadAndBindTheirComponents)
{
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.name);
        std::unique_ptr<QM::VertexListBase> list = l.make();
        list->Allocate(4);
        list->Vertex_3p2t3n(1, 2, 3, 0.25f, 0.75f, 0, 0, 1);
        list->Vertex_3p(4, 5, 6);
        EXPECT_EQ(list->vertex_count, 2u);
        EXPECT_EQ(list->write_offset, 2 * l.stride);

        QM::Vector3D<float> p = list->GetCoord(0);
        EXPECT_EQ(p.x, 1.0f);
        EXPECT_EQ(p.y, 2.0f);
        EXPECT_EQ(p.z, l.position_components == 3 ? 3.0f : 0.0f);
        EXPECT_EQ(list->GetCoord(1).x, 4.0f);
        QM::Vector2D<float> t = list->GetTexCoord(0);
        EXPECT_EQ(t.x, l.tex_offset >= 0 ? 0.25f : 0.0f);
        EXPECT_EQ(t.y, l.tex_offset >= 0 ? 0.75f : 0.0f);
        EXPECT_EQ(list->GetNormal(0).z, l.nrm_offset >= 0 ? 1.0f : 0.0f);
        // The second vertex kept what the first call left (Vertex_3p writes positions only).
        const float* raw = reinterpret_cast<const float*>(list->vertices);
        // The stride is in bytes and raw counts floats, so stride / 4 is the first float of the
        // second vertex: index 8 for a stride of 32.
        EXPECT_EQ(raw[l.stride / 4], 4.0f);

        // Position (1, 2, 3) becomes (2, 6, 12). The normal's z goes from 1 to 2 and then to -2,
        // while layouts without normals must ignore both calls.
        list->ScaleVertices({2, 3, 4});
        EXPECT_EQ(list->GetCoord(0).y, 6.0f);
        EXPECT_EQ(list->GetCoord(0).z, l.position_components == 3 ? 12.0f : 0.0f);
        list->ScaleNormals({1, 1, 2});
        list->ReverseNormals();
        EXPECT_EQ(list->GetNormal(0).z, l.nrm_offset >= 0 ? -2.0f : 0.0f);

        // Runs again for each layout, because the one before it has bound its own arrays to the
        // same global state.
        RAL::InitSoft();
        list->Bind();
        const RAL::VertexElementInfo* e = RAL::vertex_element_info;
        EXPECT_EQ(e[RAL::VertexElement_Position].pointer, list->vertices);
        EXPECT_EQ(e[RAL::VertexElement_Position].size, l.position_components);
        EXPECT_EQ(e[RAL::VertexElement_Position].stride, l.stride);
        const int offsets[3] = {l.tex_offset, l.col_offset, l.nrm_offset};
        const RAL::VertexArrayElementType types[3] = {RAL::VertexElement_TexCoord, RAL::VertexElement_Color,
                                                      RAL::VertexElement_Normal};
        for (int k = 0; k < 3; ++k) {
            // Each array type has one bit in enabled_draw_arrays. It must be off for a missing
            // component, or drawing would use a pointer that does not belong to this list.
            bool on = (RAL::enabled_draw_arrays >> types[k]) & 1;
            EXPECT_EQ(on, offsets[k] >= 0) << k;
            if (offsets[k] >= 0) {
                EXPECT_EQ(e[types[k]].pointer, list->vertices + offsets[k]);
                EXPECT_EQ(e[types[k]].stride, l.stride);
            }
        }
    }
}

// Writes beyond the capacity are dropped and reads beyond it give zero. Vertex 1 keeps x = 1, so
// the later writes did not replace it.
TEST(VertexList, WritesAndReadsStayInsideTheBuffer)
{
    QM::VertexList3p2t3n list;
    list.Allocate(2);
    for (int i = 0; i < 5; ++i)
        list.Vertex_3p2t3n(float(i), 0, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(list.vertex_count, 2u);
    EXPECT_EQ(list.GetCoord(1).x, 1.0f);
    EXPECT_EQ(list.GetCoord(7).x, 0.0f);
    // A count set beyond the room by a writer that fills the buffer directly.
    list.vertex_count = 9;
    // Both loops have to stop at the two allocated vertices, not at the count of 9. Vertex 1 is
    // scaled once, from 1 to 2.
    list.ScaleVertices({2, 2, 2});
    list.ReverseNormals();
    EXPECT_EQ(list.GetCoord(1).x, 2.0f);
}

// A list on a supplied buffer writes straight into it and leaves it alone when destroyed. The
// buffer is on the stack, so freeing it would be an error.
TEST(VertexList, SuppliedBufferIsNeverFreedAndAllocateReplacesIt)
{
    float buffer[3 * 8] = {};
    {
        QM::VertexList3p list(buffer, 8);
        EXPECT_TRUE(list.external);
        list.Vertex_3p(1, 2, 3);
        EXPECT_EQ(buffer[2], 3.0f);
    }
    EXPECT_EQ(buffer[0], 1.0f);
    {
        // Allocate gives the list an own buffer, which it frees (the leak
        // checker watches).
        QM::VertexList3p list(buffer);
        // Allocating clears external, which marks the new memory as the list's own.
        list.Allocate(4);
        EXPECT_FALSE(list.external);
        EXPECT_NE(list.vertices, reinterpret_cast<unsigned char*>(buffer));
        EXPECT_EQ(list.capacity, 4u);
    }
}

// ShowNormals must restore the list's own position pointer after drawing its lines, so that later
// drawing does not use the line vertices.
TEST(VertexList, ShowNormalsDrawsGreenLinesAndLeavesNoStalePointer)
{
    RAL::InitSoft();
    // Switched on beforehand as a leftover from earlier drawing. This layout has no texture
    // coordinates, so the array must be off afterwards.
    RAL::EnableArray(RAL::VertexElement_TexCoord);
    QM::VertexList3p3n list;
    list.Allocate(2);
    list.Vertex_3p2t3n(0, 0, 0, 0, 0, 1, 0, 0);
    list.Vertex_3p2t3n(1, 1, 1, 0, 0, 0, 1, 0);
    list.ShowNormals(2);
    EXPECT_EQ(RAL::current_color[1], 1.0f);
    EXPECT_EQ(RAL::current_color[0], 0.0f);
    EXPECT_EQ((RAL::enabled_draw_arrays >> RAL::VertexElement_TexCoord) & 1, 0u);
    EXPECT_EQ(RAL::vertex_element_info[RAL::VertexElement_Position].pointer, list.vertices);
}
