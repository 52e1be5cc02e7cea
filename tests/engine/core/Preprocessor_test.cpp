/*
 * Exercises the text preprocessor, which expands #define ... #enddef macros and splices #include
 * files in place. Macro cases go through a small string wrapper, while include cases use a fixture
 * that writes files under the resource root, where the directive looks for them. The remaining
 * tests pin the bounds on passes, text length and include depth that make self-referring input
 * end, and the rules that keep include names inside the data folder.
 */
#include "engine/core/Preprocessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Crypt.h"
#include "engine/core/FileIO.h"
#include "tests/support/TestSupport.h"

using QM::TString;

namespace {

// The text is edited in place. Passing lengths both ways keeps zero bytes from cutting it short.
std::string Preprocess(const std::string& source)
{
    TString text;
    text.Set(source.data(), unsigned(source.size()));
    QM::PreprocessString(text);
    return std::string(text.c_str(), text.Length());
}

// Counts matches that do not overlap, resuming after each one. The word must not be empty, or the
// search would never advance.
size_t Count(const std::string& text, const std::string& word)
{
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++n;
    return n;
}

class Includes : public ::testing::Test {
protected:
    void SetUp() override
    {
        zeph_test::PrivateVolumes();
        // File names are appended to this path directly, so it has to end with a separator.
        res = QM::PathBuilder::Access().Root(QM::PATH_RESOURCES).c_str();
        QM::mkpath(res.c_str(), 0777);
    }
    void Write(const std::string& name, const std::string& text)
    {
        // Creates the parent folders first, so names such as nested/outer.xml can be written.
        QM::MakePathForFile(TString((res + name).c_str()));
        zeph_test::WriteFile(res + name, text);
    }
    std::string res;
};

}  // namespace

