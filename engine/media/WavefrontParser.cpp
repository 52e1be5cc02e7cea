/*
 * Turns Wavefront text into WavefrontData, and from there into a Model tree. Parse goes line by
 * line: NewMesh opens an object and pre-counts its lines, the vertex and face commands fill the
 * parser's arrays, and BuildMesh, run at the next object or at the end, makes vertices and 16-bit
 * indices of them. Material and hierarchy files are read by nested parsers that append to the same
 * WavefrontData but keep their own cursor, object and index bases, so the outer parse goes on
 * undisturbed. The hierarchy file comes last, since it regroups meshes already built. ModelBuilder
 * then makes the reference-counted objects.
 */
#include "engine/media/WavefrontParser.h"

#include <charconv>
#include <cstring>
#include <utility>

#include "engine/core/FileIO.h"
#include "engine/core/Hash.h"
#include "engine/core/Resources.h"
#include "engine/core/StringPairs.h"
#include "engine/media/Model.h"
#include "engine/media/Texture.h"
#include "engine/media/VertexList.h"

namespace QM {

namespace {

// Command words by the sum of their character codes.
enum : uint32_t {
    // The sum does not depend on letter order: "vn" is 118 + 110 = 228. A word added here needs a
    // sum that no other entry has, or its case in Parse would clash.
    Command_Position = 118,        // "v"
    Command_Normal = 228,          // "vn"
    Command_TexCoord = 234,        // "vt"
    Command_Face = 102,            // "f"
    Command_Object = 111,          // "o"
    Command_MaterialFile = 644,    // "mtllib"
    Command_NewMaterial = 663,     // "newmtl"
    Command_UseMaterial = 666,     // "usemtl"
    Command_Diffuse = 175,         // "Kd"
    Command_Shininess = 193,       // "Ns"
    Command_DiffuseMap = 588,      // "map_Kd"
    Command_BumpMap = 436,         // "bump"
    Command_Attach = 45,           // "-"
    Command_Remove = 309,          // "del"
    Command_Root = 452,            // "root"
    Command_Descend = 650,         // "parent"
};

// Marks an absent or out-of-range index. It is the largest uint32_t, so no local index below a
// 32-bit count can equal it.
constexpr uint32_t none = ~0u;

inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

inline const char* SkipBlanks(const char* p, const char* e)
{
    while (p < e && IsBlank(*p))
        ++p;
    return p;
}

inline const char* SkipToBlank(const char* p, const char* e)
{
    while (p < e && !IsBlank(*p))
        ++p;
    return p;
}

// A number as the C library reads it, then on past the rest of its word; a
// missing number reads as 0.
inline float ReadFloat(const char*& p, const char* e)
{
    p = SkipBlanks(p, e);
    // from_chars accepts no leading '+', so it is stepped over here.
    const char* s = p < e && *p == '+' ? p + 1 : p;
    float v = 0.0f;
    std::from_chars_result r = std::from_chars(s, e, v);
    if (r.ec != std::errc())
        v = 0.0f;
    // Goes on from the start of the word, not from where the number stopped: "1.5x" gives 1.5, and
    // one call uses up one word.
    p = SkipToBlank(p, e);
    return v;
}

// A face index: optional sign, digits. False when there are no digits.
inline bool ReadIndex(const char*& p, const char* e, long long& out)
{
    bool negative = false;
    if (p < e && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    // A character below '0' wraps to a large unsigned value, so one comparison covers both ends of
    // the range.
    if (p >= e || unsigned(*p - '0') > 9)
        return false;
    long long v = 0;
    for (; p < e && unsigned(*p - '0') <= 9; ++p) {
        // Further digits are dropped once the value reaches 2^40, so a long number cannot
        // overflow. What remains is still beyond any 32-bit count, and Local turns it down.
        if (v < (1LL << 40))
            v = v * 10 + (*p - '0');
    }
    out = negative ? -v : v;
    return true;
}

// The sum of a line's command word, after any leading blanks; 0 for blank
// lines and '#' comments. word_end receives the end of the word.
inline uint32_t CommandOf(const char* l, const char* le, const char*& word_end)
{
    while (l < le && (*l == ' ' || *l == '\t'))
        ++l;
    word_end = l;
    if (l == le || *l == '#')
        return 0;
    uint32_t sum = 0;
    for (; word_end < le && !IsBlank(*word_end); ++word_end)
        sum += static_cast<unsigned char>(*word_end);
    return sum;
}

// Where the object's corners found their vertex numbers.
class CornerTable {
public:
    // An open-addressing hash table. The slot count is a power of two, so that mask can replace a
    // division, and at least twice the corner count, so that a probe always meets a free slot: 100
    // corners get 256 slots. A slot holds a vertex number, or -1 while free.
    explicit CornerTable(size_t corners)
    {
        size_t n = 16;
        while (n < corners * 2)
            n <<= 1;
        slots.assign(n, -1);
        mask = n - 1;
    }

    // The vertex number of (p, t, n); when the triple is new, next becomes
    // its number and is_new is set.
    int Find(uint32_t p, uint32_t t, uint32_t n, int next, bool& is_new)
    {
        uint32_t h = p * 0x9E3779B1u ^ (t + 0x7F4A7C15u) * 0x85EBCA77u ^ (n + 0x165667B1u) * 0xC2B2AE3Du;
        // Brings high bits down, since the mask looks at the low ones.
        h ^= h >> 15;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            int v = slots[i];
            if (v < 0) {
                slots[i] = next;
                // keys is indexed by vertex number, so next must equal the number of triples
                // stored so far.
                keys.push_back({p, t, n});
                is_new = true;
                return next;
            }
            const Key& k = keys[size_t(v)];
            if (k.p == p && k.t == t && k.n == n) {
                is_new = false;
                return v;
            }
        }
    }

private:
    struct Key {
        uint32_t p, t, n;
    };
    std::vector<int> slots;
    std::vector<Key> keys;
    size_t mask;
};

// Makes the model objects of a parse, each once: meshes and materials that no
// node uses are never made.
class ModelBuilder {
public:
    explicit ModelBuilder(const WavefrontData& data)
        : data(data), meshes(data.meshes.size(), nullptr), materials(data.materials.size(), nullptr)
    {
    }

