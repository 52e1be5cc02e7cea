// The MorphOS build's texts: locale files, references in layout texts, the
// language setting with its fallback to English.
#if QM_TARGET_MOS

#include "engine/core/Locale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "engine/core/Crypt.h"
#include "engine/core/FileIO.h"
#include "engine/core/Hash.h"
#include "engine/core/Settings.h"
#include "engine/layout/Layout.h"
#include "tests/engine/layout/LayoutTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using QM::TString;

// Entries are keyed by this hash alone, so tests that call Add or GetByHash must go through the
// same function the lookup by name uses.
uint32_t H(const char* name)
{
    return QM::GenerateHashFromString(name);
}

// The XML passes through c_str() and so ends at its first null byte; content with null bytes has
// to be written to a file instead.
bool Read(QM::Locale& locale, const std::string& xml)
{
    TString text(xml.c_str());
    QM::LocaleFromXML reader;
    return reader.LoadFromString(locale, text);
}

// Copies the characters out, so the result doesn't depend on how long the locale's own text lives.
std::string Resolve(QM::Locale& locale, const char* text)
{
    return locale.GetByName(TString(text)).c_str();
}

TEST(Locale, ReferencesEscapesAndPlainTexts)
{
    QM::Locale locale;
    ASSERT_TRUE(Read(locale, "<locale><title value=\"Zephyrant\"/><menu><start value=\"Start &amp; go\"/></menu>"
                             "<title value=\"Later wins\"/><empty value=\"\"/>"
                             "<lines value=\"one\ntwo\tthree\"/></locale>"));
    // One leading "%" makes a reference, a doubled one stands for a literal percent sign: "%%50"
    // shows "%50". A lone "%" names nothing and gives an empty text.
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"%title", "Later wins"}, {"%start", "Start & go"}, {"%lines", "one\ntwo\tthree"},
        {"%missing", ""},         {"%empty", ""},           {"%%50", "%50"},
        {"%%", "%"},              {"plain", "plain"},        {"", ""},
        {"%", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Resolve(locale, c.text), c.shown) << c.text;
    // The three are title, start and lines: the second title replaces the first instead of adding
    // an entry.
    EXPECT_EQ(locale.Count(), 3u);  // elements without a value define nothing
    // Comparing addresses shows that both lookups reach the same stored text, not equal copies.
    // The direct form takes the name without "%".
    EXPECT_EQ(&locale.GetByNameDirect("start"), &locale.GetByHash(H("start")));
}

TEST(Locale, SortsOnceAndFindsEveryName)
{
    // A fixed seed gives the same hashes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (unsigned int n : {0u, 1u, 2u, 5u, 6u, 7u, 31u, 32u, 33u, 200u, 1000u}) {
        // Order 0 is random, 1 ascending, 2 descending, and 3 mixes small hashes with ones that
        // have the top bit set.
        for (int order = 0; order < 4; ++order) {
            std::vector<uint32_t> hashes;
            // In order 3, i = 1 gives 0x80000001, while i = 2 wraps around to plain 2. Comparing
            // hashes as signed numbers would sort these wrongly.
            for (unsigned int i = 0; i < n; ++i)
                hashes.push_back(order == 3 ? (i % 3) * 0x80000000u + i : uint32_t(random()));
            if (order == 1)
                std::sort(hashes.begin(), hashes.end());
            if (order == 2)
                std::sort(hashes.rbegin(), hashes.rend());
            QM::Locale locale;
            std::map<uint32_t, std::string> expected;
            // Should a random hash repeat, the map keeps the later text, which is also what the
            // locale must do.
            for (uint32_t h : hashes) {
                const std::string text = std::to_string(h);
                locale.Add(h, TString(text.c_str()));
                expected[h] = text;
            }
            SCOPED_TRACE(std::to_string(n) + " records, order " + std::to_string(order));
            for (const auto& e : expected)
                ASSERT_EQ(locale.GetByHash(e.first).c_str(), e.second);
            // With n = 0 nothing has been looked up yet, so an empty table has to count as sorted
            // from the start.
            EXPECT_FALSE(locale.unsorted);
            // Strictly ascending also means that no hash is left in the table twice.
            for (unsigned int i = 1; i < locale.Count(); ++i)
                ASSERT_LT(locale.entries[i - 1]->hash, locale.entries[i]->hash);
            uint32_t absent = 0x12345u;
            while (expected.count(absent) != 0)
                ++absent;
            EXPECT_STREQ(locale.GetByHash(absent).c_str(), "");
        }
    }
}

