// The layout engine's public records and constants: window and object definitions, the live
// object records, window flags, object types, gadget kinds, object flags and tags, menu tables.
#pragma once
#include "exec/lists.h"
#include "exec/ports.h"
#include "exec/types.h"
#include "intuition/classusr.h"
#include "intuition/intuition.h"
#include "utility/hooks.h"
#include "utility/tagitem.h"

typedef struct ZarnLocale ZarnLocale;
typedef struct TextFont TextFont;
typedef struct FileRequester FileRequester;
typedef struct FontRequester FontRequester;

// ---------------------------------------------------------------- boxes in font units

// A box in characters (or special values) plus a correction in pixels.
typedef struct ConfigWindow ConfigWindow;
struct ConfigWindow {
    IBox char_dim;
    IBox fine_dim;
};

// Special values of a character word.
#define POS_PREVIOUS 0x4000      // Left/Top: after the previous object
#define POS_PERCENT 1024         // 1024 + p: p percent
#define POS_SQUARE 1124          // Width/Height: the other dimension
#define POS_CENTER (-1)          // Left/Top: centred
#define POS_RIGHT_JUSTIFY (-2)   // Left/Top: far edge on the container's far edge
#define POS_MOUSE_CENTER (-3)    // window beside a parent: centred on the mouse
#define POS_MOUSE_REL (-4)       // window beside a parent: top-left corner at the mouse
#define SIZE_MAXIMUM (-1)        // Width/Height: to the far edge
#define SIZE_MAX_LESS (-101)     // Width/Height: below this, characters short of the edge
#define FPOS_TEXT_OFFSET 16384   // fine Left of a centred box above this: characters to the left

// Flags of CalcObjectDims.
#define ZCOD_ScreenParent 0x1
#define ZCOD_GrowWindow 0x8
#define ZCOD_InsideParent 0x80

// ---------------------------------------------------------------- windows

typedef struct NewConfigWindow NewConfigWindow;
struct NewConfigWindow {
    APTR parent;           // Window, Screen (ZWF_ScreenParent) or NULL
    ConfigWindow* dims;
    const char* title;
    ZarnLocale* locale;
    MsgPort* port;         // shared port, or NULL for a private one
    ULONG flags;           // ZWF_
    TextFont* font;        // NULL: the screen's font
};

#define ZWF_ScreenParent 0x1
#define ZWF_NoClose 0x2
#define ZWF_NoTitleBar 0x4
#define ZWF_GrowToFit 0x8
#define ZWF_SimpleRefresh 0x10
#define ZWF_AutoRefresh 0x20
#define ZWF_KeyEquivalents 0x40
#define ZWF_ReqBackfill 0x100
#define ZWF_NoActivate 0x200
#define ZWF_PubScreen 0x400
#define ZWF_SizeRight 0x800
#define ZWF_SizeBottom 0x1000
#define ZWF_TitleGadget 0x2000
#define ZWF_DefaultFont 0x10000
#define ZWF_TopazFont 0x20000
#define ZWF_TooShort 0x40000
#define ZWF_TooNarrow 0x80000

// Any window may carry this record in its UserData.
#define WINDOW_MAGIC 0x83224948
typedef struct WindowID WindowID;
struct WindowID {
    ULONG magic;
    Window* window;
    ULONG window_id;
    MsgPort* app_port;
};

// Gadget id of the title-bar button of a window opened with ZWF_TitleGadget.
#define GAD_TITLE_BUTTON 0xFFA0

// One per configuration window, in its UserData.
typedef struct WindowData WindowData;
struct WindowData {
    WindowID id;
    APTR pad3;
    FileRequester* request;
    APTR visinfo;
    DrawInfo* drawinfo;
    ZarnLocale* locale;
    MsgPort* window_port;
    APTR new_menu;
    Menu* menu_strip;
    Requester* busy_req;
    IPTR data;
    ULONG flags;
    APTR memory;
    APTR pad;
    FontRequester* font_request;
    IPTR userdata;
    TagItem* user_tags;
    List boopsi_list;
    Hook* backfill;
    List object_list;
};

