#include "engine/media/WavefrontParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/FileIO.h"
#include "engine/core/Hash.h"
#include "engine/core/Resources.h"
#include "engine/media/Model.h"
#include "engine/media/Texture.h"
#include "tests/support/Picture.h"
#include "tests/support/TestSupport.h"

#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>

using QM::WavefrontData;
using QM::WavefrontMesh;

namespace {

// Parses a model text held in a buffer of exactly its size (no zero byte
// after it, as the catalogue hands files over).
WavefrontData ParseText(const std::string& text, const std::string& path = "/nonexistent/model.obj",
                        const std::string& data_root = "")
{
    std::vector<char> bytes(text.begin(), text.end());
    WavefrontData data;
    QM::WavefrontParser parser;
    parser.SetDataRoot(QM::TString(data_root.c_str()));
    EXPECT_EQ(parser.Parse(QM::TString(path.c_str()), bytes.data(), unsigned(bytes.size()), data), 1u);
    return data;
}

WavefrontData ParseFile(const std::string& path)
{
    return ParseText(zeph_test::ReadFile(path), path);
}

std::vector<int> Indices(const WavefrontMesh& m)
{
    return std::vector<int>(m.indices.begin(), m.indices.end());
}

// The meshes a node draws, by name hash, and the same for its sub-models.
std::vector<uint32_t> MeshIds(const WavefrontData& data, const QM::WavefrontNode& node)
{
    std::vector<uint32_t> ids;
    for (int m : node.meshes)
        ids.push_back(data.meshes[size_t(m)].id);
    return ids;
}

uint32_t Id(const char* name)
{
    return QM::GenerateHashFromString(name);
}

const char* const minetest_models[] = {
    "minetest_game/mods/boats/models/boats_boat.obj",
    "minetest_game/mods/default/models/chest_open.obj",
    "minetest_game/mods/default/models/torch_floor.obj",  // no "o" line at all
    "minetest_game/mods/default/models/torch_wall.obj",
    "minetest_game/mods/doors/models/doors_fencegate_open.obj",
    "devtest/mods/testnodes/models/testnodes_pyramid.obj",
};

}  // namespace

// Models nobody here wrote, against an independent reader: the same
// triangles, the same distinct corners, at the same places.
TEST(Wavefront, RealModelsMatchTinyObjLoader)
{
    for (const char* name : minetest_models) {
        std::string path = std::string("/usr/share/games/minetest/games/") + name;
        SCOPED_TRACE(path);
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warn, err;
        ASSERT_TRUE(tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path.c_str(), nullptr, true));
        size_t triangles = 0;
        std::set<std::tuple<int, int, int>> distinct;
        double sum = 0;
        for (const tinyobj::shape_t& s : shapes) {
            triangles += s.mesh.num_face_vertices.size();
            for (const tinyobj::index_t& i : s.mesh.indices) {
                if (distinct.insert({i.vertex_index, i.texcoord_index, i.normal_index}).second) {
                    for (int k = 0; k < 3; ++k)
                        sum += attrib.vertices[size_t(3 * i.vertex_index + k)];
                    for (int k = 0; k < 2 && i.texcoord_index >= 0; ++k)
                        sum += attrib.texcoords[size_t(2 * i.texcoord_index + k)];
                    for (int k = 0; k < 3 && i.normal_index >= 0; ++k)
                        sum += attrib.normals[size_t(3 * i.normal_index + k)];
                }
            }
        }

        WavefrontData data = ParseFile(path);
        ASSERT_EQ(data.meshes.size(), 1u);
        const WavefrontMesh& mesh = data.meshes[0];
        EXPECT_EQ(mesh.indices.size(), 3 * triangles);
        EXPECT_EQ(mesh.VertexCount(), distinct.size());
        double ours = 0;
        for (float v : mesh.vertices)
            ours += v;
        EXPECT_NEAR(ours, sum, 1e-3 * (1 + std::fabs(sum)));
        for (uint16_t i : mesh.indices)
            ASSERT_LT(i, mesh.VertexCount());

        // The same through the model classes.
        QM::Model model(1);
        QM::FileData file(path.c_str(), QM::PATH_FULL);
        ASSERT_EQ(model.CreateFromData(file), 1);
        ASSERT_EQ(model.meshes.Count(), 1u);
        EXPECT_EQ(model.meshes[0]->indices.count, 3 * triangles);
        EXPECT_EQ(model.meshes[0]->vertices->vertex_count, distinct.size());
    }
}

