// The button family's drawing, every kind and state on one sheet, compared pixel by pixel with a
// reference painted from the drawing rules.
#include <functional>

#include "classes_fixture.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/classes.h"
#include "render_canvas.h"

namespace {

// Draws the cases of a table twice and compares the results: the real gadget objects go onto one
// canvas, and each case's paint function puts the expected shapes and text at the same place on a
// second one. The test joins common tags with the case's own, and repeats the sheet without and
// with LIBDF_3DLOOK. A box sits at 64, 14 in its cell, which leaves room for labels at its left
// and above it. The 30-row gauges reach 8 rows into the cell below, so a case placed under one has
// to leave the top of its cell empty.
constexpr LONG kCellW = 170, kCellH = 36, kColumns = 2;

// tags holds what is special to the case; the test puts position, size and font before it and the
// closing TAG_DONE behind it, so none belongs here. paint receives the same box as the gadget and
// also has to paint what lies outside it, such as a label at the side.
struct Case {
    const char* name;
    LONG w, h;
    const char* klass;
    std::vector<TagItem> tags;
    std::function<void(Painter&, const Box&)> paint;
    bool active = false;
    bool mask_line = false;  // a string field: its text line belongs to the system string class
};

// Body of a button, check box or view: the bevel and its inside.
void body(Painter& p, const Box& b, bool recessed, bool thin, UWORD inside) {
    // A thin bevel takes one column at each side and a thick one two, while both take a single row
    // at top and bottom. A thick box of 60 by 14 therefore has its inside at columns 2 to 57 and
    // rows 1 to 12.
    p.bevel(b.x, b.y, b.w, b.h, recessed, thin);
    p.rect(b.x + (thin ? 1 : 2), b.y + 1, b.x1() - (thin ? 1 : 2), b.y1() - 1, inside);
}

// A label placed in the gadget (8-pixel characters, baseline 6 of the 8 rows).
void label_in(Painter& p, const Box& b, const char* text, UWORD pen, LONG key = -1) {
    // "OK" is 16 pixels wide, so in a 60 by 14 box it starts 22 columns in, with the baseline 6 +
    // 3 = 9 rows down. The baselines 9, 7 and 8 written out in the table are the same sum for
    // boxes 14, 11 and 12 rows high.
    const LONG tw = 8 * (LONG)strlen(text), x = b.x + (b.w - tw) / 2, base = b.y + 6 + (b.h - 8) / 2;
    p.text(x, base, text, pen);
    // key is the index of the underlined character in the text without its '_'. As 0 is a valid
    // index, -1 stands for no underline.
    if (key >= 0) p.underline(x, base, key, pen);
}

// The mark comes from the library's own image class, so the sheet checks when and where it is
// drawn but not its pixel pattern. In a 26 by 11 box a mark of 6 rows starts 6 columns and 2 rows
// in.
void check_mark(Painter& p, const Box& b, LONG image_h) {
    Object* image = NewObject(nullptr, ZARN_IMAGE_CLASS, ZIA_Type, IM_CHECK, IA_Width, 13, IA_Height, image_h, TAG_DONE);
    DrawImageState(&p.c.rp, reinterpret_cast<Image*>(image), b.x + (b.w - 13) / 2, b.y + ((b.h - image_h) >> 1),
                   IDS_NORMAL, &p.c.dri);
    DisposeObject(image);
}

// TextFit cuts the text at a whole character to the box width less 4. A 60-pixel box leaves 56
// pixels, so "ABCDEFGHIJKLMNOP" shows as its first 7 characters. justify is 0 for left and 1 for
// right; other values centre the text.
void view_text(Painter& p, const Box& b, const char* text, int justify) {
    TextExtent te;
    const ULONG fit = TextFit(&p.c.rp, text, (ULONG)strlen(text), &te, nullptr, 1, (ULONG)(b.w - 4), 8);
    const LONG tw = 8 * (LONG)fit;
    // Left text starts 2 columns in and right text leaves 3 columns free: "Text" is 32 pixels
    // wide, so in an 80-pixel box it covers columns 45 to 76.
    const LONG x = justify == 0 ? b.x + 2 : justify == 1 ? b.x + b.w - 3 - tw : b.x + (b.w - tw) / 2;
    std::string shown(text, fit);
    p.text(x, b.y + 6 + (b.h - 8) / 2, shown.c_str(), P_TEXT);
}

// The gauge: its surround, the recessed well, the empty part and the fill with its raised edge.
void gauge(Painter& p, const Box& b, UWORD surround, LONG fill, LONG inside_pen) {
    const LONG x = b.x, y = b.y, x1 = b.x1(), y1 = b.y1();
    p.rect(x, y, x, y1, P_SHINE);
    p.rect(x1, y, x1, y1 - 1, P_SHADOW);
    p.rect(x + 1, y, x + 3, y1 - 1, surround);
    p.rect(x1 - 3, y, x1 - 1, y1 - 1, surround);
    p.rect(x + 4, y, x1 - 4, y + 1, surround);
    p.rect(x + 4, y1 - 2, x1 - 4, y1 - 1, surround);
    // Painted after the surround, because the bottom row of this bevel falls on row y1 - 2, which
    // the surround has just filled.
    p.bevel(x + 4, y + 2, b.w - 8, b.h - 4, true, true);
    // This is the room for the fill, 6 by 24 in a 16 by 30 gauge, and fill counts its rows from
    // the bottom. The table's values are shares of the 24 rows, rounded down: 50 of 100 gives 12,
    // 95 gives 22 and 9 gives 2.
    const LONG bx = x + 5, by = y + 3, bw = b.w - 10, bh = b.h - 6, bottom = by + bh - 1;
    // With a fill of 12 the upper 12 rows are empty. A full gauge has no empty part, and its
    // rectangle would end above its own start.
    if (fill < bh) p.rect(bx, by, bx + bw - 1, bottom - fill, surround);
    if (fill == 0) return;
    const LONG top = bottom - fill + 1;
    // The raised edge takes the first and the last row of the fill, so the pen shows from three
    // rows on; a fill of 2 is all edge.
    if (fill > 2) p.rect(bx + 1, top + 1, bx + bw - 2, bottom - 1, (UWORD)inside_pen);
    p.bevel(bx, top, bw, fill, false, true);
}

// The string field's ridge (raised outside, recessed inside) and its background around the line.
void ridge(Painter& p, const Box& b) {
    // No shine line crosses a shadow line, so their order is free. The sides are 4 columns wide,
    // top and bottom 2 rows high, which leaves x + 4 to x1 - 4 and y + 2 to y1 - 2 for the
    // background and the text line.
    const LONG x = b.x, y = b.y, x1 = b.x1(), y1 = b.y1();
    p.rect(x, y, x, y1, P_SHINE);
    p.rect(x + 1, y, x + 1, y1 - 1, P_SHINE);
    p.rect(x + 1, y, x1 - 1, y, P_SHINE);
    p.rect(x1 - 2, y, x1 - 2, y1 - 1, P_SHINE);
    p.rect(x1 - 3, y + 2, x1 - 3, y1 - 1, P_SHINE);
    p.rect(x + 3, y1 - 1, x1 - 3, y1 - 1, P_SHINE);
    p.rect(x1, y, x1, y1, P_SHADOW);
    p.rect(x1 - 1, y + 1, x1 - 1, y1, P_SHADOW);
    p.rect(x + 1, y1, x1 - 1, y1, P_SHADOW);
    p.rect(x + 2, y + 1, x + 2, y1, P_SHADOW);
    p.rect(x + 3, y + 1, x + 3, y1 - 2, P_SHADOW);
    p.rect(x + 3, y + 1, x1 - 3, y + 1, P_SHADOW);
}

// The tag lists store just this address, so the text has to outlive cases(). The '_' marks the
// key: the references draw "OK" with character 0 underlined.
char g_text_ok[] = "_OK";

std::vector<Case> cases() {
    const auto plain = [](UWORD inside, bool recessed, bool thin, UWORD label) {
        // Captured by value, because the returned painter runs after the arguments of plain are
        // gone.
        return [=](Painter& p, const Box& b) {
            body(p, b, recessed, thin, inside);
            label_in(p, b, "OK", label, 0);
        };
    };
    const IPTR ok = (IPTR)g_text_ok;
    std::vector<Case> c = {
        {"button", 60, 14, ZARN_BUTTON_CLASS, {{GA_Text, ok}}, plain(P_BACK, false, false, P_TEXT)},
        {"selected", 60, 14, ZARN_BUTTON_CLASS, {{GA_Text, ok}, {GA_Selected, TRUE}}, plain(P_FILL, true, false, P_FILLTEXT)},
        {"disabled", 60, 14, ZARN_BUTTON_CLASS, {{GA_Text, ok}, {GA_Disabled, TRUE}},
         [=](Painter& p, const Box& b) {
             plain(P_BACK, false, false, P_TEXT)(p, b);
             // The ghost pattern goes on last and covers the whole box, bevel included.
             p.ghost(b.x, b.y, b.x1(), b.y1());
         }},
        {"disabled, no ghost", 60, 14, ZARN_BUTTON_CLASS, {{GA_Text, ok}, {GA_Disabled, TRUE}, {ZBA_NoGhost, TRUE}},
         plain(P_BACK, false, false, P_TEXT)},
        {"thin", 60, 14, ZARN_BUTTON_CLASS, {{GA_Text, ok}, {ZGA_ThinBorders, TRUE}}, plain(P_BACK, false, true, P_TEXT)},
        {"no border", 60, 14, ZARN_BUTTON_CLASS, {{GA_Text, ok}, {ZBA_NoBorder, TRUE}, {ZGA_ThinBorders, TRUE}},
         [](Painter& p, const Box& b) { label_in(p, b, "OK", P_TEXT, 0); }},
        {"recessed option", 60, 14, ZARN_BUTTON_CLASS, {{GA_Text, ok}, {ZBA_Recessed, TRUE}}, plain(P_BACK, true, false, P_TEXT)},
        {"recessed option, selected", 60, 14, ZARN_BUTTON_CLASS, {{GA_Text, ok}, {ZBA_Recessed, TRUE}, {GA_Selected, TRUE}},
         plain(P_FILL, false, false, P_FILLTEXT)},
        {"bold", 60, 14, ZARN_BUTTON_CLASS, {{GA_Text, (IPTR) "Go"}, {ZBA_Bold, TRUE}},
         [](Painter& p, const Box& b) {
             body(p, b, false, false, P_BACK);
             // Set before measuring, so that TextLength works on the port in the style the text is
             // drawn with.
             SetSoftStyle(&p.c.rp, FSF_BOLD, FSF_BOLD);
             const LONG tw = TextLength(&p.c.rp, "Go", 2);
             p.text(b.x + (b.w - tw) / 2, b.y + 9, "Go", P_TEXT, FSF_BOLD);
         }},
        {"label left", 60, 14, ZARN_BUTTON_CLASS, {{GA_Text, ok}, {ZBA_LabelPlace, PLACETEXT_LEFT}},
         [](Painter& p, const Box& b) {
             body(p, b, false, false, P_BACK);
             // The label ends 8 columns before the box: 8 + 16 pixels of "OK" put its start at b.x
             // - 24.
             p.text(b.x - 8 - 16, b.y + 9, "OK", P_TEXT);
             p.underline(b.x - 24, b.y + 9, 0, P_TEXT);
         }},
        {"label below is drawn left", 60, 14, ZARN_BUTTON_CLASS, {{GA_Text, ok}, {ZBA_LabelPlace, PLACETEXT_BELOW}},
         [](Painter& p, const Box& b) {
             body(p, b, false, false, P_BACK);
             p.text(b.x - 24, b.y + 9, "OK", P_TEXT);
             p.underline(b.x - 24, b.y + 9, 0, P_TEXT);
         }},
        {"label above", 60, 14, ZARN_BUTTON_CLASS, {{GA_Text, ok}, {ZBA_LabelPlace, PLACETEXT_ABOVE}},
         [](Painter& p, const Box& b) {
             body(p, b, false, false, P_BACK);
             // The baseline 4 rows above the box puts the 8 text rows at b.y - 10 to b.y - 3, with
             // 2 rows free below them. The label starts at the box's left edge and is not centred.
             p.text(b.x, b.y + 6 - 8 - 2, "OK", P_TEXT);
             p.underline(b.x, b.y - 4, 0, P_TEXT);
         }},
        {"label right, selected", 30, 14, ZARN_BUTTON_CLASS,
         {{GA_Text, ok}, {ZBA_LabelPlace, PLACETEXT_RIGHT}, {GA_Selected, TRUE}},
         [](Painter& p, const Box& b) {
             body(p, b, true, false, P_FILL);
             // Outside the box the label keeps P_TEXT although the button is selected; a label
             // inside changes to P_FILLTEXT.
             p.text(b.x + b.w + 7, b.y + 9, "OK", P_TEXT);
             p.underline(b.x + b.w + 7, b.y + 9, 0, P_TEXT);
         }},
        {"check box", 26, 11, ZARN_CHECK_CLASS, {{GA_Text, (IPTR) "_Keep"}},
         [](Painter& p, const Box& b) {
             body(p, b, false, false, P_BACK);
             p.text(b.x + b.w + 7, b.y + 7, "Keep", P_TEXT);
             p.underline(b.x + b.w + 7, b.y + 7, 0, P_TEXT);
         }},
        {"check box checked", 26, 11, ZARN_CHECK_CLASS, {{GA_Text, (IPTR) "_Keep"}, {GTCB_Checked, TRUE}},
         [](Painter& p, const Box& b) {
             // A checked box keeps the raised bevel and P_BACK of an unchecked one; the mark alone
             // shows the state.
             body(p, b, false, false, P_BACK);
             check_mark(p, b, 6);
             p.text(b.x + b.w + 7, b.y + 7, "Keep", P_TEXT);
             p.underline(b.x + b.w + 7, b.y + 7, 0, P_TEXT);
         }},
        {"check box recessed, checked", 26, 11, ZARN_CHECK_CLASS, {{GTCB_Checked, TRUE}, {ZBA_Recessed, TRUE}},
         [](Painter& p, const Box& b) {
             body(p, b, true, false, P_BACK);
             check_mark(p, b, 6);
         }},
        {"view, left", 80, 12, ZARN_VIEW_CLASS, {{GTTX_Text, (IPTR) "Text"}, {ZBA_Justify, 0}, {GA_Text, (IPTR) "View"}},
         [](Painter& p, const Box& b) {
             body(p, b, true, false, P_BACK);
             view_text(p, b, "Text", 0);
             p.text(b.x - 8 - 32, b.y + 8, "View", P_TEXT);
         }},
        {"view, right, thin", 80, 12, ZARN_VIEW_CLASS, {{GTTX_Text, (IPTR) "Text"}, {ZBA_Justify, 1}, {ZGA_ThinBorders, TRUE}},
         [](Painter& p, const Box& b) {
             body(p, b, true, true, P_BACK);
             view_text(p, b, "Text", 1);
         }},
        {"view, number", 80, 12, ZARN_VIEW_CLASS, {{GTNM_Number, (IPTR)-1234}},
         [](Painter& p, const Box& b) {
             body(p, b, true, false, P_BACK);
             // Without ZBA_Justify the text is centred: 5 characters are 40 pixels, so they start
             // 20 columns in.
             view_text(p, b, "-1234", 2);
         }},
        {"view, too long", 60, 12, ZARN_VIEW_CLASS, {{GTTX_Text, (IPTR) "ABCDEFGHIJKLMNOP"}},
         [](Painter& p, const Box& b) {
             body(p, b, true, false, P_BACK);
             view_text(p, b, "ABCDEFGHIJKLMNOP", 2);
         }},
        {"frame", 80, 20, ZARN_FRAME_CLASS, {{GA_Text, (IPTR) "Box"}},
         [](Painter& p, const Box& b) {
             p.bevel(b.x, b.y, b.w, b.h, false, false);
             p.rect(b.x + 2, b.y + 1, b.x + 2 + b.w - 4 - 1, b.y + 1 + b.h - 2 - 1, P_BACK);
             label_in(p, b, "Box", P_TEXT);
         }},
        {"frame recessed, thin", 80, 20, ZARN_FRAME_CLASS, {{ZBA_FrameFlags, 0x200}, {ZGA_ThinBorders, TRUE}},
         [](Painter& p, const Box& b) {
             p.bevel(b.x, b.y, b.w, b.h, true, true);
             p.rect(b.x + 1, b.y + 1, b.x + 1 + b.w - 2 - 1, b.y + 1 + b.h - 2 - 1, P_BACK);
         }},
        {"gauge half, inactive", 16, 30, ZARN_GAUGE_CLASS,
         {{ZBA_GaugeTotal, 100}, {ZBA_GaugeAmount, 50}, {ZBA_GaugePen, 7}},
         [](Painter& p, const Box& b) { gauge(p, b, P_BACK, 12, P_BACK); }},
        {"gauge half, active", 16, 30, ZARN_GAUGE_CLASS,
         {{ZBA_GaugeTotal, 100}, {ZBA_GaugeAmount, 50}, {ZBA_GaugePen, 7}, {ZBA_GaugeAlertPen, 1}},
         [](Painter& p, const Box& b) { gauge(p, b, P_FILL, 12, 7); }, true},
        {"gauge alert, active", 16, 30, ZARN_GAUGE_CLASS,
         {{ZBA_GaugeTotal, 100}, {ZBA_GaugeAmount, 95}, {ZBA_GaugePen, 7}, {ZBA_GaugeAlertPen, 1}},
         [](Painter& p, const Box& b) { gauge(p, b, P_FILL, 22, 1); }, true},
        {"gauge full, no pens", 16, 30, ZARN_GAUGE_CLASS, {{ZBA_GaugeTotal, 10}, {ZBA_GaugeAmount, 10}},
         [](Painter& p, const Box& b) { gauge(p, b, P_FILL, 24, P_FILL); }, true},
        {"gauge empty total", 16, 30, ZARN_GAUGE_CLASS, {{ZBA_GaugeAmount, 10}},
         [](Painter& p, const Box& b) { gauge(p, b, P_BACK, 0, P_BACK); }},
        {"gauge thin fill", 16, 30, ZARN_GAUGE_CLASS, {{ZBA_GaugeTotal, 100}, {ZBA_GaugeAmount, 9}, {ZBA_GaugePen, 7}},
         [](Painter& p, const Box& b) { gauge(p, b, P_FILL, 2, 7); }, true},
        {"string", 100, 14, ZARN_STRING_CLASS, {{STRINGA_Pens, (7 << 8) | 1}},
         [](Painter& p, const Box& b) {
             ridge(p, b);
             // These four strips are the background between ridge and text line, 2 columns at
             // either side and 1 row above and below. In a 14-row box they leave rows 3 to 10 for
             // the text line, which the reference does not paint.
             p.rect(b.x + 4, b.y + 2, b.x + 5, b.y1() - 2, P_HIGH);
             p.rect(b.x1() - 5, b.y + 2, b.x1() - 4, b.y1() - 2, P_HIGH);
             p.rect(b.x + 4, b.y + 2, b.x1() - 4, b.y + 2, P_HIGH);
             p.rect(b.x + 4, b.y1() - 2, b.x1() - 4, b.y1() - 2, P_HIGH);
         },
         false, true},
        {"string, thin", 100, 14, ZARN_STRING_CLASS, {{STRINGA_Pens, (7 << 8) | 1}, {ZGA_ThinBorders, TRUE}},
         [](Painter& p, const Box& b) {
             p.field_box(b.x, b.y, b.w, b.h);
             // The thin border takes 2 columns at each side instead of 4, so the strips move
             // outwards by 2.
             p.rect(b.x + 2, b.y + 2, b.x + 3, b.y1() - 2, P_HIGH);
             p.rect(b.x1() - 3, b.y + 2, b.x1() - 2, b.y1() - 2, P_HIGH);
             p.rect(b.x + 2, b.y + 2, b.x1() - 2, b.y + 2, P_HIGH);
             p.rect(b.x + 2, b.y1() - 2, b.x1() - 2, b.y1() - 2, P_HIGH);
         },
         false, true},
    };
    return c;
}

class ButtonDrawing : public LibraryClasses {
protected:
    // The flag belongs to the library and outlives the test, whose second round sets it. Clearing
    // it here also covers a test that a failed assertion ends early.
    void TearDown() override { L_SetLibraryFlags(0, LIBDF_3DLOOK); }
};

}  // namespace