// The settings and the locale manager are shared by the whole process, so each test starts without
// locale files and puts the language back afterwards.
class LocaleFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        zeph_test::PrivateVolumes();
        res = QM::PathBuilder::Access().Root(QM::PATH_RESOURCES).c_str();
        QM::mkpath(res.c_str(), 0777);
        for (const char* name : {"locale_en.xml", "locale_de.xml", "locale_.xml"})
            std::remove((res + name).c_str());
        QM::Settings::Access().RegisterValue("language", "en");
    }
    void TearDown() override
    {
        // Setting the language can load texts again, so the table is cleared after it, not before.
        QM::Settings::Access().Set("language", "en");
        QM::LocaleManager::Access().Clear();
    }
    void Write(const std::string& name, const std::string& bytes) { zeph_test::WriteFile(res + name, bytes); }
    std::string Title()
    {
        return QM::LocaleManager::Access().GetByName(TString("%title")).c_str();
    }

    std::string res;
};

TEST_F(LocaleFiles, TheLanguageFileOrElseEnglish)
{
    QM::LocaleManager& locale = QM::LocaleManager::Access();
    Write("locale_en.xml", "<locale><title value=\"Menu\"/></locale>");
    QM::Settings::Access().Set("language", "de");
    locale.Refresh();
    EXPECT_EQ(Title(), "Menu");

    // Scrambled files are read as well; 32-bit units behind a mark too.
    TString german("<locale><title value=\"Hauptmen\xC3\xBC\"/></locale>");
    // Encrypts in place: from here on "german" holds the scrambled text, which is damaged further
    // down.
    QM::TextCrypt::EnCrypt(german, true);
    Write("locale_de.xml", std::string(german.c_str(), german.Length()));
    locale.Refresh();
    EXPECT_EQ(Title(), "Hauptmen\xC3\xBC");
    // The explicit length keeps the leading null bytes. Each character follows as three zero bytes
    // and itself, highest byte first, so "l" becomes 00 00 00 6C.
    std::string units("\0\0\xFE\xFF", 4);
    for (char c : std::string("<l><title value=\"Unit\"/></l>"))
        units += std::string("\0\0\0", 3) + c;
    Write("locale_de.xml", units);
    locale.Refresh();
    EXPECT_EQ(Title(), "Unit");

    // A container whose check fails is refused: English instead.
    std::string broken(german.c_str(), german.Length());
    // Picks a letter that differs from the present one, so the byte is certain to change.
    broken[2] = char(broken[2] == 'A' ? 'B' : 'A');
    Write("locale_de.xml", broken);
    locale.Refresh();
    EXPECT_EQ(Title(), "Menu");

    // An empty language names "locale_.xml".
    Write("locale_.xml", "<locale><title value=\"None\"/></locale>");
    QM::Settings::Access().Set("language", "");
    locale.Refresh();
    EXPECT_EQ(Title(), "None");

    // Nothing to read: every reference is empty, plain texts stay.
    std::remove((res + "locale_.xml").c_str());
    // The language is still empty here, so its own file and the English fallback must both be
    // gone; the German file left on disk isn't consulted.
    std::remove((res + "locale_en.xml").c_str());
    locale.Refresh();
    EXPECT_EQ(Title(), "");
    // A refresh that finds no file must still drop the texts of the previous one.
    EXPECT_EQ(locale.Count(), 0u);
    // The layouts are reloaded only by a game manager, when one is linked.
    EXPECT_EQ(locale.TakeLayoutReloadRequest(), locale.game_manager != nullptr);
}

TEST_F(LocaleFiles, LayoutTextsAreLookedUpWhenLoaded)
{
    QM::LocaleManager& locale = QM::LocaleManager::Access();
    locale.Clear();
    // Has to come before the layout is loaded, because the items keep the text found at that
    // moment.
    locale.Add(H("title"), TString("Zephyrant"));
    QM::Layout layout(nullptr, nullptr, nullptr);
    ASSERT_TRUE(layout_test::LoadText(layout, "<layout><item id=\"a\"><text value=\"%title\"/></item>"
                                              "<item id=\"b\"><text value=\"%%100\"/></item>"
                                              "<item id=\"c\"><text value=\"$score\"/></item></layout>"));
    EXPECT_STREQ(layout.GetItemByName("a")->text.c_str(), "Zephyrant");
    EXPECT_STREQ(layout.GetItemByName("b")->text.c_str(), "%100");
    // Only "%" is resolved on loading; a text starting with "$" stays as written.
    EXPECT_STREQ(layout.GetItemByName("c")->text.c_str(), "$score");
}

}  // namespace

#endif
