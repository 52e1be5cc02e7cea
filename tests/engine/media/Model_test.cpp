/*
 * Builds small model trees from a unit quad whose geometry is simple enough to work out the
 * expected values by hand. The tests follow reference counts through cloning and release, then
 * check that searches, scaling, alpha and parameters reach the right nodes. Rendering is judged by
 * the state that binding leaves in RAL's globals, so RAL::InitSoft comes first in those tests. The
 * tangent and bump tests compare computed vectors with the quad's known axes. Movie gets one test,
 * that it refuses to load or play.
 */
#include "engine/media/Model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Hash.h"
#include "engine/media/Movie.h"
#include "engine/media/RAL.h"
#include "engine/media/Texture.h"

namespace RAL = QM::RAL;

namespace {

// A mesh of one unit quad in the z = 0 plane facing +z, texture coordinates
// following x and y (u mirrored on request).
QM::Mesh* QuadMesh(unsigned int id, bool mirrored = false)
{
    QM::Mesh* mesh = new QM::Mesh(id);
    // Eight floats a vertex: position, texture coordinates, normal. That makes 32 bytes, the
    // stride used where a test writes to the vertices directly.
    auto* list = new QM::VertexList3p2t3n();
    list->Allocate(4);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners)
        list->Vertex_3p2t3n(c[0], c[1], 0, mirrored ? 1 - c[0] : c[0], c[1], 0, 0, 1);
    mesh->vertices = list;
    mesh->indices.Allocate(6);
    // Both triangles share the diagonal 0-2 and run counterclockwise seen from +z, in agreement
    // with the normals.
    const unsigned short triangles[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        mesh->indices.indices[i] = triangles[i];
    return mesh;
}

QM::Model* Tree()
{
    // root (1) { meshes a, b; child 2 { child 3 { mesh c } } }
    QM::Model* root = new QM::Model(1);
    // Add keeps the reference that new gave, so nothing is released here: after one Clone the mesh
    // count is 2. Releasing the root is all a caller has to do.
    root->meshes.Add(QuadMesh(10));
    root->meshes.Add(QuadMesh(11));
    QM::Model* child = new QM::Model(2);
    QM::Model* grandchild = new QM::Model(3);
    grandchild->meshes.Add(QuadMesh(12));
    child->children.Add(grandchild);
    root->children.Add(child);
    return root;
}

}  // namespace

TEST(Model, CloneSharesMeshesAndCopiesTheTree)
{
    QM::Model* model = Tree();
    // Values unlike the defaults, to show below that Clone does not carry them over.
    model->transform.m[12] = 5;
    model->scale = 3;
    QM::Model* clone = model->Clone();
    ASSERT_EQ(clone->meshes.Count(), 2u);
    EXPECT_EQ(clone->meshes[0], model->meshes[0]);
    EXPECT_EQ(model->meshes[0]->RefCount(), 2);
    EXPECT_EQ(model->meshes[1]->RefCount(), 2);
    ASSERT_EQ(clone->children.Count(), 1u);
    EXPECT_NE(clone->children[0], model->children[0]);
    EXPECT_EQ(clone->children[0]->id, 2u);
    EXPECT_EQ(clone->children[0]->children[0]->meshes[0], model->children[0]->children[0]->meshes[0]);
    EXPECT_EQ(clone->id, 1u);
    // The clone starts with an identity matrix and scale 0, not with the 5 and 3 set on the
    // source.
    EXPECT_EQ(clone->transform.m[12], 0.0f);
    EXPECT_EQ(clone->transform.m[0], 1.0f);
    EXPECT_EQ(clone->scale, 0.0f);

    QM::Mesh* shared = model->meshes[0];
    // Our own reference keeps the mesh readable to the end: 3 now, 2 once the model is gone, 1
    // after the clone's Delete.
    shared->AddRef();
    model->Release();
    EXPECT_EQ(shared->RefCount(), 2);  // the clone's and ours
    // Delete drops the contents but not the object, which is still read below and needs its own
    // Release.
    clone->Delete();
    EXPECT_EQ(clone->meshes.Count(), 0u);
    EXPECT_EQ(shared->RefCount(), 1);
    shared->Release();
    clone->Release();
}

TEST(Model, FindSubModelByIdSearchesDescendantsNotItself)
{
    QM::Model* model = Tree();
    EXPECT_EQ(model->FindSubModelByID(3), model->children[0]->children[0]);
    EXPECT_EQ(model->FindSubModelByID(2), model->children[0]);
    EXPECT_EQ(model->FindSubModelByID(1), nullptr);
    EXPECT_EQ(model->FindSubModelByID(99), nullptr);
    // A direct sub-model wins over a deeper one with the same id.
    QM::Model* late = new QM::Model(3);
    // It is added after child 2, so a search that went down each branch in turn would find the old
    // grandchild first. Direct children must be compared before descending.
    model->children.Add(late);
    EXPECT_EQ(model->FindSubModelByID(3), late);
    model->Release();
}

