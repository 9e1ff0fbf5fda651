// A window's plain list of BOOPSI objects (added with OM_ADDTAIL): freed in one call, gadgets
// found again by id.
#include <cstring>

#include "exec/exec.h"
#include "intuition/intuition_protos.h"
#include "libraries/zarn5.h"

// Disposes of every object of the list and empties it.
// list: the list.
extern "C" void L_BOOPSIFree(List* list) {
    if (!list) return;
    APTR state = list->lh_Head;
    while (Object* obj = static_cast<Object*>(NextObject(&state))) DisposeObject(obj);
    NewList(list);
}

// Searches a list of system objects for the gadget with that id.
// list: the list; id: the gadget id.
// Returns the gadget, or NULL.
extern "C" Gadget* L_FindBOOPSIGadget(List* list, UWORD id) {
    if (!list) return nullptr;
    APTR state = list->lh_Head;
    while (Object* obj = static_cast<Object*>(NextObject(&state))) {
        IClass* super = ObjectClass(obj)->cl_Super;
        if (!super || !super->cl_ID || strcmp(super->cl_ID, GADGETCLASS) != 0) continue;
        auto* gadget = reinterpret_cast<Gadget*>(obj);
        if (gadget->GadgetID == id) return gadget;
    }
    return nullptr;
}
