// Loading a Wavefront model of 100 352 triangles (a 225 x 225 grid of
// positions, texture coordinates and normals, written as quads) from memory,
// beside tinyobjloader reading the same text: our parse alone, and the whole
// load into a model (its vertex list and index list made). We also share the
// corners into 16-bit indexed vertices, which tinyobjloader leaves to its
// caller.
// With --benchmark_repetitions the fastest runs are compared; the ratio
// (tinyobjloader time / our time, above 1 means we are faster) is printed last.
#include <benchmark/benchmark.h>
#include <tiny_obj_loader.h>

#include <algorithm>
#include <cstdio>
#include <istream>
#include <map>
#include <streambuf>
#include <string>
#include <vector>

#include "bench/BestTimes.h"
#include "engine/media/Model.h"
#include "engine/media/WavefrontParser.h"

namespace {

constexpr int grid = 225;

std::string MakeModel()
{
    std::string s = "# grid\nmtllib grid.mtl\no grid\n";
    char line[128];
    for (int y = 0; y < grid; ++y) {
        for (int x = 0; x < grid; ++x) {
            std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", x * 0.1, (x * y % 17) * 0.01, y * 0.1);
            s += line;
        }
    }
    for (int y = 0; y < grid; ++y) {
        for (int x = 0; x < grid; ++x) {
            std::snprintf(line, sizeof line, "vt %.6f %.6f\n", x / double(grid - 1), y / double(grid - 1));
            s += line;
        }
    }
    for (int y = 0; y < grid; ++y) {
        for (int x = 0; x < grid; ++x) {
            std::snprintf(line, sizeof line, "vn %.4f %.4f %.4f\n", (x % 7) * 0.1, 0.9, (y % 5) * 0.1);
            s += line;
        }
    }
    s += "usemtl ground\ns off\n";
    for (int y = 0; y + 1 < grid; ++y) {
        for (int x = 0; x + 1 < grid; ++x) {
            int a = y * grid + x + 1, b = a + 1, c = a + grid + 1, d = a + grid;
            std::snprintf(line, sizeof line, "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, c, c, c, d,
                          d, d);
            s += line;
        }
    }
    return s;
}

const std::string& Model()
{
    static const std::string l_model = MakeModel();
    return l_model;
}

// Reads the text in place.
class MemoryBuffer : public std::streambuf {
public:
    MemoryBuffer(const std::string& text)
    {
        char* p = const_cast<char*>(text.data());
        setg(p, p, p + text.size());
    }
};

void BM_WavefrontParser(benchmark::State& state)
{
    const std::string& text = Model();
    size_t triangles = 0;
    for (auto _ : state) {
        QM::WavefrontData data;
        QM::WavefrontParser parser;
        parser.Parse(QM::TString("/nonexistent/grid.obj"), text.data(), unsigned(text.size()), data);
        triangles = data.meshes.empty() ? 0 : data.meshes[0].indices.size() / 3;
        benchmark::DoNotOptimize(data.meshes.data());
    }
    state.counters["triangles"] = double(triangles);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_WavefrontModel(benchmark::State& state)
{
    const std::string& text = Model();
    size_t triangles = 0;
    for (auto _ : state) {
        QM::Model* model = new QM::Model(1);
        QM::WavefrontParser parser;
        parser.Parse(QM::TString("/nonexistent/grid.obj"), text.data(), unsigned(text.size()), *model);
        triangles = model->meshes.Count() == 0 ? 0 : model->meshes[0]->indices.count / 3;
        model->Release();
    }
    state.counters["triangles"] = double(triangles);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_TinyObjLoader(benchmark::State& state)
{
    const std::string& text = Model();
    size_t triangles = 0;
    for (auto _ : state) {
        MemoryBuffer buffer(text);
        std::istream in(&buffer);
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warn, err;
        tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &in, nullptr, true);
        triangles = shapes.empty() ? 0 : shapes[0].mesh.num_face_vertices.size();
        benchmark::DoNotOptimize(attrib.vertices.data());
    }
    state.counters["triangles"] = double(triangles);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    Model();
    // Interleaved, so that both see the same machine.
    for (int i = 0; i < 3; ++i) {
        benchmark::RegisterBenchmark("BM_WavefrontParser", BM_WavefrontParser)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_WavefrontModel", BM_WavefrontModel)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_TinyObjLoader", BM_TinyObjLoader)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"BM_WavefrontParser", "BM_WavefrontModel"}) {
        if (const double ratio = reporter.Ratio("BM_TinyObjLoader", name))
            std::printf("tinyobjloader time / %s time = %.2f\n", name + 3, ratio);
    }
    benchmark::Shutdown();
    return 0;
}
