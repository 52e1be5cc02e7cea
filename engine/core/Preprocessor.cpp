#include "engine/core/Preprocessor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Array.h"
#include "engine/core/Crypt.h"
#include "engine/core/FileIO.h"

namespace QM {

namespace {

// Texts are built in std::string, whose growth is amortised: splices and
// replacements then cost time in proportion to what they copy.
typedef std::string Text;

constexpr unsigned int max_arguments = 20;

bool EndsName(char c)
{
    return c == ' ' || c == '\n' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The name of a directive: after the directive word and the one separator
// byte, up to a space or line end. Returns the name's end.
size_t NameAt(const Text& text, size_t after_word, size_t& start)
{
    start = after_word < text.size() ? after_word + 1 : after_word;
    size_t end = start;
    while (end < text.size() && !EndsName(text[end]))
        ++end;
    return end;
}

TString ToTString(const Text& text)
{
    TString t;
    t.Set(text.data(), unsigned(text.size()));
    return t;
}

// The files included so far in one run, by name: a file included many times
// is read once.
typedef std::map<Text, Text> IncludeCache;

const Text& IncludedText(const Text& name, IncludeCache& cache)
{
    auto known = cache.find(name);
    if (known != cache.end())
        return known->second;
    TString content;
    content.LoadFromFile(PathBuilder::Access().BuildCPath(name.c_str(), PATH_RESOURCES));
    TextCrypt::DeCrypt(content);
    return cache[name] = Text(content.c_str(), content.Length());
}

// Phase 1: the text with every #include spliced in, includes inside included
// files too, down to the depth bound. The result never exceeds limit bytes
// (the text itself fits): a file that would not fit is left out.
void SpliceIncludes(const Text& text, unsigned int depth, size_t limit, IncludeCache& cache, Text& out)
{
    size_t at = 0;
    for (size_t hash; (hash = text.find("#include", at)) != Text::npos;) {
        out.append(text, at, hash - at);
        size_t start = 0;
        size_t end = NameAt(text, hash + 8, start);
        // The byte that ended the name stays in the text.
        at = end;
        if (depth >= preprocess_max_include_depth || !IsDataFileName(text.data() + start, unsigned(end - start)))
            continue;
        const Text& content = IncludedText(Text(text, start, end - start), cache);
        // What follows in this text must still fit after the file.
        size_t rest = text.size() - at;
        if (out.size() + rest + content.size() > limit)
            continue;
        SpliceIncludes(content, depth + 1, limit - rest, cache, out);
    }
    out.append(text, at, Text::npos);
}

// Phase 2: the text without its declarations, which go to the macro list.
void TakeDeclarations(Text& text, Array<define*, DeletePolicy_Delete>& macros)
{
    Text out;
    out.reserve(text.size());
    size_t at = 0;
    for (size_t hash; (hash = text.find("#define", at)) != Text::npos;) {
        out.append(text, at, hash - at);
        size_t start = 0;
        size_t end = NameAt(text, hash + 7, start);
        size_t body = end;
        while (body < text.size() && EndsName(text[body]))
            ++body;
        define* macro = new define();
        macro->name.Set(text.data() + start, unsigned(end - start));
        size_t close = text.find("#enddef", body);
        if (close == Text::npos) {
            // No end: an empty macro, and the would-be body stays as text.
            at = body;
        } else {
            size_t body_end = close;
            for (int i = 0; i < 2 && body_end > body && (text[body_end - 1] == '\r' || text[body_end - 1] == '\n'); ++i)
                --body_end;
            macro->body.Set(text.data() + body, unsigned(body_end - body));
            at = close + 7;
            // The byte after "#enddef" is plain text, even a '#'.
            if (at < text.size())
                out += text[at++];
        }
        if (macros.Add(macro) == 0)
            delete macro;
    }
    out.append(text, at, Text::npos);
    text.swap(out);
}

// Appends the body of one use with its $ references filled in; false when out
// would grow past limit bytes.
bool ExpandBody(const TString& body, const Text* args, unsigned int count, unsigned int counter, size_t limit,
                Text& out)
{
    const char* b = body.c_str();
    size_t n = body.Length();
    size_t j = 0;
    while (j < n) {
        if (out.size() > limit)
            return false;
        if (b[j] != '$' || j + 1 >= n) {
            out += b[j++];
            continue;
        }
        char d = b[j + 1];
        if (IsDigit(d)) {
            unsigned int number = unsigned(d - '0');
            size_t length = 2;
            if (count > 10 && j + 2 < n && IsDigit(b[j + 2])) {
                number = number * 10 + unsigned(b[j + 2] - '0');
                length = 3;
            }
            if (number < count) {
                out += args[number];
                j += length;
            } else {
                j += 2;  // only '$' and the first digit go
            }
        } else if (d == '#' && n - j >= 7 && std::memcmp(b + j + 1, "#defnr", 6) == 0) {
            out += std::to_string(counter);
            j += 7;
        } else {
            out += b[j++];
            continue;
        }
        // The byte after a filled or removed reference is never a reference.
        if (j < n)
            out += b[j++];
    }
    return out.size() <= limit;
}

// The sweep of one macro over the text; out is scratch space that keeps its
// storage from one call to the next.
unsigned int Replace(Text& text, Text& out, const TString& name, const TString& body, unsigned int& counter,
                     size_t max_length)
{
    if (name.IsEmpty())
        return 0;
    const size_t name_length = name.Length();
    size_t found = text.find(name.c_str(), 0, name_length);
    if (found == Text::npos)
        return 0;
    out.clear();
    out.reserve(text.size());
    Text args[max_arguments];
    size_t copied = 0;
    unsigned int replaced = 0;
    for (; found != Text::npos; found = text.find(name.c_str(), copied, name_length)) {
        ++counter;
        size_t after = found + name_length;
        size_t use_end = after;
        size_t before = out.size();
        size_t previous = copied;
        out.append(text, copied, found - copied);
        if (after >= text.size() || text[after] != '(') {
            out.append(body.c_str(), body.Length());
        } else {
            // Arguments up to the first ')' outside double quotes; a quote
            // after a backslash does not count.
            unsigned int count = 0;
            bool quoted = false;
            size_t start = after + 1;
            size_t j = start;
            use_end = text.size();
            for (; j < text.size(); ++j) {
                char c = text[j];
                if (c == '"' && text[j - 1] != '\\') {
                    quoted = !quoted;
                } else if (!quoted && (c == ',' || c == ')')) {
                    if (count < max_arguments)
                        args[count++].assign(text, start, j - start);
                    start = j + 1;
                    if (c == ')') {
                        use_end = j + 1;
                        break;
                    }
                }
            }
            size_t rest = text.size() - use_end;
            size_t limit = max_length - std::min(rest, max_length);
            if (!ExpandBody(body, args, count, counter, limit, out)) {
                out.resize(before);
                copied = previous;
                break;
            }
        }
        copied = use_end;
        ++replaced;
        if (out.size() + (text.size() - copied) > max_length) {
            // Too long: this use and the rest stay as they were.
            out.resize(before);
            copied = previous;
            --replaced;
            break;
        }
    }
    out.append(text, copied, Text::npos);
    text.swap(out);
    return replaced;
}

// Whether any macro name occurs in a text, in one sweep over it. A pass that
// starts without an occurrence cannot replace anything, so this spares the
// last pass its sweep per macro.
class NameFinder {
public:
    explicit NameFinder(const Array<define*, DeletePolicy_Delete>& macros)
    {
        for (const define* macro : macros) {
            const TString& name = macro->name;
            if (name.Length() == 1) {
                single[static_cast<unsigned char>(name[0])] = true;
            } else if (name.Length() > 1) {
                unsigned int key = Key(name.c_str());
                pairs[key >> 6] |= uint64_t(1) << (key & 63);
                longer[key].push_back(&name);
            }
        }
    }

    bool AnyIn(const Text& text) const
    {
        const char* t = text.data();
        size_t n = text.size();
        for (size_t p = 0; p < n; ++p) {
            if (single[static_cast<unsigned char>(t[p])])
                return true;
            if (p + 1 >= n)
                break;
            unsigned int key = Key(t + p);
            if ((pairs[key >> 6] >> (key & 63) & 1) == 0)
                continue;
            for (const TString* name : longer.at(key)) {
                if (n - p >= name->Length() && std::memcmp(t + p, name->c_str(), name->Length()) == 0)
                    return true;
            }
        }
        return false;
    }

private:
    static unsigned int Key(const char* s)
    {
        return unsigned(static_cast<unsigned char>(s[0])) << 8 | static_cast<unsigned char>(s[1]);
    }

    bool single[256] = {};
    uint64_t pairs[1024] = {};
    std::unordered_map<unsigned int, std::vector<const TString*>> longer;
};

}  // namespace

size_t PreprocessLimit(size_t length)
{
    size_t grown = std::max<size_t>(preprocess_min_limit, length * preprocess_max_growth);
    return std::max(length, std::min<size_t>(grown, preprocess_max_length));
}

bool IsDataFileName(const char* name, unsigned int n)
{
    if (name == nullptr || n == 0 || name[0] == '/' || std::memchr(name, 0, n) != nullptr ||
        std::memchr(name, ':', n) != nullptr)
        return false;
    for (unsigned int start = 0; start <= n;) {
        const char* slash = static_cast<const char*>(std::memchr(name + start, '/', n - start));
        unsigned int end = slash != nullptr ? unsigned(slash - name) : n;
        if (end - start == 2 && name[start] == '.' && name[start + 1] == '.')
            return false;
        start = end + 1;
    }
    return true;
}

unsigned int ReplaceWithParams(TString& text, const TString& name, const TString& body, unsigned int& counter)
{
    Text work(text.c_str(), text.Length());
    Text scratch;
    unsigned int replaced = Replace(work, scratch, name, body, counter, PreprocessLimit(work.size()));
    if (replaced != 0)
        text = ToTString(work);
    return replaced;
}

void PreprocessString(TString& text)
{
    Text source(text.c_str(), text.Length());
    Text work;
    {
        IncludeCache cache;
        SpliceIncludes(source, 0, std::max<size_t>(source.size(), preprocess_max_length), cache, work);
    }
    source.clear();
    source.shrink_to_fit();

    Array<define*, DeletePolicy_Delete> macros;
    TakeDeclarations(work, macros);

    unsigned int counter = 0;
    Text scratch;
    NameFinder finder(macros);
    const size_t limit = PreprocessLimit(work.size());
    for (unsigned int pass = 0; macros.Count() != 0 && pass < preprocess_max_passes; ++pass) {
        if (!finder.AnyIn(work))
            break;
        unsigned int replaced = 0;
        for (define* macro : macros)
            replaced += Replace(work, scratch, macro->name, macro->body, counter, limit);
        if (replaced == 0 || work.size() >= limit)
            break;
    }
    text = ToTString(work);
}

}  // namespace QM
