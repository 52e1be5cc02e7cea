// The XML reader against expat on XML files that Debian packages install,
// and the XML tree against xmllint's element counts on the same files.
#include <expat.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Hash.h"
#include "engine/core/SimpleXML.h"
#include "engine/core/TreeXML.h"
#include "tests/support/TestSupport.h"

namespace {

// One event per entry: "S name\ta=v\t..." for a start, "E name" for an end,
// "T text" for all the text between two tags.
typedef std::vector<std::string> Events;

// Both lists pass their text through here, so they are cut alike however a parser splits it. Expat
// may deliver one run in several calls; "ab" and then "cd" become the single entry "T abcd".
void AddText(Events& events, const std::string& text)
{
    // Every entry begins with S, E or T, so the first letter gives its kind and [0] never meets an
    // empty string.
    if (!events.empty() && events.back()[0] == 'T')
        events.back() += text;
    else
        events.push_back("T " + text);
}

// Appends code point c as one to four bytes: the lead byte carries the top bits and each following
// byte six more. 233 (0xE9) gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
void AppendUtf8(std::string& out, unsigned long c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The reader hands text on with its references as written; expat decodes them.
std::string DecodeText(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // An ampersand with no semicolon anywhere after it is not a reference and is copied like
        // any other character.
        size_t end = s[i] == '&' ? s.find(';', i) : std::string::npos;
        if (end == std::string::npos) {
            out += s[i];
            continue;
        }
        std::string name = s.substr(i + 1, end - i - 1);
        if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "amp") out += '&';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (name.size() > 1 && name[0] == '#' && name[1] == 'x')
            AppendUtf8(out, std::stoul(name.substr(2), nullptr, 16));
        else if (name.size() > 1 && name[0] == '#')
            AppendUtf8(out, std::stoul(name.substr(1)));
        else {
            // An unknown name keeps its ampersand, and i stays put so that the loop copies the
            // rest: "&foo;" comes out unchanged.
            out += s[i];
            continue;
        }
        // Leaves i on the semicolon; the loop's own increment then steps past it.
        i = end;
    }
    return out;
}

// Collects the reader's callbacks as events. Text is held in pending until the next tag and
// decoded once as a whole, so a reference divided between two calls would still be recognised.
class OurEvents : public QM::SimpleXML {
public:
    bool DoStartElement(const QM::TString& name, const QM::StringPairs& attributes) override
    {
        Flush();
        std::string e = std::string("S ") + name.c_str();
        for (const QM::StringPairs_Entry* a : attributes)
            e += std::string("\t") + a->name.c_str() + "=" + a->value.c_str();
        events.push_back(e);
        return true;
    }
    bool DoEndElement(const QM::TString& name) override
    {
        Flush();
        // "</a >" names "a " (documented); expat names "a".
        std::string n = name.c_str();
        while (!n.empty() && (n.back() == ' ' || n.back() == '\t' || n.back() == '\n'))
            n.pop_back();
        events.push_back("E " + n);
        return true;
    }
    bool DoText(const QM::TString& text) override
    {
        // Text after a comment before the root is reported (documented); expat has none.
        if (!events.empty())
            pending += std::string(text.c_str(), text.Length());
        return true;
    }
    void Flush()
    {
        // With nothing pending no entry is added, so adjacent tags give no empty "T " event that
        // expat would not have.
        if (!pending.empty())
            AddText(events, DecodeText(pending));
        pending.clear();
    }

    Events events;
    // Text after the last tag stays here and never becomes an event. Expat likewise gives no
    // character data for the line end behind the root.
    std::string pending;
};

struct ExpatEvents {
    Events events;

    static void Start(void* user, const XML_Char* name, const XML_Char** atts)
    {
        auto* self = static_cast<ExpatEvents*>(user);
        std::string e = std::string("S ") + name;
        // Only what the file says: no defaults from the DTD.
        int specified = XML_GetSpecifiedAttributeCount(self->parser);
        for (int i = 0; i < specified; i += 2)
            e += std::string("\t") + atts[i] + "=" + atts[i + 1];
        self->events.push_back(e);
    }
    static void End(void* user, const XML_Char* name)
    {
        static_cast<ExpatEvents*>(user)->events.push_back(std::string("E ") + name);
    }
    static void Text(void* user, const XML_Char* s, int len)
    {
        AddText(static_cast<ExpatEvents*>(user)->events, std::string(s, size_t(len)));
    }

    XML_Parser parser = nullptr;
};

