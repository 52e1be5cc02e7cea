/*
 * Loads, draws, clones and lights a tree of models in which reference counts decide how long
 * meshes, materials and textures live. CreateFromData fills the tree through WavefrontParser and
 * then writes the scale into the vertex positions, so ApplyParameters has to run first. Render
 * walks the tree under pushed matrices, and a mesh binds its material and vertex list before it
 * draws. UpdateBumpTangents carries the light down the same tree into mesh space, where the basis
 * from CalculateTangents turns it into vertex colours. Clones share meshes, so scale, alpha or
 * bump colours changed through one model show in the others that hold the mesh.
 */
#include "engine/media/Model.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

#include "engine/core/Hash.h"
#include "engine/media/RAL.h"
#include "engine/media/Texture.h"
#include "engine/media/WavefrontParser.h"

namespace QM {

namespace {

typedef Vector3D<float> V3;

V3 Sub(const V3& a, const V3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

V3 Mul(const V3& a, float k)
{
    return {a.x * k, a.y * k, a.z * k};
}

void AddTo(V3& a, const V3& b)
{
    a.x += b.x;
    a.y += b.y;
    a.z += b.z;
}

float Dot(const V3& a, const V3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

V3 Cross(const V3& a, const V3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector stays zero.
V3 Normalise(const V3& a)
{
    float length = std::sqrt(Dot(a, a));
    return length > 0.0f ? Mul(a, 1.0f / length) : a;
}

const Matrix4x4<float> kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

}  // namespace

Material::~Material()
{
    if (texture != nullptr)
        texture->Release();
    if (bump_texture != nullptr)
        bump_texture->Release();
}

void Material::Bind()
{
    // The opacity is multiplied into copies, so repeated binds do not compound it: a diffuse alpha
    // of 0.8 at opacity 0.5 is sent as 0.4. Both branches set the blend flag, so no state is left
    // over from the material bound before. The choice looks at the overall opacity alone; a
    // diffuse alpha below 1 does not turn blending on.
    if (alpha < 1.0f) {
        const float d[4] = {diffuse[0], diffuse[1], diffuse[2], diffuse[3] * alpha};
        const float s[4] = {specular[0], specular[1], specular[2], specular[3] * alpha};
        RAL::Material(RAL::MaterialParameter_Diffuse, d);
        RAL::Material(RAL::MaterialParameter_Specular, s);
        RAL::Material(RAL::MaterialParameter_Shininess, shininess);
        RAL::EnableRenderFlag(RAL::RenderFlag_Blend);
    } else {
        RAL::DisableRenderFlag(RAL::RenderFlag_Blend);
        RAL::Material(RAL::MaterialParameter_Diffuse, diffuse);
        RAL::Material(RAL::MaterialParameter_Specular, specular);
        RAL::Material(RAL::MaterialParameter_Shininess, shininess);
    }
    if (texture != nullptr) {
        RAL::EnableRenderFlag(RAL::RenderFlag_Texture2D);
        texture->Bind();
    } else {
        RAL::DisableRenderFlag(RAL::RenderFlag_Texture2D);
    }
}

Mesh::~Mesh()
{
    delete vertices;
    indices.Free();
    if (material != nullptr)
        material->Release();
    delete[] bump_colours;
    delete[] tangent_basis;
}

void Mesh::Render()
{
    if (vertices == nullptr)
        return;
    // Without a material the mesh draws with whatever material, blending and texture state is
    // current.
    if (material != nullptr)
        material->Bind();
    vertices->Bind();
    if (indices.count != 0)
        RAL::DrawIndices(RAL::VertexMode_Triangles, indices.count, RAL::AttribType_UnsignedShort, indices.indices);
}

void Mesh::Scale(const Vector3D<float>& scale)
{
    if (vertices != nullptr)
        vertices->ScaleVertices(scale);
}

void Mesh::SetAlpha(float value)
{
    // The value is stored in the material, so it also affects other meshes that hold the same one.
    if (material != nullptr)
        material->alpha = value;
}

void Mesh::UpdateBumpTangents(const float* light)
{
    if (vertices == nullptr || material == nullptr || material->bump_texture == nullptr)
        return;
    const unsigned int n = vertices->vertex_count;
    // The colour array doubles as the mark that the basis is ready. If either allocation fails it
    // goes back to null, so the next call tries again and first frees a basis left from this one.
    // Both arrays are sized by the vertex count of the first call, so that count must not change
    // afterwards.
    if (bump_colours == nullptr) {
        delete[] tangent_basis;
        tangent_basis = nullptr;
        CalculateTangents(nullptr, &tangent_basis, vertices, &indices);
        bump_colours = new (std::nothrow) float[size_t(n) * 4];
        if (tangent_basis == nullptr || bump_colours == nullptr) {
            delete[] bump_colours;
            bump_colours = nullptr;
            return;
        }
    }
    // One direction, from the mesh's origin to the light, serves all vertices; a light exactly at
    // the origin stays a zero vector and gives 0.5 in each colour channel.
    const V3 l = Normalise({light[0], light[1], light[2]});
    for (unsigned int i = 0; i < n; ++i) {
        float* c = bump_colours + size_t(i) * 4;
        // Maps a cosine of -1..1 to a colour of 0..1. Light straight along the normal, with
        // tangents at right angles to it, gives 0.5, 0.5, 1.
        c[0] = 0.5f * Dot(l, tangent_basis[i]) + 0.5f;
        c[1] = 0.5f * Dot(l, tangent_basis[n + i]) + 0.5f;
        c[2] = 0.5f * Dot(l, vertices->GetNormal(i)) + 0.5f;
        c[3] = 1.0f;
    }
}

void CalculateTangents(Vector4D<float>** tangents, Vector3D<float>** basis, const VertexListBase* vertices,
                       const IndexList<unsigned short>* indices)
{
    if (tangents != nullptr)
        *tangents = nullptr;
    if (basis != nullptr)
        *basis = nullptr;
    if (vertices == nullptr || indices == nullptr)
        return;
    const unsigned int n = vertices->vertex_count;
    // One block holds the tangent sums in its first n entries and the bitangent sums in the next
    // n, the layout basis hands out. The sums have to start at zero because triangles only add to
    // them.
    V3* st = new (std::nothrow) V3[size_t(n) * 2]();
    if (st == nullptr)
        return;
    V3* s = st;
    V3* t = st + n;
    // Comparing k + 2 avoids the wrap that count - 2 would have for a list of 0 or 1 indices, and
    // drops an incomplete last triangle.
    for (unsigned int k = 0; k + 2 < indices->count; k += 3) {
        const unsigned int i1 = indices->indices[k], i2 = indices->indices[k + 1], i3 = indices->indices[k + 2];
        if (i1 >= n || i2 >= n || i3 >= n)
            continue;
        const V3 p1 = vertices->GetCoord(i1), p2 = vertices->GetCoord(i2), p3 = vertices->GetCoord(i3);
        const Vector2D<float> w1 = vertices->GetTexCoord(i1), w2 = vertices->GetTexCoord(i2),
                              w3 = vertices->GetTexCoord(i3);
        const V3 e1 = Sub(p2, p1), e2 = Sub(p3, p1);
        const float s1 = w2.x - w1.x, s2 = w3.x - w1.x, t1 = w2.y - w1.y, t2 = w3.y - w1.y;
        const float area = s1 * t2 - s2 * t1;
        // Texture coordinates that span no area give the triangle no direction.
        if (area == 0.0f)
            continue;
        const float r = 1.0f / area;
        // Solves the two edges for the change of position per unit of each texture coordinate.
        // With edges (2,0,0) and (0,2,0) and texture edges (0.5,0) and (0,0.5), area is 0.25 and r
        // is 4, so sdir is (4,0,0) and tdir (0,4,0).
        const V3 sdir = Mul(Sub(Mul(e1, t2), Mul(e2, t1)), r);
        const V3 tdir = Mul(Sub(Mul(e2, s1), Mul(e1, s2)), r);
        for (unsigned int i : {i1, i2, i3}) {
            AddTo(s[i], sdir);
            AddTo(t[i], tdir);
        }
    }
    if (tangents != nullptr) {
        Vector4D<float>* out = new (std::nothrow) Vector4D<float>[n];
        if (out != nullptr) {
            for (unsigned int i = 0; i < n; ++i) {
                const V3 nrm = vertices->GetNormal(i);
                // Removes the part of the summed tangent that lies along the normal, leaving it
                // perpendicular; this needs normals of unit length.
                const V3 xyz = Normalise(Sub(s[i], Mul(nrm, Dot(nrm, s[i]))));
                // The sign tells whether the texture is mirrored. For normal (0,0,1) and tangent
                // (1,0,0) the cross product is (0,1,0), so a bitangent of (0,1,0) gives 1 and
                // (0,-1,0) gives -1.
                out[i] = {xyz.x, xyz.y, xyz.z, Dot(Cross(nrm, s[i]), t[i]) < 0.0f ? -1.0f : 1.0f};
            }
        }
        *tangents = out;
    }
    // The block itself becomes the caller's result, normalised but not made perpendicular to the
    // normals; without a basis request it is freed here.
    if (basis != nullptr) {
        for (unsigned int i = 0; i < 2 * n; ++i)
            st[i] = Normalise(st[i]);
        *basis = st;
    } else {
        delete[] st;
    }
}

Model::Model(unsigned int id) : id(id), transform(kIdentity)
{
}

Model::~Model()
{
    children.Clear();
    meshes.Clear();
}

void Model::ApplyParameters(const ResourceParameter* slots, unsigned int count)
{
    // The last matching slot wins. Text that is not a number reads as 0, which means no scaling.
    for (unsigned int i = 0; i < count; ++i)
        if (slots[i].name_hash == GenerateHashFromString("scale"))
            scale = float(std::strtod(slots[i].value.c_str(), nullptr));
}

int Model::CreateFromData(const FileData& file)
{
    if (file.data == nullptr)
        return 0;
    // The reader runs to a zero byte; the file's bytes have none at the end.
    char* text = static_cast<char*>(std::malloc(size_t(file.size) + 1));
    if (text == nullptr)
        return 0;
    std::memcpy(text, file.data, file.size);
    text[file.size] = 0;
    unsigned int result;
    {
        // The inner scope ends the parser's life before the text it was given is freed.
        WavefrontParser parser;
        parser.SetDataRoot(PathBuilder::Access().Root(PATH_RESOURCES));
        result = parser.Parse(file.path, text, file.size, *this);
    }
    std::free(text);
    // Only vertex positions are scaled; the transforms of the sub-models keep their translations.
    if (result != 0 && scale != 0.0f) {
        const Vector3D<float> v = {scale, scale, scale};
        for (Model* child : children)
            child->ScaleMeshs(v);
        for (Mesh* mesh : meshes)
            mesh->Scale(v);
    }
    return int(result);
}

void Model::Render()
{
    RAL::PushMatrix();
    RAL::MultMatrix(transform);
    for (Mesh* mesh : meshes)
        mesh->Render();
    for (Model* child : children)
        child->Render();
    RAL::PopMatrix();
}

Model* Model::Clone() const
{
    Model* copy = new Model(id);
    for (Model* child : children) {
        Model* c = child->Clone();
        // The list takes over the new child's reference; when adding fails, that reference is
        // dropped here so the child is not leaked.
        if (copy->children.Add(c) == 0)
            c->Release();
    }
    for (Mesh* mesh : meshes) {
        // A shared mesh needs a reference of its own for the copy, taken only once the list holds
        // it, since clearing the list releases one per entry.
        if (copy->meshes.Add(mesh) != 0)
            mesh->AddRef();
    }
    return copy;
}

void Model::Delete()
{
    meshes.Clear();
    children.Clear();
}

void Model::SetAlpha(float alpha)
{
    for (Model* child : children)
        child->SetAlpha(alpha);
    for (Mesh* mesh : meshes)
        mesh->SetAlpha(alpha);
}

void Model::ScaleMeshs(const Vector3D<float>& v)
{
    for (Model* child : children)
        child->ScaleMeshs(v);
    for (Mesh* mesh : meshes)
        mesh->Scale(v);
}

Model* Model::FindSubModelByID(unsigned int wanted) const
{
    for (Model* child : children)
        if (child->id == wanted)
            return child;
    // The search goes down one branch completely before the next, so a deep match under the first
    // child is returned ahead of a shallower one under the second.
    for (Model* child : children)
        if (Model* found = child->FindSubModelByID(wanted))
            return found;
    return nullptr;
}

void Model::UpdateBumpTangents(const float* light, Matrix4x4<float>* parent)
{
    Matrix4x4<float> world = transform;
    if (parent != nullptr)
        RAL::MultMat(world.m, parent->m, transform.m);
    if (meshes.Count() != 0) {
        // The inverse of a rigid transform: the rotation transposed, then
        // the translation undone.
        const float* m = world.m;
        const V3 d = {light[0] - m[12], light[1] - m[13], light[2] - m[14]};
        // Dot products with the matrix's columns apply the transposed rotation. After a quarter
        // turn about z, with columns (0,1,0) and (-1,0,0), an offset of (0,3,0) becomes (3,0,0).
        const float local[3] = {m[0] * d.x + m[1] * d.y + m[2] * d.z, m[4] * d.x + m[5] * d.y + m[6] * d.z,
                                m[8] * d.x + m[9] * d.y + m[10] * d.z};
        for (Mesh* mesh : meshes)
            mesh->UpdateBumpTangents(local);
    }
    // The light is passed on unconverted because world already contains the whole chain of
    // transforms above the child; passing the local position would apply them twice.
    for (Model* child : children)
        child->UpdateBumpTangents(light, &world);
}

void RegisterModelResources()
{
    Resources::Access().RegisterType<Model>();
}

}  // namespace QM
