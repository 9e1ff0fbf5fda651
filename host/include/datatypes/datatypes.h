// datatypes.library on the host: the records of a data type and the lookup of a file's type.
// The host knows a few formats by their first bytes; anything else readable is "binary".
#pragma once
#include "exec/lists.h"
#include "exec/nodes.h"
#include "exec/types.h"

typedef struct TagItem TagItem;

#ifndef MAKE_ID
#define MAKE_ID(a, b, c, d) (((ULONG)(a) << 24) | ((ULONG)(b) << 16) | ((ULONG)(c) << 8) | (ULONG)(d))
#endif

// Kinds of source for ObtainDataTypeA.
ZARN_ENUM(ULONG) { DTST_RAM = 1, DTST_FILE = 2, DTST_CLIPBOARD = 3, DTST_HOTLINK = 4, DTST_MEMORY = 5 };

// Groups.
ZARN_ENUM(ULONG) {
    GID_SYSTEM = MAKE_ID('s', 'y', 's', 't'),
    GID_TEXT = MAKE_ID('t', 'e', 'x', 't'),
    GID_DOCUMENT = MAKE_ID('d', 'o', 'c', 'u'),
    GID_SOUND = MAKE_ID('s', 'o', 'u', 'n'),
    GID_INSTRUMENT = MAKE_ID('i', 'n', 's', 't'),
    GID_MUSIC = MAKE_ID('m', 'u', 's', 'i'),
    GID_PICTURE = MAKE_ID('p', 'i', 'c', 't'),
    GID_ANIMATION = MAKE_ID('a', 'n', 'i', 'm'),
    GID_MOVIE = MAKE_ID('m', 'o', 'v', 'i'),
};

// dth_Flags: the kind of file.
ZARN_ENUM(UWORD) { DTF_BINARY = 0, DTF_ASCII = 1, DTF_IFF = 2, DTF_MISC = 3, DTF_TYPE_MASK = 0xF };

typedef struct DataTypeHeader DataTypeHeader;
struct DataTypeHeader {
    STRPTR dth_Name;       // "ILBM"
    STRPTR dth_BaseName;   // "ilbm"
    STRPTR dth_Pattern;
    WORD* dth_Mask;
    ULONG dth_GroupID;     // GID_
    ULONG dth_ID;          // four lower-case characters, big-endian
    WORD dth_MaskLen;
    WORD dth_Pad;
    UWORD dth_Flags;
    UWORD dth_Priority;
};

typedef struct DataType DataType;
struct DataType {
    Node dtn_Node1;
    Node dtn_Node2;
    DataTypeHeader* dtn_Header;
    List dtn_ToolList;
    STRPTR dtn_FunctionName;
    TagItem* dtn_AttrList;
    ULONG dtn_Length;      // size of this record
};

#define HOST_TABLE "datatypes/datatypes.def"
#include "exec/host_offsets.h"

ZARN_C_BEGIN

// DTST_FILE: `handle` is a lock on a file. NULL (IoErr set) when the object is not a readable
// file or the type is not one this host reads. Each record obtained is given back once.
DataType* ObtainDataTypeA(ULONG type, APTR handle, const TagItem* attrs);
void ReleaseDataType(DataType* dt);  // NULL is ignored

ZARN_C_END
