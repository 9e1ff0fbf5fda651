/* A tag form written in C, as the host's own are: it hands back the list its arguments make. */
#include <string.h>

#include "utility/tagargs.h"

size_t tag_args_probe(TagItem* out, size_t room, IPTR tag1, ...) {
    HOST_TAG_ARGS(tags, tag1);
    memcpy(out, tags, (tags_count < room ? tags_count : room) * sizeof(TagItem));
    return tags_count;
}