    // Runs at the end of the statement in Parse that made the builder. Meshes and materials in use
    // live on through the references that models and meshes took for themselves.
    ~ModelBuilder()
    {
        // Each object was made with one reference, which the builder held.
        for (Mesh* m : meshes) {
            if (m != nullptr)
                m->Release();
        }
        for (Material* m : materials) {
            if (m != nullptr)
                m->Release();
        }
    }

    // Copies a node into a model and recurses into its children. A mesh may stand in several
    // nodes, so each list entry takes its own reference, given back when Add returns 0.
    void Fill(const WavefrontNode& node, Model& model)
    {
        for (int index : node.meshes) {
            Mesh* mesh = MeshOf(index);
            mesh->AddRef();
            if (model.meshes.Add(mesh) == 0)
                mesh->Release();
        }
        for (const auto& child : node.children) {
            // The reference a new sub-model starts with passes to the children list, so no AddRef
            // is needed; it is released when Add returns 0.
            Model* sub = new Model(child->id);
            Fill(*child, *sub);
            if (model.children.Add(sub) == 0)
                sub->Release();
        }
    }

private:
    // Takes a reference for the material that will hold the texture. Id 0 or a request that finds
    // nothing gives null, and the material goes without.
    static Texture2D* TextureOf(uint32_t id)
    {
        Texture2D* texture = id != 0 ? Resources::Access().Request<Texture2D>(id) : nullptr;
        if (texture != nullptr)
            texture->AddRef();
        return texture;
    }

    // The material is made at the first request and kept in its slot, so meshes with the same
    // index share one object.
    Material* MaterialOf(int index)
    {
        Material*& made = materials[size_t(index)];
        if (made == nullptr) {
            const WavefrontMaterial& m = data.materials[size_t(index)];
            made = new Material();
            made->id = m.id;
            std::memcpy(made->diffuse, m.diffuse, sizeof made->diffuse);
            made->shininess = m.shininess;
            made->texture = TextureOf(m.texture);
            made->bump_texture = TextureOf(m.bump);
        }
        return made;
    }

