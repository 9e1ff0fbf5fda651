// intuition's records and constants: screens, windows, gadgets, images, borders, texts,
// requesters, menus and messages.
#pragma once
#include "exec/ports.h"
#include "utility/hooks.h"
#include "utility/tagitem.h"
#include "devices/inputevent.h"
#include "graphics/gfx.h"
#include "graphics/rastport.h"
#include "graphics/text.h"
#include "graphics/view.h"
#include "graphics/clip.h"
#include "graphics/layers.h"

// Lays out the records and constants that programs and intuition exchange; there are no functions
// here. A window is described by a NewWindow or by WA_ tags and lives on as a Window, from which
// the lists of gadgets, menus and requesters hang, each linked through a pointer in its own
// records. What the user does comes back as IntuiMessage records at the window's UserPort. Many
// fields are untyped or have several meanings, and a flag or type word in the same record decides
// which one holds. The names are declared first because the records point to each other, and the
// screen header is included last, after the records are complete.
typedef struct Window Window;
typedef struct Screen Screen;
typedef struct Requester Requester;
typedef struct Menu Menu;
typedef struct MenuItem MenuItem;
typedef struct Gadget Gadget;
typedef struct DrawInfo DrawInfo;

// A box with origin and size.
typedef struct IBox IBox;
// Holds a size, not a far corner: Left 10 with Width 20 covers columns 10 to 29, so the last
// column is Left + Width - 1.
struct IBox {
    WORD Left;
    WORD Top;
    WORD Width;
    WORD Height;
};

// ---------------------------------------------------------------- texts, borders, images

typedef struct IntuiText IntuiText;
struct IntuiText {
    UBYTE FrontPen;
    UBYTE BackPen;
    UBYTE DrawMode;
    WORD LeftEdge;
    WORD TopEdge;
    TextAttr* ITextFont;
    STRPTR IText;
    IntuiText* NextText;
};

typedef struct Border Border;
struct Border {
    WORD LeftEdge;
    WORD TopEdge;
    UBYTE FrontPen;
    UBYTE BackPen;
    UBYTE DrawMode;
    // The XY array needs two words per pair: a closed rectangle takes 5 pairs, or 10 words. As a
    // signed byte, Count reaches at most 127.
    BYTE Count;            // pairs of coordinates in XY
    WORD* XY;
    Border* NextBorder;
};

// A plain planar image; a BOOPSI image object starts with this record too (Depth CUSTOMIMAGEDEPTH).
typedef struct Image Image;
struct Image {
    WORD LeftEdge;
    WORD TopEdge;
    WORD Width;
    WORD Height;
    WORD Depth;
    // Rows are padded to whole words. Width 20 needs (20 + 15) / 16 = 2 words a row, so with
    // Height 10 and Depth 2 the data is 40 words.
    UWORD* ImageData;      // Depth planes of Height rows of (Width + 15) / 16 words
    // Chooses the destination planes that receive image data; the others are filled with their bit
    // from PlaneOnOff. With PlanePick 2 and PlaneOnOff 1, a single data plane draws in pens 1 and
    // 3.
    UBYTE PlanePick;
    UBYTE PlaneOnOff;
    Image* NextImage;
};
// Check for this before using Depth as a plane count: an image object is drawn through its class,
// not from plain plane data.
#define CUSTOMIMAGEDEPTH (-1)

// ---------------------------------------------------------------- gadgets

typedef struct Gadget Gadget;
struct Gadget {
    Gadget* NextGadget;
    // The position and size are plain values only without the GFLG_REL flags. With GFLG_RELWIDTH,
    // for example, Width is added to the container's width: -40 in a container 200 wide gives 160.
    WORD LeftEdge;
    WORD TopEdge;
    WORD Width;
    WORD Height;
    UWORD Flags;           // GFLG_
    UWORD Activation;      // GACT_
    UWORD GadgetType;      // GTYP_
    APTR GadgetRender;     // Image or Border (GFLG_GADGIMAGE selects)
    APTR SelectRender;
    IntuiText* GadgetText; // or a string (GFLG_LABELSTRING) or an Image (GFLG_LABELIMAGE)
    LONG MutualExclude;
    // Untyped, so look at the GTYP_GTYPEMASK part of GadgetType before casting.
    APTR SpecialInfo;      // PropInfo, StringInfo, or class-specific
    UWORD GadgetID;
    APTR UserData;
};

