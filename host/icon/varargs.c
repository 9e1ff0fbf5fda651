// icon.library's tag form for C callers (workbench/icon.h): it gathers its arguments into a list
// and calls the list form. C++ callers have a template instead.
#include "workbench/icon.h"
#include "utility/tagargs.h"

DiskObject* GetIconTags(CONST_STRPTR name, IPTR tag1, ...) {
    HOST_TAG_ARGS(tags, tag1);
    return GetIconTagList(name, tags);
}
