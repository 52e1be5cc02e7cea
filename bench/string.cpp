// TString appends and formatting against std::string with snprintf.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/core/QM2String.h"

namespace {

// Each iteration starts from an empty string, so growth is part of the time. An argument of 16
// builds 16 * 5 = 80 characters, 256 builds 1280.
void BM_TStringAppend(benchmark::State& state)
{
    for (auto _ : state) {
        QM::TString s;
        for (int i = 0; i < state.range(0); ++i) {
            s.Concat("item");
            s.Concat(',');
        }
        benchmark::DoNotOptimize(s.c_str());
    }
}

void BM_StdStringAppend(benchmark::State& state)
{
    for (auto _ : state) {
        std::string s;
        for (int i = 0; i < state.range(0); ++i) {
            s.append("item");
            s.push_back(',');
        }
        benchmark::DoNotOptimize(s.data());
    }
}

// The string lives across iterations, so this measures formatting into an already used object. The
// counter changes the text each time: "layout_7.xml main 0.50", then "layout_8.xml main 0.50".
void BM_TStringPrintf(benchmark::State& state)
{
    QM::TString s;
    int i = 0;
    for (auto _ : state) {
        s.Printf("layout_%d.xml %s %.2f", i++, "main", 0.5);
        benchmark::DoNotOptimize(s.c_str());
    }
}

void BM_StdStringSnprintf(benchmark::State& state)
{
    std::string s;
    int i = 0;
    for (auto _ : state) {
        // Even a ten-digit counter gives 7 + 10 + 14 = 31 characters, so nothing is cut off and n
        // is exactly the length to copy.
        char buf[64];
        int n = std::snprintf(buf, sizeof buf, "layout_%d.xml %s %.2f", i++, "main", 0.5);
        s.assign(buf, size_t(n));
        benchmark::DoNotOptimize(s.data());
    }
}

// Appends "0," to "63,", which is 10 * 2 + 54 * 3 = 182 characters, to a string that starts empty
// in each iteration.
void BM_TStringConcatPrintf(benchmark::State& state)
{
    for (auto _ : state) {
        QM::TString s;
        for (int i = 0; i < 64; ++i)
            s.ConcatPrintf("%d,", i);
        benchmark::DoNotOptimize(s.c_str());
    }
}

void BM_StdStringConcatSnprintf(benchmark::State& state)
{
    for (auto _ : state) {
        std::string s;
        for (int i = 0; i < 64; ++i) {
            // The longest piece, "63,", needs four bytes with its terminator.
            char buf[16];
            int n = std::snprintf(buf, sizeof buf, "%d,", i);
            s.append(buf, size_t(n));
        }
        benchmark::DoNotOptimize(s.data());
    }
}

}  // namespace

BENCHMARK(BM_TStringAppend)->Arg(16)->Arg(256);
BENCHMARK(BM_StdStringAppend)->Arg(16)->Arg(256);
BENCHMARK(BM_TStringPrintf);
BENCHMARK(BM_StdStringSnprintf);
BENCHMARK(BM_TStringConcatPrintf);
BENCHMARK(BM_StdStringConcatSnprintf);
BENCHMARK_MAIN();
