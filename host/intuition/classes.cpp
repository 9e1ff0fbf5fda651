// The object system: classes, objects, method dispatch, and rootclass.
#include "intuition_private.h"
#include "utility/utility.h"

namespace {

// Dispatches object messages through class hooks and keeps the list in which classes are found by
// name. NewObjectA sends OM_NEW to a class, whose dispatcher passes it up with DoSuperMethodA
// until rootDispatch allocates one block for the whole class chain. Later messages enter at the
// object's own class and climb the same way. Object and subclass counts, changed under the
// intuition lock, keep FreeClass from freeing a class still in use. A superclass must exist before
// its subclasses are made and must outlive them.
std::vector<IClass*> gPublicClasses;  // under the intuition lock
std::vector<IClass*> gBuiltIn;        // made at start, freed at the end

IPTR callDispatcher(IClass* cl, Object* o, Msg msg) {
    if (!cl || !cl->cl_Dispatcher.h_Entry) return 0;
    return cl->cl_Dispatcher.h_Entry(&cl->cl_Dispatcher, o, msg);
}

// rootclass: allocation, the object list link, and nothing else.
IPTR rootDispatch(Hook* hook, APTR obj, APTR message) {
    // This cast, like callDispatcher passing &cl->cl_Dispatcher, relies on the hook being the
    // first member of IClass.
    auto* cl = (IClass*)hook;
    auto* msg = (Msg)message;
    switch (msg->MethodID) {
        case OM_NEW: {
            // On OM_NEW the object argument is the class being made (the true class).
            auto* trueClass = (IClass*)obj;
            // The size comes from the true class, not from rootclass, so one block holds the
            // header and the instance data of each class in the chain. The block is cleared, so
            // subclasses start from zeroed data.
            ULONG size = SIZEOF_INSTANCE(trueClass);
            auto* header = (_Object*)AllocVec(size, MEMF_CLEAR | MEMF_PUBLIC);
            if (!header) return 0;
            header->o_Class = trueClass;
            {
                IntuitionLock lock;
                trueClass->cl_ObjectCount++;
            }
            // Callers get the address just past the header; _OBJECT() steps back to the header
            // when it is needed.
            return (IPTR)BASEOBJECT(header);
        }
        case OM_DISPOSE: {
            _Object* header = _OBJECT(obj);
            {
                // The count is reached through header->o_Class, so this must come before FreeVec.
                // The test for zero keeps the unsigned count from wrapping.
                IntuitionLock lock;
                if (header->o_Class->cl_ObjectCount) header->o_Class->cl_ObjectCount--;
            }
            FreeVec(header);
            return 0;
        }
        case OM_ADDTAIL: {
            auto* m = (opAddTail*)msg;
            AddTail(m->opat_List, (Node*)&_OBJECT(obj)->o_Node);
            return 0;
        }
        case OM_REMOVE:
            Remove((Node*)&_OBJECT(obj)->o_Node);
            return 0;
        case OM_SET:
        case OM_UPDATE:
        case OM_NOTIFY:
            return 0;
        case OM_GET:
            return 0;
        default:
            (void)cl;
            return 0;
    }
}

}  // namespace

IClass* intuition_find_class(ClassID id) {
    if (!id) return nullptr;
    // MakeClass calls this with the lock already held, so the lock has to nest on one task.
    IntuitionLock lock;
    for (IClass* c : gPublicClasses) {
        if (c->cl_ID && strcmp(c->cl_ID, id) == 0) return c;
    }
    return nullptr;
}

IClass* MakeClass(ClassID classID, ClassID superClassID, IClass* superClassPtr, ULONG instanceSize, ULONG) {
    IntuitionLock lock;
    IClass* super = superClassPtr ? superClassPtr : intuition_find_class(superClassID);
    // Only rootclass may be made without a superclass; any other class whose superclass isn't
    // found is refused.
    bool isRoot = classID && strcmp(classID, ROOTCLASS) == 0 && !super;
    if (!super && !isRoot) return nullptr;
    if (instanceSize > 0xFFFF) return nullptr;
    // Each class's data starts where its superclass's data ends. With a superclass at offset 0 and
    // size 40, a subclass of size 12 gets offset 40 and its objects carry 52 bytes of instance
    // data.
    ULONG offset = super ? (ULONG)super->cl_InstOffset + super->cl_InstSize : 0;
    // Offset and size are stored as 16-bit words, so a chain whose total passes 0xFFFF is refused
    // before the casts below could cut it short.
    if (offset + instanceSize > 0xFFFF) return nullptr;
    auto* cl = (IClass*)AllocVec(sizeof(IClass), MEMF_CLEAR | MEMF_PUBLIC);
    if (!cl) return nullptr;
    cl->cl_Super = super;
    // Only the pointer is kept, so the name must stay valid as long as the class does.
    cl->cl_ID = classID;
    cl->cl_InstOffset = (UWORD)offset;
    cl->cl_InstSize = (UWORD)instanceSize;
    if (super) super->cl_SubclassCount++;
    return cl;
}

void AddClass(IClass* cl) {
    if (!cl) return;
    IntuitionLock lock;
    // The flag makes a second call do nothing, so a class is listed at most once.
    if (cl->cl_Flags & CLF_INLIST) return;
    gPublicClasses.push_back(cl);
    cl->cl_Flags |= CLF_INLIST;
}

