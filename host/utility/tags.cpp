// Tag lists: TAG_DONE ends a list, TAG_IGNORE is passed over, TAG_MORE continues at another list,
// TAG_SKIP passes over itself and the next ti_Data items.
#include "exec/exec.h"
#include "utility/utility.h"

// The functions here walk a list through NextTagItem, which resolves the system tags and moves the
// caller's pointer past the item it returns. At the end it sets that pointer to null, so a further
// call gives null again. Lookups, cloning and flag packing therefore see ordinary tags alone, and
// a null list behaves as an empty one.
TagItem* NextTagItem(const TagItem** tagListPtr) {
    if (!tagListPtr || !*tagListPtr) return nullptr;
    const TagItem* tag = *tagListPtr;
    for (;;) {
        switch (tag->ti_Tag) {
        case TAG_DONE:
            *tagListPtr = nullptr;
            return nullptr;
        case TAG_IGNORE:
            ++tag;
            break;
        case TAG_MORE:
            // A null link ends the list just as TAG_DONE does.
            tag = reinterpret_cast<const TagItem*>(tag->ti_Data);
            if (!tag) {
                *tagListPtr = nullptr;
                return nullptr;
            }
            break;
        case TAG_SKIP:
            // With ti_Data 2 the walk moves three items on.
            tag += tag->ti_Data + 1;
            break;
        default:
            *tagListPtr = tag + 1;
            return const_cast<TagItem*>(tag);
        }
    }
}

// The list pointer is this function's own copy, so the caller's does not move. The first match
// wins.
TagItem* FindTagItem(ULONG tagValue, const TagItem* tagList) {
    while (TagItem* tag = NextTagItem(&tagList))
        if (tag->ti_Tag == tagValue) return tag;
    return nullptr;
}

IPTR GetTagData(ULONG tagValue, IPTR defaultVal, const TagItem* tagList) {
    const TagItem* tag = FindTagItem(tagValue, tagList);
    return tag ? tag->ti_Data : defaultVal;
}

// The clone is one flat list (TAG_MORE chains followed, system tags dropped), freed with FreeTagItems.
TagItem* CloneTagItems(const TagItem* tagList) {
    ULONG count = 0;
    // Counts with a separate pointer, because tagList must still be at the start for the copying
    // pass.
    for (const TagItem* walk = tagList; NextTagItem(&walk);) ++count;
    // The extra item is for the closing TAG_DONE, so an empty list still gives a valid clone.
    auto* clone = static_cast<TagItem*>(AllocVec((count + 1) * sizeof(TagItem), MEMF_PUBLIC));
    if (!clone) return nullptr;
    ULONG i = 0;
    while (TagItem* tag = NextTagItem(&tagList)) clone[i++] = *tag;
    clone[i] = TagItem{TAG_DONE, 0};
    return clone;
}

void FreeTagItems(TagItem* tagList) { FreeVec(tagList); }

// Tags apply in list order, so a later one overrides an earlier one, and tags missing from boolMap
// change nothing. With flags 5 and a map value of 4, a zero ti_Data gives 1.
ULONG PackBoolTags(ULONG initialFlags, const TagItem* tagList, const TagItem* boolMap) {
    while (TagItem* tag = NextTagItem(&tagList))
        if (const TagItem* map = FindTagItem(tag->ti_Tag, boolMap)) {
            if (tag->ti_Data)
                initialFlags |= static_cast<ULONG>(map->ti_Data);
            else
                initialFlags &= ~static_cast<ULONG>(map->ti_Data);
        }
    return initialFlags;
}