TEST(Preprocessor, MacroDeclarationsAndUses)
{
    // A definition is cut out but the byte after #enddef stays, which explains the leading newline
    // or space in many results. That byte is also stepped over by the scan, so a second #define
    // directly behind it remains text. Substitution skips a byte in the same way: in $0$1 with
    // (a,b), $0 becomes a, the next $ is passed over, and a$1 is left. Two digits are read as one
    // number only if that argument exists, so $10 with ten arguments is b followed by 0.
    const struct {
        const char* what;
        const char* source;
        const char* result;
    } cases[] = {
        {"arguments fill $0 and $1", "#define BTN A[$0,$1]\n#enddef\nBTN(ok,10)", "\nA[ok,10]"},
        {"without parentheses the body stays as it is", "#define BTN A[$0,$1]#enddef BTN", " A[$0,$1]"},
        {"CR LF before #enddef is not part of the body", "#define X ab\r\n#enddef|X", "|ab"},
        {"only two line ends are dropped", "#define X ab\n\n\n#enddef|X", "|ab\n"},
        {"white space after the name is skipped", "#define X \r\n  ab#enddef|X", "|ab"},
        {"$#defnr counts occurrences", "#define ID n$#defnr#enddef\nID() ID()", "\nn1 n2"},
        {"names match inside words", "#define AB xy#enddef TABLE", " TxyLE"},
        {"$10 is the eleventh of eleven", "#define M [$10]#enddef M(a,b,c,d,e,f,g,h,i,j,k)", " [k]"},
        {"$10 is $1 and 0 with ten", "#define M [$10]#enddef M(a,b,c,d,e,f,g,h,i,j)", " [b0]"},
        {"a reference right after another is skipped", "#define P $0$1#enddef P(a,b)", " a$1"},
        {"a missing argument is removed", "#define R [$1]#enddef R(a)", " []"},
        {"the byte after a removal is skipped", "#define R $5$0#enddef R(a)", " $0"},
        {"quotes keep commas", "#define Q <$0|$1>#enddef Q(\"x,y\",z)", " <\"x,y\"|z>"},
        {"an escaped quote does not end quoting", "#define Q <$0>#enddef Q(\"a\\\",b\",c)", " <\"a\\\",b\">"},
        {"empty parentheses are one empty argument", "#define E [$0]#enddef E()", " []"},
        {"a use open at the end takes what was complete", "#define U [$0]#enddef U(a,b", " [a]"},
        {"a stray $ stays", "#define D $x$#enddef D", " $x$"},
        {"without #enddef the body stays as text", "#define Z rest Z", "rest "},
        {"bodies expand in later passes", "#define B b#enddef\n#define A [B]#enddef\nA", "\n\n[b]"},
        {"the byte after #enddef starts nothing", "#define A x#enddef#define B y#enddef A B",
         "#define B y#enddef x B"},
        {"other directives are text", "# #foo #enddef #defnr", "# #foo #enddef #defnr"},
        {"a directive at the very end", "abc#define", "abc"},
        {"an empty name replaces nothing", "x#define  body#enddef y", "x y"},
        {"nothing to do", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Preprocess(c.source), c.result) << c.what;
}

TEST(Preprocessor, ReplaceWithParamsCountsEveryUse)
{
    TString text("a(1) b a(2)");
    unsigned int counter = 5;
    // The counter is raised before it is written, so starting from 5 the two uses show 6 and 7.
    // The return value is the number of uses replaced.
    EXPECT_EQ(QM::ReplaceWithParams(text, TString("a"), TString("<$0:$#defnr>"), counter), 2u);
    EXPECT_STREQ(text.c_str(), "<1:6> b <2:7>");
    EXPECT_EQ(counter, 7u);
    EXPECT_EQ(QM::ReplaceWithParams(text, TString("zz"), TString("x"), counter), 0u);
    EXPECT_STREQ(text.c_str(), "<1:6> b <2:7>");
    // An empty name would match everywhere, so it replaces nothing.
    EXPECT_EQ(QM::ReplaceWithParams(text, TString(""), TString("x"), counter), 0u);

    // Twenty arguments are kept; more are read past but not stored.
    std::string many = "m(";
    for (int i = 0; i < 25; ++i)
        many += "v" + std::to_string(i) + (i < 24 ? "," : ")");
    TString uses(many.c_str());
    // v19 is the last argument stored. Nothing is stored for $21, and the final 1 in the result is
    // what remains of it.
    EXPECT_EQ(QM::ReplaceWithParams(uses, TString("m"), TString("$19 $0 $21"), counter), 1u);
    EXPECT_STREQ(uses.c_str(), "v19 v0 1");
}

TEST(Preprocessor, RunawayExpansionStops)
{
    // A body holding its own name grows every pass; the passes are bounded.
    std::string nested = Preprocess("#define L (L)#enddef L");
    // Every pass adds one pair of brackets around L, so a bound of 3 would give (((L))). The
    // leading space is the byte after #enddef.
    EXPECT_EQ(nested, " " + std::string(QM::preprocess_max_passes, '(') + "L" +
                          std::string(QM::preprocess_max_passes, ')'));
    // One that multiplies runs into the length bound and stops there.
    std::string doubled = Preprocess("#define L " + std::string(64, 'L') + "#enddef L");
    // Each L becomes 64, so the text must come close to the limit without passing it. The search
    // below starts at 1 to step over the leading space; finding only L after it shows that no
    // replacement was cut in half.
    EXPECT_LE(doubled.size(), QM::preprocess_min_limit);
    EXPECT_GT(doubled.size(), QM::preprocess_min_limit / 4);
    EXPECT_EQ(doubled.find_first_not_of('L', 1), std::string::npos);
    // So does one use whose body repeats a huge argument.
    std::string huge = "#define H $0.$0.$0.$0.$0.$0.$0.$0.$0.$0.$0.$0.$0.$0.$0.$0.#enddef H(" +
                       std::string(QM::preprocess_max_length / 16, 'a') + ")";
    // Sixteen copies of the argument plus sixteen dots exceed the maximum length, so the use stays
    // as written instead of being partly expanded.
    std::string kept = Preprocess(huge);
    EXPECT_EQ(kept.substr(0, 4), " H(a");
    // The limit is 64 times the source length, held between a minimum and a maximum: 100000 gives
    // 6400000. A source of 20 << 20 bytes gets its own length, so long input is still accepted
    // whole.
    EXPECT_EQ(QM::PreprocessLimit(100), QM::preprocess_min_limit);
    EXPECT_EQ(QM::PreprocessLimit(100000), 6400000u);
    EXPECT_EQ(QM::PreprocessLimit(1u << 20), QM::preprocess_max_length);
    EXPECT_EQ(QM::PreprocessLimit(20u << 20), 20u << 20);
}

TEST_F(Includes, FilesAreSplicedWhereTheDirectiveStood)
{
    Write("part.xml", "<part/>");
    // The inner name is given from the resource root, not from the folder of the including file.
    Write("nested/outer.xml", "<outer>#include nested/inner.xml\n</outer>");
    Write("nested/inner.xml", "<inner/>");
    Write("macros.xml", "#define BTN <b id=\"$0\"/>#enddef\n");
    EXPECT_EQ(Preprocess("<a>#include part.xml\n</a>"), "<a><part/>\n</a>");
    EXPECT_EQ(Preprocess("#include nested/outer.xml"), "<outer><inner/>\n</outer>");
    // One newline follows #enddef inside the file and the other follows the include line, and the
    // macro is usable after the splice.
    EXPECT_EQ(Preprocess("#include macros.xml\nBTN(7)"), "\n\n<b id=\"7\"/>");
    // Names are matched without regard to case.
    EXPECT_EQ(Preprocess("#include PART.XML"), "<part/>");
    EXPECT_EQ(Preprocess("#include Part.xml "), "<part/> ");
    // A name runs up to white space or the end of the text, so the bracket is taken as part of it
    // and vanishes. With a space in front, the bracket survives.
    EXPECT_EQ(Preprocess("[#include missing.xml]"), "[");
    EXPECT_EQ(Preprocess("[#include missing.xml ]"), "[ ]");
    EXPECT_EQ(Preprocess("x#include"), "x");

    // A scrambled container is spliced as its text.
    const char* saved = QM::TextCrypt::key;
    QM::TextCrypt::key = "QUILLMARK ZEPHYR";
    TString scrambled("<secret/>");
    QM::TextCrypt::EnCrypt(scrambled, true);
    Write("scrambled.xml", std::string(scrambled.c_str(), scrambled.Length()));
    EXPECT_EQ(Preprocess("#include scrambled.xml\n"), "<secret/>\n");
    QM::TextCrypt::key = saved;
}

TEST_F(Includes, NamesStayInsideTheDataFolder)
{
    std::string program = QM::PathBuilder::Access().Root(QM::PATH_PROGRAM).c_str();
    // The file really exists, so a name that escaped the data folder would show LEAK instead of
    // just finding nothing.
    zeph_test::WriteFile(program + "outside.txt", "LEAK");
    Write("sub/ok.xml", "fine");
    // Covers climbing with .., also from within a valid folder, absolute paths, and volume names
    // with a colon.
    const char* refused[] = {
        "#include ../outside.txt", "#include sub/../../outside.txt", "#include /etc/hostname",
        "#include PROGDIR:outside.txt", "#include ENVARC:x", "#include ..",
    };
    for (const char* directive : refused)
        EXPECT_EQ(Preprocess(std::string("[") + directive + "\n]"), "[\n]") << directive;
    EXPECT_EQ(Preprocess("#include ./sub/ok.xml"), "fine");
    EXPECT_EQ(Preprocess("#include sub//ok.xml"), "fine");
    // Two dots are refused only as a whole path part, not inside a name. The explicit length lets
    // the second check see the zero byte.
    EXPECT_TRUE(QM::IsDataFileName("a..b/c", 6));
    EXPECT_FALSE(QM::IsDataFileName("a\0b", 3));
}

TEST_F(Includes, SelfIncludesStopAtTheDepthBound)
{
    Write("self.xml", "<s>#include self.xml\n</s>");
    std::string once = Preprocess("#include self.xml");
    // Every level contributes one opening and one closing tag. At the bound the directive is
    // dropped and the text around it is kept.
    EXPECT_EQ(Count(once, "<s>"), QM::preprocess_max_include_depth);
    EXPECT_EQ(Count(once, "</s>"), QM::preprocess_max_include_depth);

    // Two includes of itself: every level doubles, and the run still ends.
    Write("twice.xml", "#include twice.xml\n#include twice.xml\nx");
    std::string tree = Preprocess("#include twice.xml");
    // Levels hold 1, 2, 4 ... copies, so a depth of 3 would give 7. The file name itself contains
    // an x, so a directive left in the text would upset the count.
    EXPECT_EQ(Count(tree, "x"), (1u << QM::preprocess_max_include_depth) - 1);
}
