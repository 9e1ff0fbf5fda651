// Gadget classes: attributes, methods and their messages.
#pragma once
#include "intuition/intuition.h"
#include "intuition/classusr.h"
#include "intuition/imageclass.h"

// Defines the vocabulary between a gadget class and the code that creates and drives its gadgets.
// Attribute tags, in separate numeric families for general, prop, string and layout settings,
// travel in the tag lists of OM_NEW and OM_SET. The GM_ methods then travel as the message records
// below, each starting with MethodID and a GadgetInfo pointer, so a dispatcher can read the method
// first and cast to the matching record afterwards. The GMR_ values are what the methods return.
typedef struct GadgetInfo GadgetInfo;

// Each family has its own base, so tags from different families can share one list: GA_UserInput
// ends this one at TAG_USER + 0x3002E, well below the prop tags at 0x31000.
ZARN_ENUM(ULONG) {
    GA_Dummy = TAG_USER + 0x30000,
    GA_Left = GA_Dummy + 0x0001,
    GA_RelRight = GA_Dummy + 0x0002,
    GA_Top = GA_Dummy + 0x0003,
    GA_RelBottom = GA_Dummy + 0x0004,
    GA_Width = GA_Dummy + 0x0005,
    GA_RelWidth = GA_Dummy + 0x0006,
    GA_Height = GA_Dummy + 0x0007,
    GA_RelHeight = GA_Dummy + 0x0008,
    GA_Text = GA_Dummy + 0x0009,        // STRPTR label (GFLG_LABELSTRING)
    GA_Image = GA_Dummy + 0x000A,
    GA_Border = GA_Dummy + 0x000B,
    GA_SelectRender = GA_Dummy + 0x000C,
    GA_Highlight = GA_Dummy + 0x000D,
    GA_Disabled = GA_Dummy + 0x000E,
    GA_GZZGadget = GA_Dummy + 0x000F,
    GA_ID = GA_Dummy + 0x0010,
    GA_UserData = GA_Dummy + 0x0011,
    GA_SpecialInfo = GA_Dummy + 0x0012,
    GA_Selected = GA_Dummy + 0x0013,
    GA_EndGadget = GA_Dummy + 0x0014,
    GA_Immediate = GA_Dummy + 0x0015,
    GA_RelVerify = GA_Dummy + 0x0016,
    GA_FollowMouse = GA_Dummy + 0x0017,
    GA_RightBorder = GA_Dummy + 0x0018,
    GA_LeftBorder = GA_Dummy + 0x0019,
    GA_TopBorder = GA_Dummy + 0x001A,
    GA_BottomBorder = GA_Dummy + 0x001B,
    GA_ToggleSelect = GA_Dummy + 0x001C,
    GA_SysGadget = GA_Dummy + 0x001D,
    GA_SysGType = GA_Dummy + 0x001E,
    GA_Previous = GA_Dummy + 0x001F,    // Gadget*: link the new gadget in after it
    GA_Next = GA_Dummy + 0x0020,
    GA_DrawInfo = GA_Dummy + 0x0021,
    GA_IntuiText = GA_Dummy + 0x0022,   // IntuiText* label (GFLG_LABELITEXT)
    GA_LabelImage = GA_Dummy + 0x0023,  // Image* label (GFLG_LABELIMAGE)
    GA_TabCycle = GA_Dummy + 0x0024,
    GA_GadgetHelp = GA_Dummy + 0x0025,
    GA_Bounds = GA_Dummy + 0x0026,
    GA_RelSpecial = GA_Dummy + 0x0027,
    GA_TextAttr = GA_Dummy + 0x0028,
    GA_ReadOnly = GA_Dummy + 0x0029,
    GA_Underscore = GA_Dummy + 0x002A,
    GA_ActivateKey = GA_Dummy + 0x002B,
    GA_BackFill = GA_Dummy + 0x002C,
    GA_GadgetHelpText = GA_Dummy + 0x002D,
    GA_UserInput = GA_Dummy + 0x002E,
};

ZARN_ENUM(ULONG) {
    PGA_Dummy = TAG_USER + 0x31000,
    PGA_Freedom = PGA_Dummy + 0x0001,   // FREEHORIZ or FREEVERT
    PGA_Borderless = PGA_Dummy + 0x0002,
    PGA_HorizPot = PGA_Dummy + 0x0003,
    PGA_HorizBody = PGA_Dummy + 0x0004,
    PGA_VertPot = PGA_Dummy + 0x0005,
    PGA_VertBody = PGA_Dummy + 0x0006,
    PGA_Total = PGA_Dummy + 0x0007,
    PGA_Visible = PGA_Dummy + 0x0008,
    PGA_Top = PGA_Dummy + 0x0009,
    PGA_NewLook = PGA_Dummy + 0x000A,
};

