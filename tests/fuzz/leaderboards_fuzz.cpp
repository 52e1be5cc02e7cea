// "leaderboards.dat" as a damaged disk or an editor may leave it, and the
// score server's replies, which the same reader takes. The first byte picks
// the form: even, a reply's plain text, read as a reply; odd, the file's
// bytes (marks, container). Whatever was read must survive a save and a
// read unchanged, with every table best first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Crypt.h"
#include "engine/online/Leaderboard.h"
#include "game/frontend/AchievementHandler.h"
#include "game/frontend/LeaderBoardHandler.h"

namespace {

void RegisterGame(QM::Leaderboards& boards)
{
    Zephyrant::LeaderBoardHandler handler{};
    handler.RegisterLeaderboards(boards);
    for (unsigned int id = 0; id < Zephyrant::achievement_count; ++id)
        boards.RegisterAchievement(id, nullptr, Zephyrant::l_achievement_info[id][0],
                                   Zephyrant::l_achievement_info[id][3]);
}

std::vector<std::string> Contents(QM::Leaderboards& boards)
{
    std::vector<std::string> out;
    for (QM::Leaderboard_Table* t : boards.tables) {
        for (unsigned int i = 0; i < t->entries.Count(); ++i) {
            const QM::Leaderboard_TableEntry* e = t->entries[i];
            QM::Leaderboard_Score::sort_format = t->format;
            if (i > 0 && t->entries[i - 1]->score.Compare(e->score) < 0)
                __builtin_trap();
            if (e->integrity != QM::LeaderboardIntegrity(e->name, e->score.value))
                __builtin_trap();
            out.push_back(std::to_string(t->id) + "/" + (e->name != nullptr ? e->name : "") + "/" +
                          std::to_string(e->score.value));
        }
        // Online lists come sorted too, whatever a reply held. Logged out
        // meanwhile, so that an empty list asks no score server.
        QM::TString mail = boards.mail;
        boards.mail.Empty();
        boards.mode = QM::Leaderboard_Mode_Online;
        for (unsigned int rank = 1; t->GetEntryByRank(rank, false) != nullptr; ++rank) {
        }
        boards.mode = QM::Leaderboard_Mode_Local;
        boards.mail = mail;
    }
    for (const QM::Leaderboard_Achievement* a : boards.achievements)
        if (a->achieved)
            out.push_back("achievement " + std::to_string(a->id));
    out.push_back(std::string("mail ") + boards.mail.c_str());
    out.push_back(std::string("player ") + boards.player_name.c_str());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    QM::TextCrypt::key = "QUILLMARK ZEPHYR";
    QM::Leaderboards first(nullptr);
    RegisterGame(first);
    QM::LeaderboardsXML reader(first);
    if (data[0] & 1) {
        reader.LoadFromFileBytes(data + 1, unsigned(size - 1));
    } else {
        QM::TString text;
        text.Set(reinterpret_cast<const char*>(data + 1), unsigned(size - 1));
        auto local = [&first] {
            std::string kept = first.mail.c_str() + std::string("/") + first.player_name.c_str();
            for (const QM::Leaderboard_Table* t : first.tables)
                kept += "/" + std::to_string(t->entries.Count());
            return kept;
        };
        std::string before = local();
        reader.LoadFromReply(text);
        // A reply never touches the identity or the local tables.
        if (before != local())
            __builtin_trap();
    }

    QM::TString saved;
    first.ToXML(saved);
    QM::Leaderboards second(nullptr);
    RegisterGame(second);
    QM::LeaderboardsXML(second).LoadFromString(saved);
    if (Contents(first) != Contents(second))
        __builtin_trap();
    return 0;
}
