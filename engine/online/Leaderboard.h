#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/Closure.h"
#include "engine/core/QM2String.h"
#include "engine/core/SimpleXML.h"

// QM::Leaderboards holds the tables (local entries best first; online lists
// sorted when next asked for) and the achievements; its five callbacks are
// installed with Set...Callback (the registry keeps a clone, null clears).
// InsertScore answers 0 for a score it did not enter. In "leaderboards.dat"
// names and identity are escaped as settings values are; an entry's "hash" is
// QM::LeaderboardIntegrity (keyword hash of the name plus that of the decimal
// value), frozen like the keyword hash. LeaderboardsXML::LoadFromFileBytes is
// Load after reading the file (fuzz target leaderboards, which also reads
// replies). A file that is there but not one sound closed "leaderboard"
// element marks the registry file_damaged; the next Save first renames it
// "leaderboards.dat.bad" (and writes nothing when it cannot), so a damaged
// file is never overwritten by the defaults.
//
// The score-server client is ScoreServerClient.cpp (the Leaderboards members
// SendQuillScoresCommand, SetOnlinePlayerName, ToggleLogin,
// RequestUpdatedOnlineLeaderboard, and Leaderboard_Table::SendOnlineScore):
// SendQuillScoresCommand knows %s %u %d %% only and URL-encodes every %s
// value; a host with anything but letters, digits, ".-_" and one ":port" is
// refused unsent. Replies go through LeaderboardsXML::LoadFromReply: only
// code, message, online entries and the sync block's achievements count (never
// player, online_id, entry), and a reply whose root does not close is a failed
// request.

namespace QM {

class Leaderboards;
class Leaderboard_Table;
class Settings;

// How a table compares values; any other value compares like the first.
enum Leaderboard_ScoreFormat : unsigned int {
    Leaderboard_ScoreFormat_Integer = 0,     // unsigned 32 bits, higher is better
    Leaderboard_ScoreFormat_Float = 1,       // float, higher is better
    Leaderboard_ScoreFormat_FloatLower = 2,  // float, lower is better
};

enum Leaderboard_Mode : unsigned int {
    Leaderboard_Mode_Local = 0,
    Leaderboard_Mode_Online = 1,
};

// A value and its date. The date is seconds of the C library's clock, with
// three special values.
struct Leaderboard_Score {
    // Refused by every insertion; each insertion that takes a score sets the
    // caller's date to it, so one score object is never entered twice.
    static constexpr uint32_t date_inserted = 0;
    static constexpr uint32_t date_default = 0xFFFFFFFEu;
    static constexpr uint32_t date_game = 0xFFFFFFFFu;

    // The bits of an unsigned value or of a float, by the table's format.
    uint32_t value = 0;
    uint32_t date = date_game;

    // The format Compare uses; every operation that compares sets it first.
    static Leaderboard_ScoreFormat sort_format;

    // +1 when this ranks above the other, -1 below, 0 equal. Equal values:
    // the older date ranks above.
    int Compare(const Leaderboard_Score& other) const;
    // A date below date_default becomes the current time.
    void ScoreTimeCurrent();
    // Appends "<score value=.../><date value=.../>".
    void ToXML(TString& text) const;

    float FloatValue() const;
    void SetFloatValue(float f);
};

// One row of a table.
class Leaderboard_TableEntry {
public:
    explicit Leaderboard_TableEntry(Leaderboard_Table& table);
    ~Leaderboard_TableEntry();
    Leaderboard_TableEntry(const Leaderboard_TableEntry&) = delete;
    Leaderboard_TableEntry& operator=(const Leaderboard_TableEntry&) = delete;

    // Takes the score and at most max_length characters of the name (0: all
    // of it), double quotes turned into apostrophes, and computes the
    // integrity value.
    void Set(const Leaderboard_Score& score, const TString& name, unsigned int max_length);
    // Same integrity value and same score value.
    bool operator==(const Leaderboard_TableEntry& other) const;
    // Appends the entry element with the table's id.
    void ToXML(TString& text) const;
    void SendOnlineInfo() {}

