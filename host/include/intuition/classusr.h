// What users of the object system see: objects, messages and the root methods.
#pragma once
#include "exec/types.h"
#include "utility/tagitem.h"

// An object is known by a pointer to it; its class record lies in a header just before it.
typedef ULONG Object;
typedef const char* ClassID;

// Message fields that a caller may pass as a list of words (DoMethod) are word-aligned, so a
// message built from an IPTR array and a message built as a record agree.
#ifdef __cplusplus
#define STACKED alignas(IPTR)
#else
#define STACKED _Alignas(IPTR)
#endif

typedef struct _Msg _Msg;
struct _Msg {
    STACKED ULONG MethodID;
};
typedef _Msg* Msg;

// Public class names.
#define ROOTCLASS "rootclass"
#define IMAGECLASS "imageclass"
#define FRAMEICLASS "frameiclass"
#define SYSICLASS "sysiclass"
#define FILLRECTCLASS "fillrectclass"
#define GADGETCLASS "gadgetclass"
#define PROPGCLASS "propgclass"
#define STRGCLASS "strgclass"
#define BUTTONGCLASS "buttongclass"
#define FRBUTTONCLASS "frbuttonclass"
#define GROUPGCLASS "groupgclass"
#define ICCLASS "icclass"
#define MODELCLASS "modelclass"
#define ITEXTICLASS "itexticlass"
#define POINTERCLASS "pointerclass"

ZARN_ENUM(ULONG) {
    OM_Dummy = 0x100,
    OM_NEW = 0x101,
    OM_DISPOSE = 0x102,
    OM_SET = 0x103,
    OM_GET = 0x104,
    OM_ADDTAIL = 0x105,
    OM_REMOVE = 0x106,
    OM_NOTIFY = 0x107,
    OM_UPDATE = 0x108,
    OM_ADDMEMBER = 0x109,
    OM_REMMEMBER = 0x10A,
};

typedef struct GadgetInfo GadgetInfo;
typedef struct List List;

// OM_NEW, OM_SET
typedef struct opSet opSet;
struct opSet {
    STACKED ULONG MethodID;
    TagItem* ops_AttrList;
    GadgetInfo* ops_GInfo;   // OM_NEW: NULL
};

// OM_NOTIFY, OM_UPDATE
typedef struct opUpdate opUpdate;
struct opUpdate {
    STACKED ULONG MethodID;
    TagItem* opu_AttrList;
    GadgetInfo* opu_GInfo;
    STACKED ULONG opu_Flags;  // OPUF_
};
ZARN_ENUM(ULONG) { OPUF_INTERIM = 1 << 0 };

// OM_GET
typedef struct opGet opGet;
struct opGet {
    STACKED ULONG MethodID;
    STACKED ULONG opg_AttrID;
    IPTR* opg_Storage;
};

// OM_ADDTAIL
typedef struct opAddTail opAddTail;
struct opAddTail {
    STACKED ULONG MethodID;
    List* opat_List;
};

// OM_ADDMEMBER, OM_REMMEMBER
typedef struct opMember opMember;
struct opMember {
    STACKED ULONG MethodID;
    Object* opam_Object;
};
#define opAddMember opMember
