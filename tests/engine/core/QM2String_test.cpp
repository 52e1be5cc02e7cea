/*
 * Pins down the behaviour of the TString class and the C-string helpers next to it. The string
 * tests follow its buffer: how capacity grows, that copies are independent, and that formatting a
 * string from its own text works even when the buffer must move. File tests cover plain bytes and
 * text marked as four-byte units, and the last tests cover searching, character lookup and case
 * change. Null and empty arguments are checked throughout, because the functions answer them
 * differently.
 */
#include "engine/core/QM2String.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

using QM::TString;

namespace {

TEST(TString, DefaultIsEmptyAndOwnsNothing)
{
    TString s;
    EXPECT_EQ(s.Length(), 0u);
    EXPECT_EQ(s.Capacity(), 0u);
    EXPECT_STREQ(s.c_str(), "");
    TString t;
    EXPECT_EQ(s.c_str(), t.c_str()) << "empty strings share one byte";
}

TEST(TString, GrowthFollowsThirtyTwoByteSteps)
{
    // A new buffer is sized as length + 2, rounded up to a multiple of 32: 30 needs 32, while 31
    // needs 33 and gets 64.
    struct Case {
        unsigned int len;
        unsigned int capacity;
    } cases[] = {{1, 32}, {30, 32}, {31, 64}, {62, 64}, {63, 96}, {94, 96}, {95, 128}};
    for (const Case& c : cases) {
        TString s;
        s.Set(std::string(c.len, 'x').c_str());
        EXPECT_EQ(s.Capacity(), c.capacity) << c.len;
        EXPECT_EQ(s.Length(), c.len);
    }
    TString s("0123456789012345678901234567890");  // 31 bytes: capacity 64
    s.Set("");
    EXPECT_EQ(s.Capacity(), 64u) << "emptying keeps the capacity";
    s.Set(nullptr);
    EXPECT_EQ(s.Length(), 0u);
    // An existing buffer is kept as long as the text and its terminator fit. So 31 bytes stay
    // within 32 here, although a fresh string of that length gets 64.
    TString small(std::string(20, 'a').c_str());
    small.Set(std::string(31, 'b').c_str());
    EXPECT_EQ(small.Capacity(), 32u) << "capacity 32 takes 31 bytes";
    TString fits;
    fits.AllocDesiredLength(30);
    fits.Set(std::string(32, 'c').c_str());
    EXPECT_EQ(fits.Capacity(), 64u);
}

TEST(TString, CopiesOwnTheirBuffers)
{
    TString a("hello");
    TString b(a);
    b.Concat('!');
    EXPECT_STREQ(a.c_str(), "hello");
    EXPECT_STREQ(b.c_str(), "hello!");
    // The reference makes this a true self-assignment without a compiler warning. A copy that
    // released its buffer before reading the source would lose the text.
    const TString& self = a;
    a = self;
    EXPECT_STREQ(a.c_str(), "hello") << "assigning a string to itself changes nothing";
    TString z;
    // The explicit length carries the text past the zero at index 2. A copy that stopped there
    // would have length 2 and no c at index 3.
    z.Set("ab\0cd", 5);
    TString y;
    y = z;
    EXPECT_EQ(y.Length(), 5u) << "embedded zeros are copied";
    EXPECT_EQ(y[3], 'c');
}

TEST(TString, ToBoolFollowsTheFirstByteRule)
{
    // A first byte of y, j or 1 decides alone, in either case, whatever follows. Otherwise the
    // whole text must be "true" in any case, so a trailing space makes it false.
    for (const char* yes : {"yes", "Yes", "J", "j", "y", "1", "TRUE", "true", "tRuE", "1abc"})
        EXPECT_TRUE(TString(yes).ToBool()) << yes;
    for (const char* no : {"no", "0", "", "2", "True ", "truex", "tru", "false"})
        EXPECT_FALSE(TString(no).ToBool()) << no;
}

TEST(TString, EqualsIsCaseSensitiveAndRejectsNull)
{
    TString s("Abc");
    EXPECT_TRUE(s.Equals("Abc"));
    EXPECT_FALSE(s.Equals("abc"));
    EXPECT_FALSE(s.Equals("Abcd"));
    // Null is not equal even to an empty string, while "" is.
    EXPECT_FALSE(TString().Equals(nullptr));
    EXPECT_TRUE(TString().Equals(""));
}

TEST(TString, PrintfGrowsToTheFullText)
{
    TString s;
    std::string longer(300, 'q');
    EXPECT_TRUE(s.Printf("<%s>", longer.c_str()));
    EXPECT_EQ(std::string(s.c_str()), "<" + longer + ">");
    // The text has 302 bytes; with 2 added and rounded up to a multiple of 32 that is 320.
    EXPECT_EQ(s.Capacity(), 320u);
    s.Printf("%d", 42);
    EXPECT_STREQ(s.c_str(), "42");
    EXPECT_EQ(s.Capacity(), 320u) << "a string never shrinks";
    // A null format empties the string here, whereas ConcatPrintf with null leaves the text as it
    // was.
    s.Printf(nullptr);
    EXPECT_EQ(s.Length(), 0u);
}

TEST(TString, ConcatPrintfAppends)
{
    TString s("ab");
    s.ConcatPrintf("%d", 7);
    EXPECT_STREQ(s.c_str(), "ab7");
    s.ConcatPrintf(nullptr);
    EXPECT_STREQ(s.c_str(), "ab7");
    std::string big(1000, 'z');
    s.ConcatPrintf("%s.", big.c_str());
    EXPECT_EQ(std::string(s.c_str()), "ab7" + big + ".");
    EXPECT_EQ(s.Length(), 1004u);
}

TEST(TString, FormattingFromItsOwnBufferSurvivesGrowth)
{
    // The 60-byte result cannot fit, yet both arguments point into the old buffer, so that buffer
    // must stay readable until formatting is done.
    TString s("abcdefghijklmnopqrstuvwxyz0123");  // 30 bytes, capacity 32
    s.Printf("%s%s", s.c_str(), s.c_str());
    EXPECT_STREQ(s.c_str(), "abcdefghijklmnopqrstuvwxyz0123abcdefghijklmnopqrstuvwxyz0123");
    TString t(std::string(200, 'k').c_str());
    // Appending in place would overwrite the terminator that the arguments still rely on. The
    // right result is 200 + 200 + 1 + 200 = 601 bytes.
    t.ConcatPrintf("%s|%s", t.c_str(), t.c_str());
    EXPECT_EQ(std::string(t.c_str()), std::string(200, 'k') + std::string(200, 'k') + "|" +
                                          std::string(200, 'k'));
    TString u("xyz");
    // The source shares its terminator with the target. A copy that ran until the zero byte would
    // overwrite it with the first y and not find an end.
    u.Concat(u.c_str() + 1);
    EXPECT_STREQ(u.c_str(), "xyzyz");
}

TEST(TString, LoadFromFileReadsMarkedUnits)
{
    zeph_test::TempDir dir;
    // A leading 00 00 FE FF or 00 00 FF FE marks four-byte units, and its order tells whether the
    // character sits in the fourth or the third byte. Twelve bytes are thus one mark and two
    // characters. Lengths are explicit because the data holds zeros. A mark with nothing behind it
    // fails, just as an empty file does.
    struct Case {
        std::string bytes;
        bool ok;
        std::string text;
    } cases[] = {
        {std::string("\0\0\xFE\xFF\0\0\0A\0\0\0B", 12), true, "AB"},
        {std::string("\0\0\xFF\xFE\0\0A\0\0\0B\0", 12), true, "AB"},
        {std::string("\0\0\xFE\xFF\0\0\0A\0\0", 10), true, "A"},  // partial unit dropped
        {"abc", true, "abc"},
        {"", false, ""},
        {std::string("\0\0\xFE\xFF", 4), false, ""},
        {"plain text\n", true, "plain text\n"},
    };
    for (const Case& c : cases) {
        std::string path = dir / "f";
        zeph_test::WriteFile(path, c.bytes);
        // Starting with old text shows that a failed load also clears the string.
        TString s("previous");
        EXPECT_EQ(s.LoadFromFile(path.c_str()), c.ok) << c.text;
        EXPECT_EQ(std::string(s.c_str(), s.Length()), c.text);
    }
    TString s("x");
    EXPECT_FALSE(s.LoadFromFile((dir / "missing").c_str()));
    EXPECT_EQ(s.Length(), 0u);
    EXPECT_FALSE(s.LoadFromFile(nullptr));
}

TEST(TString, SaveToFileOfEmptyTextSucceeds)
{
    zeph_test::TempDir dir;
    std::string path = dir / "empty";
    // Saving empty text succeeds and creates the file, although loading an empty file reports
    // failure.
    EXPECT_TRUE(TString().SaveToFile(path.c_str()));
    EXPECT_EQ(zeph_test::ReadFile(path), "");
    EXPECT_TRUE(TString("data").SaveToFile(path.c_str()));
    EXPECT_EQ(zeph_test::ReadFile(path), "data");
    // Missing parent folders are not created, so the save fails.
    EXPECT_FALSE(TString("x").SaveToFile((dir / "no/such/folder").c_str()));
    EXPECT_FALSE(TString("x").SaveToFile(nullptr));
}

TEST(CString, SearchHelpers)
{
    const char* hay = "cab ab";
    // The ab at index 1 is passed over because it ends the word cab. An underscore counts as part
    // of a word, a comma does not.
    EXPECT_EQ(QM::qm2_strstr_word(hay, "ab"), hay + 4);
    EXPECT_EQ(QM::qm2_strstr_word("xab", "ab"), nullptr);
    EXPECT_EQ(QM::qm2_strstr_word("ab_", "ab"), nullptr);
    const char* comma = "ab,";
    EXPECT_EQ(QM::qm2_strstr_word(comma, "ab"), comma);
    EXPECT_EQ(QM::qm2_strstr_word(comma, ""), nullptr);
    EXPECT_EQ(QM::qm2_strstr_word(comma, nullptr), nullptr);

    const char* x = "xxABC";
    // The count limits how much of the text is searched: the match ends at byte 5, so a count of 4
    // misses it.
    EXPECT_EQ(QM::qm2_strnstri(x, "abc", 5), x + 2);
    EXPECT_EQ(QM::qm2_strnstri(x, "abc", 4), nullptr);
    EXPECT_EQ(QM::qm2_strnstri(x, "abc", 0), nullptr);
    EXPECT_EQ(QM::qm2_strstri(x, "bC"), x + 3);
    // An empty needle finds nothing, unlike the standard strstr, which returns the start of the
    // text.
    EXPECT_EQ(QM::qm2_strstri(x, ""), nullptr);

    // A missing character yields the length of the string, here 3, so callers compare with the
    // length and not with -1.
    EXPECT_EQ(QM::qm2_charindex("abc", 'z'), 3u);
    EXPECT_EQ(QM::qm2_charindex("abc", 'b'), 1u);
    EXPECT_EQ(QM::qm2_charin("abc", 'c'), 'c');
    EXPECT_EQ(QM::qm2_charin("abc", 0), 0);
    // White space is skipped, then a digit or a decimal point must follow. A minus sign is
    // refused.
    EXPECT_TRUE(QM::qm2_can_atox("  .5"));
    EXPECT_TRUE(QM::qm2_can_atox("\t7"));
    EXPECT_FALSE(QM::qm2_can_atox("-5"));
    EXPECT_EQ(QM::qm2_first_useful_char(" \t\nx"), 'x');
    EXPECT_EQ(QM::qm2_first_useful_char("  "), 0);
}

TEST(CString, CaseChangeLeavesHighBytesAlone)
{
    // A writable array is needed because the text is changed in place. Bytes above 0x7F must pass
    // through unchanged, also where char is signed and they are negative.
    char text[] = "Ab\xE9\xFFz";
    QM::qm2_strlwr(text);
    EXPECT_STREQ(text, "ab\xE9\xFFz");
    strupr(text);
    EXPECT_STREQ(text, "AB\xE9\xFFZ");
}

}  // namespace
