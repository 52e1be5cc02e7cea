/*
 * Searches tag lists and runs call-back hooks, both tolerating null input.
 */
#include "oslib/utility/tagitem.h"

uintptr_t GetTagData(Tag tag, uintptr_t default_value, const struct TagItem* tags)
{
    for (; tags != nullptr && tags->ti_Tag != TAG_DONE; ++tags) {
        if (tags->ti_Tag == tag)
            return tags->ti_Data;
    }
    return default_value;
}

uint32 CallHookPkt(struct Hook* hook, APTR object, APTR message)
{
    // The answer 0 may mean no hook, or come from the hook itself.
    return hook != nullptr && hook->h_Entry != nullptr ? hook->h_Entry(hook, object, message) : 0;
}
