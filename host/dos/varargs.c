// dos' tag form for C callers (dos/dostags.h): it gathers its arguments into a list and calls
// the list form. C++ callers pass an initializer list instead.
#include "dos/dostags.h"
#include "utility/tagargs.h"

Process* CreateNewProcTags(IPTR tag1, ...) {
    HOST_TAG_ARGS(tags, tag1);
    return CreateNewProc(tags);
}