typedef struct ExtGadget ExtGadget;
// The plain gadget comes first, so one pointer serves for both records. Only GFLG_EXTENDED says
// that the fields after it exist; without that flag, reading them runs past the end of a plain
// Gadget.
struct ExtGadget {
    Gadget eg;
    ULONG MoreFlags;
    WORD BoundsLeftEdge;
    WORD BoundsTopEdge;
    WORD BoundsWidth;
    WORD BoundsHeight;
};
#define ExtGadget_Base(eg) (&(eg)->eg)

// The highlight and label choices are two-bit fields, not single flags. GFLG_GADGHNONE (3)
// contains the bit of GFLG_GADGHIMAGE (2), and GFLG_GADGHCOMP and GFLG_LABELITEXT are 0, so mask
// with GFLG_GADGHIGHBITS or GFLG_LABELMASK and compare the result.
ZARN_ENUM(UWORD) {
    GFLG_GADGHIGHBITS = 0x0003,
    GFLG_GADGHCOMP = 0x0000,
    GFLG_GADGHBOX = 0x0001,
    GFLG_GADGHIMAGE = 0x0002,
    GFLG_GADGHNONE = 0x0003,
    GFLG_GADGIMAGE = 0x0004,
    GFLG_RELBOTTOM = 0x0008,
    GFLG_RELRIGHT = 0x0010,
    GFLG_RELWIDTH = 0x0020,
    GFLG_RELHEIGHT = 0x0040,
    GFLG_SELECTED = 0x0080,
    GFLG_DISABLED = 0x0100,
    GFLG_TABCYCLE = 0x0200,
    GFLG_STRINGEXTEND = 0x0400,
    GFLG_IMAGEDISABLE = 0x0800,
    GFLG_LABELMASK = 0x3000,
    GFLG_LABELITEXT = 0x0000,
    GFLG_LABELSTRING = 0x1000,
    GFLG_LABELIMAGE = 0x2000,
    GFLG_RELSPECIAL = 0x4000,
    GFLG_EXTENDED = 0x8000,
};

// Some bits depend on the gadget type: 0x2000 is GACT_BOOLEXTEND on a boolean gadget and
// GACT_STRINGEXTEND on a string gadget. GACT_STRINGLEFT is 0, meaning that neither the centre nor
// the right bit is set.
ZARN_ENUM(UWORD) {
    GACT_RELVERIFY = 0x0001,
    GACT_IMMEDIATE = 0x0002,
    GACT_ENDGADGET = 0x0004,
    GACT_FOLLOWMOUSE = 0x0008,
    GACT_RIGHTBORDER = 0x0010,
    GACT_LEFTBORDER = 0x0020,
    GACT_TOPBORDER = 0x0040,
    GACT_BOTTOMBORDER = 0x0080,
    GACT_TOGGLESELECT = 0x0100,
    GACT_STRINGLEFT = 0x0000,
    GACT_STRINGCENTER = 0x0200,
    GACT_STRINGRIGHT = 0x0400,
    GACT_LONGINT = 0x0800,
    GACT_ALTKEYMAP = 0x1000,
    GACT_BOOLEXTEND = 0x2000,
    GACT_STRINGEXTEND = 0x2000,
    GACT_ACTIVEGADGET = 0x4000,
    GACT_BORDERSNIFF = 0x8000,
};

