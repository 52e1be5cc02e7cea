/*
 * Checks score ranking, name handling, lookups, callbacks and sorting by driving a Leaderboards
 * registry directly, without a server. The tests register tables or achievements in a registry of
 * their own, feed them scores, and then read the entry lists back or look at what a Recorder was
 * handed. Ranks count from 1 and 0 means no rank, so rank r is found at entries[r - 1]. Three
 * things are shared beyond a single registry and have to be set around the calls that depend on
 * them: the driven clock, the count of failing reallocs and Leaderboard_Score::sort_format.
 */
#include "engine/online/Leaderboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Closure.h"
#include "oslib/clib/time.h"
#include "tests/support/FailingRealloc.h"

using QM::Leaderboard_Achievement;
using QM::Leaderboard_Score;
using QM::Leaderboard_Table;
using QM::Leaderboard_TableEntry;
using QM::Leaderboards;
using QM::TString;

namespace {

// The date doubles as a state: InsertScore sets it to 0 once the score is entered and refuses a
// score that already carries 0. A new score is therefore needed for each insertion that is meant
// to succeed.
Leaderboard_Score Score(uint32_t value, uint32_t date = Leaderboard_Score::date_game)
{
    Leaderboard_Score s;
    s.value = value;
    s.date = date;
    return s;
}

// Flattens a list in its present order, so one comparison checks both membership and ranking. A
// null name gets a visible marker because a std::string must not be built from a null pointer.
std::vector<std::string> Names(const QM::Leaderboard_EntryList& list)
{
    std::vector<std::string> names;
    for (const Leaderboard_TableEntry* e : list)
        names.push_back(e->name != nullptr ? e->name : "(null)");
    return names;
}

// Records what the registry's callbacks are handed.
struct Recorder {
    std::vector<unsigned int> asked;
    std::vector<unsigned int> ranks;
    std::vector<Leaderboard_Table*> changed;
    std::vector<unsigned int> holding;  // ids whose condition holds
    // While this is false OnMessage refuses, which must leave the achievement in the message
    // queue.
    bool take_messages = true;
    std::vector<unsigned int> shown;

    // The score arrives by value, so the insertion marks only this copy as entered and the
    // caller's score is not touched from here.
    void OnEnterName(Leaderboard_Table* table, unsigned int rank, Leaderboard_Score score)
    {
        asked.push_back(table->id);
        ranks.push_back(rank);
        // The game enters the score itself once the name is known.
        table->InsertScore(score, TString("NEW"));
    }
    void OnTableChanged(Leaderboard_Table* table) { changed.push_back(table); }
    // Looks the id up at the moment of the check, so a test can change which conditions hold
    // between two checks by assigning to holding.
    bool OnCondition(Leaderboard_Achievement* a)
    {
        return std::find(holding.begin(), holding.end(), a->id) != holding.end();
    }
    bool OnMessage(Leaderboard_Achievement* a)
    {
        if (!take_messages)
            return false;
        shown.push_back(a->id);
        return true;
    }
};

// Both closures carry the address of r, so the recorder has to stay alive for as long as boards
// may still check conditions or trigger messages.
void InstallAchievementCallbacks(Leaderboards& boards, Recorder& r)
{
    QM::ClosureDispMethod_1R<Recorder, bool, Leaderboard_Achievement*> condition(&r, &Recorder::OnCondition);
    QM::ClosureDispMethod_1R<Recorder, bool, Leaderboard_Achievement*> message(&r, &Recorder::OnMessage);
    boards.SetAchievementConditionCallback(&condition);
    boards.SetAchievementMessageCallback(&message);
}

}  // namespace

