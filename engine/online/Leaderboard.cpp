/*
 * Keeps ranked local score tables, lists fetched from a score server and achievements in one
 * registry, and stores them as scrambled XML. A finished score is ranked, offered to the server
 * and then entered locally or passed to a callback that asks for a name. LeaderboardsXML feeds
 * file and server text through one set of element handlers: start tags collect pending values, and
 * end tags hand them to a table. Online entries gather unsorted and are put in order when an entry
 * is next asked for. Comparisons depend on one static format shared by all scores, so a table sets
 * it before it ranks or sorts.
 */
#include "engine/online/Leaderboard.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/Crypt.h"
#include "engine/core/FileIO.h"
#include "engine/core/Hash.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/online/RequestKey.h"
#include "engine/online/ScoreServerClient.h"
#include "oslib/clib/files.h"
#include "oslib/clib/time.h"

namespace QM {

namespace {

const char* const l_file_name = "leaderboards.dat";

uint32_t CurrentTime()
{
    struct timeval now;
    osl::gettimeofday(&now, nullptr);
    return uint32_t(now.tv_sec);
}

// The 32-bit unit marks a file may start with, read big-endian.
constexpr uint32_t l_mark_low_byte = 0x0000FEFFu;
constexpr uint32_t l_mark_second_byte = 0x0000FFFEu;

}  // namespace

// ---------------------------------------------------------------- scores

Leaderboard_ScoreFormat Leaderboard_Score::sort_format = Leaderboard_ScoreFormat_Integer;

float Leaderboard_Score::FloatValue() const
{
    // The bits are copied, not the pointer cast, because reading a uint32_t through a float
    // pointer breaks the language's aliasing rules.
    float f;
    std::memcpy(&f, &value, sizeof f);
    return f;
}

void Leaderboard_Score::SetFloatValue(float f)
{
    std::memcpy(&value, &f, sizeof f);
}

// In the lower-is-better format 12.5 against 13.0 gives 1. When neither float is greater, as with
// equal values or a NaN on either side, the result falls to the dates: value 100 at date 5 ranks
// above value 100 at date 9.
int Leaderboard_Score::Compare(const Leaderboard_Score& other) const
{
    switch (sort_format) {
    case Leaderboard_ScoreFormat_Float:
        if (FloatValue() > other.FloatValue())
            return 1;
        if (FloatValue() < other.FloatValue())
            return -1;
        break;
    case Leaderboard_ScoreFormat_FloatLower:
        if (FloatValue() < other.FloatValue())
            return 1;
        if (FloatValue() > other.FloatValue())
            return -1;
        break;
    default:
        if (value > other.value)
            return 1;
        if (value < other.value)
            return -1;
        break;
    }
    if (date < other.date)
        return 1;
    if (date > other.date)
        return -1;
    return 0;
}

// The two largest dates, date_default and date_game, pass through unchanged. Being greater than an
// ordinary clock time, they rank below a dated score of the same value.
void Leaderboard_Score::ScoreTimeCurrent()
{
    if (date < date_default)
        date = CurrentTime();
}

void Leaderboard_Score::ToXML(TString& text) const
{
    text.ConcatPrintf("<score value=\"%u\"/><date value=\"%u\"/>", unsigned(value), unsigned(date));
}

// ---------------------------------------------------------------- entries

uint32_t LeaderboardIntegrity(const char* name, uint32_t value)
{
    // An unsigned 32-bit value has at most ten digits, so with the closing zero it fits in 16
    // bytes.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", unsigned(value));
    // The sum wraps modulo 2^32, and a null name gives the same result as an empty one.
    return GenerateHashFromString(name != nullptr ? name : "") + GenerateHashFromString(digits);
}

Leaderboard_TableEntry::Leaderboard_TableEntry(Leaderboard_Table& table) : table(&table) {}

Leaderboard_TableEntry::~Leaderboard_TableEntry()
{
    delete[] name;
}

// The limit counts bytes, not characters, so a name with multi-byte characters is cut earlier than
// its character count suggests.
void Leaderboard_TableEntry::Set(const Leaderboard_Score& s, const TString& text, unsigned int max_length)
{
    score = s;
    if (max_length == 0)
        max_length = text.Length();
    // A fresh buffer each time: one sized for a shorter limit must not be reused.
    delete[] name;
    name = new (std::nothrow) char[size_t(max_length) + 1];
    // When the allocation fails the entry stays usable with a null name; the integrity value and
    // ToXML then treat it as an empty one.
    if (name != nullptr) {
        const char* source = text.c_str();
        unsigned int i = 0;
        for (; i < max_length && source[i] != 0; ++i)
            name[i] = source[i] == '"' ? '\'' : source[i];
        // A cut inside a UTF-8 character leaves that character out whole.
        if (source[i] != 0)
            while (i > 0 && (static_cast<unsigned char>(source[i]) & 0xC0) == 0x80)
                --i;
        // For example, with max_length 4 the bytes 61 62 63 C3 A9 stop at i = 4 on A9, a
        // continuation byte. The loop steps back to C3, the lead byte, and the zero written over
        // it leaves "abc".
        name[i] = 0;
        name[max_length] = 0;
    }
    // Computed from the stored name, after the cut and the quote replacement, since that is the
    // text ToXML writes. Hashing the caller's text would make shortened or quoted names fail the
    // check when the file is read back.
    integrity = LeaderboardIntegrity(name, score.value);
}

// The date takes no part, so the same name reaching the same value on another day counts as the
// same entry.
bool Leaderboard_TableEntry::operator==(const Leaderboard_TableEntry& other) const
{
    return integrity == other.integrity && score.value == other.score.value;
}

void Leaderboard_TableEntry::ToXML(TString& text) const
{
    // The opening tag carries the table's id so that the reader can pick the table before the
    // values arrive. The closing tag must come after score, date, name and hash, because the
    // reader enters the row at that point.
    text.ConcatPrintf("<entry value=\"%u\">", table->id);
    score.ToXML(text);
    text.Concat("<name value=\"");
    // Escaped: a name is the player's text, and '&' or '<' written as they
    // are would end the file there.
    AppendXMLAttributeValue(text, TString(name != nullptr ? name : ""));
    text.ConcatPrintf("\"/><hash value=\"%u\"/></entry>", unsigned(integrity));
}

// ---------------------------------------------------------------- tables

Leaderboard_Table::Leaderboard_Table(unsigned int id, const char* name, const char* online_id,
                                     Leaderboard_ScoreFormat format, unsigned int max_name_length,
                                     Leaderboards& owner)
    : id(id), name(name != nullptr ? name : ""), online_id(online_id != nullptr ? online_id : ""),
      max_name_length(max_name_length), format(format), owner(owner)
{
}

unsigned int Leaderboard_Table::RankPosition(const Leaderboard_Score& score) const
{
    // The entries stand in rank order: the first one the score ranks above
    // is found by halving (a file's entries, in rank order, each go last).
    Leaderboard_Score::sort_format = format;
    // With entries 50, 40, 30 and a newer 40: middle 1 compares as -1, so low becomes 2; middle 2
    // compares as 1, so high becomes 2. The result is 2, just behind the older 40. A score equal
    // in both value and date also lands behind the one already there.
    unsigned int low = 0, high = entries.Count();
    while (low < high) {
        const unsigned int middle = low + (high - low) / 2;
        if (score.Compare(entries[middle]->score) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

unsigned int Leaderboard_Table::InsertScore(Leaderboard_Score& score, const TString& text, bool)
{
    // This must come before ScoreTimeCurrent, which would turn the date 0 into the present time
    // and let the same score object in again.
    if (score.date == Leaderboard_Score::date_inserted)
        return 0;
    score.ScoreTimeCurrent();
    unsigned int position = RankPosition(score);
    // A place at or past the limit would be dropped again at once, so nothing is allocated for it.
    if (position >= max_entries)
        return 0;
    Leaderboard_TableEntry* entry = new (std::nothrow) Leaderboard_TableEntry(*this);
    if (entry == nullptr)
        return 0;
    // The entry is filled before the search for duplicates, because equality is judged by the
    // integrity value of the name as stored.
    entry->Set(score, text, max_name_length);
    // An equal entry has the same value, and entries of one value stand
    // together around the score's place.
    unsigned int first = position;
    // RankPosition may land in the middle of a run of equal values, as the date decides the order
    // within it. Going back to the start of the run lets the loop below see the whole of it.
    while (first > 0 && entries[first - 1]->score.value == entry->score.value)
        --first;
    for (unsigned int i = first; i < entries.Count() && entries[i]->score.value == entry->score.value; ++i) {
        if (*entries[i] == *entry) {
            delete entry;
            return 0;
        }
    }
    // Without room the entry is not in the table, so no rank is answered:
    // the file reader would otherwise test and delete whatever stands there.
    if (entries.InsertAt(position, entry) == 0) {
        delete entry;
        return 0;
    }
    // The new entry is never the one dropped: its position is at most 999, while the surplus entry
    // stands at index 1000.
    if (entries.Count() > max_entries)
        delete entries.RemoveAt(entries.Count() - 1);
    // Only the caller's object is marked; the entry took its own copy in Set and keeps the real
    // date.
    score.date = Leaderboard_Score::date_inserted;
    return position + 1;
}

// The arguments alternate name, value, name, value and end with a null char pointer. The type of
// the values must match the table's format, as a variadic call checks nothing.
void Leaderboard_Table::FillWithDefaults(const char* text, ...)
{
    va_list args;
    va_start(args, text);
    while (text != nullptr) {
        Leaderboard_Score score;
        // A float passed through "..." arrives as a double, so it is read as one and then
        // narrowed.
        if (format == Leaderboard_ScoreFormat_Float || format == Leaderboard_ScoreFormat_FloatLower)
            score.SetFloatValue(float(va_arg(args, double)));
        else
            score.value = va_arg(args, unsigned int);
        // This date survives ScoreTimeCurrent inside InsertScore, which makes a default stand
        // below a player's dated score of the same value.
        score.date = Leaderboard_Score::date_default;
        InsertScore(score, TString(text));
        text = va_arg(args, const char*);
    }
    va_end(args);
}

// Although the table is unchanged, the caller's score may get the current time as its date. That
// date settles ties, so the rank answered is the one for a score made now.
unsigned int Leaderboard_Table::IsHighscore(Leaderboard_Score& score) const
{
    score.ScoreTimeCurrent();
    return RankPosition(score) + 1;
}

void Leaderboard_Table::DeleteEntry(unsigned int rank)
{
    // Ranks are 1-based; 0 and ranks past the end are ignored, which also keeps rank - 1 from
    // wrapping.
    if (rank == 0 || rank > entries.Count())
        return;
    delete entries.RemoveAt(rank - 1);
}

unsigned int Leaderboard_Table::RankOf(const Leaderboard_TableEntry* entry) const
{
    // Compares pointers, not contents, so an equal entry in another table or in the online list is
    // not found.
    for (unsigned int i = 0; i < entries.Count(); ++i)
        if (entries[i] == entry)
            return i + 1;
    return 0;
}

// In online mode an empty list first leads to a request, unless one is already pending. Since this
// is called once per rank shown, that test keeps a page of rows from asking again for each row.
Leaderboard_TableEntry* Leaderboard_Table::GetEntryByRank(unsigned int rank, bool local)
{
    if (local || owner.mode == Leaderboard_Mode_Local)
        return rank >= 1 && rank <= entries.Count() ? entries[rank - 1] : nullptr;
    if (online_entries.Count() == 0) {
        if (online_request_pending)
            return nullptr;
        owner.RequestUpdatedOnlineLeaderboard(this);
    }
    // InsertOnlineScore raises the flag with each ranked entry, so a raised flag on a list that is
    // not empty means entries not yet sorted. Lowering it here keeps later calls from sorting the
    // same list again.
    if (online_entries.Count() > 0 && online_request_pending) {
        online_request_pending = false;
        Leaderboard_Score::sort_format = format;
        unsigned int n = online_entries.Count();
        if (n >= 2) {
            Leaderboard_TableEntry** items = online_entries.Data();
            QuickSort(items, 0, n - 1);
            // QuickSort leaves ranges of five or fewer unsorted; this insertion pass finishes
            // them. After it each entry is only a short way from its place, so the pass is cheap.
            for (unsigned int i = 1; i < n; ++i) {
                Leaderboard_TableEntry* e = items[i];
                unsigned int j = i;
                for (; j > 0 && e->score.Compare(items[j - 1]->score) > 0; --j)
                    items[j] = items[j - 1];
                items[j] = e;
            }
        }
    }
    return rank >= 1 && rank <= online_entries.Count() ? online_entries[rank - 1] : nullptr;
}

void Leaderboard_Table::InsertOnlineScore(unsigned int rank, Leaderboard_Score& score, const TString& text, bool)
{
    Leaderboard_TableEntry* entry = new (std::nothrow) Leaderboard_TableEntry(*this);
    if (entry != nullptr)
        entry->Set(score, text, max_name_length);
    // The rank only tells a listed entry from the end mark 0. Its number is not kept, as the order
    // comes from comparing the scores.
    if (rank != 0) {
        if (entry != nullptr) {
            // The list never holds more than was asked for, so each entry of
            // a reply costs at most one pass over that many.
            Leaderboard_Score::sort_format = format;
            // Index of the lowest-ranking entry seen so far, found in the same pass that looks for
            // a duplicate. It is needed when the list is full.
            unsigned int worst = 0;
            for (unsigned int i = 0; i < online_entries.Count(); ++i) {
                const Leaderboard_TableEntry* e = online_entries[i];
                if (*e == *entry) {
                    delete entry;
                    entry = nullptr;
                    break;
                }
                if (e->score.Compare(online_entries[worst]->score) < 0)
                    worst = i;
            }
            if (entry != nullptr && online_entries.Count() >= online_table_length) {
                // With 25 entries held, a new one replaces the worst only if it ranks above it; on
                // a tie the entry already there stays.
                if (entry->score.Compare(online_entries[worst]->score) > 0) {
                    delete online_entries[worst];
                    online_entries[worst] = entry;
                } else {
                    delete entry;
                }
            } else if (entry != nullptr && online_entries.Add(entry) == 0) {
                delete entry;
            }
        }
        // Set even when the entry was a duplicate or could not be allocated, since the reply is
        // still bringing a list.
        online_request_pending = true;
        return;
    }
    // Rank 0 ends a list; an empty reply so leaves one entry and asks no more.
    if (online_entries.Count() == 0 && entry != nullptr) {
        if (online_entries.Add(entry) == 0)
            delete entry;
        online_request_pending = false;
    } else {
        // Reached with ranked entries already listed, or when there was no memory for the new one.
        // The pending flag is left alone, so the next GetEntryByRank still sorts what arrived.
        delete entry;
    }
    // Told at the end of the list and not for each ranked entry, so a page is redrawn once per
    // reply's list.
    if (owner.online_table_change_callback != nullptr)
        (*owner.online_table_change_callback)(this);
}

void Leaderboard_Table::ToXML(TString& text) const
{
    for (const Leaderboard_TableEntry* e : entries)
        e->ToXML(text);
}

// ---------------------------------------------------------------- achievements

Leaderboard_Achievement::Leaderboard_Achievement(unsigned int id, const char* first, const char* text,
                                                 const char* online_id, Leaderboards& owner)
    : id(id), first(first != nullptr ? first : ""), text(text != nullptr ? text : ""),
      online_id(online_id != nullptr ? online_id : ""), owner(owner)
{
}

void Leaderboard_Achievement::MarkAchieved(bool notify)
{
    // A repeated call changes nothing and queues no second message.
    if (achieved)
        return;
    achieved = true;
    if (notify)
        owner.QueueAchievementForMessaging(this);
}

void Leaderboard_Achievement::ToXML(TString& out) const
{
    if (achieved)
        out.ConcatPrintf("<achievement value=\"%u\"/>", id);
}

// ---------------------------------------------------------------- registry

Leaderboards::Leaderboards(Settings* settings) : settings(settings)
{
    if (settings != nullptr) {
        settings->RegisterValue("online_score_mail", "");
        settings->RegisterValue(score_host_setting, built_in_score_host);
    }
}

Leaderboards::~Leaderboards()
{
    // The queue holds pointers owned by the achievements array, so it is emptied before that array
    // deletes them.
    message_queue.Clear();
    delete server_message_callback;
    delete online_table_change_callback;
    delete enter_name_callback;
    delete achievement_message_callback;
    delete achievement_condition_callback;
    achievements.Clear();
    tables.Clear();
}

Leaderboard_Table* Leaderboards::RegisterTable(unsigned int id, const char* name, const char* online_id,
                                               Leaderboard_ScoreFormat format, unsigned int max_name_length)
{
    Leaderboard_Table* table = new (std::nothrow) Leaderboard_Table(id, name, online_id, format, max_name_length, *this);
    // Add answers 0 when the list could not take the table; it is then still owned here and must
    // be deleted. After a successful Add the registry owns it, and callers only borrow the
    // pointer.
    if (table != nullptr && tables.Add(table) == 0) {
        delete table;
        table = nullptr;
    }
    return table;
}

Leaderboard_Achievement* Leaderboards::RegisterAchievement(unsigned int id, const char* first, const char* text,
                                                           const char* online_id)
{
    Leaderboard_Achievement* achievement =
        new (std::nothrow) Leaderboard_Achievement(id, first, text, online_id, *this);
    if (achievement != nullptr && achievements.Add(achievement) == 0) {
        delete achievement;
        achievement = nullptr;
    }
    return achievement;
}

namespace {

template <typename T, typename List>
T* FindByID(const List& list, unsigned int id)
{
    // Ids registered as 0, 1, 2 are found directly at their own position. With ids 10 and 20,
    // asking for 20 fails the bounds test and falls through to the search.
    if (id < list.Count() && list[id]->id == id)
        return list[id];
    for (T* element : list)
        if (element->id == id)
            return element;
    return nullptr;
}

template <typename T, typename List>
T* FindByOnlineID(const List& list, const TString& online_id)
{
    // The lengths are compared first, so memcmp never reads past the end of the shorter text.
    for (T* element : list)
        if (element->online_id.Length() == online_id.Length() &&
            std::memcmp(element->online_id.c_str(), online_id.c_str(), online_id.Length()) == 0)
            return element;
    return nullptr;
}

}  // namespace

Leaderboard_Table* Leaderboards::GetTableByID(unsigned int id) const
{
    return FindByID<Leaderboard_Table>(tables, id);
}

Leaderboard_Achievement* Leaderboards::GetAchievementByID(unsigned int id) const
{
    return FindByID<Leaderboard_Achievement>(achievements, id);
}

Leaderboard_Table* Leaderboards::GetTableByOnlineID(const TString& online_id) const
{
    return FindByOnlineID<Leaderboard_Table>(tables, online_id);
}

Leaderboard_Achievement* Leaderboards::GetAchievementByOnlineID(const TString& online_id) const
{
    return FindByOnlineID<Leaderboard_Achievement>(achievements, online_id);
}

bool Leaderboards::SetLeaderboardMode(Leaderboard_Mode wanted)
{
    if (mode == wanted)
        return false;
    mode = wanted;
    for (Leaderboard_Table* table : tables) {
        // The pending flag goes together with the list: left set on an empty list, it would make
        // GetEntryByRank answer null without ever asking the server.
        table->online_entries.Clear();
        table->online_request_pending = false;
    }
    return true;
}

void Leaderboards::EnterScore(unsigned int table_id, Leaderboard_Score& score, const char* name)
{
    Leaderboard_Table* table = GetTableByID(table_id);
    if (table == nullptr)
        return;
    // Ranked before it is sent or entered, so that the callback gets the place among the entries
    // that stood before this score.
    unsigned int rank = table->IsHighscore(score);
    table->SendOnlineScore(score);
    // A given name skips the callback. The callback's type takes the score by value, so on this
    // path the caller's own object is not marked as inserted.
    if (name == nullptr && enter_name_callback != nullptr) {
        (*enter_name_callback)(table, rank, score);
        return;
    }
    table->InsertScore(score, TString(name != nullptr ? name : ""));
}

void Leaderboards::CheckAchievementConditions(unsigned int id)
{
    if (achievement_condition_callback == nullptr)
        return;
    auto check = [this](Leaderboard_Achievement* a) {
        // The state is tested again after the callback because the condition code may itself have
        // marked the achievement; without this it would be handled twice.
        if (a->achieved || !(*achievement_condition_callback)(a) || a->achieved)
            return;
        a->achieved = true;
        QueueAchievementForMessaging(a);
    };
    if (id == 0xFFFFFFFFu) {
        // Goes by index and asks for the count each time round, so the loop stays valid when a
        // condition callback registers further achievements.
        for (unsigned int i = 0; i < achievements.Count(); ++i)
            check(achievements[i]);
        return;
    }
    if (Leaderboard_Achievement* a = GetAchievementByID(id))
        check(a);
}

void Leaderboards::QueueAchievementForMessaging(Leaderboard_Achievement* achievement)
{
    // With no message callback installed the request is dropped, not kept for one installed later.
    if (achievement_message_callback == nullptr || achievement == nullptr)
        return;
    for (const Leaderboard_Achievement* queued : message_queue)
        if (queued == achievement)
            return;
    message_queue.Add(achievement);
}

void Leaderboards::TriggerAchievementMessages()
{
    if (message_queue.Count() == 0 || achievement_message_callback == nullptr)
        return;
    // One message is offered per call. An achievement the callback answers false for stays at the
    // head and is offered again next time, ahead of those behind it.
    if ((*achievement_message_callback)(message_queue[0]))
        message_queue.RemoveAt(0);
}

#if QM_TARGET_MOS
void Leaderboards::ManuallyTriggerAchievement(unsigned int id)
{
    Leaderboard_Achievement* a = GetAchievementByID(id);
    if (a != nullptr && !a->achieved)
        a->MarkAchieved(true);
}
#endif

bool Leaderboards::IsConnectedToOnlineService() const
{
    return !mail.IsEmpty();
}

// Sends nothing: it sets flags in memory. LoadFromString calls it after a text that had a sync
// block, and it marks each achieved item, whether or not the block named it.
void Leaderboards::SendOnlineServiceInfo()
{
    for (Leaderboard_Achievement* a : achievements)
        if (a->achieved)
            a->synced = true;
}

void Leaderboards::SetOnlineServiceConnectionState(bool connected)
{
    connection_state = connected;
    // Losing the connection keeps the online lists as they are; only a new connection empties
    // them, so that they are asked for afresh.
    if (!connected)
        return;
    for (Leaderboard_Table* table : tables) {
        table->online_entries.Clear();
        table->online_request_pending = false;
    }
    // The null table stands for all tables, since each of their lists was emptied.
    if (online_table_change_callback != nullptr)
        (*online_table_change_callback)(nullptr);
}

// Set starts the text anew, so earlier content is lost. Online entries and the synced flags are
// not written.
void Leaderboards::ToXML(TString& text) const
{
    text.Set("<leaderboard>");
    for (const Leaderboard_Table* table : tables)
        table->ToXML(text);
    for (const Leaderboard_Achievement* a : achievements)
        a->ToXML(text);
    text.Concat("<online_id value=\"");
    AppendXMLAttributeValue(text, mail);
    text.Concat("\"/><player value=\"");
    AppendXMLAttributeValue(text, player_name);
    text.Concat("\"/></leaderboard>");
}

namespace {

template <typename Callback>
void Install(Callback*& slot, const Callback* callback)
{
    // The old clone is deleted before the new one is made, so the closure passed in must not be
    // the one the slot already holds.
    delete slot;
    slot = callback != nullptr ? callback->Clone() : nullptr;
}

}  // namespace

void Leaderboards::SetAchievementConditionCallback(const Leaderboard_AchievementCallback* callback)
{
    Install(achievement_condition_callback, callback);
}

void Leaderboards::SetAchievementMessageCallback(const Leaderboard_AchievementCallback* callback)
{
    Install(achievement_message_callback, callback);
}

void Leaderboards::SetEnterNameCallback(const Leaderboard_EnterNameCallback* callback)
{
    Install(enter_name_callback, callback);
}

void Leaderboards::SetOnlineTableChangeCallback(const Leaderboard_TableCallback* callback)
{
    Install(online_table_change_callback, callback);
}

void Leaderboards::SetServerMessageCallback(const Leaderboard_ServerMessageCallback* callback)
{
    Install(server_message_callback, callback);
}

// ---------------------------------------------------------------- the file

LeaderboardsXML::LeaderboardsXML(Leaderboards& leaderboards) : leaderboards(leaderboards) {}

LeaderboardsXML::~LeaderboardsXML() = default;

// The order protects the old file: the text is built and scrambled first, then a damaged file is
// moved aside, and only then is the new one written.
bool LeaderboardsXML::Save()
{
    TString text;
    leaderboards.ToXML(text);
    // Outside the root, so that no two files are alike; ignored when read.
    text.ConcatPrintf("<salt value=\"%u\"/>", unsigned(BuiltInRandomGenerator.Rand()));
    // A text that cannot be scrambled is not written: the old file stays.
    if (!TextCrypt::EnCrypt(text, true))
        return false;
    if (leaderboards.file_damaged) {
        TString from(PathBuilder::Access().BuildCPath(l_file_name, PATH_SAVE_DATA));
        TString to(from);
        to.Concat(".bad");
        struct stat st;
        // A file that has since vanished needs no renaming. If the renaming fails the flag stays
        // set, so the next Save tries it again.
        if (osl::stat(from.c_str(), &st) == 0 && osl::ReplaceFile(from.c_str(), to.c_str()) != 0)
            return false;
        leaderboards.file_damaged = false;
    }
    return SaveFile(l_file_name, reinterpret_cast<const unsigned char*>(text.c_str()), text.Length(),
                    PATH_SAVE_DATA);
}

bool LeaderboardsXML::Load()
{
    unsigned char* bytes = nullptr;
    unsigned int size = 0;
    if (!LoadFile(l_file_name, bytes, size, PATH_SAVE_DATA, false)) {
        // Missing or empty holds nothing to lose; anything else that is
        // there could not be read.
        struct stat st;
        const char* path = PathBuilder::Access().BuildCPath(l_file_name, PATH_SAVE_DATA);
        if (osl::stat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
            leaderboards.file_damaged = true;
        return false;
    }
    bool loaded = LoadFromFileBytes(bytes, size);
    // The buffer from LoadFile belongs to the caller; the text was copied out of it, so it can go
    // now.
    std::free(bytes);
    // A sound file is one closed "leaderboard" element: anything else that
    // parses (a file cut short, stray bytes read as plain text) is damaged.
    leaderboards.file_damaged = !loaded || !root_closed || !root_is_file;
    // A file that parsed but did not end properly still answers true: what was read stays in the
    // registry, and the flag alone makes the next Save move the file aside.
    return loaded;
}

bool LeaderboardsXML::LoadFromFileBytes(const unsigned char* bytes, unsigned int size)
{
    if (bytes == nullptr || size == 0)
        return false;
    TString text;
    uint32_t mark = 0;
    // Fewer than four bytes leave the mark at 0, which matches neither unit mark, so the bytes are
    // taken as plain 8-bit text.
    if (size >= 4)
        mark = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    if (mark == l_mark_low_byte || mark == l_mark_second_byte) {
        // One character per 32-bit unit; a unit cut short at the end is dropped.
        unsigned int units = (size - 4) / 4;
        // The mark's byte order tells where a unit keeps its low byte. For the letter 41 hex,
        // units read 00 00 00 41 after the first mark, offset 3, and 00 00 41 00 after the second,
        // offset 2.
        unsigned int byte = mark == l_mark_low_byte ? 3 : 2;
        if (text.AllocDesiredLength(units) != units)
            return false;
        for (unsigned int i = 0; i < units; ++i)
            text[i] = char(bytes[4 + 4 * i + byte]);
        text.SetLength(units);
    } else {
        text.Set(reinterpret_cast<const char*>(bytes), size);
        // A shorter result means the text could not take all the bytes, and part of a container
        // must not go on to unscrambling.
        if (text.Length() != size)
            return false;
    }
    if (!TextCrypt::DeCrypt(text))
        return false;
    return LoadFromString(text);
}

void LeaderboardsXML::ResetPending()
{
    // Zero value and zero date are what DoEndElement skips for a local entry, so one that lacks
    // either element is not entered with the previous row's numbers.
    pending_score.value = 0;
    pending_score.date = 0;
    pending_name.Empty();
    pending_rank = 0;
    pending_integrity = 0;
    own_score = false;
}

// Run before each parse, because one object may read several texts and the results of the last
// must not leak into the next. The server_reply flag is left out, as LoadFromReply sets it just
// before.
void LeaderboardsXML::ResetReply()
{
    in_sync_block = false;
    own_score = false;
    code = 0;
    message.Empty();
    current_table = nullptr;
    root_closed = false;
    root_seen = false;
    root_is_file = false;
}

bool LeaderboardsXML::DoEndDocument()
{
    // Kept apart from Parse's answer, which can be true for a text whose root never closed; Load
    // and LoadFromString test this flag for that.
    root_closed = true;
    return true;
}

bool LeaderboardsXML::LoadFromString(TString& text)
{
    ResetReply();
    if (!Parse(text.c_str()))
        return false;
    if (server_reply && !root_closed)
        return false;
    if (in_sync_block)
        leaderboards.SendOnlineServiceInfo();
    // The callback runs after the whole text is parsed, and only if there is a code other than 0
    // or some message text.
    if (leaderboards.server_message_callback != nullptr && (code != 0 || !message.IsEmpty()))
        (*leaderboards.server_message_callback)(int(code), message);
    return true;
}

bool LeaderboardsXML::LoadFromReply(TString& text)
{
    // Set only for this parse, so that a later Load through the same object takes the file's
    // elements again.
    server_reply = true;
    bool loaded = LoadFromString(text);
    server_reply = false;
    return loaded;
}

namespace {

// Keeps at most n characters of a UTF-8 text: the cut comes before the lead
// byte of character n + 1, so no sequence is split. Bytes that are not
// continuation bytes each count as a character.
void CutToCharacters(TString& text, unsigned int n)
{
    unsigned int characters = 0;
    for (unsigned int i = 0; i < text.Length(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        // The count is compared before it is raised. With n = 2 and the bytes 61 C3 A9 62, the
        // lead bytes at 0 and 1 count, A9 is passed over, and 62 at index 3 finds the count at 2:
        // the first three bytes stay.
        if (characters++ == n) {
            text.Truncate(i);
            return;
        }
    }
}

// The elements a score server's reply may carry; "achievement" only inside
// the sync block.
bool IsReplyElement(uint32_t hash, bool in_sync_block)
{
    // The labels are hashes computed at compile time; two listed names with the same hash would be
    // duplicate labels and would not compile.
    switch (hash) {
    case GenerateHashFromString("code"):
    case GenerateHashFromString("message"):
    case GenerateHashFromString("online_entry"):
    case GenerateHashFromString("rank"):
    case GenerateHashFromString("score"):
    case GenerateHashFromString("date"):
    case GenerateHashFromString("name"):
    case GenerateHashFromString("own_score"):
    case GenerateHashFromString("onlinesync"):
        return true;
    case GenerateHashFromString("achievement"):
        return in_sync_block;
    default:
        return false;
    }
}

}  // namespace

bool LeaderboardsXML::DoStartElement(const TString& name, const StringPairs& attributes)
{
    const uint32_t element = GenerateHashFromString(name.c_str());
    // Judged from the first element alone and before the reply filter, so the verdict on the root
    // does not depend on which elements are accepted.
    if (!root_seen) {
        root_seen = true;
        root_is_file = element == GenerateHashFromString("leaderboard");
    }
    if (server_reply && !IsReplyElement(element, in_sync_block))
        return true;
    const TString& value = attributes.ValueByNameI("value", 5);
    // Text that does not start with a number reads as 0. Elements that carry text, such as names
    // and ids from the server, use the string and ignore this number.
    uint32_t number = uint32_t(std::strtoul(value.c_str(), nullptr, 10));
    switch (element) {
    case GenerateHashFromString("entry"):
        // An unknown id gives a null table; the row's values are still collected, and DoEndElement
        // then drops them.
        current_table = leaderboards.GetTableByID(number);
        ResetPending();
        break;
    case GenerateHashFromString("online_entry"):
        current_table = leaderboards.GetTableByOnlineID(value);
        ResetPending();
        break;
    case GenerateHashFromString("score"):
        pending_score.value = number;
        break;
    case GenerateHashFromString("date"):
        pending_score.date = number;
        break;
    case GenerateHashFromString("rank"):
        pending_rank = number;
        break;
    case GenerateHashFromString("hash"):
        pending_integrity = number;
        break;
    case GenerateHashFromString("code"):
        code = number;
        break;
    case GenerateHashFromString("name"):
        pending_name.Set(value);
        break;
    case GenerateHashFromString("message"):
        message.Set(value);
        CutToCharacters(message, message_max_characters);
        break;
    case GenerateHashFromString("player"):
        leaderboards.player_name.Set(value);
        break;
    case GenerateHashFromString("online_id"):
        leaderboards.mail.Set(value);
        break;
    case GenerateHashFromString("own_score"):
        own_score = true;
        break;
    case GenerateHashFromString("onlinesync"):
        // Not lowered at the closing tag: LoadFromString reads it once the parse is done, and
        // ResetReply clears it before the next one.
        in_sync_block = true;
        break;
    case GenerateHashFromString("achievement"): {
        // The server names achievements by their online id, a string, while the file uses the
        // number ToXML wrote.
        Leaderboard_Achievement* a = in_sync_block ? leaderboards.GetAchievementByOnlineID(value)
                                                   : leaderboards.GetAchievementByID(number);
        if (a == nullptr)
            break;
        a->achieved = true;  // no message for what was won before
        if (in_sync_block)
            a->synced = true;
        break;
    }
    default:
        break;
    }
    return true;
}

bool LeaderboardsXML::DoEndElement(const TString& name)
{
    const uint32_t element = GenerateHashFromString(name.c_str());
    if (server_reply && !IsReplyElement(element, in_sync_block))
        return true;
    switch (element) {
    case GenerateHashFromString("online_entry"):
        // A row without a rank element still has the 0 from ResetPending, so it ends the list just
        // as an explicit rank 0 does.
        if (current_table != nullptr)
            current_table->InsertOnlineScore(pending_rank, pending_score, pending_name, own_score);
        current_table = nullptr;
        break;
    case GenerateHashFromString("entry"):
        if (current_table != nullptr && pending_score.value != 0 && pending_score.date != 0) {
            // InsertScore may change the date of the score it is given, so it gets a copy.
            Leaderboard_Score score = pending_score;
            unsigned int rank = current_table->InsertScore(score, pending_name);
            // An entry whose recorded value does not match its name and score
            // was changed outside the program: it goes again, alone.
            if (rank != 0 && current_table->entries[rank - 1]->integrity != pending_integrity)
                current_table->DeleteEntry(rank);
        }
        // With the table cleared, a further closing tag without its own opening tag enters
        // nothing.
        current_table = nullptr;
        break;
    default:
        break;
    }
    return true;
}

}  // namespace QM
