// The preprocessor on layout-like texts with 100 macros, from 256 KB to 2 MB.
// The rate (bytes_per_second) must stay flat as the text doubles; splices and
// replacements that moved the tail of the text would make it fall.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/core/Preprocessor.h"

namespace {

std::string MakeText(size_t size)
{
    std::string text;
    for (int m = 0; m < 100; ++m) {
        char decl[160];
        if (m % 4 == 0)
            std::snprintf(decl, sizeof decl, "#define W%02d <frame time=\"%d\"/>#enddef\n", m, m);
        else
            std::snprintf(decl, sizeof decl,
                          "#define M%02d <item id=\"$0\" x=\"$1\" y=\"$2\" n=\"$#defnr\"/>#enddef\n", m);
        text += decl;
    }
    text += "<layout>\n";
    unsigned int i = 0;
    while (text.size() < size) {
        char line[160];
        int m = int(i % 100);
        if (m % 4 == 0)
            std::snprintf(line, sizeof line, "  <key name=\"k%u\">W%02d</key>\n", i, m);
        else
            std::snprintf(line, sizeof line, "  <group name=\"g%u\">M%02d(b%u,%u,%u)</group>\n", i, m, i, i % 480,
                          i % 320);
        text += line;
        ++i;
    }
    text += "</layout>\n";
    return text;
}

void BM_PreprocessString(benchmark::State& state)
{
    std::string source = MakeText(size_t(state.range(0)));
    QM::TString text;
    for (auto _ : state) {
        state.PauseTiming();
        text.Set(source.data(), unsigned(source.size()));
        state.ResumeTiming();
        QM::PreprocessString(text);
        benchmark::DoNotOptimize(text.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
    state.counters["out_bytes"] = double(text.Length());
}

}  // namespace

BENCHMARK(BM_PreprocessString)->RangeMultiplier(2)->Range(256 << 10, 2 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
