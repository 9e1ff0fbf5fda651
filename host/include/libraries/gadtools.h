// gadtools.library: ready-made gadget kinds, menus from tables, bevel boxes.
#pragma once
#include "intuition/intuition_protos.h"

// Describes gadgets and menus as plain tables and tags, and declares the calls that turn them into
// intuition's own structures. A program gets a visual info for its screen, starts a gadget list
// with CreateContext, and chains CreateGadgetA calls onto it; menus go through CreateMenusA and
// then a layout call. While the window is open, its messages pass through GT_GetIMsg and
// GT_ReplyIMsg so that gadtools can run its gadgets. Teardown goes the other way, with the visual
// info freed after the gadgets and menus made with it.
ZARN_ENUM(ULONG) {
    // The kinds run from 0 to 13 with no 10, so a table indexed by kind needs NUM_KINDS entries,
    // one of them unused.
    GENERIC_KIND = 0,
    BUTTON_KIND = 1,
    CHECKBOX_KIND = 2,
    INTEGER_KIND = 3,
    LISTVIEW_KIND = 4,
    MX_KIND = 5,
    NUMBER_KIND = 6,
    CYCLE_KIND = 7,
    PALETTE_KIND = 8,
    SCROLLER_KIND = 9,
    SLIDER_KIND = 11,
    STRING_KIND = 12,
    TEXT_KIND = 13,
    NUM_KINDS = 14,
};

// The IDCMP classes each kind needs.
ZARN_ENUM(ULONG) {
    // The window's IDCMP flags must include these for the kinds it holds, ORed together.
    // LISTVIEWIDCMP already contains ARROWIDCMP, but SCROLLERIDCMP does not: a scroller with
    // GTSC_Arrows needs both. The two zeros belong to kinds that only display.
    ARROWIDCMP = IDCMP_GADGETUP | IDCMP_GADGETDOWN | IDCMP_INTUITICKS | IDCMP_MOUSEBUTTONS,
    BUTTONIDCMP = IDCMP_GADGETUP,
    CHECKBOXIDCMP = IDCMP_GADGETUP,
    INTEGERIDCMP = IDCMP_GADGETUP,
    LISTVIEWIDCMP = IDCMP_GADGETUP | IDCMP_GADGETDOWN | IDCMP_MOUSEMOVE | ARROWIDCMP,
    MXIDCMP = IDCMP_GADGETDOWN,
    NUMBERIDCMP = 0,
    CYCLEIDCMP = IDCMP_GADGETUP,
    PALETTEIDCMP = IDCMP_GADGETUP,
    SCROLLERIDCMP = IDCMP_GADGETUP | IDCMP_GADGETDOWN | IDCMP_MOUSEMOVE,
    SLIDERIDCMP = IDCMP_GADGETUP | IDCMP_GADGETDOWN | IDCMP_MOUSEMOVE,
    STRINGIDCMP = IDCMP_GADGETUP,
    TEXTIDCMP = 0,
};

typedef struct NewGadget NewGadget;
// CreateGadgetA takes this as const, so one record can be reused for a row of gadgets by changing
// the position, text and ID between calls. ng_VisualInfo must be set before the first one.
struct NewGadget {
    WORD ng_LeftEdge;
    WORD ng_TopEdge;
    WORD ng_Width;
    WORD ng_Height;
    const char* ng_GadgetText;
    TextAttr* ng_TextAttr;
    UWORD ng_GadgetID;
    ULONG ng_Flags;        // PLACETEXT_, NG_HIGHLABEL
    APTR ng_VisualInfo;
    APTR ng_UserData;
};
ZARN_ENUM(ULONG) {
    PLACETEXT_LEFT = 0x0001,
    PLACETEXT_RIGHT = 0x0002,
    PLACETEXT_ABOVE = 0x0004,
    PLACETEXT_BELOW = 0x0008,
    PLACETEXT_IN = 0x0010,
    NG_HIGHLABEL = 0x0020,
};

