// Drawing image records into bitmaps and remapping them to a screen's pens.
// Intuition's records first: the global base pointer of the same name hides the record after it.
#include "intuition/intuitionbase.h"
#include "intuition/intuition_protos.h"
#include "pictures_fixture.h"

#include <chrono>
#include <functional>

#include "graphics/graphics.h"
#include "intuition/intuition_protos.h"
#include "intuition/screens.h"
#include "pictures/imagestore.h"

namespace {

using PixelFn = std::function<int(int x, int y)>;

// Planes one after the other, as OpenImageInfo takes them.
std::vector<UWORD> planes_of(int w, int h, int depth, const PixelFn& pixel) {
    // Rows are padded to whole words: 20 pixels take 2 words, with 12 bits unused.
    const int words = (w + 15) / 16;
    std::vector<UWORD> data((size_t)words * h * depth);
    // Only set bits are stored, as the vector starts zeroed. For w = 20 and h = 5, bit 1 of pixel
    // (17, 1) goes to word (1 * 5 + 1) * 2 + 1 = 13, with mask 0x8000 >> 1 = 0x4000.
    for (int p = 0; p < depth; ++p)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (pixel(x, y) & (1 << p)) data[(size_t)(p * h + y) * words + x / 16] |= (UWORD)(0x8000 >> (x % 16));
    // The host is little-endian; plane memory is bytes, bit 7 first.
    for (UWORD& v : data) v = (UWORD)(v >> 8 | v << 8);
    return data;
}

// The words are in a local vector that is gone on return, so the tests count on the record holding
// its own copy of them.
Image_Data* image_of(int w, int h, int depth, const PixelFn& pixel, ULONG* palette = nullptr) {
    std::vector<UWORD> data = planes_of(w, h, depth, pixel);
    OpenImageInfo info{data.data(), palette, (WORD)w, (WORD)h, (WORD)depth};
    return static_cast<Image_Data*>(L_OpenImage(nullptr, &info));
}

// A bitmap of 64 x 48 with a RastPort that has no layer. It is filled with 9 by default, a colour
// the small test images do not use, so a pixel that was not drawn shows up; 9 also fits a
// four-plane bitmap.
struct Canvas {
    BitMap* bm;
    RastPort rp;
    explicit Canvas(int depth = 8, UBYTE fill = 9) {
        bm = AllocBitMap(64, 48, (ULONG)depth, BMF_CLEAR, nullptr);
        InitRastPort(&rp);
        rp.BitMap = bm;
        SetRast(&rp, fill);
    }
    ~Canvas() { FreeBitMap(bm); }
    int at(int x, int y) { return ReadPixel(&rp, x, y); }
};

// Adds the TAG_DONE itself, so callers list only the tags they mean and may pass an empty list.
short render(Canvas& c, APTR image, int left, int top, std::initializer_list<TagItem> tags) {
    std::vector<TagItem> list(tags);
    list.push_back({TAG_DONE, 0});
    return L_RenderImage(&c.rp, image, (UWORD)left, (UWORD)top, list.data());
}

// Uses all four colours of two planes and shifts by two columns a row: row 0 runs 0, 1, 2, 3 and
// row 1 runs 2, 3, 0, 1. A row drawn one line off is noticed.
int pattern(int x, int y) { return (x + 2 * y) % 4; }

}  // namespace

TEST_F(PicturesTest, RenderDrawsThePictureWithOrWithoutChipPlanes) {
    Image_Data* image = image_of(20, 5, 2, pattern);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->flags & IMAGEF_CHIP);
    // The chip pass has to come first, since the flag is cleared in the second pass and not set
    // again.
    for (bool chip : {true, false}) {
        // Without the chip flag the planes go through the staging plane, one plane at a time.
        if (!chip) image->flags &= (UWORD)~IMAGEF_CHIP;
        Canvas c;
        EXPECT_EQ(render(c, image, 3, 4, {}), 1);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 20; ++x) ASSERT_EQ(c.at(3 + x, 4 + y), pattern(x, y)) << chip << " " << x << "," << y;
        // Columns 2 and 23 lie just outside the 20 drawn from 3 on. The padding bits at the end of
        // each row must not reach the bitmap.
        EXPECT_EQ(c.at(2, 4), 9);
        EXPECT_EQ(c.at(23, 4), 9);
        EXPECT_EQ(c.rp.Mask, 0xFF) << "the write mask is restored";
    }
    L_CloseImage(image);
    Canvas c;
    EXPECT_EQ(render(c, nullptr, 0, 0, {}), 0);
}