// The cases run in order against one growing table, so each expected rank depends on the
// insertions before it. DATED lands at 3, for example, because TOP and AAA have higher values and
// its date of 5000 puts it above BBB, TIE and TIE2, which share its value of 200.
TEST(LeaderboardTable, InsertionRanksByValueThenOlderDate)
{
    // Fixes the time that InsertScore stamps on scores with a real date, which makes the 5000
    // below predictable.
    osl::DriveClock(5000.0);
    Leaderboards boards(nullptr);
    Leaderboard_Table* t = boards.RegisterTable(0, "T", "", QM::Leaderboard_ScoreFormat_Integer, 11);
    // The name and value pairs end at a null name, cast so that it has the same type as the names
    // before it.
    t->FillWithDefaults("AAA", 300u, "BBB", 200u, "CCC", 100u, static_cast<const char*>(nullptr));
    ASSERT_EQ(Names(t->entries), (std::vector<std::string>{"AAA", "BBB", "CCC"}));
    EXPECT_EQ(t->entries[0]->score.date, Leaderboard_Score::date_default);

    const struct {
        uint32_t value;
        uint32_t date;
        const char* name;
        unsigned int rank;  // 0: refused
    } cases[] = {
        {400, Leaderboard_Score::date_game, "TOP", 1},
        // A game score equal to a default ranks below it.
        {200, Leaderboard_Score::date_game, "TIE", 4},
        // Equal value and date: below the earlier one.
        {200, Leaderboard_Score::date_game, "TIE2", 5},
        // A real date is replaced by the clock's (5000), older than both.
        {200, 1234, "DATED", 3},
        {50, Leaderboard_Score::date_game, "LAST", 8},
        {0, Leaderboard_Score::date_game, "ZERO", 9},
        {300, 0, "INSERTED", 0},
        // The same name and value as an entry: refused.
        {300, Leaderboard_Score::date_game, "AAA", 0},
        // Also when the entry stands below the score's place (its date is newer).
        {100, 1234, "CCC", 0},
    };
    for (const auto& c : cases) {
        Leaderboard_Score s = Score(c.value, c.date);
        // IsHighscore gets a copy, so whatever it does to its argument cannot influence the
        // insertion of s that follows.
        Leaderboard_Score probe = s;
        unsigned int would = t->IsHighscore(probe);
        unsigned int rank = t->InsertScore(s, TString(c.name));
        EXPECT_EQ(rank, c.rank) << c.name;
        // The probe's answer is compared only for scores that were entered. A refused duplicate
        // may still have a place by value, so nothing is expected of the probe there.
        if (c.rank != 0) {
            EXPECT_EQ(would, c.rank) << c.name;
            EXPECT_EQ(s.date, 0u) << "an entered score is marked as inserted";
            EXPECT_STREQ(t->entries[rank - 1]->name, c.name);
        }
    }
    EXPECT_EQ(t->entries[2]->score.date, 5000u);
    EXPECT_EQ(Names(t->entries),
              (std::vector<std::string>{"TOP", "AAA", "DATED", "BBB", "TIE", "TIE2", "CCC", "LAST", "ZERO"}));

    // One score object cannot be entered twice.
    Leaderboard_Score once = Score(70);
    // Seven entries have a value above 70, from TOP at 400 down to CCC at 100, which makes the new
    // rank 8. The second call finds the date already 0 and is refused.
    EXPECT_EQ(t->InsertScore(once, TString("ONCE")), 8u);
    EXPECT_EQ(t->InsertScore(once, TString("ONCE")), 0u);

    // Valid ranks are 1 to 10 here, nine entries from the cases and ONCE. Both 0 and 99 lie
    // outside and must change nothing, while rank 1 below removes TOP.
    t->DeleteEntry(0);
    t->DeleteEntry(99);
    EXPECT_EQ(t->entries.Count(), 10u);
    t->DeleteEntry(1);
    EXPECT_STREQ(t->entries[0]->name, "AAA");
    // Ends what DriveClock began, so code that runs after this test no longer sees the fixed time.
    osl::ReleaseClock();
}

TEST(LeaderboardTable, RankOfAnswersTheRankDeleteEntryTakes)
{
    Leaderboards boards(nullptr);
    Leaderboard_Table* t = boards.RegisterTable(0, "T", "", QM::Leaderboard_ScoreFormat_Integer, 11);
    Leaderboard_Table* other = boards.RegisterTable(1, "U", "", QM::Leaderboard_ScoreFormat_Integer, 11);
    t->FillWithDefaults("AAA", 300u, "BBB", 200u, "CCC", 100u, static_cast<const char*>(nullptr));
    other->FillWithDefaults("AAA", 300u, static_cast<const char*>(nullptr));

    // The answer is the index plus one. It is 0 for null and for an entry the table does not hold,
    // so it can go straight to DeleteEntry, which ignores 0.
    EXPECT_EQ(t->RankOf(t->entries[0]), 1u);
    EXPECT_EQ(t->RankOf(t->entries[2]), 3u);
    EXPECT_EQ(t->RankOf(nullptr), 0u);
    EXPECT_EQ(t->RankOf(other->entries[0]), 0u) << "an equal entry of another table";
    // BBB stands at index 1, so its rank is 2 and DeleteEntry(2) takes out exactly that entry,
    // leaving its neighbours in order.
    t->DeleteEntry(t->RankOf(t->entries[1]));
    EXPECT_EQ(Names(t->entries), (std::vector<std::string>{"AAA", "CCC"}));
}

