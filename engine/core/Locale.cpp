/*
 * Finds display texts by the hash of their names. LocaleFromXML reads a language file and adds one
 * record per defined name; the records stay in file order until the first GetByHash sorts them,
 * and later lookups only do a binary search. LocaleManager::Refresh chooses the language, falls
 * back to English and leaves a one-time request for the layouts to be read again.
 */
#include "engine/core/Locale.h"

#include <cstring>
#include <new>

#include "engine/core/Crypt.h"
#include "engine/core/FileIO.h"
#include "engine/core/Hash.h"
#include "engine/core/Settings.h"

namespace QM {

namespace {

// Runs of at most this many records are left to the insertion pass.
constexpr unsigned int short_run = 5;

template <typename T>
void Swap(T** items, unsigned int a, unsigned int b)
{
    T* t = items[a];
    items[a] = items[b];
    items[b] = t;
}

template <typename T>
void InsertionSort(T** items, unsigned int count)
{
    for (unsigned int i = 1; i < count; ++i) {
        T* item = items[i];
        unsigned int j = i;
        for (; j > 0 && items[j - 1]->hash > item->hash; --j)
            items[j] = items[j - 1];
        items[j] = item;
    }
}

}  // namespace

// Needs the insertion pass afterwards. Hashes 9 2 7 4 1 5 become 5 2 7 4 1 9 by the median step,
// and 5 2 1 4 7 9 once the pivot 7 is parked. The scans meet at the pivot's place, the four
// records before it are too short a run to split, and the insertion pass orders them.
template <typename T>
void QuickSort(T** items, unsigned int first, unsigned int last)
{
    while (first < last && last - first >= short_run) {
        // Median of three: the first, middle and last record in order, the
        // median (the pivot) parked just before the last, where it stops the
        // upward scan as the first record stops the downward one.
        const unsigned int middle = first + (last - first) / 2;
        if (items[middle]->hash < items[first]->hash)
            Swap(items, first, middle);
        if (items[last]->hash < items[first]->hash)
            Swap(items, first, last);
        if (items[last]->hash < items[middle]->hash)
            Swap(items, middle, last);
        Swap(items, middle, last - 1);
        const uint32_t pivot = items[last - 1]->hash;
        unsigned int i = first, j = last - 1;
        for (;;) {
            while (items[++i]->hash < pivot) {
            }
            while (items[--j]->hash > pivot) {
            }
            if (i >= j)
                break;
            Swap(items, i, j);
        }
        Swap(items, i, last - 1);
        // The smaller part by recursion and the larger in this call, so hostile
        // orders cannot make the recursion deep.
        if (i - first < last - i) {
            if (i > first)
                QuickSort(items, first, i - 1);
            first = i + 1;
        } else {
            QuickSort(items, i + 1, last);
            if (i == first)
                return;
            last = i - 1;
        }
    }
}

// The template's body is visible only in this source file, so each record type used elsewhere
// needs an instantiation here.
template void QuickSort<LocaleString>(LocaleString** items, unsigned int first, unsigned int last);

// ---- Locale

Locale::~Locale() = default;

// With '%' as prefix, "%title" looks up "title" and "%%title" gives "%title". A text without the
// prefix comes back as the same reference, so the argument must outlive the result.
const TString& Locale::GetByName(const TString& text)
{
    if (text[0] != prefix)
        return text;
    if (text[1] != prefix)
        return GetByHash(GenerateHashFromString(text.c_str() + 1));
    scratch.Set(text.c_str() + 1, text.Length() - 1);
    return scratch;
}

const TString& Locale::GetByNameDirect(const char* name)
{
    return GetByHash(GenerateHashFromString(name != nullptr ? name : ""));
}

const TString& Locale::GetByHash(uint32_t hash)
{
    const unsigned int n = entries.Count();
    if (n == 0)
        return EmptyStringDyn;
    LocaleString** items = entries.Data();
    // Sorting moves only the pointers, so references to texts returned earlier stay valid. They
    // end when Clear deletes the records.
    if (unsorted) {
        unsorted = false;
        if (n > 1) {
            QuickSort(items, 0, n - 1);
            InsertionSort(items, n);
        }
    }
    unsigned int low = 0, high = n;
    while (low < high) {
        const unsigned int probe = low + (high - low) / 2;
        const uint32_t h = items[probe]->hash;
        if (h == hash)
            return items[probe]->text;
        if (h < hash)
            low = probe + 1;
        else
            high = probe;
    }
    return EmptyStringDyn;
}

// Replacing the text of a known hash keeps hashes unique, which lets the binary search stop at the
// first match. Two names with the same hash would share one record.
void Locale::Add(uint32_t hash, const TString& text)
{
    for (LocaleString* entry : entries) {
        if (entry->hash == hash) {
            entry->text = text;
            return;
        }
    }
    LocaleString* entry = new (std::nothrow) LocaleString;
    if (entry == nullptr)
        return;
    entry->hash = hash;
    if (entries.Add(entry) == 0) {
        delete entry;
        return;
    }
    unsorted = true;
    entry->text = text;
}

void Locale::Clear()
{
    while (entries.Count() > 0)
        delete entries.RemoveAt(entries.Count() - 1);
    unsorted = false;
}

// ---- The program's locale

LocaleManager& LocaleManager::Access()
{
    static LocaleManager l_locale_manager;
    return l_locale_manager;
}

LocaleManager::~LocaleManager() = default;

void LocaleManager::Refresh()
{
#if QM_TARGET_MOS
    const TString language = Settings::Access().Get("language");
#else
    // zephyrant-os4 speaks English only.
    const TString language("en");
#endif
    const TString file = PathBuilder::Access().BuildCPath("locale.xml", PATH_RESOURCES);
    LocaleFromXML reader;
    // A failed load may have left the locale empty or partly filled; the English load clears it
    // before parsing. Its own result is not checked, so the locale can end up without texts.
    if (!reader.Load(*this, file.c_str(), language.c_str())) {
        LocaleFromXML english;
        english.Load(*this, file.c_str(), "en");
    }
    if (game_manager != nullptr)
        layout_reload_requested = true;
}

// Several refreshes between two calls merge into one request.
bool LocaleManager::TakeLayoutReloadRequest()
{
    const bool requested = layout_reload_requested;
    layout_reload_requested = false;
    return requested;
}

// ---- Locale files

LocaleFromXML::~LocaleFromXML() = default;

bool LocaleFromXML::Load(Locale& target, const char* file, const char* language)
{
    TString name(file != nullptr ? file : "");
    if (language != nullptr) {
        const unsigned int n = name.Length();
        // The length test keeps n - 4 from wrapping below zero. With language "de", "locale.xml"
        // is cut to "locale" and becomes "locale_de.xml".
        if (n > 3 && std::strcmp(name.c_str() + n - 4, ".xml") == 0)
            name.Truncate(n - 4);
        name.ConcatPrintf("_%s.xml", language);
    }
    TString text;
    if (file == nullptr || !text.LoadFromFile(name.c_str())) {
        target.Clear();
        return false;
    }
    // Unscrambling comes before LoadFromString clears the target, so a failure here keeps the
    // texts already loaded.
    if (!TextCrypt::DeCrypt(text))
        return false;
    return LoadFromString(target, text);
}

bool LocaleFromXML::LoadFromString(Locale& target, TString& text)
{
    target.Clear();
    keep_white = true;
    // Must be set before Parse, whose element callbacks add to this locale. Records added before a
    // parse error are not taken back.
    locale = &target;
    return Parse(text.c_str());
}

bool LocaleFromXML::DoStartElement(const TString& name, const StringPairs& attributes)
{
    const uint32_t hash = GenerateHashFromString(name.c_str());
    const TString& value = attributes.ValueByNameI("value");
    // CheckForOSTagStart stands first so that it runs for every start element, as CheckForOSTagEnd
    // does for every end. Elements it claims, or that come while the condition does not hold,
    // define no text.
    if (CheckForOSTagStart(hash, value) || !ConditionHolds())
        return true;
    element_hash = hash;
    if (locale != nullptr && !value.IsEmpty())
        locale->Add(hash, value);
    return true;
}

bool LocaleFromXML::DoEndElement(const TString& name)
{
    CheckForOSTagEnd(GenerateHashFromString(name.c_str()));
    return true;
}

}  // namespace QM
