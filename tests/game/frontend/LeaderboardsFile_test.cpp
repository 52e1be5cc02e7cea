/*
 * Checks how the registry of tables, achievements and player identity is written to
 * leaderboards.dat and read back. The fixture removes the old file and swaps the key; a typical
 * test then registers the game's tables, changes something, saves, and loads into a second
 * registry whose Snapshot is compared. Loading adds to the registered defaults, so a file that is
 * refused must leave exactly those. Other tests feed damaged files, plain text and server replies
 * to the same reader, and follow the damage flag from a load to the next save.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/core/Closure.h"
#include "engine/core/Comprex.h"
#include "engine/core/Crypt.h"
#include "engine/core/FileIO.h"
#include "engine/core/Settings.h"
#include "engine/online/Leaderboard.h"
#include "game/frontend/AchievementHandler.h"
#include "game/frontend/LeaderBoardHandler.h"
#include "tests/support/TestSupport.h"

using QM::Leaderboard_Score;
using QM::Leaderboard_Table;
using QM::Leaderboards;
using QM::LeaderboardsXML;
using QM::TString;

namespace {

// What a registry holds that the file keeps, in a comparable form.
struct Snapshot {
    // The snapshot leaves out dates and the synced flag, so two equal ones may still differ in
    // those.
    std::vector<std::string> entries;  // "table:name:value:hash" in rank order
    std::vector<unsigned int> achieved;
    std::string mail, player;
    bool operator==(const Snapshot& o) const
    {
        return entries == o.entries && achieved == o.achieved && mail == o.mail && player == o.player;
    }
};

// One score as the file's plain text holds it.
std::string EntryXml(unsigned int table, uint32_t value, uint32_t date, const char* name, uint32_t hash)
{
    // The name goes in unescaped and the hash as given, so a caller can build an entry whose hash
    // does not fit its score; names with markup characters would break the text.
    return "<entry value=\"" + std::to_string(table) + "\"><score value=\"" + std::to_string(value) +
           "\"/><date value=\"" + std::to_string(date) + "\"/><name value=\"" + name + "\"/><hash value=\"" +
           std::to_string(hash) + "\"/></entry>";
}

// Walks tables in the order of the registry and entries by rank, so a changed order makes two
// snapshots unequal too.
Snapshot Snap(const Leaderboards& boards)
{
    Snapshot s;
    for (const Leaderboard_Table* t : boards.tables)
        for (const QM::Leaderboard_TableEntry* e : t->entries)
            s.entries.push_back(std::to_string(t->id) + ":" + e->name + ":" + std::to_string(e->score.value) + ":" +
                                std::to_string(e->integrity));
    for (const QM::Leaderboard_Achievement* a : boards.achievements)
        if (a->achieved)
            s.achieved.push_back(a->id);
    s.mail = boards.mail.c_str();
    s.player = boards.player_name.c_str();
    return s;
}

// The game's registry: eight tables with their defaults and 36 achievements.
void RegisterGame(Leaderboards& boards)
{
    // The handler is needed for registering alone; the tables stay with the registry after it goes
    // out of scope.
    Zephyrant::LeaderBoardHandler handler{};
    handler.RegisterLeaderboards(boards);
    for (unsigned int id = 0; id < Zephyrant::achievement_count; ++id)
        boards.RegisterAchievement(id, nullptr, Zephyrant::l_achievement_info[id][0],
                                   Zephyrant::l_achievement_info[id][3]);
}

void Enter(Leaderboards& boards, unsigned int table, uint32_t value, const char* name)
{
    Leaderboard_Score s;
    s.value = value;
    // InsertScore returns 0 when it refuses a score. The assertion leaves this helper but not the
    // calling test.
    ASSERT_NE(boards.GetTableByID(table)->InsertScore(s, TString(name)), 0u) << name;
}

class LeaderboardsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        zeph_test::PrivateVolumes();
        path = QM::PathBuilder::Access().BuildCPath("leaderboards.dat", QM::PATH_SAVE_DATA);
        ::unlink(path.c_str());
        // The key is one static pointer shared by the whole program, so it is kept here and put
        // back in TearDown; otherwise later tests would run with this one.
        saved_key = QM::TextCrypt::key;
        QM::TextCrypt::key = "TEST PILOT KEY";
    }
    void TearDown() override
    {
        QM::TextCrypt::key = saved_key;
        ::unlink(path.c_str());
    }

    // Loads the file into a fresh game registry.
    Snapshot LoadFresh(bool* loaded = nullptr)
    {
        // The registry holds the defaults before Load runs, so after a refused file the result
        // equals Defaults().
        Leaderboards boards(nullptr);
        RegisterGame(boards);
        bool ok = LeaderboardsXML(boards).Load();
        if (loaded != nullptr)
            *loaded = ok;
        EXPECT_EQ(boards.message_queue.Count(), 0u) << "what was won before is not announced again";
        return Snap(boards);
    }

    Snapshot Defaults()
    {
        Leaderboards boards(nullptr);
        RegisterGame(boards);
        return Snap(boards);
    }

    std::string path;
    const char* saved_key = nullptr;
};

#if QM_TARGET_MOS
constexpr bool l_plain_text_read = true;
#else
constexpr bool l_plain_text_read = false;
#endif

// Each name would upset a writer or reader that skips a step: markup characters, a closing tag, an
// entity that must not be unescaped twice, control characters, bytes that are no valid UTF-8,
// blanks, and a quote that tries to open a hash of its own.
const char* const l_hostile_names[] = {
    "A&B",  "<X>", "Q\"T", "IT'S", "]]></entry>", "&amp;", "TAB\tLF\n", "\x80\xFF\xC4", "  ", "a\"/><hash value=\"1",
};

}  // namespace

TEST_F(LeaderboardsFile, RoundTripKeepsEntriesHostileNamesAchievementsAndIdentity)
{
    Leaderboards boards(nullptr);
    RegisterGame(boards);
    uint32_t value = 1234567;
    unsigned int table = 0;
    for (const char* name : l_hostile_names) {
        Enter(boards, table, value, name);
        value += 111;
        // Steps of 3 modulo 8 visit 0, 3, 6, 1, 4, 7, 2, 5, so ten names reach all eight tables
        // and two of them twice.
        table = (table + 3) % 8;
    }
    Enter(boards, 5, 4294967295u, "TOP");
    boards.achievements[5]->achieved = true;
    boards.achievements[35]->achieved = true;
    boards.mail = "pilot+1@example.org";
    boards.player_name = "Ann & <Bob> \"Q\"";
    Snapshot saved = Snap(boards);

    ASSERT_TRUE(LeaderboardsXML(boards).Save());
    std::string file = zeph_test::ReadFile(path);
    EXPECT_EQ(file.substr(file.size() - 8), "QMTXT1+-");
    EXPECT_EQ(file.find("pilot"), std::string::npos) << "the file is scrambled";

    bool loaded = false;
    EXPECT_EQ(LoadFresh(&loaded), saved);
    EXPECT_TRUE(loaded);

    // The plain text escapes what would end an attribute.
    TString text;
    boards.ToXML(text);
    EXPECT_NE(std::string(text.c_str()).find("<name value=\"A&amp;B\"/>"), std::string::npos);
    EXPECT_EQ(std::string(text.c_str()).find("\"/><hash value=\"1\""), std::string::npos);
}

TEST_F(LeaderboardsFile, ReaderTakesWhatIsSoundAndDropsTheRest)
{
    // The hash covers name and score, so changing either one in the file makes the entry fall out.
    const uint32_t good_hash = QM::LeaderboardIntegrity("GOOD", 900000);
    std::string text = "<leaderboard>";
    text += EntryXml(2, 900000, 4294967295u, "GOOD", good_hash);
    text += EntryXml(2, 900001, 4294967295u, "GOOD", good_hash);  // score edited, hash kept
    // A correct hash is not enough: a score of 0, a date of 0 or a table number that is not
    // registered also drops the entry.
    text += EntryXml(2, 0, 4294967295u, "ZERO", QM::LeaderboardIntegrity("ZERO", 0));
    text += EntryXml(2, 5, 0, "NODATE", QM::LeaderboardIntegrity("NODATE", 5));
    text += EntryXml(9, 700, 4294967295u, "NOTABLE", QM::LeaderboardIntegrity("NOTABLE", 700));
    // A default as written by every save: a duplicate, so defaults never double.
    text += EntryXml(2, 1000000, 4294967294u, "ACE", QM::LeaderboardIntegrity("ACE", 1000000));
    // A name longer than the table keeps no longer matches its recorded value.
    text += EntryXml(3, 800, 4294967295u, "TWELVELETTER", QM::LeaderboardIntegrity("TWELVELETTER", 800));
    // Ids run from 0 to 35, so 36 is ignored, while x turns into 0 and marks achievement 0.
    text += "<achievement value=\"5\"/><achievement value=\"36\"/><achievement value=\"x\"/>";
    text += "<online_id value=\"me@example.org\"/><player value=\"ME\"/><unknown value=\"1\"/></leaderboard>";
    text += "<salt value=\"12345\"/><player value=\"AFTER\"/>";

    Leaderboards boards(nullptr);
    RegisterGame(boards);
    TString plain(text.c_str());
    ASSERT_TRUE(LeaderboardsXML(boards).LoadFromString(plain));
    Leaderboard_Table* t = boards.GetTableByID(2);
    // Twelve defaults plus GOOD, whose 900000 ranks second, below 1000000.
    ASSERT_EQ(t->entries.Count(), 13u);
    EXPECT_STREQ(t->entries[1]->name, "GOOD");
    EXPECT_EQ(t->entries[0]->score.value, 1000000u);
    EXPECT_EQ(boards.GetTableByID(3)->entries.Count(), 12u);
    EXPECT_TRUE(boards.achievements[5]->achieved);
    // Synced is set by a server reply, not by this file's entry.
    EXPECT_FALSE(boards.achievements[5]->synced);
    EXPECT_EQ(boards.message_queue.Count(), 0u);
    EXPECT_EQ(Snap(boards).achieved, (std::vector<unsigned int>{0, 5}))
        << "a value that is no number reads as 0";
    EXPECT_STREQ(boards.mail.c_str(), "me@example.org");
    EXPECT_STREQ(boards.player_name.c_str(), "ME") << "nothing after the root is read";
}

TEST_F(LeaderboardsFile, FileOfMoreTablesAndAchievementsLoadsTheRegisteredOnes)
{
    Leaderboards bigger(nullptr);
    RegisterGame(bigger);
    bigger.RegisterTable(8, "EXTRA", "", QM::Leaderboard_ScoreFormat_Integer, 11);
    bigger.RegisterAchievement(36, nullptr, "EXTRA", "");
    Enter(bigger, 8, 777, "EXTRA");
    Enter(bigger, 1, 777, "KEPT");
    bigger.achievements[36]->achieved = true;
    bigger.achievements[2]->achieved = true;
    ASSERT_TRUE(LeaderboardsXML(bigger).Save());

    Snapshot expected = Defaults();
    Snapshot got = LoadFresh();
    EXPECT_EQ(got.achieved, (std::vector<unsigned int>{2}));
    // KEPT adds one entry to table 1, although 777 is below the last default of 10000; EXTRA has
    // no table to go to.
    EXPECT_EQ(got.entries.size(), expected.entries.size() + 1);
}

// A file may hold more entries than a table keeps, in any order (a file of
// another build, an edited one): the best ones are taken, the same whatever
// the order.
TEST_F(LeaderboardsFile, AFileOfMoreEntriesThanATableKeepsLoadsItsBestInAnyOrder)
{
    const unsigned int count = Leaderboard_Table::max_entries + 500;
    std::vector<std::string> entries;
    for (unsigned int i = 0; i < count; ++i) {
        // Each value is 37 above the last, 2000000, 2000037 and so on, so no two tie and the best
        // entry is the last one made.
        const uint32_t value = 2000000 + i * 37;  // all above the defaults
        const std::string name = "P" + std::to_string(i);
        entries.push_back(EntryXml(2, value, 1700000000, name.c_str(), QM::LeaderboardIntegrity(name.c_str(), value)));
    }
    Snapshot first;
    // In rising order each new entry ranks first and pushes out the worst once the table is full;
    // in falling order the table fills with the best and the rest finds no room. Both must end
    // alike.
    for (bool reversed : {false, true}) {
        std::string text = "<leaderboard>";
        for (unsigned int i = 0; i < count; ++i)
            text += entries[reversed ? count - 1 - i : i];
        text += "</leaderboard>";
        TString file(text.c_str());
        // EnCrypt turns the text in place into what Load expects. The bytes are written by
        // Length(), because packed data may contain zeros that would end a C string.
        ASSERT_TRUE(QM::TextCrypt::EnCrypt(file, true));
        zeph_test::WriteFile(path, std::string(file.c_str(), file.Length()));
        Leaderboards boards(nullptr);
        RegisterGame(boards);
        ASSERT_TRUE(LeaderboardsXML(boards).Load()) << reversed;
        Leaderboard_Table* t = boards.GetTableByID(2);
        ASSERT_EQ(t->entries.Count(), Leaderboard_Table::max_entries) << reversed;
        EXPECT_STREQ(t->entries[0]->name, ("P" + std::to_string(count - 1)).c_str()) << reversed;
        EXPECT_EQ(boards.GetTableByID(1)->entries.Count(), 12u);
        if (!reversed)
            first = Snap(boards);
        else
            EXPECT_TRUE(Snap(boards) == first);
    }
}

// A text the unpacker would refuse is not packed: the save fails and the
// file of the last save stays, readable. (Not under the sanitizers: the
// text of 64 MiB grows in steps of 32 bytes, each a copy there.)
#if !defined(ZEPH_SANITIZED)
TEST_F(LeaderboardsFile, ASaveTooLargeToBeUnpackedKeepsTheOldFile)
{
    Leaderboards boards(nullptr);
    RegisterGame(boards);
    Enter(boards, 0, 5555555, "SAVED");
    ASSERT_TRUE(LeaderboardsXML(boards).Save());
    const std::string old = zeph_test::ReadFile(path);
    const Snapshot saved = Snap(boards);

    // One character past the limit in the name alone makes the text as a whole too long to unpack.
    boards.player_name.Set(std::string(QM::Comprex::max_unpacked_size + 1, 'A').c_str());
    EXPECT_FALSE(LeaderboardsXML(boards).Save());
    EXPECT_EQ(zeph_test::ReadFile(path), old);
    EXPECT_TRUE(LoadFresh() == saved);
}
#endif

TEST_F(LeaderboardsFile, DamagedTruncatedOrForeignFilesChangeNothing)
{
    Leaderboards boards(nullptr);
    RegisterGame(boards);
    Enter(boards, 0, 5555555, "SAVED");
    boards.achievements[7]->achieved = true;
    boards.player_name = "SAVED";
    ASSERT_TRUE(LeaderboardsXML(boards).Save());
    const Snapshot saved = Snap(boards);
    const Snapshot defaults = Defaults();
    const std::string whole = zeph_test::ReadFile(path);
    // More than 200 bytes give the loops below at least 4 cuts and 29 flips.
    ASSERT_GT(whole.size(), 200u);

    // Every load either takes the whole file or leaves the defaults: nothing
    // of a damaged file gets in halfway.
    auto check = [&](const std::string& bytes, const std::string& what) {
        zeph_test::WriteFile(path, bytes);
        bool loaded = true;
        Snapshot got = LoadFresh(&loaded);
        // Defaults are accepted with loaded either way, since a build that reads plain text may
        // report success and take nothing. A registry equal to the saved one counts only with a
        // successful load.
        EXPECT_TRUE(got == defaults || (loaded && got == saved)) << what;
        EXPECT_EQ(zeph_test::ReadFile(path), bytes) << "loading never writes: " << what;
        return loaded;
    };
    for (size_t cut = 0; cut < whole.size(); cut += 64) {
        bool loaded = check(whole.substr(0, cut), "cut at " + std::to_string(cut));
#if !QM_TARGET_MOS
        EXPECT_FALSE(loaded) << cut;  // the MorphOS build reads what is left as plain text
#endif
        (void)loaded;
    }
    for (size_t at = 0; at < whole.size(); at += 7) {
        std::string flipped = whole;
        // The exclusive or changes two bits, so the byte differs from before whatever it was.
        flipped[at] = char(flipped[at] ^ 0x24);
        check(flipped, "flipped at " + std::to_string(at));
    }
    // The sound file comes after the damaged ones and shows that check can also end in success.
    EXPECT_TRUE(check(whole, "whole"));

    // The file was written with the first key. Reading it with another must fail in both builds,
    // also where plain text is read.
    QM::TextCrypt::key = "ANOTHER KEY";
    EXPECT_FALSE(check(whole, "another key"));
}

// What a player had is never lost to the defaults: a file that could not be
// read goes aside as "leaderboards.dat.bad" before the next save; a missing
// or sound file is simply replaced.
TEST_F(LeaderboardsFile, ADamagedFileIsMovedAsideBeforeTheNextSave)
{
    const std::string bad = path + ".bad";
    ::unlink(bad.c_str());
    std::string sound;
    {
        Leaderboards boards(nullptr);
        RegisterGame(boards);
        Enter(boards, 0, 5555555, "SAVED");
        ASSERT_TRUE(LeaderboardsXML(boards).Save());
        sound = zeph_test::ReadFile(path);
    }
    const std::string damaged = sound.substr(0, sound.size() / 2);
    const struct {
        const char* name;
        const std::string* file;   // null: no file
        bool loads, movedAside;
    } cases[] = {
        {"damaged", &damaged, false, true},
        {"missing", nullptr, false, false},
        {"sound", &sound, true, false},
    };
    for (const auto& c : cases) {
        ::unlink(bad.c_str());
        ::unlink(path.c_str());
        if (c.file != nullptr)
            zeph_test::WriteFile(path, *c.file);
        // One registry does both the load and the save, because file_damaged is kept in it; the
        // LeaderboardsXML objects last for one call each.
        Leaderboards boards(nullptr);
        RegisterGame(boards);
        const bool loaded = LeaderboardsXML(boards).Load();
        // The MorphOS build reads the half left as plain text, taking nothing.
        if (c.file != &damaged || !l_plain_text_read) {
            EXPECT_EQ(loaded, c.loads) << c.name;
        }
        EXPECT_EQ(boards.file_damaged, c.movedAside) << c.name;
        ASSERT_TRUE(LeaderboardsXML(boards).Save()) << c.name;
        EXPECT_EQ(::access(bad.c_str(), F_OK) == 0, c.movedAside) << c.name;
        if (c.movedAside) {
            EXPECT_EQ(zeph_test::ReadFile(bad), *c.file) << c.name;
        }
        bool reloaded = false;
        LoadFresh(&reloaded);
        EXPECT_TRUE(reloaded) << c.name << ": the new file is sound";
    }

    // When the damaged file cannot be moved aside, nothing is written.
    ::unlink(bad.c_str());
    // A directory with a file inside stands where the damaged file should go; a file cannot be
    // renamed over it, so the move fails.
    ASSERT_EQ(::mkdir(bad.c_str(), 0700), 0);
    zeph_test::WriteFile(bad + "/keep", "x");
    zeph_test::WriteFile(path, damaged);
    {
        Leaderboards boards(nullptr);
        RegisterGame(boards);
        LeaderboardsXML(boards).Load();
        ASSERT_TRUE(boards.file_damaged);
        // The save gives up rather than overwrite the one copy of what the player had.
        EXPECT_FALSE(LeaderboardsXML(boards).Save());
        EXPECT_EQ(zeph_test::ReadFile(path), damaged);
    }
    ::unlink((bad + "/keep").c_str());
    ::rmdir(bad.c_str());
}

TEST_F(LeaderboardsFile, PlainTextIsReadOnlyByTheMorphOSBuild)
{
    zeph_test::WriteFile(path, "<leaderboard><achievement value=\"3\"/><player value=\"PLAIN\"/></leaderboard>");
    bool loaded = false;
    Snapshot got = LoadFresh(&loaded);
#if QM_TARGET_MOS
    EXPECT_TRUE(loaded);
    EXPECT_EQ(got.player, "PLAIN");
    EXPECT_EQ(got.achieved, (std::vector<unsigned int>{3}));
#else
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(got == Defaults());
#endif
}

TEST_F(LeaderboardsFile, FilesOfThirtyTwoBitUnitsAreRead)
{
    Leaderboards boards(nullptr);
    RegisterGame(boards);
    Enter(boards, 4, 123, "WIDE");
    ASSERT_TRUE(LeaderboardsXML(boards).Save());
    const std::string container = zeph_test::ReadFile(path);
    const Snapshot saved = Snap(boards);

    // The mark tells in which byte of four the character sits: 0x41 is stored as 00 00 00 41 after
    // the first mark and as 00 00 41 00 after the second.
    const struct {
        unsigned char mark[4];
        unsigned int byte;  // where each character sits in its unit
    } cases[] = {{{0, 0, 0xFE, 0xFF}, 3}, {{0, 0, 0xFF, 0xFE}, 2}};
    for (const auto& c : cases) {
        std::string wide(reinterpret_cast<const char*>(c.mark), 4);
        // The scrambled container is widened, not its plain text, so the units are narrowed before
        // it is unpacked.
        for (char ch : container) {
            char unit[4] = {0, 0, 0, 0};
            unit[c.byte] = ch;
            wide.append(unit, 4);
        }
        wide.append("\x01\x02", 2);  // a unit cut short is dropped
        zeph_test::WriteFile(path, wide);
        bool loaded = false;
        EXPECT_EQ(LoadFresh(&loaded), saved) << c.byte;
        EXPECT_TRUE(loaded);
    }
}

namespace {

struct ServerMessages {
    std::vector<std::pair<int, std::string>> got;
    void OnMessage(int code, TString& message) { got.emplace_back(code, message.c_str()); }
};

}  // namespace

TEST_F(LeaderboardsFile, RepliesFillOnlineListsSyncAchievementsAndReportTheirMessage)
{
    Leaderboards boards(nullptr);
    RegisterGame(boards);
    ServerMessages messages;
    QM::ClosureDispMethod_2<ServerMessages, int, TString&> report(&messages, &ServerMessages::OnMessage);
    boards.SetServerMessageCallback(&report);
    boards.achievements[1]->achieved = true;
    // Replies name tables by this online id, not by number.
    const std::string table = Zephyrant::l_leaderboard_info[3][2];
    // Rank 2 stands before rank 1, so a right list proves that the rank value sets the order. The
    // entry for an unknown table must be skipped without stopping the rest.
    const std::string reply =
        "<reply><code value=\"2\"/><message value=\"Welcome &amp; good luck\"/>"
        "<online_entry value=\"" + table + "\"><rank value=\"2\"/><score value=\"40\"/><name value=\"TWO\"/></online_entry>"
        "<online_entry value=\"" + table + "\"><rank value=\"1\"/><score value=\"90\"/><name value=\"ONE\"/><own_score/></online_entry>"
        "<online_entry value=\"UNKNOWNTABLE\"><rank value=\"1\"/><score value=\"5\"/></online_entry>"
        "<onlinesync><achievement value=\"" + std::string(Zephyrant::l_achievement_info[7][3]) + "\"/>"
        "<achievement value=\"7\"/></onlinesync></reply>";
    TString text(reply.c_str());
    ASSERT_TRUE(LeaderboardsXML(boards).LoadFromString(text));
    ASSERT_EQ(messages.got.size(), 1u);
    EXPECT_EQ(messages.got[0].first, 2);
    EXPECT_EQ(messages.got[0].second, "Welcome & good luck");
    EXPECT_TRUE(boards.achievements[7]->achieved && boards.achievements[7]->synced);
    EXPECT_TRUE(boards.achievements[1]->synced) << "after a sync block every achieved one counts as synced";
    // As with a file, what a reply brings is not put in the queue for the player.
    EXPECT_EQ(boards.message_queue.Count(), 0u);

    Leaderboard_Table* t = boards.GetTableByID(3);
    // GetEntryByRank answers from the fetched list once the mode is online. The change empties
    // that list, so the reply is read a second time.
    boards.SetLeaderboardMode(QM::Leaderboard_Mode_Online);
    ASSERT_EQ(boards.GetTableByID(3)->online_entries.Count(), 0u) << "a mode change drops the lists";
    TString again(reply.c_str());
    LeaderboardsXML(boards).LoadFromString(again);
    ASSERT_NE(t->GetEntryByRank(2, false), nullptr);
    EXPECT_STREQ(t->GetEntryByRank(1, false)->name, "ONE");
    EXPECT_STREQ(t->GetEntryByRank(2, false)->name, "TWO");
    EXPECT_EQ(t->entries.Count(), 12u) << "the local table is not touched";

    // A reply with neither code nor message says nothing.
    TString quiet("<reply><code value=\"0\"/></reply>");
    LeaderboardsXML(boards).LoadFromString(quiet);
    // The two messages come from the two readings of the same reply; code 0 without a text adds
    // none.
    EXPECT_EQ(messages.got.size(), 2u);
}
