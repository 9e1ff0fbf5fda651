// asl's tag forms for C callers (libraries/asl.h): each gathers its arguments into a list and
// calls the list form. C++ callers have templates instead.
#include "libraries/asl.h"
#include "utility/tagargs.h"

APTR AllocAslRequestTags(ULONG reqType, IPTR tag1, ...) {
    HOST_TAG_ARGS(tags, tag1);
    return AllocAslRequest(reqType, tags);
}

BOOL AslRequestTags(APTR requester, IPTR tag1, ...) {
    HOST_TAG_ARGS(tags, tag1);
    return AslRequest(requester, tags);
}
