#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/QM2String.h"
#include "engine/core/StringPairs.h"

namespace QM {

// The screen density the conditional blocks judge "ldpi" ... "xhdpi" by.
constexpr int screen_dpi = 240;

// A state number of the reader; the element type of its state stack.
typedef uint32_t SimpleXML_State;

// The engine's event-driven XML reader over a zero-terminated text in memory.
// Every data format derives from it and overrides the callbacks. It is
// forgiving: it reports no errors, does not match end tags with start tags,
// decodes entities only in attribute values and stops when the root closes.
//
// Conditional blocks: "os" and "other_os" elements whose "value" holds a
// condition list ("aspect_wide|800", "!amiga&hdpi") select the parts of a
// file that apply to this machine. A reader uses them by calling
// CheckForOSTagStart first in DoStartElement and CheckForOSTagEnd first in
// DoEndElement, for every element, and ignoring elements while
// ConditionHolds() is false.
class SimpleXML {
public:
    SimpleXML();
    SimpleXML(const SimpleXML&) = delete;
    SimpleXML& operator=(const SimpleXML&) = delete;

    // Callbacks; the base versions do nothing. Parse ignores the results.
    virtual bool DoStartDocument();  // never called by the reader
    virtual bool DoEndDocument();    // once, when the root element has closed
    // name and attributes are valid only during the call.
    virtual bool DoStartElement(const TString& name, const StringPairs& attributes);
    // The text between "</" and ">" (untrimmed), or the name of a self-closing element.
    virtual bool DoEndElement(const TString& name);
    // A run of text between tags (entities left as written) or a CDATA section.
    virtual bool DoText(const TString& text);
    virtual ~SimpleXML();

    // Reads a whole text; false only for null. The callbacks run during the call.
    virtual bool Parse(const char* text);
    // Releases the stack and the attribute list and empties the working strings.
    virtual void Free();

    // For the name hash of "os" or "other_os": opens a condition level judged
    // from value and returns true; for any other hash does nothing.
    bool CheckForOSTagStart(unsigned int hash, const TString& value);
    // For the name hash of "os" or "other_os": closes a condition level.
    bool CheckForOSTagEnd(unsigned int hash);
    // The truth of one condition word: its hash and its text (without the '!').
    bool GetOSValueResult(unsigned int hash, const TString& word) const;
    // The "value" attribute of the element being reported.
    const TString& GetValueAttribute() const;

    // Index of the case-folded hash of the name's first 8 bytes in the list,
    // n when absent, 0 when n < 1. The list holds GenerateHashFromStringI(name, 8).
    int TranslateTag(const TString& name, const unsigned int* hashes, int n) const;
    // Index of the first non-null name equal to the name ignoring case, n when
    // absent, 0 when n < 1.
    int TranslateTag(const TString& name, const char* const* names, int n) const;

    // Whether the current part of the document applies.
    bool ConditionHolds() const { return condition_flags[condition_level]; }

    static constexpr unsigned int condition_levels = 10;

protected:
    // Back to the outermost level (the resource catalogue does this at its root).
    void ResetConditionLevel();

    // Set by a subclass while reading: value white inside attribute values
    // then stays as written instead of becoming a space.
    bool keep_white = false;
    // One flag per level; level 0 and 9 nested blocks. Level 0 is always true
    // unless a subclass changes it. Blocks nested deeper share level 9, whose
    // flag then holds the deepest block's truth.
    bool condition_flags[condition_levels];
    unsigned int condition_level = 0;

private:
    enum : SimpleXML_State {
        State_Content = 0,
        State_Entity = 1,
        State_TagName = 2,
        State_EndTag = 3,
        State_TagOpen = 4,
        State_AttributeName = 5,
        State_AfterName = 6,
        State_BeforeValue = 7,
        State_AttributeValue = 8,
        State_InTag = 9,
        State_SelfClose = 10,
        State_Comment = 11,
        State_DocumentEnd = 12,
        State_Skip = 13,
        State_Prolog = 14,
        State_CDATA = 15,
        State_DocType = 16,
    };

    void Reset();
    void Push(SimpleXML_State s) { stack.Add(s); }
    SimpleXML_State Pop()
    {
        return stack.Count() > 0 ? stack.RemoveAt(stack.Count() - 1) : SimpleXML_State(State_Content);
    }
    void ReportStart();
    void FinishAttributeValue();
    void DecodeEntity(TString& out);
    void LeaveSkip();
    bool EvaluateConditionList(const TString& list);
    void OpenConditionLevel(bool flag);
    void CloseConditionLevel();

    Array<SimpleXML_State> stack;
    SimpleXML_State state = State_Prolog;
    int open_elements = 0;
    TString entity_name;
    TString tag_name;
    TString attribute_name;
    // Receives a value when no entry could be had (out of memory).
    TString attribute_value;
    char quote = '"';
    TString buffer;
    StringPairs attributes;
    // The entry whose value is being read; taken from the list's spares.
    StringPairs_Entry* pending_entry = nullptr;

    // The last bytes seen by comment and declaration skipping, newest first.
    char history[3] = {0, 0, 0};
    // Internal subset of a DOCTYPE: inside '[' ... ']', the open quote, and
    // whether a comment or processing instruction is being skipped there.
    bool doctype_subset = false;
    char doctype_quote = 0;
    char doctype_markup = 0;

    // Blocks opened while all 10 levels are in use, and the depth among them
    // at which a false block made level 9 false (0: none).
    unsigned int condition_excess = 0;
    unsigned int condition_false_at = 0;
    TString condition_word;
};

}  // namespace QM
