// graphics' tag form (graphics/graphics.h): it gathers its arguments into a list and calls the
// list form.
#include "graphics/graphics.h"
#include "utility/tagargs.h"

LONG ObtainBestPen(ColorMap* cm, ULONG r, ULONG g, ULONG b, IPTR tag1, ...) {
    HOST_TAG_ARGS(tags, tag1);
    return ObtainBestPenA(cm, r, g, b, tags);
}
