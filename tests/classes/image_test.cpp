// "zarniclass": every kind in every state and size, in the flat and the 3D look, compared with
// committed pictures; and the rules a picture does not show at a glance.
#include <cstdlib>
#include <string>
#include <vector>

#include "classes_fixture.h"
#include "classes/classfamily.h"
#include "graphics/graphics.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/classes.h"
#include "testkit/screenshot.h"

namespace {

// Pens by DrawInfo index: each its own colour of the default palette.
UWORD kPens[NUMDRIPENS] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 1, 2, 1};

// An off-screen bitmap with the RastPort and DrawInfo needed to draw an image without a window. It
// owns the bitmap, and rp and dri point into it and at kPens.
struct Canvas {
    BitMap* bm = nullptr;
    RastPort rp{};
    DrawInfo dri{};
    LONG width, height;
    Canvas(LONG w, LONG h) : width(w), height(h) {
        // Three planes give pens 0 to 7, enough for the highest entry of kPens. The cleared bitmap
        // leaves untouched pixels at pen 0, which the tests read as "not drawn".
        bm = AllocBitMap((ULONG)w, (ULONG)h, 3, BMF_CLEAR, nullptr);
        InitRastPort(&rp);
        rp.BitMap = bm;
        dri.dri_Version = DRI_VERSION;
        dri.dri_NumPens = NUMDRIPENS;
        dri.dri_Pens = kPens;
    }
    ~Canvas() { FreeBitMap(bm); }
    LONG pen_at(LONG x, LONG y) { return ReadPixel(&rp, x, y); }
    std::vector<ULONG> pixels() { return host_screenshot_pixels(bm, nullptr, 0, 0, width, height); }
};

// Builds a draw message for DoMethodA by hand. It points into the canvas, so it must not outlive
// it. The size is given only for IM_DRAWFRAME.
impDraw draw_message(ULONG method, Canvas& c, WORD x, WORD y, WORD w = 0, WORD h = 0) {
    impDraw msg{};
    msg.MethodID = method;
    msg.imp_RPort = &c.rp;
    msg.imp_Offset.X = x;
    msg.imp_Offset.Y = y;
    msg.imp_State = IDS_NORMAL;
    msg.imp_DrInfo = &c.dri;
    msg.imp_Dimensions.Width = w;
    msg.imp_Dimensions.Height = h;
    return msg;
}

Object* new_image(LONG kind, LONG w, LONG h, LONG fpen = -1, bool thin = false) {
    return NewObject(nullptr, ZARN_IMAGE_CLASS, ZIA_Type, kind, IA_Width, w, IA_Height, h, ZIA_FrontPen, fpen,
                     ZGA_ThinBorders, thin, TAG_DONE);
}

void draw(Canvas& c, Object* image, LONG x, LONG y, ULONG state) {
    DrawImageState(&c.rp, reinterpret_cast<Image*>(image), x, y, state, &c.dri);
}

const ULONG kStates[] = {IDS_NORMAL, IDS_SELECTED, IDS_INACTIVENORMAL, IDS_INACTIVESELECTED};
struct Size {
    LONG w, h;
};
// The heights lie on both sides of the steps tested below: 9 and 10 for the title glyph's look, 14
// and 15 for the padlock's size.
const Size kSizes[] = {{16, 9}, {16, 10}, {24, 12}, {24, 13}, {24, 14}, {24, 15}};
// Images start 2 pixels into their cell. The largest, 24 x 15, covers columns 2 to 25 and rows 2
// to 16, and the line some kinds draw one pixel left of their box still falls in their own cell.
constexpr LONG kCellW = 28, kCellH = 18;

