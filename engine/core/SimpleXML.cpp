/*
 * Reads an XML text in one forward pass and hands what it finds to overridable handlers, with no
 * tree kept. Parse is a state machine: one state collects bytes in a shared buffer until a stop
 * byte, then the next takes over, and a small stack remembers where to return after a tag, a
 * comment or an entity. Attributes are gathered before DoStartElement is called and recycled
 * before the next tag, so a handler must use them at once. Beside this runs a stack of condition
 * levels for "os" and "other_os" tags; Parse only resets it, and a subclass drives it through
 * CheckForOSTagStart and CheckForOSTagEnd in matching pairs.
 */
#include "engine/core/SimpleXML.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Display.h"
#include "engine/core/Hash.h"

namespace QM {

namespace {

// The bytes at which a state stops copying a run into its string. The
// terminating 0 and the carriage return (handed on as a line feed) stop every run.
struct ByteSet {
    // Indexed by the byte as unsigned char; a plain char above 127 could be a negative index.
    bool in[256];
};

// Runs at compile time for the tables below. Because 0 is in each set, a scan needs no length
// check: it halts on the text's end by itself.
constexpr ByteSet MakeSet(const char* bytes)
{
    ByteSet set{};
    set.in[0] = true;
    set.in[(unsigned char)'\r'] = true;
    for (; *bytes != 0; ++bytes)
        set.in[(unsigned char)*bytes] = true;
    return set;
}

constexpr ByteSet kContentStop = MakeSet("<");
// '-', '[' and 'E' stop the run because each may complete "!--", "![CDATA[" or "!DOCTYPE". In an
// ordinary name they are put into the buffer and reading goes on.
constexpr ByteSet kTagNameStop = MakeSet(">/-[E \t\n");
constexpr ByteSet kAttributeNameStop = MakeSet("= \t\n");
constexpr ByteSet kValueStopDouble = MakeSet("\"&\t\n");
constexpr ByteSet kValueStopSingle = MakeSet("'&\t\n");
constexpr ByteSet kEntityStop = MakeSet(";");
constexpr ByteSet kEndTagStop = MakeSet(">");

// A long text read a few bytes at a time (a value broken by tabs, content by
// line ends) would be copied again every time its string grows by its
// 32-byte step, which makes a long hostile value cost the square of its
// length. A string already past a page is given room by doubling instead.
inline void MakeRoom(TString& s, unsigned int extra)
{
    // Counts the final 0 too, in 64 bits so that the sum cannot wrap. With length 4090, capacity
    // 4096 and 10 more bytes, need is 4101 and want becomes 8192.
    const uint64_t need = uint64_t(s.Length()) + extra + 1;
    if (need <= s.Capacity() || s.Capacity() < 4096)
        return;
    uint64_t want = std::max<uint64_t>(need, uint64_t(s.Capacity()) * 2);
    // Near 2 GB doubling would leave the range of the string's 32-bit sizes, so only the exact
    // need is asked for.
    if (want >= UINT32_MAX / 2)
        want = need;
    // The length is noted before the string is given new room and set again afterwards, so the
    // text keeps its size and the next Concat goes on at its end.
    const unsigned int length = s.Length();
    if (s.AllocDesiredLength(unsigned(want - 1)) != ~0u)
        s.SetLength(length);
}

inline void Put(TString& s, char c)
{
    MakeRoom(s, 1);
    s.Concat(c);
}

// White space between a tag's name and its attributes; a carriage return has
// become a line feed by now.
inline bool IsTagWhite(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

inline bool IsCSpace(unsigned char c)
{
    // The range from '\t' to '\r' also takes in the vertical tab and the form feed, as isspace
    // does in the C locale.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A decimal number read like atoi, but saturating instead of overflowing.
long ReadNumber(const char* s)
{
    while (IsCSpace((unsigned char)*s))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    long v = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        // Once v has nine digits the rest are passed over, so v stays at or below 999999999 and
        // fits a 32-bit long. "1234567890123" gives 123456789, "12px" gives 12, and a text without
        // a leading number gives 0.
        if (v < 100000000L)
            v = v * 10 + (*s - '0');
    }
    return negative ? -v : v;
}

inline bool IsConditionSeparator(char c)
{
    return c == ',' || c == '|' || c == '&';
}

// Compared with the hash handed to the CheckForOSTag methods, so callers must hash the tag name
// with the same function.
constexpr uint32_t kHashOS = GenerateHashFromString("os");
constexpr uint32_t kHashOtherOS = GenerateHashFromString("other_os");

}  // namespace

SimpleXML::SimpleXML()
{
    for (bool& flag : condition_flags)
        flag = false;
    // Level 0 stands for everything outside a condition block. It is true, so the outermost block
    // depends on its own condition alone.
    condition_flags[0] = true;
}

SimpleXML::~SimpleXML()
{
    // A text that breaks off inside an attribute value leaves an entry that was taken from
    // attributes but not added; it has to go back to its owner.
    attributes.ReturnSpare(pending_entry);
}

// The defaults accept everything, so a subclass overrides just what it needs. Parse ignores the
// results of the handlers it calls: returning false does not stop it.
bool SimpleXML::DoStartDocument() { return true; }
bool SimpleXML::DoEndDocument() { return true; }
bool SimpleXML::DoStartElement(const TString&, const StringPairs&) { return true; }
bool SimpleXML::DoEndElement(const TString&) { return true; }
bool SimpleXML::DoText(const TString&) { return true; }

// Makes the object ready for another text, whatever state the last one ended in. The pending entry
// goes back before Recycle, and its pointer is cleared so that it cannot be returned twice.
void SimpleXML::Reset()
{
    condition_level = 0;
    condition_excess = 0;
    condition_false_at = 0;
    state = State_Prolog;
    while (stack.Count() > 0)
        stack.RemoveAt(stack.Count() - 1);
    open_elements = 0;
    entity_name.Empty();
    tag_name.Empty();
    attribute_name.Empty();
    attribute_value.Empty();
    buffer.Empty();
    quote = '"';
    attributes.ReturnSpare(pending_entry);
    pending_entry = nullptr;
    attributes.Recycle();
}

// Gives up the entry list and the texts between parses. Parse begins with Reset, so the object can
// be used again afterwards.
void SimpleXML::Free()
{
    attributes.ReturnSpare(pending_entry);
    pending_entry = nullptr;
    stack.Clear();
    attributes.Free();
    entity_name.Empty();
    tag_name.Empty();
    attribute_name.Empty();
    attribute_value.Empty();
    buffer.Empty();
    condition_word.Empty();
}

// For a tag that stays open; a self-closing one is reported in State_SelfClose and never counted.
// The count goes up before the handler runs, and the name and attributes are gone after it.
void SimpleXML::ReportStart()
{
    ++open_elements;
    DoStartElement(tag_name, attributes);
    tag_name.Empty();
    attributes.Recycle();
}

void SimpleXML::FinishAttributeValue()
{
    if (pending_entry != nullptr) {
        // A result of 0 means the list did not take the entry; the attribute is then dropped and
        // the entry returned.
        if (attributes.Add(pending_entry) == 0)
            attributes.ReturnSpare(pending_entry);
        pending_entry = nullptr;
    } else {
        // No entry was to be had when the value began. Its text went to attribute_value just to
        // keep the reader in step, and is thrown away here.
        attribute_value.Empty();
    }
}

void SimpleXML::DecodeEntity(TString& out)
{
    // The longest outcome is the whole reference put back: the name plus '&' and ';', hence the 2.
    MakeRoom(out, entity_name.Length() + 2);
    const char* name = entity_name.c_str();
    switch (entity_name.Length()) {
    case 2:
        if (name[1] == 't' && (name[0] == 'l' || name[0] == 'g')) {
            out.Concat(name[0] == 'l' ? '<' : '>');
            return;
        }
        break;
    case 3:
        if (entity_name.Equals("amp")) {
            out.Concat('&');
            return;
        }
        break;
    case 4:
        if (entity_name.Equals("quot")) {
            out.Concat('"');
            return;
        }
        if (entity_name.Equals("apos")) {
            out.Concat('\'');
            return;
        }
        break;
    }
    if (name[0] != '#')
        return;  // unknown names are dropped
    // A character reference stands for one byte. 0 would cut the value short
    // and larger numbers have no byte: such a reference stays as written.
    long v = ReadNumber(name + 1);
    // "&#65;" gives 'A', while "&#300;" stays as it is. So does the hexadecimal "&#x41;", since
    // ReadNumber stops at the 'x' and returns 0.
    if (v >= 1 && v <= 255) {
        out.Concat(char(v));
        return;
    }
    out.Concat('&');
    out.Concat(entity_name);
    out.Concat(';');
}

void SimpleXML::LeaveSkip()
{
    // After a DOCTYPE this is the State_Content pushed at its '<'. Before the root it must not be
    // used as it is, or the white space up to the root would be reported as text.
    SimpleXML_State s = Pop();
    // After a declaration before the root the reader is back in the prolog;
    // one inside an element returns to the element's text.
    if (s == State_Content)
        s = open_elements > 0 ? State_Content : State_Prolog;
    state = s;
}

// False only for null. A text that breaks off returns true at that point, with the handlers called
// so far and without DoEndDocument. Anything after the root's end is left unread.
bool SimpleXML::Parse(const char* text)
{
    Reset();
    if (text == nullptr)
        return false;

    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    // Takes the next byte with uniform line ends: a carriage return becomes a
    // line feed and swallows a line feed right after it. False at the end.
    auto take = [&p](unsigned char& c) {
        c = *p;
        if (c == 0)
            return false;
        ++p;
        if (c == '\r') {
            if (*p == '\n')
                ++p;
            c = '\n';
        }
        return true;
    };
    // Copies the run of bytes up to the next one in stop into out.
    auto run = [&p](const ByteSet& stop, TString& out) {
        const unsigned char* start = p;
        while (!stop.in[*p])
            ++p;
        if (p != start) {
            MakeRoom(out, unsigned(p - start));
            out.Concat(reinterpret_cast<const char*>(start), unsigned(p - start));
        }
    };

    unsigned char c;
    while (state != State_DocumentEnd) {
        switch (state) {
        case State_Prolog:
            while (*p != 0 && *p != '<')
                ++p;
            if (*p == 0)
                return true;
            ++p;
            // Pushed in advance: this is the state to go on with when the tag now opening is
            // complete.
            Push(State_Content);
            state = State_TagOpen;
            break;

        case State_Content:
            run(kContentStop, buffer);
            if (!take(c))
                return true;
            // Plain line feeds are part of the run, so one arriving here was a carriage return.
            // "a\r\nb" is gathered as "a", a line feed and "b", and still reported as one text.
            if (c == '\n') {
                Put(buffer, '\n');
                break;
            }
            Push(State_Content);
            // Each '<' ends a text, a comment's too: "a<!--x-->b" makes two DoText calls. Text of
            // white space alone is reported as well.
            if (!buffer.IsEmpty()) {
                DoText(buffer);
                buffer.Empty();
            }
            state = State_TagOpen;
            break;

        case State_TagOpen:
            if (!take(c))
                return true;
            if (c == '/') {
                state = State_EndTag;
            } else if (c == '?') {
                Pop();
                state = State_Skip;
            } else {
                tag_name.Empty();
                attributes.Recycle();
                // The first byte belongs to the name whatever it is. The '!' of a comment, CDATA
                // section or DOCTYPE also enters the buffer here, where State_TagName looks for
                // it.
                Put(buffer, char(c));
                state = State_TagName;
            }
            break;

        case State_TagName:
            run(kTagNameStop, buffer);
            if (!take(c))
                return true;
            switch (c) {
            case '>':
                if (tag_name.IsEmpty())
                    tag_name.Set(buffer);
                buffer.Empty();
                state = Pop();
                ReportStart();
                break;
            case '/':
                // The name is still in the buffer; State_SelfClose fetches it from there.
                state = State_SelfClose;
                break;
            case '-':
                if (buffer.Length() == 2 && buffer.Equals("!-")) {
                    // The buffer would hold "!-" from here on; only its last two
                    // bytes matter, so they are kept instead.
                    history[0] = '-';
                    // The opening's second '-' counts towards the end but the first does not:
                    // "<!-->" leaves the comment open, "<!--->" closes it.
                    history[1] = '!';
                    state = State_Comment;
                } else {
                    Put(buffer, '-');
                }
                break;
            case '[':
                if (buffer.Length() == 7 && buffer.Equals("![CDATA")) {
                    // The state pushed at '<' stays on the stack; the section's end pops it.
                    buffer.Empty();
                    state = State_CDATA;
                } else {
                    Put(buffer, '[');
                }
                break;
            case 'E':
                if (buffer.Length() == 7 && buffer.Equals("!DOCTYP")) {
                    buffer.Empty();
                    doctype_subset = false;
                    doctype_quote = 0;
                    doctype_markup = 0;
                    // Clears the bytes an earlier comment left, which could otherwise be matched
                    // as part of an opening in the subset.
                    history[0] = history[1] = history[2] = 0;
                    state = State_DocType;
                } else {
                    Put(buffer, 'E');
                }
                break;
            default:  // tag white
                tag_name.Set(buffer);
                buffer.Empty();
                state = State_InTag;
                break;
            }
            break;

        case State_InTag:
            while (*p == ' ' || *p == '\t' || *p == '\n')
                ++p;
            if (!take(c))
                return true;
            if (c == '>') {
                state = Pop();
                ReportStart();
            } else if (c == '/') {
                state = State_SelfClose;
            } else if (!IsTagWhite(c)) {
                // A carriage return skips this branch, as take has made it a line feed, and the
                // loop comes back to this state. Any other byte starts an attribute name.
                Put(buffer, char(c));
                state = State_AttributeName;
            }
            break;

        case State_AttributeName:
            run(kAttributeNameStop, buffer);
            if (!take(c))
                return true;
            attribute_name.Set(buffer);
            buffer.Empty();
            // With white space after the name, as in a = "1", State_AfterName first looks for the
            // '='.
            state = c == '=' ? State_BeforeValue : State_AfterName;
            break;

        case State_AfterName:
            while (*p != 0 && *p != '=')
                ++p;
            if (*p == 0)
                return true;
            ++p;
            state = State_BeforeValue;
            break;

        case State_BeforeValue:
            while (*p != 0 && *p != '"' && *p != '\'')
                ++p;
            if (*p == 0)
                return true;
            // Remembered so that the other kind of quote is ordinary text inside the value, as in
            // a='say "x"'.
            quote = char(*p++);
            // The value is written straight into the entry that will join the list, which saves
            // copying it when it is complete. Without an entry the value is still read, to find
            // its end.
            pending_entry = attributes.TakeSpare();
            if (pending_entry != nullptr) {
                pending_entry->name.Set(attribute_name);
                pending_entry->value.Empty();
            }
            state = State_AttributeValue;
            break;

        case State_AttributeValue: {
            // Chosen anew on each visit, because a value is left and resumed at every entity and
            // white space byte.
            TString& value = pending_entry != nullptr ? pending_entry->value : attribute_value;
            run(quote == '"' ? kValueStopDouble : kValueStopSingle, value);
            if (!take(c))
                return true;
            if (c == (unsigned char)quote) {
                FinishAttributeValue();
                state = State_InTag;
            } else if (c == '&') {
                Push(State_AttributeValue);
                entity_name.Empty();
                state = State_Entity;
            } else {  // value white
                // Unless keep_white is set, a tab or line end becomes one space: "a\r\nb" gives "a
                // b". A reference such as "&#10;" goes through DecodeEntity and keeps its line
                // feed.
                Put(value, keep_white ? char(c) : ' ');
            }
            break;
        }

        case State_Entity:
            run(kEntityStop, entity_name);
            if (!take(c))
                return true;
            if (c == ';') {
                state = Pop();
                // The decoded byte goes directly into the value and is not scanned again, so
                // "&amp;lt;" gives the text "&lt;".
                DecodeEntity(pending_entry != nullptr ? pending_entry->value : attribute_value);
            } else {
                Put(entity_name, char(c));
            }
            break;

        case State_EndTag:
            run(kEndTagStop, buffer);
            if (!take(c))
                return true;
            if (c != '>') {
                Put(buffer, char(c));
                break;
            }
            // Popped even when the document is about to end, so the stack stays level with the
            // tags read.
            state = Pop();
            tag_name.Set(buffer);
            buffer.Empty();
            // The count of open elements alone decides when the root is closed; the loop then ends
            // after this last DoEndElement.
            if (--open_elements == 0)
                state = State_DocumentEnd;
            DoEndElement(tag_name);
            break;

        case State_SelfClose:
            if (!take(c))
                return true;
            // Empty when '/' came right after the name, as in "<a/>"; with white space before it,
            // as in "<a />", the name is already set.
            if (tag_name.IsEmpty())
                tag_name.Set(buffer);
            DoStartElement(tag_name, attributes);
            DoEndElement(tag_name);
            // Nothing open means this tag was the root itself, so "<a/>" is a complete document.
            if (open_elements == 0) {
                state = State_DocumentEnd;
                break;
            }
            buffer.Empty();
            attributes.Recycle();
            tag_name.Empty();
            state = Pop();
            break;

        case State_Comment:
            if (!take(c))
                return true;
            if (c == '>' && history[0] == '-' && history[1] == '-') {
                buffer.Empty();
                state = Pop();
            } else {
                // Just the last two bytes are kept, so a comment of any length takes no memory.
                history[1] = history[0];
                history[0] = char(c);
            }
            break;

        case State_CDATA:
            run(kEndTagStop, buffer);
            if (!take(c))
                return true;
            // A '>' counts only after "]]". For "a>b]]>" the first one is added to the buffer, the
            // second ends the section, and DoText gets "a>b".
            if (c == '>' && buffer.Length() >= 2 && buffer[buffer.Length() - 1] == ']' &&
                buffer[buffer.Length() - 2] == ']') {
                buffer.Truncate(buffer.Length() - 2);
                DoText(buffer);
                buffer.Empty();
                state = Pop();
            } else {
                Put(buffer, char(c));
            }
            break;

        case State_Skip:
            // The first '>' ends the skipped part, even one inside quotes.
            while (*p != 0 && *p != '>')
                ++p;
            if (*p == 0)
                return true;
            ++p;
            LeaveSkip();
            break;

        case State_DocType:
            // Like skipping, but a '>' inside quotes or inside the internal
            // subset ("[...]", with its declarations and comments) does not end it.
            if (!take(c))
                return true;
            // The order of these tests matters: an open quote hides everything else, and a comment
            // or processing instruction hides quotes, so the apostrophe in "<!-- don't -->" opens
            // nothing.
            if (doctype_quote != 0) {
                if (c == (unsigned char)doctype_quote)
                    doctype_quote = 0;
            } else if (doctype_markup == '-') {
                if (c == '>' && history[0] == '-' && history[1] == '-')
                    doctype_markup = 0;
            } else if (doctype_markup == '?') {
                if (c == '>' && history[0] == '?')
                    doctype_markup = 0;
            } else if (c == '"' || c == '\'') {
                doctype_quote = char(c);
            } else if (!doctype_subset) {
                if (c == '[') {
                    doctype_subset = true;
                } else if (c == '>') {
                    LeaveSkip();
                    break;
                }
            } else if (c == ']') {
                doctype_subset = false;
            } else if (c == '-' && history[0] == '-' && history[1] == '!' && history[2] == '<') {
                doctype_markup = '-';
                // A 0 wipes the history below, so that the opening's own bytes cannot serve as the
                // end: "<!-->" and "<?>" stay open.
                c = 0;
            } else if (c == '?' && history[0] == '<') {
                doctype_markup = '?';
                c = 0;
            }
            history[2] = history[1];
            history[1] = history[0];
            history[0] = char(c);
            if (c == 0)
                history[1] = history[2] = 0;
            break;

        default:
            state = State_DocumentEnd;
            break;
        }
    }
    DoEndDocument();
    return true;
}

const TString& SimpleXML::GetValueAttribute() const
{
    // Answers for the tag whose attributes are held at the moment, so it belongs inside
    // DoStartElement.
    return attributes.ValueByNameI("value", 5);
}

int SimpleXML::TranslateTag(const TString& name, const unsigned int* hashes, int n) const
{
    if (n < 1)
        return 0;
    // The table's hashes must be made by the same function with the same 8, or nothing will match.
    unsigned int h = GenerateHashFromStringI(name.c_str(), 8);
    for (int i = 0; i < n; ++i) {
        if (hashes[i] == h)
            return i;
    }
    // n means not found, one past the last valid index, so a switch can treat it as its default
    // case.
    return n;
}

int SimpleXML::TranslateTag(const TString& name, const char* const* names, int n) const
{
    if (n < 1)
        return 0;
    for (int i = 0; i < n; ++i) {
        const char* candidate = names[i];
        // Null names are passed over but keep their index. Comparing lengths first rules out a
        // match on a mere beginning.
        if (candidate != nullptr && std::strlen(candidate) == name.Length() &&
            EqualsNoCase(candidate, name.c_str(), name.Length()))
            return i;
    }
    return n;
}

void SimpleXML::ResetConditionLevel()
{
    condition_level = 0;
    condition_excess = 0;
    condition_false_at = 0;
}

void SimpleXML::OpenConditionLevel(bool flag)
{
    if (condition_level + 1 < condition_levels) {
        // Flags above the current level may be left over from earlier blocks; opening a level
        // overwrites its flag before it is read.
        condition_flags[++condition_level] = flag;
        return;
    }
    // All levels in use: level 9 carries on for the deeper blocks and
    // remembers where it turned false, so closing that block restores it.
    ++condition_excess;
    // If the second block beyond the last level is false, the flag drops and 2 is noted. A third
    // changes nothing, and closing it leaves the flag false; closing the second makes it true
    // again.
    if (condition_flags[condition_level] && !flag) {
        condition_flags[condition_level] = false;
        condition_false_at = condition_excess;
    }
}

void SimpleXML::CloseConditionLevel()
{
    if (condition_excess > 0) {
        if (condition_false_at == condition_excess) {
            condition_flags[condition_level] = true;
            condition_false_at = 0;
        }
        --condition_excess;
        return;
    }
    // A closing tag too many is ignored, so level 0 is never left.
    if (condition_level > 0)
        --condition_level;
}

// True tells the caller that the tag was a condition and has been dealt with, whether or not the
// condition holds.
bool SimpleXML::CheckForOSTagStart(unsigned int hash, const TString& value)
{
    if (hash != kHashOS && hash != kHashOtherOS)
        return false;
    bool parent = condition_flags[condition_level];
    if (value.IsEmpty()) {
        // Without a list both kinds of tag take over the parent's flag. A level is opened all the
        // same, because the end tag will close one.
        OpenConditionLevel(parent);
        return true;
    }
    bool result = EvaluateConditionList(value);
    if (hash == kHashOtherOS)
        result = !result;
    // A block inside a false block stays false whatever its own list says; this also holds for
    // "other_os", as the parent is applied after the negation.
    OpenConditionLevel(result && parent);
    return true;
}

bool SimpleXML::CheckForOSTagEnd(unsigned int hash)
{
    if (hash != kHashOS && hash != kHashOtherOS)
        return false;
    CloseConditionLevel();
    return true;
}

// Strictly left to right, no precedence: "a&b|c" is (a and b) or c. Words are
// cut at ',', '|' and '&' (',' and '|' mean or); the first byte of a word is
// never a separator, and a leading '!' negates the word.
bool SimpleXML::EvaluateConditionList(const TString& list)
{
    const char* s = list.c_str();
    unsigned int n = list.Length();
    bool result = true;
    // Starting with true and '&' lets the first word alone set the result. "!amiga,desktop" goes
    // from false to (false or true), which is true.
    char op = '&';
    unsigned int i = 0;
    while (i < n) {
        unsigned int end = i + 1;
        while (end < n && !IsConditionSeparator(s[end]))
            ++end;
        unsigned int start = i;
        bool negate = s[start] == '!';
        if (negate)
            ++start;
        // A copy with its own ending 0, which ReadNumber needs if the word turns out to be a
        // window size.
        condition_word.Set(s + start, end - start);
        // The limited hash treats 0 bytes as "no limit", so an empty word is
        // hashed as the empty text.
        uint32_t h = end > start ? GenerateHashFromString(s + start, end - start)
                                 : GenerateHashFromString("");
        bool v = GetOSValueResult(h, condition_word) != negate;
        result = op == '&' ? (result && v) : (result || v);
        if (end < n)
            op = s[end];
        i = end + 1;
    }
    return result;
}

bool SimpleXML::GetOSValueResult(unsigned int hash, const TString& word) const
{
    // The labels are hashes computed at compile time, so two words with equal hashes would be
    // refused as duplicate cases. A word whose case breaks out, or that has none, goes on to the
    // window size test.
    switch (hash) {
    case GenerateHashFromString("amiga"):
    case GenerateHashFromString("desktop"):
        return true;
#if QM_TARGET_MOS
    case GenerateHashFromString("morphos"):
        return true;
#endif
    case GenerateHashFromString("amigaold"):
        if (old_gfx_card)
            return true;
        break;
    case GenerateHashFromString("aspect_4x3"):
        return DetermineBestMatchingAspectRatio() == AspectRatio_4_3;
    case GenerateHashFromString("aspect_3x4"):
        return DetermineBestMatchingAspectRatio() == AspectRatio_3_4;
    case GenerateHashFromString("aspect_3x2"):
        return DetermineBestMatchingAspectRatio() == AspectRatio_3_2;
    case GenerateHashFromString("aspect_2x3"):
        return DetermineBestMatchingAspectRatio() == AspectRatio_2_3;
    case GenerateHashFromString("aspect_16x9"):
        return DetermineBestMatchingAspectRatio() == AspectRatio_16_9;
    case GenerateHashFromString("aspect_9x16"):
        return DetermineBestMatchingAspectRatio() == AspectRatio_9_16;
    case GenerateHashFromString("aspect_16x10"):
        return DetermineBestMatchingAspectRatio() == AspectRatio_16_10;
    case GenerateHashFromString("aspect_10x16"):
        return DetermineBestMatchingAspectRatio() == AspectRatio_10_16;
    case GenerateHashFromString("aspect_wide"):
        // Relies on the order of the enum: 16:9 and every ratio declared after it count as wide.
        return DetermineBestMatchingAspectRatio() >= AspectRatio_16_9;
    case GenerateHashFromString("small_screen"):
        return DetermineCommonScreenSize() == ScreenSize_Small;
    case GenerateHashFromString("normal_screen"):
        return DetermineCommonScreenSize() == ScreenSize_Normal;
    case GenerateHashFromString("large_screen"):
        return DetermineCommonScreenSize() == ScreenSize_Large;
    case GenerateHashFromString("xlarge_screen"):
        return DetermineCommonScreenSize() == ScreenSize_XLarge;
    case GenerateHashFromString("ldpi"):
        // The four ranges meet without a gap: up to 130, 131 to 200, 201 to 260, and above. A
        // whole dpi value matches exactly one word.
        return screen_dpi < 131;
    case GenerateHashFromString("mdpi"):
        return screen_dpi >= 131 && screen_dpi <= 200;
    case GenerateHashFromString("hdpi"):
        return screen_dpi >= 201 && screen_dpi <= 260;
    case GenerateHashFromString("xhdpi"):
        return screen_dpi > 260;
    default:
        break;
    }
    // Any other word is a window size: true when the larger side of the
    // window reaches it.
    long n = ReadNumber(word.c_str());
    // A word that is no number reads as 0 and is false. "800" holds for a window of 1024 by 768
    // but not for one of 640 by 480.
    return n != 0 && n <= screen_largest_size;
}

}  // namespace QM
