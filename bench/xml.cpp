// QM::SimpleXML against expat on a large real file (freedesktop.org.xml from
// shared-mime-info) and on a layout-sized file, with callbacks that do the
// same work on both sides: copy every element name, attribute name, attribute
// value and text run into reused strings. Heap allocations are counted by
// wrapping the C library's allocator. After the runs the speed ratios
// (expat time / our time; above 1 means we are faster) are printed.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "bench/AllocationCount.h"
#include "bench/BestTimes.h"
#include "engine/core/SimpleXML.h"

namespace {

// What each callback does, the same for both readers.
struct Work {
    // These strings are overwritten rather than recreated, so once they have grown to the longest
    // input they normally need no more allocations, and the counted ones come from the parsers.
    std::string name;
    std::string attribute;
    std::string value;
    // Collects text until the next start tag clears it, so text after an end tag is added to what
    // is already there.
    std::string text;
    // Runs on across parses and is never reset; the count for one document has to be read right
    // after the first parse.
    unsigned long elements = 0;

    void Element(const char* n, size_t len)
    {
        ++elements;
        name.assign(n, len);
    }
    void Attribute(const char* n, size_t nlen, const char* v, size_t vlen)
    {
        attribute.assign(n, nlen);
        value.assign(v, vlen);
    }
};

class Reader : public QM::SimpleXML {
public:
    bool DoStartElement(const QM::TString& name, const QM::StringPairs& attributes) override
    {
        work.Element(name.c_str(), name.Length());
        for (const QM::StringPairs_Entry* e : attributes)
            work.Attribute(e->name.c_str(), e->name.Length(), e->value.c_str(), e->value.Length());
        // Without this the text would keep growing from parse to parse. ExpatStart clears at the
        // same point to keep the work equal.
        work.text.clear();
        return true;
    }
    bool DoEndElement(const QM::TString& name) override
    {
        work.name.assign(name.c_str(), name.Length());
        return true;
    }
    bool DoText(const QM::TString& text) override
    {
        work.text.append(text.c_str(), text.Length());
        return true;
    }

    Work work;
};

// Expat passes attributes as alternating names and values ended by a null pointer, hence the step
// of two. It gives no lengths, so the strlen calls count towards expat's time.
void ExpatStart(void* user, const XML_Char* name, const XML_Char** atts)
{
    Work& work = *static_cast<Work*>(user);
    work.Element(name, std::strlen(name));
    for (; atts[0] != nullptr; atts += 2)
        work.Attribute(atts[0], std::strlen(atts[0]), atts[1], std::strlen(atts[1]));
    work.text.clear();
}

void ExpatEnd(void* user, const XML_Char* name)
{
    static_cast<Work*>(user)->name.assign(name);
}

// The text is not null-terminated, and expat may split one run over several calls, so it is
// appended by length.
void ExpatText(void* user, const XML_Char* s, int len)
{
    static_cast<Work*>(user)->text.append(s, size_t(len));
}

// A file that cannot be opened yields an empty string, which the benchmarks take as missing input.
std::string ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A layout document of the usual shape: items with many attributes written
// over several lines, conditional blocks, animations with keys, comments.
std::string MakeLayout()
{
    // The finished document has 302 elements: the root, 120 plain items, 48 from the conditional
    // blocks, 12 animations, 120 keys and one text element.
    std::string s = "<?xml version=\"1.0\"?>\n<!-- main menu -->\n<layout width=\"480\" height=\"320\">\n";
    for (int i = 0; i < 120; ++i) {
        std::string id = std::to_string(i);
        s += "  <item id=\"button_" + id + "\" type=\"image\" texture=\"menu_atlas\"\n"
             "        position=\"" + std::to_string(i * 4) + ",120\" size=\"128,48\" pivot=\"0.5,0.5\"\n"
             "        color=\"#ffffffff\" blend=\"normal\" touch=\"1\" event_click=\"set $menu " + id + "\"/>\n";
        // True for 0, 10, up to 110: twelve times, each adding two blocks with one nested item, so
        // four elements.
        if (i % 10 == 0)
            s += "  <os value=\"aspect_wide|800\"><item id=\"wide_" + id +
                 "\" position=\"$screen_w,0\" scale=\"1.25\"/></os>\n"
                 "  <other_os value=\"aspect_wide\"><item id=\"narrow_" + id + "\" scale=\"1.0\"/></other_os>\n";
    }
    for (int a = 0; a < 12; ++a) {
        s += "  <animation name=\"anim_" + std::to_string(a) + "\" loop=\"0\">\n";
        for (int k = 0; k < 10; ++k)
            s += "    <key time=\"" + std::to_string(k * 0.1) + "\" item=\"button_" + std::to_string(k) +
                 "\" alpha=\"" + std::to_string(k / 10.0) +
                 "\" interpolation=\"ease_out\" position=\"+0,-8\"/>\n";
        s += "  </animation>\n";
    }
    // The entity makes both readers decode an attribute value instead of just copying it.
    s += "  <text id=\"title\" font=\"big\" text=\"Zephyrant &amp; friends\">Select a game</text>\n";
    s += "</layout>\n";
    return s;
}

// Both inputs are made on the first call, whichever is asked for, and this happens before timing
// starts. Zero selects the file, other values the layout.
const std::string& Input(int which)
{
    static const std::string freedesktop = ReadFile("/usr/share/mime/packages/freedesktop.org.xml");
    static const std::string layout = MakeLayout();
    return which == 0 ? freedesktop : layout;
}

// Takes the elements of one parse but the allocations of all timed parses, so it divides by both:
// 604 allocations over 2 iterations of 302 elements give 1.0. Zero elements report 0 instead of
// dividing by zero.
void Report(benchmark::State& state, const std::string& text, unsigned long elements,
            unsigned long allocations)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["elements"] = double(elements);
    state.counters["allocs/element"] =
        elements > 0 ? double(allocations) / (double(elements) * double(state.iterations())) : 0.0;
}

