#pragma once

#include <cstdint>

#include "engine/core/QM2String.h"
#include "engine/core/SimpleXML.h"
#include "engine/layout/LayoutEvents.h"
#include "engine/layout/LayoutItem.h"

// Words of our own: the item flag <locale_value/> (the text's variable may name
// a locale text, looked up each time the item is drawn), the text alignment
// halign "overflow" (no wrapping, a text wider than its box shifted left so its
// end shows) and the special command "confirm" (the item a confirm clicks when
// the focused one cannot be). Drawing reads each animation item's own values
// (two animation items of one layout item do not meet); values that name no
// picture show the item's own. Scissor boxes are x, y, width, height; an arc's
// end_angle is its sweep from start_angle (negative sweeps run back); items not
// shown take no focus. A menu-sized page for tests and benchmarks is
// tests/fixtures/layouts/layout_menu.xml with its res.xml.

namespace QM {

class Layout;
class Layout_Animation;
class Layout_AnimationItem;
class Layout_If;
class Layout_If_Sections;
class Layout_Key;
class Layout_Values;

// Reads a layout file into a document. One loader reads one file:
//
//   Layout layout(sound, music, leaderboards);
//   LayoutFromXML loader;
//   loader.Load(layout, PathBuilder::Access().BuildCPath("layout_menu.xml", PATH_RESOURCES), true);
//
// A file is a scrambled container (zephyrant-os4 reads nothing else;
// zephyrant-mos also takes plain text), read by the rules of
// TString::LoadFromFile (4-byte units behind a mark), run through the
// preprocessor, then read as XML with
// conditional blocks. Elements are told apart by the keyword hash of their
// names, so they are case-sensitive; elements nobody knows are skipped and
// their children read.
class LayoutFromXML : public SimpleXML {
public:
    LayoutFromXML();
    ~LayoutFromXML() override;

    // The file at a full path; select_main makes "main" (or the first
    // animation) pending. False for a missing, empty or short file (the
    // document is then emptied as by Layout::Free) and for a text that does
    // not unscramble (the document is left as it was).
    bool Load(Layout& layout, const char* path, bool select_main);
    // The same from text in memory; the preprocessor changes the text in place.
    bool LoadFromString(Layout& layout, TString& text, bool select_main);

    bool DoStartElement(const TString& name, const StringPairs& attributes) override;
    bool DoEndElement(const TString& name) override;

    // Opens the implicit section when no section is open (a key or a section
    // flag needs one): no variable, so a fallback.
    void NeedsIfSection();
    // An event action into the open section, or into the animation item
    // while none is open; the item becomes clickable.
    void AddEvent(LayoutEventID id, const TString& variable, const TString& value, const TString* target);
    void AddEventSound(LayoutEventID id, const TString& sound);

    // The parse context.
    Layout* layout = nullptr;
    Layout_Item* current_item = nullptr;
    Layout_Item* current_group = nullptr;
    Layout_Animation* current_animation = nullptr;
    Layout_AnimationItem* current_animation_item = nullptr;
    Layout_If* current_section = nullptr;
    Layout_Key* current_key = nullptr;
    // Where value elements go: an item's base values or a key's target.
    Layout_Values* current_values = nullptr;
    Layout_If_Sections* current_sections = nullptr;
    bool implicit_section_open = false;
    bool compile = true;
    // Keyword hash of the interpolation of keys made from now on.
    uint32_t interpolation;
    // The custom vertex being built; it keeps its uv and colour from one
    // vertex element to the next, and from item to item.
    Layout_Vertex vertex;
    float global_offset[3] = {0.0f, 0.0f, 0.0f};
    float vertex_offset[3] = {0.0f, 0.0f, 0.0f};

private:
    void ResetContext();
    bool DocumentElement(uint32_t hash, const TString& value, const StringPairs& attributes);
    bool ItemElement(uint32_t hash, const TString& value);
    bool ValueElement(uint32_t hash, const TString& value);
    bool TimelineElement(uint32_t hash, const TString& value, const StringPairs& attributes);
    void StartItem(const TString& id, const TString& value);
    void EndLayoutItem();
    void EndAnimationItem();
    void StartSection(const StringPairs& attributes, const TString& value, uint32_t comparison);
    void EndSection();
    void Picture(const TString& value);
    void Color(const TString& value);
};

}  // namespace QM
