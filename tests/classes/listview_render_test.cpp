// The list view's and the palette's drawing on reference sheets painted from the drawing rules,
// the partial redraw of a list view, and the line drawing for callers.
#include <functional>
#include <string>

#include "classes_fixture.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5/classes.h"
#include "render_canvas.h"
#include "utility/utility.h"

namespace {

// A 120 x 50 box placed at (40, 16) in its cell leaves 40 pixels on either side and 16 above for
// titles, and 8 below.
constexpr LONG kCellW = 200, kCellH = 74, kColumns = 2;

// In the cases below, type 1 gives a check mark, type 2 draws the text in pen pri, and type 3 does
// both.
struct Item {
    std::string name;
    UBYTE type = 0;
    BYTE pri = 0;
};

// An Exec list built from items, in their order. The nodes link to each other and to list by
// address and point into names, so an Items must stay where it was built and outlive the object
// that shows it.
struct Items {
    List list{};
    std::vector<Node> nodes;
    std::vector<std::string> names;
    // Both vectors get their full size first; growing them later would move nodes that are already
    // linked.
    explicit Items(const std::vector<Item>& items) : nodes(items.size()), names(items.size()) {
        NewList(&list);
        for (size_t i = 0; i < items.size(); ++i) {
            names[i] = items[i].name;
            nodes[i].ln_Name = names[i].data();
            nodes[i].ln_Type = items[i].type;
            nodes[i].ln_Pri = items[i].pri;
            AddTail(&list, &nodes[i]);
        }
    }
};

// A list view 120 x 50 without a scroller: 6 lines of 8 from y + 1, text from x + 4 (x + 25 with
// check marks), 112 wide.
struct ListLines {
    Painter& p;
    const Box& b;
    // Counted from the inner left edge, x + 2: 2 puts the text at x + 4, 23 puts it at x + 25,
    // behind the check marks.
    LONG offset = 2;
    LONG line_top(int i) const { return b.y + 1 + 8 * i; }
    // Clears the line's full width of 116 pixels, then draws the text with its baseline 6 rows
    // below the line's top. Null text leaves an empty line, as below the last item.
    void line(int i, const char* text, UWORD front, UWORD back, LONG at = 0) {
        p.rect(b.x + 2, line_top(i), b.x + 117, line_top(i) + 7, back);
        if (text) p.text(b.x + 2 + offset + at, line_top(i) + 6, text, front);
    }
    void frame(bool recessed) { p.bevel(b.x, b.y, b.w, b.h, recessed, false); }
    // Takes the mark from the image class itself, so this sheet tests where the mark goes rather
    // than its shape. Call it after line, whose background would erase it.
    void check(int i) {
        Object* image = NewObject(nullptr, ZARN_IMAGE_CLASS, ZIA_Type, IM_CHECK, IA_Width, 13, IA_Height, 7, TAG_DONE);
        DrawImageState(&p.c.rp, reinterpret_cast<Image*>(image), b.x + 2 + 6, line_top(i), IDS_NORMAL, &p.c.dri);
        DisposeObject(image);
    }
};

// One cell of the sheet: the items and tags that make the object, and the function that paints
// what it should look like.
struct ListCase {
    const char* name;
    std::vector<Item> items;
    std::vector<TagItem> tags;
    std::function<void(ListLines&)> paint;
};

// Starts at the last character and measures backwards, so the result is the longest end of s that
// fits. At 8 pixels a character, 88 pixels hold 11, which makes "th/name.txt" of kLong.
std::string tail_that_fits(RastPort* rp, const std::string& s, LONG width) {
    TextExtent te;
    const ULONG fit = TextFit(rp, s.c_str() + s.size() - 1, (ULONG)s.size(), &te, nullptr, -1, (ULONG)width, 8);
    return s.substr(s.size() - fit);
}

const std::string kLong = "dh0:a/very/long/path/name.txt";

// The position in this list decides the cell on the sheet, so inserting a case moves the ones
// behind it. Tags hold bare pointers, which works because they point at string literals.
std::vector<ListCase> list_cases() {
    const std::vector<Item> four = {{"one"}, {"two"}, {"three"}, {"four"}};
    return {
        {"selection shown", four, {{GTLV_ShowSelected, 0}, {GTLV_Selected, 1}},
         [](ListLines& l) {
             l.frame(false);
             const char* names[] = {"one", "two", "three", "four", nullptr, nullptr};
             // The two lines after the last item are cleared as well.
             for (int i = 0; i < 6; ++i) l.line(i, names[i], i == 1 ? P_FILLTEXT : P_TEXT, i == 1 ? P_FILL : P_BACK);
         }},
        {"read only, titled", four, {{GTLV_ReadOnly, TRUE}, {GA_Text, (IPTR) "_Files"}},
         [](ListLines& l) {
             // The title's 8 pixel line ends one pixel above the frame, which puts its baseline at
             // y - 3.
             l.p.text(l.b.x, l.b.y - 8 + 6 - 1, "Files", P_TEXT);
             l.p.underline(l.b.x, l.b.y - 3, 0, P_TEXT);
             l.frame(true);
             const char* names[] = {"one", "two", "three", "four", nullptr, nullptr};
             for (int i = 0; i < 6; ++i) l.line(i, names[i], P_TEXT, P_BACK);
         }},
        {"tab stops", {{"Name\tSize"}, {"a\vb"}, {std::string("a\a\x0a") + "b"}, {"x\a"}}, {},
         [](ListLines& l) {
             l.frame(false);
             l.line(0, "Name", P_TEXT, P_BACK);
             // A tab moves the rest to the right end: "Size" is 32 pixels wide and starts 112 - 32
             // = 80 pixels after x + 2.
             l.p.text(l.b.x + 2 + 112 - 32, l.line_top(0) + 6, "Size", P_TEXT);
             l.line(1, "a", P_TEXT, P_BACK);
             // A vertical tab centres the rest: one character in 112 pixels starts at (112 - 8) /
             // 2 = 52.
             l.p.text(l.b.x + 2 + (112 - 8) / 2, l.line_top(1) + 6, "b", P_TEXT);
             l.line(2, "a", P_TEXT, P_BACK);
             // The byte after \a is a column in characters: 10 * 8 = 80 pixels from the text's
             // start at x + 4. The item is joined from two strings because \x0a followed by b
             // would be read as one longer escape.
             l.p.text(l.b.x + 2 + 2 + 80, l.line_top(2) + 6, "b", P_TEXT);
             // A \a with no byte after it ends the text and shows nothing itself.
             l.line(3, "x", P_TEXT, P_BACK);
             l.line(4, nullptr, 0, P_BACK);
             l.line(5, nullptr, 0, P_BACK);
         }},
        {"truncated at the left, file parts", {{kLong}, {"dh0:work/notes"}, {"dh0:work/"}, {"dh0:"}},
         {{ZLV_TruncateLeft, TRUE}, {ZLV_FilePart, TRUE}},
         [](ListLines& l) {
             l.frame(false);
             l.line(0, "name.txt", P_TEXT, P_BACK);
             l.line(1, "notes", P_TEXT, P_BACK);
             // A path that ends in a slash keeps its last directory, and a bare volume name stays
             // whole.
             l.line(2, "work/", P_TEXT, P_BACK);
             l.line(3, "dh0:", P_TEXT, P_BACK);
             l.line(4, nullptr, 0, P_BACK);
             l.line(5, nullptr, 0, P_BACK);
         }},
        {"truncated at the left", {{kLong}}, {{ZLV_TruncateLeft, TRUE}},
         [](ListLines& l) {
             l.frame(false);
             l.line(0, "...", P_TEXT, P_BACK);
             // The three dots take 24 of the 112 pixels, and the end of the path follows them
             // directly.
             l.p.text(l.b.x + 4 + 24, l.line_top(0) + 6, tail_that_fits(&l.p.c.rp, kLong, 112 - 24).c_str(), P_TEXT);
             for (int i = 1; i < 6; ++i) l.line(i, nullptr, 0, P_BACK);
         }},
        {"checked items, own pens", {{"mark", 1}, {"plain"}, {"pen 3", 2, 3}, {"both", 3, 7}},
         {{ZLV_MultiSelect, TRUE}},
         [](ListLines& l) {
             l.offset = 23;
             l.frame(false);
             l.line(0, "mark", P_TEXT, P_BACK);
             l.check(0);
             l.line(1, "plain", P_TEXT, P_BACK);
             l.line(2, "pen 3", 3, P_BACK);
             l.line(3, "both", 7, P_BACK);
             l.check(3);
             l.line(4, nullptr, 0, P_BACK);
             l.line(5, nullptr, 0, P_BACK);
         }},
        {"highlighted checks, own fill pen selected", {{"mark", 1}, {"fill", 2, P_FILL}},
         {{ZLV_MultiSelect, TRUE}, {ZLV_HighlightChecked, TRUE}},
         [](ListLines& l) {
             l.offset = 23;
             l.frame(false);
             l.line(0, "mark", P_HIGH, P_BACK);
             l.check(0);
             // Outside the selected look the item's own pen is used even though it is the fill
             // pen.
             l.line(1, "fill", P_FILL, P_BACK);
             for (int i = 2; i < 6; ++i) l.line(i, nullptr, 0, P_BACK);
         }},
        {"pen of the fill colour in the selected look", {{"fill", 2, P_FILL}}, {{GTLV_ShowSelected, 0}, {GTLV_Selected, 0}},
         [](ListLines& l) {
             l.frame(false);
             // Fill on fill would be invisible, so the item's own pen gives way to the fill text
             // pen here.
             l.line(0, "fill", P_FILLTEXT, P_FILL);
             for (int i = 1; i < 6; ++i) l.line(i, nullptr, 0, P_BACK);
         }},
        {"disabled, title left", four, {{GA_Disabled, TRUE}, {GA_Text, (IPTR) "L"}, {ZLV_TitlePlace, PLACETEXT_LEFT}},
         [](ListLines& l) {
             // The one-letter title is 8 pixels wide and ends 8 pixels before the box.
             l.p.text(l.b.x - 8 - 8, l.b.y + 6 + 2, "L", P_TEXT);
             l.frame(false);
             const char* names[] = {"one", "two", "three", "four", nullptr, nullptr};
             for (int i = 0; i < 6; ++i) l.line(i, names[i], P_TEXT, P_BACK);
             // Painted last, since the pattern covers the frame and the lines too.
             l.p.ghost(l.b.x, l.b.y, l.b.x1(), l.b.y1());
         }},
        {"empty", {}, {},
         [](ListLines& l) {
             l.frame(false);
             // This is the same area that six empty lines would clear: 116 x 48.
             l.p.rect(l.b.x + 2, l.b.y + 1, l.b.x1() - 2, l.b.y1() - 1, P_BACK);
         }},
    };
}

// The object shows labels itself, so the list must live until the object is disposed of. Without a
// scroller the lines use the full width, as ListLines expects.
Object* new_list(const Box& b, List* labels, const std::vector<TagItem>& extra, bool scroller = false) {
    std::vector<TagItem> tags = {{GA_Left, (IPTR)b.x},  {GA_Top, (IPTR)b.y},
                                 {GA_Width, (IPTR)b.w}, {GA_Height, (IPTR)b.h},
                                 {GTLV_Labels, (IPTR)labels}, {ZLV_NoScroller, !scroller}};
    tags.insert(tags.end(), extra.begin(), extra.end());
    tags.push_back({TAG_DONE, 0});
    return NewObjectA(nullptr, ZARN_LISTVIEW_CLASS, tags.data());
}

}  // namespace