TEST_F(PicturesTest, FramesClipScaleAndErase) {
    Image_Data* wide = image_of(40, 10, 2, [](int x, int) { return x % 4; });
    ASSERT_NE(wide, nullptr);
    // Rectangle edges are inclusive, so 10 to 39 is 30 columns.
    Rectangle frame{10, 5, 39, 34};   // 30 x 30

    {   // 40 wide in 30 with inset 2: 28 wide from source x 6 at MinX + 1.
        Canvas c;
        render(c, wide, 0, 0, {{IMG_FRAME, (IPTR)&frame}});
        // The 10 rows are centred in the 30 of the frame: 5 + 10 = 15. Across, 28 of 40 columns
        // are shown, so (40 - 28) / 2 = 6 are cut off on the left and pixel 11 shows source column
        // 6.
        const int top = 5 + (30 - 10) / 2;
        for (int x = 0; x < 28; ++x) ASSERT_EQ(c.at(11 + x, top), (6 + x) % 4) << x;
        EXPECT_EQ(c.at(10, top), 9);
        EXPECT_EQ(c.at(39, top), 9);
    }
    {   // Scaled: 28 x 10, centred at MinX + 1, MinY + 10.
        Image_Data* solid = image_of(40, 10, 1, [](int, int) { return 1; });
        ASSERT_NE(solid, nullptr);
        // Filled with 0 here, so that every pixel of colour 1 found by the scan below belongs to
        // the image.
        Canvas c(8, 0);
        render(c, solid, 0, 0, {{IMG_FRAME, (IPTR)&frame}, {IMG_SCALE, 1}});
        // The limits start beyond the bitmap on the wrong side, so an image that was not drawn at
        // all fails the checks.
        int min_x = 99, max_x = -1, min_y = 99, max_y = -1;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                if (c.at(x, y) == 1) {
                    min_x = std::min(min_x, x), max_x = std::max(max_x, x);
                    min_y = std::min(min_y, y), max_y = std::max(max_y, y);
                }
        EXPECT_EQ(min_x, 11);
        EXPECT_EQ(max_x, 11 + 27);
        // Only the width is reduced, from 40 to 28. The 10 rows already fit and keep their height,
        // so scaling does not hold the proportions.
        EXPECT_EQ(min_y, 15);
        EXPECT_EQ(max_y, 15 + 9);
        L_CloseImage(solid);
    }
    {   // An erase pen without a mask fills only the bands around a smaller image.
        Image_Data* small = image_of(10, 10, 2, [](int, int) { return 0; });
        ASSERT_NE(small, nullptr);
        Canvas c;
        // The 10 x 10 image is centred at columns 20 to 29 and rows 15 to 24. The rest of the
        // frame, up to both of its corners, gets pen 5.
        render(c, small, 0, 0, {{IMG_FRAME, (IPTR)&frame}, {IMG_ERASE_PEN, 5}});
        EXPECT_EQ(c.at(10, 5), 5);
        EXPECT_EQ(c.at(39, 34), 5);
        EXPECT_EQ(c.at(20, 15), 0) << "inside the image: its own colour 0";
        EXPECT_EQ(c.at(9, 5), 9) << "outside the frame";
        // With a mask and ERASE_RECT the whole frame is cleared (no layer: pen 0) and colour 0
        // of the image is transparent.
        Canvas d;
        render(d, small, 0, 0, {{IMG_FRAME, (IPTR)&frame}, {IMG_ERASE_PEN, 5}, {IMG_MASKED, 1}, {IMG_ERASE_RECT, 1}});
        // IMG_ERASE_RECT wins over the erase pen given with it: the corner is 0, not 5.
        EXPECT_EQ(d.at(10, 5), 0);
        EXPECT_EQ(d.at(20, 15), 0);
        EXPECT_EQ(d.at(9, 5), 9);
        L_CloseImage(small);
    }
    L_CloseImage(wide);
}

TEST_F(PicturesTest, MaskedDrawingKeepsTheBackgroundUnderColourZero) {
    Image_Data* image = image_of(16, 2, 2, [](int x, int) { return x < 8 ? 0 : 3; });
    ASSERT_NE(image, nullptr);
    Canvas c;
    render(c, image, 0, 0, {{IMG_MASKED, 1}});
    EXPECT_EQ(c.at(0, 0), 9);
    EXPECT_EQ(c.at(8, 1), 3);
    L_CloseImage(image);
}