// Every kind (columns, thick and thin) in every state and size (rows).
void draw_sheet(Canvas& c) {
    LONG row = 0;
    for (const Size& size : kSizes) {
        for (ULONG state : kStates) {
            for (LONG col = 0; col < 2 * IM_KIND_COUNT; ++col) {
                // The first IM_KIND_COUNT columns have thick borders; the second run repeats the
                // same kinds with thin ones.
                Object* image = new_image(col % IM_KIND_COUNT, size.w, size.h, -1, col >= IM_KIND_COUNT);
                // Leaves draw_sheet only; the calling test goes on with a partly drawn sheet.
                ASSERT_NE(image, nullptr);
                draw(c, image, col * kCellW + 2, row * kCellH + 2, state);
                DisposeObject(image);
            }
            ++row;
        }
    }
}

class ImageClass : public LibraryClasses {
protected:
    // The library stays open for the whole suite, so a look left switched on would carry over into
    // the next test.
    void TearDown() override { L_SetLibraryFlags(0, LIBDF_3DLOOK); }
};

}  // namespace

TEST_F(ImageClass, EveryKindMatchesItsReferencePicture) {
    const LONG w = 2 * IM_KIND_COUNT * kCellW, h = (LONG)(std::size(kSizes) * std::size(kStates)) * kCellH;
    for (bool look3d : {false, true}) {
        // The second argument selects the flag to change, the first gives its new value.
        L_SetLibraryFlags(look3d ? LIBDF_3DLOOK : 0, LIBDF_3DLOOK);
        Canvas c(w, h);
        draw_sheet(c);
        const std::string path =
            std::string(ZARN_SOURCE_DIR "/tests/classes/reference/images_") + (look3d ? "3d" : "flat") + ".png";
        // With this variable set, the pictures are written from the current drawing and nothing is
        // compared.
        if (std::getenv("ZARN_UPDATE_REFERENCES")) {
            ASSERT_TRUE(host_screenshot_rect(c.bm, nullptr, 0, 0, w, h, path.c_str())) << path;
            continue;
        }
        std::vector<ULONG> want;
        ULONG ww = 0, wh = 0;
        ASSERT_TRUE(host_png_load(path.c_str(), want, ww, wh)) << path;
        // Both sizes must match before the loop below, which indexes want with positions from got.
        ASSERT_EQ(ww, (ULONG)w);
        ASSERT_EQ(wh, (ULONG)h);
        const std::vector<ULONG> got = c.pixels();
        size_t differ = 0, first = 0;
        // Counts all differing pixels but keeps the index of the first only; index % w and index /
        // w turn it back into a column and row.
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] != want[i] && differ++ == 0) first = i;
        EXPECT_EQ(differ, 0u) << path << ": first difference at (" << first % w << ", " << first / w << ")";
    }
}

TEST_F(ImageClass, TheLookChangesOnlyTallTitleGlyphs) {
    for (LONG height : {9, 10}) {
        Canvas flat(40, 20), round(40, 20);
        Object* image = new_image(IM_ICONIFY, 24, height);
        draw(flat, image, 4, 2, IDS_NORMAL);
        // The image was made in the flat look and is not made again, so a difference shows that
        // the look is read when drawing.
        L_SetLibraryFlags(LIBDF_3DLOOK, LIBDF_3DLOOK);
        draw(round, image, 4, 2, IDS_NORMAL);
        L_SetLibraryFlags(0, LIBDF_3DLOOK);
        DisposeObject(image);
        // At height 9 both looks must give the same pixels, at height 10 they must differ.
        EXPECT_EQ(flat.pixels() == round.pixels(), height == 9) << height;
    }
}