// A table keeps its best max_entries: a score below a full table is not
// entered, one above it drops the last; duplicates are found among the
// entries of their value, wherever they stand.
TEST(LeaderboardTable, AFullTableKeepsItsBestEntries)
{
    const unsigned int full = Leaderboard_Table::max_entries;
    Leaderboards boards(nullptr);
    Leaderboard_Table* t = boards.RegisterTable(0, "T", "", QM::Leaderboard_ScoreFormat_Integer, 11);
    // Multiples of full / 2 vanish in the remainder, so i and i + full / 2 give the same value.
    // The second half uses another name, since the same name and value would be refused as a
    // duplicate.
    for (unsigned int i = 0; i < full; ++i) {
        // Every value twice, by two names, in no order.
        Leaderboard_Score s = Score(1000 + (i * 7919u) % (full / 2));
        ASSERT_NE(t->InsertScore(s, TString(i < full / 2 ? "FIRST" : "SECOND")), 0u) << i;
    }
    ASSERT_EQ(t->entries.Count(), full);
    for (unsigned int i = 1; i < full; ++i)
        ASSERT_GE(t->entries[i - 1]->score.value, t->entries[i]->score.value) << i;
    // For i = 0 the remainder is 0, so the lowest value is 1000 and two entries share it. A score
    // of last - 1, which is 999, is then below all of them.
    const uint32_t last = t->entries[full - 1]->score.value;

    // This value stands in the table under both names, with FIRST above SECOND because it was
    // entered earlier. The search must look past the first entry of equal value to find the
    // duplicate.
    Leaderboard_Score again = Score(1000 + full / 4);
    EXPECT_EQ(t->InsertScore(again, TString("SECOND")), 0u) << "the same name and value";
    Leaderboard_Score below = Score(last - 1);
    EXPECT_EQ(t->InsertScore(below, TString("LOW")), 0u);
    EXPECT_EQ(below.date, Leaderboard_Score::date_game) << "not entered";
    // TOP pushes out one of the two entries of the lowest value. The other remains, so the last
    // value stays the same although the table has changed.
    Leaderboard_Score top = Score(5000000);
    EXPECT_EQ(t->InsertScore(top, TString("TOP")), 1u);
    EXPECT_EQ(t->entries.Count(), full);
    EXPECT_EQ(t->entries[full - 1]->score.value, last) << "one of the two last ones went";
    // IsHighscore answers the place the score would take, even one past the end of a full table. A
    // caller cannot read a nonzero answer as a promise that InsertScore will enter the score.
    EXPECT_EQ(t->IsHighscore(below), full + 1);
}

TEST(LeaderboardTable, NamesAreCutAtWholeCharactersQuotesBecomeApostrophesAndIntegrityFollowsBoth)
{
    Leaderboards boards(nullptr);
    // The last argument limits names to 11 bytes, not 11 characters, and 0 in the next table means
    // no limit. Six two-byte characters take 12 bytes, so the sixth would be split and the cut
    // falls back to 10 bytes. Ten letters and a three-byte character take 13 bytes and also end up
    // at 10.
    Leaderboard_Table* t = boards.RegisterTable(0, "T", "", QM::Leaderboard_ScoreFormat_Integer, 11);
    Leaderboard_Table* whole = boards.RegisterTable(1, "W", "", QM::Leaderboard_ScoreFormat_Integer, 0);
    const struct {
        const char* name;
        const char* cut;
        const char* full;
    } cases[] = {
        {"SAY \"HI\"", "SAY 'HI'", "SAY 'HI'"},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJK", "ABCDEFGHIJKLMNOP"},
        {"\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84", "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84",
         "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84"},  // a cut within a character
        {"ABCDEFGHIJ\xE2\x82\xAC", "ABCDEFGHIJ", "ABCDEFGHIJ\xE2\x82\xAC"},
        {"", "", ""},
    };
    // The value grows with each case, so no entry ties with one from an earlier case and the names
    // need not differ.
    uint32_t value = 1;
    for (const auto& c : cases) {
        Leaderboard_Score a = Score(value), b = Score(value);
        unsigned int r = t->InsertScore(a, TString(c.name));
        unsigned int w = whole->InsertScore(b, TString(c.name));
        ASSERT_NE(r, 0u);
        ASSERT_NE(w, 0u);
        EXPECT_STREQ(t->entries[r - 1]->name, c.cut);
        EXPECT_STREQ(whole->entries[w - 1]->name, c.full);
        // The integrity value is taken over the name as stored. Computing it from the name that
        // was passed in would not match the entry once quotes were replaced or the end was cut.
        EXPECT_EQ(t->entries[r - 1]->integrity, QM::LeaderboardIntegrity(c.cut, value));
        ++value;
    }
    // The integrity value tells name and value apart.
    EXPECT_NE(QM::LeaderboardIntegrity("AB", 1), QM::LeaderboardIntegrity("AB", 2));
    // A plain sum of the bytes would be equal for these two names, so the position of each
    // character has to count as well.
    EXPECT_NE(QM::LeaderboardIntegrity("AB", 1), QM::LeaderboardIntegrity("BA", 1));
}

