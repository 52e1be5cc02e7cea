/*
 * Checks the settings store both through direct calls and through the settings.dat it writes.
 * Values are set or loaded as text, the sound and music factors follow as numbers, and Save writes
 * registered keys first and unknown ones after them. The file tests use a private save folder and
 * usually read the result back with a second Settings object, so that nothing can survive in
 * memory alone. Others cover odd characters, the process locale, a failed write and a very large
 * number of keys.
 */
#include "engine/core/Settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/FileIO.h"
#include "tests/support/ReallocCounters.h"
#include "tests/support/TestSupport.h"

using QM::Settings;
using QM::TString;

// zephyrant-mos registers "language" after the store's other own keys.
#if QM_TARGET_MOS
#define OWN_KEYS_AFTER_MODE "<language value=\"en\"/>"
// Sound, music, fullscreen, display_mode_id and language. The number has to change together with
// the text in OWN_KEYS_AFTER_MODE.
constexpr unsigned int kOwnKeys = 5;
#else
// Must expand to a string literal, even an empty one, because the tests place it between other
// literals that the compiler joins.
#define OWN_KEYS_AFTER_MODE ""
constexpr unsigned int kOwnKeys = 4;
#endif

namespace {

class SettingsFile : public ::testing::Test {
protected:
    // The private volumes come first because BuildCPath then gives the path that is deleted and
    // written. Removing the file here as well as in TearDown covers one left by an interrupted
    // run.
    void SetUp() override
    {
        zeph_test::PrivateVolumes();
        path = QM::PathBuilder::Access().BuildCPath("settings.dat", QM::PATH_SAVE_DATA);
        ::unlink(path.c_str());
    }
    void TearDown() override { ::unlink(path.c_str()); }

    std::string File() const { return zeph_test::ReadFile(path); }
    void SetFile(const std::string& text) const { zeph_test::WriteFile(path, text); }