TEST(Model, ScaleAndAlphaReachTheWholeTree)
{
    // Only meshes 10 and 12 are given a material; SetAlpha also passes mesh 11, which gets none
    // here.
    QM::Model* model = Tree();
    for (QM::Mesh* m : {model->meshes[0], model->children[0]->children[0]->meshes[0]})
        m->material = new QM::Material();
    // Corner 2 is (1, 1, 0), so its x becomes 2 and its y 3; its z of 0 cannot show the factor 4.
    model->ScaleMeshs({2, 3, 4});
    EXPECT_EQ(model->meshes[0]->vertices->GetCoord(2).x, 2.0f);
    EXPECT_EQ(model->meshes[1]->vertices->GetCoord(2).y, 3.0f);
    EXPECT_EQ(model->children[0]->children[0]->meshes[0]->vertices->GetCoord(2).x, 2.0f);
    model->SetAlpha(0.25f);
    EXPECT_EQ(model->meshes[0]->material->alpha, 0.25f);
    EXPECT_EQ(model->children[0]->children[0]->meshes[0]->material->alpha, 0.25f);

    QM::ResourceParameter slots[QM::resource_parameter_slots];
    // The parameter is found by the hash of its name, not by its position, so any slot will do.
    slots[3].name_hash = QM::GenerateHashFromString("scale");
    slots[3].value = "2.5";
    model->ApplyParameters(slots, QM::resource_parameter_slots);
    EXPECT_EQ(model->scale, 2.5f);
    model->Release();
}

TEST(Model, MaterialSetsBlendingAndTexturing)
{
    RAL::InitSoft();
    QM::Texture2D* texture = new QM::Texture2D(7);
    texture->Create();
    QM::Material* material = new QM::Material();
    material->texture = texture;
    texture->AddRef();  // the material's reference
    material->alpha = 0.5f;
    material->Bind();
    // The RenderFlag values are bit numbers, so each is shifted into a mask.
    EXPECT_TRUE(RAL::enabled_render_flags & (1u << RAL::RenderFlag_Blend));
    EXPECT_TRUE(RAL::enabled_render_flags & (1u << RAL::RenderFlag_Texture2D));
    EXPECT_EQ(RAL::current_texture, texture->handle);

    // The second Bind must switch off what the first switched on, since the flags persist between
    // calls.
    material->alpha = 1;
    material->texture->Release();
    // Cleared because the reference was just given back; the material must not keep a pointer it
    // no longer owns.
    material->texture = nullptr;
    material->Bind();
    EXPECT_FALSE(RAL::enabled_render_flags & (1u << RAL::RenderFlag_Blend));
    EXPECT_FALSE(RAL::enabled_render_flags & (1u << RAL::RenderFlag_Texture2D));

    material->bump_texture = texture;
    texture->AddRef();
    EXPECT_EQ(texture->RefCount(), 2);
    // The count falling from 2 to 1 shows that the material gives up its bump texture when it
    // goes.
    material->Release();
    EXPECT_EQ(texture->RefCount(), 1);
    texture->Release();
}

TEST(Model, MeshRendersOnlyWithAVertexList)
{
    RAL::InitSoft();
    QM::Mesh empty(1);
    empty.material = new QM::Material();
    // Binding this material would turn blending on, so the flag staying off shows that Render
    // stopped before it.
    empty.material->alpha = 0.5f;
    empty.Render();
    EXPECT_FALSE(RAL::enabled_render_flags & (1u << RAL::RenderFlag_Blend));

    QM::Mesh* quad = QuadMesh(2);
    quad->material = new QM::Material();
    quad->material->alpha = 0.5f;
    quad->Render();
    EXPECT_TRUE(RAL::enabled_render_flags & (1u << RAL::RenderFlag_Blend));
    // The position comes first in each vertex, so its pointer is the start of the vertex data.
    EXPECT_EQ(RAL::vertex_element_info[RAL::VertexElement_Position].pointer, quad->vertices->vertices);
    quad->Release();
}

TEST(Model, TangentsFollowTheTextureAxes)
{
    struct Case {
        bool mirrored;
        // The tangent points where u grows and the bitangent where v grows. Mirrored, u grows
        // towards -x while v still follows y; normal cross tangent is then (0, -1, 0), opposite to
        // the bitangent, so the handedness is -1.
        float tangent_x, handedness;
    };
    for (const Case& c : {Case{false, 1, 1}, Case{true, -1, -1}}) {
        QM::Mesh* mesh = QuadMesh(1, c.mirrored);
        QM::Vector4D<float>* tangents = nullptr;
        QM::Vector3D<float>* basis = nullptr;
        // Allocates both arrays, which the caller frees with delete[]. The basis array holds the
        // tangents of all vertices, then all bitangents, so vertex i has its bitangent at 4 + i.
        QM::CalculateTangents(&tangents, &basis, mesh->vertices, &mesh->indices);
        ASSERT_NE(tangents, nullptr);
        ASSERT_NE(basis, nullptr);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(tangents[i].x, c.tangent_x, 1e-6);
            EXPECT_NEAR(tangents[i].y, 0, 1e-6);
            EXPECT_EQ(tangents[i].w, c.handedness);
            EXPECT_NEAR(basis[i].x, c.tangent_x, 1e-6);   // tangent
            EXPECT_NEAR(basis[4 + i].y, 1, 1e-6);         // bitangent
        }
        delete[] tangents;
        delete[] basis;
        mesh->Release();
    }
}

