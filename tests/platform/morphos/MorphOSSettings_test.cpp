// zephyrant-mos puts "fullscreen", "music", "sound" and "language" into
// effect as they are loaded or changed; the program's own locale files hold
// every text its layouts name.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/FileIO.h"
#include "engine/core/Hash.h"
#include "engine/core/Settings.h"
#include "engine/media/RAL.h"
#include "engine/core/Locale.h"
#include "engine/core/Preprocessor.h"
#include "platform/morphos/MorphOS_Window.h"
#include "platform/morphos/RAL_TinyGL.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::set<std::string> Matches(const std::string& text, const std::regex& pattern)
{
    std::set<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        out.insert((*it)[1].str());
    return out;
}

std::set<std::string> FilesOf(const std::string& folder, const std::regex& name)
{
    std::set<std::string> out;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::regex_match(e->d_name, name))
                out.insert(e->d_name);
        }
        closedir(d);
    }
    return out;
}

const std::string kSourceRes = std::string(ZEPH_FIXTURES) + "/../../res/";

// A page file as the loader sees it: style.inc spliced in, every macro
// expanded.
std::string ExpandedPage(const std::string& file)
{
    std::string text = Slurp(kSourceRes + file);
    const std::string include = "#include style.inc";
    const size_t at = text.find(include);
    if (at != std::string::npos)
        text.replace(at, include.size(), Slurp(kSourceRes + "style.inc"));
    QM::TString expanded(text.c_str());
    QM::PreprocessString(expanded);
    return expanded.c_str();
}

// The fullscreen request goes to the window object the render layer knows.
class StandardSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        zeph_test::PrivateVolumes();
        QM::RAL::morphos_window = &window;
        QM::RAL::fullscreen = 0;
    }
    void TearDown() override
    {
        QM::RAL::morphos_window = nullptr;
        QM::RAL::fullscreen = -1;
        QM::Settings::Access().Set("fullscreen", "1");
        QM::Settings::Access().Set("language", "en");
    }
    OS4Window window;
};

TEST_F(StandardSettings, FullscreenIsReadAsTheEnginesYesOrNo)
{
    const struct {
        const char* value;
        int fullscreen;
    } cases[] = {{"TRUE", 1}, {"yes", 1}, {"J", 1}, {"1", 1}, {"no", 0}, {"2", 0},
                 {"", 0},     {"0", 0},   {"true", 1}, {"truex", 0}};
    QM::Settings& settings = QM::Settings::Access();
    for (const auto& c : cases) {
        settings.Set("fullscreen", "0");
        QM::RAL::fullscreen = 0;
        window.fullscreen_request = nullptr;
        settings.Set("fullscreen", c.value);
        EXPECT_EQ(QM::RAL::fullscreen, c.fullscreen) << c.value;
        EXPECT_EQ(window.fullscreen_request != nullptr, c.fullscreen == 1) << c.value;
    }
    // An unchanged value is not applied again.
    settings.Set("fullscreen", "1");
    window.fullscreen_request = nullptr;
    EXPECT_FALSE(settings.Set("fullscreen", "1"));
    EXPECT_EQ(window.fullscreen_request, nullptr);
}

// "language" loads its texts when set and when the settings are loaded; a
// settings file without it gives the default "en". A language without a
// file shows the English texts, never empty ones.
TEST_F(StandardSettings, TheLanguageLoadsItsTextsOrElseEnglish)
{
    std::string res = QM::PathBuilder::Access().Root(QM::PATH_RESOURCES).c_str();
    QM::mkpath(res.c_str(), 0777);
    zeph_test::WriteFile(res + "locale_en.xml", "<locale><title value=\"Menu\"/></locale>");
    zeph_test::WriteFile(res + "locale_de.xml", "<locale><title value=\"Hauptmenue\"/></locale>");
    QM::LocaleManager& locale = QM::LocaleManager::Access();
    QM::Settings& settings = QM::Settings::Access();
    auto title = [&] { return std::string(locale.GetByName(QM::TString("%title")).c_str()); };

    settings.Set("language", "de");
    EXPECT_EQ(title(), "Hauptmenue");
    settings.Set("language", "fr");
    EXPECT_EQ(title(), "Menu");

    std::string saved = QM::PathBuilder::Access().BuildCPath("settings.dat", QM::PATH_SAVE_DATA);
    zeph_test::WriteFile(saved, "<settings><music value=\"1\"/></settings>");
    locale.Clear();
    settings.Load();
    EXPECT_STREQ(settings.Get("language").c_str(), "en");
    EXPECT_EQ(title(), "Menu");
    std::remove(saved.c_str());
    std::remove((res + "locale_en.xml").c_str());
    std::remove((res + "locale_de.xml").c_str());
    locale.Clear();
}

// Every "%name" of every layout file is in every locale file, and every
// locale file names the same texts as the English one.
TEST(LocaleFilesOfTheProgram, EveryLayoutTextIsInEveryLanguage)
{
    const std::regex value_attr("<([A-Za-z_][A-Za-z0-9_]*)[^>]*\\bvalue=\"[^\"]+\"");
    const std::set<std::string> locales = FilesOf(kSourceRes, std::regex("locale_[a-z]+\\.xml"));
    ASSERT_TRUE(locales.count("locale_en.xml"));
    ASSERT_GE(locales.size(), 2u) << "English and at least one more language";
    const std::set<std::string> english = Matches(Slurp(kSourceRes + "locale_en.xml"), value_attr);
    ASSERT_FALSE(english.empty());

    // Texts name their locale text with "%", settings labels with "=%"; what
    // a page shows as written is a sign or a name, never words.
    std::set<std::string> referenced;
    const std::regex reference("value=\"=?%([A-Za-z_][A-Za-z0-9_]*)");
    const std::regex written("<text value=\"([^%$\"][^\"]*)\"");
    const std::set<std::string> signs = {"ZEPHYRANT", "II", "Esc", "-", "+", "1 / 3", "2 / 3", "3 / 3"};
    for (const std::string& file : FilesOf(kSourceRes, std::regex("layout.*\\.xml"))) {
        const std::string page = ExpandedPage(file);
        for (const std::string& name : Matches(page, reference))
            referenced.insert(name);
        for (const std::string& text : Matches(page, written))
            EXPECT_TRUE(signs.count(text)) << file << " shows \"" << text << "\" as written";
    }
    EXPECT_TRUE(referenced.count("back")) << "the macros' texts are seen";
    EXPECT_TRUE(referenced.count("value_on")) << "the settings labels are seen";
    for (const std::string& file : locales) {
        std::set<std::string> names = Matches(Slurp(kSourceRes + file), value_attr);
        names.erase("locale");
        for (const std::string& name : referenced)
            EXPECT_TRUE(names.count(name)) << file << " lacks " << name;
        EXPECT_EQ(names, english) << file << " names other texts than locale_en.xml";

        // And the locale reader takes every one of them with a text.
        QM::Locale table;
        QM::TString text(Slurp(kSourceRes + file).c_str());
        QM::LocaleFromXML reader;
        ASSERT_TRUE(reader.LoadFromString(table, text)) << file;
        for (const std::string& name : english)
            EXPECT_FALSE(table.GetByHash(QM::GenerateHashFromString(name.c_str())).IsEmpty()) << file << " " << name;
    }
}

}  // namespace