TEST_F(LibraryClasses, ListViewDrawingMatchesItsReferencePicture) {
    const std::vector<ListCase> all = list_cases();
    // One cell more than there are cases, for the scroller, rounded up to whole rows: 10 cases and
    // 1 make 6 rows of two.
    const LONG rows = ((LONG)all.size() + 1 + kColumns - 1) / kColumns;
    Canvas got(kColumns * kCellW, rows * kCellH), want(kColumns * kCellW, rows * kCellH);
    Painter paint{want};
    // Declared outside the loop because the scroller's cell takes the next index after the last
    // case.
    size_t i = 0;
    for (; i < all.size(); ++i) {
        const ListCase& c = all[i];
        // Case 3, for example, is in column 1 and row 1, so its box starts at (240, 90).
        const Box b{(LONG)(i % kColumns) * kCellW + 40, (LONG)(i / kColumns) * kCellH + 16, 120, 50};
        Items items(c.items);
        Object* o = new_list(b, &items.list, c.tags);
        ASSERT_NE(o, nullptr) << c.name;
        got.render(o);
        // The object goes before items, whose nodes it shows, leaves scope.
        DisposeObject(o);
        ListLines lines{paint, b};
        c.paint(lines);
    }
    {   // With a scroller: the column's bevel and the ring around the scroller's own box (the
        // scroller and arrows draw themselves in a window only).
        const Box b{(LONG)(i % kColumns) * kCellW + 40, (LONG)(i / kColumns) * kCellH + 16, 120, 50};
        Items items({{"one"}});
        Object* o = new_list(b, &items.list, {}, true);
        got.render(o);
        DisposeObject(o);
        // The scroller's column takes 16 of the 120 pixels. The lines therefore end at x + 101,
        // and ListLines::line, which paints to x + 117, cannot be used.
        Box list{b.x, b.y, 104, 50};
        ListLines lines{paint, list};
        lines.frame(false);
        for (int k = 0; k < 6; ++k) {
            paint.rect(b.x + 2, lines.line_top(k), b.x + 101, lines.line_top(k) + 7, P_BACK);
            if (k == 0) paint.text(b.x + 4, lines.line_top(0) + 6, "one", P_TEXT);
        }
        const LONG sx = b.x + 104, sy = b.y;
        paint.bevel(sx, sy, 16, 30, false, false);
        paint.rect(sx + 2, sy + 1, sx + 13, sy + 1, P_BACK);
        paint.rect(sx + 2, sy + 28, sx + 13, sy + 28, P_BACK);
        // With the two rows above, this leaves an 8 x 26 hole at (sx + 4, sy + 2) unpainted, where
        // the scroller's own box is.
        for (LONG x : {sx + 2, sx + 3, sx + 12, sx + 13}) paint.rect(x, sy + 1, x, sy + 28, P_BACK);
    }
    expect_reference(got, want, "listviews");
}

