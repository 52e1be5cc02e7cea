#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/QM2String.h"
#include "engine/core/SimpleXML.h"

// Both programs: every text a page shows is "%name" in the layout, with its
// text in res/locale_en.xml and res/locale_de.xml (UTF-8, as the fonts read;
// packed and scrambled by the build like layouts; a test holds every name
// against every file and allows no words written into a page). Texts are
// looked up when a file loads, "%%" escapes the mark.
// QM::LocaleManager::Refresh reads "locale_<language>.xml" or else
// "locale_en.xml" and leaves a layout-reload request for the game manager
// (TakeLayoutReloadRequest); zephyrant-os4 always reads English. A reload
// carries the layouts' variables over, so variables hold references, not
// texts: settings labels are written <setvar id="cb_t_<key>_<n>"
// value="=%name"/> (the "=" keeps '%' from the remainder operator) and
// ZS_SETTING's label item carries <locale_value/>. The language button is
// ZS_LANGUAGE_ROW and ZS_LANGUAGE_ANIM (options page; the glue fills
// "language" in zephyrant-mos only, so it stays hidden in zephyrant-os4).
// Texts set by code (table names, achievements, key names, server messages)
// stay as they are. tests/game/frontend/PageTexts_test.cpp draws every page in
// every language of both programs in a 16:9 and a 5:4 window and holds its
// texts to their buttons, apart from one another and clear of every frame
// (focus frames included, and of the score panel on pages shown over a game);
// the pages the game fills are drawn with its texts (pictures in the build's
// test output).

namespace QM {

class GameManager;

// One text of the locale: the keyword hash of its name and the text.
struct LocaleString {
    uint32_t hash = 0;
    TString text;
};

// The texts of one language. Layout files name a text with the prefix '%'
// ("%title"); GetByName turns such a reference into the text. Records are
// appended while a file loads and sorted by hash on the first lookup after.
class Locale {
public:
    Locale() = default;
    Locale(const Locale&) = delete;
    Locale& operator=(const Locale&) = delete;
    virtual ~Locale();

    // A text without the prefix is returned itself; the prefix and a name
    // give that name's text (the empty string for an unknown name); two
    // prefixes give the text without the first, in a scratch string that the
    // next such lookup overwrites.
    const TString& GetByName(const TString& text);
    const TString& GetByNameDirect(const char* name);
    const TString& GetByHash(uint32_t hash);
    // A copy of the text under the hash; an existing record of the hash gets
    // the new text.
    void Add(uint32_t hash, const TString& text);
    // Deletes every record; the storage stays.
    void Clear();

    unsigned int Count() const { return entries.Count(); }

    Array<LocaleString*, DeletePolicy_Delete, UniquePolicy_UniqueDontCare, AllocPolicy_Malloc<LocaleString*, 32u> >
        entries;
    // A record was appended since the last sort.
    bool unsorted = false;
    TString scratch;
    char prefix = '%';
};

// The program's locale: the texts of the language the setting "language"
// names. The game manager links itself in when it is built.
class LocaleManager : public Locale {
public:
    static LocaleManager& Access();
    ~LocaleManager() override;

    // Loads "locale_<language>.xml" from the data folder, or when that fails
    // "locale_en.xml", and asks for every layout to be read again (the game
    // manager's next update takes the request with TakeLayoutReloadRequest).
    void Refresh();
    // Whether Refresh asked for a layout reload since the last call; clears it.
    bool TakeLayoutReloadRequest();

    GameManager* game_manager = nullptr;

private:
    LocaleManager() = default;

    bool layout_reload_requested = false;
};

// Reads a locale file: every element with a non-empty attribute "value"
// defines the text of its element's name, at any depth; blanks and line
// breaks in values stay as written.
class LocaleFromXML : public SimpleXML {
public:
    LocaleFromXML() = default;
    ~LocaleFromXML() override;

    // The file name with ".xml" replaced by "_<language>.xml" when a
    // language is given (null: the name as it stands). Plain text or a
    // scrambled container, with the 4-byte unit marks of the data files.
    // A missing, empty or unreadable file clears the locale; a container that
    // does not unscramble leaves it as it was. False in both cases.
    bool Load(Locale& target, const char* file, const char* language);
    // Clears the locale and reads the text into it.
    bool LoadFromString(Locale& target, TString& text);

    bool DoStartElement(const TString& name, const StringPairs& attributes) override;
    bool DoEndElement(const TString& name) override;

    Locale* locale = nullptr;
    uint32_t element_hash = 0;
};

// Sorts items[first..last] by hash (unsigned) into runs that one insertion
// pass finishes: runs of up to five records are left as they are.
template <typename T>
void QuickSort(T** items, unsigned int first, unsigned int last);

}  // namespace QM
