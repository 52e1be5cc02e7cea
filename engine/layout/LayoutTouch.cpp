// Touches, drags, special commands, focus and the on-screen keyboard of an
// animation.
#include <cmath>

#include "engine/core/Hash.h"
#include "engine/core/Input.h"
#include "engine/core/Keyboard.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Util.h"
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutAnimation.h"

namespace QM {

namespace {

// Degrees per radian, as the direction search measures angles.
constexpr float radians_to_degrees = 57.29578f;

// The special commands of items that pause, back and confirm click; confirm
// clicks its item when the focused item cannot be clicked.
constexpr uint32_t pause_command = GenerateHashFromString("pause");
constexpr uint32_t cancel_command = GenerateHashFromString("cancel");
constexpr uint32_t confirm_command = GenerateHashFromString("confirm");

// Edges count as inside, the same rule by which Layout_Values::HitTest takes a touch, so a touch
// taken exactly on an edge of a resting item is not judged to have left it.
bool Inside(const float* rect, const Vector2D<float>& p)
{
    return rect[0] <= p.x && p.x <= rect[2] && rect[1] <= p.y && p.y <= rect[3];
}

// Relies on the order of the TouchPhase values: a phase past TouchPhase_Relative counts as held
// down, that one and the ones before it as up.
bool Pressed(const TouchHandler& handler)
{
    return handler.last_phase > TouchPhase_Relative;
}

// The screen direction of (vx, vy), the vector from a candidate to the
// focused item: 0 when the candidate lies straight above, 90 to the right,
// -90 to the left, +-180 below.
float DirectionOf(float vx, float vy)
{
    // A candidate on the very spot of the focused item has no direction and counts as lying to the
    // left. For the rest the two 90 degree terms cancel and leave the negated atan2: (-10, 0), a
    // candidate to the right, gives atan2 = -90 and so 90.
    if (vx == 0.0f && vy == 0.0f)
        return -90.0f;
    return (1.5707964f - std::atan2(vx, vy)) * radians_to_degrees - 90.0f;
}

}  // namespace

// The sign tells the caller what to do with the touch: 0 lets it fall through to the items behind,
// 1 takes it, -1 stops it here without a click. rect is filled for both nonzero results and left
// alone on a miss.
int Layout_AnimationItem::HitTest(float x, float y, float* rect) const
{
    if (IsInert() || !touchable || !(current_values.alpha.value > 0.0f) || !current_values.HitTest(x, y, rect))
        return 0;
    return clickable ? 1 : -1;
}

// The first pressed call starts a drag with a zero step, and each later one yields the movement
// since the previous call. Callers end a drag by clearing dragging, otherwise the next touch would
// go on with the old grab offset and step from the old point.
void Layout_AnimationItem::UpdateTouchCoords(const Vector2D<float>& p, bool pressed)
{
    if (!pressed) {
        dragging = false;
        drag_step = {0.0f, 0.0f};
    } else if (!dragging) {
        drag_step = {0.0f, 0.0f};
        dragging = true;
        // Kept for the whole drag, so that the item can follow without jumping to the finger: an
        // item at x = 120 grabbed at x = 100 has an offset of 20.
        grab_offset = {current_values.final_position.x - p.x, current_values.final_position.y - p.y};
    } else {
        drag_step = {p.x - last_touch.x, p.y - last_touch.y};
    }
    last_touch = p;
}

void Layout_Animation::UpdateInput(Input* input, Layout_AnimationItem* focused_before)
{
    // Held touches go first: a slot freed by a release can then serve a new touch in the same
    // update, and a touch that has just begun gets its enter event without a drag event on top.
    UpdateTrackedTouches(input);
    UpdateNewTouches(input);
    UpdateSpecialCommand(input);
    if (focused_item != focused_before)
        input->CancelConfigureTrigger();
}

void Layout_Animation::UpdateTrackedTouches(Input* input)
{
    bool freed = false;
    // Held slots are packed at the front, so the first empty one ends the list. Slots freed inside
    // the loop leave gaps behind s only and do not stop it; they are closed after the loop.
    for (unsigned int s = 0; s < touch_slots && touches[s].item != nullptr; ++s) {
        Layout_TouchSlot& slot = touches[s];
        Layout_AnimationItem* item = slot.item;
        const TouchHandler* handler = input->GetByID(slot.touch_id);
        // When the input no longer knows the touch id, the touch ends at its last known point and
        // counts as a release, click included.
        Vector2D<float> p = item->last_touch;
        bool pressed = false;
        if (handler != nullptr) {
            p = layout->TransformTouchCoords({handler->x, handler->y});
            // slot.rect is the hit rectangle from the moment the touch was taken, so an item that
            // moves under the finger does not change the area the finger has to stay in.
            if (item->release_on_leave && !Inside(slot.rect, p)) {
                // Dragged off the item: it lets go without a click.
                item->last_touch = p;
                item->dragging = false;
                item->drag_step = {0.0f, 0.0f};
                item->ApplyEventVariable(LayoutEventID_OnLeave);
                ShowKeyboard(nullptr);
                slot = Layout_TouchSlot();
                freed = true;
                continue;
            }
            pressed = Pressed(*handler);
        }
        // Runs for a release too, so that last_touch already holds the release point when the
        // leave and click events are applied.
        item->UpdateTouchCoords(p, true);
        if (pressed) {
            item->ApplyEventVariable(LayoutEventID_OnDrag);
            continue;
        }
        item->dragging = false;
        item->drag_step = {0.0f, 0.0f};
        item->ApplyEventVariable(LayoutEventID_OnLeave);
        Click(item);
        slot = Layout_TouchSlot();
        freed = true;
        if (handler == nullptr) {
            // The input dropped its touches: nothing held is known any more.
            ClearLastOverItem();
            return;
        }
    }
    if (!freed)
        return;
    // Closes the gaps while keeping the order: slots A, empty, C become A, C. The searches that
    // stop at the first empty slot depend on this.
    unsigned int kept = 0;
    for (unsigned int s = 0; s < touch_slots; ++s) {
        if (touches[s].item == nullptr)
            continue;
        if (s != kept) {
            touches[kept] = touches[s];
            touches[s] = Layout_TouchSlot();
        }
        ++kept;
    }
}

void Layout_Animation::UpdateNewTouches(Input* input)
{
    for (unsigned int h = 0; h < input->touch_handler_count; ++h) {
        const TouchHandler& handler = input->touch_handlers[h];
        // A pressed touch that holds no slot is tested again on every update. A finger that slides
        // from an empty area onto an item therefore takes it, and so does one that has just been
        // let go by an item with release_on_leave.
        if (!Pressed(handler))
            continue;
        Layout_TouchSlot* target = nullptr;
        bool tracked = false;
        for (Layout_TouchSlot& slot : touches) {
            if (slot.item == nullptr) {
                target = &slot;
                break;
            }
            if (slot.touch_id == uint32_t(handler.touch_id)) {
                tracked = true;
                break;
            }
        }
        // With every slot held, a further touch is not taken.
        if (tracked || target == nullptr)
            continue;
        const Vector2D<float> p = layout->TransformTouchCoords({handler.x, handler.y});
        ShowKeyboard(nullptr);
        // From the front: the first item shown under the touch takes it, and
        // an item that is not clickable swallows it.
        Layout_AnimationItem* hit = nullptr;
        for (unsigned int i = items.Count(); i-- > 0;) {
            // The rectangle goes straight into the free slot, where UpdateTrackedTouches later
            // reads it. It belongs to the hit item because a miss writes nothing and the search
            // stops at the first hit.
            if (Item(i)->HitTest(p.x, p.y, target->rect) != 0) {
                hit = Item(i);
                break;
            }
        }
        // An item is held by one touch at a time; a second finger on it gets no slot, so it causes
        // neither another enter event nor a second click.
        if (hit == nullptr || !hit->IsClickable() || IsObjectAlreadyTouched(hit) != nullptr)
            continue;
        target->touch_id = uint32_t(handler.touch_id);
        target->item = hit;
        if (hit->can_focus && hit != focused_item)
            SetFocusedItem(hit);
        hit->ApplyEventVariable(LayoutEventID_OnEnter);
        hit->UpdateTouchCoords(p, true);
    }
}

void Layout_Animation::UpdateSpecialCommand(Input* input)
{
    // Both tables are indexed by the distance from SpecialCommand_Up, so they must follow the enum
    // order up, down, left, right. The angles are those of DirectionOf.
    static const float angles[4] = {0.0f, 180.0f, -90.0f, 90.0f};
    static const LayoutEventID events[4] = {LayoutEventID_OnUp, LayoutEventID_OnDown, LayoutEventID_OnLeft,
                                            LayoutEventID_OnRight};
    Layout_AnimationItem* clicked = nullptr;
    bool consumed = false;
    switch (input->special_command) {
    case SpecialCommand_Pause:
        clicked = FindCommandItem(pause_command);
        break;
    case SpecialCommand_Back:
        clicked = FindCommandItem(cancel_command);
        break;
    case SpecialCommand_Confirm: {
        Layout_AnimationItem* focused = ShownFocusedItem();
        if (focused != nullptr && (focused->IsClickable() || focused->editable != 0))
            clicked = focused;
        else
            clicked = FindCommandItem(confirm_command);
        break;
    }
    case SpecialCommand_Up:
    case SpecialCommand_Down:
    case SpecialCommand_Left:
    case SpecialCommand_Right: {
        const unsigned int d = unsigned(input->special_command) - unsigned(SpecialCommand_Up);
        Layout_AnimationItem* focused = ShownFocusedItem();
        // The focused item has the first say: if its own event variable handles the direction,
        // focus stays where it is.
        if (focused == nullptr || !focused->ApplyEventVariable(events[d]))
            FindNearestFocusItemFromCurrent(angles[d]);
        consumed = true;
        break;
    }
    default:
        break;
    }
    if (clicked != nullptr) {
        Click(clicked);
        consumed = true;
    }
    // A pause, back or confirm that found no item stays in the input for others to read; a
    // direction counts as used even when focus did not move.
    if (consumed && !layout->keep_input)
        input->special_command = SpecialCommand_None;
}

// The click variable is applied before the URL opens and the keyboard changes. Clicking an item
// that is not editable closes a keyboard opened for another one.
void Layout_Animation::Click(Layout_AnimationItem* item)
{
    item->ApplyEventVariable(LayoutEventID_OnClick);
    if (item->layout_item != nullptr)
        OpenURL(item->layout_item->url.c_str());
    ShowKeyboard(item->editable != 0 ? item : nullptr);
}

Layout_AnimationItem* Layout_Animation::FindCommandItem(uint32_t command) const
{
    // Searches from the front, like touches do, so of several clickable items with the same
    // command the last in the list wins.
    for (unsigned int i = items.Count(); i-- > 0;) {
        Layout_AnimationItem* item = Item(i);
        if (item->special_command == command && item->IsClickable())
            return item;
    }
    return nullptr;
}

Layout_AnimationItem* Layout_Animation::ShownFocusedItem() const
{
    if (focused_item == nullptr || focused_item->IsInert() || !(focused_item->current_values.alpha.value > 0.0f))
        return nullptr;
    return focused_item;
}

void Layout_Animation::FindNearestFocusItemFromCurrent(float angle)
{
    Layout_AnimationItem* from = ShownFocusedItem();
    if (from == nullptr) {
        FocusNext(0);
        return;
    }
    // Distances stay squared, so this limit means that candidates 1000 units away or farther are
    // not considered.
    float best_distance = 1000000.0f;
    float angle_limit = 85.0f;
    Layout_AnimationItem* best = nullptr;
    const Vector3D<float>& f = from->current_values.final_position;
    for (unsigned int i = 0; i < items.Count(); ++i) {
        Layout_AnimationItem* c = Item(i);
        if (c == from || c->IsInert() || !c->can_focus || !c->IsClickable())
            continue;
        const Vector3D<float>& cp = c->current_values.final_position;
        const float dx = f.x - cp.x, dy = f.y - cp.y;
        const float hw = c->current_values.size.x.value * 0.5f, hh = c->current_values.size.y.value * 0.5f;
        // The centre, then the nearest of the four corners of the candidate's box.
        float d = dx * dx + dy * dy;
        float deviation = GetAngleDif_Deg(angle, DirectionOf(dx, dy));
        // Each entry is the vector from a corner to the focused item. A box 100 x 20 centred 300
        // to the right has dx = -300; its near corners give 250 x 250 + 10 x 10 = 62600 against
        // 90000 for the centre, so wide items count by their near edge.
        const float corners[4][2] = {{dx - hw, dy - hh}, {dx + hw, dy - hh}, {dx - hw, dy + hh}, {dx + hw, dy + hh}};
        for (const auto& k : corners) {
            const float dk = k[0] * k[0] + k[1] * k[1];
            if (dk < d) {
                d = dk;
                deviation = GetAngleDif_Deg(angle, DirectionOf(k[0], k[1]));
            }
        }
        // A nearer candidate wins only if it is not much further off the asked direction than the
        // best so far: after one at 20 degrees the limit is 45. From 50 degrees on the fixed 75 is
        // the tighter bound. On equal distance the earlier item stays.
        if (d < best_distance && deviation < 75.0f && deviation <= angle_limit) {
            best = c;
            best_distance = d;
            angle_limit = deviation + 25.0f;
        }
    }
    // With nothing in that direction, focus steps through the list instead: up (0) and left (-90)
    // go backwards, down (180) and right (90) forwards.
    if (best != nullptr)
        SetFocusedItem(best);
    else
        FocusNext(angle <= 45.0f ? -1 : 1);
}

void Layout_Animation::SetFocusedItem(Layout_AnimationItem* item)
{
    if (item == focused_item)
        return;
    focused_item = item;
    if (item != edited_item)
        ShowKeyboard(nullptr);
}

// Clears the focus, then walks the list in a circle. The starting item is tried last, so it can
// get the focus back; if nothing qualifies, or the list is empty, no item is focused.
void Layout_Animation::FocusNext(int direction)
{
    const int n = int(items.Count());
    int i = 0;
    if (focused_item != nullptr) {
        for (int k = 0; k < n; ++k) {
            if (items[unsigned(k)] == focused_item) {
                i = k;
                break;
            }
        }
        SetFocusedItem(nullptr);
    }
    const int step = direction == -1 ? -1 : 1;
    // One before the start, so that the first advance lands on item 0.
    if (direction == 0)
        i = -1;
    auto advance = [n, step](int at) {
        at += step;
        if (at >= n)
            return 0;
        if (at < 0)
            return n - 1;
        return at;
    };

    // Items with a focus highlight of their own are preferred; an item that is
    // not shown takes no focus.
    Layout_AnimationItem* chosen = nullptr;
    for (int c = 0, at = i; c < n && chosen == nullptr; ++c) {
        at = advance(at);
        Layout_AnimationItem* item = Item(unsigned(at));
        if (item->can_focus && item->focus_item != 0 && item->focus_item != item->name_hash &&
            item->current_values.alpha.value > 0.0f)
            chosen = item;
    }
    for (int c = 0, at = i; c < n && chosen == nullptr; ++c) {
        at = advance(at);
        Layout_AnimationItem* item = Item(unsigned(at));
        if (item->can_focus && item->IsClickable())
            chosen = item;
    }
    if (chosen != nullptr)
        SetFocusedItem(chosen);
}

void Layout_Animation::ShowKeyboard(Layout_AnimationItem* item)
{
    // Returning early for the item already being edited keeps SetKeyboardText from resetting what
    // has been typed.
    if (item == edited_item)
        return;
    edited_item = item;
    if (item == nullptr) {
        // The qualifier is needed: inside the class the plain name means this method, which hides
        // the free function.
        QM::ShowKeyboard(0);
        return;
    }
    QM::ShowKeyboard(1);
    if (item->layout_item != nullptr)
        SetKeyboardText(layout->ReturnStringToModify(item->layout_item->text));
    else
        SetKeyboardText(TString::EmptyString());
}

Layout_TouchSlot* Layout_Animation::IsObjectAlreadyTouched(const Layout_AnimationItem* item)
{
    for (Layout_TouchSlot& slot : touches) {
        if (slot.item == nullptr)
            break;
        if (slot.item == item)
            return &slot;
    }
    return nullptr;
}

// Only the slots are emptied; the items get no leave event or click from this.
void Layout_Animation::ClearLastOverItem()
{
    for (Layout_TouchSlot& slot : touches)
        slot = Layout_TouchSlot();
}

}  // namespace QM