// Packs three fields into one word. A system close gadget of boolean type is 0x8000 | 0x0080 |
// 0x0001 = 0x8081, and the three masks take it apart again. The system types are numbers, not
// bits: GTYP_SDRAGGING (0x30) contains GTYP_SIZING (0x10), so mask and compare.
ZARN_ENUM(UWORD) {
    GTYP_GADGETTYPE = 0xFC00,
    GTYP_SYSGADGET = 0x8000,
    GTYP_SCRGADGET = 0x4000,
    GTYP_GZZGADGET = 0x2000,
    GTYP_REQGADGET = 0x1000,
    GTYP_SYSTYPEMASK = 0x00F0,
    GTYP_SIZING = 0x0010,
    GTYP_WDRAGGING = 0x0020,
    GTYP_SDRAGGING = 0x0030,
    GTYP_WDEPTH = 0x0040,
    GTYP_SDEPTH = 0x0050,
    GTYP_WZOOM = 0x0060,
    GTYP_SUNUSED = 0x0070,
    GTYP_CLOSE = 0x0080,
    GTYP_WUPFRONT = GTYP_WDEPTH,
    GTYP_SUPFRONT = GTYP_SDEPTH,
    GTYP_WDOWNBACK = GTYP_WZOOM,
    GTYP_SDOWNBACK = GTYP_SUNUSED,
    GTYP_GTYPEMASK = 0x0007,
    GTYP_BOOLGADGET = 0x0001,
    GTYP_GADGET0002 = 0x0002,
    GTYP_PROPGADGET = 0x0003,
    GTYP_STRGADGET = 0x0004,
    GTYP_CUSTOMGADGET = 0x0005,
};

// Proportional gadgets.
typedef struct PropInfo PropInfo;
struct PropInfo {
    UWORD Flags;
    UWORD HorizPot;
    UWORD VertPot;
    UWORD HorizBody;
    UWORD VertBody;
    UWORD CWidth;          // container size, kept by intuition
    UWORD CHeight;
    UWORD HPotRes;
    UWORD VPotRes;
    UWORD LeftBorder;
    UWORD TopBorder;
};
ZARN_ENUM(UWORD) {
    AUTOKNOB = 0x0001,
    FREEHORIZ = 0x0002,
    FREEVERT = 0x0004,
    PROPBORDERLESS = 0x0008,
    PROPNEWLOOK = 0x0010,
    KNOBHIT = 0x0100,
};
// Lower limits in pixels, so that a knob for a very small body can still be seen and grabbed.
#define KNOBHMIN 6
#define KNOBVMIN 4
#define MAXBODY 0xFFFF
#define MAXPOT 0xFFFF

// String gadgets.
typedef struct StringExtend StringExtend;
struct StringExtend {
    TextFont* Font;
    UBYTE Pens[2];         // text and background pens while inactive
    UBYTE ActivePens[2];   // and while active
    ULONG InitialModes;    // SGM_
    Hook* EditHook;
    STRPTR WorkBuffer;     // MaxChars bytes
    ULONG Reserved[4];
};

typedef struct StringInfo StringInfo;
struct StringInfo {
    STRPTR Buffer;         // MaxChars bytes, NUL-terminated
    // Must be as large as Buffer, because the whole text may be copied between the two.
    STRPTR UndoBuffer;     // MaxChars bytes, or NULL
    WORD BufferPos;        // cursor position
    WORD MaxChars;         // buffer size including the NUL
    // The text scrolls by this amount: with BufferPos 30 and DispPos 12, the cursor stands 18
    // characters into the visible part.
    WORD DispPos;          // first character shown
    WORD UndoPos;
    WORD NumChars;
    WORD DispCount;        // characters shown
    WORD CLeft;
    WORD CTop;
    // Meaningful only when the gadget's string-extend flag is set.
    StringExtend* Extension;
    LONG LongInt;          // value of a GACT_LONGINT gadget
    const struct KeyMap* AltKeyMap;
};

// ---------------------------------------------------------------- requesters

typedef struct Requester Requester;
struct Requester {
    // Links the requesters of one window from the newest, at Window.FirstRequest, to the oldest.
    Requester* OlderRequest;
    WORD LeftEdge;
    WORD TopEdge;
    WORD Width;
    WORD Height;
    WORD RelLeft;
    WORD RelTop;
    Gadget* ReqGadget;
    Border* ReqBorder;
    IntuiText* ReqText;
    UWORD Flags;
    UBYTE BackFill;
    Layer* ReqLayer;
    UBYTE ReqPad1[32];
    BitMap* ImageBMap;
    Window* RWindow;
    Image* ReqImage;
    UBYTE ReqPad2[32];
};
// A mixed set: some bits are chosen by the program, such as POINTREL and NOREQBACKFILL, while
// others, such as REQACTIVE, are state kept by intuition, so change single bits instead of
// overwriting the word.
ZARN_ENUM(UWORD) {
    POINTREL = 0x0001,
    PREDRAWN = 0x0002,
    NOISYREQ = 0x0004,
    SIMPLEREQ = 0x0010,
    USEREQIMAGE = 0x0020,
    NOREQBACKFILL = 0x0040,
    REQOFFWINDOW = 0x1000,
    REQACTIVE = 0x2000,
    SYSREQUEST = 0x4000,
    DEFERREFRESH = 0x8000,
};

