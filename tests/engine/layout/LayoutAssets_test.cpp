// Items take their pictures from the resource catalogue ("res.xml" with PNG
// files written in the test) when the document is compiled, give them up
// when it is purged and take them again when it wakes.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/FileIO.h"
#include "engine/core/Resources.h"
#include "engine/layout/Layout.h"
#include "engine/media/Font.h"
#include "engine/media/Model.h"
#include "engine/media/Texture.h"
#include "tests/engine/layout/LayoutTestSupport.h"
#include "tests/support/Picture.h"
#include "tests/support/TestSupport.h"

namespace {

using layout_test::H;

// Gives each test a private resource root and a freshly read catalogue. late.png is written but
// has no entry in res.xml, so it is unknown to the catalogue until a test installs it.
class LayoutAssets : public ::testing::Test {
protected:
    void SetUp() override
    {
        zeph_test::PrivateVolumes();
        // Read after PrivateVolumes so that it names the private volume. File names are appended
        // directly, so the root has to end with a separator.
        root = QM::PathBuilder::Access().Root(QM::PATH_RESOURCES).c_str();
        zeph_test::RunCommand("mkdir -p " + zeph_test::ShellQuote(root));
        WritePicture(root + "logo.png", 64, 32);
        WritePicture(root + "late.png", 8, 8);
        zeph_test::RunCommand("cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf " +
                              zeph_test::ShellQuote(root + "sans.ttf"));
        zeph_test::WriteFile(root + "ship.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        zeph_test::WriteFile(root + "res.xml", R"(<res>
  <textures><item id="logo" value="logo.png"/></textures>
  <fonts><item id="sans" value="sans.ttf"><param id="size" value="12"/></item></fonts>
  <models><item id="ship" value="ship.obj"/></models>
</res>)");
        // The catalogue is shared by the whole program, so entries of earlier tests go first. The
        // three resource types are registered before Initialize, which reads entries of these
        // types from res.xml.
        QM::Resources::Access().Clear();
        QM::RegisterTextureResources();
        QM::RegisterFontResources();
        QM::RegisterModelResources();
        ASSERT_TRUE(QM::Resources::Access().Initialize());
    }

    void TearDown() override
    {
        QM::Resources::Access().Clear();
        zeph_test::RunCommand("rm -rf " + zeph_test::ShellQuote(root));
    }

    // Returns void because ASSERT_TRUE leaves the function with a plain return.
    static void WritePicture(const std::string& path, int w, int h)
    {
        zeph_test::Picture picture;
        picture.width = w;
        picture.height = h;
        picture.pixels.assign(size_t(w) * size_t(h), 0xFF336699u);
        ASSERT_TRUE(zeph_test::WritePNG(path, picture, true));
    }

    // Sets only the id. The texture pointer stays unset until Compile, RetryAsset or ReloadAssets
    // looks the id up in the catalogue.
    static QM::Layout_Item* Picture(QM::Layout& layout, const char* name, const char* picture)
    {
        QM::Layout_Item* item = layout_test::AddItem(layout, name);
        item->picture_id = H(picture);
        return item;
    }

    std::string root;
};

TEST_F(LayoutAssets, PicturesGiveSizeAndAnchorAndAreHeldOnce)
{
    QM::Layout layout(nullptr, nullptr, nullptr);
    QM::Layout_Item* sized_by_picture = Picture(layout, "a", "logo");
    QM::Layout_Item* sized_in_file = Picture(layout, "b", "logo");
    sized_in_file->base_values.size = {10.0f, 10.0f, 0.0f};
    // A size stated by the document wins over the picture's, but only when its bit is marked; the
    // 10 x 10 then survives Compile.
    sized_in_file->base_values.MarkSet(QM::LayoutValueBit_Size);
    QM::Layout_Item* centred = Picture(layout, "c", "logo");
    // The anchor comes from half the picture's size: 64 x 32 gives (32, 16).
    centred->flags |= QM::LayoutItemFlag_CenterAnchor;
    QM::Layout_Item* missing = Picture(layout, "d", "late");
    QM::Layout_Item* plain = layout_test::AddItem(layout, "e");
    layout.Compile();

    // Request hands out a pointer without adding a reference, which is why the test's own pointer
    // is missing from the count of 4.
    QM::Texture2D* logo = QM::Resources::Access().Request<QM::Texture2D>(H("logo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(sized_by_picture->texture, logo);
    EXPECT_EQ(logo->RefCount(), 4);  // the catalogue's and three items'
    EXPECT_EQ(sized_by_picture->compiled_values.size.x.value, 64.0f);
    EXPECT_EQ(sized_by_picture->compiled_values.size.y.value, 32.0f);
    EXPECT_TRUE(sized_by_picture->compiled_values.IsSet(QM::LayoutValueBit_Size));
    EXPECT_EQ(sized_in_file->compiled_values.size.x.value, 10.0f);
    EXPECT_EQ(centred->compiled_values.anchor.x.value, 32.0f);
    EXPECT_EQ(centred->compiled_values.anchor.y.value, 16.0f);
    EXPECT_EQ(missing->texture, nullptr);
    EXPECT_EQ(plain->texture, nullptr);

    // Drawing retries the missing picture at most once a frame: not again in
    // the frame of the load, then in the next drawn frame, once the catalogue
    // has it.
    ASSERT_TRUE(QM::Resources::Access().InstallExternalResource("late", (root + "late.png").c_str(),
                                                                 QM::ResourceType_Texture2D));
    // Compile has already looked in this frame, so the call does nothing although the catalogue
    // now has the picture. Advancing render_frame by hand stands for the next drawn frame.
    missing->RetryAsset();
    EXPECT_EQ(missing->texture, nullptr);
    ++layout.render_frame;
    missing->RetryAsset();
    ASSERT_NE(missing->texture, nullptr);
    EXPECT_EQ(missing->texture->width, 8u);
    EXPECT_EQ(missing->compiled_values.size.x.value, 8.0f);

    // Asleep and awake: released once, requested once.
    layout.Purge();
    // The repeated call must not release again: a second release per item would take the count
    // below the catalogue's own reference. The repeated ReloadAssets likewise must not add
    // references, or the count would pass 4.
    layout.Purge();
    EXPECT_EQ(logo->RefCount(), 1);
    EXPECT_EQ(sized_by_picture->texture, nullptr);
    layout.ReloadAssets();
    layout.ReloadAssets();
    EXPECT_EQ(logo->RefCount(), 4);
    ASSERT_NE(missing->texture, nullptr);
    EXPECT_EQ(missing->texture->width, 8u);
    EXPECT_EQ(sized_by_picture->compiled_values.size.x.value, 64.0f);

    // A resource gone from the catalogue while asleep stays gone.
    layout.Purge();
    // With the items asleep the catalogue holds the last reference to the picture, so logo must
    // not be used after this.
    QM::Resources::Access().Clear();
    layout.ReloadAssets();
    EXPECT_EQ(sized_by_picture->texture, nullptr);
    EXPECT_EQ(missing->texture, nullptr);
}

TEST_F(LayoutAssets, OneAssetByThePictureFontModelOrder)
{
    QM::Font* sans = QM::Resources::Access().Request<QM::Font>(H("sans"));
    ASSERT_NE(sans, nullptr);
    // An odd scale set beforehand shows that taking the font for an item resets it to 1. The font
    // object is shared, so such a change would otherwise show in every user.
    sans->scale = 3.0f;
    QM::Layout layout(nullptr, nullptr, nullptr);
    // An item takes one asset only: a picture comes before a font, and a font before a model. The
    // ids passed over stay set but their pointers remain null.
    QM::Layout_Item* both = Picture(layout, "both", "logo");
    both->font_id = H("sans");
    QM::Layout_Item* text = layout_test::AddItem(layout, "text");
    text->font_id = H("sans");
    text->model_id = H("ship");
    // A picture id that only a font has is no picture.
    QM::Layout_Item* confused = Picture(layout, "confused", "sans");
    layout.Compile();
    EXPECT_EQ(confused->texture, nullptr);
    EXPECT_NE(both->texture, nullptr);
    EXPECT_EQ(both->font, nullptr);
    EXPECT_EQ(text->font, sans);
    EXPECT_EQ(text->model, nullptr);
    EXPECT_EQ(sans->scale, 1.0f);
    // The item that has both ids took no reference to the font, otherwise the count would be 3.
    EXPECT_EQ(sans->RefCount(), 2);  // the catalogue's and the text's
    layout.Purge();
    EXPECT_EQ(sans->RefCount(), 1);
    layout.ReloadAssets();
    EXPECT_EQ(text->font, sans);

    QM::Model* ship = QM::Resources::Access().Request<QM::Model>(H("ship"));
    ASSERT_NE(ship, nullptr);
    QM::Layout_Item* model = layout_test::AddItem(layout, "model");
    model->model_id = H("ship");
    // Compiled alone, since the item was added after the document had been compiled.
    model->Compile();
    EXPECT_EQ(model->model, ship);
    // One reference each for the catalogue and this item; the text item, which also names the
    // ship, never took one.
    EXPECT_EQ(ship->RefCount(), 2);
}

TEST_F(LayoutAssets, PreloadedTexturesAreReleasedWithTheDocument)
{
    QM::Texture2D* logo = QM::Resources::Access().Request<QM::Texture2D>(H("logo"));
    ASSERT_NE(logo, nullptr);
    {
        QM::Layout layout(nullptr, nullptr, nullptr);
        // The list takes over this reference and the document releases it when destroyed. The
        // count goes 1, 2 here, 3 with the item, 2 after Purge and 1 after the scope; without
        // AddRef the document would give up the catalogue's reference.
        logo->AddRef();
        layout.preloaded_textures.Add(logo);
        Picture(layout, "a", "logo");
        layout.Compile();
        EXPECT_EQ(logo->RefCount(), 3);
        layout.Purge();
        EXPECT_EQ(logo->RefCount(), 2);  // preloaded textures stay
    }
    EXPECT_EQ(logo->RefCount(), 1);
}

}  // namespace
