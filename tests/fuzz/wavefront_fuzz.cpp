// Wavefront models on arbitrary bytes: the input is a model text, then after
// a zero byte a material file "m.mtl", then after another the model's
// hierarchy file. The model text is handed over in a buffer of exactly its
// size, as the catalogue does.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/media/WavefrontParser.h"
#include "tests/fuzz/FuzzFolders.h"

namespace {

// Set once at start-up and ends in a slash, so file names are appended to it directly.
std::string l_folder;

void Write(const std::string& path, const uint8_t* bytes, size_t n)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes, 1, n, f);
        std::fclose(f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    l_folder = BesideProgram("wavefront-files/");
    ::mkdir(l_folder.c_str(), 0700);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The second and third parts start as empty ranges at the input's end, so an input without
    // zero bytes still gives valid pointers and lengths.
    const uint8_t* parts[3] = {data, data + size, data + size};
    size_t lengths[3] = {size, 0, 0};
    // For the seven bytes "ab", 0, "cd", 0, "e" the lengths go from 7, 0, 0 to 2, 4, 0 and then 2,
    // 2, 1. Later zero bytes stay in the third part.
    for (int i = 0; i < 2; ++i) {
        const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(parts[i], 0, lengths[i]));
        if (zero == nullptr)
            break;
        parts[i + 1] = zero + 1;
        // Needs the old length of part i, so it must come before that length is cut at the zero.
        lengths[i + 1] = size_t(parts[i] + lengths[i] - parts[i + 1]);
        lengths[i] = size_t(zero - parts[i]);
    }
    // Both files are rewritten even when empty, or a run would read what the last input left.
    Write(l_folder + "m.mtl", parts[1], lengths[1]);
    Write(l_folder + "model.hir", parts[2], lengths[2]);

    std::vector<char> text(parts[0], parts[0] + lengths[0]);
    QM::WavefrontData model;
    QM::WavefrontParser parser;
    parser.Parse(QM::TString((l_folder + "model.obj").c_str()), text.data(), unsigned(text.size()), model);
    for (const QM::WavefrontMesh& mesh : model.meshes) {
        if (mesh.vertices.size() % 8 != 0 || mesh.indices.size() % 3 != 0 ||
            mesh.VertexCount() > QM::wavefront_max_vertices)
            __builtin_trap();
        for (uint16_t i : mesh.indices) {
            if (i >= mesh.VertexCount())
                __builtin_trap();
        }
        // The signed comparison lets a negative material through; an unsigned one would trap on
        // it.
        if (mesh.material >= int(model.materials.size()))
            __builtin_trap();
    }
    // An explicit stack, so a deeply nested hierarchy does not use up the call stack here.
    std::vector<const QM::WavefrontNode*> nodes = {&model.root};
    while (!nodes.empty()) {
        const QM::WavefrontNode* node = nodes.back();
        nodes.pop_back();
        for (int m : node->meshes) {
            if (m < 0 || size_t(m) >= model.meshes.size())
                __builtin_trap();
        }
        for (const auto& child : node->children)
            nodes.push_back(child.get());
    }
    return 0;
}