// ---------------------------------------------------------------- menus

typedef struct MenuItem MenuItem;
struct MenuItem {
    MenuItem* NextItem;
    WORD LeftEdge;         // relative to the menu's item box
    WORD TopEdge;
    WORD Width;
    WORD Height;
    UWORD Flags;
    // The value 0x5 clears items 0 and 2. With 32 bits, only the first 32 items can be excluded.
    LONG MutualExclude;    // bit n set: selecting this clears CHECKED of item n
    APTR ItemFill;         // IntuiText (ITEMTEXT) or Image
    APTR SelectFill;
    BYTE Command;          // command key with COMMSEQ
    MenuItem* SubItem;
    // After a pick, start with the message's Code, find that item, then follow NextSelect until
    // MENUNULL. Handling only the first item loses the rest of a multiple selection.
    UWORD NextSelect;      // menu number of the next item picked in the same menu session
};

typedef struct Menu Menu;
struct Menu {
    Menu* NextMenu;
    WORD LeftEdge;
    WORD TopEdge;
    WORD Width;
    WORD Height;
    UWORD Flags;
    const char* MenuName;
    MenuItem* FirstItem;
    WORD JazzX, JazzY, BeatX, BeatY;
};

// Menu and MenuItem share this list but not its meanings: 0x0001 is MENUENABLED in a Menu and
// CHECKIT in an item, and 0x0100 is MIDRAWN or CHECKED. The HIGH values form a two-bit field to be
// compared under HIGHFLAGS.
ZARN_ENUM(UWORD) {
    MENUENABLED = 0x0001,
    MIDRAWN = 0x0100,
    CHECKIT = 0x0001,
    ITEMTEXT = 0x0002,
    COMMSEQ = 0x0004,
    MENUTOGGLE = 0x0008,
    ITEMENABLED = 0x0010,
    HIGHFLAGS = 0x00C0,
    HIGHIMAGE = 0x0000,
    HIGHCOMP = 0x0040,
    HIGHBOX = 0x0080,
    HIGHNONE = 0x00C0,
    CHECKED = 0x0100,
    ISDRAWN = 0x1000,
    HIGHITEM = 0x2000,
    MENUTOGGLED = 0x4000,
};

#define NOMENU 0x001F
#define NOITEM 0x003F
#define NOSUB 0x001F
// Equals NOMENU, NOITEM and NOSUB packed together: 31 + (63 << 5) + (31 << 11) = 0xFFFF.
#define MENUNULL 0xFFFF
#define MENUNUM(n) ((n) & 0x1F)
#define ITEMNUM(n) (((n) >> 5) & 0x003F)
#define SUBNUM(n) (((n) >> 11) & 0x001F)
#define SHIFTMENU(n) ((n) & 0x1F)
#define SHIFTITEM(n) (((n) & 0x3F) << 5)
#define SHIFTSUB(n) (((n) & 0x1F) << 11)
// Packs 5 bits of menu, 6 of item and 5 of sub-item. Menu 1, item 2 without a sub-item is 0xF800 |
// 0x40 | 1 = 0xF841, from which ITEMNUM gets 2 back. The all-ones value of each field means none,
// so the highest usable numbers are 30, 62 and 30.
#define FULLMENUNUM(menu, item, sub) (SHIFTSUB(sub) | SHIFTITEM(item) | SHIFTMENU(menu))
#define CHECKWIDTH 19
#define COMMWIDTH 27
#define LOWCHECKWIDTH 13
#define LOWCOMMWIDTH 16

// ---------------------------------------------------------------- messages

typedef struct IntuiMessage IntuiMessage;
// The exec message comes first, so the pointer taken from the port can be cast to this record. It
// goes back to its sender with ReplyMsg; copy the fields still needed before that, as the record
// may be reused afterwards.
struct IntuiMessage {
    Message ExecMessage;
    ULONG Class;           // IDCMP_
    UWORD Code;
    UWORD Qualifier;
    // What this points to depends on Class; for IDCMP_GADGETUP it is the Gadget.
    APTR IAddress;
    WORD MouseX;           // relative to the window's top left
    WORD MouseY;
    ULONG Seconds;
    ULONG Micros;
    Window* IDCMPWindow;
    IntuiMessage* SpecialLink;
};

