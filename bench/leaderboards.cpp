// Reading a "leaderboards.dat" of 1 000 000 well-formed entries (a file of
// another build, or one grown by hand), spread over the game's eight tables
// in no order: QM::LeaderboardsXML into the game's registry against expat
// filling one std::multimap per table with the same entries and keeping
// the same best 1000 of each. Both read the same plain text into a fresh
// registry, as a start does; "container" is the whole of a start's work on
// the file's bytes (unscrambling included). After the runs the ratio (peer
// time / our time; above 1 means we are faster) is printed.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "bench/BestTimes.h"
#include "engine/core/Crypt.h"
#include "engine/online/Leaderboard.h"
#include "game/frontend/LeaderBoardHandler.h"

namespace {

constexpr unsigned int l_entries = 1000000;

const std::string& PlainText()
{
    static const std::string text = [] {
        std::string s = "<leaderboard>";
        s.reserve(size_t(l_entries) * 130);
        uint32_t seed = 12345;
        char name[16];
        char entry[192];
        for (unsigned int i = 0; i < l_entries; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t value = 10000 + (seed >> 8) % 90000000u;
            std::snprintf(name, sizeof name, "P%07u", i);
            std::snprintf(entry, sizeof entry,
                          "<entry value=\"%u\"><score value=\"%u\"/><date value=\"%u\"/><name value=\"%s\"/>"
                          "<hash value=\"%u\"/></entry>",
                          i % 8, unsigned(value), 1700000000u + i, name,
                          unsigned(QM::LeaderboardIntegrity(name, value)));
            s += entry;
        }
        s += "<online_id value=\"\"/><player value=\"\"/></leaderboard>";
        return s;
    }();
    return text;
}

const std::string& Container()
{
    static const std::string bytes = [] {
        QM::TString text(PlainText().c_str());
        // Too large to be packed (above what the unpacker takes): the
        // container holds the scrambled text itself.
        if (!QM::TextCrypt::EnCrypt(text, false))
            std::abort();
        return std::string(text.c_str(), text.Length());
    }();
    return bytes;
}

// The game's eight tables with their defaults.
struct Registry {
    Registry() { handler.RegisterLeaderboards(boards); }
    QM::Leaderboards boards{nullptr};
    Zephyrant::LeaderBoardHandler handler{};
};

void BM_Leaderboards(benchmark::State& state)
{
    const std::string& text = PlainText();
    std::unique_ptr<Registry> registry;
    std::unique_ptr<QM::TString> copy;
    for (auto _ : state) {
        // A fresh registry and text each time, made (and the last ones
        // freed) outside the measured time.
        state.PauseTiming();
        registry.reset();
        registry.reset(new Registry());
        copy.reset(new QM::TString(text.c_str()));
        state.ResumeTiming();
        if (!QM::LeaderboardsXML(registry->boards).LoadFromString(*copy))
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(registry->boards.tables[0]->entries.Count());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * l_entries);
}

void BM_LeaderboardsContainer(benchmark::State& state)
{
    const std::string& bytes = Container();
    std::unique_ptr<Registry> registry;
    for (auto _ : state) {
        state.PauseTiming();
        registry.reset();
        registry.reset(new Registry());
        state.ResumeTiming();
        if (!QM::LeaderboardsXML(registry->boards)
                 .LoadFromFileBytes(reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size())))
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(registry->boards.tables[0]->entries.Count());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * l_entries);
}

struct PeerEntry {
    std::string name;
    uint32_t date;
    uint32_t hash;
};

// Best first: higher value, then the older date.
struct PeerKey {
    uint32_t value;
    uint32_t date;
    bool operator<(const PeerKey& o) const { return value != o.value ? value > o.value : date < o.date; }
};

struct PeerTables {
    std::multimap<PeerKey, PeerEntry> tables[8];
    unsigned int table = 0;
    PeerKey key{0, 0};
    PeerEntry entry;
};

const char* Value(const XML_Char** atts)
{
    for (; atts[0] != nullptr; atts += 2)
        if (strcasecmp(atts[0], "value") == 0)
            return atts[1];
    return "";
}

void PeerStart(void* user, const XML_Char* name, const XML_Char** atts)
{
    PeerTables& p = *static_cast<PeerTables*>(user);
    const uint32_t number = uint32_t(std::strtoul(Value(atts), nullptr, 10));
    if (std::strcmp(name, "entry") == 0)
        p.table = number % 8;
    else if (std::strcmp(name, "score") == 0)
        p.key.value = number;
    else if (std::strcmp(name, "date") == 0)
        p.key.date = p.entry.date = number;
    else if (std::strcmp(name, "name") == 0)
        p.entry.name = Value(atts);
    else if (std::strcmp(name, "hash") == 0)
        p.entry.hash = number;
}

void PeerEnd(void* user, const XML_Char* name)
{
    PeerTables& p = *static_cast<PeerTables*>(user);
    if (std::strcmp(name, "entry") != 0)
        return;
    std::multimap<PeerKey, PeerEntry>& table = p.tables[p.table];
    if (table.size() >= QM::Leaderboard_Table::max_entries) {
        auto last = std::prev(table.end());
        if (!(p.key < last->first))
            return;
        table.erase(last);
    }
    table.emplace(p.key, p.entry);
}

void BM_ExpatMultimap(benchmark::State& state)
{
    const std::string& text = PlainText();
    for (auto _ : state) {
        PeerTables peer;
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &peer);
        XML_SetElementHandler(parser, PeerStart, PeerEnd);
        if (XML_Parse(parser, text.data(), int(text.size()), 1) != XML_STATUS_OK)
            state.SkipWithError("not read");
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(peer.tables[0].size());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * l_entries);
}

}  // namespace

BENCHMARK(BM_Leaderboards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeaderboardsContainer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpatMultimap)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QM::TextCrypt::key = "BENCH PILOT KEY";
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const double ratio = reporter.Ratio("BM_ExpatMultimap", "BM_Leaderboards"))
        std::printf("1 000 000 entries: expat and multimap time / LeaderboardsXML time = %.2f\n", ratio);
    return 0;
}
