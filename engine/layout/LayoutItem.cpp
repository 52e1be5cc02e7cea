/*
 * Builds a layout item's group list and custom vertex array, and compiles its base values for use.
 * Compile requests the assets before it snapshots the values, and RetryAsset runs it again at most
 * once per render frame once the item is compiled. Group children are created through the layout.
 */
#include "engine/layout/LayoutItem.h"

#include <new>

#include "engine/core/Hash.h"
#include "engine/layout/Layout.h"

namespace QM {

namespace {

constexpr unsigned int vertex_block = 12;

}  // namespace

Layout_Item::Layout_Item(const char* name, Layout* layout)
    : Layout_Object(name, layout), blend_mode(GenerateHashFromString("normal"))
{
}

Layout_Item::~Layout_Item()
{
    ::operator delete(custom_vertices);
    // Frees the list only; the child items are not deleted here.
    delete group_children;
    Purge();
}

Layout_Item* Layout_Item::AddGroupItem(const char* name)
{
    Layout_Item* child = layout->AddItem(name);
    if (group_children == nullptr)
        group_children = new Array<Layout_Item*>;
    group_children->Add(child);
    return child;
}

void Layout_Item::AddVertex(const Layout_Vertex& vertex)
{
    const unsigned int n = custom_vertex_count;
    // Capacity is not stored but follows from the count: 12 slots at first, 24 when the 12th
    // vertex is added (n = 11), 36 at the 24th. If allocation fails, the vertex is dropped and the
    // old array stays.
    if (n == 0 || n / vertex_block != (n + 1) / vertex_block) {
        // Vertices are plain numbers; a new block is copied into, bindings included.
        unsigned int room = ((n + 1) / vertex_block + 1) * vertex_block;
        void* raw = ::operator new(sizeof(Layout_Vertex) * room, std::nothrow);
        if (raw == nullptr)
            return;
        Layout_Vertex* block = static_cast<Layout_Vertex*>(raw);
        for (unsigned int i = 0; i < n; ++i)
            new (&block[i]) Layout_Vertex(custom_vertices[i]);
        ::operator delete(custom_vertices);
        custom_vertices = block;
    }
    new (&custom_vertices[n]) Layout_Vertex(vertex);
    custom_vertex_count = n + 1;
}

void Layout_Item::Compile()
{
    // Only the first compile records the picture, so retries keep that id.
    if (!compiled)
        file_picture_id = picture_id;
    RequestAsset(true);
    compiled_values = base_values;
    compiled = true;
}

void Layout_Item::RetryAsset()
{
    const bool names_asset = picture_id != 0 || font_id != 0 || model_id != 0;
    if (compiled && (!names_asset || retry_frame == layout->render_frame))
        return;
    retry_frame = layout->render_frame;
    Compile();
}

void Layout_Item::ReloadAssets()
{
    RequestAsset(false);
}

void Layout_Item::UpdateGroupItems()
{
    if (group_children == nullptr)
        return;
    for (Layout_Item* child : *group_children) {
        child->base_values.UpdateVariableValues(layout);
        child->base_values.UpdateFinalPosition(this);
    }
}

}  // namespace QM