TEST_F(LibraryClasses, ListViewPartialRedrawTouchesTheTwoLinesOnly) {
    std::vector<Item> ten;
    for (int k = 0; k < 10; ++k) ten.push_back({"item " + std::to_string(k)});
    Items items(ten);
    // Ten lines of 8 and the frame's 2 rows make 82, so all items are visible and selecting one
    // need not scroll.
    const Box b{10, 10, 120, 82};
    Canvas partial(160, 100), full(160, 100);
    Object* o = new_list(b, &items.list, {{GTLV_ShowSelected, 0}, {GTLV_Selected, 4}});
    partial.render(o);
    // Selected are items 4 and then 5, well below this block. A redraw of the whole list would
    // paint over it, so it survives only if the change redraws less.
    Painter{partial}.rect(b.x + 2, 12, b.x + 117, 19, 0);  // line 0 painted over
    TagItem select[] = {{GTLV_Selected, 5}, {TAG_DONE, 0}};
    // The GadgetInfo makes the object redraw into the partial canvas during OM_SET.
    opSet set{OM_SET, select, &partial.gi};
    DoMethodA(o, reinterpret_cast<Msg>(&set));
    // The same object, now drawn completely in its new state and given the same block, is what the
    // partial redraw must equal.
    full.render(o);
    Painter{full}.rect(b.x + 2, 12, b.x + 117, 19, 0);
    EXPECT_EQ(partial.pixels(), full.pixels());
    // A line drawn for a caller: always highlighted, in the list's font, where the caller says.
    Canvas other(160, 30);
    ListViewDraw draw{&other.rp, &other.dri, &items.nodes[3], 1, {4, 4, 100, 16}};
    // The attribute works as a call: storage carries the address of the request in, and GetAttr
    // returns 1 when it was handled.
    IPTR storage = (IPTR)&draw;
    EXPECT_EQ(GetAttr(ZLV_DrawItem, o, &storage), 1u);
    EXPECT_EQ(other.pen_at(4, 12), P_FILL);
    EXPECT_EQ(other.pen_at(103, 19), P_FILL);
    EXPECT_EQ(other.pen_at(4, 11), 0);
    DisposeObject(o);
}

