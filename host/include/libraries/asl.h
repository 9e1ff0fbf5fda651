// asl.library: the file and font requesters. On this host they are answered by a script a
// test queues (host/testkit/include/testkit/requesters.h); every request records its tags.
#pragma once
#include "exec/types.h"
#include "utility/tagitem.h"
#include "utility/hooks.h"
#include "graphics/text.h"

// Gives programs the records, tags and flag bits for asking the user for a file or a font.
// AllocAslRequest makes a requester of the kind asked for, AslRequest shows it and reports whether
// a choice was made, and the program then reads the choice from the requester's own fields.
// FreeAslRequest ends it, so whatever is still needed must be copied out first.
typedef struct WBArg WBArg;

// The kind decides which record the untyped pointer from AllocAslRequest stands for: FileRequester
// for ASL_FileRequest, FontRequester for ASL_FontRequest. Nothing in the type system catches a
// wrong cast.
ZARN_ENUM(ULONG) { ASL_FileRequest = 0, ASL_FontRequest = 1, ASL_ScreenModeRequest = 2 };

typedef struct FileRequester FileRequester;
struct FileRequester {
    UBYTE fr_Reserved0[4];
    // Name and drawer are kept apart, so a full path has to be joined from both, with a separator
    // where the drawer needs one.
    STRPTR fr_File;        // the file name chosen
    STRPTR fr_Drawer;      // its drawer
    UBYTE fr_Reserved1[10];
    WORD fr_LeftEdge;
    WORD fr_TopEdge;
    WORD fr_Width;
    WORD fr_Height;
    UBYTE fr_Reserved2[2];
    LONG fr_NumArgs;       // multi-select: entries in fr_ArgList
    // WBArg is only declared in this header; indexing the list needs the header that defines it.
    WBArg* fr_ArgList;
    APTR fr_UserData;
    UBYTE fr_Reserved3[8];
    STRPTR fr_Pattern;
};

typedef struct FontRequester FontRequester;
struct FontRequester {
    UBYTE fo_Reserved0[8];
    // Held by value, so its address can be given to font calls directly, but only while the
    // requester exists.
    TextAttr fo_Attr;      // ta_Name, ta_YSize, ta_Style, ta_Flags of the font chosen
    UBYTE fo_FrontPen;
    UBYTE fo_BackPen;
    UBYTE fo_DrawMode;
    UBYTE fo_Reserved1;
    APTR fo_UserData;
    WORD fo_LeftEdge;
    WORD fo_TopEdge;
    WORD fo_Width;
    WORD fo_Height;
};

// The same base as GT_TagBase in gadtools: ASLFR_TitleText and GTVI_NewWindow are one number. A
// tag means something only to the library it is passed to.
#define ASL_TB (TAG_USER + 0x80000)
ZARN_ENUM(ULONG) {
    ASLFR_TitleText = ASL_TB + 1,
    ASLFR_Window = ASL_TB + 2,
    ASLFR_InitialLeftEdge = ASL_TB + 3,
    ASLFR_InitialTopEdge = ASL_TB + 4,
    ASLFR_InitialWidth = ASL_TB + 5,
    ASLFR_InitialHeight = ASL_TB + 6,
    ASLFR_HookFunc = ASL_TB + 7,
    ASLFR_InitialFile = ASL_TB + 8,
    ASLFR_InitialDrawer = ASL_TB + 9,
    ASLFR_InitialPattern = ASL_TB + 10,
    ASLFR_PositiveText = ASL_TB + 18,
    ASLFR_NegativeText = ASL_TB + 19,
    ASLFR_Flags1 = ASL_TB + 20,        // FRF_
    ASLFR_Flags2 = ASL_TB + 22,        // FRF_ of the second set
    ASLFR_Screen = ASL_TB + 40,
    ASLFR_PubScreenName = ASL_TB + 41,
    ASLFR_PrivateIDCMP = ASL_TB + 42,
    ASLFR_SleepWindow = ASL_TB + 43,
    ASLFR_DoSaveMode = ASL_TB + 44,
    ASLFR_DoMultiSelect = ASL_TB + 45,
    ASLFR_DoPatterns = ASL_TB + 46,
    ASLFR_DrawersOnly = ASL_TB + 47,
    ASLFR_FilterFunc = ASL_TB + 49,
    ASLFR_Locale = ASL_TB + 50,
    ASLFR_TextAttr = ASL_TB + 51,
    ASLFR_UserData = ASL_TB + 52,
    ASLFR_RejectIcons = ASL_TB + 60,
    ASLFR_RejectPattern = ASL_TB + 61,
    ASLFR_AcceptPattern = ASL_TB + 62,
    ASLFR_FilterDrawers = ASL_TB + 63,
    ASLFR_IntuiMsgFunc = ASL_TB + 70,
};

