// The library's public gadget and image classes: names, attributes, the resize method.
#pragma once
#include "exec/types.h"
#include "intuition/classusr.h"
#include "intuition/intuition.h"
#include "utility/tagitem.h"

typedef struct Library Library;
typedef struct LibData LibData;
typedef struct GadgetInfo GadgetInfo;
typedef struct RastPort RastPort;
typedef struct Requester Requester;
typedef struct DrawInfo DrawInfo;
typedef struct Node Node;

// Public class names.
#define ZARN_IMAGE_CLASS "zarniclass"
#define ZARN_BUTTON_CLASS "zarnbuttongclass"
#define ZARN_STRING_CLASS "zarnstrgclass"
#define ZARN_CHECK_CLASS "zarncheckgclass"
#define ZARN_VIEW_CLASS "zarnviewgclass"
#define ZARN_PALETTE_CLASS "zarnpalettegclass"
#define ZARN_FRAME_CLASS "zarnframeclass"
#define ZARN_GAUGE_CLASS "zarngaugeclass"
#define ZARN_LISTVIEW_CLASS "zarnlistviewgclass"

// Class user data of the button family (the button class itself has 0).
#define CLASS_STRING 0x1234
#define CLASS_CHECK 0x1235
#define CLASS_VIEW 0x1236
#define CLASS_FRAME 0x1237
#define CLASS_GAUGE 0x1238

// The hook data of every class.
typedef struct BoopsiLibs BoopsiLibs;
struct BoopsiLibs {
    Library* IntuitionBase;
    Library* GfxBase;
    Library* UtilityBase;
    Library* LayersBase;
    LibData* data;
};

// Attributes (one number space with the layout engine's object tags).
#define ZIA_Type (TAG_USER + 0x05)
#define ZGA_Font (TAG_USER + 0x06)
#define ZIA_FrontPen (TAG_USER + 0x07)
#define ZLV_ScrollUp (TAG_USER + 0x07)
#define ZLV_ScrollDown (TAG_USER + 0x08)
#define ZLV_MultiSelect (TAG_USER + 0x09)
#define ZLV_SelectCheck (TAG_USER + 0x0A)
#define ZLV_SelectPrev (TAG_USER + 0x0B)
#define ZLV_SelectNext (TAG_USER + 0x0C)
#define ZLV_VisibleLines (TAG_USER + 0x0D)
#define ZLV_HighlightChecked (TAG_USER + 0x0E)
#define ZLV_ShowChecks (TAG_USER + 0x0F)
#define ZLV_TitlePlace (TAG_USER + 0x10)
#define ZLV_NoScroller (TAG_USER + 0x11)
#define ZLV_TopAlign (TAG_USER + 0x12)
#define ZLV_TruncateLeft (TAG_USER + 0x13)
#define ZLV_Drag (TAG_USER + 0x14)
#define ZPA_RedrawPen (TAG_USER + 0x14)
#define ZPA_Selected (TAG_USER + 0x15)
#define ZPA_SelectPrev (TAG_USER + 0x16)
#define ZPA_SelectNext (TAG_USER + 0x17)
#define ZLV_ItemAtPoint (TAG_USER + 0x19)
#define ZLV_DrawItem (TAG_USER + 0x1A)
#define ZGA_ThinBorders (TAG_USER + 0x1B)
#define ZLV_DragGadget (TAG_USER + 0x1B)
#define ZLV_DoubleClick (TAG_USER + 0x1C)
#define ZBA_Bold (TAG_USER + 0x26)
#define ZBA_LabelPlace (TAG_USER + 0x29)
#define ZBA_NoGhost (TAG_USER + 0x2A)
#define ZBA_TextStyle (TAG_USER + 0x2C)
#define ZBA_FrameFlags (TAG_USER + 0x2D)
#define ZBA_ChangeTask (TAG_USER + 0x2E)
#define ZBA_ChangeBit (TAG_USER + 0x2F)
#define ZLV_FilePart (TAG_USER + 0x30)
#define ZBA_NoBorder (TAG_USER + 0x32)
#define ZBA_Justify (TAG_USER + 0x33)
#define ZLV_Separators (TAG_USER + 0x34)
#define ZLV_PageUp (TAG_USER + 0x35)
#define ZBA_Recessed (TAG_USER + 0x36)
#define ZLV_PageDown (TAG_USER + 0x36)
#define ZLV_SelectFirst (TAG_USER + 0x37)
#define ZLV_SelectLast (TAG_USER + 0x38)
#define ZLV_ScrollerLeft (TAG_USER + 0x39)
#define ZLV_ThinBorders (TAG_USER + 0x3A)
#define ZBA_GaugeTotal (TAG_USER + 0x64)
#define ZBA_GaugeAmount (TAG_USER + 0x65)
#define ZBA_GaugePen (TAG_USER + 0x67)
#define ZBA_GaugeAlertPen (TAG_USER + 0x68)

// Kinds of "zarniclass" (ZIA_Type).
#define IM_ARROW_UP 0
#define IM_ARROW_DOWN 1
#define IM_CHECK 2
#define IM_DRAWER 3
#define IM_BBOX 4
#define IM_BORDER_BOX 5
#define IM_ICONIFY 6
#define IM_CROSS 7
#define IM_LOCK 8
#define IM_KIND_COUNT 9

// The library's resize method: the object's new box in window coordinates.
#define ZGM_RESIZE 20
typedef struct gpResize gpResize;
struct gpResize {
    STACKED ULONG MethodID;
    GadgetInfo* gpr_GInfo;
    RastPort* gpr_RPort;
    IBox gpr_Size;
    STACKED LONG gpr_Redraw;
    Window* gpr_Window;
    Requester* gpr_Requester;
};

// One list-view line drawn elsewhere (OM_GET of ZLV_DrawItem with a pointer to this record in the
// storage): the node is drawn as the highlighted line `line` of `box` on `rp` with `drawinfo`'s
// pens, in the list view's font.
typedef struct ListViewDraw ListViewDraw;
struct ListViewDraw {
    RastPort* rp;
    DrawInfo* drawinfo;
    Node* node;
    UWORD line;
    IBox box;
};