TEST_F(PicturesTest, MissingSelectedStateFallsBackOrDrawsNothing) {
    Image_Data* image = image_of(16, 1, 1, [](int, int) { return 1; });
    ASSERT_NE(image, nullptr);
    Canvas c;
    // The result tells whether the requested state was drawn, not whether anything was: it is 0
    // here although the fallback puts the normal state into the bitmap.
    EXPECT_EQ(render(c, image, 0, 0, {{IMG_STATE, 1}}), 0);
    EXPECT_EQ(c.at(0, 0), 1) << "the normal state is drawn";
    Canvas d;
    // The tag counts by being present; its value of 0 still turns the fallback off.
    EXPECT_EQ(render(d, image, 0, 0, {{IMG_STATE, 1}, {IMG_NO_FALLBACK, 0}}), 0);
    EXPECT_EQ(d.at(0, 0), 9) << "nothing is drawn";
    // 0x10000 has 0 in its low word, so it asks for the normal state, which exists, and the result
    // is 1.
    EXPECT_EQ(render(d, image, 0, 0, {{IMG_STATE, 0x10000}}), 1) << "only the low 16 bits count";
    L_CloseImage(image);
}

TEST_F(PicturesTest, ThreePlaneIconsSpreadOverDeepScreens) {
    // The internal calls that make and free a record are made here with image_lock held by the
    // caller, as the test does again around free_image.
    ObtainSemaphore(&image_lock);
    Image_Data* icon = new_image(16, 1, 3);
    ReleaseSemaphore(&image_lock);
    ASSERT_NE(icon, nullptr);
    // Only the low three bits of x land in the planes, so columns 8 to 15 repeat the colours 0 to
    // 7.
    std::vector<UWORD> data = planes_of(16, 1, 3, [](int x, int) { return x; });   // colours 0..7
    Image picture{0, 0, 16, 1, 3, data.data(), 7, 0, nullptr};
    icon->flags |= IMAGEF_CHIP | IMAGEF_ICON;
    ASSERT_TRUE(copy_icon_image(icon, &picture, 0));
    Canvas c;
    render(c, icon, 0, 0, {});
    // Colours 0 to 3 keep their pens and 4 to 7 move to the top of the 256 pens: 4 becomes 4 + 256
    // - 8 = 252 and 7 becomes 255.
    for (int colour = 0; colour < 8; ++colour)
        EXPECT_EQ(c.at(colour, 0), colour < 4 ? colour : colour + 256 - 8) << colour;
    Canvas d;
    render(d, icon, 0, 0, {{IMG_NO_SPREAD, 1}});
    for (int colour = 4; colour < 8; ++colour) EXPECT_EQ(d.at(colour, 0), colour);
    ObtainSemaphore(&image_lock);
    free_image(icon);
    ReleaseSemaphore(&image_lock);
}