TEST(LeaderboardTable, FloatFormatsRankTheirWay)
{
    Leaderboards boards(nullptr);
    Leaderboard_Table* high = boards.RegisterTable(0, "H", "", QM::Leaderboard_ScoreFormat_Float, 0);
    Leaderboard_Table* low = boards.RegisterTable(1, "L", "", QM::Leaderboard_ScoreFormat_FloatLower, 0);
    // A format given as the bare number 7 takes unsigned values and ranks the higher one first, as
    // the integer format does.
    Leaderboard_Table* other = boards.RegisterTable(2, "O", "", QM::Leaderboard_ScoreFormat(7), 0);
    // The negative value shows that scores are compared as floats. The bits of -2.25 read as an
    // unsigned number are larger than those of 30.0, which would put TWO first in the high table.
    for (Leaderboard_Table* t : {high, low})
        t->FillWithDefaults("ONE", 1.5, "TWO", -2.25, "THREE", 30.0, static_cast<const char*>(nullptr));
    other->FillWithDefaults("ONE", 1u, "TWO", 3u, static_cast<const char*>(nullptr));
    EXPECT_EQ(Names(high->entries), (std::vector<std::string>{"THREE", "ONE", "TWO"}));
    EXPECT_EQ(Names(low->entries), (std::vector<std::string>{"TWO", "ONE", "THREE"}));
    EXPECT_EQ(Names(other->entries), (std::vector<std::string>{"TWO", "ONE"}));
    EXPECT_FLOAT_EQ(high->entries[0]->score.FloatValue(), 30.0f);
}

#if !defined(ZEPH_SANITIZED)
TEST(LeaderboardTable, EntryWithoutRoomIsNotEnteredAndAnswersNoRank)
{
    Leaderboards boards(nullptr);
    Leaderboard_Table* t = boards.RegisterTable(0, "T", "", QM::Leaderboard_ScoreFormat_Integer, 11);
    // After 32 insertions the room is used up, so the next one has to grow the list and meets the
    // failing realloc.
    for (uint32_t v = 1; v <= 32; ++v) {  // exactly the first block of room
        Leaderboard_Score s = Score(v * 10);
        ASSERT_NE(t->InsertScore(s, TString("OLD")), 0u);
    }
    Leaderboard_Score s = Score(1000);
    // The name is built before the failure is armed, so its own allocation cannot use up the one
    // failure meant for the entry list.
    TString name("NEW");
    zeph_test::failing_reallocs = 1;
    unsigned int rank = t->InsertScore(s, name);
    // Disarmed before the checks, so that a failure the insertion did not use cannot hit a later
    // allocation.
    zeph_test::failing_reallocs = 0;
    EXPECT_EQ(rank, 0u);
    EXPECT_EQ(s.date, Leaderboard_Score::date_game) << "a score not entered can be entered later";
    EXPECT_EQ(t->entries.Count(), 32u);
    EXPECT_EQ(t->entries[0]->score.value, 320u);
    // The same score and name objects work on the second try because the failed one left the date
    // alone. The value of 1000 beats the best old one, 320, hence rank 1.
    EXPECT_EQ(t->InsertScore(s, name), 1u);
}
#endif