TEST_F(ButtonDrawing, EveryKindMatchesItsReferencePicture) {
    const std::vector<Case> all = cases();
    // Rounds up, so that an odd last case still gets a row: 30 cases make 15 rows, 31 make 16.
    const LONG rows = ((LONG)all.size() + kColumns - 1) / kColumns;
    for (bool look3d : {false, true}) {
        L_SetLibraryFlags(look3d ? LIBDF_3DLOOK : 0, LIBDF_3DLOOK);
        Canvas got(kColumns * kCellW, rows * kCellH), want(kColumns * kCellW, rows * kCellH);
        Painter paint{want}, mask{got};
        TextFont* font = OpenFont(&Canvas::topaz8);
        for (size_t i = 0; i < all.size(); ++i) {
            const Case& c = all[i];
            // Case 5, for example, is in column 1 and row 2, so its box starts at 170 + 64 = 234
            // and 72 + 14 = 86.
            const Box b{(LONG)(i % kColumns) * kCellW + 64, (LONG)(i / kColumns) * kCellH + 14, c.w, c.h};
            std::vector<TagItem> tags = {{GA_Left, (IPTR)b.x}, {GA_Top, (IPTR)b.y}, {GA_Width, (IPTR)b.w},
                                         {GA_Height, (IPTR)b.h}, {STRINGA_Font, (IPTR)font}};
            tags.insert(tags.end(), c.tags.begin(), c.tags.end());
            // Has to come last, and data() is read only after it, because a growing vector may
            // move its elements.
            tags.push_back({TAG_DONE, 0});
            Object* o = NewObjectA(nullptr, c.klass, tags.data());
            ASSERT_NE(o, nullptr) << c.name;
            got.render(o, c.active);
            if (c.mask_line) {
                // Takes the gadget's own box and not b: a string field keeps just its text line
                // there, so the ridge around it stays in the comparison. It has to be read before
                // the object is disposed of.
                const Gadget* g = reinterpret_cast<Gadget*>(o);
                mask.rect(g->LeftEdge, g->TopEdge, g->LeftEdge + g->Width - 1, g->TopEdge + g->Height - 1, 0);
            }
            DisposeObject(o);
            c.paint(paint, b);
        }
        CloseFont(font);
        // Comparing whole sheets also finds pixels drawn outside a gadget's box.
        expect_reference(got, want, "buttons");
    }
}