typedef struct TabletData TabletData;
struct TabletData {
    UWORD td_XFraction, td_YFraction;
    ULONG td_TabletX, td_TabletY;
    ULONG td_RangeX, td_RangeY;
    TagItem* td_TagList;
};

typedef struct ExtIntuiMessage ExtIntuiMessage;
struct ExtIntuiMessage {
    IntuiMessage eim_IntuiMessage;
    TabletData* eim_TabletData;
};

// One bit per class, used in two ways: combined in Window.IDCMPFlags to choose what is delivered,
// and alone in IntuiMessage.Class, where a switch can compare it directly.
ZARN_ENUM(ULONG) {
    IDCMP_SIZEVERIFY = 0x00000001,
    IDCMP_NEWSIZE = 0x00000002,
    IDCMP_REFRESHWINDOW = 0x00000004,
    IDCMP_MOUSEBUTTONS = 0x00000008,
    IDCMP_MOUSEMOVE = 0x00000010,
    IDCMP_GADGETDOWN = 0x00000020,
    IDCMP_GADGETUP = 0x00000040,
    IDCMP_REQSET = 0x00000080,
    IDCMP_MENUPICK = 0x00000100,
    IDCMP_CLOSEWINDOW = 0x00000200,
    IDCMP_RAWKEY = 0x00000400,
    IDCMP_REQVERIFY = 0x00000800,
    IDCMP_REQCLEAR = 0x00001000,
    IDCMP_MENUVERIFY = 0x00002000,
    IDCMP_NEWPREFS = 0x00004000,
    IDCMP_DISKINSERTED = 0x00008000,
    IDCMP_DISKREMOVED = 0x00010000,
    IDCMP_WBENCHMESSAGE = 0x00020000,
    IDCMP_ACTIVEWINDOW = 0x00040000,
    IDCMP_INACTIVEWINDOW = 0x00080000,
    IDCMP_DELTAMOVE = 0x00100000,
    IDCMP_VANILLAKEY = 0x00200000,
    IDCMP_INTUITICKS = 0x00400000,
    IDCMP_IDCMPUPDATE = 0x00800000,
    IDCMP_MENUHELP = 0x01000000,
    IDCMP_CHANGEWINDOW = 0x02000000,
    IDCMP_GADGETHELP = 0x04000000,
    IDCMP_LONELYMESSAGE = 0x80000000,
};

// Codes of some messages.
ZARN_ENUM(UWORD) {
    // Codes repeat between classes: 1 is both MENUHOT and WBENCHOPEN, so look at the message's
    // Class first.
    MENUHOT = 0x0001,
    MENUCANCEL = 0x0002,
    MENUWAITING = 0x0003,
    OKOK = MENUHOT,
    OKABORT = 0x0004,
    OKCANCEL = MENUCANCEL,
    WBENCHOPEN = 0x0001,
    WBENCHCLOSE = 0x0002,
    SELECTUP = IECODE_LBUTTON | IECODE_UP_PREFIX,
    SELECTDOWN = IECODE_LBUTTON,
    MENUUP = IECODE_RBUTTON | IECODE_UP_PREFIX,
    MENUDOWN = IECODE_RBUTTON,
    MIDDLEUP = IECODE_MBUTTON | IECODE_UP_PREFIX,
    MIDDLEDOWN = IECODE_MBUTTON,
    CWCODE_MOVESIZE = 0x0000,
    CWCODE_DEPTH = 0x0001,
};

// ---------------------------------------------------------------- windows

typedef struct NewWindow NewWindow;
struct NewWindow {
    WORD LeftEdge;
    WORD TopEdge;
    WORD Width;
    WORD Height;
    UBYTE DetailPen;
    UBYTE BlockPen;
    ULONG IDCMPFlags;
    ULONG Flags;
    Gadget* FirstGadget;
    Image* CheckMark;
    const char* Title;
    struct Screen* Screen;
    struct BitMap* BitMap;
    WORD MinWidth;
    WORD MinHeight;
    // Unsigned, unlike the minimum, so that ~0 is read as 65535 and sets no practical limit.
    UWORD MaxWidth;
    UWORD MaxHeight;
    UWORD Type;            // WBENCHSCREEN, PUBLICSCREEN or CUSTOMSCREEN
};