TEST(Leaderboards, LookupsTryThePositionThenSearch)
{
    Leaderboards boards(nullptr);
    // The ids 7, 3 and 1 stand at positions 0, 1 and 2. Id 1 must not be answered with the table
    // at position 1, whose id is 3, and id 7 has no position of its own, so both are found by the
    // search.
    Leaderboard_Table* seven = boards.RegisterTable(7, "S", "ONLINE7", QM::Leaderboard_ScoreFormat_Integer, 11);
    Leaderboard_Table* three = boards.RegisterTable(3, nullptr, nullptr, QM::Leaderboard_ScoreFormat_Integer, 11);
    Leaderboard_Table* one = boards.RegisterTable(1, "O", "ONLINE1", QM::Leaderboard_ScoreFormat_Integer, 11);
    EXPECT_EQ(boards.GetTableByID(3), three);
    EXPECT_EQ(boards.GetTableByID(1), one);
    EXPECT_EQ(boards.GetTableByID(7), seven);
    EXPECT_EQ(boards.GetTableByID(2), nullptr);
    EXPECT_TRUE(three->name.IsEmpty());
    EXPECT_EQ(boards.GetTableByOnlineID(TString("ONLINE1")), one);
    // Online ids match only as a whole and with the same case: neither a prefix nor the lower-case
    // form finds the table.
    EXPECT_EQ(boards.GetTableByOnlineID(TString("ONLINE")), nullptr);
    EXPECT_EQ(boards.GetTableByOnlineID(TString("online1")), nullptr);

    // A null text is accepted and stored as an empty string, as it is for the names of tables.
    Leaderboard_Achievement* a = boards.RegisterAchievement(0, nullptr, "TEXT", "ACH0");
    EXPECT_EQ(boards.GetAchievementByID(0), a);
    EXPECT_EQ(boards.GetAchievementByID(1), nullptr);
    EXPECT_EQ(boards.GetAchievementByOnlineID(TString("ACH0")), a);
    EXPECT_TRUE(a->first.IsEmpty());
    EXPECT_FALSE(a->achieved || a->synced);
}

TEST(Leaderboards, EnterScoreHandsTheRankToTheNameCallbackOrEntersWithoutName)
{
    Leaderboards boards(nullptr);
    Leaderboard_Table* t = boards.RegisterTable(0, "T", "", QM::Leaderboard_ScoreFormat_Integer, 11);
    t->FillWithDefaults("AAA", 300u, "BBB", 100u, static_cast<const char*>(nullptr));

    // With no name and no callback the score is still entered, under an empty name, between 300
    // and 100.
    Leaderboard_Score plain = Score(200);
    boards.EnterScore(0, plain, nullptr);
    EXPECT_EQ(Names(t->entries), (std::vector<std::string>{"AAA", "", "BBB"}));
    Leaderboard_Score named = Score(50);
    boards.EnterScore(0, named, "ME");
    EXPECT_STREQ(t->entries[3]->name, "ME");
    Leaderboard_Score lost = Score(999);
    boards.EnterScore(5, lost, nullptr);  // no such table
    EXPECT_EQ(t->entries.Count(), 4u);

    Recorder r;
    QM::ClosureDispMethod_3<Recorder, Leaderboard_Table*, unsigned int, Leaderboard_Score> ask(&r,
                                                                                                &Recorder::OnEnterName);
    boards.SetEnterNameCallback(&ask);
    Leaderboard_Score top = Score(500);
    // With a callback set and no name given, EnterScore passes on the table, the rank and the
    // score. The entry named NEW comes from the recorder's own insertion.
    boards.EnterScore(0, top, nullptr);
    EXPECT_EQ(r.ranks, (std::vector<unsigned int>{1}));
    EXPECT_STREQ(t->entries[0]->name, "NEW");
    boards.SetEnterNameCallback(nullptr);
    EXPECT_EQ(boards.enter_name_callback, nullptr);
}