    Leaderboard_Score score;
    // Owned, zero-terminated; null until Set.
    char* name = nullptr;
    uint32_t integrity = 0;
    Leaderboard_Table* table;
};

// The integrity value of a stored name and a value: what the file's "hash"
// holds. Fixed: files of earlier runs are checked with it.
uint32_t LeaderboardIntegrity(const char* name, uint32_t value);

typedef Array<Leaderboard_TableEntry*, DeletePolicy_Delete> Leaderboard_EntryList;

// The ranks asked of the score server for an online table, and the most
// entries one keeps.
constexpr unsigned int online_table_length = 25;

class Leaderboard_Table {
public:
    Leaderboard_Table(unsigned int id, const char* name, const char* online_id, Leaderboard_ScoreFormat format,
                      unsigned int max_name_length, Leaderboards& owner);
    Leaderboard_Table(const Leaderboard_Table&) = delete;
    Leaderboard_Table& operator=(const Leaderboard_Table&) = delete;

    // The rank (1-based) the score took, 0 when it was not entered: a date of
    // 0, the same name and value already standing, a rank below
    // max_entries, or no room to grow. A score that was entered gets date 0;
    // one that pushes the table past max_entries drops its last entry. The
    // flag has no effect.
    unsigned int InsertScore(Leaderboard_Score& score, const TString& name, bool flag = false);
    // Name and value pairs ended by a null name; values are unsigned ints
    // for format 0 and doubles otherwise. Each is entered as a default.
    void FillWithDefaults(const char* name, ...);
    // The rank the score would take now (count + 1 below every entry).
    unsigned int IsHighscore(Leaderboard_Score& score) const;
    void DeleteEntry(unsigned int rank);
    // The rank of a local entry, as DeleteEntry takes it; 0 when it is not
    // in the table.
    unsigned int RankOf(const Leaderboard_TableEntry* entry) const;
    // Local entries in local mode or when asked for; online entries
    // otherwise (asked for from the score server when there are none).
    Leaderboard_TableEntry* GetEntryByRank(unsigned int rank, bool local);
    // An entry of a score-server reply; rank 0 closes the list. The list
    // keeps the best online_table_length entries of a reply, however many
    // it brings.
    void InsertOnlineScore(unsigned int rank, Leaderboard_Score& score, const TString& name, bool own = false);
    // Hands a finished game's score to the score server when logged in.
    void SendOnlineScore(const Leaderboard_Score& score);
    // Appends every local entry.
    void ToXML(TString& text) const;

    // The local entries a table keeps: far more than a page shows or a
    // player's games could fill, and a bound on what a score file can make
    // a start-up load (every entry is placed by a binary search).
    static constexpr unsigned int max_entries = 1000;

    unsigned int id;
    TString name;
    TString online_id;
    unsigned int max_name_length;
    Leaderboard_ScoreFormat format;
    Leaderboard_EntryList entries;
    Leaderboard_EntryList online_entries;
    Leaderboards& owner;
    bool online_request_pending = false;

private:
    // The first position whose entry the score ranks above.
    unsigned int RankPosition(const Leaderboard_Score& score) const;
};

class Leaderboard_Achievement {
public:
    Leaderboard_Achievement(unsigned int id, const char* first, const char* text, const char* online_id,
                            Leaderboards& owner);

    // Sets it achieved; with notify its message is queued.
    void MarkAchieved(bool notify);
    // Appends the achievement element when achieved.
    void ToXML(TString& text) const;
    void SendOnlineInfo() {}

    unsigned int id;
    TString first;
    TString text;
    TString online_id;
    bool achieved = false;
    bool synced = false;
    Leaderboards& owner;
};

typedef ClosureDispatcher_1R<bool, Leaderboard_Achievement*> Leaderboard_AchievementCallback;
typedef ClosureDispatcher_3<Leaderboard_Table*, unsigned int, Leaderboard_Score> Leaderboard_EnterNameCallback;
typedef ClosureDispatcher_1<Leaderboard_Table*> Leaderboard_TableCallback;
typedef ClosureDispatcher_2<int, TString&> Leaderboard_ServerMessageCallback;

// Sorts entries best first by Compare (median of three, ranges of 5 or fewer
// left for an insertion pass). Bounds are inclusive.
template <typename T>
void QuickSort(T** items, unsigned int first, unsigned int last);

// The registry of high-score tables and achievements, with the player's
// name and online identity.
class Leaderboards {
public:
    // Registers the setting "online_score_mail" (empty by default).
    explicit Leaderboards(Settings* settings);
    ~Leaderboards();
    Leaderboards(const Leaderboards&) = delete;
    Leaderboards& operator=(const Leaderboards&) = delete;