typedef struct NewMenu NewMenu;
// One entry of a flat table in which order makes the nesting: an item belongs to the title before
// it, a sub-item to the item before it. Title, item, item, end gives one menu with two items.
struct NewMenu {
    UBYTE nm_Type;         // NM_TITLE, NM_ITEM, NM_SUB, NM_END (IM_ for image items)
    const char* nm_Label;  // or NM_BARLABEL
    const char* nm_CommKey;
    UWORD nm_Flags;
    LONG nm_MutualExclude;
    APTR nm_UserData;
};
ZARN_ENUM(UBYTE) {
    // Zero, so a cleared entry ends the table. The image types add a bit to the plain ones, as in
    // IM_ITEM = 2 | 128 = 130.
    NM_END = 0,
    NM_TITLE = 1,
    NM_ITEM = 2,
    NM_SUB = 3,
    MENU_IMAGE = 128,
    IM_ITEM = NM_ITEM | MENU_IMAGE,
    IM_SUB = NM_SUB | MENU_IMAGE,
    NM_IGNORE = 64,
};
// A marker, not a string: compare nm_Label with it before reading any text through the pointer.
#define NM_BARLABEL ((const char*)-1)
ZARN_ENUM(UWORD) {
    // Intuition's enabled bits with the opposite sense: set in nm_Flags they disable, so 0 gives
    // an enabled entry. The two masks differ only in COMMSEQ, which the V39 one lets through as
    // NM_COMMANDSTRING. The casts cut the complement, computed as int, back to 16 bits.
    NM_MENUDISABLED = MENUENABLED,
    NM_ITEMDISABLED = ITEMENABLED,
    NM_COMMANDSTRING = COMMSEQ,
    NM_FLAGMASK = (UWORD)~(COMMSEQ | ITEMTEXT | HIGHFLAGS),
    NM_FLAGMASK_V39 = (UWORD)~(ITEMTEXT | HIGHFLAGS),
};
// The user data word that follows every menu and item gadtools makes.
#define GTMENU_USERDATA(menu) (*((APTR*)(((Menu*)(menu)) + 1)))
// Adding 1 steps over a whole MenuItem to the word behind it, so this holds only for items
// gadtools allocated. Menu and MenuItem each need their own macro because the step depends on the
// type. The result can also be assigned to.
#define GTMENUITEM_USERDATA(menuitem) (*((APTR*)(((MenuItem*)(menuitem)) + 1)))
// Error numbers, not bits: 3 means no memory, not the first two together.
#define GTMENU_TRIMMED 0x00000001
#define GTMENU_INVALID 0x00000002
#define GTMENU_NOMEM 0x00000003