TEST_F(ImageClass, DrawingRules) {
    {   // Unknown kinds draw nothing and succeed.
        Canvas c(40, 20);
        Object* image = new_image(9, 20, 10);
        ASSERT_NE(image, nullptr);
        impDraw msg = draw_message(IM_DRAW, c, 2, 2);
        EXPECT_EQ(DoMethodA(image, reinterpret_cast<Msg>(&msg)), 0u);
        const std::vector<ULONG> pixels = c.pixels();
        for (ULONG p : pixels) EXPECT_EQ(p, pixels[0]);
        DisposeObject(image);
    }
    {   // A check mark in its own pen, whatever the state, on an untouched background.
        Canvas c(40, 20);
        // Pen 6 as the background and 3 as the front pen differ from the text pen, 1, so a mark in
        // the usual text pen would be noticed.
        SetAPen(&c.rp, 6);
        RectFill(&c.rp, 0, 0, 39, 19);
        Object* image = new_image(IM_CHECK, 16, 10, 3);
        // All states are drawn on the same spot, so a stray pixel that one leaves beside the mark
        // stays visible.
        for (ULONG state : kStates) draw(c, image, 2, 2, state);
        DisposeObject(image);
        int inked = 0;
        for (LONG y = 0; y < 20; ++y)
            for (LONG x = 0; x < 40; ++x) {
                LONG pen = c.pen_at(x, y);
                EXPECT_TRUE(pen == 3 || pen == 6) << x << "," << y;
                inked += pen == 3;
            }
        // Without this the pen check would also pass if nothing had been drawn.
        EXPECT_GT(inked, 10);
    }
    {   // The up arrow in 16 x 10: tip on row 2 at columns 7 and 8, base on row 7.
        Canvas c(40, 20);
        Object* image = new_image(IM_ARROW_UP, 16, 10);
        draw(c, image, 0, 0, IDS_NORMAL);
        DisposeObject(image);
        EXPECT_EQ(c.pen_at(7, 2), kPens[TEXTPEN]);
        EXPECT_EQ(c.pen_at(8, 2), kPens[TEXTPEN]);
        EXPECT_EQ(c.pen_at(4, 7), kPens[TEXTPEN]);
        EXPECT_EQ(c.pen_at(7, 1), kPens[BACKGROUNDPEN]);
        EXPECT_EQ(c.pen_at(0, 0), kPens[SHINEPEN]);
        EXPECT_EQ(c.pen_at(15, 9), kPens[SHADOWPEN]);
    }
    {   // The bevel drawn as a frame covers the message's size, not the image's.
        Canvas c(60, 20);
        Object* image = new_image(IM_BORDER_BOX, 8, 4);
        // Offset 1,1 and size 40 x 12 cover columns 1 to 40 and rows 1 to 12, far more than the 8
        // x 4 image. The last two checks look just outside, at column 41 and row 13.
        impDraw msg = draw_message(IM_DRAWFRAME, c, 1, 1, 40, 12);
        DoMethodA(image, reinterpret_cast<Msg>(&msg));
        DisposeObject(image);
        EXPECT_EQ(c.pen_at(1, 1), kPens[SHINEPEN]);
        EXPECT_EQ(c.pen_at(40, 12), kPens[SHADOWPEN]);
        EXPECT_EQ(c.pen_at(20, 6), kPens[FILLPEN]);
        EXPECT_EQ(c.pen_at(41, 6), 0);
        EXPECT_EQ(c.pen_at(20, 13), 0);
    }
    {   // Title glyph and padlock draw a line one pixel left of their box; a plain DrawImage
        // without pens draws nothing.
        for (LONG kind : {IM_ICONIFY, IM_LOCK}) {
            Canvas c(40, 20);
            Object* image = new_image(kind, 20, 15);
            // Drawn at x = 5 so that the line left of the box, at column 4, is still on the
            // canvas.
            draw(c, image, 5, 0, IDS_NORMAL);
            EXPECT_EQ(c.pen_at(4, 1), kPens[SHADOWPEN]) << kind;
            EXPECT_EQ(c.pen_at(4, 14), kPens[SHADOWPEN]) << kind;
            Canvas blank(40, 20);
            // DrawImage passes no DrawInfo, so the image has no pens to draw with.
            DrawImage(&blank.rp, reinterpret_cast<Image*>(image), 5, 0);
            const std::vector<ULONG> pixels = blank.pixels();
            for (ULONG p : pixels) EXPECT_EQ(p, pixels[0]);
            DisposeObject(image);
        }
    }
}

