// The palette's grid layout, its selection rules and its mouse input.
#include <vector>

#include "classes/palette_class.h"
#include "gadget_window.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5/classes.h"

namespace {

PaletteData* data_of(Object* o) {
    return static_cast<PaletteData*>(INST_DATA(library_classes[CLASS_PALETTE_INDEX], o));
}

Object* new_palette(LONG w, LONG h, LONG pens, WORD* table, LONG left = 10, LONG top = 10) {
    return NewObject(nullptr, ZARN_PALETTE_CLASS, GA_Left, left, GA_Top, top, GA_Width, w, GA_Height, h, GA_ID, 5,
                     GA_RelVerify, TRUE, GA_Immediate, TRUE, GTPA_NumColors, pens, GTPA_ColorTable, (IPTR)table,
                     ICA_TARGET, ICTARGET_IDCMP, TAG_DONE);
}

IPTR get(Object* o, ULONG attr) {
    IPTR v = 0;
    GetAttr(attr, o, &v);
    return v;
}

}  // namespace

TEST_F(LibraryClasses, PaletteGridByPenCountAndAspect) {
    WORD pens[256];
    for (int i = 0; i < 256; ++i) pens[i] = (WORD)i;
    struct Case {
        LONG w, h, n;
        WORD cols, rows, pw, ph;
        WORD left, top;  // of the grid, from the gadget's
    } cases[] = {
        {100, 40, 16, 8, 2, 11, 17, 5, 2},  // wide: remainders 4 and 1
        {40, 40, 3, 2, 2, 16, 17, 3, 2},    // square: a fourth cell, unusable
        {20, 80, 3, 1, 4, 12, 18, 3, 3},    // tall: the table's rows stay
        {60, 60, 2, 2, 1, 26, 55, 3, 2},
        {200, 60, 256, 32, 8, 6, 6, 3, 5},
    };
    for (const Case& c : cases) {
        Object* o = new_palette(c.w, c.h, c.n, pens);
        ASSERT_NE(o, nullptr);
        const PaletteData* d = data_of(o);
        EXPECT_EQ(d->pen_cols, c.cols) << c.w << "x" << c.h << " " << c.n;
        EXPECT_EQ(d->pen_rows, c.rows) << c.w << "x" << c.h << " " << c.n;
        EXPECT_EQ(d->pen_width, c.pw) << c.w << "x" << c.h << " " << c.n;
        EXPECT_EQ(d->pen_height, c.ph) << c.w << "x" << c.h << " " << c.n;
        EXPECT_EQ(d->box.Left, 10 + c.left) << c.w << "x" << c.h << " " << c.n;
        EXPECT_EQ(d->box.Top, 10 + c.top) << c.w << "x" << c.h << " " << c.n;
        EXPECT_EQ(d->box.Width, c.cols * c.pw);
        DisposeObject(o);
    }
}

TEST_F(LibraryClasses, PaletteSelection) {
    WORD pens[16] = {0, 1, -1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, -1};
    Object* o = new_palette(100, 40, 16, pens);
    ASSERT_NE(o, nullptr);
    struct Step {
        ULONG tag;
        IPTR value;
        LONG sel;
    } steps[] = {
        {ZPA_Selected, 17, 1},    {ZPA_Selected, 2, 1},     {ZPA_Selected, 15, 1},   {ZPA_SelectNext, 1, 3},
        {ZPA_Selected, 14, 14},   {ZPA_SelectNext, 1, 0},   {ZPA_SelectPrev, 1, 14}, {GTPA_Color, 9, 9},
        {GTPA_Color, 99, 9},      {ZPA_Selected, (IPTR)-1, 9},
    };
    int n = 0;
    for (const Step& s : steps) {
        SetAttrs(o, s.tag, s.value, TAG_DONE);
        EXPECT_EQ((LONG)get(o, ZPA_Selected), s.sel) << "step " << n++;
    }
    EXPECT_EQ((LONG)get(o, GTPA_Color), 9);
    // With one usable cell the walk comes back and stays.
    WORD lone[4] = {-1, 2, -1, -1};
    SetAttrs(o, GTPA_NumColors, 4, GTPA_ColorTable, (IPTR)lone, ZPA_Selected, 1, TAG_DONE);
    SetAttrs(o, ZPA_SelectNext, 1, TAG_DONE);
    EXPECT_EQ((LONG)get(o, ZPA_Selected), 1);
    // No table: no pens and no colour; setting none after a table gives the pens 0 to n - 1.
    Object* bare = NewObject(nullptr, ZARN_PALETTE_CLASS, GA_Width, 40, GA_Height, 20, GTPA_NumColors, 4, TAG_DONE);
    EXPECT_EQ((LONG)get(bare, GTPA_Color), -1);
    SetAttrs(bare, GTPA_ColorTable, (IPTR)lone, TAG_DONE);
    SetAttrs(bare, GTPA_ColorTable, 0, TAG_DONE);
    SetAttrs(bare, ZPA_Selected, 3, TAG_DONE);
    EXPECT_EQ((LONG)get(bare, GTPA_Color), 3);
    // Growing the count gives the own table as many entries.
    SetAttrs(bare, GTPA_NumColors, 64, ZPA_Selected, 60, TAG_DONE);
    EXPECT_EQ((LONG)get(bare, GTPA_Color), 60);
    DisposeObject(bare);
    DisposeObject(o);
}

class PaletteInput : public GadgetWindow {};

TEST_F(PaletteInput, DraggingNotifiesEachCellAndTheReleaseReportsIt) {
    WORD pens[16];
    for (int i = 0; i < 16; ++i) pens[i] = (WORD)(i & 7);
    Gadget* g = add(new_palette(100, 40, 16, pens));
    SetGadgetAttrs(g, window, nullptr, ZPA_Selected, 3, TAG_DONE);
    messages();
    // Cells 11 x 17 from (15, 12): cell 0 at x 15..25, cell 1 at 26..36, row 1 from y 29.
    testkit_mouse_press(18, 15);
    testkit_mouse_move(30, 15);
    testkit_mouse_move(31, 16);  // the same cell: nothing new
    testkit_mouse_move(30, 32);  // cell 9
    testkit_mouse_release(30, 32);
    auto msgs = messages();
    std::vector<std::pair<ULONG, IPTR>> got;
    for (auto& m : msgs) got.push_back({m.cls, m.cls == IDCMP_IDCMPUPDATE ? m.tags[ZPA_Selected] : m.code});
    // The press's message carries the cell pressed, as the later ones do.
    std::vector<std::pair<ULONG, IPTR>> want = {{IDCMP_IDCMPUPDATE, 0}, {IDCMP_GADGETDOWN, 0},
                                                {IDCMP_IDCMPUPDATE, 1}, {IDCMP_IDCMPUPDATE, 9},
                                                {IDCMP_IDCMPUPDATE, 9}, {IDCMP_GADGETUP, 9}};
    EXPECT_EQ(got, want);
    // A right-button press puts back the cell of before the press.
    testkit_mouse_press(18, 15);
    testkit_right_press(18, 15);
    testkit_right_release(18, 15);
    testkit_mouse_release(18, 15);
    msgs = messages();
    EXPECT_EQ(get(reinterpret_cast<Object*>(g), ZPA_Selected), 9u);
    for (auto& m : msgs) EXPECT_NE(m.cls, (ULONG)IDCMP_GADGETUP);
    ASSERT_FALSE(msgs.empty());
}
