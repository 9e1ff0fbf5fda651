/* The object system and the system requesters called as a C program calls them: through the tag
 * forms and the message forms of intuition's C header. */
#include "intuition/intuition_protos.h"

/* A gadget made and changed through the tag forms, read back through DoMethod messages. */
BOOL c_gadget_from_tags(IPTR* left, IPTR* id) {
    Object* gadget = NewObject(NULL, GADGETCLASS, (IPTR)GA_ID, (IPTR)7, (IPTR)GA_Left, (IPTR)3, (IPTR)TAG_DONE);
    if (!gadget) return FALSE;
    SetAttrs(gadget, (IPTR)GA_ID, (IPTR)9, (IPTR)TAG_DONE);
    BOOL got = DoMethod(gadget, (IPTR)OM_GET, (IPTR)GA_Left, (IPTR)left) &&
               DoMethod(gadget, (IPTR)OM_GET, (IPTR)GA_ID, (IPTR)id);
    DisposeObject(gadget);
    return got;
}

/* The values follow in the order the text and then the gadget texts format them. */
LONG c_easy_request(void) {
    EasyStruct es = {sizeof(EasyStruct), 0, "Trouble", "Disk %s is full (%ld left)", "%s|Cancel"};
    return EasyRequest(NULL, &es, NULL, (IPTR) "Work", (IPTR)12, (IPTR) "Retry");
}
