#pragma once

#include "oslib/utility/tagitem.h"

// application.library: the registry of running programs.
enum : Tag {
    APPATTR_AllowsBlanker = TAG_USER + 0x10,
};

// Sets attributes of a registered program; FALSE for an id of 0.
BOOL SetApplicationAttrsA(uint32 app_id, const struct TagItem* tags);

template <typename... Args>
BOOL SetApplicationAttrs(uint32 app_id, Args... tags)
{
    return SetApplicationAttrsA(app_id, osl::MakeTagList(tags...).data());
}

namespace osl {

// Test seam: whether the last blanker attribute allowed the screen blanker.
bool BlankerAllowed();

}  // namespace osl
