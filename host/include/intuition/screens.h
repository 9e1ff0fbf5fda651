// Screens, public screens and the screen tags.
#pragma once
#include "intuition/intuition.h"

// Lays out what a program hands over to open a screen and what it gets back. The caller describes
// the screen with a NewScreen, with SA_ tags or with both, and works through the Screen returned
// until CloseScreen takes it away. A screen shared by name also has a PubScreenNode, whose visitor
// count tells whether other programs still hold it.
typedef struct Screen Screen;
struct Screen {
    Screen* NextScreen;
    Window* FirstWindow;
    WORD LeftEdge;
    WORD TopEdge;
    WORD Width;
    WORD Height;
    WORD MouseY;           // pointer position on the screen (tests may set it)
    WORD MouseX;
    UWORD Flags;           // screen type and SCREENHIRES etc.
    const char* Title;
    const char* DefaultTitle;
    BYTE BarHeight;
    BYTE BarVBorder;
    BYTE BarHBorder;
    BYTE MenuVBorder;
    BYTE MenuHBorder;
    BYTE WBorTop;
    BYTE WBorLeft;
    BYTE WBorRight;
    BYTE WBorBottom;
    TextAttr* Font;
    // These members carry the names of their types, so the types are spelled with struct: in C++
    // the bare name would change its meaning inside the class. They are held by value, so pointers
    // to them die with the screen.
    struct ViewPort ViewPort;
    struct RastPort RastPort;
    struct BitMap BitMap;  // a copy of the screen bitmap's header; RastPort.BitMap is the real one
    struct Layer_Info LayerInfo;
    Gadget* FirstGadget;
    UBYTE DetailPen;
    UBYTE BlockPen;
    UWORD SaveColor0;
    Layer* BarLayer;
    UBYTE* ExtData;
    UBYTE* UserData;
};

// The low four bits hold a number, not flags: CUSTOMSCREEN (0x000F) contains the bits of
// WBENCHSCREEN and PUBLICSCREEN. Mask with SCREENTYPE and compare for equality; testing Flags &
// WBENCHSCREEN would also match a custom screen.
ZARN_ENUM(UWORD) {
    SCREENTYPE = 0x000F,
    WBENCHSCREEN = 0x0001,
    PUBLICSCREEN = 0x0002,
    CUSTOMSCREEN = 0x000F,
    SHOWTITLE = 0x0010,
    BEEPING = 0x0020,
    CUSTOMBITMAP = 0x0040,
    SCREENBEHIND = 0x0080,
    SCREENQUIET = 0x0100,
    SCREENHIRES = 0x0200,
    PENSHARED = 0x0400,
    NS_EXTENDED = 0x1000,
    AUTOSCROLL = 0x4000,
};
#define STDSCREENHEIGHT (-1)
#define STDSCREENWIDTH (-1)

typedef struct NewScreen NewScreen;
struct NewScreen {
    WORD LeftEdge;
    WORD TopEdge;
    WORD Width;
    WORD Height;
    WORD Depth;
    UBYTE DetailPen;
    UBYTE BlockPen;
    UWORD ViewModes;
    UWORD Type;
    TextAttr* Font;
    const char* DefaultTitle;
    Gadget* Gadgets;
    struct BitMap* CustomBitMap;
};

typedef struct ExtNewScreen ExtNewScreen;
struct ExtNewScreen {
    NewScreen ns;
    // Looked at when ns.Type has NS_EXTENDED set; ns comes first so that a pointer to this record
    // also serves as a NewScreen pointer.
    TagItem* Extension;
};

// A node of the public screen list.
typedef struct PubScreenNode PubScreenNode;
struct PubScreenNode {
    Node psn_Node;         // ln_Name is the public name
    Screen* psn_Screen;
    UWORD psn_Flags;       // PSNF_
    WORD psn_Size;
    WORD psn_VisitorCount;
    Task* psn_SigTask;
    // A bit number, not a mask: the signal sent to psn_SigTask is 1 << psn_SigBit.
    UBYTE psn_SigBit;
};
ZARN_ENUM(UWORD) { PSNF_PRIVATE = 0x0001 };
#define MAXPUBSCREENNAME 139

ZARN_ENUM(ULONG) {
    // Unnumbered members count up from SA_Left, so their order fixes their values: SA_Title is
    // TAG_USER + 40. Inserting one in the middle would renumber those after it.
    SA_Dummy = TAG_USER + 32,
    SA_Left = SA_Dummy + 1,
    SA_Top,
    SA_Width,
    SA_Height,
    SA_Depth,
    SA_DetailPen,
    SA_BlockPen,
    SA_Title,
    SA_Colors,
    SA_ErrorCode,
    SA_Font,
    SA_SysFont,
    SA_Type,
    SA_BitMap,
    SA_PubName,
    SA_PubSig,
    SA_PubTask,
    SA_DisplayID,
    SA_DClip,
    SA_Overscan,
    SA_Obsolete1,
    SA_ShowTitle,
    SA_Behind,
    SA_Quiet,
    SA_AutoScroll,
    SA_Pens,
    SA_FullPalette,
    SA_ColorMapEntries,
    SA_Parent,
    SA_Draggable,
    SA_Exclusive,
    SA_SharePens,
    SA_BackFill,
    SA_Interleaved,
    SA_Colors32,
    SA_VideoControl,
    SA_FrontChild,
    SA_BackChild,
    SA_LikeWorkbench,
    SA_Reserved,
    SA_MinimizeISG,
};

// SA_ErrorCode values.
ZARN_ENUM(ULONG) {
    OSERR_NOMONITOR = 1,
    OSERR_NOCHIPS = 2,
    OSERR_NOMEM = 3,
    OSERR_NOCHIPMEM = 4,
    OSERR_PUBNOTUNIQUE = 5,
    OSERR_UNKNOWNMODE = 6,
    OSERR_TOODEEP = 7,
    OSERR_ATTACHFAIL = 8,
    OSERR_NOTAVAILABLE = 9,
};

// SA_Overscan takes graphics' OSCAN_ values.
