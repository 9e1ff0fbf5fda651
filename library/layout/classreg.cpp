#include "layout/classreg.h"

#include "core/libdata.h"
#include "exec/exec.h"
#include "intuition/intuition_protos.h"
#include "libraries/zarn5/classes.h"

namespace {

// Two public classes of one name would make NewObject by name ambiguous. A private class over
// the name exists exactly when the name is public.
bool public_class_exists(const char* name) {
    IClass* probe = MakeClass(nullptr, name, nullptr, 0, 0);
    if (!probe) return false;
    FreeClass(probe);
    return true;
}

}  // namespace

IClass* init_class(LibData* data, const char* name, const char* super, HOOKFUNC dispatcher, UWORD data_size) {
    if (!name || public_class_exists(name)) return nullptr;
    auto* libs = static_cast<BoopsiLibs*>(AllocVec(sizeof(BoopsiLibs), MEMF_CLEAR | MEMF_PUBLIC));
    if (!libs) return nullptr;
    libs->IntuitionBase = IntuitionBase;
    libs->GfxBase = GfxBase;
    libs->UtilityBase = UtilityBase;
    libs->LayersBase = LayersBase;
    libs->data = data;
    IClass* cl = MakeClass(name, super, nullptr, data_size, 0);
    if (!cl) {
        FreeVec(libs);
        return nullptr;
    }
    cl->cl_Dispatcher.h_Entry = dispatcher;
    cl->cl_Dispatcher.h_Data = libs;
    AddClass(cl);
    return cl;
}

void class_free(IClass* cl) {
    if (!cl) return;
    APTR libs = cl->cl_Dispatcher.h_Data;
    if (FreeClass(cl)) FreeVec(libs);
}