void BM_SimpleXML(benchmark::State& state, int which)
{
    const std::string& text = Input(which);
    if (text.empty()) {
        state.SkipWithError("input missing (shared-mime-info)");
        return;
    }
    Reader reader;
    reader.Parse(text.c_str());  // warm: strings and spare entries reach their sizes
    // Read here because the timed parses go on counting in the same object.
    unsigned long elements = reader.work.elements;
    // Taken after the warming parse, so the allocations of that first growth are left out.
    unsigned long before = Allocations();
    for (auto _ : state) {
        reader.Parse(text.c_str());
        benchmark::DoNotOptimize(reader.work.name.data());
    }
    // The difference is computed before Report runs, so allocations made for its counters are not
    // included.
    Report(state, text, elements, Allocations() - before);
}

void BM_Expat(benchmark::State& state, int which)
{
    const std::string& text = Input(which);
    if (text.empty()) {
        state.SkipWithError("input missing (shared-mime-info)");
        return;
    }
    Work work;
    XML_Parser parser = XML_ParserCreate(nullptr);
    // A parser that has finished a document must be reset before it can take another, and the
    // reset also drops the user data and handlers, so they are set again each time. The final 1
    // tells expat that this is the whole document.
    auto parse = [&] {
        XML_ParserReset(parser, nullptr);
        XML_SetUserData(parser, &work);
        XML_SetElementHandler(parser, ExpatStart, ExpatEnd);
        XML_SetCharacterDataHandler(parser, ExpatText);
        XML_Parse(parser, text.data(), int(text.size()), 1);
    };
    // Warms the parser and the strings, as the first parse in BM_SimpleXML does, so both sides
    // start their count in the same state.
    parse();
    unsigned long elements = work.elements;
    unsigned long before = Allocations();
    for (auto _ : state) {
        parse();
        benchmark::DoNotOptimize(work.name.data());
    }
    Report(state, text, elements, Allocations() - before);
    XML_ParserFree(parser);
}

}  // namespace

int main(int argc, char** argv)
{
    // The position is passed on as the index for Input, so the order must agree with it: 0 is the
    // file, 1 the layout.
    const char* inputs[] = {"freedesktop", "layout"};
    for (int i = 0; i < 2; ++i) {
        benchmark::RegisterBenchmark((std::string("BM_SimpleXML/") + inputs[i]).c_str(),
                                     BM_SimpleXML, i);
        benchmark::RegisterBenchmark((std::string("BM_Expat/") + inputs[i]).c_str(), BM_Expat, i);
    }
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* input : inputs) {
        // Rebuilds the names used at registration; a change there must be repeated here or the
        // lookup will not match. With a zero ratio the line is left out.
        const std::string theirs = std::string("BM_Expat/") + input, ours = std::string("BM_SimpleXML/") + input;
        if (const double ratio = reporter.Ratio(theirs, ours))
            std::printf("%s: expat time / SimpleXML time = %.2f\n", input, ratio);
    }
    benchmark::Shutdown();
    return 0;
}
