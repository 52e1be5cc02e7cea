// The keyword hash against FNV-1a-32 and xxHash32 on identifier-sized names.
#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Hash.h"

namespace {

std::vector<std::string> MakeNames(size_t length)
{
    std::mt19937 gen(42);
    const char alphabet[] = "abcdefghijklmnopqrstuvwxyz_0123456789";
    std::vector<std::string> names(1024);
    for (std::string& n : names) {
        n.resize(length);
        for (char& c : n)
            c = alphabet[gen() % (sizeof alphabet - 1)];
    }
    return names;
}

uint32_t Fnv1a32(const char* s)
{
    uint32_t h = 2166136261u;
    for (; *s != 0; ++s)
        h = (h ^ static_cast<unsigned char>(*s)) * 16777619u;
    return h;
}

// Two ways to meet a name: "thru" hashes independent names back to back (the
// processor overlaps them, so fewer operations per byte win); "chain" feeds
// each result into the choice of the next name, as a reader that hashes a
// name and then dispatches on it does (the dependency chain per byte wins).
template <typename F>
void Chain(benchmark::State& state, F hash)
{
    std::vector<std::string> names = MakeNames(size_t(state.range(0)));
    uint32_t last = 0;
    for (auto _ : state)
        last = hash(names[last & 1023].c_str());
    benchmark::DoNotOptimize(last);
    state.SetItemsProcessed(state.iterations());
}

template <typename F>
void Run(benchmark::State& state, F hash)
{
    std::vector<std::string> names = MakeNames(size_t(state.range(0)));
    uint32_t sink = 0;
    size_t i = 0;
    for (auto _ : state) {
        sink += hash(names[i].c_str());
        i = (i + 1) & 1023;
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations());
}

uint32_t Keyword(const char* s)
{
    return QM::GenerateHashFromString(s);
}

// xxHash needs the length; the names are zero-terminated like the engine's.
uint32_t Xxh32(const char* s)
{
    return uint32_t(XXH32(s, std::strlen(s), 0));
}

void BM_thru_KeywordHash(benchmark::State& state) { Run(state, Keyword); }
void BM_thru_Fnv1a32(benchmark::State& state) { Run(state, Fnv1a32); }
void BM_thru_XXH32(benchmark::State& state) { Run(state, Xxh32); }
void BM_chain_KeywordHash(benchmark::State& state) { Chain(state, Keyword); }
void BM_chain_Fnv1a32(benchmark::State& state) { Chain(state, Fnv1a32); }
void BM_chain_XXH32(benchmark::State& state) { Chain(state, Xxh32); }

}  // namespace

BENCHMARK(BM_thru_KeywordHash)->Arg(3)->Arg(8)->Arg(16)->Arg(32);
BENCHMARK(BM_thru_Fnv1a32)->Arg(3)->Arg(8)->Arg(16)->Arg(32);
BENCHMARK(BM_thru_XXH32)->Arg(3)->Arg(8)->Arg(16)->Arg(32);
BENCHMARK(BM_chain_KeywordHash)->Arg(3)->Arg(8)->Arg(16)->Arg(32);
BENCHMARK(BM_chain_Fnv1a32)->Arg(3)->Arg(8)->Arg(16)->Arg(32);
BENCHMARK(BM_chain_XXH32)->Arg(3)->Arg(8)->Arg(16)->Arg(32);
BENCHMARK_MAIN();