#define DATA(win) ((WindowData*)(win)->UserData)

// The shared requester back-fill hook as its installer lays it out: the hook, then a pointer to
// a word that, when non-zero, asks configuration windows not to draw the requester dither.
typedef struct ZarnBackFillHook ZarnBackFillHook;
struct ZarnBackFillHook {
    Hook hook;
    WORD* no_dither;
};

// ---------------------------------------------------------------- object definitions

typedef struct ObjectDef ObjectDef;
struct ObjectDef {
    BYTE type;             // ZOT_
    UBYTE object_kind;     // gadget kind, or a DrawInfo pen index for texts and areas
    IBox char_dims;
    IBox fine_dims;
    IPTR gadget_text;      // catalog id, or a string with ZOF_LiteralText
    ULONG flags;           // ZOF_
    UWORD gadgetid;
    TagItem* taglist;
};

#define ZOT_End 0
#define ZOT_Gadget 1
#define ZOT_Text 2
#define ZOT_Area 3
#define ZOT_Skip (-1)

// Library gadget kinds (the GadTools kind numbers are used as they stand).
#define ZK_Glyph 120
#define ZK_HotKey 121
#define ZK_Frame 122
#define ZK_ReadOnly 123
#define ZK_FontButton 124
#define ZK_DirButton 125
#define ZK_FileButton 126
#define ZK_ListView 127
#define ZK_FileReqButton 1000
#define ZK_DirReqButton 1001

#define ZOF_TextRight 0x2
#define ZOF_TextCentre 0x4
#define ZOF_Raised 0x100
#define ZOF_Recessed 0x200
#define ZOF_ThinFrame 0x400
#define ZOF_DropBoxFrame 0x800
#define ZOF_Clear 0x1000
#define ZOF_Separator 0x2000
#define ZOF_Ruler 0x4000
#define ZOF_UpdateText 0x8000
#define ZOF_Titled 0x10000
#define ZOF_LiteralText 0x20000
#define ZOF_Default 0x40000
#define ZOF_Cancel 0x80000
#define ZOF_Toggle 0x100000
#define ZOF_KeyControl 0x200000
#define ZOF_ThinBorders 0x400000
#define ZOF_ShiftByLabel 0x800000
#define ZOF_RightOf 0x1000000
#define ZOF_Below 0x2000000
#define ZOF_AlignLeft 0x4000000
#define ZOF_AlignTop 0x8000000
#define ZOF_Drawn 0x80000000

// Tags of a definition (they share their number space with the class attributes).
#define ZOA_LabelIds (TAG_USER + 0x00)
#define ZOA_ExtraImage (TAG_USER + 0x01)
#define ZOA_LayoutHook (TAG_USER + 0x02)
#define ZOA_InsideArea (TAG_USER + 0x03)
#define ZOA_LinkedObject (TAG_USER + 0x04)
#define ZOA_DefaultPath (TAG_USER + 0x13)
#define ZOA_ChoiceRange (TAG_USER + 0x18)
#define ZOA_KeyLabel (TAG_USER + 0x1D)
#define ZOA_NoNextActive (TAG_USER + 0x1F)
#define ZOA_FileNameOnly (TAG_USER + 0x20)
#define ZOA_History (TAG_USER + 0x21)
#define ZOA_KeepTags (TAG_USER + 0x22)
#define ZOA_FontPens (TAG_USER + 0x23)
#define ZOA_FontPenCount (TAG_USER + 0x24)
#define ZOA_FontPenTable (TAG_USER + 0x25)
#define ZOA_Secure (TAG_USER + 0x27)
#define ZOA_Integer (TAG_USER + 0x28)
#define ZOA_RelativeTo (TAG_USER + 0x31)
#define ZOA_UpperCase (TAG_USER + 0x35)
#define ZOA_FixedWidthFonts (TAG_USER + 0x37)
// ZGA_ThinBorders, ZBA_ChangeTask, ZBA_ChangeBit and ZLV_ThinBorders are class attributes
// (libraries/zarn5/classes.h) that the layout engine reads with the same meaning.