TEST(Model, TangentsIgnoreBadIndicesAndFlatTextureCoordinates)
{
    QM::Mesh* mesh = QuadMesh(1);
    // Every vertex at the same texture position; one triangle past the list.
    for (int i = 0; i < 4; ++i) {
        float* v = reinterpret_cast<float*>(mesh->vertices->vertices + i * 32);
        // Floats 3 and 4 are u and v. With no change in either, the texture area of a triangle is
        // 0, and dividing by it would give NaN or infinity.
        v[3] = v[4] = 0.5f;
    }
    // Spoils the second triangle: the list has 4 vertices, so 40000 must be skipped, not read.
    mesh->indices.indices[3] = 40000;
    QM::Vector4D<float>* tangents = nullptr;
    // A null basis pointer means that only the tangents are wanted.
    QM::CalculateTangents(&tangents, nullptr, mesh->vertices, &mesh->indices);
    ASSERT_NE(tangents, nullptr);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(std::isnan(tangents[i].x));
        EXPECT_EQ(tangents[i].x, 0.0f);
    }
    delete[] tangents;
    mesh->Release();
}

TEST(Model, BumpColoursPointToTheLightInTangentSpace)
{
    QM::Model* model = new QM::Model(1);
    QM::Mesh* mesh = QuadMesh(2);
    mesh->material = new QM::Material();
    mesh->material->bump_texture = new QM::Texture2D(3);
    model->meshes.Add(mesh);
    struct Case {
        float transform_x;  // translation
        bool turned;        // 90 degrees about z
        float light[3];
        // Each component of the unit direction to the light is stored as d * 0.5 + 0.5. A light at
        // (3, 0, 0) gives direction (1, 0, 0) and colour (1, 0.5, 0.5), the same at all four
        // corners because it is measured from the model's origin.
        float rgb[3];
    };
    const Case cases[] = {
        {0, false, {0, 0, 10}, {0.5f, 0.5f, 1}},
        {0, false, {3, 0, 0}, {1, 0.5f, 0.5f}},
        {5, false, {5, 0, 10}, {0.5f, 0.5f, 1}},   // straight above the moved model
        {0, true, {0, 10, 0}, {1, 0.5f, 0.5f}},    // world y is the turned model's x
    };
    for (const Case& c : cases) {
        // Set afresh for each case, or a turn would carry over into the next.
        model->transform = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
        if (c.turned) {
            model->transform.m[0] = 0;
            // The matrix is stored by columns: elements 0 to 2 are where the model's x axis goes,
            // here to world y, and 12 to 14 are the translation.
            model->transform.m[1] = 1;
            model->transform.m[4] = -1;
            model->transform.m[5] = 0;
        }
        model->transform.m[12] = c.transform_x;
        model->UpdateBumpTangents(c.light, nullptr);
        ASSERT_NE(mesh->bump_colours, nullptr);
        for (int v = 0; v < 4; ++v)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(mesh->bump_colours[4 * v + k], c.rgb[k], 1e-5) << v << " " << k;
        EXPECT_EQ(mesh->bump_colours[3], 1.0f);
    }
    // The same through a parent: the parent's transform comes first.
    QM::Model* parent = new QM::Model(9);
    parent->transform.m[13] = 7;
    model->transform = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    parent->children.Add(model);
    float light[3] = {0, 7, 10};
    // The parent moves the model to (0, 7, 0), which puts the light straight above it and makes
    // blue 1. Without the parent's transform blue would be about 0.91.
    parent->UpdateBumpTangents(light, nullptr);
    EXPECT_NEAR(mesh->bump_colours[2], 1.0f, 1e-5);
    parent->Release();
}

TEST(Movie, NeverLoadsAndNeverPlays)
{
    QM::Movie movie(5);
    QM::FileData file;
    EXPECT_EQ(movie.CreateFromData(file), 0);
    EXPECT_EQ(movie.Play(), 0);
    EXPECT_EQ(movie.Update(0.02f), 0);
    EXPECT_FALSE(movie.IsCreated());
    // The flag is static, shared by all movies, so a refused Play must leave it off too.
    EXPECT_FALSE(QM::Movie::movie_is_playing);
}
