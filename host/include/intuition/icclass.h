// Interconnection: where a gadget's notifications go.
#pragma once
#include "utility/tagitem.h"

ZARN_ENUM(ULONG) {
    ICM_Dummy = 0x0401,
    ICM_SETLOOP = 0x0402,
    ICM_CLEARLOOP = 0x0403,
    ICM_CHECKLOOP = 0x0404,
};

ZARN_ENUM(ULONG) {
    ICA_Dummy = TAG_USER + 0x40000,
    ICA_TARGET = ICA_Dummy + 1,   // Object*, or ICTARGET_IDCMP
    ICA_MAP = ICA_Dummy + 2,      // TagItem* mapping attribute ids, {from, to} pairs
    ICSPECIAL_CODE = ICA_Dummy + 3,  // mapped to this, a value becomes the IDCMPUPDATE message's Code
};

#define ICTARGET_IDCMP (~(IPTR)0)
