// Classes of the object system.
#pragma once
#include "exec/libraries.h"
#include "utility/hooks.h"
#include "intuition/classusr.h"

typedef struct IClass IClass;
struct IClass {
    Hook cl_Dispatcher;     // h_Entry(class, object, message)
    ULONG cl_Reserved;
    IClass* cl_Super;
    ClassID cl_ID;          // public name, or NULL for a private class
    UWORD cl_InstOffset;    // where this class's instance data begins in an object
    UWORD cl_InstSize;
    IPTR cl_UserData;
    ULONG cl_SubclassCount;
    ULONG cl_ObjectCount;
    ULONG cl_Flags;         // CLF_
};
typedef IClass Class;
ZARN_ENUM(ULONG) { CLF_INLIST = 0x00000001 };

// The header before every object.
typedef struct _Object _Object;
struct _Object {
    MinNode o_Node;         // OM_ADDTAIL links objects through it
    IClass* o_Class;
};

#define _OBJ(o) ((_Object*)(o))
#define BASEOBJECT(_obj) ((Object*)(_OBJ(_obj) + 1))
#define _OBJECT(o) (_OBJ(o) - 1)
#define OCLASS(o) ((_OBJECT(o))->o_Class)
#define INST_DATA(cl, o) ((void*)(((UBYTE*)(o)) + (cl)->cl_InstOffset))
#define SIZEOF_INSTANCE(cl) ((cl)->cl_InstOffset + (cl)->cl_InstSize + sizeof(_Object))

// A class library (a library whose base carries its class).
typedef struct ClassLibrary ClassLibrary;
struct ClassLibrary {
    Library cl_Lib;
    UWORD cl_Pad;
    IClass* cl_Class;
};