// The numbers overlap those of the file requester. Common tags agree, such as Window at 2 and
// Screen at 40, but others do not: ASL_TB + 44 is ASLFR_DoSaveMode there and ASLFO_DoFrontPen
// here. Use the set that matches the requester's kind.
ZARN_ENUM(ULONG) {
    ASLFO_TitleText = ASL_TB + 1,
    ASLFO_Window = ASL_TB + 2,
    ASLFO_InitialLeftEdge = ASL_TB + 3,
    ASLFO_InitialTopEdge = ASL_TB + 4,
    ASLFO_InitialWidth = ASL_TB + 5,
    ASLFO_InitialHeight = ASL_TB + 6,
    ASLFO_HookFunc = ASL_TB + 7,
    ASLFO_InitialName = ASL_TB + 10,
    ASLFO_InitialSize = ASL_TB + 11,
    ASLFO_InitialStyle = ASL_TB + 12,
    ASLFO_InitialFlags = ASL_TB + 13,
    ASLFO_InitialFrontPen = ASL_TB + 14,
    ASLFO_InitialBackPen = ASL_TB + 15,
    ASLFO_MinHeight = ASL_TB + 16,
    ASLFO_MaxHeight = ASL_TB + 17,
    ASLFO_PositiveText = ASL_TB + 18,
    ASLFO_NegativeText = ASL_TB + 19,
    ASLFO_Flags = ASL_TB + 20,         // FOF_
    ASLFO_Screen = ASL_TB + 40,
    ASLFO_PubScreenName = ASL_TB + 41,
    ASLFO_PrivateIDCMP = ASL_TB + 42,
    ASLFO_SleepWindow = ASL_TB + 43,
    ASLFO_DoFrontPen = ASL_TB + 44,
    ASLFO_DoBackPen = ASL_TB + 45,
    ASLFO_DoStyle = ASL_TB + 46,
    ASLFO_DoDrawMode = ASL_TB + 47,
    ASLFO_FixedWidthOnly = ASL_TB + 48,
    ASLFO_Locale = ASL_TB + 50,
    ASLFO_TextAttr = ASL_TB + 51,
    ASLFO_UserData = ASL_TB + 52,
    ASLFO_InitialDrawMode = ASL_TB + 59,
    ASLFO_MaxFrontPen = ASL_TB + 64,
    ASLFO_MaxBackPen = ASL_TB + 65,
    ASLFO_ModeList = ASL_TB + 66,
    ASLFO_FrontPens = ASL_TB + 67,
    ASLFO_BackPens = ASL_TB + 68,
};

// ASLFR_Flags1
ZARN_ENUM(ULONG) {
    // Bits to be ORed into one tag value: patterns with save mode is 0x01 | 0x20 = 0x21.
    FRF_DOPATTERNS = 1 << 0,
    FRF_DOMULTISELECT = 1 << 3,
    FRF_PRIVATEIDCMP = 1 << 4,
    FRF_DOSAVEMODE = 1 << 5,
    FRF_INTUIFUNC = 1 << 6,
    FRF_FILTERFUNC = 1 << 7,
};
// ASLFR_Flags2
ZARN_ENUM(ULONG) {
    // Bits start again at 0 under the same prefix, so FRF_DRAWERSONLY equals FRF_DOPATTERNS.
    // Passed in ASLFR_Flags1, it would ask for a pattern field instead.
    FRF_DRAWERSONLY = 1 << 0,
    FRF_FILTERDRAWERS = 1 << 1,
    FRF_REJECTICONS = 1 << 2,
};
// ASLFO_Flags
ZARN_ENUM(ULONG) {
    // Not interchangeable with the FRF_ bits: FOF_PRIVATEIDCMP is bit 5, where ASLFR_Flags1 has
    // FRF_DOSAVEMODE.
    FOF_DOFRONTPEN = 1 << 0,
    FOF_DOBACKPEN = 1 << 1,
    FOF_DOSTYLE = 1 << 2,
    FOF_DODRAWMODE = 1 << 3,
    FOF_FIXEDWIDTHONLY = 1 << 4,
    FOF_PRIVATEIDCMP = 1 << 5,
    FOF_INTUIFUNC = 1 << 6,
    FOF_FILTERFUNC = 1 << 7,
};

// The functions: direct calls, and the jump table (asl/asl.def).
#define HOST_TABLE "asl/asl.def"
#include "exec/host_offsets.h"

ZARN_C_BEGIN

APTR AllocAslRequest(ULONG reqType, const TagItem* tags);
void FreeAslRequest(APTR requester);
BOOL AslRequest(APTR requester, const TagItem* tags);

ZARN_C_END

// The tag forms (utility/tagitem.h).
#ifdef __cplusplus
template <typename... A> APTR AllocAslRequestTags(ULONG type, A... t) { auto l = host_tags_of(t...); return AllocAslRequest(type, l.data()); }
// The tag array belongs to the local l and is gone once the call returns.
template <typename... A> BOOL AslRequestTags(APTR req, A... t) { auto l = host_tags_of(t...); return AslRequest(req, l.data()); }
#else
// Arguments after tag1 get no conversion to IPTR, so the caller casts each one and ends the list
// with TAG_DONE.
APTR AllocAslRequestTags(ULONG reqType, IPTR tag1, ...);
BOOL AslRequestTags(APTR requester, IPTR tag1, ...);
#endif
