#pragma once

#include <array>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "oslib/exec/types.h"

// Tag lists: pairs of a tag and its datum, ended by TAG_DONE.
typedef uint32 Tag;
struct TagItem {
    Tag ti_Tag;
    uintptr_t ti_Data;
};
enum : Tag { TAG_DONE = 0, TAG_END = 0, TAG_IGNORE = 1, TAG_USER = 0x80000000u };

// The datum of the first item with the tag, or the default.
uintptr_t GetTagData(Tag tag, uintptr_t default_value, const struct TagItem* tags);

namespace osl {

template <typename T>
uintptr_t TagDatum(T value)
{
    if constexpr (std::is_pointer<T>::value)
        return reinterpret_cast<uintptr_t>(value);
    else
        return static_cast<uintptr_t>(value);
}

// The varargs forms of the system calls pass tags and data of mixed widths;
// here they are gathered into a real list before the "A" form is called.
template <typename... Args>
std::vector<TagItem> MakeTagList(Args... args)
{
    const uintptr_t words[] = {TagDatum(args)..., 0, 0};
    std::vector<TagItem> list;
    for (std::size_t i = 0; i + 1 < sizeof words / sizeof words[0]; i += 2) {
        if (Tag(words[i]) == TAG_DONE)
            break;
        list.push_back(TagItem{Tag(words[i]), words[i + 1]});
    }
    list.push_back(TagItem{TAG_DONE, 0});
    return list;
}

// The same list on the stack, for calls made many times a frame: tag and
// datum pairs followed by TAG_DONE (the caller's own TAG_DONE is optional).
template <typename... Args>
std::array<TagItem, sizeof...(Args) / 2 + 1> MakeTagArray(Args... args)
{
    const uintptr_t words[] = {TagDatum(args)..., 0, 0};
    std::array<TagItem, sizeof...(Args) / 2 + 1> list{};
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < sizeof words / sizeof words[0] && n + 1 < list.size(); i += 2) {
        if (Tag(words[i]) == TAG_DONE)
            break;
        list[n++] = TagItem{Tag(words[i]), words[i + 1]};
    }
    list[n] = TagItem{TAG_DONE, 0};
    return list;
}

}  // namespace osl

// A call-back record: h_Entry is called with the hook, an object and a message.
struct Hook {
    uint32 (*h_Entry)(struct Hook* hook, APTR object, APTR message) = nullptr;
    APTR h_SubEntry = nullptr;
    APTR h_Data = nullptr;
};
uint32 CallHookPkt(struct Hook* hook, APTR object, APTR message);