// Parses the whole text in one call. error is written only on failure, so the caller passes an
// empty string and tests it before using the events, which otherwise stop where the parsing did.
Events WithExpat(const std::string& text, std::string* error)
{
    ExpatEvents e;
    e.parser = XML_ParserCreate(nullptr);
    XML_SetUserData(e.parser, &e);
    XML_SetElementHandler(e.parser, ExpatEvents::Start, ExpatEvents::End);
    XML_SetCharacterDataHandler(e.parser, ExpatEvents::Text);
    if (XML_Parse(e.parser, text.data(), int(text.size()), 1) == XML_STATUS_ERROR)
        *error = XML_ErrorString(XML_GetErrorCode(e.parser));
    XML_ParserFree(e.parser);
    return e.events;
}

Events WithReader(const std::string& text)
{
    OurEvents r;
    r.Parse(text.c_str());
    return r.events;
}

// The first difference with a little context, or "" when equal.
std::string Difference(const Events& ours, const Events& theirs)
{
    // When one list is the start of the other, the loop ends at n with unequal sizes and that is
    // reported: 5 events against 7 differ at event 5.
    size_t n = std::min(ours.size(), theirs.size());
    size_t i = 0;
    while (i < n && ours[i] == theirs[i])
        ++i;
    if (i == n && ours.size() == theirs.size())
        return "";
    std::string report = "first difference at event " + std::to_string(i) + " of " +
                         std::to_string(ours.size()) + "/" + std::to_string(theirs.size()) + "\n";
    // Shows from two events before the difference to two after it. The test for i >= 2 keeps the
    // unsigned subtraction from wrapping, and a dash stands for an event past a list's end.
    for (size_t k = i >= 2 ? i - 2 : 0; k < i + 3; ++k) {
        report += "  ours:  " + (k < ours.size() ? ours[k] : "-") + "\n";
        report += "  expat: " + (k < theirs.size() ? theirs[k] : "-") + "\n";
    }
    return report;
}

const char* const kInstalledFiles[] = {
    "/usr/share/mime/packages/freedesktop.org.xml",  // shared-mime-info
    "/usr/share/xml/iso-codes/iso_3166-1.xml",       // iso-codes
    "/usr/share/X11/xkb/rules/base.xml",             // xkb-data
    "/usr/share/wayland/wayland.xml",                // libwayland-dev
};

TEST(XMLOracle, InstalledFilesReadLikeExpat)
{
    for (const char* path : kInstalledFiles) {
        std::string text = zeph_test::ReadFile(path);
        ASSERT_FALSE(text.empty()) << path << " (see tools/packages.txt)";
        std::string error;
        Events theirs = WithExpat(text, &error);
        ASSERT_EQ(error, "") << path;
        Events ours = WithReader(text);
        // Two empty lists would compare equal, so a minimum size is required as well.
        EXPECT_GT(ours.size(), 500u) << path;
        EXPECT_EQ(Difference(ours, theirs), "") << path;
    }
}

TEST(XMLOracle, AwkwardDocumentReadsLikeExpat)
{
    // Line ends of every kind, multi-line tags, a DTD subset with '>' in
    // strings and comments, comments and instructions inside elements,
    // references in values and text, both quotes, white-only text.
    const char* doc =
        "<?xml version=\"1.0\"?>\r\n"
        "<!DOCTYPE doc [\r\n  <!ELEMENT doc ANY>\r\n  <!-- it's a \"test\" > -->\r\n"
        "  <!ATTLIST item id CDATA #IMPLIED note CDATA \"a > b\">\r\n]>\r\n"
        "<!-- before -->\n"
        "<doc\r\n   kind='multi\r\nline'\n   size=\"3\">\r"
        "  <item id=\"&#65;&amp;&lt;&#66;&quot;&apos;\"\tnote='&#233;'/>\n"
        "  <item\n\tid=\"2\"\n>text &amp; more<!-- inner -->tail<?pi data?>after</item >\n"
        "  <empty></empty>\r\n"
        "  <deep><deeper a=\"1\" b=\"2\" c=\"3\"><deepest/></deeper></deep>\n"
        "</doc>\n<!-- after -->\n";
    std::string error;
    // Expat turns each line end in text into a single newline and one inside a value into a space,
    // so kind becomes "multi line"; the reader has to agree.
    Events theirs = WithExpat(doc, &error);
    ASSERT_EQ(error, "");
    Events ours = WithReader(doc);
    // A value reference to a byte above 127 gives that byte; expat gives UTF-8.
    for (std::string& e : ours) {
        size_t at = e.find("note=\xe9");
        if (at != std::string::npos)
            e.replace(at, 6, "note=\xc3\xa9");
    }
    EXPECT_EQ(Difference(ours, theirs), "");
}

