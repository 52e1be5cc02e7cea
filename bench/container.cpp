// The scrambled container of the data files (pack, scramble, base-255 form
// and check value; and back) beside zlib at level 1 doing the same job on
// the same text: deflate with its own check value (zlib's adler32), and
// inflate. Texts of a layout's size (16 KB) and of 1 MB from Debian's licence
// texts and the shared MIME database. Prints zlib time / our time per row at
// the end (above 1: we are faster).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BestTimes.h"
#include "engine/core/Crypt.h"

namespace {

// Two pairs of benchmarks, one per direction, set TextCrypt against zlib on the same text, and
// main registers them from a table. Google Benchmark appends the text size to each name, and main
// rebuilds those full names afterwards to ask BestTimeReporter for the ratios. Scramble and
// Unscramble share the static TextCrypt::key, and each sets it before its first call. A run that
// reports an error is left out by the reporter, so its ratio is 0 and its line is not printed.
std::string ReadAll(const char* path)
{
    std::string s;
    if (FILE* f = std::fopen(path, "rb")) {
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

// The text is a prefix of the corpus, so the 16 KB input is the start of the 1 MB one. A corpus
// that is too short gives an empty string.
std::string Text(size_t n)
{
    static const std::string l_corpus = [] {
        std::string s;
        for (const char* name : {"GPL-3", "LGPL-2.1", "Apache-2.0", "GFDL-1.3", "Artistic", "MPL-2.0"})
            s += ReadAll((std::string("/usr/share/common-licenses/") + name).c_str());
        s += ReadAll("/usr/share/mime/packages/freedesktop.org.xml");
        return s;
    }();
    return l_corpus.size() < n ? std::string() : l_corpus.substr(0, n);
}

void Report(benchmark::State& state, size_t n, size_t stored)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
    state.counters["stored"] = double(stored);
}

void Scramble(benchmark::State& state)
{
    const std::string in = Text(size_t(state.range(0)));
    QM::TextCrypt::key = "QUILLMARK ZEPHYR";
    QM::TString text;
    for (auto _ : state) {
        // EnCrypt replaces the text with its container, so every pass has to load the plain text
        // again. That copy is part of the measured time.
        text.Set(in.data(), unsigned(in.size()));
        if (!QM::TextCrypt::EnCrypt(text, true))
            state.SkipWithError("no container");
        benchmark::DoNotOptimize(text.c_str());
    }
    // After the loop the string still holds the container of the last pass, so its length is the
    // stored size.
    Report(state, in.size(), text.Length());
}

void Unscramble(benchmark::State& state)
{
    const std::string in = Text(size_t(state.range(0)));
    QM::TextCrypt::key = "QUILLMARK ZEPHYR";
    QM::TString container;
    container.Set(in.data(), unsigned(in.size()));
    // The container is made once ahead of the timing, under the same key that DeCrypt will use.
    QM::TextCrypt::EnCrypt(container, true);
    QM::TString text;
    for (auto _ : state) {
        // DeCrypt works in place as well; copying from the container gives each pass fresh input
        // and leaves the container intact for its length below.
        text.Set(container);
        if (!QM::TextCrypt::DeCrypt(text) || text.Length() != in.size())
            state.SkipWithError("not restored");
        benchmark::DoNotOptimize(text.c_str());
    }
    Report(state, in.size(), container.Length());
}

void Deflate(benchmark::State& state)
{
    const std::string in = Text(size_t(state.range(0)));
    std::vector<unsigned char> out(compressBound(uLong(in.size())));
    uLongf m = 0;
    for (auto _ : state) {
        // compress2 reads this as the room available and overwrites it with the packed size, so it
        // must be restored on each pass.
        m = uLongf(out.size());
        if (compress2(out.data(), &m, reinterpret_cast<const Bytef*>(in.data()), uLong(in.size()), 1) != Z_OK)
            state.SkipWithError("deflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, in.size(), m);
}

void Inflate(benchmark::State& state)
{
    const std::string in = Text(size_t(state.range(0)));
    std::vector<unsigned char> packed(compressBound(uLong(in.size())));
    uLongf m = uLongf(packed.size());
    compress2(packed.data(), &m, reinterpret_cast<const Bytef*>(in.data()), uLong(in.size()), 1);
    std::vector<unsigned char> out(in.size());
    for (auto _ : state) {
        uLongf n = uLongf(out.size());
        // zlib checks its adler32 while inflating, so a return of Z_OK also covers the content, as
        // the container's own check value does on the other side.
        if (uncompress(out.data(), &n, packed.data(), m) != Z_OK || n != in.size())
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, in.size(), m);
}

}  // namespace

int main(int argc, char** argv)
{
    auto fastest = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    // Each name is a job, a slash and a side. The lookups at the end build the same strings, so a
    // renamed entry must be changed there too.
    const struct {
        const char* name;
        void (*run)(benchmark::State&);
    } runs[] = {{"scramble/ours", Scramble}, {"scramble/zlib", Deflate},
                {"unscramble/ours", Unscramble}, {"unscramble/zlib", Inflate}};
    for (const auto& r : runs)
        benchmark::RegisterBenchmark(r.name, r.run)
            ->Arg(16 << 10)
            ->Arg(1 << 20)
            ->Unit(benchmark::kMicrosecond)
            ->ComputeStatistics("min", fastest);
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* job : {"scramble", "unscramble"}) {
        // These must spell the two Arg values in decimal, because the registered name becomes, for
        // example, "scramble/ours/16384". A size changed in one place only would find no time.
        for (const char* size : {"16384", "1048576"}) {
            const std::string ours = std::string(job) + "/ours/" + size, theirs = std::string(job) + "/zlib/" + size;
            // A ratio of 0 means that one side has no time, for instance when a filter left it
            // out, and the line is skipped. Times of 300 for zlib and 150 for the container print
            // 2.00.
            if (const double ratio = reporter.Ratio(theirs, ours))
                std::printf("%s %s bytes: zlib time / container time = %.2f\n", job, size, ratio);
        }
    }
    benchmark::Shutdown();
    return 0;
}