// Some names share a number on purpose, such as GTTX_FrontPen and GTNM_FrontPen at 72 or the two
// Clipped tags at 85. The gadget's kind tells them apart, and a switch listing both would not
// compile.
ZARN_ENUM(ULONG) {
    GT_TagBase = TAG_USER + 0x80000,
    GTVI_NewWindow = GT_TagBase + 1,
    GTVI_NWTags = GT_TagBase + 2,
    GT_Private0 = GT_TagBase + 3,
    GTCB_Checked = GT_TagBase + 4,
    GTLV_Top = GT_TagBase + 5,
    GTLV_Labels = GT_TagBase + 6,       // List* of Nodes (ln_Name shown); ~0 detaches
    GTLV_ReadOnly = GT_TagBase + 7,
    GTLV_ScrollWidth = GT_TagBase + 8,
    GTMX_Labels = GT_TagBase + 9,       // const char* const*, NULL-ended
    GTMX_Active = GT_TagBase + 10,
    GTTX_Text = GT_TagBase + 11,
    GTTX_CopyText = GT_TagBase + 12,
    GTNM_Number = GT_TagBase + 13,
    GTCY_Labels = GT_TagBase + 14,
    GTCY_Active = GT_TagBase + 15,
    GTPA_Depth = GT_TagBase + 16,
    GTPA_Color = GT_TagBase + 17,
    GTPA_ColorOffset = GT_TagBase + 18,
    GTPA_IndicatorWidth = GT_TagBase + 19,
    GTPA_IndicatorHeight = GT_TagBase + 20,
    GTSC_Top = GT_TagBase + 21,
    GTSC_Total = GT_TagBase + 22,
    GTSC_Visible = GT_TagBase + 23,
    GTSC_Overlap = GT_TagBase + 24,
    GTSL_Min = GT_TagBase + 38,
    GTSL_Max = GT_TagBase + 39,
    GTSL_Level = GT_TagBase + 40,
    GTSL_MaxLevelLen = GT_TagBase + 41,
    GTSL_LevelFormat = GT_TagBase + 42,
    GTSL_LevelPlace = GT_TagBase + 43,
    GTSL_DispFunc = GT_TagBase + 44,
    GTST_String = GT_TagBase + 45,
    GTST_MaxChars = GT_TagBase + 46,
    GTIN_Number = GT_TagBase + 47,
    GTIN_MaxChars = GT_TagBase + 48,
    GTMN_TextAttr = GT_TagBase + 49,
    GTMN_FrontPen = GT_TagBase + 50,
    GTBB_Recessed = GT_TagBase + 51,
    GT_VisualInfo = GT_TagBase + 52,
    GTLV_ShowSelected = GT_TagBase + 53,
    GTLV_Selected = GT_TagBase + 54,
    GTST_EditHook = GT_TagBase + 55,
    GTIN_EditHook = GTST_EditHook,
    GTTX_Border = GT_TagBase + 57,
    GTNM_Border = GT_TagBase + 58,
    GTSC_Arrows = GT_TagBase + 59,
    GTMN_Menu = GT_TagBase + 60,
    GTMX_Spacing = GT_TagBase + 61,
    GTMN_FullMenu = GT_TagBase + 62,
    GTMN_SecondaryError = GT_TagBase + 63,
    GT_Underscore = GT_TagBase + 64,
    GTMN_Checkmark = GT_TagBase + 65,
    GTMN_AmigaKey = GT_TagBase + 66,
    GTMN_NewLookMenus = GT_TagBase + 67,
    GTCB_Scaled = GT_TagBase + 68,
    GTMX_Scaled = GT_TagBase + 69,
    GTPA_NumColors = GT_TagBase + 70,
    GTMX_TitlePlace = GT_TagBase + 71,
    GTTX_FrontPen = GT_TagBase + 72,
    GTTX_BackPen = GT_TagBase + 73,
    GTTX_Justification = GT_TagBase + 74,
    GTNM_FrontPen = GT_TagBase + 72,
    GTNM_BackPen = GT_TagBase + 73,
    GTNM_Justification = GT_TagBase + 74,
    GTNM_Format = GT_TagBase + 75,
    GTNM_MaxNumberLen = GT_TagBase + 76,
    GTBB_FrameType = GT_TagBase + 77,   // BBFT_
    GTLV_MakeVisible = GT_TagBase + 78,
    GTLV_ItemHeight = GT_TagBase + 79,
    GTSL_MaxPixelLen = GT_TagBase + 80,
    GTSL_Justification = GT_TagBase + 81,
    GTPA_ColorTable = GT_TagBase + 82,  // UBYTE* pens
    GTLV_CallBack = GT_TagBase + 83,
    GTLV_MaxPen = GT_TagBase + 84,
    GTTX_Clipped = GT_TagBase + 85,
    GTNM_Clipped = GT_TagBase + 85,
};

ZARN_ENUM(ULONG) { BBFT_BUTTON = 1, BBFT_RIDGE = 2, BBFT_ICONDROPBOX = 3 };
// PGA_Freedom of the scroller and slider kinds.
ZARN_ENUM(ULONG) { LORIENT_NONE = 0, LORIENT_HORIZ = 1, LORIENT_VERT = 2 };
ZARN_ENUM(ULONG) { GTJ_LEFT = 0, GTJ_RIGHT = 1, GTJ_CENTER = 2 };
// Pixel gaps for laying out gadgets: after one at x 10 that is 100 wide, the next starts at 10 +
// 100 + 8 = 118.
#define INTERWIDTH 8
#define INTERHEIGHT 4

// A label list's "no list attached" value for GTLV_Labels.
#define GTLV_DETACHED ((List*)~(IPTR)0)

// Functions: direct calls, and the jump table (gadtools/gadtools.def).
#define HOST_TABLE "gadtools/gadtools.def"
#include "exec/host_offsets.h"

ZARN_C_BEGIN

