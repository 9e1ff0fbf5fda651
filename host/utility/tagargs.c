// Gathering a tag form's arguments into a tag list (tagargs.h).
#include "tagargs.h"

// Walks the same pairs twice, once to count and once to copy, so each call needs a va_list freshly
// started after tag1. The count starts at 1 for the closing TAG_DONE.
size_t host_tag_args_count(IPTR tag1, va_list args) {
    size_t count = 1;
    for (ULONG tag = (ULONG)tag1; tag != TAG_DONE; tag = (ULONG)va_arg(args, IPTR)) {
        (void)va_arg(args, IPTR);
        ++count;
        if (tag == TAG_MORE) break;
    }
    return count;
}

void host_tag_args_copy(TagItem* tags, IPTR tag1, va_list args) {
    for (ULONG tag = (ULONG)tag1; tag != TAG_DONE; tag = (ULONG)va_arg(args, IPTR)) {
        tags->ti_Tag = tag;
        tags->ti_Data = va_arg(args, IPTR);
        ++tags;
        // The TAG_MORE pair is already stored here, and nothing after it is read.
        if (tag == TAG_MORE) break;
    }
    tags->ti_Tag = TAG_DONE;
    tags->ti_Data = 0;
}