typedef struct ExtNewWindow ExtNewWindow;
struct ExtNewWindow {
    NewWindow nw;
    // Lies beyond the end of a plain NewWindow, so it may be read only after the flag has been
    // seen in nw.Flags.
    TagItem* Extension;    // with WFLG_NW_EXTENDED
};

typedef struct Window Window;
struct Window {
    Window* NextWindow;
    WORD LeftEdge;
    WORD TopEdge;
    WORD Width;
    WORD Height;
    // Y comes before X here, the reverse of IntuiMessage, which matters to anything that fills or
    // copies the pair by position.
    WORD MouseY;           // relative to the window's top left
    WORD MouseX;
    WORD MinWidth;
    WORD MinHeight;
    UWORD MaxWidth;
    UWORD MaxHeight;
    ULONG Flags;           // WFLG_
    Menu* MenuStrip;
    const char* Title;
    Requester* FirstRequest;
    Requester* DMRequest;
    WORD ReqCount;
    Screen* WScreen;
    RastPort* RPort;
    BYTE BorderLeft;
    BYTE BorderTop;
    BYTE BorderRight;
    BYTE BorderBottom;
    RastPort* BorderRPort;
    Gadget* FirstGadget;
    Window* Parent;
    Window* Descendant;
    UWORD* Pointer;
    BYTE PtrHeight;
    BYTE PtrWidth;
    BYTE XOffset;
    BYTE YOffset;
    ULONG IDCMPFlags;
    MsgPort* UserPort;
    MsgPort* WindowPort;
    IntuiMessage* MessageKey;
    UBYTE DetailPen;
    UBYTE BlockPen;
    Image* CheckMark;
    const char* ScreenTitle;
    WORD GZZMouseX;
    WORD GZZMouseY;
    // With Width 200, BorderLeft 4 and BorderRight 18, this is 178.
    WORD GZZWidth;         // inner size: Width less the borders
    WORD GZZHeight;
    UBYTE* ExtData;
    APTR UserData;
    Layer* WLayer;
    TextFont* IFont;
    ULONG MoreFlags;
};

// The refresh kind is a two-bit field: WFLG_SMART_REFRESH is 0 and WFLG_OTHER_REFRESH has both
// bits set, so compare under WFLG_REFRESHBITS.
ZARN_ENUM(ULONG) {
    WFLG_SIZEGADGET = 0x00000001,
    WFLG_DRAGBAR = 0x00000002,
    WFLG_DEPTHGADGET = 0x00000004,
    WFLG_CLOSEGADGET = 0x00000008,
    WFLG_SIZEBRIGHT = 0x00000010,
    WFLG_SIZEBBOTTOM = 0x00000020,
    WFLG_REFRESHBITS = 0x000000C0,
    WFLG_SMART_REFRESH = 0x00000000,
    WFLG_SIMPLE_REFRESH = 0x00000040,
    WFLG_SUPER_BITMAP = 0x00000080,
    WFLG_OTHER_REFRESH = 0x000000C0,
    WFLG_BACKDROP = 0x00000100,
    WFLG_REPORTMOUSE = 0x00000200,
    WFLG_GIMMEZEROZERO = 0x00000400,
    WFLG_BORDERLESS = 0x00000800,
    WFLG_ACTIVATE = 0x00001000,
    WFLG_WINDOWACTIVE = 0x00002000,
    WFLG_INREQUEST = 0x00004000,
    WFLG_MENUSTATE = 0x00008000,
    WFLG_RMBTRAP = 0x00010000,
    WFLG_NOCAREREFRESH = 0x00020000,
    WFLG_NW_EXTENDED = 0x00040000,
    WFLG_NEWLOOKMENUS = 0x00200000,
    WFLG_WINDOWREFRESH = 0x01000000,
    WFLG_WBENCHWINDOW = 0x02000000,
    WFLG_WINDOWTICKED = 0x04000000,
    WFLG_VISITOR = 0x08000000,
    WFLG_ZOOMED = 0x10000000,
    WFLG_HASZOOM = 0x20000000,
};
#define SUPER_UNUSED 0xFCFC0000

