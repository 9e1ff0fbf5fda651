// Date and time conversion records (DateToStr, StrToDate).
#pragma once
#include "dos/dos.h"

typedef struct DateTime DateTime;
struct DateTime {
    struct DateStamp dat_Stamp;
    UBYTE dat_Format;      // FORMAT_ value
    UBYTE dat_Flags;       // DTF_ flags
    STRPTR dat_StrDay;     // weekday name (DateToStr), or NULL
    STRPTR dat_StrDate;    // date text, or NULL
    STRPTR dat_StrTime;    // time text, or NULL
};

ZARN_ENUM(UBYTE) { FORMAT_DOS = 0, FORMAT_INT = 1, FORMAT_USA = 2, FORMAT_CDN = 3, FORMAT_MAX = FORMAT_CDN };
// DTF_SUBST: DateToStr may use "Today", "Yesterday", weekday names. DTF_FUTURE: StrToDate takes
// weekday names as the coming days rather than the past ones.
ZARN_ENUM(UBYTE) { DTF_SUBST = 1, DTF_FUTURE = 2 };
ZARN_ENUM(LONG) { LEN_DATSTRING = 16 };
