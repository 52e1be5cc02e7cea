// The engine's packer against zlib at level 1 and LZ4 on real texts from 1 KB
// to 1 MB (Debian's licence texts and the shared MIME database, laid end to
// end). Each row reports MB/s of unpacked bytes and the packed size
// ("packed", "ratio" = packed / unpacked).
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Comprex.h"

namespace {

// Three compressors are timed on the same slices of text, packing and unpacking in separate
// benchmarks. Corpus joins the files once, Text cuts a slice from it, and each benchmark prepares
// its input and buffers before the loop so that only the codec call is timed. The unpacking ones
// compare the last result with the input after the loop, and Report turns the sizes into the
// figures of the row. A file that cannot be opened reads as empty and merely shortens the corpus.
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

const std::string& Corpus()
{
    // Filled on the first call and shared by all benchmarks, in a fixed order so that a given size
    // selects the same text for every packer.
    static const std::string l_corpus = [] {
        std::string s;
        for (const char* name : {"GPL-3", "LGPL-2.1", "Apache-2.0", "GFDL-1.3", "Artistic", "MPL-2.0"})
            s += ReadAll((std::string("/usr/share/common-licenses/") + name).c_str());
        s += ReadAll("/usr/share/mime/packages/freedesktop.org.xml");
        return s;
    }();
    return l_corpus;
}

// Texts of the asked size, taken from different places of the corpus so that
// small ones are not all the start of one licence.
std::string Text(size_t n)
{
    const std::string& c = Corpus();
    if (c.size() < n)
        return std::string();
    // The added 1 allows the last possible start and keeps the modulus above zero when n is the
    // whole corpus. For a corpus of 2000000 bytes and n = 1024, the start is 8109056 % 1998977 =
    // 113148.
    size_t at = (n * 7919) % (c.size() - n + 1);
    return c.substr(at, n);
}

void Report(benchmark::State& state, size_t n, size_t packed)
{
    // Unpacked bytes are counted in both directions, so packing and unpacking speeds can be
    // compared directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
    state.counters["packed"] = double(packed);
    state.counters["ratio"] = double(packed) / double(n);
}

void BM_Pack_Comprex(benchmark::State& state)
{
    std::string in = Text(size_t(state.range(0)));
    std::vector<unsigned char> out(in.size());
    unsigned int m = 0;
    for (auto _ : state) {
        m = QM::Comprex::Pack(in.data(), out.data(), unsigned(in.size()));
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, in.size(), m);
}

void BM_Unpack_Comprex(benchmark::State& state)
{
    std::string in = Text(size_t(state.range(0)));
    std::vector<unsigned char> packed(in.size());
    // Packed once, outside the timing; the loop needs both this packed length and the original
    // one.
    unsigned int m = QM::Comprex::Pack(in.data(), packed.data(), unsigned(in.size()));
    std::vector<unsigned char> out(in.size());
    for (auto _ : state) {
        QM::Comprex::Unpack(packed.data(), out.data(), m, unsigned(in.size()));
        benchmark::DoNotOptimize(out.data());
    }
    // Every pass unpacks the same data into the same buffer, so one comparison after the loop is
    // enough and costs no measured time.
    if (std::memcmp(out.data(), in.data(), in.size()) != 0)
        state.SkipWithError("round trip failed");
    Report(state, in.size(), m);
}

void BM_Pack_Zlib1(benchmark::State& state)
{
    std::string in = Text(size_t(state.range(0)));
    // compressBound gives zlib's worst case, so even text that does not shrink fits.
    std::vector<unsigned char> out(compressBound(uLong(in.size())));
    uLongf m = 0;
    for (auto _ : state) {
        // The length is the buffer's capacity going in and the packed size coming out. Without
        // this reset the second pass would offer only the size the first one produced.
        m = uLongf(out.size());
        compress2(out.data(), &m, reinterpret_cast<const Bytef*>(in.data()), uLong(in.size()), 1);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, in.size(), m);
}

void BM_Unpack_Zlib1(benchmark::State& state)
{
    std::string in = Text(size_t(state.range(0)));
    std::vector<unsigned char> packed(compressBound(uLong(in.size())));
    uLongf m = uLongf(packed.size());
    compress2(packed.data(), &m, reinterpret_cast<const Bytef*>(in.data()), uLong(in.size()), 1);
    std::vector<unsigned char> out(in.size());
    for (auto _ : state) {
        // Like the packed length when compressing, this is capacity first and result afterwards,
        // so it starts afresh on each pass.
        uLongf n = uLongf(out.size());
        uncompress(out.data(), &n, packed.data(), m);
        benchmark::DoNotOptimize(out.data());
    }
    if (std::memcmp(out.data(), in.data(), in.size()) != 0)
        state.SkipWithError("round trip failed");
    Report(state, in.size(), m);
}

void BM_Pack_LZ4(benchmark::State& state)
{
    std::string in = Text(size_t(state.range(0)));
    // LZ4 takes its sizes as int, which the largest text here, 1 MB, fits easily.
    std::vector<char> out(size_t(LZ4_compressBound(int(in.size()))));
    int m = 0;
    for (auto _ : state) {
        m = LZ4_compress_default(in.data(), out.data(), int(in.size()), int(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, in.size(), size_t(m));
}

void BM_Unpack_LZ4(benchmark::State& state)
{
    std::string in = Text(size_t(state.range(0)));
    std::vector<char> packed(size_t(LZ4_compressBound(int(in.size()))));
    int m = LZ4_compress_default(in.data(), packed.data(), int(in.size()), int(packed.size()));
    std::vector<char> out(in.size());
    for (auto _ : state) {
        // Besides the packed length, LZ4 is given the room in the output, beyond which it does not
        // write.
        LZ4_decompress_safe(packed.data(), out.data(), m, int(out.size()));
        benchmark::DoNotOptimize(out.data());
    }
    if (std::memcmp(out.data(), in.data(), in.size()) != 0)
        state.SkipWithError("round trip failed");
    Report(state, in.size(), size_t(m));
}

}  // namespace

// Expands to the chained calls behind each arrow, giving the six sizes 1024, 4096, 16384, 65536,
// 262144 and 1048576.
#define SIZES RangeMultiplier(4)->Range(1 << 10, 1 << 20)
BENCHMARK(BM_Pack_Comprex)->SIZES;
BENCHMARK(BM_Pack_Zlib1)->SIZES;
BENCHMARK(BM_Pack_LZ4)->SIZES;
BENCHMARK(BM_Unpack_Comprex)->SIZES;
BENCHMARK(BM_Unpack_Zlib1)->SIZES;
BENCHMARK(BM_Unpack_LZ4)->SIZES;
BENCHMARK_MAIN();