TEST_F(PicturesTest, RemappingTakesSharedPensOnce) {
    Screen* screen = OpenScreenTags(nullptr, SA_Depth, 4, SA_Width, 64, SA_Height, 48, SA_Quiet, TRUE, TAG_DONE);
    ASSERT_NE(screen, nullptr);
    ColorMap* cm = screen->ViewPort.ColorMap;
    // Colours the Workbench pens do not show: two images using the same two colours.
    ULONG odd[] = {2u << 16, 0, 0, 0, 0x12121212, 0x34343434, 0x56565656, 0};
    Image_Data* a = image_of(16, 1, 1, [](int x, int) { return x & 1; }, odd);
    Image_Data* b = image_of(16, 1, 1, [](int x, int) { return x < 4; }, odd);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ImageRemap remap{};
    // Pens are checked by how far these two counters move, so whatever the screen obtained for
    // itself does not matter.
    const ULONG obtained = cm->cm_Obtains, released = cm->cm_Releases;
    ASSERT_TRUE(L_RemapImage(a, screen, &remap));
    ASSERT_TRUE(L_RemapImage(a, screen, &remap));
    ASSERT_TRUE(L_RemapImage(b, screen, &remap));
    EXPECT_EQ(remap.ir_Screen, screen);
    EXPECT_EQ(remap.ir_PenCount, 1) << "colour 0 stays pen 0; colour 1 gets one pen for both images";
    const UWORD pen = remap.ir_PenArray[0];
    // The entry after the pen counts the images using it. Three calls were made but it is 2,
    // because remapping the same image again adds to that image's remap_count instead.
    EXPECT_EQ(remap.ir_PenArray[1], 2);
    EXPECT_EQ(a->remap_count, 2);
    EXPECT_EQ(a->remap_depth, 4);

    Canvas c(4);
    render(c, a, 0, 0, {});
    EXPECT_EQ(c.at(0, 0), 0);
    EXPECT_EQ(c.at(1, 0), pen);
    TagItem depth[] = {{IMG_DEPTH, 0}, {TAG_DONE, 0}};
    L_GetImageAttrs(a, depth);
    EXPECT_EQ(depth[0].ti_Data, 4u);

    // Each successful remap of this image needs its own release. The remapped planes and depth
    // stay until the second one, after which the image is back to its own planes.
    L_FreeRemapImage(a, &remap);
    EXPECT_EQ(a->remap_depth, 4) << "one remap reference is left";
    L_FreeRemapImage(a, &remap);
    EXPECT_EQ(a->remap_depth, 0);
    EXPECT_EQ(a->remap_planes[0][0], nullptr);
    L_FreeRemapImage(b, &remap);
    // Done after both images have let go of the remap. Only then are the counts compared, and
    // obtains and releases must have moved by the same amount.
    L_FreeImageRemap(&remap);
    EXPECT_EQ(remap.ir_PenArray, nullptr);
    EXPECT_EQ(cm->cm_Obtains - obtained, cm->cm_Releases - released) << "every pen taken is given back";

    // A palette the screen already shows at the same pens needs no pens and no planes.
    ULONG workbench[] = {4u << 16, 0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF,
                         0xFFFFFFFF, 0x66666666, 0x88888888, 0xBBBBBBBB, 0};
    Image_Data* same = image_of(16, 1, 2, [](int x, int) { return x % 4; }, workbench);
    ASSERT_NE(same, nullptr);
    const ULONG before = cm->cm_Obtains;
    EXPECT_TRUE(L_RemapImage(same, screen, &remap));
    // Success does not always mean that something was made: the remap count stays 0 because the
    // image can be drawn with its own planes.
    EXPECT_EQ(same->remap_count, 0);
    EXPECT_EQ(cm->cm_Obtains, before);

    // A second screen cannot share the remap: its pens belong to the first screen's colour map.
    Screen* other = OpenScreenTags(nullptr, SA_Depth, 4, SA_Width, 64, SA_Height, 48, SA_Quiet, TRUE, TAG_DONE);
    ASSERT_NE(other, nullptr);
    // The image itself is not remapped at this point, so the refusal comes from the ImageRemap,
    // which the call before tied to the first screen.
    EXPECT_FALSE(L_RemapImage(a, other, &remap));
    CloseScreen(other);

    // Freeing a record still remapped drops the remapped form.
    ASSERT_TRUE(L_RemapImage(b, screen, &remap));
    // Closed without L_FreeRemapImage on purpose. The remap is released afterwards and the pen
    // counts must still balance.
    L_CloseImage(b);
    L_FreeImageRemap(&remap);
    EXPECT_EQ(cm->cm_Obtains - obtained, cm->cm_Releases - released);
    L_CloseImage(a);
    L_CloseImage(same);
    EXPECT_FALSE(L_RemapImage(nullptr, screen, &remap));
    EXPECT_TRUE(CloseScreen(screen));
}

TEST_F(PicturesTest, NoremapPicturesKeepTheirPens) {
    Screen* screen = OpenScreenTags(nullptr, SA_Depth, 4, SA_Width, 64, SA_Height, 48, SA_Quiet, TRUE, TAG_DONE);
    ASSERT_NE(screen, nullptr);
    // Colour 1 is not one the screen's pens show, so without the special file name this picture
    // would need a pen.
    Bytes file = form("ILBM", bmhd(16, 1, 1) + chunk("CMAP", bytes({0, 0, 0, 0x12, 0x34, 0x56})) +
                                  chunk("BODY", bytes({0xFF, 0xFF})));
    // The ending of the name is what keeps the pens, and upper or lower case makes no difference.
    for (const char* name : {"brush.NoRemap", "b.noremap"}) {
        std::string path = put_file(name, file);
        auto* image = static_cast<Image_Data*>(L_OpenImage(const_cast<char*>(path.c_str()), nullptr));
        ASSERT_NE(image, nullptr);
        ImageRemap remap{};
        EXPECT_FALSE(L_RemapImage(image, screen, &remap)) << name;
        // A refused remap takes no pens, so there is nothing to release here.
        EXPECT_EQ(remap.ir_PenArray, nullptr);
        L_CloseImage(image);
    }
    EXPECT_TRUE(CloseScreen(screen));
}