    // Makes the mesh at its first use; later nodes get the same object. The reference into the
    // vector stays valid because the constructor gave the vector its final size.
    Mesh* MeshOf(int index)
    {
        Mesh*& made = meshes[size_t(index)];
        if (made != nullptr)
            return made;
        const WavefrontMesh& m = data.meshes[size_t(index)];
        made = new Mesh(m.id);
        const bool normals = (m.layout & WavefrontLayout_Normals) != 0;
        const bool texcoords = (m.layout & WavefrontLayout_TexCoords) != 0;
        VertexListBase* list;
        if (normals && texcoords)
            list = new VertexList<float, 3u, float, 2u, unsigned char, 0u, float, 3u>();
        else if (texcoords)
            list = new VertexList<float, 3u, float, 2u, unsigned char, 0u, float, 0u>();
        else if (normals)
            list = new VertexList<float, 3u, float, 0u, unsigned char, 0u, float, 3u>();
        else
            list = new VertexList<float, 3u, float, 0u, unsigned char, 0u, float, 0u>();
        const unsigned int n = m.VertexCount();
        list->Allocate(n);
        const float* v = m.vertices.data();
        // Parsed vertices lie 8 floats apart whatever the layout: position at 0, texture
        // coordinate at 3, normal at 5.
        for (unsigned int i = 0; i < n; ++i, v += 8) {
            if (normals || texcoords)
                list->Vertex_3p2t3n(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
            else
                list->Vertex_3p(v[0], v[1], v[2]);
        }
        made->vertices = list;
        if (made->indices.Allocate(unsigned(m.indices.size())) && !m.indices.empty())
            std::memcpy(made->indices.indices, m.indices.data(), m.indices.size() * sizeof(uint16_t));
        if (m.material >= 0) {
            // The mesh takes its own reference beside the builder's, which ends with the builder.
            made->material = MaterialOf(m.material);
            made->material->AddRef();
        }
        return made;
    }

    const WavefrontData& data;
    std::vector<Mesh*> meshes;
    std::vector<Material*> materials;
};

}  // namespace

unsigned int WavefrontParser::Parse(const TString& path, const char* text, unsigned int length, Model& target)
{
    WavefrontData data;
    unsigned int result = Parse(path, text, length, data);
    // The temporary builder is destroyed at the end of this statement, while data, which it refers
    // to, still exists.
    ModelBuilder(data).Fill(data.root, target);
    return result;
}

unsigned int WavefrontParser::Parse(const TString& path, const char* text, unsigned int length,
                                    WavefrontData& target)
{
    // Resets the parser's own reading state but clears neither target nor pool: nested parses
    // append to a target already in use, and LoadHirarchy fills pool beforehand.
    model = &target;
    materials.clear();
    current_material = -1;
    current_node = &target.root;
    position_base = normal_base = texcoord_base = 1;
    mesh_open = false;
    // A null text is read as an empty one, whatever length says.
    cursor = text != nullptr ? text : "";
    const char* zero = static_cast<const char*>(std::memchr(cursor, 0, text != nullptr ? length : 0));
    end = zero != nullptr ? zero : cursor + (text != nullptr ? length : 0);

    while (NextLine()) {
        const char* word_end = nullptr;
        uint32_t command = CommandOf(line, line_end, word_end);
        if (command == 0)
            continue;
        // Steps over exactly one byte after the word and is empty when the line ends there. Number
        // commands start from word_end instead, as ReadFloat skips blanks itself.
        name = word_end < line_end ? word_end + 1 : line_end;
        const char* p = word_end;

        switch (command) {
        case Command_Position:
            // Data ahead of any "o" line opens the unnamed object. Counting starts at this very
            // line, which is itself one of the lines to count. Material and hierarchy commands
            // open no mesh.
            if (!mesh_open)
                NewMesh(nullptr, nullptr, line);
            AddFloats(positions, positions_read, position_count, 3, p);
            break;
        case Command_Normal:
            if (!mesh_open)
                NewMesh(nullptr, nullptr, line);
            AddFloats(normals, normals_read, normal_count, 3, p);
            break;
        case Command_TexCoord:
            if (!mesh_open)
                NewMesh(nullptr, nullptr, line);
            AddFloats(texcoords, texcoords_read, texcoord_count, 2, p);
            break;
        case Command_Face:
            if (!mesh_open)
                NewMesh(nullptr, nullptr, line);
            AddFace();
            break;
        case Command_Object:
            // NextLine has already moved cursor to the following line; counting from the "o" line
            // itself would stop at once.
            NewMesh(name, line_end, cursor);
            break;
        case Command_MaterialFile:
            LoadMaterials(path);
            break;
        case Command_NewMaterial:
            NewMaterial();
            break;
        case Command_UseMaterial:
            AssignMaterial();
            break;
        case Command_Diffuse:
            if (WavefrontMaterial* m = CurrentMaterial()) {
                // Missing numbers read as 0, so "Kd 0.5" gives 0.5, 0, 0. The fourth component
                // keeps its default of 1.
                for (int i = 0; i < 3; ++i)
                    m->diffuse[i] = ReadFloat(p, line_end);
            }
            break;
        case Command_Shininess:
            if (WavefrontMaterial* m = CurrentMaterial()) {
                float v = ReadFloat(p, line_end);
                // Limits the value to 0 to 1000, a NaN falling to 0, before it is scaled: 50
                // becomes 64.
                v = v > 0.0f ? (v < 1000.0f ? v : 1000.0f) : 0.0f;
                m->shininess = v * 0.01f * 128.0f;
            }
            break;
        case Command_DiffuseMap:
        case Command_BumpMap:
            if (WavefrontMaterial* m = CurrentMaterial()) {
                unsigned int n = unsigned(line_end - name);
                uint32_t id = n > 0 ? GenerateHashFromString_StopAtChar(name, n, '.') : GenerateHashFromString("");
                (command == Command_DiffuseMap ? m->texture : m->bump) = id;
            }
            break;
        case Command_Attach:
            if (current_node != nullptr) {
                // The mesh stays in the pool, so further nodes can attach it too.
                int found = GetHirMesh();
                if (found >= 0)
                    current_node->meshes.push_back(found);
            }
            break;
        case Command_Remove: {
            // An unknown name gives -1, which matches no pool entry, so nothing is removed.
            int found = GetHirMesh();
            for (size_t i = 0; i < pool.size(); ++i) {
                if (pool[i] == found) {
                    pool.erase(pool.begin() + long(i));
                    break;
                }
            }
            break;
        }
        case Command_Root:
            current_node = &model->root;
            break;
        case Command_Descend: {
            int found = GetHirMesh();
            if (current_node == nullptr || found < 0)
                break;
            uint32_t id = model->meshes[size_t(found)].id;
            WavefrontNode* child = nullptr;
            // A second "parent" with the same name under the same node goes back into the
            // sub-model already made.
            for (auto& c : current_node->children) {
                if (c->id == id) {
                    child = c.get();
                    break;
                }
            }
            if (child == nullptr) {
                // Nodes are held by unique_ptr, so current_node stays valid when a children list
                // grows.
                current_node->children.emplace_back(new WavefrontNode());
                child = current_node->children.back().get();
                child->id = id;
                child->meshes.push_back(found);
                // The sub-model now draws the mesh. If the current node had attached it earlier,
                // that entry is taken out, so the mesh moves instead of being drawn twice.
                std::vector<int>& own = current_node->meshes;
                for (size_t i = 0; i < own.size(); ++i) {
                    if (own[i] == found) {
                        own.erase(own.begin() + long(i));
                        break;
                    }
                }
            }
            current_node = child;
            break;
        }
        default:
            break;
        }
    }
    // The last object has no "o" line after it to finish it.
    if (mesh_open)
        BuildMesh();
    // Assigning fresh vectors gives the memory back, which clear() would not, before the hierarchy
    // file is read.
    positions = std::vector<float>();
    normals = std::vector<float>();
    texcoords = std::vector<float>();
    corners = std::vector<Corner>();
    LoadHirarchy(path);
    return 1;
}

// Moves cursor on before the line is handled, which the counting for "o" lines relies on. The line
// feed and any carriage returns before it are left out; a last line without a feed runs to end.
bool WavefrontParser::NextLine()
{
    if (cursor >= end)
        return false;
    line = cursor;
    const char* feed = static_cast<const char*>(std::memchr(cursor, '\n', size_t(end - cursor)));
    cursor = feed != nullptr ? feed + 1 : end;
    line_end = feed != nullptr ? feed : end;
    while (line_end > line && line_end[-1] == '\r')
        --line_end;
    return true;
}

// Takes the same hash as NewMesh does for object names, so that names in hierarchy files can be
// compared with mesh ids.
uint32_t WavefrontParser::NameHash() const
{
    unsigned int n = unsigned(line_end - name);
    return n > 0 ? GenerateHashFromString_StopAtWhitespace(name, n) : GenerateHashFromString("");
}

void WavefrontParser::NewMesh(const char* name_start, const char* name_end, const char* count_from)
{
    // The previous object must be finished first: BuildMesh needs its counts and arrays, which
    // PreCount is about to overwrite.
    if (mesh_open)
        BuildMesh();
    mesh = WavefrontMesh();
    if (name_start != nullptr && name_end > name_start)
        mesh.id = GenerateHashFromString_StopAtWhitespace(name_start, unsigned(name_end - name_start));
    else
        mesh.id = GenerateHashFromString("");
    mesh_open = true;
    material_fixed = false;
    PreCount(count_from);
}

// Counts the object's data lines from the given line up to the next "o"
// line, without moving the cursor, so that every array is allocated once.
void WavefrontParser::PreCount(const char* from)
{
    position_count = normal_count = texcoord_count = face_lines = 0;
    positions_read = normals_read = texcoords_read = 0;
    // Lines are told apart by CommandOf, as in Parse, so both passes agree on what each line is. A
    // carriage return is still on the line here, but it ends a word like a blank.
    for (const char* l = from; l < end;) {
        const char* feed = static_cast<const char*>(std::memchr(l, '\n', size_t(end - l)));
        const char* le = feed != nullptr ? feed : end;
        const char* word_end = nullptr;
        uint32_t command = CommandOf(l, le, word_end);
        if (command == Command_Object)
            break;
        position_count += command == Command_Position;
        normal_count += command == Command_Normal;
        texcoord_count += command == Command_TexCoord;
        face_lines += command == Command_Face;
        l = feed != nullptr ? feed + 1 : end;
    }
    // The layout is settled before any face is read, because ReadCorner uses it to decide which
    // indices to heed.
    mesh.layout = (position_count > 0 ? uint32_t(WavefrontLayout_Positions) : 0u) |
                  (normal_count > 0 ? uint32_t(WavefrontLayout_Normals) : 0u) |
                  (texcoord_count > 0 ? uint32_t(WavefrontLayout_TexCoords) : 0u);
    positions.assign(size_t(position_count) * 3, 0.0f);
    normals.assign(size_t(normal_count) * 3, 0.0f);
    texcoords.assign(size_t(texcoord_count) * 2, 0.0f);
    corners.clear();
    // A face line adds at most six corners, the two triangles of a quad, so ten face lines reserve
    // 60.
    corners.reserve(size_t(face_lines) * 6);
}

void WavefrontParser::AddFloats(std::vector<float>& array, uint32_t& read, uint32_t count, unsigned int n,
                                const char* p)
{
    // More lines than the pre-count found cannot happen; the bound stays.
    if (read < count) {
        float* out = array.data() + size_t(read) * n;
        for (unsigned int i = 0; i < n; ++i)
            out[i] = ReadFloat(p, line_end);
    }
    // Counts the lines read so far, the point from which negative face indices go back.
    ++read;
}

// 0-based within the object: positive indices count across the file from 1,
// negative ones back from the last one read. none when outside the object.
uint32_t WavefrontParser::Local(long long index, uint32_t base, uint32_t read, uint32_t count) const
{
    // With four positions in earlier objects base is 5, so index 6 gives 1; with three read so
    // far, -1 gives 2. A positive index may name a line still to come in the object, since the
    // values are fetched later, in BuildMesh.
    long long local = index > 0 ? index - (long long)base : (long long)read + index;
    return index != 0 && local >= 0 && local < (long long)count ? uint32_t(local) : none;
}

// One corner: position[/[texcoord][/normal]]. False without a position.
bool WavefrontParser::ReadCorner(const char*& p, Corner& corner)
{
    long long v = 0;
    corner = {none, none, none};
    bool valid = true;
    if (!ReadIndex(p, line_end, v))
        return false;
    corner.position = Local(v, position_base, positions_read, position_count);
    valid = corner.position != none;
    if (p < line_end && *p == '/') {
        ++p;
        // In an object without texture coordinates the index is read but ignored, and stays none.
        // In "3//7" no digits stand here, so the second slash follows at once and 7 is the normal.
        if (ReadIndex(p, line_end, v) && (mesh.layout & WavefrontLayout_TexCoords) != 0) {
            corner.texcoord = Local(v, texcoord_base, texcoords_read, texcoord_count);
            valid = valid && corner.texcoord != none;
        }
        if (p < line_end && *p == '/') {
            ++p;
            if (ReadIndex(p, line_end, v) && (mesh.layout & WavefrontLayout_Normals) != 0) {
                corner.normal = Local(v, normal_base, normals_read, normal_count);
                valid = valid && corner.normal != none;
            }
        }
    }
    p = SkipToBlank(p, line_end);
    // An index outside the object spoils the face; the line is still read.
    if (!valid)
        corner.position = none;
    return true;
}

// Up to four corners; a longer polygon is cut to the quad of its first four.
// A face with a corner outside the object, or with fewer than three corners,
// is left out.
void WavefrontParser::AddFace()
{
    // Set before the face is checked, so even a face that is left out ends the choice of material.
    material_fixed = true;
    Corner c[4];
    unsigned int n = 0;
    bool valid = true;
    const char* p = name;
    for (;;) {
        p = SkipBlanks(p, line_end);
        if (p >= line_end || n == 4)
            break;
        // A word that does not begin with an index ends the face but keeps the corners before it:
        // "f 1 2 3 # x" is still a triangle.
        if (!ReadCorner(p, c[n]))
            break;
        valid = valid && c[n].position != none;
        ++n;
    }
    // The capacity test holds corners to the room PreCount reserved, so the array is not
    // reallocated.
    if (!valid || n < 3 || corners.size() + 6 > corners.capacity())
        return;
    if (n == 3) {
        corners.push_back(c[0]);
        corners.push_back(c[1]);
        corners.push_back(c[2]);
    } else {
        // Cuts the quad along the diagonal from corner 0 to corner 2. The triangle 1, 2, 0 is 0,
        // 1, 2 begun one corner later, so both halves keep the winding of the quad.
        corners.push_back(c[1]);
        corners.push_back(c[2]);
        corners.push_back(c[0]);
        corners.push_back(c[0]);
        corners.push_back(c[2]);
        corners.push_back(c[3]);
    }
}

void WavefrontParser::BuildMesh()
{
    mesh_open = false;
    // The bases advance even when the object is then left out for its size, since later indices
    // count its lines too. A first object with 4 positions moves position_base from 1 to 5.
    position_base += position_count;
    normal_base += normal_count;
    texcoord_base += texcoord_count;

    // With positions alone, the position index already identifies a vertex, so there are no
    // triples to merge.
    bool shared = (mesh.layout & (WavefrontLayout_Normals | WavefrontLayout_TexCoords)) != 0;
    std::vector<float>& out = mesh.vertices;
    std::vector<uint16_t>& indices = mesh.indices;
    indices.resize(corners.size());
    if (!shared) {
        // All positions in file order, used or not; the corners index them.
        if (position_count > wavefront_max_vertices)
            return;
        out.assign(size_t(position_count) * 8, 0.0f);
        for (uint32_t i = 0; i < position_count; ++i)
            std::memcpy(&out[size_t(i) * 8], &positions[size_t(i) * 3], 3 * sizeof(float));
        // AddFace lets no corner without a position through, and with at most 65536 positions the
        // largest index is 65535, which fits.
        for (size_t i = 0; i < corners.size(); ++i)
            indices[i] = uint16_t(corners[i].position);
    } else {
        // Corners equal in all three indices share a vertex; vertices come
        // in the order of first use.
        CornerTable table(corners.size());
        // Serves both as the number of vertices made and as the number for the next one, which is
        // the order CornerTable needs.
        int count = 0;
        out.reserve(corners.size() * 8);
        for (size_t i = 0; i < corners.size(); ++i) {
            const Corner& c = corners[i];
            bool is_new = false;
            int v = table.Find(c.position, c.texcoord, c.normal, count, is_new);
            if (is_new) {
                // Vertices 0 to 65535 use up the 16-bit indices. One more, and the object is
                // dropped before it reaches the model.
                if (uint32_t(count) == wavefront_max_vertices)
                    return;
                ++count;
                // Starts at zero, which stands for any component the corner lacks.
                float vertex[8] = {};
                std::memcpy(vertex, &positions[size_t(c.position) * 3], 3 * sizeof(float));
                if (c.texcoord != none)
                    std::memcpy(vertex + 3, &texcoords[size_t(c.texcoord) * 2], 2 * sizeof(float));
                if (c.normal != none)
                    std::memcpy(vertex + 5, &normals[size_t(c.normal) * 3], 3 * sizeof(float));
                out.insert(out.end(), vertex, vertex + 8);
            }
            indices[i] = uint16_t(v);
        }
    }
    // Each finished mesh is first listed at the root node, by index; a hierarchy file may regroup
    // it later. The moved-from mesh is then replaced by a fresh one.
    model->meshes.push_back(std::move(mesh));
    model->root.meshes.push_back(int(model->meshes.size() - 1));
    mesh = WavefrontMesh();
}

// Null until this file has had a "newmtl" line. The pointer leads into a vector that NewMaterial
// and nested files can grow, so it is fetched anew for each line and must not be kept.
WavefrontMaterial* WavefrontParser::CurrentMaterial()
{
    return current_material >= 0 ? &model->materials[size_t(current_material)] : nullptr;
}

void WavefrontParser::NewMaterial()
{
    WavefrontMaterial m;
    m.id = NameHash();
    model->materials.push_back(m);
    current_material = int(model->materials.size() - 1);
    // Listed for this file's own "usemtl" lines and, through LoadMaterials, for those of the file
    // that named this one.
    materials.push_back(current_material);
}

void WavefrontParser::AssignMaterial()
{
    if (!mesh_open || material_fixed)
        return;
    uint32_t id = NameHash();
    // An unknown name undoes an earlier choice. Where two materials share a name, the first in the
    // list wins.
    mesh.material = -1;
    for (int m : materials) {
        if (model->materials[size_t(m)].id == id) {
            mesh.material = m;
            break;
        }
    }
}

// Searches the pool and not all meshes, so a mesh taken out by "del" is no longer found. Outside
// hierarchy files the pool is empty and the answer is -1.
int WavefrontParser::GetHirMesh() const
{
    uint32_t id = NameHash();
    for (int m : pool) {
        if (model->meshes[size_t(m)].id == id)
            return m;
    }
    return -1;
}

namespace {

// Appends a relative name to a folder inside root (both ending with '/'),
// resolving "." and ".." as it goes; false when the result would leave root.
bool JoinInsideRoot(const TString& root, const TString& folder, const TString& name, TString& out)
{
    out.Set(folder);
    const char* text = name.c_str();
    const unsigned int n = name.Length();
    for (unsigned int start = 0; start < n;) {
        const char* slash = static_cast<const char*>(std::memchr(text + start, '/', n - start));
        const unsigned int stop = slash != nullptr ? unsigned(slash - text) : n;
        const unsigned int length = stop - start;
        const bool last = slash == nullptr;
        if (length == 0 || (length == 1 && text[start] == '.')) {
            // an empty or "." component stays where it is
        } else if (length == 2 && text[start] == '.' && text[start + 1] == '.') {
            // out still begins with root here, so once it is no longer than root, another ".."
            // would leave it.
            if (out.Length() <= root.Length())
                return false;
            // The closing '/' goes first, so that RemoveFileName takes off the last folder:
            // "data/cars/" becomes "data/cars" and then "data/".
            out.Truncate(out.Length() - 1);
            RemoveFileName(out);
        } else {
            out.Concat(text + start, length);
            if (!last)
                out.Concat('/');
        }
        start = stop + 1;
    }
    // A name that ends in a folder names no file.
    return !out.IsEmpty() && out[out.Length() - 1] != '/';
}

}  // namespace

// The rest of the line names the file, spaces included. It comes from the
// data, so it must stay inside the data root once "." and ".." are resolved.
void WavefrontParser::LoadMaterials(const TString& path)
{
    // Depths run from 0 to 7, so files that name each other are not followed forever.
    if (depth + 1 >= wavefront_max_nesting)
        return;
    TString file;
    file.Set(name, unsigned(line_end - name));
    // Backslashes are taken as folder separators, so the tests and the join below deal with '/'
    // alone.
    for (unsigned int i = 0; i < file.Length(); ++i) {
        if (file[i] == '\\')
            file[i] = '/';
    }
    // A name with a leading '/' or a ':' is not relative to the model's folder. Such a line is
    // passed over, and the parse goes on.
    if (file.IsEmpty() || file[0] == '/' || std::memchr(file.c_str(), ':', file.Length()) != nullptr ||
        std::memchr(file.c_str(), 0, file.Length()) != nullptr)
        return;
    TString folder(path);
    RemoveFileName(folder);
    // The model must itself lie in the root for ".." to be judged against it.
    const TString& root = !data_root.IsEmpty() && folder.Length() >= data_root.Length() &&
                                  std::strncmp(folder.c_str(), data_root.c_str(), data_root.Length()) == 0
                              ? data_root
                              : folder;
    TString full;
    // For "data/cars/a.obj" with the root "data/", "../b.mtl" becomes "data/b.mtl", while
    // "../../b.mtl" is refused.
    if (!JoinInsideRoot(root, folder, file, full))
        return;
    TString text;
    if (!text.LoadFromFile(full.c_str()))
        return;
    WavefrontParser nested(depth + 1);
    // Material files named by the nested file are held to the same root.
    nested.data_root = root;
    nested.Parse(full, text.c_str(), text.Length(), *model);
    // The nested parser wrote into the same WavefrontData, so its indices are valid here
    // unchanged. They arrive when the "mtllib" line is read, so "usemtl" finds these materials
    // only after it.
    materials.insert(materials.end(), nested.materials.begin(), nested.materials.end());
}

void WavefrontParser::LoadHirarchy(const TString& path)
{
    if (depth + 1 >= wavefront_max_nesting)
        return;
    // The extension of the file name, not a '.' in a folder's name.
    const char* base = GetFileName(path);
    const char* dot = std::strrchr(base, '.');
    TString hir;
    // "models/car.obj" is kept up to and including its dot and becomes "models/car.hir".
    hir.Set(path.c_str(), dot != nullptr ? unsigned(dot + 1 - path.c_str()) : path.Length());
    hir.Concat("hir");
    // A hierarchy file's own path leads back to itself; without this test it would be loaded again
    // until the nesting limit.
    if (hir.Length() == path.Length() && EqualsNoCase(hir.c_str(), path.c_str(), hir.Length()))
        return;
    TString text;
    // With no hierarchy file the meshes stay at the root, where BuildMesh listed them.
    if (!text.LoadFromFile(hir.c_str()))
        return;
    WavefrontParser nested(depth + 1);
    nested.data_root = data_root;
    // Must come before Parse, whose commands look names up in the pool. The root hands over all
    // its meshes, and only those that the file attaches return to the tree.
    nested.pool.swap(model->root.meshes);
    nested.Parse(hir, text.c_str(), text.Length(), *model);
}

}  // namespace QM