// ---------------------------------------------------------------- live objects

typedef struct ObjectList ObjectList;
struct ObjectList {
    MinNode node;          // in WindowData.object_list
    struct GL_Object* firstobject;
    TextAttr attr;
    Window* window;
};

typedef struct GL_GadgetInfo GL_GadgetInfo;
struct GL_GadgetInfo {
    Gadget* context;
    Gadget* gadget;
    ULONG components;
    IPTR data;
    WORD choice_max;
    WORD choice_min;
    Object* image;
};

typedef struct GL_TextInfo GL_TextInfo;
struct GL_TextInfo {
    IBox text_pos;
    WORD base_pos;
    WORD uscore_pos;
};

typedef struct GL_AreaInfo GL_AreaInfo;
struct GL_AreaInfo {
    IBox text_pos;
    IBox area_pos;
    ULONG frametype;
};

typedef struct GL_ImageInfo GL_ImageInfo;
struct GL_ImageInfo {
    IBox image_pos;
    Image* image;
};

typedef struct GL_Object GL_Object;
struct GL_Object {
    GL_Object* next;
    WORD type;
    UBYTE key;
    UBYTE flags2;
    UWORD id;
    UWORD control_id;
    IBox dims;
    ULONG flags;
    char* text;
    UWORD object_kind;
    union {
        GL_GadgetInfo gadget;
        GL_TextInfo text;
        GL_AreaInfo area;
        GL_ImageInfo image;
    } gl_info;
    APTR memory;
    const char* original_text;
    UBYTE fg;
    UBYTE bg;
    IPTR data_ptr;
    TagItem* tags;
    IBox char_dims;
    IBox fine_dims;
};

#define GADGET(obj) ((obj)->gl_info.gadget.gadget)
#define AREA(obj) ((obj)->gl_info.area)

// ---------------------------------------------------------------- menus

typedef struct MenuData MenuData;
struct MenuData {
    UBYTE type;            // NM_TITLE, NM_ITEM, NM_SUB, NM_END, ZMT_Link, or a GadTools type
    ULONG id;
    IPTR name;             // catalog id, string (ZMF_LiteralName), -1 bar, 0 none; a table for ZMT_Link
    ULONG flags;           // low 16 bits: nm_Flags; ZMF_
};

#define ZMT_Link 10
#define ZMENU_BAR ((IPTR)-1)
#define ZMF_LiteralName 0x10000
#define ZMF_AutoKey 0x20000
#define ZMF_RadioItem 0x40000
#define ZMF_KeyInFlags 0x80000
#define ZMF_KEY(c) (((ULONG)(UBYTE)(c)) << 24)

// ---------------------------------------------------------------- string edit hook

typedef struct Att_List Att_List;
typedef struct Task Task;

// One per string field: the hook the field runs on each key, and what it needs.
typedef struct HookData HookData;
struct HookData {
    Hook hook;
    Att_List* history;     // earlier entries, or NULL
    ULONG type;            // kept for the caller
    ULONG flags;           // ZHF_
    APTR a4;
    APTR a6;
    Task* change_task;     // signalled on every change, or NULL
    UWORD change_bit;
};

#define ZHF_NoNextActive 0x1
#define ZHF_FileNameOnly 0x2
#define ZHF_Secure 0x4
#define ZHF_Integer 0x8
#define ZHF_ReadOnly 0x10
#define ZHF_HotKey 0x20
#define ZHF_UpperCase 0x40

// ---------------------------------------------------------------- window dimensions

// A window's normal and zoomed boxes, kept by the caller from one run to the next.
typedef struct WindowDimensions WindowDimensions;
struct WindowDimensions {
    IBox wd_Normal;
    IBox wd_Zoomed;
    UWORD wd_Flags;        // WDF_
};

#define WDF_Valid 0x1
#define WDF_Zoomed 0x2
