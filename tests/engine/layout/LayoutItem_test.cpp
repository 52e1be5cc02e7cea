/*
 * Builds items directly through Layout::AddItem, with no layout file and no drawing, and checks
 * what they store. Values are written into base_values; RetryAsset or Compile copies them to
 * compiled_values, and UpdateGroupItems turns them into final positions. Each test has its own
 * Layout, so the item pointers are used only while it lives.
 */
#include <gtest/gtest.h>

#include "engine/layout/Layout.h"
#include "tests/engine/layout/LayoutTestSupport.h"

namespace {

using layout_test::H;

TEST(LayoutItems, CustomVerticesGrowInBlocksOfTwelve)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    QM::Layout_Item* item = layout.AddItem("polygon");
    QM::Layout_Vertex v;
    v.r.binding = H("tint");
    const QM::Layout_Vertex* storage = nullptr;
    for (unsigned int n = 1; n <= 25; ++n) {
        v.x = float(n);
        item->AddVertex(v);
        // The block moves while vertices 12 and 24 go in, not at 13 and 25; in between the pointer
        // must hold still.
        if (n == 1 || n == 12 || n == 24) {
            EXPECT_NE(item->custom_vertices, storage) << n;
            storage = item->custom_vertices;
        } else {
            EXPECT_EQ(item->custom_vertices, storage) << n;
        }
    }
    ASSERT_EQ(item->custom_vertex_count, 25u);
    // Both moves must have carried the earlier vertices along, bindings included.
    for (unsigned int i = 0; i < 25; ++i) {
        EXPECT_EQ(item->custom_vertices[i].x.value, float(i + 1));
        EXPECT_EQ(item->custom_vertices[i].r.binding, H("tint"));
    }
}

TEST(LayoutItems, CompileKeepsTheNumbersWithoutBindings)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    QM::Layout_Item* item = layout.AddItem("label");
    EXPECT_EQ(item->blend_mode, H("normal"));
    EXPECT_EQ(item->char_width, -1.0f);
    QM::SetFromString(item->base_values.position, "$px,20");
    // A plain number replaces the bound x, so the compiled x must be 5 with binding 0, while y
    // keeps the parsed 20.
    item->base_values.position.x = 5.0f;
    item->base_values.MarkSet(QM::LayoutValueBit_Position);
    item->base_values.picture = "$pic";
    item->RetryAsset();
    EXPECT_EQ(item->compiled_values.position.x.value, 5.0f);
    EXPECT_EQ(item->compiled_values.position.x.binding, 0u);
    EXPECT_EQ(item->compiled_values.position.y.value, 20.0f);
    // The picture was assigned without MarkSet, so it adds no bit, yet its text is still copied
    // with $pic unresolved.
    EXPECT_EQ(item->compiled_values.set_mask, 1u << QM::LayoutValueBit_Position);
    EXPECT_STREQ(item->compiled_values.picture.c_str(), "$pic");
    // Drawing asks again for an item that has no asset: it names none, so
    // there is nothing to retry, whatever the frame.
    item->base_values.position.x = 9.0f;
    ++layout.render_frame;
    item->RetryAsset();
    EXPECT_EQ(item->compiled_values.position.x.value, 5.0f);
    item->Compile();
    EXPECT_EQ(item->compiled_values.position.x.value, 9.0f);
}

TEST(LayoutItems, GroupChildrenBelongToTheDocument)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    layout.visible[2] = 480.0f;
    QM::Layout_Item* group = layout.AddItem("group");
    EXPECT_FALSE(group->IsGroup());
    QM::Layout_Item* a = group->AddGroupItem("a");
    QM::Layout_Item* b = group->AddGroupItem("b");
    EXPECT_TRUE(group->IsGroup());
    // The children count in the layout's own list as well as in group_children: one group plus
    // two.
    ASSERT_EQ(layout.items.Count(), 3u);
    EXPECT_EQ(layout.GetItemByName("b"), b);
    EXPECT_EQ(layout.GetItemByName("nothing"), nullptr);
    ASSERT_EQ(group->group_children->Count(), 2u);

    layout_test::Set(layout, "bx", "7");
    QM::SetFromString(b->base_values.position, "$bx");
    b->base_values.MarkSet(QM::LayoutValueBit_Position);
    a->base_values.offset = {1.0f, 2.0f, 0.0f};
    group->pos_halign = H("right");
    // The group's right alignment starts its children at visible[2]: 480 + offset 1 = 481 for a,
    // 480 + bound 7 = 487 for b.
    group->UpdateGroupItems();
    EXPECT_EQ(a->base_values.final_position.x, 481.0f);
    EXPECT_EQ(a->base_values.final_position.y, 2.0f);
    EXPECT_EQ(b->base_values.final_position.x, 487.0f);
}

}  // namespace
