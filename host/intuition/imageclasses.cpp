// imageclass, frameiclass and sysiclass.
#include "intuition_private.h"
#include "utility/utility.h"

namespace {

// imageclass's instance is the Image record; FGPen and BGPen live in PlanePick and PlaneOnOff.
bool setImageAttrs(Image* im, const TagItem* tags) {
    // The result tells that a known tag was seen, not that a value differs: setting IA_Left to the
    // value it already has still returns true.
    bool changed = false;
    const TagItem* state = tags;
    while (TagItem* t = NextTagItem(&state)) {
        IPTR d = t->ti_Data;
        switch (t->ti_Tag) {
            // Tag data is cut to the field's width, here 16 bits, so 0x1FFFF is stored as -1.
            case IA_Left: im->LeftEdge = (WORD)d; changed = true; break;
            case IA_Top: im->TopEdge = (WORD)d; changed = true; break;
            case IA_Width: im->Width = (WORD)d; changed = true; break;
            case IA_Height: im->Height = (WORD)d; changed = true; break;
            case IA_FGPen: im->PlanePick = (UBYTE)d; changed = true; break;
            case IA_BGPen: im->PlaneOnOff = (UBYTE)d; changed = true; break;
            // Just the pointer is stored. The bitmap data stays the caller's and must outlive the
            // image or be replaced before the next draw.
            case IA_Data: im->ImageData = (UWORD*)d; changed = true; break;
            default: break;
        }
    }
    return changed;
}

// Returns false for an attribute it doesn't hold, and imageDispatch then hands OM_GET on to the
// superclass.
bool getImageAttr(const Image* im, opGet* g) {
    switch (g->opg_AttrID) {
        // The signed edge is widened before it is stored, so a LeftEdge of -3 reads back as -3 and
        // not as 65533.
        case IA_Left: *g->opg_Storage = (IPTR)(LONG)im->LeftEdge; return true;
        case IA_Top: *g->opg_Storage = (IPTR)(LONG)im->TopEdge; return true;
        case IA_Width: *g->opg_Storage = (IPTR)(LONG)im->Width; return true;
        case IA_Height: *g->opg_Storage = (IPTR)(LONG)im->Height; return true;
        case IA_FGPen: *g->opg_Storage = im->PlanePick; return true;
        case IA_BGPen: *g->opg_Storage = im->PlaneOnOff; return true;
        case IA_Data: *g->opg_Storage = (IPTR)im->ImageData; return true;
        default: return false;
    }
}

// The box a draw message asks for: the image's own, moved by the offset, or the given size.
IBox drawBox(const Image* im, const impDraw* m, bool frame) {
    // The image's own edges count in both modes: offset 10 with LeftEdge 2 gives Left 12. The
    // message's dimensions are read just for the frame methods, as a plain IM_DRAW doesn't promise
    // to fill them in.
    IBox b;
    b.Left = (WORD)(m->imp_Offset.X + im->LeftEdge);
    b.Top = (WORD)(m->imp_Offset.Y + im->TopEdge);
    b.Width = frame ? m->imp_Dimensions.Width : im->Width;
    b.Height = frame ? m->imp_Dimensions.Height : im->Height;
    return b;
}

// Rootclass adds no instance data of its own, so the Image record lies at the object pointer
// itself. The subclasses below depend on this when they cast an Object to an Image.
IPTR imageDispatch(Hook* hook, APTR obj, APTR message) {
    // The dispatcher hook is the first member of IClass, so the hook pointer is also the class
    // pointer.
    auto* cl = (IClass*)hook;
    auto* o = (Object*)obj;
    auto* msg = (Msg)message;
    switch (msg->MethodID) {
        case OM_NEW: {
            // During OM_NEW the object argument isn't an instance yet. The superclass makes the
            // object, so nothing may be written before this call returns.
            auto* no = (Object*)DoSuperMethodA(cl, o, msg);
            if (!no) return 0;
            auto* im = (Image*)no;
            // CUSTOMIMAGEDEPTH marks the record as an object for code that is given a plain Image
            // pointer. The defaults are set before the tags are read, so IA_FGPen can replace pen
            // 1.
            im->Depth = CUSTOMIMAGEDEPTH;
            im->PlanePick = 1;
            setImageAttrs(im, ((opSet*)msg)->ops_AttrList);
            return (IPTR)no;
        }
        case OM_SET:
        case OM_UPDATE:
            // The single | makes both sides run. With || the superclass would miss the message
            // whenever an image attribute had been set.
            return setImageAttrs((Image*)o, ((opSet*)msg)->ops_AttrList) | DoSuperMethodA(cl, o, msg);
        case OM_GET:
            if (getImageAttr((Image*)o, (opGet*)msg)) return 1;
            return DoSuperMethodA(cl, o, msg);
        case IM_DRAW:
        case IM_DRAWFRAME: {
            auto* im = (Image*)o;
            auto* m = (impDraw*)msg;
            if (!im->ImageData || !m->imp_RPort) return 0;
            // DrawImage gets a one-plane copy on the stack. The object itself still has the
            // CUSTOMIMAGEDEPTH mark and would be taken for an object again, not for bitmap data.
            Image plain = *im;
            plain.Depth = 1;
            // In this class PlaneOnOff holds the background pen. DrawImage would read it as plane
            // bits, so the copy clears it.
            plain.PlaneOnOff = 0;
            plain.NextImage = nullptr;
            // The edges are passed as part of the offset in the call below. Left in the copy they
            // would count twice: LeftEdge 5 at offset 10 must land on 15, not 20.
            plain.LeftEdge = plain.TopEdge = 0;
            DrawImage(m->imp_RPort, &plain, m->imp_Offset.X + im->LeftEdge, m->imp_Offset.Y + im->TopEdge);
            return 0;
        }
        case IM_ERASE:
        case IM_ERASEFRAME: {
            auto* im = (Image*)o;
            auto* m = (impErase*)msg;
            if (!m->imp_RPort) return 0;
            LONG w = msg->MethodID == IM_ERASEFRAME ? m->imp_Dimensions.Width : im->Width;
            LONG h = msg->MethodID == IM_ERASEFRAME ? m->imp_Dimensions.Height : im->Height;
            LONG l = m->imp_Offset.X + im->LeftEdge, t = m->imp_Offset.Y + im->TopEdge;
            // EraseRect takes inclusive corners, hence the -1: Left 10 with width 5 clears columns
            // 10 to 14. An empty size is skipped because its right edge would lie before its left
            // one.
            if (w > 0 && h > 0) EraseRect(m->imp_RPort, l, t, l + w - 1, t + h - 1);
            return 0;
        }
        case IM_HITTEST:
        case IM_HITFRAME: {
            auto* im = (Image*)o;
            auto* m = (impHitTest*)msg;
            LONG w = msg->MethodID == IM_HITFRAME ? m->imp_Dimensions.Width : im->Width;
            LONG h = msg->MethodID == IM_HITFRAME ? m->imp_Dimensions.Height : im->Height;
            // The point is made relative to the image. The right and bottom limits are exclusive,
            // so a width of 10 accepts x from 0 to 9, and a width of 0 accepts nothing.
            LONG x = m->imp_Point.X - im->LeftEdge, y = m->imp_Point.Y - im->TopEdge;
            return x >= 0 && y >= 0 && x < w && y < h;
        }
        case IM_MOVE:
            return 0;
        default:
            return DoSuperMethodA(cl, o, msg);
    }
}

// frameiclass: a 3D box; recessed, edges only, and the frame kinds.
struct FrameData {
    // Flags are kept as the raw tag value, and anything but zero counts as set.
    ULONG recessed;
    ULONG edgesOnly;
    ULONG frameType;
};

// Each field's present value is the default for its own lookup, so a missing tag leaves that field
// alone. The same code therefore serves both OM_NEW and OM_SET.
void setFrameAttrs(FrameData* f, const TagItem* tags) {
    f->recessed = (ULONG)GetTagData(IA_Recessed, f->recessed, tags);
    f->edgesOnly = (ULONG)GetTagData(IA_EdgesOnly, f->edgesOnly, tags);
    f->frameType = (ULONG)GetTagData(IA_FrameType, f->frameType, tags);
}

void drawFrame(RastPort* rp, const DrawInfo* dri, const IBox& b, const FrameData* f, ULONG state) {
    if (b.Width <= 0 || b.Height <= 0) return;
    bool selected = state == IDS_SELECTED || state == IDS_INACTIVESELECTED;
    // Selection turns the frame over: a raised frame looks recessed while selected, and a recessed
    // one looks raised.
    bool recessed = (f->recessed != 0) != selected;
    // Pens and draw mode are changed on a copy, so the caller's RastPort keeps its settings. The
    // copy still draws into the same bitmap and layer.
    RastPort r = *rp;
    // The fill leaves the one-pixel edge free. A box at Left 10 with Width 3 fills column 11
    // alone, and with Width 2 there is no inside left to fill.
    if (!f->edgesOnly && b.Width > 2 && b.Height > 2) {
        SetAPen(&r, intuition_pen(dri, selected ? FILLPEN : BACKGROUNDPEN));
        SetDrMd(&r, JAM1);
        RectFill(&r, b.Left + 1, b.Top + 1, b.Left + b.Width - 2, b.Top + b.Height - 2);
    }
    // These two kinds are two nested frames with opposite relief, the inner one a pixel further in
    // on each side.
    if (f->frameType == FRAME_RIDGE || f->frameType == FRAME_ICONDROPBOX) {
        intuition_draw_frame(&r, dri, b.Left, b.Top, b.Width, b.Height, !recessed);
        intuition_draw_frame(&r, dri, b.Left + 1, b.Top + 1, b.Width - 2, b.Height - 2, recessed);
    } else {
        intuition_draw_frame(&r, dri, b.Left, b.Top, b.Width, b.Height, recessed);
    }
    // Ghosting comes last so that its pattern lies over both the fill and the edges.
    if (state == IDS_DISABLED || state == IDS_INACTIVEDISABLED || state == IDS_SELECTEDDISABLED)
        intuition_ghost(&r, intuition_pen(dri, BLOCKPEN), b.Left, b.Top, b.Width, b.Height);
}

IPTR frameDispatch(Hook* hook, APTR obj, APTR message) {
    auto* cl = (IClass*)hook;
    auto* o = (Object*)obj;
    auto* msg = (Msg)message;
    switch (msg->MethodID) {
        case OM_NEW: {
            // The same tag list goes to imageclass first, which takes position and size from it.
            // The frame's own attributes are then read into this class's instance data.
            auto* no = (Object*)DoSuperMethodA(cl, o, msg);
            if (no) setFrameAttrs((FrameData*)INST_DATA(cl, no), ((opSet*)msg)->ops_AttrList);
            return (IPTR)no;
        }
        case OM_SET:
        case OM_UPDATE:
            setFrameAttrs((FrameData*)INST_DATA(cl, o), ((opSet*)msg)->ops_AttrList);
            return DoSuperMethodA(cl, o, msg);
        case IM_DRAW:
        case IM_DRAWFRAME: {
            auto* m = (impDraw*)msg;
            if (!m->imp_RPort) return 0;
            IBox b = drawBox((Image*)o, m, msg->MethodID == IM_DRAWFRAME);
            drawFrame(m->imp_RPort, m->imp_DrInfo, b, (FrameData*)INST_DATA(cl, o), m->imp_State);
            return 0;
        }
        case IM_FRAMEBOX: {
            // A frame adds two pixels left and right and one above and below (two each for ridges).
            auto* m = (impFrameBox*)msg;
            if (!m->imp_ContentsBox || !m->imp_FrameBox) return 0;
            auto* f = (FrameData*)INST_DATA(cl, o);
            // With contents at Left 20 and Width 100, the two double frames give Left 16 and Width
            // 108, and the others Left 18 and Width 104.
            WORD dx = (f->frameType == FRAME_RIDGE || f->frameType == FRAME_ICONDROPBOX) ? 4 : 2;
            WORD dy = (f->frameType == FRAME_RIDGE || f->frameType == FRAME_ICONDROPBOX) ? 2 : 1;
            // Each result field depends on the same field of the contents box alone, so both
            // pointers may name the same box.
            m->imp_FrameBox->Left = (WORD)(m->imp_ContentsBox->Left - dx);
            m->imp_FrameBox->Top = (WORD)(m->imp_ContentsBox->Top - dy);
            m->imp_FrameBox->Width = (WORD)(m->imp_ContentsBox->Width + 2 * dx);
            m->imp_FrameBox->Height = (WORD)(m->imp_ContentsBox->Height + 2 * dy);
            return 1;
        }
        default:
            return DoSuperMethodA(cl, o, msg);
    }
}

// sysiclass: the system images, with fixed sizes per resolution.
struct SysData {
    ULONG which;
    ULONG size;
    // Borrowed from the creator and used when a draw message brings no DrawInfo of its own. It
    // must stay valid as long as such draws can happen.
    DrawInfo* dri;
};

// The size code indexes both arrays directly, so their order must follow the SYSISIZE values.
struct SysSize {
    ULONG which;
    WORD w[3];  // MEDRES, LOWRES, HIRES
    WORD h[3];
};
// A kind without a row here still works, but sysDefaultSize gives it 16 by 10.
const SysSize kSysSizes[] = {
    {DEPTHIMAGE, {23, 18, 23}, {11, 11, 22}}, {ZOOMIMAGE, {23, 18, 23}, {11, 11, 22}},
    {SIZEIMAGE, {18, 13, 18}, {10, 11, 20}},  {CLOSEIMAGE, {20, 15, 20}, {11, 11, 22}},
    {SDEPTHIMAGE, {23, 18, 23}, {11, 11, 22}}, {LEFTIMAGE, {16, 16, 16}, {10, 11, 20}},
    {UPIMAGE, {18, 13, 18}, {11, 11, 22}},    {RIGHTIMAGE, {16, 16, 16}, {10, 11, 20}},
    {DOWNIMAGE, {18, 13, 18}, {11, 11, 22}},  {CHECKIMAGE, {26, 26, 26}, {11, 11, 22}},
    {MXIMAGE, {17, 17, 17}, {9, 9, 18}},      {MENUCHECK, {15, 9, 15}, {8, 8, 16}},
    {AMIGAKEY, {23, 14, 23}, {8, 8, 16}},
};

// Fills in just the dimensions that are still zero, so a size given by tag wins. CLOSEIMAGE at low
// resolution becomes 15 by 11, and with IA_Width 30 it becomes 30 by 11.
void sysDefaultSize(Image* im, const SysData* d) {
    // An unknown size code falls back to medium resolution, which keeps the index inside the
    // three-entry arrays.
    ULONG res = d->size <= SYSISIZE_HIRES ? d->size : SYSISIZE_MEDRES;
    for (const SysSize& s : kSysSizes) {
        if (s.which == d->which) {
            if (!im->Width) im->Width = s.w[res];
            if (!im->Height) im->Height = s.h[res];
            return;
        }
    }
    if (!im->Width) im->Width = 16;
    if (!im->Height) im->Height = 10;
}

// Draws four lines that grow from the tip: 1, 3, 5 and 7 pixels long. For UPIMAGE with cy at 10
// the tip is on row 8 and the base on row 11. The size is fixed, whatever the box.
void drawArrow(RastPort* rp, const IBox& b, ULONG which) {
    LONG cx = b.Left + b.Width / 2, cy = b.Top + b.Height / 2;
    for (LONG i = 0; i < 4; ++i) {
        switch (which) {
            case UPIMAGE: Move(rp, cx - i, cy - 2 + i); Draw(rp, cx + i, cy - 2 + i); break;
            case DOWNIMAGE: Move(rp, cx - i, cy + 2 - i); Draw(rp, cx + i, cy + 2 - i); break;
            case LEFTIMAGE: Move(rp, cx - 2 + i, cy - i); Draw(rp, cx - 2 + i, cy + i); break;
            // Serves RIGHTIMAGE and also a kind that no other case knows, since drawSysImage sends
            // its leftovers here.
            default: Move(rp, cx + 2 - i, cy - i); Draw(rp, cx + 2 - i, cy + i); break;
        }
    }
}

void drawSysImage(RastPort* rp, const DrawInfo* dri, const IBox& b, ULONG which, ULONG state) {
    if (b.Width <= 0 || b.Height <= 0) return;
    RastPort r = *rp;
    SetDrMd(&r, JAM1);
    bool selected = state == IDS_SELECTED || state == IDS_INACTIVESELECTED;
    bool inactive = state == IDS_INACTIVENORMAL || state == IDS_INACTIVESELECTED || state == IDS_INACTIVEDISABLED;
    // Border images show whether the window is active by their background. The arrows aren't in
    // this group and keep BACKGROUNDPEN in either state.
    bool border = which == CLOSEIMAGE || which == DEPTHIMAGE || which == ZOOMIMAGE || which == SIZEIMAGE || which == SDEPTHIMAGE;
    UWORD back = intuition_pen(dri, border && !inactive ? FILLPEN : BACKGROUNDPEN);
    UWORD ink = intuition_pen(dri, SHADOWPEN);
    if (which == CHECKIMAGE || which == MXIMAGE) {
        SetAPen(&r, intuition_pen(dri, BACKGROUNDPEN));
        RectFill(&r, b.Left, b.Top, b.Left + b.Width - 1, b.Top + b.Height - 1);
        // A selected MXIMAGE is pressed in, while a CHECKIMAGE keeps its raised frame and shows
        // its state by the mark alone.
        intuition_draw_frame(&r, dri, b.Left, b.Top, b.Width, b.Height, which == MXIMAGE && selected);
        if (selected) {
            SetAPen(&r, intuition_pen(dri, which == MXIMAGE ? FILLPEN : TEXTPEN));
            // The mark is inset four pixels at the sides and two at top and bottom. In a 26 by 11
            // box at the origin it covers columns 4 to 21 and rows 2 to 8.
            RectFill(&r, b.Left + 4, b.Top + 2, b.Left + b.Width - 5, b.Top + b.Height - 3);
        }
        return;
    }
    // These two are drawn without clearing their box, so the menu's background stays visible
    // around the strokes.
    if (which == MENUCHECK || which == AMIGAKEY) {
        SetAPen(&r, intuition_pen(dri, TEXTPEN));
        if (which == MENUCHECK) {
            // Two joined strokes make the tick. In a 15 by 8 box they run from (2,4) down to (5,6)
            // and up to (13,1).
            Move(&r, b.Left + 2, b.Top + b.Height / 2);
            Draw(&r, b.Left + b.Width / 3, b.Top + b.Height - 2);
            Draw(&r, b.Left + b.Width - 2, b.Top + 1);
        } else {
            // The command key: a key cap with an "A" of three strokes in its middle.
            intuition_draw_bevel(&r, b.Left, b.Top, b.Width, b.Height, intuition_pen(dri, TEXTPEN), intuition_pen(dri, TEXTPEN));
            LONG cx = b.Left + b.Width / 2, top = b.Top + 1, foot = b.Top + b.Height - 2;
            // A smaller key cap stays blank, as the letter wouldn't fit. In a 14 by 8 box the
            // strokes go from (4,6) to (7,1) to (10,6).
            if (b.Width >= 9 && b.Height >= 6) {
                Move(&r, cx - 3, foot);
                Draw(&r, cx, top);
                Draw(&r, cx + 3, foot);
                Move(&r, cx - 2, foot - 1);
                Draw(&r, cx + 2, foot - 1);
            }
        }
        return;
    }
    SetAPen(&r, back);
    RectFill(&r, b.Left, b.Top, b.Left + b.Width - 1, b.Top + b.Height - 1);
    intuition_draw_frame(&r, dri, b.Left, b.Top, b.Width, b.Height, selected);
    SetAPen(&r, ink);
    LONG l = b.Left, t = b.Top, w = b.Width, h = b.Height;
    switch (which) {
        case CLOSEIMAGE:
            SetAPen(&r, intuition_pen(dri, SHINEPEN));
            // A four by four square around the centre: in a 20 by 11 box, columns 8 to 11 and rows
            // 3 to 6.
            RectFill(&r, l + w / 2 - 2, t + h / 2 - 2, l + w / 2 + 1, t + h / 2 + 1);
            SetAPen(&r, ink);
            intuition_draw_bevel(&r, l + w / 2 - 2, t + h / 2 - 2, 4, 4, ink, ink);
            break;
        case DEPTHIMAGE:
        case SDEPTHIMAGE:
            // The rear box is drawn first, and the filled front box then covers its lower right
            // corner. In a 23 by 11 image the rear one starts at (4,2) and the front one at
            // (10,4).
            intuition_draw_bevel(&r, l + 4, t + 2, w / 2, h / 2, ink, ink);
            SetAPen(&r, intuition_pen(dri, SHINEPEN));
            RectFill(&r, l + w / 2 - 1, t + h / 2 - 1, l + w - 5, t + h - 3);
            intuition_draw_bevel(&r, l + w / 2 - 1, t + h / 2 - 1, w / 2 - 3, h / 2 - 1, ink, ink);
            break;
        case ZOOMIMAGE:
            intuition_draw_bevel(&r, l + 4, t + 2, w - 8, h - 4, ink, ink);
            intuition_draw_bevel(&r, l + 7, t + 4, w - 14, h - 8, ink, ink);
            break;
        case SIZEIMAGE:
            // Three slanting lines of growing length in the lower right corner. In an 18 by 10 box
            // the first runs from (15,8) to (16,7) and the last from (9,8) to (16,3).
            for (LONG i = 0; i < 3; ++i) {
                Move(&r, l + w - 3 - i * 3, t + h - 2);
                Draw(&r, l + w - 2, t + h - 3 - i * 2);
            }
            break;
        default:
            drawArrow(&r, b, which);
            break;
    }
    if (state == IDS_DISABLED || state == IDS_INACTIVEDISABLED || state == IDS_SELECTEDDISABLED)
        intuition_ghost(&r, intuition_pen(dri, BLOCKPEN), l, t, w, h);
}

IPTR sysDispatch(Hook* hook, APTR obj, APTR message) {
    auto* cl = (IClass*)hook;
    auto* o = (Object*)obj;
    auto* msg = (Msg)message;
    switch (msg->MethodID) {
        case OM_NEW: {
            const TagItem* tags = ((opSet*)msg)->ops_AttrList;
            auto* no = (Object*)DoSuperMethodA(cl, o, msg);
            if (!no) return 0;
            auto* d = (SysData*)INST_DATA(cl, no);
            d->which = (ULONG)GetTagData(SYSIA_Which, SIZEIMAGE, tags);
            d->size = (ULONG)GetTagData(SYSIA_Size, SYSISIZE_MEDRES, tags);
            d->dri = (DrawInfo*)GetTagData(SYSIA_DrawInfo, 0, tags);
            // Must follow the superclass call: imageclass has stored IA_Width and IA_Height by
            // then, and a zero left over means that none was given.
            sysDefaultSize((Image*)no, d);
            return (IPTR)no;
        }
        case OM_GET: {
            auto* g = (opGet*)msg;
            auto* d = (SysData*)INST_DATA(cl, o);
            if (g->opg_AttrID == SYSIA_Which) { *g->opg_Storage = d->which; return 1; }
            if (g->opg_AttrID == SYSIA_Size) { *g->opg_Storage = d->size; return 1; }
            return DoSuperMethodA(cl, o, msg);
        }
        case IM_DRAW:
        case IM_DRAWFRAME: {
            auto* m = (impDraw*)msg;
            if (!m->imp_RPort) return 0;
            auto* d = (SysData*)INST_DATA(cl, o);
            IBox b = drawBox((Image*)o, m, msg->MethodID == IM_DRAWFRAME);
            // The message's DrawInfo comes before the one given at creation, so one image can be
            // drawn with another screen's pens.
            drawSysImage(m->imp_RPort, m->imp_DrInfo ? m->imp_DrInfo : d->dri, b, d->which, m->imp_State);
            return 0;
        }
        // OM_SET also goes this way, so position and size can change later while the kind and the
        // resolution stay as created.
        default:
            return DoSuperMethodA(cl, o, msg);
    }
}

}  // namespace

IClass* intuition_make_imageclass() {
    // The instance size is that of Image itself, which is why the dispatcher can use the object as
    // an Image.
    IClass* cl = MakeClass(IMAGECLASS, ROOTCLASS, nullptr, sizeof(Image), 0);
    if (cl) cl->cl_Dispatcher.h_Entry = imageDispatch;
    return cl;
}

IClass* intuition_make_frameiclass() {
    // The superclass is named by its ID, so imageclass must already be findable when this runs.
    // Otherwise MakeClass fails and the caller gets null.
    IClass* cl = MakeClass(FRAMEICLASS, IMAGECLASS, nullptr, sizeof(FrameData), 0);
    if (cl) cl->cl_Dispatcher.h_Entry = frameDispatch;
    return cl;
}

IClass* intuition_make_sysiclass() {
    IClass* cl = MakeClass(SYSICLASS, IMAGECLASS, nullptr, sizeof(SysData), 0);
    if (cl) cl->cl_Dispatcher.h_Entry = sysDispatch;
    return cl;
}