TEST(Leaderboards, AchievementsAreCheckedQueuedOnceAndShownOneAtATime)
{
    Leaderboards boards(nullptr);
    for (unsigned int id = 0; id < 4; ++id)
        boards.RegisterAchievement(id, nullptr, "T", "");
    // Without a condition callback nothing is tested.
    boards.CheckAchievementConditions(0xFFFFFFFFu);

    Recorder r;
    InstallAchievementCallbacks(boards, r);
    // Achievements 1 and 3 now hold, but messages are refused at first, so the queue can be
    // watched filling up before anything leaves it.
    r.holding = {1, 3};
    r.take_messages = false;
    boards.CheckAchievementConditions(2);
    EXPECT_FALSE(boards.achievements[1]->achieved) << "one id tests that achievement alone";
    boards.CheckAchievementConditions(0xFFFFFFFFu);
    // The second full check finds both already achieved and must not queue them again, so the
    // count stays at 2.
    boards.CheckAchievementConditions(0xFFFFFFFFu);
    EXPECT_TRUE(boards.achievements[1]->achieved && boards.achievements[3]->achieved);
    ASSERT_EQ(boards.message_queue.Count(), 2u);

    boards.TriggerAchievementMessages();  // refused: stays queued
    EXPECT_EQ(boards.message_queue.Count(), 2u);
    r.take_messages = true;
    boards.TriggerAchievementMessages();
    EXPECT_EQ(r.shown, (std::vector<unsigned int>{1}));
    boards.achievements[3]->MarkAchieved(true);  // already queued: not again
    boards.achievements[0]->MarkAchieved(true);
    // With false the achievement is marked but no message is queued, which is why 2 is missing
    // from the shown ids.
    boards.achievements[2]->MarkAchieved(false);
    // Achievement 3 was still waiting and 0 joined behind it, so the first two calls show 3 and
    // then 0. The third finds the queue empty and shows nothing.
    boards.TriggerAchievementMessages();
    boards.TriggerAchievementMessages();
    boards.TriggerAchievementMessages();
    EXPECT_EQ(r.shown, (std::vector<unsigned int>{1, 3, 0}));
    EXPECT_TRUE(boards.achievements[2]->achieved);

#if QM_TARGET_MOS
    Leaderboard_Achievement* extra = boards.RegisterAchievement(9, nullptr, "T", "");
    boards.ManuallyTriggerAchievement(9);
    // No achievement has the id 42, so this call adds nothing. The queue was empty before, which
    // leaves just the message of 9.
    boards.ManuallyTriggerAchievement(42);
    EXPECT_TRUE(extra->achieved);
    EXPECT_EQ(boards.message_queue.Count(), 1u);
#endif
}

TEST(Leaderboards, OnlineListsAreSortedWhenAskedForAndDroppedWithTheMode)
{
    Leaderboards boards(nullptr);
    Leaderboard_Table* t = boards.RegisterTable(0, "T", "ONLINE0", QM::Leaderboard_ScoreFormat_Integer, 11);
    t->FillWithDefaults("LOCAL", 5u, static_cast<const char*>(nullptr));
    Recorder r;
    QM::ClosureDispMethod_1<Recorder, Leaderboard_Table*> changed(&r, &Recorder::OnTableChanged);
    boards.SetOnlineTableChangeCallback(&changed);

    // The result tells whether the mode changed. A new registry starts in local mode, so asking
    // for it again answers false.
    EXPECT_FALSE(boards.SetLeaderboardMode(QM::Leaderboard_Mode_Local));
    EXPECT_TRUE(boards.SetLeaderboardMode(QM::Leaderboard_Mode_Online));
    // With true as second argument the local list is read even in online mode.
    EXPECT_STREQ(t->GetEntryByRank(1, true)->name, "LOCAL");
    // Logged out: no request, nothing to show.
    EXPECT_EQ(t->GetEntryByRank(1, false), nullptr);
    EXPECT_FALSE(t->online_request_pending);
    // A mail identity that is not empty counts as being logged in, and that is what lets the next
    // call make its request.
    boards.mail = "pilot@example.org";
    EXPECT_EQ(t->GetEntryByRank(1, false), nullptr);
    EXPECT_TRUE(t->online_request_pending) << "a request without a reply is not repeated";

    // A reply: entries in any order, one twice.
    const uint32_t values[] = {10, 70, 30, 70, 50, 20, 90, 40, 60, 80, 30};
    unsigned int rank = 1;
    for (uint32_t v : values) {
        Leaderboard_Score s = Score(v);
        // The ranks passed run from 1 to 11 but do not agree with the values. The list is ordered
        // by the scores themselves, so the server's rank does not decide the place.
        t->InsertOnlineScore(rank++, s, TString(std::to_string(v).c_str()));
    }
    Leaderboard_Score end = Score(0);
    // Rank 0 closes the reply. The change callback runs once here for the whole reply and not once
    // for each entry. Eleven values with 70 and 30 repeated leave nine entries.
    t->InsertOnlineScore(0, end, TString(""));
    EXPECT_EQ(r.changed, (std::vector<Leaderboard_Table*>{t}));
    EXPECT_EQ(t->online_entries.Count(), 9u);
    std::vector<uint32_t> order;
    for (unsigned int i = 1; i <= 9; ++i)
        order.push_back(t->GetEntryByRank(i, false)->score.value);
    EXPECT_EQ(order, (std::vector<uint32_t>{90, 80, 70, 60, 50, 40, 30, 20, 10}));
    EXPECT_EQ(t->GetEntryByRank(10, false), nullptr);
    EXPECT_EQ(t->GetEntryByRank(0, false), nullptr);

    EXPECT_TRUE(boards.SetLeaderboardMode(QM::Leaderboard_Mode_Local));
    EXPECT_EQ(t->online_entries.Count(), 0u);
    EXPECT_FALSE(t->online_request_pending);

    // An empty reply leaves its one closing entry and asks no more.
    boards.SetLeaderboardMode(QM::Leaderboard_Mode_Online);
    // Nine entries were present when the earlier reply was closed, and the closing entry was not
    // kept. Here the list is empty, so it stays.
    t->InsertOnlineScore(0, end, TString(""));
    EXPECT_EQ(t->online_entries.Count(), 1u);
    EXPECT_FALSE(t->online_request_pending);

    // A change of the connection state concerns all tables, so the lists are dropped and the
    // callback gets null in place of a table.
    boards.SetOnlineServiceConnectionState(true);
    EXPECT_EQ(t->online_entries.Count(), 0u);
    EXPECT_EQ(r.changed.back(), nullptr);
}