TEST_F(PicturesTest, AHugePictureCostsWhatLandsInTheBitmap) {
    // 8000 x 8000 pixels of one plane: every row packed as runs of 0xF0, so the BODY really holds
    // the picture (16 bytes a row).
    Bytes row;
    // In this packing a control byte n above 128 repeats the next byte 257 - n times: 0x81 gives
    // 128 and 0x99 gives 104. Together 7 * 128 + 104 = 1000 bytes, which is 8000 pixels.
    for (int run = 0; run < 7; ++run) row += bytes({0x81, 0xF0});  // 7 x 128 bytes
    row += bytes({0x99, 0xF0});                                     // and 104
    Bytes body;
    for (int y = 0; y < 8000; ++y) body += row;
    const std::string name = put_file("huge.ilbm", form("ILBM", bmhd(8000, 8000, 1, 0, 1) + chunk("BODY", body)));
    APTR image = L_OpenImage(const_cast<char*>(name.c_str()), nullptr);
    ASSERT_NE(image, nullptr);
    Canvas plain, framed;
    const Rectangle frame{0, 0, 63, 47};
    // The clock starts after the picture is loaded and the canvases exist, so only drawing is
    // timed.
    const auto start = std::chrono::steady_clock::now();
    // The masked drawing leaves 9 under colour 0. The plain one must come second, as it overwrites
    // those columns with 0, which the check below expects.
    EXPECT_EQ(render(plain, image, 0, 0, {{IMG_MASKED, TRUE}}), 1);
    EXPECT_EQ(render(plain, image, 0, 0, {}), 1);
    // Framed: the centre of the picture (a multiple of 8 columns in) inside a one-pixel border.
    EXPECT_EQ(render(framed, image, 0, 0, {{IMG_FRAME, (IPTR)&frame}, {IMG_ERASE_PEN, 0}}), 1);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(2)) << "three renders of what fits in 64 x 48";
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            // 0xF0 is four set pixels and four clear ones. The framed part is 62 columns wide from
            // source column (8000 - 62) / 2 = 3969, placed at x = 1, so x shows column 3968 + x.
            // As 3968 is a multiple of 8, one formula fits both canvases.
            const int stripe = (x % 8) < 4 ? 1 : 0;
            ASSERT_EQ(plain.at(x, y), stripe) << x << "," << y;
            const bool inside = x >= 1 && x <= 62 && y >= 1 && y <= 46;
            ASSERT_EQ(framed.at(x, y), inside ? stripe : 0) << x << "," << y;
        }
    L_CloseImage(image);
}

TEST_F(PicturesTest, APictureDeclaringMoreThanItsBodyHoldsGetsNoPlanes) {
    // 80-odd bytes that declare 8000 x 8000 (and 32000 x 32000) pixels.
    for (unsigned size : {8000u, 32000u}) {
        // The BODY unpacks to two runs of 128, 256 bytes in all, while 8000 x 8000 in one plane
        // needs 8,000,000.
        const std::string name =
            put_file("claims.ilbm", form("ILBM", bmhd(size, size, 1, 0, 1) + chunk("BODY", bytes({0x81, 0xF0, 0x81, 0xF0}))));
        ILBMHandle* ilbm = read(name, ILBMREAD_PLANES);
        ASSERT_NE(ilbm, nullptr) << "the header is still read";
        EXPECT_EQ(ilbm->header.w, size);
        // The read succeeds without planes, so a caller has to test the flag and not just the
        // handle. The handle must be freed either way.
        EXPECT_FALSE(ilbm->flags & ILBMF_PLANES);
        L_FreeILBM(ilbm);
        ilbm = read(name, ILBMREAD_BITMAP);
        ASSERT_NE(ilbm, nullptr);
        EXPECT_FALSE(ilbm->flags & ILBMF_BITMAP);
        L_FreeILBM(ilbm);
        // An image record needs the planes, so here the same file gives null instead of a handle
        // with only a header.
        EXPECT_EQ(L_OpenImage(const_cast<char*>(name.c_str()), nullptr), nullptr);
    }
}
