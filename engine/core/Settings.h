#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/core/Array.h"
#include "engine/core/QM2String.h"
#include "engine/core/SimpleXML.h"

namespace QM {

// One setting; looked up by the keyword hash of its name.
struct Settings_Value {
    uint32_t hash = 0;
    TString name;
    TString value;
    TString def;
};

// The program's key/value store of user settings, kept in "settings.dat"
// under PATH_SAVE_DATA:
//   <settings><sound value="1"/><music value="1"/>...</settings>
// on one line, in registration order, then the keys found only in the file.
// Keys nobody registered survive a load and a save. Values are written with
// character references for & < > " ', for control bytes and for bytes above
// 127, so every value reads back as it was; numbers are written and read in
// the C locale whatever the process's locale is.
class GameManager;

class Settings : public SimpleXML {
public:
    static Settings& Access();

    // The store's own keys: "sound" "1", "music" "1", "fullscreen" "1",
    // "display_mode_id" "0" (and in zephyrant-mos "language" "en").
    Settings();
    ~Settings() override;

    // Adds a key with its default (null counts as empty) unless a key of
    // that hash exists; the first default stays.
    void RegisterValue(const char* name, const char* def);
    // The value, or EmptyStringDyn for a key nobody registered.
    const TString& Get(const char* name) const;
    // False for an unknown key and for a value equal to the current one (a
    // null value always counts as a change, to empty).
    bool Set(const char* name, const char* value);
    bool Set(const char* name, const TString& value);
    bool Set(const char* name, float value);  // "%f"
    bool Set(const char* name, unsigned int value);
    bool Set(const char* name, int value);
    bool Set(const char* name, bool value);  // "1" or "0"

    // Every value back to its default.
    void Defaults();
    // The sound and music factors from their settings' values.
    void UpdateQuickAccessSettings();

    // Defaults, then whatever "settings.dat" holds; never fails.
    void Load();
    // Writes "settings.dat" as a whole (the old file stays when that fails).
    bool Save();
    // The file's text as Save writes it.
    void ToXML(TString& text) const;

    bool DoStartElement(const TString& name, const StringPairs& attributes) override;

#if QM_TARGET_MOS
    // Puts "fullscreen", "music", "sound" and "language" into effect: one
    // value, or every value in registration order for null. Set calls it for
    // a changed value, Load for all.
    void ApplyStandardSettings(Settings_Value* value);
    // Set by the game manager while it exists; the volumes need it.
    GameManager* game_manager = nullptr;
#endif

    unsigned int Count() const { return values.Count(); }
    const Settings_Value* Value(unsigned int index) const { return values[index]; }

    // Multipliers of sound-effect and music gains: the values of "sound" and
    // "music" as decimal numbers.
    float sound_factor = 1.0f;
    float music_factor = 1.0f;
    // Set by the first Load: what was set afterwards must not be thrown away
    // by loading again.
    bool loaded = false;

private:
    Settings_Value* Find(uint32_t hash) const;
    void Store(Settings_Value& entry, const char* value);
    // Appends an entry and indexes it; false (the entry deleted) when it
    // cannot be held.
    bool Append(Settings_Value* entry);

    Array<Settings_Value*, DeletePolicy_Delete> values;
    // The entries by name hash, so that loading a file of many keys stays
    // linear in their number.
    std::unordered_map<uint32_t, Settings_Value*> index;
    TString number_text;
};

// Appends a text as an XML attribute value that any reader turns back into
// the same bytes: & < > " ' as named entities, bytes outside printable ASCII
// as decimal character references.
void AppendXMLAttributeValue(TString& out, const TString& value);

// A decimal number read like atof in the C locale (0 without a leading number).
double ReadDecimal(const char* text);

// The name of a setting as the file can hold it: an ASCII letter or '_' and
// then letters, digits, '_', '-' and '.'.
bool IsSettingsName(const char* name);

}  // namespace QM