TEST_F(ImageClass, PadlockSizeFollowsTheHeight) {
    // Body top row Ya + 1 = Y0 - a + 1 with Y0 = y1 - (h - b) / 2.
    struct {
        // Here a is half of b, and b is 8 below height 15 and 10 from there on. Height 14 gives 13
        // - 3 - 4 + 1 = 7, height 15 gives 14 - 2 - 5 + 1 = 8.
        LONG h, body_top;
    } cases[] = {{14, 13 - 3 - 4 + 1}, {15, 14 - 2 - 5 + 1}};
    for (auto& k : cases) {
        Canvas c(40, 20);
        Object* image = new_image(IM_LOCK, 20, k.h);
        draw(c, image, 0, 0, IDS_INACTIVENORMAL);
        DisposeObject(image);
        const LONG b = k.h < 15 ? 8 : 10, x0 = (20 - b) / 2;
        EXPECT_EQ(c.pen_at(x0 + 2, k.body_top), kPens[TEXTPEN]) << k.h;
        // The row above must still be background; otherwise a body that starts too high would
        // pass.
        EXPECT_EQ(c.pen_at(x0 + 2, k.body_top - 1), kPens[BACKGROUNDPEN]) << k.h;
    }
}

TEST_F(ImageClass, ResizeGoesToTheSuperClassUnchanged) {
    Object* image = new_image(IM_ARROW_UP, 16, 10);
    // The message asks for 30 x 40; the image must keep the 16 x 10 it was made with.
    gpResize msg{ZGM_RESIZE, nullptr, nullptr, {1, 2, 30, 40}, 0, nullptr, nullptr};
    DoMethodA(image, reinterpret_cast<Msg>(&msg));
    auto* im = reinterpret_cast<Image*>(image);
    EXPECT_EQ(im->Width, 16);
    EXPECT_EQ(im->Height, 10);
    DisposeObject(image);
}

TEST(ClassFamily, LabelKeyLetters) {
    // key is the index of the key letter in the text without underscores: "Save _As" becomes "Save
    // As" with the A at 5. It is -1 if no letter follows an underscore, as in "Save_".
    struct {
        const char* label;
        const char* text;
        int key;
    } cases[] = {
        {"_Save", "Save", 0}, {"Save _As", "Save As", 5}, {"A__B", "AB", 1}, {"Plain", "Plain", -1}, {"Save_", "Save", -1},
    };
    for (auto& k : cases) {
        char out[80];
        EXPECT_EQ(copy_label_key(out, 79, k.label), k.key) << k.label;
        EXPECT_STREQ(out, k.text);
    }
    std::string longer(100, 'x');
    char out[80];
    // The limit does not count the terminator: 79 characters and the zero fill the 80 bytes, and
    // the rest of the 100 is cut off.
    copy_label_key(out, 79, longer.c_str());
    EXPECT_EQ(std::string(out).size(), 79u);
}

TEST_F(ImageClass, BoxRuleRecessesOnlyStateOne) {
    for (ULONG state : {0u, 1u, 2u}) {
        Canvas c(20, 20);
        // Covers columns 1 to 10 and rows 1 to 8, so (1, 1) and (10, 8) are its opposite corners.
        IBox box{1, 1, 10, 8};
        listview_border(&c.rp, kPens, &box, state, false);
        EXPECT_EQ(c.pen_at(1, 1), kPens[state == 1 ? SHADOWPEN : SHINEPEN]) << state;
        EXPECT_EQ(c.pen_at(2, 4), kPens[state == 1 ? SHADOWPEN : SHINEPEN]) << state;  // two pixels wide
        EXPECT_EQ(c.pen_at(10, 8), kPens[state == 1 ? SHINEPEN : SHADOWPEN]) << state;
        EXPECT_EQ(c.pen_at(5, 2), 0) << state;  // one pixel high
    }
}
