/*
 * Declares tag-list searching, walking and copying, hook calls, case-insensitive comparison and
 * 32-bit arithmetic with C linkage, and takes in their jump-table offsets.
 */
#pragma once
#include "utility/hooks.h"
#include "utility/tagitem.h"

ZARN_C_BEGIN

TagItem* FindTagItem(ULONG tagValue, const TagItem* tagList);
IPTR GetTagData(ULONG tagValue, IPTR defaultVal, const TagItem* tagList);
// Takes the address of the caller's list pointer, which holds the walk's position between calls.
TagItem* NextTagItem(const TagItem** tagListPtr);
TagItem* CloneTagItems(const TagItem* tagList);
void FreeTagItems(TagItem* tagList);
ULONG PackBoolTags(ULONG initialFlags, const TagItem* tagList, const TagItem* boolMap);
IPTR CallHookPkt(Hook* hook, APTR object, APTR paramPacket);
LONG Stricmp(CONST_STRPTR a, CONST_STRPTR b);
LONG Strnicmp(CONST_STRPTR a, CONST_STRPTR b, LONG length);
UBYTE ToLower(ULONG character);
UBYTE ToUpper(ULONG character);
ULONG UDivMod32(ULONG dividend, ULONG divisor);
ULONG SMult32(LONG a, LONG b);

// Jump-table offsets of those functions.
#define HOST_TABLE "utility/utility.def"
#include "exec/host_offsets.h"

void host_utility_register(void);

ZARN_C_END