TEST(Wavefront, ObjectsIndicesAndSharing)
{
    // Two objects; the second's faces count positions across the file.
    WavefrontData two = ParseText(
        "o first\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 9 9 9\nf 1 2 3 4\n"
        "o second\nv 0 0 1\nv 1 0 1\nv 0 1 1\nf 6 7 8\n");
    ASSERT_EQ(two.meshes.size(), 2u);
    EXPECT_EQ(two.meshes[0].id, Id("first"));
    EXPECT_EQ(Indices(two.meshes[0]), (std::vector<int>{1, 2, 0, 0, 2, 3}));
    // Positions only: every position in file order, used or not.
    EXPECT_EQ(two.meshes[0].VertexCount(), 5u);
    EXPECT_EQ(two.meshes[0].vertices[4 * 8 + 2], 9.0f);
    EXPECT_EQ(Indices(two.meshes[1]), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(two.meshes[1].layout, unsigned(QM::WavefrontLayout_Positions));
    EXPECT_EQ(MeshIds(two, two.root), (std::vector<uint32_t>{Id("first"), Id("second")}));

    // Corners with the same three indices share a vertex; another normal
    // makes another vertex. Vertices come in order of first use.
    WavefrontData shared = ParseText(
        "o s\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\nvn 0 0 -1\n"
        "f 1/1/1 2/2/1 3/3/1\nf 3/3/1 2/2/1 1/1/2\n");
    const WavefrontMesh& s = shared.meshes[0];
    EXPECT_EQ(s.layout, 7u);
    EXPECT_EQ(Indices(s), (std::vector<int>{0, 1, 2, 2, 1, 3}));
    ASSERT_EQ(s.VertexCount(), 4u);
    const float last[8] = {0, 0, 0, 0, 0, 0, 0, -1};
    EXPECT_EQ(std::vector<float>(s.vertices.begin() + 24, s.vertices.end()), std::vector<float>(last, last + 8));
    const float second[8] = {1, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(std::vector<float>(s.vertices.begin() + 8, s.vertices.begin() + 16),
              std::vector<float>(second, second + 8));

    // Relative indices count back from the last one read; texture
    // coordinates alone and normals alone have their own forms.
    WavefrontData forms = ParseText(
        "o r\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.5 0.25\nf -3/-1 -2/-1 -1/-1\n"
        "o n\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 1 0\nf 4//1 5//1 6//1 \r\n");
    ASSERT_EQ(forms.meshes.size(), 2u);
    EXPECT_EQ(Indices(forms.meshes[0]), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(forms.meshes[0].vertices[3], 0.5f);
    EXPECT_EQ(forms.meshes[0].vertices[4], 0.25f);
    EXPECT_EQ(forms.meshes[1].layout, 3u);
    EXPECT_EQ(forms.meshes[1].vertices[6], 1.0f);
}

// Every run of faces of an object is kept, under the material set before the
// first; a second run of positions carries on where the first stopped.
TEST(Wavefront, RunsOfFacesAndMaterials)
{
    zeph_test::TempDir dir;
    zeph_test::WriteFile(dir / "model.mtl",
                         "newmtl red\nKd 1 0 0\nNs 2000\nmap_Kd skin.png\n"
                         "newmtl blue\n\tKd 0 0 1\n\tNs -5\n\tbump gfx/bumps.jpg\n"
                         "newmtl red\nKd 0 1 0\n");
    WavefrontData data = ParseText(
        "mtllib model.mtl\no box\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl blue\nusemtl red\nf 1 2 3\n"
        "usemtl blue\ns off\nf 3 2 1\nv 1 1 0\nf 2 4 3\n",
        dir / "model.obj");
    ASSERT_EQ(data.meshes.size(), 1u);
    const WavefrontMesh& m = data.meshes[0];
    EXPECT_EQ(Indices(m), (std::vector<int>{0, 1, 2, 2, 1, 0, 1, 3, 2}));
    EXPECT_EQ(m.VertexCount(), 4u);
    ASSERT_GE(m.material, 0);
    // A name defined twice is found at its first definition.
    const QM::WavefrontMaterial& red = data.materials[size_t(m.material)];
    EXPECT_EQ(red.id, Id("red"));
    EXPECT_EQ(red.diffuse[0], 1.0f);
    EXPECT_EQ(red.diffuse[1], 0.0f);
    EXPECT_EQ(red.diffuse[3], 1.0f);
    EXPECT_FLOAT_EQ(red.shininess, 1280.0f);
    EXPECT_EQ(red.texture, Id("skin"));
    ASSERT_EQ(data.materials.size(), 3u);
    EXPECT_EQ(data.materials[1].diffuse[2], 1.0f);
    EXPECT_FLOAT_EQ(data.materials[1].shininess, 0.0f);
    EXPECT_EQ(data.materials[1].bump, Id("gfx/bumps"));

    WavefrontData unknown = ParseText("o x\nv 0 0 0\nusemtl nothing\nf 1 1 1\n");
    EXPECT_EQ(unknown.meshes[0].material, -1);
}

// Lines a careless or hostile file may hold: nothing is read or written
// outside the arrays, and what is sound still loads.
TEST(Wavefront, MalformedLinesStayInBounds)
{
    struct Case {
        const char* text;
        size_t meshes;
        std::vector<int> indices;  // of the first mesh
    } cases[] = {
        // Data before any "o" makes an unnamed object.
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\no later\nv 0 0 0\n", 2, {0, 1, 2}},
        {"f 1 2 3\n", 1, {}},
        {"v 1\nv\nv 1 2 3 4 5\nf 1 2 3", 1, {0, 1, 2}},  // short lines, no final line feed
        {"v 0 0 0\nf 1\nf 1 2\nf\n", 1, {}},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\nf 0 1 2\nf 1 2 -4\nf 1 2 99999999999999\n", 1, {}},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 2 2 0\nf 1 2 3 4 5\n", 1, {1, 2, 0, 0, 2, 3}},
        {"o a\nv\t0\t0\t0\nv 1 0 0\nv 0 1 0\nf\t1 2\t3\r\n", 1, {0, 1, 2}},
        {"o a\nv 0 0 0\nvt 0 0\nf 1/5 1/1 1/1\nf 1 1 1\nf 1/1/7 1/1 1//\n", 1, {0, 0, 0, 1, 1, 0}},
        {"o a\nv 0 0 0\nvn 0 0 1\nf 1//1 1//x 1/1/1 1//1\n", 1, {0, 1, 1, 1, 1, 1}},
        {"o\no \n#v 1 2 3\n# f 1 2 3\n  \n\n", 2, {}},
        {"o a\nf 1/1/1 2/2/2 3/3/3\nv 0 0 0\n", 1, {}},
        {"o a\nv 0 0 0\nv 0 0 0\nv 0 0 0\nf 1/ 2/ 3/\nf +1 +2 +3\n", 1, {0, 1, 2, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WavefrontData data = ParseText(c.text);
        ASSERT_EQ(data.meshes.size(), c.meshes);
        if (c.meshes > 0) {
            EXPECT_EQ(Indices(data.meshes[0]), c.indices);
        }
        for (const WavefrontMesh& m : data.meshes) {
            for (uint16_t i : m.indices)
                EXPECT_LT(i, m.VertexCount());
        }
    }
    EXPECT_EQ(ParseText("").meshes.size(), 0u);

    // An object with more vertices than 16-bit indices reach is left out.
    std::string big = "o big\n";
    for (unsigned i = 0; i <= QM::wavefront_max_vertices; ++i)
        big += "v 0 0 0\n";
    big += "f 1 2 3\no small\nv 0 0 0\nf -1 -1 -1\n";
    WavefrontData data = ParseText(big);
    ASSERT_EQ(data.meshes.size(), 1u);
    EXPECT_EQ(data.meshes[0].id, Id("small"));
    EXPECT_EQ(Indices(data.meshes[0]), (std::vector<int>{0, 0, 0}));
}

TEST(Wavefront, MaterialFilesStayInTheModelFolder)
{
    zeph_test::TempDir dir;
    zeph_test::RunCommand("mkdir -p " + zeph_test::ShellQuote(dir / "models/sub"));
    zeph_test::WriteFile(dir / "secret.mtl", "newmtl secret\n");
    zeph_test::WriteFile(dir / "models/sub/ok.mtl", "newmtl ok\n");
    zeph_test::WriteFile(dir / "models/with space.mtl", "newmtl spaced\n");
    // Files that name themselves, or each other, end at the nesting bound.
    zeph_test::WriteFile(dir / "models/self.mtl", "newmtl self\nmtllib self.mtl\n");
    zeph_test::WriteFile(dir / "models/ping.mtl", "mtllib pong.mtl\n");
    zeph_test::WriteFile(dir / "models/pong.mtl", "newmtl pong\nmtllib ping.mtl\n");
    std::string text = "mtllib ../secret.mtl\nmtllib " + dir / "secret.mtl" +
                       "\nmtllib sub/../../secret.mtl\nmtllib C:secret.mtl\nmtllib ..\\secret.mtl\n"
                       "mtllib sub\\ok.mtl\nmtllib with space.mtl\nmtllib self.mtl\nmtllib ping.mtl\n";
    WavefrontData data = ParseText(text, dir / "models/model.obj");
    std::multiset<uint32_t> ids;
    for (const QM::WavefrontMaterial& m : data.materials)
        ids.insert(m.id);
    EXPECT_EQ(ids.count(Id("secret")), 0u);
    EXPECT_EQ(ids.count(Id("ok")), 1u);
    EXPECT_EQ(ids.count(Id("spaced")), 1u);
    EXPECT_EQ(ids.count(Id("self")), QM::wavefront_max_nesting - 1);
    EXPECT_GE(ids.count(Id("pong")), 1u);
    EXPECT_LE(ids.count(Id("pong")), QM::wavefront_max_nesting);
}

// With the data folder as root, material files may be named through ".."
// as long as they stay inside it, also from a material file that names
// another; a model outside the root is judged by its own folder.
TEST(Wavefront, MaterialFilesThroughDotDotStayInTheDataRoot)
{
    zeph_test::TempDir dir;
    zeph_test::RunCommand("mkdir -p " + zeph_test::ShellQuote(dir / "res/models/sub") + " " +
                          zeph_test::ShellQuote(dir / "res/shared"));
    zeph_test::WriteFile(dir / "secret.mtl", "newmtl secret\n");
    zeph_test::WriteFile(dir / "res/shared/common.mtl", "newmtl common\nmtllib ../../secret.mtl\nmtllib ../models/sub/ok.mtl\n");
    zeph_test::WriteFile(dir / "res/models/sub/ok.mtl", "newmtl ok\n");
    const std::string text = "mtllib ../shared/common.mtl\nmtllib ./sub/../../../secret.mtl\nmtllib sub/..\n"
                             "mtllib ../../secret.mtl\nmtllib sub/./../sub/ok.mtl\n";
    WavefrontData data = ParseText(text, dir / "res/models/model.obj", dir / "res/");
    std::multiset<uint32_t> ids;
    for (const QM::WavefrontMaterial& m : data.materials)
        ids.insert(m.id);
    EXPECT_EQ(ids.count(Id("common")), 1u);
    EXPECT_EQ(ids.count(Id("ok")), 2u);
    EXPECT_EQ(ids.count(Id("secret")), 0u);

    WavefrontData outside = ParseText(text, dir / "res/models/model.obj", dir / "elsewhere/");
    EXPECT_TRUE(outside.materials.size() == 1u && outside.materials[0].id == Id("ok"));
}

TEST(Wavefront, HierarchyFiles)
{
    zeph_test::TempDir dir;
    const std::string model =
        "o body\nv 0 0 0\nf 1 1 1\no arm\nv 0 0 0\nf 2 2 2\no hand\nv 0 0 0\nf 3 3 3\no spare\nv 0 0 0\nf 4 4 4\n";
    // Without a hierarchy file the root keeps every mesh.
    WavefrontData plain = ParseText(model, dir / "plain.obj");
    EXPECT_EQ(plain.root.meshes.size(), 4u);

    // The hierarchy file of "Robot.OBJ" is "Robot.hir", found in any case.
    zeph_test::WriteFile(dir / "robot.hir",
                         "- body\nparent arm\n- hand\nparent hand\nroot\n- missing\nparent missing\ndel spare\n- spare\n"
                         "- body\n");
    WavefrontData data = ParseText(model, dir / "Robot.OBJ");
    EXPECT_EQ(MeshIds(data, data.root), (std::vector<uint32_t>{Id("body"), Id("body")}));
    ASSERT_EQ(data.root.children.size(), 1u);
    const QM::WavefrontNode& arm = *data.root.children[0];
    EXPECT_EQ(arm.id, Id("arm"));
    EXPECT_EQ(MeshIds(data, arm), (std::vector<uint32_t>{Id("arm")}));
    ASSERT_EQ(arm.children.size(), 1u);
    EXPECT_EQ(arm.children[0]->id, Id("hand"));
    EXPECT_EQ(MeshIds(data, *arm.children[0]), (std::vector<uint32_t>{Id("hand")}));

    // A hierarchy file is never applied to itself, whatever its letters' case.
    zeph_test::WriteFile(dir / "self.HIR", "- a\n");
    WavefrontData self = ParseText("o a\nv 0 0 0\nf 1 1 1\n", dir / "self.hir");
    EXPECT_EQ(self.root.meshes.size(), 1u);
    // A folder with a '.' in its name does not take the extension's place:
    // a name without one gets "hir" appended.
    zeph_test::RunCommand("mkdir -p " + zeph_test::ShellQuote(dir / "v1.2"));
    zeph_test::WriteFile(dir / "v1.2/mhir", "- a\n- a\n");
    zeph_test::WriteFile(dir / "v1.hir", "- a\n- a\n- a\n");
    WavefrontData dotted = ParseText("o a\nv 0 0 0\nf 1 1 1\n", dir / "v1.2/m");
    EXPECT_EQ(dotted.root.meshes.size(), 2u);
    // A hierarchy file that names material files stays bounded too.
    zeph_test::WriteFile(dir / "loop.hir", "mtllib loop.obj\n- a\n");
    zeph_test::WriteFile(dir / "loop.obj", "o a\nv 0 0 0\nf 1 1 1\nmtllib loop.obj\n");
    WavefrontData loop = ParseFile(dir / "loop.obj");
    EXPECT_GE(loop.meshes.size(), 1u);
}

// Meshes, materials and sub-models as the catalogue's model payload gets
// them: vertex lists of the object's layout, textures from the catalogue.
TEST(Wavefront, IntoModels)
{
    zeph_test::TempDir dir;
    zeph_test::Picture picture;
    picture.width = picture.height = 2;
    picture.pixels.assign(4, 0xFF808080u);
    ASSERT_TRUE(zeph_test::WritePNG(dir / "skin.png", picture, true));
    QM::RegisterTextureResources();
    QM::Resources::Access().InstallExternalResource("skin", (dir / "skin.png").c_str(), QM::ResourceType_Texture2D);
    QM::Texture2D* skin = QM::Resources::Access().Request<QM::Texture2D>(Id("skin"));
    ASSERT_NE(skin, nullptr);
    int skin_refs = skin->RefCount();

    zeph_test::WriteFile(dir / "robot.mtl", "newmtl steel\nKd 0.5 0.5 0.5\nmap_Kd skin.png\nnewmtl unused\n");
    zeph_test::WriteFile(dir / "robot.obj",
                         "mtllib robot.mtl\no body\nv 0 0 0\nv 2 0 0\nv 0 2 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\n"
                         "usemtl steel\nf 1/1/1 2/2/1 3/3/1\no arm\nv 1 1 1\nv 2 1 1\nv 1 2 1\nf 4 5 6\n"
                         "o gone\nv 0 0 0\nf 7 7 7\n");
    zeph_test::WriteFile(dir / "robot.hir", "- body\nparent arm\n");
    {
        QM::Model model(Id("robot"));
        QM::FileData file((dir / "robot.obj").c_str(), QM::PATH_FULL);
        ASSERT_EQ(model.CreateFromData(file), 1);
        ASSERT_EQ(model.meshes.Count(), 1u);
        QM::Mesh& body = *model.meshes[0];
        EXPECT_EQ(body.id, Id("body"));
        ASSERT_NE(body.vertices, nullptr);
        ASSERT_EQ(body.vertices->vertex_count, 3u);
        EXPECT_EQ(body.vertices->GetCoord(1).x, 2.0f);
        EXPECT_EQ(body.vertices->GetTexCoord(2).y, 1.0f);
        EXPECT_EQ(body.vertices->GetNormal(0).z, 1.0f);
        EXPECT_EQ(std::vector<int>(body.indices.indices, body.indices.indices + body.indices.count),
                  (std::vector<int>{0, 1, 2}));
        ASSERT_NE(body.material, nullptr);
        EXPECT_EQ(body.material->id, Id("steel"));
        EXPECT_EQ(body.material->diffuse[0], 0.5f);
        EXPECT_EQ(body.material->texture, skin);
        EXPECT_EQ(body.material->RefCount(), 1);
        EXPECT_EQ(body.RefCount(), 1);
        EXPECT_EQ(skin->RefCount(), skin_refs + 1);

        QM::Model* arm = model.FindSubModelByID(Id("arm"));
        ASSERT_NE(arm, nullptr);
        ASSERT_EQ(arm->meshes.Count(), 1u);
        EXPECT_EQ(arm->meshes[0]->vertices->GetCoord(2).y, 2.0f);
        EXPECT_EQ(arm->meshes[0]->material, nullptr);
        EXPECT_EQ(model.FindSubModelByID(Id("gone")), nullptr);
    }
    // The model gave its texture reference back with its material.
    EXPECT_EQ(skin->RefCount(), skin_refs);
}