    Leaderboard_Table* RegisterTable(unsigned int id, const char* name, const char* online_id,
                                     Leaderboard_ScoreFormat format, unsigned int max_name_length);
    Leaderboard_Achievement* RegisterAchievement(unsigned int id, const char* first, const char* text,
                                                 const char* online_id);

    // The element at the position equal to the id when its id matches, else
    // the first with that id.
    Leaderboard_Table* GetTableByID(unsigned int id) const;
    Leaderboard_Achievement* GetAchievementByID(unsigned int id) const;
    Leaderboard_Table* GetTableByOnlineID(const TString& online_id) const;
    Leaderboard_Achievement* GetAchievementByOnlineID(const TString& online_id) const;

    // False when already in that mode; otherwise drops every online list.
    bool SetLeaderboardMode(Leaderboard_Mode mode);
    // A finished game's score: ranked, sent to the score server when logged
    // in, then handed to the enter-name callback (which enters it itself),
    // or entered under the given name (empty when null) without one.
    void EnterScore(unsigned int table_id, Leaderboard_Score& score, const char* name);

    // 0xFFFFFFFF tests every achievement not yet achieved, another id that one.
    void CheckAchievementConditions(unsigned int id);
    void QueueAchievementForMessaging(Leaderboard_Achievement* achievement);
    // Offers the first queued achievement to the message callback.
    void TriggerAchievementMessages();
#if QM_TARGET_MOS
    void ManuallyTriggerAchievement(unsigned int id);
#endif

    // Logged in: the player has an online identity.
    bool IsConnectedToOnlineService() const;
    // Marks every achieved achievement as synced.
    void SendOnlineServiceInfo();
    // When connected, drops every online list and tells the table callback.
    void SetOnlineServiceConnectionState(bool connected);
    // Asks the score server for a table's ranks 1 to 25.
    void RequestUpdatedOnlineLeaderboard(Leaderboard_Table* table);
    // Logs in with a name and a mail identity (the register command), or
    // out with an empty mail identity; quotes and control bytes in both
    // become spaces. A register without a readable reply logs out. The same
    // name and mail again send nothing.
    void SetOnlinePlayerName(const TString& name, const TString& mail);
    // Logged in: logs out and answers false. Logged out: answers true.
    bool ToggleLogin();
    // One score-server command from a printf-style format (%s, %u, %d, %%;
    // every %s value URL-encoded), salted, scrambled under the request key
    // and sent to the host of the setting "online_score_host". With a wanted
    // reply, true only when the reply was read and parsed (as a reply: it
    // fills online lists and the message, nothing else).
    bool SendQuillScoresCommand(bool want_reply, const char* format, ...);
    void ShowOnlineServiceLoginDialog() {}
    void ShowGameCenter() {}
    void RequestOnlineServiceInfo() {}

    // Replaces the text with the file's plain form (before scrambling).
    void ToXML(TString& text) const;

    // Each keeps its own clone of the closure; null clears the slot.
    void SetAchievementConditionCallback(const Leaderboard_AchievementCallback* callback);
    void SetAchievementMessageCallback(const Leaderboard_AchievementCallback* callback);
    void SetEnterNameCallback(const Leaderboard_EnterNameCallback* callback);
    void SetOnlineTableChangeCallback(const Leaderboard_TableCallback* callback);
    void SetServerMessageCallback(const Leaderboard_ServerMessageCallback* callback);

    Array<Leaderboard_Table*, DeletePolicy_Delete> tables;
    Array<Leaderboard_Achievement*, DeletePolicy_Delete> achievements;
    // Pointers into achievements, each at most once.
    Array<Leaderboard_Achievement*> message_queue;
    bool connection_state = false;
    TString player_name;
    // The identity on the score server; not empty means logged in.
    TString mail;
    Leaderboard_Mode mode = Leaderboard_Mode_Local;
    // The file exists but could not be read: the next save moves it aside
    // first, so that a player's damaged scores are never overwritten.
    bool file_damaged = false;
    Settings* settings;