APTR GetVisualInfoA(Screen* screen, const TagItem* tags);
// Call this before the screen is closed or unlocked.
void FreeVisualInfo(APTR visualInfo);
// The pointer behind glistPtr must be NULL on entry. It becomes the head of the list, for the
// window and for FreeGadgets, while the return value is the previous gadget for the first
// CreateGadgetA.
Gadget* CreateContext(Gadget** glistPtr);
// A NULL previous gives NULL back, so a chain of calls can be checked once at its end. After a
// failure, the gadgets already made are still on the context's list and need FreeGadgets.
Gadget* CreateGadgetA(ULONG kind, Gadget* previous, const NewGadget* newGadget, const TagItem* tags);
// The list must be off the window first, by RemoveGList or by closing the window.
void FreeGadgets(Gadget* glist);
// Before changing the nodes of a listview's list, set GTLV_Labels to GTLV_DETACHED, then set the
// list again afterwards.
void GT_SetGadgetAttrsA(Gadget* gadget, Window* window, Requester* requester, const TagItem* tags);
LONG GT_GetGadgetAttrsA(Gadget* gadget, Window* window, Requester* requester, const TagItem* tags);  // tags' data are IPTR* storage
IntuiMessage* GT_GetIMsg(MsgPort* port);
// Answers messages from GT_GetIMsg; a plain ReplyMsg will not do, since the message may not be the
// one intuition sent.
void GT_ReplyIMsg(IntuiMessage* message);
IntuiMessage* GT_FilterIMsg(const IntuiMessage* message);  // NULL: gadtools used it up
// Call this after GT_FilterIMsg once the filtered message has been handled, and before the
// original is replied to.
IntuiMessage* GT_PostFilterIMsg(IntuiMessage* message);
// Needed once after the window opens with its gadgets, to finish drawing them.
void GT_RefreshWindow(Window* window, Requester* requester);
// Takes the place of intuition's BeginRefresh in windows with gadtools gadgets, and must be paired
// with GT_EndRefresh.
void GT_BeginRefresh(Window* window);
void GT_EndRefresh(Window* window, BOOL complete);
Menu* CreateMenusA(const NewMenu* newMenu, const TagItem* tags);
// Comes between CreateMenusA and SetMenuStrip, since new menus have no positions yet. The strip
// must be cleared from the window before FreeMenus.
BOOL LayoutMenusA(Menu* firstMenu, APTR visualInfo, const TagItem* tags);
BOOL LayoutMenuItemsA(MenuItem* firstItem, APTR visualInfo, const TagItem* tags);
void FreeMenus(Menu* menu);
void DrawBevelBoxA(RastPort* rp, LONG left, LONG top, LONG width, LONG height, const TagItem* tags);

ZARN_C_END

// The tag forms (utility/tagitem.h).
#ifdef __cplusplus
template <typename... A> APTR GetVisualInfo(Screen* s, A... t) { auto l = host_tags_of(t...); return GetVisualInfoA(s, l.data()); }
template <typename... A> Gadget* CreateGadget(ULONG k, Gadget* p, const NewGadget* ng, A... t) { auto l = host_tags_of(t...); return CreateGadgetA(k, p, ng, l.data()); }
template <typename... A> void GT_SetGadgetAttrs(Gadget* g, Window* w, Requester* r, A... t) { auto l = host_tags_of(t...); GT_SetGadgetAttrsA(g, w, r, l.data()); }
// Each tag's value is the address of an IPTR variable; a LONG is too small where pointers have 64
// bits, and the store would run past it.
template <typename... A> LONG GT_GetGadgetAttrs(Gadget* g, Window* w, Requester* r, A... t) { auto l = host_tags_of(t...); return GT_GetGadgetAttrsA(g, w, r, l.data()); }
template <typename... A> Menu* CreateMenus(const NewMenu* nm, A... t) { auto l = host_tags_of(t...); return CreateMenusA(nm, l.data()); }
template <typename... A> BOOL LayoutMenus(Menu* m, APTR vi, A... t) { auto l = host_tags_of(t...); return LayoutMenusA(m, vi, l.data()); }
// The tag list is called g because l and t already name the left and top edges.
template <typename... A> void DrawBevelBox(RastPort* rp, LONG l, LONG t, LONG w, LONG h, A... a) { auto g = host_tags_of(a...); DrawBevelBoxA(rp, l, t, w, h, g.data()); }
#else
// As with the asl forms, cast the arguments to IPTR and end them with TAG_DONE.
APTR GetVisualInfo(Screen* screen, IPTR tag1, ...);
Gadget* CreateGadget(ULONG kind, Gadget* previous, const NewGadget* newGadget, IPTR tag1, ...);
void GT_SetGadgetAttrs(Gadget* gadget, Window* window, Requester* requester, IPTR tag1, ...);
LONG GT_GetGadgetAttrs(Gadget* gadget, Window* window, Requester* requester, IPTR tag1, ...);
Menu* CreateMenus(const NewMenu* newMenu, IPTR tag1, ...);
BOOL LayoutMenus(Menu* firstMenu, APTR visualInfo, IPTR tag1, ...);
void DrawBevelBox(RastPort* rp, LONG left, LONG top, LONG width, LONG height, IPTR tag1, ...);
#endif