// Element counts of the tree against xmllint's XPath counts.
int XmllintCount(const char* path, const std::string& xpath)
{
    int status = 0;
    std::string out = zeph_test::RunCommand("xmllint --xpath " + zeph_test::ShellQuote(xpath) +
                                                " " + zeph_test::ShellQuote(path) + " 2>/dev/null",
                                            &status);
    // A failed run gives -1, which no element count equals, so the expectation fails instead of
    // the number parsing throwing.
    return status == 0 ? std::stoi(out) : -1;
}

// string() takes the first node matched. One line end is removed from the output; a failed run is
// not told apart from an empty string.
std::string XmllintString(const char* path, const std::string& xpath)
{
    std::string out = zeph_test::RunCommand("xmllint --xpath " +
                                            zeph_test::ShellQuote("string(" + xpath + ")") + " " +
                                            zeph_test::ShellQuote(path) + " 2>/dev/null");
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

TEST(XMLOracle, TreeCountsMatchXmllint)
{
    ASSERT_TRUE(zeph_test::HaveProgram("xmllint")) << "libxml2-utils (see tools/packages.txt)";
    struct Count {
        const char* path;
        const char* tag;
    };
    const Count counts[] = {
        {kInstalledFiles[0], "mime-type"}, {kInstalledFiles[0], "glob"},
        {kInstalledFiles[0], "magic"},     {kInstalledFiles[0], "match"},
        {kInstalledFiles[0], "comment"},   {kInstalledFiles[1], "iso_3166_entry"},
        {kInstalledFiles[2], "layout"},    {kInstalledFiles[2], "variant"},
        {kInstalledFiles[2], "configItem"}, {kInstalledFiles[3], "interface"},
        {kInstalledFiles[3], "arg"},       {kInstalledFiles[3], "entry"},
    };
    QM::TreeXML tree;
    QM::TreeXMLParser parser;
    const char* loaded = nullptr;
    for (const Count& c : counts) {
        // Comparing pointers is enough because the paths all come from kInstalledFiles. Entries of
        // one file stand together, so each file is loaded once in this loop.
        if (loaded != c.path) {
            ASSERT_TRUE(parser.Load(tree, c.path)) << c.path;
            loaded = c.path;
        }
        // By local name, so that a default namespace does not hide the elements.
        std::string local = std::string("*[local-name()='") + c.tag + "']";
        QM::TreeXMLNodeList all, top;
        // With true, nodes at any depth are gathered; with false, only those right below the root
        // element, which is what the second XPath counts.
        tree.GetAllNodes(QM::ByTag, all, c.tag, true);
        tree.GetAllNodes(QM::ByTag, top, c.tag, false);
        EXPECT_EQ(int(all.Count()), XmllintCount(c.path, "count(//" + local + ")"))
            << c.path << " " << c.tag;
        EXPECT_EQ(int(top.Count()), XmllintCount(c.path, "count(/*/" + local + ")"))
            << c.path << " " << c.tag;
    }

    // Attributes and texts of the nodes found.
    ASSERT_TRUE(parser.Load(tree, kInstalledFiles[0]));
    QM::TreeXMLNodeList types;
    tree.GetAllNodes(QM::ByTag, types, "mime-type", false);
    ASSERT_GT(types.Count(), 100u);
    // The first, the eighth and the last node; the size check above keeps these in range and
    // apart.
    for (unsigned int i : {0u, 7u, types.Count() - 1}) {
        // XPath counts from 1, so i = 7 asks for the node [8].
        std::string nth = "/*/*[local-name()='mime-type'][" + std::to_string(i + 1) + "]";
        EXPECT_EQ(types[i]->GetAttributeText("type").c_str(),
                  XmllintString(kInstalledFiles[0], nth + "/@type"));
        EXPECT_EQ(types[i]->GetAttributeHash(QM::GenerateHashFromString("type")),
                  QM::GenerateHashFromString(types[i]->GetAttributeText("type").c_str()));
        ASSERT_GT(types[i]->Children().Count(), 0u);
        EXPECT_EQ(types[i]->Children()[0]->text.c_str(),
                  XmllintString(kInstalledFiles[0], nth + "/*[1]"));
    }
}

}  // namespace