// QuickSort may leave neighbours out of order, so the test finishes with an insertion pass before
// it checks the order. The generator has a fixed seed, so each run sorts the same data.
TEST(QuickSort, OrdersBestFirstWithTheInsertionPass)
{
    Leaderboards boards(nullptr);
    Leaderboard_Table t(0, "T", "X", QM::Leaderboard_ScoreFormat_Integer, 0, boards);
    std::mt19937 random(7);
    for (unsigned int n = 2; n <= 70; n += 1) {
        std::vector<Leaderboard_TableEntry*> items;
        for (unsigned int i = 0; i < n; ++i) {
            auto* e = new Leaderboard_TableEntry(t);
            // Eight values and four dates give many equal scores, so ties take part at all but the
            // smallest sizes.
            e->score = Score(random() % 8, random() % 4);
            items.push_back(e);
        }
        // The format is shared by all scores and not taken from the table, so it has to be set
        // before anything is sorted or compared.
        Leaderboard_Score::sort_format = QM::Leaderboard_ScoreFormat_Integer;
        // Both bounds are inclusive, hence n - 1 for the last entry.
        QM::QuickSort(items.data(), 0, n - 1);
        for (unsigned int i = 1; i < n; ++i)
            for (unsigned int j = i; j > 0 && items[j]->score.Compare(items[j - 1]->score) > 0; --j)
                std::swap(items[j], items[j - 1]);
        for (unsigned int i = 1; i < n; ++i)
            EXPECT_GE(items[i - 1]->score.Compare(items[i]->score), 0) << n;
        for (auto* e : items)
            delete e;
    }

    // Floats that are no number compare with nothing; the sort still stays
    // inside its range and keeps every entry.
    Leaderboard_Table ft(1, "F", "X", QM::Leaderboard_ScoreFormat_Float, 0, boards);
    std::vector<Leaderboard_TableEntry*> items;
    for (unsigned int i = 0; i < 200; ++i) {
        auto* e = new Leaderboard_TableEntry(ft);
        e->score.SetFloatValue(i % 3 == 0 ? std::nanf("") : float(random() % 50));
        e->score.date = random() % 100;
        items.push_back(e);
    }
    // With NaN in every third entry no order can be expected, so only the set of pointers is
    // checked. Sorting both copies by address makes them equal exactly when no entry was lost or
    // doubled.
    std::vector<Leaderboard_TableEntry*> before = items;
    Leaderboard_Score::sort_format = QM::Leaderboard_ScoreFormat_Float;
    QM::QuickSort(items.data(), 0, unsigned(items.size() - 1));
    std::sort(before.begin(), before.end());
    std::vector<Leaderboard_TableEntry*> after = items;
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
    for (auto* e : items)
        delete e;
}
