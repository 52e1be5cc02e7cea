#include "oslib/utility/tagitem.h"

uintptr_t GetTagData(Tag tag, uintptr_t default_value, const struct TagItem* tags)
{
    for (; tags != nullptr && tags->ti_Tag != TAG_DONE; ++tags) {
        if (tags->ti_Tag == tag)
            return tags->ti_Data;
    }
    return default_value;
}