ZARN_ENUM(ULONG) {
    STRINGA_Dummy = TAG_USER + 0x32000,
    STRINGA_MaxChars = STRINGA_Dummy + 0x0001,
    STRINGA_Buffer = STRINGA_Dummy + 0x0002,
    STRINGA_UndoBuffer = STRINGA_Dummy + 0x0003,
    STRINGA_WorkBuffer = STRINGA_Dummy + 0x0004,
    STRINGA_BufferPos = STRINGA_Dummy + 0x0005,
    STRINGA_DispPos = STRINGA_Dummy + 0x0006,
    STRINGA_AltKeyMap = STRINGA_Dummy + 0x0007,
    STRINGA_Font = STRINGA_Dummy + 0x0008,
    STRINGA_Pens = STRINGA_Dummy + 0x0009,
    STRINGA_ActivePens = STRINGA_Dummy + 0x000A,
    STRINGA_EditHook = STRINGA_Dummy + 0x000B,
    STRINGA_EditModes = STRINGA_Dummy + 0x000C,
    STRINGA_ReplaceMode = STRINGA_Dummy + 0x000D,
    STRINGA_FixedFieldMode = STRINGA_Dummy + 0x000E,
    STRINGA_NoFilterMode = STRINGA_Dummy + 0x000F,
    STRINGA_Justification = STRINGA_Dummy + 0x0010,  // GACT_STRINGLEFT/CENTER/RIGHT
    STRINGA_LongVal = STRINGA_Dummy + 0x0011,
    STRINGA_TextVal = STRINGA_Dummy + 0x0012,
    STRINGA_ExitHelp = STRINGA_Dummy + 0x0013,
};
// Taken as a MaxChars value, which counts the NUL, 128 leaves room for 127 characters.
#define SG_DEFAULTMAXCHARS 128

ZARN_ENUM(ULONG) {
    LAYOUTA_Dummy = TAG_USER + 0x38000,
    LAYOUTA_LayoutObj = LAYOUTA_Dummy + 0x0001,
    LAYOUTA_Spacing = LAYOUTA_Dummy + 0x0002,
    LAYOUTA_Orientation = LAYOUTA_Dummy + 0x0003,
};

// Gadget methods.
ZARN_ENUM(ULONG) {
    // The cast gives all ones, which is no method here. The real methods are 0 to 7, below the OM_
    // numbers from 0x100 on, so one switch on MethodID can handle both sets.
    GM_Dummy = (ULONG)-1,
    GM_HITTEST = 0,
    GM_RENDER = 1,
    GM_GOACTIVE = 2,
    GM_HANDLEINPUT = 3,
    GM_GOINACTIVE = 4,
    GM_HELPTEST = 5,
    GM_LAYOUT = 6,
    GM_DOMAIN = 7,
};

// GM_HITTEST, GM_HELPTEST
typedef struct gpHitTest gpHitTest;
struct gpHitTest {
    STACKED ULONG MethodID;
    GadgetInfo* gpht_GInfo;
    // Passed as one packed word, X 5 and Y 3 make 0x00050003; the low half is stored first on this
    // host, which is why IPoint declares Y before X.
    IPoint gpht_Mouse;               // relative to the gadget's box
};
// The value 4 is also GMR_REUSE, so a result can be interpreted only together with the method that
// returned it.
ZARN_ENUM(ULONG) { GMR_GADGETHIT = 0x00000004 };
#define GMR_NOHELPHIT 0x00000000
#define GMR_HELPHIT 0xFFFFFFFF
// GMR_HELPHIT has this bit set too, so compare a result with GMR_HELPHIT before testing for
// GMR_HELPCODE.
#define GMR_HELPCODE 0x00010000

// GM_RENDER
typedef struct gpRender gpRender;
struct gpRender {
    STACKED ULONG MethodID;
    GadgetInfo* gpr_GInfo;
    RastPort* gpr_RPort;
    STACKED LONG gpr_Redraw;    // GREDRAW_
};
// These are three distinct values, not flags. GREDRAW_TOGGLE is 0, so compare for equality instead
// of testing bits.
ZARN_ENUM(LONG) { GREDRAW_UPDATE = 2, GREDRAW_REDRAW = 1, GREDRAW_TOGGLE = 0 };

// GM_GOACTIVE, GM_HANDLEINPUT
typedef struct gpInput gpInput;
struct gpInput {
    STACKED ULONG MethodID;
    GadgetInfo* gpi_GInfo;
    // Check for NULL before reading the event, since an activation from the program has no input
    // behind it.
    InputEvent* gpi_IEvent;     // NULL for an activation by ActivateGadget
    LONG* gpi_Termination;      // becomes the GADGETUP Code with GMR_VERIFY
    IPoint gpi_Mouse;                // relative to the gadget's box
    TabletData* gpi_TabletData;
};
// Staying active is the result 0 as a whole; the others are bits that may be combined. GMR_NOREUSE
// with GMR_VERIFY is 2 | 8 = 10, which ends the activity and also reports it.
ZARN_ENUM(ULONG) {
    GMR_MEACTIVE = 0,
    GMR_NOREUSE = 1 << 1,
    GMR_REUSE = 1 << 2,
    GMR_VERIFY = 1 << 3,
    GMR_NEXTACTIVE = 1 << 4,
    GMR_PREVACTIVE = 1 << 5,
};

// GM_GOINACTIVE
typedef struct gpGoInactive gpGoInactive;
struct gpGoInactive {
    STACKED ULONG MethodID;
    GadgetInfo* gpgi_GInfo;
    STACKED ULONG gpgi_Abort;   // 1: ended by the system, 0: by the gadget itself
};

// GM_LAYOUT
typedef struct gpLayout gpLayout;
struct gpLayout {
    STACKED ULONG MethodID;
    GadgetInfo* gpl_GInfo;
    STACKED ULONG gpl_Initial;  // 1: the first layout, when the window opens
};

// GM_DOMAIN
typedef struct gpDomain gpDomain;
struct gpDomain {
    STACKED ULONG MethodID;
    GadgetInfo* gpd_GInfo;
    RastPort* gpd_RPort;
    STACKED LONG gpd_Which;
    // The gadget's answer is written here, inside the message, so the sender must keep the record
    // until it has read the box.
    IBox gpd_Domain;
    TagItem* gpd_Attrs;
};
ZARN_ENUM(LONG) { GDOMAIN_MINIMUM = 0, GDOMAIN_NOMINAL = 1, GDOMAIN_MAXIMUM = 2 };