// After WA_Left the values come from the order alone: WA_Title is the eleventh, TAG_USER + 110.
// Inserting or moving an entry renumbers those after it.
ZARN_ENUM(ULONG) {
    WA_Dummy = TAG_USER + 99,
    WA_Left = WA_Dummy + 1,
    WA_Top,
    WA_Width,
    WA_Height,
    WA_DetailPen,
    WA_BlockPen,
    WA_IDCMP,
    WA_Flags,
    WA_Gadgets,
    WA_Checkmark,
    WA_Title,
    WA_ScreenTitle,
    WA_CustomScreen,
    WA_SuperBitMap,
    WA_MinWidth,
    WA_MinHeight,
    WA_MaxWidth,
    WA_MaxHeight,
    WA_InnerWidth,
    WA_InnerHeight,
    WA_PubScreenName,
    WA_PubScreen,
    WA_PubScreenFallBack,
    WA_Colors,
    WA_Zoom,               // WORD[4]: the other box (left, top, width, height)
    WA_MouseQueue,
    WA_BackFill,           // Hook* for the window layer
    WA_RptQueue,
    WA_SizeGadget,
    WA_DragBar,
    WA_DepthGadget,
    WA_CloseGadget,
    WA_Backdrop,
    WA_ReportMouse,
    WA_NoCareRefresh,
    WA_Borderless,
    WA_Activate,
    WA_RMBTrap,
    WA_WBenchWindow,
    WA_SimpleRefresh,
    WA_SmartRefresh,
    WA_SizeBRight,
    WA_SizeBBottom,
    WA_AutoAdjust,
    WA_GimmeZeroZero,
    WA_MenuHelp,
    WA_NewLookMenus,
    WA_AmigaKey,
    WA_NotifyDepth,
    WA_Obsolete,
    WA_Pointer,
    WA_BusyPointer,
    WA_PointerDelay,
    WA_TabletMessages,
    WA_HelpGroup,
    WA_HelpGroupWindow,
};

// ---------------------------------------------------------------- system requesters

typedef struct EasyStruct EasyStruct;
struct EasyStruct {
    // Set to the size of this record, which tells the reader which fields are present.
    ULONG es_StructSize;
    ULONG es_Flags;
    const char* es_Title;
    const char* es_TextFormat;    // RawDoFmt-style text, lines split by '\n'
    // "Yes|All|No" makes three buttons that answer 1, 2 and 0: the last one always gives 0, even
    // when it is the only one.
    const char* es_GadgetFormat;  // gadget texts split by '|'
};

// ---------------------------------------------------------------- drawing information

typedef struct DrawInfo DrawInfo;
struct DrawInfo {
    UWORD dri_Version;
    UWORD dri_NumPens;
    // Indexed by the pen roles below, as in dri_Pens[TEXTPEN], to get the pen number to draw with.
    // Check the index against dri_NumPens first.
    UWORD* dri_Pens;
    TextFont* dri_Font;
    UWORD dri_Depth;
    struct {
        UWORD X;
        UWORD Y;
    } dri_Resolution;
    ULONG dri_Flags;
    Image* dri_CheckMark;
    Image* dri_AmigaKey;
    ULONG dri_Reserved[5];
};
ZARN_ENUM(ULONG) { DRIF_NEWLOOK = 0x00000001 };
#define DRI_VERSION 2

// Indexes into dri_Pens, not pen numbers. NUMDRIPENS is the count of roles, so it has to stay last
// and one above the highest index.
ZARN_ENUM(UWORD) {
    DETAILPEN = 0,
    BLOCKPEN = 1,
    TEXTPEN = 2,
    SHINEPEN = 3,
    SHADOWPEN = 4,
    FILLPEN = 5,
    FILLTEXTPEN = 6,
    BACKGROUNDPEN = 7,
    HIGHLIGHTTEXTPEN = 8,
    BARDETAILPEN = 9,
    BARBLOCKPEN = 10,
    BARTRIMPEN = 11,
    NUMDRIPENS = 12,
};
#define PEN_C3 0xFEFC
#define PEN_C2 0xFEFD
#define PEN_C1 0xFEFE
#define PEN_C0 0xFEFF

#include "intuition/screens.h"
