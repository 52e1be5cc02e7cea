/*
 * Pins the keyword hash to fixed values and checks its variants against the plain hash of the text
 * they should reduce to, such as a shortened or upper-cased one. The last test reads a list of
 * names from a fixture file and checks that they stay apart, with exact and with folded case.
 */
#include "engine/core/Hash.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

// Stored files hold these values: they must never change.
TEST(KeywordHash, GoldenValues)
{
    struct Golden {
        const char* name;
        uint32_t hash;
    } golden[] = {
        {"", 0x7A3F1E5Du},
        {"a", 0x1FFB331Eu},
        {"image", 0xA7C56A6Du},
        {"settings", 0x38110F2Fu},
        {"layout_menu.xml", 0x12906BEDu},
        {"finished", 0xA79B93B8u},
        {"music", 0xD0285F9Du},
        {"sound", 0x70E44223u},
        {"res", 0x6E689714u},
    };
    for (const Golden& g : golden)
        EXPECT_EQ(QM::GenerateHashFromString(g.name), g.hash) << g.name;
    EXPECT_EQ(QM::GenerateHashFromStringI("abc"), 0x3CBC321Au);
    // Evaluated while compiling, so this fails the build if the function stops being constexpr.
    static_assert(QM::GenerateHashFromString("image") == 0xA7C56A6Du, "usable as a constant");
}

TEST(KeywordHash, EmptyNameIsTheFirstSeedInEveryVariant)
{
    EXPECT_EQ(QM::GenerateHashFromString(""), QM::hash_seed_h);
    EXPECT_EQ(QM::GenerateHashFromString("", 5), QM::hash_seed_h);
    EXPECT_EQ(QM::GenerateHashFromStringI(""), QM::hash_seed_h);
    // The stop byte comes first, so nothing is hashed and the seed comes back untouched.
    EXPECT_EQ(QM::GenerateHashFromString_StopAtWhitespace(" x"), QM::hash_seed_h);
    EXPECT_EQ(QM::GenerateHashFromString_StopAtChar(".png", 0, '.'), QM::hash_seed_h);
}

TEST(KeywordHash, LimitsAndStopRules)
{
    for (const char* s : {"abcdef", "x", "layout_item"}) {
        uint32_t full = QM::GenerateHashFromString(s);
        // A limit of 0 means no limit, and one beyond the end of the text changes nothing.
        EXPECT_EQ(QM::GenerateHashFromString(s, 0), full);
        EXPECT_EQ(QM::GenerateHashFromString(s, 100), full);
    }
    EXPECT_EQ(QM::GenerateHashFromString("abcdef", 3), QM::GenerateHashFromString("abc"));

    uint32_t upper = QM::GenerateHashFromString("ABC");
    EXPECT_EQ(QM::GenerateHashFromStringI("abc"), upper);
    EXPECT_EQ(QM::GenerateHashFromStringI("ABC"), upper);
    EXPECT_EQ(QM::GenerateHashFromStringI("aBc"), upper);
    // Folding clears bit 0x20 in every byte, not just in letters: 'a' goes from 0x61 to 0x41 and
    // '1' from 0x31 to 0x11. Names with digits therefore differ from the plain hash of their
    // upper-case form, as the next line shows.
    EXPECT_EQ(QM::GenerateHashFromStringI("a1"), QM::GenerateHashFromString("\x41\x11"));
    EXPECT_NE(QM::GenerateHashFromStringI("a1"), QM::GenerateHashFromString("A1"));

    uint32_t usemtl = QM::GenerateHashFromString("usemtl");
    // Besides blank and tab, the byte 0xE9 ends the word.
    for (const char* s : {"usemtl red", "usemtl", "usemtl\t", "usemtl\xE9"})
        EXPECT_EQ(QM::GenerateHashFromString_StopAtWhitespace(s), usemtl) << s;
    EXPECT_EQ(QM::GenerateHashFromString_StopAtChar("image.png", 0, '.'),
              QM::GenerateHashFromString("image"));
    // The control byte 0x01 ends the text although it is not the stop character given.
    EXPECT_EQ(QM::GenerateHashFromString_StopAtChar("ab\x01z", 0, '.'),
              QM::GenerateHashFromString("ab"));
    EXPECT_EQ(QM::GenerateHashFromString_StopAtChar("a b", 0, '.'), QM::GenerateHashFromString("a b"))
        << "the space is not a stop byte here";
}

// Every name the system's files and code compare with one another must hash
// apart: element names, settings keys, layout variables and condition words.
TEST(KeywordHash, KnownNamesDoNotCollide)
{
    std::ifstream in(zeph_test::FixturePath("hash/names.txt"));
    std::map<uint32_t, std::string> seen, folded;
    std::string name;
    int count = 0;
    while (std::getline(in, name)) {
        ++count;
        // emplace keeps the first entry, so on a clash the message can show the earlier name. A
        // name listed twice fails here too.
        auto [it, fresh] = seen.emplace(QM::GenerateHashFromString(name.c_str()), name);
        EXPECT_TRUE(fresh) << name << " collides with " << it->second;
        std::string upper = name;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        auto [fit, ffresh] = folded.emplace(QM::GenerateHashFromStringI(name.c_str()), upper);
        // Two names that differ only in case are meant to share a folded hash; other names are
        // not.
        EXPECT_TRUE(ffresh || fit->second == upper) << name << " folds onto " << fit->second;
    }
    // Without the fixture file the loop never runs and no check in it can fail, so the count
    // guards against an empty pass.
    EXPECT_GT(count, 500);
}

}  // namespace