TEST_F(LibraryClasses, PaletteDrawingMatchesItsReferencePicture) {
    WORD sixteen[16], three[3] = {1, 2, 3};
    for (int k = 0; k < 16; ++k) sixteen[k] = (WORD)(k & 7);
    // An entry of -1 marks a cell without a pen, which is painted as unusable below.
    sixteen[6] = -1;
    struct Case {
        LONG w, h, n;
        WORD* table;
        std::vector<TagItem> tags;
    } cases[] = {
        {100, 40, 16, sixteen, {{ZPA_Selected, 5}, {GA_Text, (IPTR) "_Pens"}}},
        {40, 40, 3, three, {{ZGA_ThinBorders, TRUE}}},
        {100, 40, 16, sixteen, {{GA_Disabled, TRUE}, {ZPA_Selected, 9}}},
        {100, 40, 16, nullptr, {}},
    };
    Canvas got(2 * kCellW, 2 * kCellH), want(2 * kCellW, 2 * kCellH);
    Painter p{want};
    int i = 0;
    for (Case& c : cases) {
        const Box b{(i % 2) * kCellW + 40, (i / 2) * kCellH + 16, c.w, c.h};
        ++i;
        std::vector<TagItem> tags = {{GA_Left, (IPTR)b.x},    {GA_Top, (IPTR)b.y}, {GA_Width, (IPTR)b.w},
                                     {GA_Height, (IPTR)b.h},  {GTPA_NumColors, (IPTR)c.n}};
        // Left out altogether in the last case, which must then show no grid and a ghosted box.
        if (c.table) tags.push_back({GTPA_ColorTable, (IPTR)c.table});
        tags.insert(tags.end(), c.tags.begin(), c.tags.end());
        tags.push_back({TAG_DONE, 0});
        Object* o = NewObjectA(nullptr, ZARN_PALETTE_CLASS, tags.data());
        ASSERT_NE(o, nullptr);
        got.render(o);
        DisposeObject(o);
        // The expected picture reads its settings from the tags the object was made with, so the
        // two cannot drift apart.
        const bool thin = GetTagData(ZGA_ThinBorders, 0, tags.data());
        p.rect(b.x + (thin ? 1 : 2), b.y + 1, b.x1() - (thin ? 1 : 2), b.y1() - 1, P_BACK);
        p.bevel(b.x, b.y, b.w, b.h, false, thin);
        if (GetTagData(GA_Text, 0, tags.data())) {
            p.text(b.x + 2, b.y - 3, "Pens", P_TEXT);
            p.underline(b.x + 2, b.y - 3, 0, P_TEXT);
        }
        // Cases without the tag get 0, the first cell.
        const LONG sel = (LONG)GetTagData(ZPA_Selected, 0, tags.data());
        // The grid: 16 pens in 100 x 40 are 8 x 2 cells of 11 x 17 from (x + 5, y + 2); 3 pens in
        // 40 x 40 are 2 x 2 cells of 16 x 17 from (x + 3, y + 2).
        const LONG cols = c.n == 16 ? 8 : 2, pw = c.n == 16 ? 11 : 16, ph = 17;
        const LONG gl = b.x + (c.n == 16 ? 5 : 3), gt = b.y + 2;
        if (c.table) {
            // Both grids have two rows, so three pens leave a fourth cell to be shown as unusable.
            for (LONG k = 0; k < cols * 2; ++k) {
                const LONG col = k % cols, row = k / cols;
                // The count is tested first, which keeps the fourth cell from reading past the
                // three entries of the table.
                const bool usable = k < c.n && c.table[k] != -1;
                // Each cell keeps clear of its grid lines: with 11 x 17 cells the first colour
                // covers 8 x 14 pixels from gl + 2, gt + 2.
                const LONG x0 = gl + 2 + col * pw, y0 = gt + 2 + row * ph;
                const LONG x1 = gl - 2 + (col + 1) * pw, y1 = gt - 2 + (row + 1) * ph;
                p.rect(x0, y0, x1, y1, usable ? (UWORD)c.table[k] : (UWORD)P_SHINE);
                if (!usable) p.ghost(x0, y0, x1, y1);
            }
            // The selected cell gets a recessed frame in the gap around its colour. Pen 9 of 8
            // columns is column 1, row 1, so the frame starts at gl + 11, gt + 17.
            const LONG mx = gl + (sel % cols) * pw, my = gt + (sel / cols) * ph;
            p.rect(mx, my, mx, my + ph, P_SHADOW);
            p.rect(mx, my, mx + pw - 1, my, P_SHADOW);
            p.rect(mx + pw, my, mx + pw, my + ph, P_SHINE);
            p.rect(mx + 1, my + ph, mx + pw, my + ph, P_SHINE);
        }
        // Comes after the title, grid and frame, because the pattern lies over the whole box.
        if (!c.table || GetTagData(GA_Disabled, 0, tags.data())) p.ghost(b.x, b.y, b.x1(), b.y1());
    }
    expect_reference(got, want, "palettes");
}
