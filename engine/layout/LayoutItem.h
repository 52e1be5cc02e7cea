#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/QM2String.h"
#include "engine/layout/LayoutBase.h"
#include "engine/layout/LayoutValues.h"

namespace QM {

class Font;
class Layout_AnimationItem;
class Model;
class Texture2D;

// One corner of an item's own polygon: position, texture coordinate and
// colour, each number possibly bound to a variable.
struct Layout_Vertex {
    Layout_Value x, y, z;
    Layout_Value u, v;
    Layout_Value r, g, b, a;
};

enum LayoutItemFlag : uint32_t {
    LayoutItemFlag_Opaque = 1,
    LayoutItemFlag_CenterAnchor = 2,
    LayoutItemFlag_DontMeasure = 4,
    LayoutItemFlag_AnchorScissor = 8,
    LayoutItemFlag_LocalScissor = 16,
    // The text's variable may name a locale text ("%name"), looked up each
    // time the item is drawn, so it follows a change of language.
    LayoutItemFlag_LocaleValue = 32,
};

// One visual element of a document: a picture, a text, a model, an arc or a
// polygon, with its values as the file gives them. Animations refer to items
// by name and animate records of their own, starting from the compiled values.
// Items are made by Layout::AddItem and AddGroupItem; the document owns them.
class Layout_Item : public Layout_Object {
public:
    Layout_Item(const char* name, Layout* layout);
    ~Layout_Item() override;

    // A new item in the document, also listed as a child of this group item.
    Layout_Item* AddGroupItem(const char* name);
    // Appends a copy, bindings included; room grows in blocks of 12.
    void AddVertex(const Layout_Vertex& vertex);

    // Takes the asset named by the first non-zero id (picture, font, model)
    // from the resource catalogue and refreshes the compiled values.
    void Compile();
    // Drawing's retry for an item whose asset is missing (it may be in the
    // catalogue by now): Compile, at most once in each drawn frame of the
    // document. An item that names no asset has nothing to retry.
    void RetryAsset();
    // Takes the asset again without touching the values.
    void ReloadAssets();
    // Gives up the texture, font and model.
    void Purge();

    // Refreshes each group child from its variables and places it by this
    // item's own alignment (drawing places children by the group transform).
    void UpdateGroupItems();
    // Kept for the item's interface; items have no internal variables.
    void UpdateInternalVars() {}
    // The final position of every group child from its own values, through
    // the group's scale, rotation about its anchor and final position.
    void PlaceGroupChildren(const Layout_Values& group);

    // Draws the item with the values of the animation item that shows it
    // (a group child: its own base values, under the group's values as
    // parent). The values are the caller's: two animation items of one item
    // each draw their own.
    void Render(Layout_AnimationItem* animation_item, Layout_Values& values, const Layout_Values* parent);

    bool IsGroup() const { return group_children != nullptr; }
    bool HasFlag(LayoutItemFlag flag) const { return (flags & flag) != 0; }

    // Held references, one count each while the assets are loaded.
    Texture2D* texture = nullptr;
    Font* font = nullptr;
    Model* model = nullptr;
    // Keyword hashes of the resource ids. The picture id is that of the
    // texture held; drawing changes it when the values name another picture.
    uint32_t picture_id = 0;
    // The picture the item shows while its values name none: the picture id
    // it had when first compiled.
    uint32_t file_picture_id = 0;
    uint32_t font_id = 0;
    uint32_t model_id = 0;
    uint32_t blend_mode;
    // <= 0: the font's own advances.
    float char_width = -1.0f;
    uint32_t flags = 0;
    // '$' and a variable name shows that variable.
    TString text;
    float text_offset[3] = {0.0f, 0.0f, 0.0f};
    TString url;
    // As written in the file, with their bindings.
    Layout_Values base_values;
    // The base numbers, set mask and picture without bindings: where every
    // animation item of this item starts.
    Layout_Values compiled_values;
    // Measured by drawing.
    float text_size[2] = {0.0f, 0.0f};
    TString callback_text;
    Layout_Vertex* custom_vertices = nullptr;
    unsigned int custom_vertex_count = 0;
    // Keyword hashes; 0 = none.
    uint32_t pos_halign = 0;
    uint32_t pos_valign = 0;
    uint32_t halign = 0;
    uint32_t valign = 0;
    // The children of a group; the document owns them. Null for other items.
    Array<Layout_Item*>* group_children = nullptr;
    // Compile ran since the item was made.
    bool compiled = false;
    // The document's drawn frame of the last retry.
    unsigned int retry_frame = 0;

private:
    // With compiling, a texture also gives the size and the centred anchor,
    // and a font is set to scale 1.
    void RequestAsset(bool compiling);
    // Step of Render with the item's asset: the picture the values name, the
    // texture, font or model with its blending, and the values drawn with it.
    void RenderAsset(Layout_Values& values);
};

}  // namespace QM
