/*
 * Feeds short XML texts to a callback-driven reader and compares what it reports with expected
 * strings. One subclass turns the callbacks into a log line; another passes start and end tags
 * through the reader's condition check and keeps the names of elements whose enclosing blocks
 * hold. Conditions depend on display values held in global variables, so the screen has to be set
 * before a text is parsed, and a guard object puts a default screen back afterwards. Most helpers
 * build a fresh reader for each text, while the tests about reuse keep one reader across several
 * Parse calls. The lookup functions for attribute pairs and tag names are checked directly,
 * without parsing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Display.h"
#include "engine/core/Hash.h"
#include "engine/core/SimpleXML.h"

namespace {

// Writes every callback into one line: <name a=[v]> </name> {text} $ (end of document).
class Recorder : public QM::SimpleXML {
public:
    bool DoStartElement(const QM::TString& name, const QM::StringPairs& attributes) override
    {
        // Names and values go through c_str(), so each would end at an inner zero byte; DoText
        // passes the length as well and would show such a byte.
        log += "<" + std::string(name.c_str());
        for (const QM::StringPairs_Entry* e : attributes)
            log += " " + std::string(e->name.c_str()) + "=[" + e->value.c_str() + "]";
        // The bracket closes once all attributes are written, and the end tag has a callback of
        // its own, so a self-closing <c/> appears in the log as <c></c>.
        log += ">";
        return true;
    }
    bool DoEndElement(const QM::TString& name) override
    {
        log += "</" + std::string(name.c_str()) + ">";
        return true;
    }
    bool DoText(const QM::TString& text) override
    {
        log += "{" + std::string(text.c_str(), text.Length()) + "}";
        return true;
    }
    bool DoEndDocument() override
    {
        log += "$";
        return true;
    }

    // Has to be called before Parse, since the flag steers how white space inside attribute values
    // is read.
    void KeepWhite(bool on) { keep_white = on; }

    // Grows over successive Parse calls; a test that reuses a Recorder clears it between
    // documents.
    std::string log;
};

std::string Read(const char* text, bool keep_white = false)
{
    // A new Recorder for each text keeps rows independent. The result of Parse is dropped, so a
    // text that breaks off is judged by its events alone.
    Recorder r;
    r.KeepWhite(keep_white);
    r.Parse(text);
    return r.log;
}

struct Case {
    const char* what;
    const char* text;
    const char* events;
};

TEST(SimpleXML, EventsOfSmallDocuments)
{
    // A missing $ in the expected events means the text ended before the root closed. Text still
    // being collected at that point is not reported either: "<r><a>text" gives only "<r><a>". The
    // reference &#4294967361; is 2^32 + 65, which would turn into 'A' if the number wrapped at 32
    // bits, so it has to come back as written. In the row with two names before one '=', the value
    // goes to the first name, a, and b disappears.
    const Case cases[] = {
        {"self-closing root", "<r a=\"1\" b='x y'/>", "<r a=[1] b=[x y]></r>$"},
        {"nesting and text", "<a><b x=\"1\">t</b><c/></a>", "<a><b x=[1]>{t}</b><c></c></a>$"},
        {"value white becomes a space", "<r a=\"l1\nl2\tt\"/>", "<r a=[l1 l2 t]></r>$"},
        {"entities in values", "<r a=\"a&lt;b&#65;&foo;\" q='&quot;&apos;&amp;&gt;'/>",
         "<r a=[a<bA] q=[\"'&>]></r>$"},
        {"entities in text stay", "<r>&lt;x&gt;</r>", "<r>{&lt;x&gt;}</r>$"},
        {"white text, CDATA verbatim, nothing before the first tag",
         "lead<r> <a/> t <![CDATA[<b>&amp;]]></r>", "<r>{ }<a></a>{ t }{<b>&amp;}</r>$"},
        {"declarations are silent; text after a comment before the root is text",
         "<?xml version=\"1.0\"?>\nafter<!DOCTYPE r>\n<!-- c -->\nx<r/>", "{\nx}<r></r>$"},
        {"comment with inner dashes", "<r><!-- a -- b --><x/></r>", "<r><x></x></r>$"},
        {"end tag name is taken as written", "<r><a></a ></r>", "<r><a></a ></r>$"},
        {"nothing after the root is read", "<r/>junk<b>", "<r></r>$"},
        {"line ends become one line feed", "<r a=\"x\r\ny\">a\r\nb\rc\nd</r>",
         "<r a=[x y]>{a\nb\nc\nd}</r>$"},
        {"unquoted attribute swallows up to the next '=' and quote", "<r a b=\"1\"><c/></r>",
         "<r a=[1]><c></c></r>$"},
        {"duplicate names stay", "<r a=\"1\" a=\"2\"/>", "<r a=[1] a=[2]></r>$"},
        {"text ending inside the root: no end of document", "<r><a>text", "<r><a>"},
        {"text ending inside a value", "<r a=\"1", ""},
        {"empty text", "", ""},

        // Mended: line ends separate attributes like spaces do.
        {"multi-line start tags", "<r\n  a=\"1\"\r\n\tb=\"2\"\n/>", "<r a=[1] b=[2]></r>$"},
        {"line end after the name and before '='", "<item\nid\n=\"x\"><sub\n/></item>",
         "<item id=[x]><sub></sub></item>$"},
        // Mended: a reference to byte 0 or to a number without a byte stays as written.
        {"character references outside 1-255 stay text",
         "<r a=\"&#0;|&#256;|&#-1;|&#x41;|&#;|&#4294967361;|&#32;|&#255;\"/>",
         "<r a=[&#0;|&#256;|&#-1;|&#x41;|&#;|&#4294967361;| |\xff]></r>$"},
        // Mended: an internal DTD subset with '>' in its declarations and comments.
        {"DOCTYPE with an internal subset",
         "<!DOCTYPE r [\n<!ELEMENT r (#PCDATA)>\n<!-- don't > -->\n<?pi a>b?>\n"
         "<!ATTLIST r a CDATA \"x>y\">\n]>\n<r a=\"1\">t</r>",
         "<r a=[1]>{t}</r>$"},
        {"DOCTYPE with quoted identifiers", "<!DOCTYPE r SYSTEM \"a>b.dtd\"><r/>", "<r></r>$"},
        // Mended: text after a processing instruction inside an element is kept.
        {"processing instruction inside an element", "<r>a<?pi x?>b</r>", "<r>{a}{b}</r>$"},
    };
    // EXPECT instead of ASSERT lets the remaining rows run after a mismatch, and the row's
    // description tells which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.text), c.events) << c.what;
}

TEST(SimpleXML, KeepWhiteLeavesValueWhiteAsWritten)
{
    // Even with white space kept, line ends are unified: \r\n and a lone \r both arrive as \n,
    // while the tab stays a tab. Without the flag each of them becomes one space, and the pair
    // \r\n gives a single space, not two.
    EXPECT_EQ(Read("<r a=\"1\n2\t3\r\n4\r5 6\"/>", true), "<r a=[1\n2\t3\n4\n5 6]></r>$");
    EXPECT_EQ(Read("<r a=\"1\n2\t3\r\n4\r5 6\"/>", false), "<r a=[1 2 3 4 5 6]></r>$");
}

TEST(SimpleXML, NullTextFailsAndReuseStartsAfresh)
{
    Recorder r;
    EXPECT_FALSE(r.Parse(nullptr));
    // A text that breaks off inside a start tag still counts as parsed. The element a is not
    // logged because a start tag is reported only when it is complete.
    EXPECT_TRUE(r.Parse("<r><a x=\"1"));
    EXPECT_EQ(r.log, "<r>");
    r.log.clear();
    // The unfinished tag and its attribute x from the previous text must not leak into this
    // document.
    EXPECT_TRUE(r.Parse("<q y='2'>t</q>"));
    EXPECT_EQ(r.log, "<q y=[2]>{t}</q>$");
    // Free does not end the reader's life; the next Parse works as on a new one.
    r.Free();
    r.log.clear();
    EXPECT_TRUE(r.Parse("<q/>"));
    EXPECT_EQ(r.log, "<q></q>$");
}

TEST(SimpleXML, LongNamesValuesAndTextsArriveWhole)
{
    // Sizes far beyond everyday documents, so that a buffer of fixed length or a missed growth
    // step would show as a cut or damaged string.
    std::string value(100000, 'v');
    std::string text(300000, 't');
    std::string name(5000, 'n');
    std::string doc = "<" + name + " " + name + "=\"" + value + "\">" + text + "</" + name + ">";
    EXPECT_EQ(Read(doc.c_str()),
              "<" + name + " " + name + "=[" + value + "]>{" + text + "}</" + name + ">$");

    // Long texts that arrive a few bytes at a time: a value broken by tabs
    // and entities, text broken by line ends (a macro can make them from a
    // few hundred bytes of a hostile file).
    std::string pieced_value, read_value, pieced_text, read_text;
    // Even rounds add an entity and odd rounds add text with a tab, so the value starts
    // "&amp;ab\t" and reads as "&ab ". After 200000 rounds the written value has 800000 bytes and
    // the read one 400000; the text shrinks from 600000 to 400000 because each \r\n becomes one
    // \n.
    for (int i = 0; i < 200000; ++i) {
        pieced_value += i % 2 ? "ab\t" : "&amp;";
        read_value += i % 2 ? "ab " : "&";
        pieced_text += "x\r\n";
        read_text += "x\n";
    }
    EXPECT_EQ(Read(("<r a=\"" + pieced_value + "\">" + pieced_text + "</r>").c_str()),
              "<r a=[" + read_value + "]>{" + read_text + "}</r>$");
}

TEST(StringPairs, LookupsIgnoreCaseAndTakeTheFirstMatch)
{
    QM::StringPairs pairs;
    const char* entries[][2] = {{"Id", "first"}, {"value", "v"}, {"ID", "second"}, {"idx", "x"}};
    for (auto& e : entries) {
        auto* entry = new QM::StringPairs_Entry;
        entry->name = e[0];
        entry->value = e[1];
        pairs.Add(entry);
    }
    // "Id" at index 0 and "ID" at index 2 both match, and the lower index wins.
    EXPECT_EQ(pairs.IndexOfNameI("id"), 0u);
    EXPECT_EQ(pairs.IndexOfNameI("IDX"), 3u);
    // A name has to match in full: "i" begins three of the names but equals none, so the result is
    // ~0u, the value for not found.
    EXPECT_EQ(pairs.IndexOfNameI("i"), ~0u);
    EXPECT_EQ(pairs.IndexOfNameI(nullptr), ~0u);
    EXPECT_STREQ(pairs.ValueByNameI("iD").c_str(), "first");
    EXPECT_STREQ(pairs.ValueByNameI(QM::TString("VALUE")).c_str(), "v");
    // The second argument limits how much of the given name counts. With 3 it is "idx", which
    // matches the last entry; with 2 it is "id", which matches the first.
    EXPECT_STREQ(pairs.ValueByNameI("idxyz", 3).c_str(), "x");
    EXPECT_STREQ(pairs.ValueByNameI("idxyz", 2).c_str(), "first");
    // Comparing addresses proves that a failed lookup returns a reference to the shared empty
    // string itself and not to a temporary or a copy.
    EXPECT_EQ(&pairs.ValueByNameI("missing"), &QM::TString::EmptyString());
    EXPECT_EQ(&pairs.ValueByNameI(nullptr), &QM::TString::EmptyString());
    EXPECT_EQ(&pairs.ValueByNameI(nullptr, 3), &QM::TString::EmptyString());
    EXPECT_STREQ(pairs.Entry(2).c_str(), "second");
    // There are four entries, so index 4 is the first one past the end.
    EXPECT_EQ(&pairs.Entry(4), &QM::TString::EmptyString());
}

TEST(SimpleXML, TranslateTag)
{
    QM::SimpleXML reader;
    // Hashes cover at most the first 8 characters. "imagefile" is therefore hashed as "imagefil",
    // and a tag such as "ImageFilter" gives the same hash once case is ignored.
    const unsigned int hashes[] = {
        QM::GenerateHashFromStringI("image", 8),
        QM::GenerateHashFromStringI("imagefile", 8),
        QM::GenerateHashFromStringI("sound", 8),
    };
    EXPECT_EQ(reader.TranslateTag(QM::TString("SOUND"), hashes, 3), 2);
    EXPECT_EQ(reader.TranslateTag(QM::TString("ImageFilter"), hashes, 3), 1) << "first 8 bytes";
    // A tag that is not in the list yields the count passed in, here 3, which is one past the last
    // valid index. An empty list therefore yields 0.
    EXPECT_EQ(reader.TranslateTag(QM::TString("font"), hashes, 3), 3);
    EXPECT_EQ(reader.TranslateTag(QM::TString("image"), hashes, 0), 0);

    // The form that takes names skips null entries, ignores case and returns the first match, so
    // "SOUND" gives 2 and not 3. Names are compared whole: "imag" does not find "image" and yields
    // the count 4. A negative count is treated like an empty list.
    const char* names[] = {"image", nullptr, "Sound", "sound"};
    EXPECT_EQ(reader.TranslateTag(QM::TString("SOUND"), names, 4), 2);
    EXPECT_EQ(reader.TranslateTag(QM::TString("imag"), names, 4), 4);
    EXPECT_EQ(reader.TranslateTag(QM::TString("image"), names, -1), 0);
}

// Conditional blocks, used the way the format readers use them.
class Conditional : public QM::SimpleXML {
public:
    bool DoStartElement(const QM::TString& name, const QM::StringPairs&) override
    {
        // A true result means the tag was a condition block, which is then not recorded as an
        // element. GetValueAttribute takes no argument and reads the current element from the
        // reader, so it belongs inside this callback.
        if (CheckForOSTagStart(QM::GenerateHashFromString(name.c_str()), GetValueAttribute())) {
            // Sampled after the block tag has been handled, so it includes the level that this tag
            // opened.
            deepest = std::max(deepest, condition_level);
            return true;
        }
        // The root r is left out so that the expected strings list only the elements under test.
        if (ConditionHolds() && !name.Equals("r"))
            kept += std::string(name.c_str()) + " ";
        return true;
    }
    bool DoEndElement(const QM::TString& name) override
    {
        // Each end tag is passed on, not only those of blocks; the check tells them apart by the
        // hash, which must be made by the same function as for the start tag.
        CheckForOSTagEnd(QM::GenerateHashFromString(name.c_str()));
        return true;
    }

    std::string kept;
    unsigned int deepest = 0;
};

std::string Kept(const std::string& doc)
{
    Conditional c;
    c.Parse(doc.c_str());
    return c.kept;
}

// value is the decoded condition list; '&' is written "&amp;" in the file.
bool Holds(const char* element, const char* value)
{
    std::string escaped;
    // Only '&' is escaped, so the value must not contain a double quote, which would end the
    // attribute early. "amiga&xhdpi" is written as "amiga&amp;xhdpi" and decoded again by the
    // reader.
    for (const char* v = value; *v != 0; ++v)
        escaped += *v == '&' ? std::string("&amp;") : std::string(1, *v);
    std::string doc = std::string("<r><") + element + " value=\"" + escaped + "\"><hit/></" +
                      element + "></r>";
    // The element hit sits inside the block and is recorded only when the condition holds, so the
    // answer comes from the same path that real documents take.
    return Kept(doc) == "hit ";
}

struct Screen {
    int width, height;
    int orientation;  // non-zero: landscape design
};

void Show(const Screen& s)
{
    // The values have to agree with each other, since conditions may look at the exact size, the
    // aspect or the larger side. For 768x1024 the largest size is 1024, although the width is 768.
    QM::window_width = s.width;
    QM::window_height = s.height;
    QM::application_width = float(s.width);
    QM::application_height = float(s.height);
    QM::aspect_determine_width = float(s.width);
    QM::aspect_determine_height = float(s.height);
    QM::screen_largest_size = std::max(s.width, s.height);
    QM::application_design_orientation = s.orientation;
}

class DisplayGuard {
public:
    // Sets fixed defaults rather than values saved earlier. As a destructor it also runs when a
    // test leaves early, so later tests do not see a portrait screen or the old card flag.
    ~DisplayGuard()
    {
        Show({1024, 768, 1});
        QM::old_gfx_card = false;
    }
};

TEST(SimpleXML, ConditionWordsAndListsOnSeveralScreens)
{
    DisplayGuard guard;
    // 4:3 large; 16:9 extra large; 16:10 normal (800); 3:2 small; portrait 3:4 large.
    const Screen screens[] = {
        {1024, 768, 1}, {1280, 720, 1}, {800, 480, 1}, {480, 320, 1}, {768, 1024, 0}};
    struct Row {
        const char* element;
        const char* value;
        const char* expected;  // one T or F per screen
    };
    // A plain number holds when the larger side of the screen is at least that long: "800" fails
    // only on 480x320, and "1100" passes only on 1280x720. Aspects are matched to the nearest
    // ratio: 800/480 is 1.67, closer to 1.6 than to 1.78, so it counts as 16x10. Blanks belong to
    // the word, so " amiga" after a comma is unknown and false. other_os turns the answer round,
    // as the aspect_wide rows show.
    const Row rows[] = {
        {"os", "amiga", "TTTTT"},
        {"os", "!amiga", "FFFFF"},
        {"os", "desktop", "TTTTT"},
#if QM_TARGET_MOS
        {"os", "morphos", "TTTTT"},
        {"os", "!morphos&amiga", "FFFFF"},
#else
        {"os", "morphos", "FFFFF"},
        {"os", "!morphos&amiga", "TTTTT"},
#endif
        {"os", "amigaold", "FFFFF"},
        {"os", "amiga&xhdpi", "FFFFF"},
        {"os", "xhdpi|amiga", "TTTTT"},
        {"os", "amiga&xhdpi|desktop", "TTTTT"},
        {"os", "hdpi", "TTTTT"},
        {"os", "ldpi|mdpi|xhdpi", "FFFFF"},
        {"os", "aspect_4x3", "TFFFF"},
        {"os", "aspect_16x9", "FTFFF"},
        {"os", "aspect_16x10", "FFTFF"},
        {"os", "aspect_3x2", "FFFTF"},
        {"os", "aspect_3x4", "FFFFT"},
        {"os", "aspect_2x3,aspect_9x16,aspect_10x16", "FFFFF"},
        {"os", "aspect_wide", "FTTFF"},
        {"os", "small_screen", "FFFTF"},
        {"os", "normal_screen", "FFTFF"},
        {"os", "large_screen", "TFFFT"},
        {"os", "xlarge_screen", "FTFFF"},
        // Numbers are judged word by word (mended: they used to read the whole list).
        {"os", "800", "TTTFT"},
        {"os", "!800", "FFFTF"},
        {"os", "aspect_wide|1100", "FTTFF"},
        {"os", "aspect_4x3|1100", "TTFFF"},
        {"os", "small_screen|1025", "FTFTF"},
        {"os", "0", "FFFFF"},
        {"os", "99999999999999999999", "FFFFF"},
        {"os", "foo", "FFFFF"},
        {"os", "xhdpi, amiga", "FFFFF"},
        {"os", "amiga,", "TTTTT"},
        {"other_os", "amiga", "FFFFF"},
        {"other_os", "aspect_wide", "TFFTT"},
        {"other_os", "", "TTTTT"},
        {"os", "", "TTTTT"},
    };
    for (size_t i = 0; i < sizeof screens / sizeof screens[0]; ++i) {
        // Must come before the rows are judged, because each Holds call reads the global display
        // values while it parses.
        Show(screens[i]);
        for (const Row& row : rows) {
            bool expected = row.expected[i] == 'T';
            EXPECT_EQ(Holds(row.element, row.value), expected)
                << row.element << " '" << row.value << "' on " << screens[i].width << "x"
                << screens[i].height;
        }
    }
    // The table expects "amigaold" to be false, so the flag is raised only after the loop. The
    // guard lowers it again.
    QM::old_gfx_card = true;
    EXPECT_TRUE(Holds("os", "amigaold"));
    EXPECT_FALSE(Holds("other_os", "amigaold"));
}

TEST(SimpleXML, NestedBlocksInheritFalse)
{
    // a, b and c sit inside a false block and are dropped whatever their own conditions say. d and
    // f show that the state recovers once that block closes.
    EXPECT_EQ(Kept("<r><os value=\"!amiga\"><os value=\"amiga\"><a/></os>"
                   "<other_os value=\"\"><b/></other_os><other_os value=\"foo\"><c/></other_os>"
                   "</os><os value=\"amiga\"><d/><other_os value=\"\"><e/></other_os></os><f/></r>"),
              "d e f ");
}

TEST(SimpleXML, DeepBlocksAreClampedAndStillPairUp)
{
    // 14 nested blocks, all true but the 12th; elements at several depths.
    std::string doc = "<r>";
    // The false block is the 12th, so in12, in13 and in14 are dropped.
    for (int depth = 1; depth <= 14; ++depth) {
        doc += std::string("<os value=\"") + (depth == 12 ? "!amiga" : "amiga") + "\">";
        doc += "<in" + std::to_string(depth) + "/>";
    }
    // Each out element follows the end of its block and so belongs to the level above. out14 and
    // out13 are still inside block 12 and vanish; out12 comes just after it and is kept.
    for (int depth = 14; depth >= 1; --depth)
        doc += "</os><out" + std::to_string(depth) + "/>";
    doc += "</r>";
    Conditional c;
    c.Parse(doc.c_str());
    // However deep the document nests, the level has to remain a valid index below
    // condition_levels.
    EXPECT_LE(c.deepest, QM::SimpleXML::condition_levels - 1);
    EXPECT_EQ(c.kept,
              "in1 in2 in3 in4 in5 in6 in7 in8 in9 in10 in11 out12 out11 out10 out9 out8 out7 "
              "out6 out5 out4 out3 out2 out1 ");
    // After 14 starts and 14 ends the reader is back at the outermost level; a clamp that lost
    // count would leave it elsewhere.
    EXPECT_TRUE(c.ConditionHolds());

    // A false block at the deepest kept level stays false for the blocks inside it.
    doc = "<r>";
    for (int depth = 1; depth <= 12; ++depth)
        doc += std::string("<os value=\"") + (depth == 9 ? "foo" : "amiga") + "\"><in" +
               std::to_string(depth) + "/>";
    // Closing blocks 12, 11 and 10 leaves the reader inside the false block 9, so those out
    // elements are dropped, and out9 is the first to return.
    for (int depth = 12; depth >= 1; --depth)
        doc += "</os><out" + std::to_string(depth) + "/>";
    doc += "</r>";
    EXPECT_EQ(Kept(doc), "in1 in2 in3 in4 in5 in6 in7 in8 out9 out8 out7 out6 out5 out4 out3 out2 out1 ");
}

TEST(SimpleXML, ParseStartsAtTheOutermostLevel)
{
    Conditional c;
    // Two blocks are left open on purpose, so the reader ends this text inside a false condition.
    // Without a reset at the start of Parse, the next document would lose its hit element.
    c.Parse("<r><os value=\"!amiga\"><os value=\"amiga\">");
    EXPECT_FALSE(c.ConditionHolds());
    c.Parse("<r><hit/></r>");
    EXPECT_EQ(c.kept, "hit ");
}

}  // namespace
