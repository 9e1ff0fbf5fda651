// intuition's tag forms for C callers (intuition/intuition_protos.h): each gathers its arguments
// into a list and calls the list form. C++ callers have templates instead.
#include "intuition/intuition_protos.h"
#include "exec/rawdofmt.h"
#include "utility/tagargs.h"

Screen* OpenScreenTags(const NewScreen* newScreen, IPTR tag1, ...) {
    HOST_TAG_ARGS(tags, tag1);
    return OpenScreenTagList(newScreen, tags);
}

Window* OpenWindowTags(const NewWindow* newWindow, IPTR tag1, ...) {
    HOST_TAG_ARGS(tags, tag1);
    return OpenWindowTagList(newWindow, tags);
}

void SetWindowPointer(Window* window, IPTR tag1, ...) {
    HOST_TAG_ARGS(tags, tag1);
    SetWindowPointerA(window, tags);
}

ULONG SetGadgetAttrs(Gadget* gadget, Window* window, Requester* requester, IPTR tag1, ...) {
    HOST_TAG_ARGS(tags, tag1);
    return SetGadgetAttrsA(gadget, window, requester, tags);
}

Object* NewObject(IClass* classPtr, ClassID classID, IPTR tag1, ...) {
    HOST_TAG_ARGS(tags, tag1);
    return NewObjectA(classPtr, classID, tags);
}

ULONG SetAttrs(Object* object, IPTR tag1, ...) {
    HOST_TAG_ARGS(tags, tag1);
    return SetAttrsA(object, tags);
}

// The values are as many as the text and the gadget texts format, in that order.
LONG EasyRequest(Window* window, const EasyStruct* easyStruct, ULONG* idcmpPtr, ...) {
    ULONG count = 0;
    if (easyStruct) count = RawDoFmtCount(easyStruct->es_TextFormat) + RawDoFmtCount(easyStruct->es_GadgetFormat);
    IPTR values[count + 1];
    va_list args;
    va_start(args, idcmpPtr);
    for (ULONG i = 0; i < count; ++i) values[i] = va_arg(args, IPTR);
    va_end(args);
    values[count] = 0;
    return EasyRequestArgs(window, easyStruct, idcmpPtr, values);
}