    std::string path;
};

// A German number format for one test: its decimal point is a comma. The
// locale is compiled once into the build tree.
bool UseCommaLocale()
{
    std::string dir = std::string(ZEPH_BINARY_DIR) + "/test-locales";
    std::string locale = dir + "/de_DE.UTF-8";
    // A locale compiled by an earlier run is used again, and localedef is needed only when there
    // is none.
    if (::access(locale.c_str(), F_OK) != 0) {
        if (!zeph_test::HaveProgram("localedef"))
            return false;
        // Each process compiles under its own name and then renames, so tests running side by side
        // never see a half-written locale. With -T an existing target is not taken as a folder to
        // move into; the later mv fails and its copy is removed.
        std::string temp = locale + "." + std::to_string(::getpid());
        zeph_test::RunCommand("mkdir -p " + zeph_test::ShellQuote(dir) + " && localedef -i de_DE -f UTF-8 " +
                              zeph_test::ShellQuote(temp) + " >/dev/null 2>&1; mv -T " +
                              zeph_test::ShellQuote(temp) + " " + zeph_test::ShellQuote(locale) +
                              " 2>/dev/null; rm -rf " + zeph_test::ShellQuote(temp));
    }
    ::setenv("LOCPATH", dir.c_str(), 1);
    // The locale and LOCPATH apply to the whole process, so the caller has to set the "C" locale
    // again. A null result means the locale could not be loaded, and the test is skipped.
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

}  // namespace

TEST_F(SettingsFile, FreshStartWritesTheOwnKeysOnOneLine)
{
    Settings settings;
    settings.Load();
    EXPECT_FLOAT_EQ(settings.sound_factor, 1.0f);
    EXPECT_FLOAT_EQ(settings.music_factor, 1.0f);
    ASSERT_TRUE(settings.Save());
    // The keys stand in the order in which they were registered, with their default values and no
    // line breaks.
    EXPECT_EQ(File(),
              "<settings><sound value=\"1\"/><music value=\"1\"/><fullscreen value=\"1\"/>"
              "<display_mode_id value=\"0\"/>" OWN_KEYS_AFTER_MODE "</settings>");
    EXPECT_EQ(&Settings::Access(), &Settings::Access());
    EXPECT_STREQ(Settings::Access().Get("display_mode_id").c_str(), "0");
}

TEST_F(SettingsFile, KeysNobodyRegisteredSurviveAfterTheRegisteredOnes)
{
    // "later" comes first in this file but last in the saved one, because nobody registers it. The
    // spaces and line ends between elements are not kept.
    SetFile("<settings>\n  <later value=\"x\"/>\n  <music value=\"0.5\"/>\n  <p1up value=\"76-1-2-3-Cursor Up\"/>\n"
            "</settings>\n");
    Settings settings;
    // Registering before Load gives p1up its place among the registered keys; its value still
    // comes from the file.
    settings.RegisterValue("p1up", "");
    settings.Load();
    EXPECT_FLOAT_EQ(settings.music_factor, 0.5f);
    EXPECT_STREQ(settings.Get("later").c_str(), "x");
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(File(),
              "<settings><sound value=\"1\"/><music value=\"0.5\"/><fullscreen value=\"1\"/>"
              "<display_mode_id value=\"0\"/>" OWN_KEYS_AFTER_MODE "<p1up value=\"76-1-2-3-Cursor Up\"/><later value=\"x\"/></settings>");
}

TEST_F(SettingsFile, LoadTakesEveryElementAsASetting)
{
    const struct {
        const char* what;
        const char* file;
        const char* key;
        const char* value;
        // The expected music_factor, checked in each case even when the key looked up is another
        // one.
        float music;
    } cases[] = {
        {"an empty value restores the default", "<settings><music value=\"\"/></settings>", "music", "1", 1.0f},
        {"names are case-sensitive", "<settings><Music value=\"0.2\"/></settings>", "Music", "0.2", 1.0f},
        {"the attribute name is not", "<settings><music VALUE=\"0.75\"/></settings>", "music", "0.75", 0.75f},
        {"any root is a setting", "<config><music value=\"0.3\"/></config>", "config", "", 0.3f},
        {"a missing attribute is empty", "<settings><fullscreen/></settings>", "fullscreen", "1", 1.0f},
        {"a broken file keeps what it set", "<settings><music value=\"0.4\"/><sound val", "music", "0.4", 0.4f},
        {"text that is no number", "<settings><music value=\"loud\"/></settings>", "music", "loud", 0.0f},
        {"an empty file", "", "music", "1", 1.0f},
    };
    for (const auto& c : cases) {
        SetFile(c.file);
        Settings settings;
        // A value set before Load must not shine through: the empty file gives "1" and not "0.9",
        // so Load goes back to the defaults first.
        settings.Set("music", "0.9");
        settings.Load();
        EXPECT_STREQ(settings.Get(c.key).c_str(), c.value) << c.what;
        EXPECT_FLOAT_EQ(settings.music_factor, c.music) << c.what;
    }
}

TEST(Settings, SetGetAndRegister)
{
    Settings settings;
    // Set returns true when the stored value changed. The same number again gives false, and so
    // does a key that was never registered.
    EXPECT_TRUE(settings.Set("music", 0.25f));
    EXPECT_STREQ(settings.Get("music").c_str(), "0.250000");
    EXPECT_FLOAT_EQ(settings.music_factor, 0.25f);
    EXPECT_FALSE(settings.Set("music", 0.25f));
    EXPECT_TRUE(settings.Set("sound", "0.5"));
    EXPECT_FLOAT_EQ(settings.sound_factor, 0.5f);

    EXPECT_FALSE(settings.Set("nobody", "1"));
    // Compares addresses: an unknown key yields the shared empty string itself, not a new entry.
    EXPECT_EQ(&settings.Get("nobody"), &QM::EmptyStringDyn);

    settings.RegisterValue("online_score_mail", nullptr);
    EXPECT_TRUE(settings.Set("online_score_mail", static_cast<const char*>(nullptr)));
    // Setting null before this reported a change, and the empty text after it does not, so null
    // and empty end up as the same value.
    EXPECT_FALSE(settings.Set("online_score_mail", ""));
    EXPECT_TRUE(settings.Set("online_score_mail", TString("a@b")));

    settings.RegisterValue("hertz", "50");
    // The second registration does not replace the default, as the "50" after Defaults shows.
    settings.RegisterValue("hertz", "60");
    EXPECT_TRUE(settings.Set("fullscreen", false));
    EXPECT_STREQ(settings.Get("fullscreen").c_str(), "0");
    EXPECT_TRUE(settings.Set("fullscreen", true));
    EXPECT_STREQ(settings.Get("fullscreen").c_str(), "1");
    // Above the largest signed 32-bit number; handled as signed it would come out as -294967296.
    EXPECT_TRUE(settings.Set("display_mode_id", 4000000000u));
    EXPECT_STREQ(settings.Get("display_mode_id").c_str(), "4000000000");
    EXPECT_TRUE(settings.Set("hertz", -5));
    EXPECT_STREQ(settings.Get("hertz").c_str(), "-5");

    settings.Defaults();
    EXPECT_STREQ(settings.Get("hertz").c_str(), "50");
    EXPECT_STREQ(settings.Get("music").c_str(), "1");
    // Defaults has to refresh the factors along with the texts, or they would keep the 0.25 and
    // 0.5 set above.
    EXPECT_FLOAT_EQ(settings.music_factor, 1.0f);
    EXPECT_FLOAT_EQ(settings.sound_factor, 1.0f);
}

// Values with markup characters, quotes, tabs, line ends and bytes above 127
// come back as they were, in a file that a standard parser accepts.
TEST_F(SettingsFile, HostileValuesRoundTripInWellFormedXML)
{
    const std::string hostile[] = {
        "say \"hi\" & 'bye'", "<settings></settings>", "a\tb\nc\r\nd", "\xE9t\xE9 \x80\xFF", "&amp; &#9; &#0;",
        "  two  spaces  ", "/>", "]]>",
    };
    {
        // The writer lives only in this block, so the values checked later can come only from the
        // file.
        Settings settings;
        for (size_t i = 0; i < std::size(hostile); ++i) {
            std::string key = "key" + std::to_string(i);
            settings.RegisterValue(key.c_str(), "");
            settings.Set(key.c_str(), TString(hostile[i].c_str()));
        }
        // Names no file can hold are not written, and spoil nothing.
        for (const char* name : {"a/b", "a<b", "a\"b", "a b", "", "1st", "x:y"})
            settings.RegisterValue(name, "lost");
        ASSERT_TRUE(settings.Save());
    }
    // The check by an outside parser is left out where xmllint is not installed; the round trip
    // below is tested either way.
    if (zeph_test::HaveProgram("xmllint")) {
        int status = -1;
        std::string errors = zeph_test::RunCommand("xmllint --noout " + zeph_test::ShellQuote(path) + " 2>&1", &status);
        EXPECT_EQ(status, 0) << errors;
    }
    // Tabs and line ends must be written as character references, because an XML parser turns raw
    // ones inside an attribute into spaces.
    EXPECT_EQ(File().find('\t'), std::string::npos);
    EXPECT_EQ(File().find('\n'), std::string::npos);

    Settings settings;
    settings.Load();
    for (size_t i = 0; i < std::size(hostile); ++i) {
        std::string key = "key" + std::to_string(i);
        EXPECT_EQ(std::string(settings.Get(key.c_str()).c_str()), hostile[i]) << key;
    }
    // The own keys and the eight hostile ones, and nothing more: the names that cannot be written
    // left no trace in the file.
    EXPECT_EQ(settings.Count(), kOwnKeys + std::size(hostile));
}

TEST_F(SettingsFile, NumbersIgnoreTheProcessLocale)
{
    if (!UseCommaLocale())
        GTEST_SKIP() << "no German locale can be made here";
    // Read by the rules of the comma locale, "0.5" would stop at the point and give 0. The second
    // value adds a leading space, an exponent and a trailing letter, and must still give 0.25.
    SetFile("<settings><music value=\"0.5\"/><sound value=\" 2.5e-1x\"/></settings>");
    Settings settings;
    settings.Load();
    // Results are collected first and checked after the locale is back to "C", so a failing check
    // cannot leave the comma locale behind.
    float music = settings.music_factor;
    float sound = settings.sound_factor;
    bool changed = settings.Set("music", 0.75f);
    std::string text = settings.Get("music").c_str();
    std::setlocale(LC_ALL, "C");
    EXPECT_FLOAT_EQ(music, 0.5f);
    EXPECT_FLOAT_EQ(sound, 0.25f);
    EXPECT_TRUE(changed);
    EXPECT_EQ(text, "0.750000");
}

// A disk that fills up while settings.dat is written (a file size limit fails
// the write the same way) leaves the previous file whole.
TEST_F(SettingsFile, FailedSaveKeepsThePreviousFile)
{
    Settings settings;
    ASSERT_TRUE(settings.Save());
    std::string before = File();

    // The value alone is 20000 bytes, far over the limit of 4096 set below, so the write has to
    // fail partway.
    settings.RegisterValue("big", std::string(20000, 'b').c_str());
    // Starts as true, so the check below passes only if Save ran and reported the failure.
    bool ok = true;
    zeph_test::WithFileSizeLimit(4096, [&] { ok = settings.Save(); });

    EXPECT_FALSE(ok);
    EXPECT_EQ(File(), before);
}

// A file of many keys is written as one text reserved at once: grown key by
// key it was copied again at nearly every key (100 000 keys took minutes).
// Every kind of value is among them, so the reserved length must be exact
// for the written text to fit.
TEST_F(SettingsFile, ManyKeysAreWrittenIntoOneReservedText)
{
#if defined(ZEPH_SANITIZED)
    GTEST_SKIP() << "the sanitizers' allocator is not counted";
#else
    Settings settings;
    const char* values[] = {"", "1", "a&b", "<tag>", "\"quoted\" 'too'", "tab\there", "\x01\x7f\xc3\xa9", "plain text"};
    char name[32];
    for (unsigned int i = 0; i < 20000; ++i) {
        std::snprintf(name, sizeof name, "key_%u", i);
        settings.RegisterValue(name, values[i % (sizeof values / sizeof values[0])]);
    }
    TString text;
    // Read after the keys are registered, so that only the reallocations made by ToXML are
    // counted.
    const unsigned long before = zeph_test::realloc_calls;
    settings.ToXML(text);
    EXPECT_LE(zeph_test::realloc_calls - before, 2u);
    // Too large a guess would pass the count above, so the unused room is limited as well.
    EXPECT_LT(text.Capacity() - text.Length(), 64u) << "reserved for what is written";

    ASSERT_TRUE(settings.Save());
    Settings again;
    again.Load();
    ASSERT_EQ(again.Count(), settings.Count());
    // Compares 21 samples by position. The step of 997 shares no factor with 8, so the samples run
    // through all eight kinds of value.
    for (unsigned int i = 0; i < settings.Count(); i += 997)
        EXPECT_STREQ(again.Value(i)->value.c_str(), settings.Value(i)->value.c_str()) << i;
#endif
}
