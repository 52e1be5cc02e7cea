#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/QM2String.h"

// Wavefront OBJ models with their MTL material files and an optional
// hierarchy file (the model's name with the extension "hir").
//
// The reader is a one-pass line scanner: a command is known by the sum of the
// character codes of its word, each "o" object becomes one mesh (data before
// the first "o" makes an unnamed one), a face has at most four corners, and
// face indices count across the whole file. Lines starting with '#' are
// comments. Objects with more than 65536 vertices are left out: indices are
// 16 bits wide.
//
// Hierarchy files group the meshes into movable sub-models, in words of our
// own:
//   - name      attach the mesh "name" to the current model
//   del name    remove the mesh "name" from the pool
//   root        the root model becomes current again
//   parent name descend into the sub-model made for the mesh "name"
// Only meshes that a hierarchy file attaches survive it.

namespace QM {

class Model;

// Vertex components of a mesh.
enum WavefrontLayout : uint32_t {
    WavefrontLayout_Positions = 1,
    WavefrontLayout_Normals = 2,
    WavefrontLayout_TexCoords = 4,
};

// How deep material and hierarchy files may name further files.
inline constexpr unsigned int wavefront_max_nesting = 8;
inline constexpr unsigned int wavefront_max_vertices = 65536;

struct WavefrontMaterial {
    uint32_t id = 0;  // keyword hash of the name
    float diffuse[4] = {1, 1, 1, 1};
    float shininess = 128;
    uint32_t texture = 0;  // catalogue id of the texture, 0 none
    uint32_t bump = 0;
};

struct WavefrontMesh {
    uint32_t id = 0;  // keyword hash of the object's name
    uint32_t layout = 0;
    int material = -1;  // index into WavefrontData::materials
    // 8 floats a vertex: position, texture coordinate, normal (0 where the
    // layout lacks them); in the order of first use by the faces, or all
    // positions in file order for positions-only objects.
    std::vector<float> vertices;
    std::vector<uint16_t> indices;  // three a triangle

    unsigned int VertexCount() const { return unsigned(vertices.size() / 8); }
};

// A model node: the meshes it draws (indices into WavefrontData::meshes; a
// mesh may be drawn by several nodes) and its sub-models.
struct WavefrontNode {
    uint32_t id = 0;
    std::vector<int> meshes;
    std::vector<std::unique_ptr<WavefrontNode>> children;
};

// What a parse makes of a model file.
struct WavefrontData {
    std::vector<WavefrontMesh> meshes;
    std::vector<WavefrontMaterial> materials;
    WavefrontNode root;
};

class WavefrontParser {
public:
    WavefrontParser() = default;
    WavefrontParser(const WavefrontParser&) = delete;
    WavefrontParser& operator=(const WavefrontParser&) = delete;

    // The text ends at its length or its first zero byte; path is the file's
    // own, which finds its material and hierarchy files. Returns 1: nothing
    // in a text makes the parse fail.
    unsigned int Parse(const TString& path, const char* text, unsigned int length, WavefrontData& model);
    // The same into a model: its meshes (each with a vertex list, 16-bit
    // indices and a material whose textures come from the catalogue) and its
    // sub-models.
    unsigned int Parse(const TString& path, const char* text, unsigned int length, Model& model);
    // The folder that material files may name a way into ("../" included)
    // but not out of; without one, the model file's own folder. The
    // catalogue gives its data folder.
    void SetDataRoot(const TString& folder) { data_root = folder; }

private:
    explicit WavefrontParser(unsigned int depth) : depth(depth) {}

    struct Corner {
        uint32_t position, texcoord, normal;  // local; none = ~0u
    };

    bool NextLine();
    uint32_t CommandSum(const char* word_end) const;
    void NewMesh(const char* name_start, const char* name_end, const char* count_from);
    void PreCount(const char* from);
    void BuildMesh();
    void AddFloats(std::vector<float>& array, uint32_t& read, uint32_t count, unsigned int n, const char* p);
    void AddFace();
    bool ReadCorner(const char*& p, Corner& corner);
    uint32_t Local(long long index, uint32_t base, uint32_t read, uint32_t count) const;
    void NewMaterial();
    void AssignMaterial();
    void LoadMaterials(const TString& path);
    void LoadHirarchy(const TString& path);
    int GetHirMesh() const;
    uint32_t NameHash() const;
    WavefrontMaterial* CurrentMaterial();

    unsigned int depth = 0;
    TString data_root;
    WavefrontData* model = nullptr;
    // The current line: [line, line_end), without its line feed; name is the
    // first byte after the command word and its single space.
    const char* cursor = nullptr;
    const char* end = nullptr;
    const char* line = nullptr;
    const char* line_end = nullptr;
    const char* name = nullptr;

    // The object being read.
    bool mesh_open = false;
    WavefrontMesh mesh;
    bool material_fixed = false;  // its faces have begun: usemtl no longer changes it
    uint32_t position_count = 0, normal_count = 0, texcoord_count = 0, face_lines = 0;
    uint32_t position_base = 1, normal_base = 1, texcoord_base = 1;
    uint32_t positions_read = 0, normals_read = 0, texcoords_read = 0;
    std::vector<float> positions, normals, texcoords;
    std::vector<Corner> corners;  // three a triangle

    int current_material = -1;
    std::vector<int> materials;  // this file's, in order of definition

    // Hierarchy files: the meshes to place and the node commands add to.
    std::vector<int> pool;
    WavefrontNode* current_node = nullptr;
};

}  // namespace QM