void RemoveClass(IClass* cl) {
    if (!cl) return;
    IntuitionLock lock;
    for (size_t i = 0; i < gPublicClasses.size(); ++i) {
        if (gPublicClasses[i] == cl) {
            gPublicClasses.erase(gPublicClasses.begin() + (long)i);
            break;
        }
    }
    cl->cl_Flags &= ~CLF_INLIST;
}

BOOL FreeClass(IClass* cl) {
    if (!cl) return FALSE;
    IntuitionLock lock;
    // Live objects still point at the class and subclasses still call it through cl_Super, so
    // either one blocks the free and the class stays as it was.
    if (cl->cl_ObjectCount || cl->cl_SubclassCount) return FALSE;
    RemoveClass(cl);
    if (cl->cl_Super && cl->cl_Super->cl_SubclassCount) cl->cl_Super->cl_SubclassCount--;
    FreeVec(cl);
    return TRUE;
}

Object* NewObjectA(IClass* cl, ClassID classID, const TagItem* tags) {
    if (!cl) cl = intuition_find_class(classID);
    if (!cl) return nullptr;
    opSet msg{};
    msg.MethodID = OM_NEW;
    msg.ops_AttrList = (TagItem*)tags;
    msg.ops_GInfo = nullptr;
    // No object exists yet, so the class itself travels in the object argument; rootDispatch reads
    // it there to learn the size. A class pointer, when given, wins over classID.
    return (Object*)callDispatcher(cl, (Object*)cl, (Msg)&msg);
}

void DisposeObject(Object* o) {
    if (!o) return;
    _Msg msg{};
    msg.MethodID = OM_DISPOSE;
    callDispatcher(OCLASS(o), o, &msg);
}

IPTR DoMethodA(Object* o, Msg msg) {
    if (!o || !msg) return 0;
    return callDispatcher(OCLASS(o), o, msg);
}

IPTR DoSuperMethodA(IClass* cl, Object* o, Msg msg) {
    if (!cl || !o || !msg) return 0;
    // cl must be the class whose dispatcher is running, not the object's class. Starting from
    // OCLASS(o) instead would call the same dispatcher again for ever in a deeper subclass.
    return callDispatcher(cl->cl_Super, o, msg);
}

IPTR CoerceMethodA(IClass* cl, Object* o, Msg msg) {
    if (!cl || !o || !msg) return 0;
    return callDispatcher(cl, o, msg);
}

ULONG SetAttrsA(Object* o, const TagItem* tags) {
    if (!o) return 0;
    opSet msg{};
    msg.MethodID = OM_SET;
    msg.ops_AttrList = (TagItem*)tags;
    msg.ops_GInfo = nullptr;
    return (ULONG)DoMethodA(o, (Msg)&msg);
}

ULONG GetAttr(ULONG attrID, Object* o, IPTR* storage) {
    if (!o || !storage) return 0;
    opGet msg{};
    msg.MethodID = OM_GET;
    msg.opg_AttrID = attrID;
    msg.opg_Storage = storage;
    return (ULONG)DoMethodA(o, (Msg)&msg);
}

APTR NextObject(APTR objectPtrPtr) {
    if (!objectPtrPtr) return nullptr;
    auto** state = (MinNode**)objectPtrPtr;
    MinNode* node = *state;
    // The list's end marker is the node without a successor, so it ends the walk and isn't
    // returned as an object. The caller's state moves on before the object is handed out, which
    // lets the caller remove or dispose of it inside the loop.
    if (!node || !node->mln_Succ) return nullptr;
    *state = node->mln_Succ;
    return BASEOBJECT(node);
}

IClass* ObjectClass(Object* o) { return o ? OCLASS(o) : nullptr; }

void intuition_classes_init() {
    IntuitionLock lock;
    if (!gBuiltIn.empty()) return;
    IClass* (*makers[])() = {intuition_make_rootclass,    intuition_make_imageclass,  intuition_make_frameiclass,
                             intuition_make_sysiclass,    intuition_make_gadgetclass, intuition_make_propgclass,
                             intuition_make_buttongclass, intuition_make_strgclass,   intuition_make_icclass};
    // The order of the table matters: a maker looks up its superclass by name, so that class must
    // already have gone through AddClass.
    for (auto make : makers) {
        IClass* cl = make();
        if (!cl) continue;
        AddClass(cl);
        gBuiltIn.push_back(cl);
    }
}

void intuition_classes_cleanup() {
    IntuitionLock lock;
    // Subclasses first; a class with objects still alive stays (its objects would dangle).
    for (size_t i = gBuiltIn.size(); i-- > 0;) {
        IClass* cl = gBuiltIn[i];
        RemoveClass(cl);
        if (!cl->cl_ObjectCount && !cl->cl_SubclassCount) FreeClass(cl);
    }
    gBuiltIn.clear();
    gPublicClasses.clear();
}

IClass* intuition_make_rootclass() {
    IClass* cl = MakeClass(ROOTCLASS, nullptr, nullptr, 0, 0);
    if (cl) cl->cl_Dispatcher.h_Entry = rootDispatch;
    return cl;
}
