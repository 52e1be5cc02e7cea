// Focus, the on-screen keyboard and the touch table of an animation.
#include "engine/core/Keyboard.h"
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutAnimation.h"

namespace QM {

// The touch, drag and special-command handling is not written yet: input
// does not reach the items.
void Layout_Animation::UpdateInput(Input* input, Layout_AnimationItem* focused_before)
{
    (void)input;
    (void)focused_before;
}

void Layout_Animation::SetFocusedItem(Layout_AnimationItem* item)
{
    if (item == focused_item)
        return;
    focused_item = item;
    if (item != edited_item)
        ShowKeyboard(nullptr);
}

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

    // Items with a focus highlight of their own are preferred, visible or not.
    Layout_AnimationItem* chosen = nullptr;
    for (int c = 0, at = i; c < n && chosen == nullptr; ++c) {
        at = advance(at);
        Layout_AnimationItem* item = Item(unsigned(at));
        if (item->can_focus && item->focus_item != 0 && item->focus_item != item->name_hash)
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
    if (item == edited_item)
        return;
    edited_item = item;
    if (item == nullptr) {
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

void Layout_Animation::ClearLastOverItem()
{
    for (Layout_TouchSlot& slot : touches)
        slot = Layout_TouchSlot();
}

}  // namespace QM
