// Reading a "settings.dat" of 100 000 keys nobody registered (a damaged or
// hostile file): QM::Settings against expat filling a std::unordered_map
// with the same names and values. Each run reads into a fresh store, as a
// program start does. After the runs the ratio (peer time / our time; above
// 1 means we are faster) is printed.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "bench/BestTimes.h"
#include "engine/core/Settings.h"

namespace {

const std::string& Input()
{
    static const std::string text = [] {
        std::string s = "<settings>";
        for (int i = 0; i < 100000; ++i)
            s += "<key_" + std::to_string(i) + " value=\"" + std::to_string(i * 7) + "\"/>";
        s += "</settings>";
        return s;
    }();
    return text;
}

void BM_Settings(benchmark::State& state)
{
    const std::string& text = Input();
    for (auto _ : state) {
        QM::Settings settings;
        settings.Parse(text.c_str());
        benchmark::DoNotOptimize(settings.Count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void ExpatStart(void* user, const XML_Char* name, const XML_Char** atts)
{
    auto& store = *static_cast<std::unordered_map<std::string, std::string>*>(user);
    if (std::strcmp(name, "settings") == 0)
        return;
    const char* value = "";
    for (; atts[0] != nullptr; atts += 2) {
        if (strcasecmp(atts[0], "value") == 0)
            value = atts[1];
    }
    store.emplace(name, value);
}

void BM_ExpatMap(benchmark::State& state)
{
    const std::string& text = Input();
    for (auto _ : state) {
        std::unordered_map<std::string, std::string> store;
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &store);
        XML_SetElementHandler(parser, ExpatStart, nullptr);
        XML_Parse(parser, text.data(), int(text.size()), 1);
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(store.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

}  // namespace

BENCHMARK(BM_Settings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpatMap)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const double ratio = reporter.Ratio("BM_ExpatMap", "BM_Settings"))
        std::printf("100 000 keys: expat and unordered_map time / Settings time = %.2f\n", ratio);
    return 0;
}
