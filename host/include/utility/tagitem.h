#pragma once
#include "exec/types.h"

typedef struct TagItem TagItem;
struct TagItem {
    ULONG ti_Tag;
    IPTR ti_Data;
};

ZARN_ENUM(ULONG) {
    TAG_DONE = 0,
    TAG_END = 0,
    TAG_IGNORE = 1,
    TAG_MORE = 2,   // ti_Data points to another tag list
    TAG_SKIP = 3,   // skip this and the next ti_Data items
    TAG_USER = 0x80000000u,
};

ZARN_ENUM(ULONG) { TAGFILTER_AND = 0, TAGFILTER_NOT = 1 };

// The tag forms of the calls that take a tag list (OpenWindowTags beside OpenWindowTagList, ...)
// take the list as their arguments: tag, value, tag, value, ..., TAG_DONE; a TAG_MORE pair ends
// them as it ends a list. C++ callers get templates that make the list from arguments of any
// type. C callers get variadic functions that read every tag and every value as an IPTR (the
// platform's word, as wide as a pointer), so a C caller casts each to IPTR, e.g.
//     OpenWindowTags(NULL, (IPTR)WA_Width, (IPTR)200, (IPTR)WA_Title, (IPTR)"Files", (IPTR)TAG_DONE);

#ifdef __cplusplus
#include <array>

// A tag list built from a list of words (tag, data, ..., TAG_DONE), for the tag-list functions'
// list-of-words forms.
template <typename... A>
inline auto host_tags_of(A... words) {
    const IPTR v[] = {(IPTR)words..., 0, 0};
    std::array<TagItem, (sizeof...(A) + 2) / 2> tags{};
    for (size_t i = 0; i < tags.size(); ++i) {
        tags[i].ti_Tag = (ULONG)v[2 * i];
        tags[i].ti_Data = v[2 * i + 1];
    }
    return tags;
}
#endif