    Leaderboard_AchievementCallback* achievement_condition_callback = nullptr;
    Leaderboard_AchievementCallback* achievement_message_callback = nullptr;
    Leaderboard_EnterNameCallback* enter_name_callback = nullptr;
    Leaderboard_TableCallback* online_table_change_callback = nullptr;
    Leaderboard_ServerMessageCallback* server_message_callback = nullptr;
};

// Reads and writes "leaderboards.dat" (under PATH_SAVE_DATA): the registry's
// XML text as a packed scrambled container. Score-server replies are read
// with the same element handler.
class LeaderboardsXML : private SimpleXML {
public:
    explicit LeaderboardsXML(Leaderboards& leaderboards);
    ~LeaderboardsXML() override;

    // False when the file is missing, empty, not a container of the current
    // key (the MorphOS build also takes plain text) or unreadable; the
    // registry then stays as it was. A file that is there but could not be
    // read is marked damaged in the registry.
    bool Load();
    // True when the whole file was written; a failed save leaves the old file.
    // A damaged file is first renamed "leaderboards.dat.bad" (replacing an
    // older one); when that fails nothing is written.
    bool Save();
    // The parsing half of Load, on plain text.
    bool LoadFromString(TString& text);
    // LoadFromString on a score server's reply. Only the reply's own
    // elements count (code, message, online entries, the sync block's
    // achievements): a server cannot change the player's name or identity,
    // local entries or achievements outside a sync block. A reply whose root
    // element does not close (cut short, or no XML at all) is refused
    // before its code and message are handed on.
    bool LoadFromReply(TString& text);
    // Load's work on the file's bytes: the 32-bit unit marks, unscrambling
    // and parsing.
    bool LoadFromFileBytes(const unsigned char* bytes, unsigned int size);

    // The characters of a server's message that are kept: what the login
    // page's panel shows (about four lines). A longer message is cut at a
    // character boundary (UTF-8) as it is read.
    static constexpr unsigned int message_max_characters = 320;

    // What the last parse read of a reply.
    bool in_sync_block = false;
    unsigned int code = 0;
    TString message;

private:
    bool DoStartElement(const TString& name, const StringPairs& attributes) override;
    bool DoEndElement(const TString& name) override;
    bool DoEndDocument() override;
    void ResetPending();
    void ResetReply();

    Leaderboards& leaderboards;
    Leaderboard_Score pending_score;
    TString pending_name;
    unsigned int pending_rank = 0;
    uint32_t pending_integrity = 0;
    Leaderboard_Table* current_table = nullptr;
    bool own_score = false;
    bool server_reply = false;
    bool root_closed = false;
    bool root_seen = false;
    bool root_is_file = false;  // the root element is "leaderboard"
};

template <typename T>
void QuickSort(T** items, unsigned int first, unsigned int last)
{
    auto above = [](const T* a, const T* b) { return a->score.Compare(b->score) > 0; };
    auto swap = [items](unsigned int a, unsigned int b) {
        T* t = items[a];
        items[a] = items[b];
        items[b] = t;
    };
    while (last > first && last - first > 4) {
        unsigned int mid = first + (last - first) / 2;
        if (above(items[mid], items[first]))
            swap(first, mid);
        if (above(items[last], items[first]))
            swap(first, last);
        if (above(items[last], items[mid]))
            swap(mid, last);
        swap(mid, last - 1);
        const T* pivot = items[last - 1];
        // The scans also stop at the range's ends: values from a server may
        // not compare consistently (a float that is not a number).
        unsigned int i = first;
        unsigned int j = last - 1;
        for (;;) {
            while (++i < last - 1 && above(items[i], pivot)) {
            }
            while (--j > first && above(pivot, items[j])) {
            }
            if (i >= j)
                break;
            swap(i, j);
        }
        swap(i, last - 1);
        // The smaller part by recursion, so the depth stays logarithmic.
        if (i - first < last - i) {
            if (i > first)
                QuickSort(items, first, i - 1);
            first = i + 1;
        } else {
            if (i < last)
                QuickSort(items, i + 1, last);
            if (i == first)
                return;
            last = i - 1;
        }
    }
}

}  // namespace QM
