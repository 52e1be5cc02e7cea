/*
 * Keeps the settings as named texts and reads and writes them as one small XML file. The list owns
 * the entries and a hash index finds them; sound and music are also cached as floats, which must
 * follow each change of their texts. Load resets all values, lets the parser overwrite them
 * through DoStartElement and then refreshes the cache, while Set changes one known value and
 * refreshes it at once. On QM_TARGET_MOS both also pass the values on to the display, sound, music
 * and language code.
 */
#include "engine/core/Settings.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "engine/core/FileIO.h"
#include "engine/core/Hash.h"
#if QM_TARGET_MOS
#include "engine/core/GameManager.h"
#include "engine/media/Music.h"
#include "engine/media/RAL.h"
#include "engine/core/Locale.h"
#endif

namespace QM {

namespace {

constexpr uint32_t kHashSettings = GenerateHashFromString("settings");
constexpr uint32_t kHashSound = GenerateHashFromString("sound");
constexpr uint32_t kHashMusic = GenerateHashFromString("music");
#if QM_TARGET_MOS
constexpr uint32_t kHashFullscreen = GenerateHashFromString("fullscreen");
constexpr uint32_t kHashLanguage = GenerateHashFromString("language");

// The engine's yes/no text: "J", "j", "Y", "y" or "1" first, or "true" in any case.
bool ReadBooleanText(const TString& text)
{
    const char c = text.IsEmpty() ? 0 : text[0];
    if (c == 'J' || c == 'j' || c == 'Y' || c == 'y' || c == '1')
        return true;
    return text.Length() == 4 && strncasecmp(text.c_str(), "true", 4) == 0;
}
#endif

const char* const l_file_name = "settings.dat";

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// What one byte of a value becomes inside an attribute, written to out; returns
// its length. Tabs and line ends written as they are would come back as spaces,
// so they go out as references like the other control bytes.
unsigned XMLEscapeOf(unsigned char c, char out[8])
{
    // Entities and plain characters are written without a terminator, so callers have to use the
    // returned length. Byte 0xE9 becomes "&#233;", six bytes.
    const char* entity;
    switch (c) {
    case '&': entity = "&amp;"; break;
    case '<': entity = "&lt;"; break;
    case '>': entity = "&gt;"; break;
    case '"': entity = "&quot;"; break;
    case '\'': entity = "&apos;"; break;
    default:
        // At most "&#255;" and its terminator: seven bytes.
        if (c < 0x20 || c >= 0x7F)
            return unsigned(std::snprintf(out, 8, "&#%u;", unsigned(c)));
        out[0] = char(c);
        return 1;
    }
    unsigned n = unsigned(std::strlen(entity));
    std::memcpy(out, entity, n);
    return n;
}

// The bytes AppendXMLAttributeValue writes for a value.
uint64_t XMLAttributeValueLength(const TString& value)
{
    // Counted in 64 bits because one byte can grow to six, which could overflow a 32-bit sum.
    uint64_t n = 0;
    char piece[8];
    for (unsigned int i = 0; i < value.Length(); ++i)
        n += XMLEscapeOf(static_cast<unsigned char>(value[i]), piece);
    return n;
}

}  // namespace

void AppendXMLAttributeValue(TString& out, const TString& value)
{
    char piece[8];
    // Shares XMLEscapeOf with XMLAttributeValueLength, so the measured and the written lengths
    // agree. Concat reads piece only after both arguments are evaluated, when it is already
    // filled.
    for (unsigned int i = 0; i < value.Length(); ++i)
        out.Concat(piece, XMLEscapeOf(static_cast<unsigned char>(value[i]), piece));
}

double ReadDecimal(const char* text)
{
    if (text == nullptr)
        return 0.0;
    const char* p = text;
    // from_chars ignores the locale, but it accepts neither leading blanks nor a plus sign, so
    // both are skipped here.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    // The plus stays when another sign follows; otherwise "+-5" would be read as -5 instead of
    // failing.
    if (*p == '+' && p[1] != '-' && p[1] != '+')
        ++p;
    double value = 0.0;
    std::from_chars_result r = std::from_chars(p, p + std::strlen(p), value);
    // Text after the number is ignored, so "0.5x" gives 0.5; no number, or one out of range such
    // as "1e999", gives 0.
    return r.ec == std::errc() ? value : 0.0;
}

bool IsSettingsName(const char* name)
{
    // An empty name fails here too, since its terminator is neither a letter nor an underscore.
    // "display_mode_id" passes, "2nd" does not.
    if (name == nullptr || !(IsAsciiLetter(name[0]) || name[0] == '_'))
        return false;
    for (const char* p = name + 1; *p != 0; ++p) {
        if (!(IsAsciiLetter(*p) || (*p >= '0' && *p <= '9') || *p == '_' || *p == '-' || *p == '.'))
            return false;
    }
    return true;
}

Settings& Settings::Access()
{
    static Settings l_settings;
    return l_settings;
}

Settings::Settings()
{
    RegisterValue("sound", "1");
    RegisterValue("music", "1");
    RegisterValue("fullscreen", "1");
    RegisterValue("display_mode_id", "0");
#if QM_TARGET_MOS
    RegisterValue("language", "en");
#endif
    // RegisterValue does not touch the cached sound and music factors; this call gives them their
    // first values.
    Defaults();
}

Settings::~Settings() = default;

Settings_Value* Settings::Find(uint32_t hash) const
{
    auto it = index.find(hash);
    return it != index.end() ? it->second : nullptr;
}

bool Settings::Append(Settings_Value* entry)
{
    // Indexed only after the list has taken the entry, or the index would point to a deleted
    // object. Callers must not use the entry after a failure.
    if (values.Add(entry) == 0) {
        delete entry;
        return false;
    }
    index.emplace(entry->hash, entry);
    return true;
}

void Settings::RegisterValue(const char* name, const char* def)
{
    if (name == nullptr)
        return;
    uint32_t hash = GenerateHashFromString(name);
    // A key that exists, registered before or read from the file, keeps its value and its default,
    // so names should be registered before Load.
    if (Find(hash) != nullptr)
        return;
    Settings_Value* entry = new Settings_Value();
    entry->hash = hash;
    entry->name.Set(name);
    entry->def.Set(def);
    entry->value.Set(entry->def);
    Append(entry);
}

const TString& Settings::Get(const char* name) const
{
    const Settings_Value* entry = name != nullptr ? Find(GenerateHashFromString(name)) : nullptr;
    // An unknown name gives the shared empty string and looks the same as an empty value. For a
    // known name the reference is to the stored text and shows later changes.
    return entry != nullptr ? entry->value : EmptyStringDyn;
}

void Settings::Store(Settings_Value& entry, const char* value)
{
    entry.value.Set(value);
    // Keeps the cached factor in step with the text, so readers of the factor need not parse it.
    if (entry.hash == kHashSound)
        sound_factor = float(ReadDecimal(entry.value.c_str()));
    else if (entry.hash == kHashMusic)
        music_factor = float(ReadDecimal(entry.value.c_str()));
}

bool Settings::Set(const char* name, const char* value)
{
    Settings_Value* entry = name != nullptr ? Find(GenerateHashFromString(name)) : nullptr;
    if (entry == nullptr)
        return false;
    // Compares texts, not numbers: setting 1.0f over "1" stores "1.000000" and returns true. False
    // means either no change or an unknown name, since Set does not create keys.
    if (value != nullptr && entry->value.Equals(value))
        return false;
    Store(*entry, value);
#if QM_TARGET_MOS
    // Runs after Store so that the new value is the one applied.
    ApplyStandardSettings(entry);
#endif
    return true;
}

bool Settings::Set(const char* name, const TString& value)
{
    return Set(name, value.c_str());
}

bool Settings::Set(const char* name, float value)
{
    // "%f" as the C locale writes it, whatever the process's locale.
    char buf[400];
    // The largest float has 39 digits before the point, so the buffer cannot run out; the byte
    // held back is for the terminator. 0.5 becomes "0.500000".
    std::to_chars_result r = std::to_chars(buf, buf + sizeof buf - 1, double(value), std::chars_format::fixed, 6);
    *r.ptr = 0;
    number_text.Set(buf);
    return Set(name, number_text);
}

bool Settings::Set(const char* name, unsigned int value)
{
    number_text.Printf("%u", value);
    return Set(name, number_text);
}

bool Settings::Set(const char* name, int value)
{
    number_text.Printf("%d", value);
    return Set(name, number_text);
}

bool Settings::Set(const char* name, bool value)
{
    number_text.Printf("%d", value ? 1 : 0);
    return Set(name, number_text);
}

void Settings::Defaults()
{
    // A key known only from the file has the first value read as its default, so it returns to
    // that one.
    for (Settings_Value* entry : values)
        entry->value.Set(entry->def);
    UpdateQuickAccessSettings();
}

void Settings::UpdateQuickAccessSettings()
{
    if (const Settings_Value* sound = Find(kHashSound))
        sound_factor = float(ReadDecimal(sound->value.c_str()));
    if (const Settings_Value* music = Find(kHashMusic))
        music_factor = float(ReadDecimal(music->value.c_str()));
}

void Settings::Load()
{
    // Keys missing from the file must fall back to their defaults instead of keeping values from
    // before the call.
    Defaults();
    TString text;
    if (text.LoadFromFile(PathBuilder::Access().BuildCPath(l_file_name, PATH_SAVE_DATA)))
        Parse(text.c_str());
    // The parser writes the values directly, without Store, so the cached factors are stale until
    // this call. A file that cannot be read leaves the defaults, and loaded becomes true all the
    // same.
    UpdateQuickAccessSettings();
    loaded = true;
#if QM_TARGET_MOS
    ApplyStandardSettings(nullptr);
#endif
}

#if QM_TARGET_MOS
void Settings::ApplyStandardSettings(Settings_Value* value)
{
    if (value == nullptr) {
        // By index: applying a value never adds one, but stays safe if it did.
        for (unsigned int i = 0; i < values.Count(); ++i)
            ApplyStandardSettings(values[i]);
        return;
    }
    switch (value->hash) {
    case kHashFullscreen:
        RAL::Fullscreen(ReadBooleanText(value->value));
        break;
    case kHashMusic:
        // Without a manager there is no volume to update, and the value is only stored.
        if (game_manager != nullptr && game_manager->music_manager != nullptr)
            game_manager->music_manager->UpdateVolume();
        break;
    case kHashSound:
        if (game_manager != nullptr && game_manager->sound_manager != nullptr)
            game_manager->sound_manager->UpdateVolume();
        break;
    case kHashLanguage:
        LocaleManager::Access().Refresh();
        break;
    default:
        break;
    }
}
#endif

bool Settings::DoStartElement(const TString& name, const StringPairs& attributes)
{
    uint32_t hash = GenerateHashFromString(name.c_str());
    // The root element is not a setting, so a key with this name could not be read back.
    if (hash == kHashSettings)
        return true;
    const TString& value = attributes.ValueByNameI("value", 5);
    if (Settings_Value* entry = Find(hash)) {
        // An empty value in the file means the default, so a known key cannot be loaded as empty
        // when its default is not.
        entry->value.Set(value.IsEmpty() ? entry->def : value);
        return true;
    }
    // Unknown keys are kept so that the next Save writes them back.
    Settings_Value* entry = new Settings_Value();
    entry->hash = hash;
    entry->name.Set(name);
    entry->value.Set(value);
    entry->def.Set(value);
    Append(entry);
    return true;
}

void Settings::ToXML(TString& text) const
{
    // The whole text is measured and reserved first: growing it key by key
    // would copy it again at nearly every key of a large file.
    static const char l_open[] = "<settings>";
    static const char l_close[] = "</settings>";
    uint64_t length = sizeof l_open - 1 + sizeof l_close - 1;
    for (const Settings_Value* entry : values) {
        // Must skip the same names as the writing loop below. "music" with value "1" counts 5 + 12
        // + 1 = 18 bytes, the length of its whole element.
        if (IsSettingsName(entry->name.c_str()))
            length += entry->name.Length() + sizeof "< value=\"\"/>" - 1 + XMLAttributeValueLength(entry->value);
    }
    text.Empty();
    // Only a reservation: when the length is too large or the allocation fails, the text grows as
    // it is appended.
    if (length < UINT32_MAX && text.AllocDesiredLength(unsigned(length)) != ~0u)
        text.SetLength(0);
    text.Set(l_open);
    for (const Settings_Value* entry : values) {
        // A name the file cannot hold would break it for every key; such a
        // key (it can only come from a damaged file) is not written back.
        if (!IsSettingsName(entry->name.c_str()))
            continue;
        text.Concat('<');
        text.Concat(entry->name);
        text.Concat(" value=\"");
        AppendXMLAttributeValue(text, entry->value);
        text.Concat("\"/>");
    }
    text.Concat(l_close);
}

bool Settings::Save()
{
    TString text;
    ToXML(text);
    // Writes the values held now, so Load has to come first; otherwise the defaults replace the
    // saved file and its unknown keys are lost.
    return SaveFile(l_file_name, reinterpret_cast<const unsigned char*>(text.c_str()), text.Length(), PATH_SAVE_DATA);
}

}  // namespace QM
