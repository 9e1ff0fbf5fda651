// The arguments of a tag form (OpenWindowTags and its kind) as a tag list, for the C functions
// that take them. The arguments are IPTR words (utility/tagitem.h): a tag and its value, pair
// after pair, up to TAG_DONE, or up to a TAG_MORE pair, which ends the arguments as it ends any
// tag list.
#pragma once
#include <stdarg.h>
#include <stddef.h>

#include "utility/tagitem.h"

// The items the arguments after `tag1` make, the closing TAG_DONE counted.
size_t host_tag_args_count(IPTR tag1, va_list args);
// Copies them into `tags` (room for that count) and closes the list with TAG_DONE.
void host_tag_args_copy(TagItem* tags, IPTR tag1, va_list args);

// Declares `tags`, the calling function's arguments from `tag1` on, as a tag list on its stack.
#define HOST_TAG_ARGS(tags, tag1)                                   \
    va_list tags##_args;                                            \
    va_start(tags##_args, tag1);                                    \
    size_t tags##_count = host_tag_args_count(tag1, tags##_args);   \
    va_end(tags##_args);                                            \
    TagItem tags[tags##_count];                                     \
    va_start(tags##_args, tag1);                                    \
    host_tag_args_copy(tags, tag1, tags##_args);                    \
    va_end(tags##_args)
