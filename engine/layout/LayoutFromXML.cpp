/*
 * Builds a layout from XML text in one pass, without a tree. Load reads and decrypts the file;
 * LoadFromString preprocesses the text, empties the target, resets the loader and parses, and the
 * parser reports elements to DoStartElement and DoEndElement. An element acts at once on whatever
 * the context pointers name as open (item, group, animation item, section, key, value block), so
 * the order of elements in the file decides where a value lands. A start element is offered to the
 * document, timeline, item and value handlers in turn until one takes it. The vertex, the
 * interpolation and the offsets carry over from element to element.
 */
#include "engine/layout/LayoutFromXML.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Crypt.h"
#include "engine/core/Hash.h"
#include "engine/core/Preprocessor.h"
#include "engine/layout/Layout.h"
#include "engine/core/Locale.h"

namespace QM {

namespace {

// Being constexpr lets the hashes serve as case labels. Two names in one switch with the same hash
// would be duplicate labels and stop the build.
constexpr uint32_t H(const char* name)
{
    return GenerateHashFromString(name);
}

float Number(const TString& text)
{
    return float(ReadLayoutNumber(text.c_str()));
}

// A fixed list of numbers as "%f,%f..." reads it: the fields after the
// first that does not read keep what they hold.
void ReadFloats(const TString& text, float* out, int n)
{
    // Other counts than 2 and 3 read four numbers, so out must then have room for four. Callers
    // fill out beforehand, because missing fields are left untouched.
    switch (n) {
    case 2:
        std::sscanf(text.c_str(), "%f,%f", &out[0], &out[1]);
        break;
    case 3:
        std::sscanf(text.c_str(), "%f,%f,%f", &out[0], &out[1], &out[2]);
        break;
    default:
        std::sscanf(text.c_str(), "%f,%f,%f,%f", &out[0], &out[1], &out[2], &out[3]);
        break;
    }
}

// The caller must test found before using the result: for an element that is no event the returned
// LayoutEventID_Count is one past the last valid index of the sound arrays.
LayoutEventID EventOf(uint32_t hash, bool& found)
{
    found = true;
    switch (hash) {
    case H("on_enter"):
        return LayoutEventID_OnEnter;
    case H("on_leave"):
        return LayoutEventID_OnLeave;
    case H("on_click"):
        return LayoutEventID_OnClick;
    case H("on_inside"):
        return LayoutEventID_OnInside;
    case H("on_outside"):
        return LayoutEventID_OnOutside;
    case H("on_drag"):
        return LayoutEventID_OnDrag;
    case H("on_left"):
        return LayoutEventID_OnLeft;
    case H("on_right"):
        return LayoutEventID_OnRight;
    case H("on_up"):
        return LayoutEventID_OnUp;
    case H("on_down"):
        return LayoutEventID_OnDown;
    default:
        found = false;
        return LayoutEventID_Count;
    }
}

// The condition of a section element; false for any other element.
bool ComparisonOf(uint32_t hash, LayoutIfComparism& comparison)
{
    switch (hash) {
    case H("if"):
        comparison = LayoutIfComparism_If;
        return true;
    case H("ifnot"):
        comparison = LayoutIfComparism_IfNot;
        return true;
    case H("ifle"):
        comparison = LayoutIfComparism_IfLE;
        return true;
    case H("ifgt"):
        comparison = LayoutIfComparism_IfGT;
        return true;
    case H("if_internet"):
        comparison = LayoutIfComparism_IfInternet;
        return true;
    case H("ifnot_internet"):
        comparison = LayoutIfComparism_IfNotInternet;
        return true;
    case H("if_onlinescores"):
        comparison = LayoutIfComparism_IfOnlineScores;
        return true;
    case H("ifnot_onlinescores"):
        comparison = LayoutIfComparism_IfNotOnlineScores;
        return true;
    default:
        return false;
    }
}

// A colour element read into four values. Each element states the whole
// binding of the colour: a component it does not bind with '$' is a plain
// number, so a binding never carries over into later colours of the file.
void ReadColor(Layout_Value& r, Layout_Value& g, Layout_Value& b, Layout_Value& a, const TString& text)
{
    // The four values sit in separate members, so they are gathered into one vector for the parser
    // and spread out again. Starting from the old numbers means a component that ColorFromString
    // leaves alone keeps its earlier number, though its binding is gone.
    Vector4D<Layout_Value> c = {r, g, b, a};
    c.x.binding = c.y.binding = c.z.binding = c.w.binding = 0;
    ColorFromString(c, text.c_str());
    // Value and binding are assigned separately, so the result does not depend on whether
    // assigning a Layout_Value carries the binding along.
    r = c.x;
    r.binding = c.x.binding;
    g = c.y;
    g.binding = c.y.binding;
    b = c.z;
    b.binding = c.z.binding;
    a = c.w;
    a.binding = c.w.binding;
}

}  // namespace

LayoutFromXML::LayoutFromXML() : interpolation(H("lerp")) {}

LayoutFromXML::~LayoutFromXML() = default;

bool LayoutFromXML::Load(Layout& target, const char* path, bool select_main)
{
    TString text;
    // A null path or an unreadable file empties the target, so the caller is not left with the
    // previous document.
    if (path == nullptr || !text.LoadFromFile(path)) {
        target.Free();
        return false;
    }
    if (!TextCrypt::DeCrypt(text))
        return false;
    // Copied before the preprocessor builds paths of its own: the path may
    // be the path builder's shared text.
    target.file_name = path;
    return LoadFromString(target, text, select_main);
}

bool LayoutFromXML::LoadFromString(Layout& target, TString& text, bool select_main)
{
    // The preprocessor rewrites the caller's text in place, so the caller's string is changed
    // after this call.
    PreprocessString(text);
    target.Free();
    layout = &target;
    ResetContext();
    // Elements act while they are parsed, so a failure part way leaves the target holding what was
    // read up to that point, uncompiled and with no animation selected here.
    if (!Parse(text.c_str()))
        return false;
    // On unless the document's compile element switched it off during the parse.
    if (compile)
        target.Compile();
    // The clock is set after the selection, so main starts at 0 whatever selecting it did to the
    // clock.
    if (select_main) {
        target.SelectAnimation("main");
        target.clock = 0.0f;
    }
    return true;
}

void LayoutFromXML::ResetContext()
{
    // One loader can read several documents. Pointers kept from the previous one could refer to
    // objects that Free has just deleted, so they are dropped before the first element arrives.
    current_item = nullptr;
    current_group = nullptr;
    current_animation = nullptr;
    current_animation_item = nullptr;
    current_section = nullptr;
    current_key = nullptr;
    current_values = nullptr;
    current_sections = nullptr;
    implicit_section_open = false;
    compile = true;
    interpolation = H("lerp");
    for (int i = 0; i < 3; ++i) {
        global_offset[i] = 0.0f;
        vertex_offset[i] = 0.0f;
    }
    keep_white = false;
    ResetConditionLevel();
}

bool LayoutFromXML::DoStartElement(const TString& name, const StringPairs& attributes)
{
    const uint32_t hash = GenerateHashFromString(name.c_str());
    const TString& value = attributes.ValueByNameI("value");
    // The OS tag check comes before the condition, so it sees start tags inside a skipped block
    // too and can stay in step with its counterpart in DoEndElement. Returning true for skipped
    // elements lets the parse go on.
    if (CheckForOSTagStart(hash, value) || !ConditionHolds() || layout == nullptr)
        return true;
    // The order matters for names known to two handlers: DocumentElement takes master_rotation
    // while no value block is open and otherwise passes it on, so that it reaches ValueElement.
    if (DocumentElement(hash, value, attributes))
        return true;
    if (TimelineElement(hash, value, attributes))
        return true;
    if (ItemElement(hash, value))
        return true;
    // The result is ignored on purpose: an element that no handler knows is skipped and does not
    // fail the load.
    ValueElement(hash, value);
    return true;
}

bool LayoutFromXML::DocumentElement(uint32_t hash, const TString& value, const StringPairs& attributes)
{
    float* coords = layout->virtual_coords;
    switch (hash) {
    case H("coords"):
        ReadFloats(value, coords, 4);
        return true;
    // Both ends of an axis move by the same amount, so the extent stays: coords 0,0,320,480 with
    // an offset of 10,20 become -10,-20,310,460.
    case H("coords_offset"): {
        float d[2] = {0.0f, 0.0f};
        ReadFloats(value, d, 2);
        coords[0] -= d[0];
        coords[2] -= d[0];
        coords[1] -= d[1];
        coords[3] -= d[1];
        return true;
    }
    case H("coords_zoom"): {
        // The centre stays and the extent becomes (2 - value) times the old one. With 0.5, k is
        // 0.25 and an axis from 0 to 100 becomes -25 to 125. Width and height are taken before the
        // edges move, since the later lines would otherwise use changed edges.
        const float k = (1.0f - Number(value)) / 2.0f;
        const float w = coords[2] - coords[0], h = coords[3] - coords[1];
        coords[0] -= k * w;
        coords[2] += k * w;
        coords[1] -= k * h;
        coords[3] += k * h;
        return true;
    }
    case H("overscan"):
        layout->overscan = true;
        return true;
    case H("anim_speed"):
        layout->animation_speed = Number(value);
        return true;
    case H("compile"):
        compile = value.ToBool();
        return true;
    case H("allow_return"):
        keep_white = value.ToBool();
        return true;
    case H("interpolation"):
        // Affects the keys that follow, as AddKey is given the setting current at that moment;
        // keys already read keep theirs. An empty value leaves the setting alone.
        if (!value.IsEmpty())
            interpolation = GenerateHashFromString(value.c_str());
        return true;
    case H("rotation_center"):
        ReadFloats(value, layout->rotation_center, 2);
        return true;
    case H("keep_input"):
        layout->keep_input = true;
        return true;
    case H("no_idle_wait"):
        layout->wait_for_idle_input = false;
        return true;
    case H("preload"):
        layout->PreloadTexture(GenerateHashFromString(value.c_str()));
        return true;
    case H("setvar"): {
        const TString& id = attributes.ValueByNameI("id");
        // Inside a key the assignment is stored and runs when the timeline reaches the key;
        // elsewhere the variable is set during loading. The stored text gets a leading '=' for the
        // operator language, so 5 becomes "=5".
        if (current_key != nullptr) {
            TString assignment("=");
            assignment.Concat(value);
            current_key->AddSetVar(id.c_str(), assignment);
        } else {
            layout->SetVariable(GenerateHashFromString(id.c_str()), value, true);
        }
        return true;
    }
    case H("modvar"):
        // Unlike setvar, the value is stored as written and brings its own operator. Outside a key
        // the element has no effect.
        if (current_key != nullptr)
            current_key->AddSetVar(attributes.ValueByNameI("id").c_str(), value);
        return true;
    case H("color"):
        Color(value);
        return true;
    case H("master_rotation"):
        // Without an open value block the rotation belongs to the document. With one, returning
        // false hands the element on to ValueElement, which stores it in the block.
        if (current_values == nullptr) {
            layout->master_rotation = Number(value);
            return true;
        }
        return false;
    case H("callback"):
        // The innermost open object takes the callback: the key first, then the animation item,
        // then the layout item.
        if (current_key != nullptr)
            current_key->callback = value;
        else if (current_animation_item != nullptr)
            current_animation_item->callback = value;
        else if (current_item != nullptr)
            current_item->callback_text = value;
        return true;
    case H("picture"):
        Picture(value);
        return true;
    case H("item"):
        StartItem(attributes.ValueByNameI("id"), value);
        return true;
    case H("group"): {
        // The group is an item itself, shown by default, and its base values become the open
        // block. While current_group is set, layout items that follow are added to the group and
        // not to the layout.
        Layout_Item* group = layout->AddItem(attributes.ValueByNameI("id").c_str());
        group->base_values.alpha = 1.0f;
        group->base_values.MarkSet(LayoutValueBit_Alpha);
        current_item = group;
        current_group = group;
        current_values = &group->base_values;
        return true;
    }
    case H("animation"):
        // The item, section and key of the animation before are dropped, so that elements standing
        // ahead of the first item do not change them.
        current_animation = layout->AddAnimation(attributes.ValueByNameI("id").c_str());
        current_animation_item = nullptr;
        current_sections = nullptr;
        current_section = nullptr;
        current_key = nullptr;
        implicit_section_open = false;
        return true;
    default:
        return false;
    }
}

void LayoutFromXML::StartItem(const TString& id, const TString& value)
{
    // Inside an animation the value names the layout item to animate. An item without a value
    // falls through and, given an id, defines a layout item even there.
    if (current_animation != nullptr && !value.IsEmpty()) {
        current_animation_item = current_animation->AddAnimationItem(value.c_str());
        current_sections = &current_animation_item->sections;
        current_section = nullptr;
        current_key = nullptr;
        implicit_section_open = false;
        return;
    }
    if (id.IsEmpty())
        return;
    Layout_Item* item = current_group != nullptr ? current_group->AddGroupItem(id.c_str())
                                                 : layout->AddItem(id.c_str());
    // Every item the file names is shown unless its values say otherwise.
    item->base_values.alpha = 1.0f;
    item->base_values.MarkSet(LayoutValueBit_Alpha);
    current_item = item;
    current_values = &item->base_values;
}

bool LayoutFromXML::TimelineElement(uint32_t hash, const TString& value, const StringPairs& attributes)
{
    bool is_event = false;
    const LayoutEventID event = EventOf(hash, is_event);
    if (is_event) {
        const TString& id = attributes.ValueByNameI("id");
        // An event without a variable id has nothing to set. It is still reported as handled, so
        // the later handlers do not see it.
        if (id.IsEmpty())
            return true;
        // These two events test a position against a target, so without a target name they are
        // dropped. Stored with no target they would set the variable unconditionally in
        // Layout_VariableEvent::Execute.
        if (event == LayoutEventID_OnInside || event == LayoutEventID_OnOutside) {
            const TString& target = attributes.ValueByNameI("name");
            if (!target.IsEmpty())
                AddEvent(event, id, value, &target);
        } else {
            AddEvent(event, id, value, nullptr);
        }
        return true;
    }
    LayoutIfComparism comparison;
    if (ComparisonOf(hash, comparison)) {
        StartSection(attributes, value, comparison);
        return true;
    }

    Layout_AnimationItem* a = current_animation_item;
    Layout_Key* k = current_key;
    switch (hash) {
    case H("restart_time"):
        if (current_animation != nullptr)
            current_animation->restart_time = Number(value);
        return true;
    case H("start_delay"):
        if (current_animation != nullptr)
            current_animation->start_delay = Number(value);
        return true;
    case H("enter_sound"):
        AddEventSound(LayoutEventID_OnEnter, value);
        return true;
    case H("leave_sound"):
        AddEventSound(LayoutEventID_OnLeave, value);
        return true;
    case H("click_sound"):
        AddEventSound(LayoutEventID_OnClick, value);
        return true;
    case H("clickable"):
        if (a != nullptr)
            a->clickable = true;
        return true;
    case H("keep_touch"):
        if (a != nullptr)
            a->release_on_leave = false;
        return true;
    case H("no_touches"):
        if (a != nullptr)
            a->touchable = false;
        return true;
    case H("can_focus"):
        if (a != nullptr)
            a->can_focus = value.ToBool();
        return true;
    case H("editable"):
        if (a != nullptr)
            a->editable = std::atoi(value.c_str());
        return true;
    case H("special_command"):
        if (a != nullptr && !value.IsEmpty())
            a->special_command = GenerateHashFromString(value.c_str());
        return true;
    case H("focus_item"):
        if (a != nullptr && !value.IsEmpty())
            a->focus_item = GenerateHashFromString(value.c_str());
        return true;
    case H("parent"):
        // The lookup runs now, among the items read so far, so a parent has to stand before its
        // children in the file.
        if (a != nullptr) {
            // An item is never its own parent: its transform would feed on itself.
            Layout_AnimationItem* parent = a->animation->GetAnimationItemByName(value.c_str());
            a->parent = parent != a ? parent : nullptr;
        }
        return true;
    case H("rewind"):
        NeedsIfSection();
        if (current_section != nullptr)
            current_section->rewind = true;
        return true;
    case H("keep_time"):
        NeedsIfSection();
        if (current_section != nullptr)
            current_section->keep_time = true;
        return true;
    case H("side_key"):
        NeedsIfSection();
        if (current_section != nullptr)
            current_section->side_key_time = Number(value);
        return true;
    case H("key"):
        // Keys may stand directly in an item. The call then opens a section without a condition,
        // and the key goes into that.
        NeedsIfSection();
        if (current_section != nullptr) {
            // The interpolation is copied into the key, and the key's target becomes the open
            // value block, so the value elements up to the end of the key describe that target.
            current_key = current_section->AddKey(Number(value), int(interpolation));
            current_values = &current_key->target;
        }
        return true;
    case H("time_offset"):
        // Repeated elements add up: -2 followed by 0.5 gives -1.5. The other key settings replace
        // the earlier value.
        if (k != nullptr)
            k->time_offset += Number(value);
        return true;
    case H("blend_time"):
        if (k != nullptr)
            k->blend_time = Number(value);
        return true;
    case H("sound"):
        if (k != nullptr && !value.IsEmpty())
            k->sound = GenerateHashFromString(value.c_str());
        return true;
    case H("music"):
        if (k != nullptr && !value.IsEmpty())
            k->music = value;
        return true;
    case H("clear_music"):
        if (k != nullptr)
            k->clear_music = true;
        return true;
    case H("to_front"):
        if (k != nullptr)
            k->to_front = true;
        return true;
    case H("change_animation"):
        if (k != nullptr)
            k->change_animation = value;
        return true;
    default:
        return false;
    }
}

bool LayoutFromXML::ItemElement(uint32_t hash, const TString& value)
{
    Layout_Item* item = current_item;
    // Without an open item the four vertex elements still work; other names return false and go on
    // to ValueElement.
    if (item == nullptr) {
        switch (hash) {
        case H("vertex"):
        case H("vertex_uv"):
        case H("vertex_color"):
        case H("vertex_offset"):
            break;  // the loader's vertex is kept without an item
        default:
            return false;
        }
    }
    // An empty name leaves the item's present setting in place, instead of storing the hash of an
    // empty text.
    const bool named = !value.IsEmpty();
    const uint32_t name_hash = named ? GenerateHashFromString(value.c_str()) : 0;
    switch (hash) {
    case H("text"):
        item->text = LocaleManager::Access().GetByName(value);
        return true;
    case H("url"):
        item->url = value;
        return true;
    case H("font"):
        if (named)
            item->font_id = name_hash;
        return true;
    case H("model"):
        if (named)
            item->model_id = name_hash;
        return true;
    case H("blend_mode"):
        if (named)
            item->blend_mode = name_hash;
        return true;
    case H("halign"):
        if (named)
            item->halign = name_hash;
        return true;
    case H("valign"):
        if (named)
            item->valign = name_hash;
        return true;
    case H("pos_halign"):
        if (named)
            item->pos_halign = name_hash;
        return true;
    case H("pos_valign"):
        if (named)
            item->pos_valign = name_hash;
        return true;
    case H("char_width"):
        item->char_width = Number(value);
        return true;
    case H("text_offset"):
        ReadFloats(value, item->text_offset, 3);
        return true;
    case H("opaque"):
        item->flags |= LayoutItemFlag_Opaque;
        return true;
    case H("center_anchor"):
        item->flags |= LayoutItemFlag_CenterAnchor;
        // The numbers come from the size read so far, so the size element belongs before this one:
        // a size of 100,40,0 gives an anchor of 50,20,0.
        if (current_values != nullptr) {
            current_values->anchor.x = current_values->size.x.value * 0.5f;
            current_values->anchor.y = current_values->size.y.value * 0.5f;
            current_values->anchor.z = current_values->size.z.value * 0.5f;
        }
        return true;
    case H("dont_measure"):
        item->flags |= LayoutItemFlag_DontMeasure;
        return true;
    case H("anchor_scissor"):
        item->flags |= LayoutItemFlag_AnchorScissor;
        return true;
    case H("local_scissor"):
        item->flags |= LayoutItemFlag_LocalScissor;
        return true;
    case H("locale_value"):
        item->flags |= LayoutItemFlag_LocaleValue;
        return true;
    case H("vertex"): {
        // The three components are read as an array that starts from the loader's previous vertex,
        // with the bindings copied by hand as in ReadColor.
        Layout_Value p[3] = {vertex.x, vertex.y, vertex.z};
        p[0].binding = vertex.x.binding;
        p[1].binding = vertex.y.binding;
        p[2].binding = vertex.z.binding;
        SetFromString(p, 3, value.c_str());
        // The offset is added to the number and leaves the binding alone: 10,20,0 with an offset
        // of 5,0,0 becomes 15,20,0. The shifted result is what goes back into the loader's vertex.
        if (vertex_offset[0] != 0.0f || vertex_offset[1] != 0.0f || vertex_offset[2] != 0.0f) {
            for (int i = 0; i < 3; ++i)
                p[i].value += vertex_offset[i];
        }
        vertex.x = p[0];
        vertex.x.binding = p[0].binding;
        vertex.y = p[1];
        vertex.y.binding = p[1].binding;
        vertex.z = p[2];
        vertex.z.binding = p[2].binding;
        // This is the step that emits a vertex. It takes the texture coordinates and colour held
        // at this moment, so vertex_uv and vertex_color must come before the vertex they are meant
        // for.
        if (item != nullptr)
            item->AddVertex(vertex);
        return true;
    }
    case H("vertex_uv"): {
        // Changes the loader's vertex and adds nothing to the item; the coordinates stay in force
        // for later vertices until they are replaced.
        Layout_Value uv[2] = {vertex.u, vertex.v};
        uv[0].binding = vertex.u.binding;
        uv[1].binding = vertex.v.binding;
        SetFromString(uv, 2, value.c_str());
        vertex.u = uv[0];
        vertex.u.binding = uv[0].binding;
        vertex.v = uv[1];
        vertex.v.binding = uv[1].binding;
        return true;
    }
    case H("vertex_color"):
        ReadColor(vertex.r, vertex.g, vertex.b, vertex.a, value);
        return true;
    case H("vertex_offset"):
        // Offsets accumulate: 5,0,0 and then 2,1,0 give 7,1,0. An empty value returns to zero,
        // which is how a file ends the shift.
        if (value.IsEmpty()) {
            vertex_offset[0] = vertex_offset[1] = vertex_offset[2] = 0.0f;
        } else {
            float d[3] = {0.0f, 0.0f, 0.0f};
            ReadFloats(value, d, 3);
            for (int i = 0; i < 3; ++i)
                vertex_offset[i] += d[i];
        }
        return true;
    default:
        return false;
    }
}

bool LayoutFromXML::ValueElement(uint32_t hash, const TString& value)
{
    // With a value the element just stores three numbers in the loader, and that works with no
    // value block open. Without a value it goes on to the case in the switch below, which copies
    // the stored numbers into the open block.
    if (hash == H("global_offset") && !value.IsEmpty()) {
        ReadFloats(value, global_offset, 3);
        return true;
    }
    Layout_Values* v = current_values;
    // Outside an item, group or key there is no block to receive the value, so the element is
    // dropped.
    if (v == nullptr)
        return false;
    const char* text = value.c_str();
    switch (hash) {
    case H("anchor"):
        SetFromString(v->anchor, text);
        // The bit records that this block states the property itself. Layout_Key::Compile
        // interpolates properties a key is missing from its neighbours, so a property written
        // without its bit could be taken for missing.
        v->MarkSet(LayoutValueBit_Anchor);
        return true;
    case H("position"):
        SetFromString(v->position, text);
        v->MarkSet(LayoutValueBit_Position);
        return true;
    case H("corner_position"):
        SetFromString(v->position, text);
        v->MarkSet(LayoutValueBit_Position);
        // The text gives the corner and the block stores the anchor point, so the anchor is added:
        // corner 100,50 with anchor 20,10 gives position 120,60. The anchor must therefore be read
        // before this element; changing it afterwards does not move the position.
        v->position.x.value += v->anchor.x.value;
        v->position.y.value += v->anchor.y.value;
        v->position.z.value += v->anchor.z.value;
        return true;
    case H("static_offset"): {
        // A key that has not stated a position first takes the layout item's base position, so the
        // offset is relative to where the item stands: base 100,0,0 with 10,0,0 gives 110,0,0. If
        // the position is already set, the offset is added to that, so several of these add up. An
        // inert item has no base position to take.
        if (current_key != nullptr && v == &current_key->target && current_animation_item != nullptr &&
            current_animation_item->layout_item != nullptr && !v->IsSet(LayoutValueBit_Position)) {
            v->position = current_animation_item->layout_item->base_values.position;
        }
        float d[3] = {0.0f, 0.0f, 0.0f};
        ReadFloats(value, d, 3);
        v->position.x.value += d[0];
        v->position.y.value += d[1];
        v->position.z.value += d[2];
        v->MarkSet(LayoutValueBit_Position);
        return true;
    }
    case H("offset"):
        SetFromString(v->offset, text);
        v->MarkSet(LayoutValueBit_Offset);
        return true;
    case H("global_offset"):
        v->offset.x = global_offset[0];
        v->offset.y = global_offset[1];
        v->offset.z = global_offset[2];
        return true;
    case H("scale"):
        SetFromString(v->scale, text);
        v->MarkSet(LayoutValueBit_Scale);
        return true;
    case H("size"):
        SetFromString(v->size, text);
        v->MarkSet(LayoutValueBit_Size);
        return true;
    case H("size_mod"): {
        float d[3] = {0.0f, 0.0f, 0.0f};
        ReadFloats(value, d, 3);
        // Added to the size the block holds now: 100,50,0 with -10,0,0 gives 90,50,0. A size
        // element after this one replaces the sum.
        v->size.x.value += d[0];
        v->size.y.value += d[1];
        v->size.z.value += d[2];
        v->MarkSet(LayoutValueBit_Size);
        return true;
    }
    case H("uv"):
        SetFromString(v->uv, text);
        v->MarkSet(LayoutValueBit_UV);
        return true;
    case H("alpha"):
        SetFromString(v->alpha, text);
        v->MarkSet(LayoutValueBit_Alpha);
        return true;
    case H("rotation"):
        SetFromString(v->rotation, text);
        v->MarkSet(LayoutValueBit_Rotation);
        return true;
    case H("scissor"):
        SetFromString(v->scissor, text);
        v->MarkSet(LayoutValueBit_Scissor);
        return true;
    case H("partial"):
        SetFromString(v->partial, text);
        v->MarkSet(LayoutValueBit_Partial);
        return true;
    case H("start_angle"):
        SetFromString(v->start_angle, text);
        v->MarkSet(LayoutValueBit_StartAngle);
        return true;
    case H("end_angle"):
        SetFromString(v->end_angle, text);
        v->MarkSet(LayoutValueBit_EndAngle);
        return true;
    case H("master_volume"):
        SetFromString(v->master_volume, text);
        v->MarkSet(LayoutValueBit_MasterVolume);
        return true;
    case H("music_volume"):
        SetFromString(v->music_volume, text);
        v->MarkSet(LayoutValueBit_MusicVolume);
        return true;
    case H("master_alpha"):
        SetFromString(v->master_alpha, text);
        v->MarkSet(LayoutValueBit_MasterAlpha);
        return true;
    // Reached with a value block open; DocumentElement has already taken the element in the other
    // case.
    case H("master_rotation"):
        SetFromString(v->master_rotation, text);
        v->MarkSet(LayoutValueBit_MasterRotation);
        return true;
    default:
        return false;
    }
}

void LayoutFromXML::Color(const TString& value)
{
    // The loader's vertex takes the colour even when no value block is open, so one colour element
    // serves both the vertices that follow and the open block.
    ReadColor(vertex.r, vertex.g, vertex.b, vertex.a, value);
    Layout_Values* v = current_values;
    if (v == nullptr)
        return;
    const Layout_Value* from[4] = {&vertex.r, &vertex.g, &vertex.b, &vertex.a};
    Layout_Value* to[4] = {&v->color.x, &v->color.y, &v->color.z, &v->color.w};
    // Value and binding are copied separately, so a component bound with '$' stays bound in the
    // block as well.
    for (int i = 0; i < 4; ++i) {
        *to[i] = *from[i];
        to[i]->binding = from[i]->binding;
    }
    v->MarkSet(LayoutValueBit_Color);
}

void LayoutFromXML::Picture(const TString& value)
{
    Layout_Values* v = current_values;
    // Comparing addresses tells an item's own base values from a key's target. In the base values
    // a '$' name is kept as text with its sign, a '*' name is kept as text without the star, and a
    // plain name is hashed into picture_id; an empty value changes nothing.
    if (v != nullptr && current_item != nullptr && v == &current_item->base_values) {
        if (value[0] == '$')
            v->picture = value;
        else if (value[0] == '*')
            v->picture = value.c_str() + 1;
        else if (!value.IsEmpty())
            current_item->picture_id = GenerateHashFromString(value.c_str());
    } else if (v != nullptr) {
        // A key keeps its picture as text, dropping just a leading star. An empty value is stored
        // too and clears the key's picture.
        v->picture = value[0] == '*' ? value.c_str() + 1 : value.c_str();
    } else if (current_item != nullptr && !value.IsEmpty()) {
        current_item->picture_id = GenerateHashFromString(value.c_str());
    }
}

void LayoutFromXML::StartSection(const StringPairs& attributes, const TString& value, uint32_t comparison)
{
    if (current_animation_item == nullptr)
        return;
    // A condition that follows bare keys closes their implicit section and goes beside it in the
    // item's own list. Without this step it would be nested in that section and depend on it.
    if (implicit_section_open) {
        current_section = nullptr;
        current_sections = &current_animation_item->sections;
        implicit_section_open = false;
    }
    if (current_sections == nullptr)
        current_sections = &current_animation_item->sections;
    const LayoutIfComparism c = LayoutIfComparism(comparison);
    // Relies on the enum order: codes 0 to 3 compare a variable, the later ones do not and get an
    // empty name and value, whatever the attributes say.
    const bool reads_variable = c <= LayoutIfComparism_IfGT;
    // The section still open becomes the parent, null at the top level. EndSection follows that
    // link back.
    Layout_If* section = current_sections->AddIf(reads_variable ? attributes.ValueByNameI("id").c_str() : "",
                                                 reads_variable ? value : TString::EmptyString(), c,
                                                 current_section);
    current_section = section;
    // A condition met before this section ends is then added to its children, which is what nests
    // the sections.
    current_sections = &section->child_sections;
}

void LayoutFromXML::EndSection()
{
    if (current_section == nullptr)
        return;
    // Steps out one level. After an inner section the parent's child list is current again, so the
    // next condition becomes a sibling of the one just closed; after a top-level section the
    // item's own list is current.
    Layout_If* parent = current_section->parent;
    current_section = parent;
    implicit_section_open = false;
    if (parent != nullptr)
        current_sections = &parent->child_sections;
    else
        current_sections = current_animation_item != nullptr ? &current_animation_item->sections : nullptr;
}

void LayoutFromXML::NeedsIfSection()
{
    // An open section is used as it is, so a run of bare keys shares one implicit section. With no
    // section list there is no open animation item, and callers must check current_section again
    // afterwards.
    if (current_section != nullptr || current_sections == nullptr)
        return;
    // The empty variable name makes this section a fallback. The flag lets StartSection tell it
    // from a section that the file opened.
    current_section = current_sections->AddIf("", TString::EmptyString(), LayoutIfComparism_If, nullptr);
    implicit_section_open = true;
}

void LayoutFromXML::AddEvent(LayoutEventID id, const TString& variable, const TString& value, const TString* target)
{
    Layout_AnimationItem* a = current_animation_item;
    if (a == nullptr)
        return;
    // With a section open the action belongs to that section alone. Before the first one it goes
    // to the item, whose actions are copied into sections made later, so shared events must stand
    // ahead of the conditions and keys.
    Layout_EventsContainer& events = current_section != nullptr ? current_section->events : a->events;
    events.Add(id, variable, value, target);
    // Having an event is enough to make the item clickable, without a clickable element, even if
    // the container was full and refused the action.
    a->clickable = true;
}

void LayoutFromXML::AddEventSound(LayoutEventID id, const TString& sound)
{
    Layout_AnimationItem* a = current_animation_item;
    if (a == nullptr || sound.IsEmpty())
        return;
    // Follows the same rule as AddEvent: the open section, or else the item as a default for later
    // sections. There is one sound for an event, so a later element replaces an earlier one.
    uint32_t* sounds = current_section != nullptr ? current_section->event_sounds : a->event_sounds;
    sounds[id] = GenerateHashFromString(sound.c_str());
    a->clickable = true;
}

bool LayoutFromXML::DoEndElement(const TString& name)
{
    const uint32_t hash = GenerateHashFromString(name.c_str());
    // Mirrors DoStartElement. The end of a skipped element must not close anything, because its
    // start opened nothing.
    if (CheckForOSTagEnd(hash) || !ConditionHolds() || layout == nullptr)
        return true;
    LayoutIfComparism comparison;
    if (ComparisonOf(hash, comparison)) {
        EndSection();
        return true;
    }
    switch (hash) {
    case H("item"):
        // The end of an item closes the animation item if one is open, otherwise the layout item.
        // An item start that was ignored may leave neither open, and then nothing happens.
        if (current_animation_item != nullptr)
            EndAnimationItem();
        else if (current_item != nullptr)
            EndLayoutItem();
        break;
    case H("group"):
        current_item = nullptr;
        current_group = nullptr;
        current_values = nullptr;
        break;
    case H("animation"):
        current_animation = nullptr;
        break;
    case H("key"):
        current_key = nullptr;
        // With the key closed there is no open block, so value elements between two keys are
        // dropped instead of changing the finished key.
        current_values = nullptr;
        break;
    default:
        break;
    }
    return true;
}

void LayoutFromXML::EndLayoutItem()
{
    // EndAnimationItem takes its starting values from compiled_values, so the copy has to be made
    // as soon as the item is complete. Layout items therefore belong ahead of the animations that
    // use them.
    current_item->compiled_values = current_item->base_values;
    // After a child of a group the group is current again, so values that follow inside the group
    // element change the group and not the child.
    if (current_group != nullptr && current_item != current_group) {
        current_item = current_group;
        current_values = &current_group->base_values;
    } else {
        current_item = nullptr;
        current_values = nullptr;
    }
}

void LayoutFromXML::EndAnimationItem()
{
    Layout_AnimationItem* a = current_animation_item;
    // An animation item starts out with its layout item's values, which gives it a defined state
    // before its timeline first runs. An inert item has nothing to copy.
    if (a->layout_item != nullptr) {
        a->current_values = a->layout_item->compiled_values;
        a->start_values = a->layout_item->compiled_values;
    }
    implicit_section_open = false;
    current_animation_item = nullptr;
    current_section = nullptr;
    current_sections = nullptr;
    // A key that is still open ends with its item. Its value block goes with it, or later value
    // elements would write into that key's target.
    if (current_key != nullptr) {
        current_key = nullptr;
        current_values = nullptr;
    }
}

}  // namespace QM
