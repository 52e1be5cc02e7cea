#pragma once

#include "engine/core/Array.h"
#include "engine/core/FileIO.h"
#include "engine/core/RefCounting.h"
#include "engine/core/Resources.h"
#include "engine/core/Vector.h"
#include "engine/media/VertexList.h"

// Materials, meshes and models: the drawable objects the OBJ reader builds.
// A model holds one reference on each of its meshes and sub-models, a mesh
// one on its material, a material one on each texture; a cloned model shares
// its meshes.

namespace QM {

class Texture2D;

class Material : public RefCounting {
public:
    Material() = default;
    ~Material() override;

    // Colours, shininess and blending into the render layer, and the texture
    // (2D texturing off without one). Below full alpha the material blends.
    void Bind();
    void UnBind() {}

    unsigned int id = 0;  // keyword hash of the material's name
    float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float shininess = 128.0f;
    Texture2D* texture = nullptr;       // one reference held
    Texture2D* bump_texture = nullptr;  // one reference held
    float alpha = 1.0f;                 // the material's overall opacity
};

class Mesh : public RefCounting {
public:
    explicit Mesh(unsigned int id) : id(id) {}
    ~Mesh() override;

    // Material, vertex list, then the indexed triangles; nothing without a list.
    void Render();
    void Scale(const Vector3D<float>& scale);
    void SetAlpha(float alpha);
    // Per-vertex colours that encode the direction to the light (in the
    // mesh's space) in each vertex's tangent space; only for a mesh with a
    // list, a material and a bump texture.
    void UpdateBumpTangents(const float* light);

    unsigned int id;                     // keyword hash of the object's name
    VertexListBase* vertices = nullptr;  // owned
    IndexList<unsigned short> indices;   // its array owned
    Material* material = nullptr;        // one reference held
    float* bump_colours = nullptr;       // red, green, blue, alpha per vertex; made on first use
    // Tangents then bitangents, one each per vertex; made on first use.
    Vector3D<float>* tangent_basis = nullptr;
};

typedef Array<Mesh*, DeletePolicy_Release, UniquePolicy_UniqueDontCare, AllocPolicy_Malloc<Mesh*, 32u> > MeshList;
class Model;
typedef Array<Model*, DeletePolicy_Release, UniquePolicy_UniqueDontCare, AllocPolicy_Malloc<Model*, 32u> > ModelList;

// A model of the catalogue's "models" group: meshes drawn under the model's
// transform, then its sub-models under theirs.
class Model : public RefCounting {
public:
    static constexpr ResourceType resource_type = ResourceType_Model;

    explicit Model(unsigned int id);
    // Sub-models go first (last to first), then the meshes.
    ~Model() override;

    // "scale": every position is multiplied by it once the model is read.
    void ApplyParameters(const ResourceParameter* slots, unsigned int count);
    // Reads the OBJ file (with its materials and hierarchy) into this model;
    // 0 when that fails.
    int CreateFromData(const FileData& file);
    // Models have no render-layer objects of their own: their textures sleep
    // and wake through the catalogue.
    bool IsCreated() const { return true; }
    void Sleep() {}

    void Render();
    // A new model with the same id and copies of the sub-models, sharing the
    // meshes; its transform is the identity and its scale 0.
    Model* Clone() const;
    // Releases the meshes and the sub-models.
    void Delete();
    // Sub-models first, then the own meshes.
    void SetAlpha(float alpha);
    void ScaleMeshs(const Vector3D<float>& scale);
    // A descendant with that id, the direct sub-models first; the model's
    // own id is not compared. Null when none.
    Model* FindSubModelByID(unsigned int id) const;
    // light is a position in the parent's space (world space without one).
    void UpdateBumpTangents(const float* light, Matrix4x4<float>* parent);

    unsigned int id;
    MeshList meshes;
    ModelList children;
    Matrix4x4<float> transform;  // column-major; identity by default
    float scale = 0.0f;          // 0: no scaling
};

// Per-vertex tangent space by Lengyel's method over the triangles of the
// index list. tangents (when not null) receives one (x, y, z, handedness) per
// vertex, basis (when not null) the normalised tangents followed by the
// bitangents; the caller frees them with delete[]. Triangles whose indices
// lie outside the list, or whose texture coordinates span no area, add
// nothing.
void CalculateTangents(Vector4D<float>** tangents, Vector3D<float>** basis, const VertexListBase* vertices,
                       const IndexList<unsigned short>* indices);

// Makes the catalogue create Model payloads for its group "models".
void RegisterModelResources();

}  // namespace QM
