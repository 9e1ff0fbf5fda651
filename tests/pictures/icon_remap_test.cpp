// Icons held whole, remapped to a screen by their icon library and drawn in its pens.
// Intuition's records first: the global base pointer of the same name hides the record after it.
#include "intuition/intuitionbase.h"
#include "intuition/intuition_protos.h"
#include "pictures_fixture.h"

#include "graphics/graphics.h"
#include "intuition/screens.h"
#include "pictures/imagestore.h"
#include "workbench/icon.h"
#include "workbench/iconlayout.h"
#include "workbench/newicon.h"

namespace {

// Builds icon files in memory, lays them out for a screen and checks that the drawn pens show the
// intended colours in that screen's colour map. The first two tests share one path: open the
// image, remap it twice, render to a small canvas, look the pens up, release twice, then compare
// pen and object counters with values taken before the open. Remaps are counted, so each
// L_RemapImage is paired with an L_FreeRemapImage unless closing the image drops what is left. The
// last test bypasses the image calls and gives damaged colour data to the icon library directly.
struct Rgb {
    UBYTE r, g, b;
};

// The classic part of an icon: a 4 x 2 one-plane image, and the tool types given.
Bytes classic_icon(char** tool_types = nullptr, WORD width = 4, WORD height = 2, WORD depth = 1,
                   UWORD* planes = nullptr) {
    // Four zero words are enough for a 16 x 2 image of two planes at most; a larger image has to
    // bring its own planes.
    static UWORD blank[4] = {};
    Image normal{0, 0, width, height, depth, planes ? planes : blank, 1, 0, nullptr};
    DiskObject icon{};
    icon.do_Magic = WB_DISKMAGIC;
    icon.do_Version = WB_DISKVERSION;
    icon.do_Type = WBPROJECT;
    icon.do_Gadget.Width = width;
    // The gadget box is one line taller than the image: 3 for the default two lines, while the
    // first test expects image->height to be 2 after the remap.
    icon.do_Gadget.Height = (WORD)(height + 1);
    icon.do_Gadget.GadgetRender = &normal;
    // Both states share one Image, so a classic icon starts with a selected image; the
    // malformed-data test relies on this when it expects SelectRender to become null.
    icon.do_Gadget.SelectRender = &normal;
    icon.do_ToolTypes = tool_types;
    icon.do_CurrentX = icon.do_CurrentY = NO_ICON_POSITION;
    UBYTE* bytes = nullptr;
    ULONG size = 0;
    EXPECT_TRUE(host_icon_encode(&icon, &bytes, &size));
    Bytes out((const char*)bytes, size);
    // The encoder's buffer belongs to the caller; out already holds its own copy of the bytes.
    FreeVec(bytes);
    return out;
}

// Colour count and both sizes are stored minus one: 3 colours, 8 pixel bytes and 9 palette bytes
// become 2, 7 and 8. An empty palette stores 0, the same as a palette of one byte, so bit 1 of
// flags has to say whether a palette follows.
Bytes imag(int transparent, int colours, int flags, int pixel_format, int depth, const Bytes& pixels,
           const Bytes& palette = {}) {
    return chunk("IMAG", bytes({transparent, colours - 1, flags, pixel_format, 0, depth}) + be16(pixels.size() - 1) +
                             be16(palette.empty() ? 0 : palette.size() - 1) + pixels + palette);
}

const Bytes kFace = chunk("FACE", bytes({3, 1, 0, 0x11, 0, 8}));  // 4 x 2
// The normal image: colour 0 transparent, two colours the screen does not show.
const int kNormal[8] = {0, 1, 2, 1, 2, 2, 0, 1};
const Rgb kPalette[3] = {{0, 0, 0}, {0x12, 0x34, 0x56}, {0xFE, 0xDC, 0xBA}};
// Flags 3 announce a transparent colour and a palette; format 0 stores one byte per pixel, here 8
// for 4 x 2.
const Bytes kNormalImag = imag(0, 3, 3, 0, 2, bytes({0, 1, 2, 1, 2, 2, 0, 1}),
                               bytes({0, 0, 0, 0x12, 0x34, 0x56, 0xFE, 0xDC, 0xBA}));
// The selected image, run-length coded in 2-bit values with the normal image's palette: a run of
// four 1s (count -3), then four literals 2 0 2 0 (count 3).
const int kSelected[8] = {1, 1, 1, 1, 2, 0, 2, 0};
// The stream is a run of bits, not of bytes: 11111101 01 00000011 10 00 10 00. Cut into eights it
// reads FD 40 E2 00, the last six bits being padding. Flags 1 leave out the palette bit, so the
// colours must come from the image before.
const Bytes kSelectedImag = imag(0, 3, 1, 1, 2, bytes({0xFD, 0x40, 0xE2, 0x00}));

// Four planes give 16 pens, matching the canvas depth and the remap_depth of 4 that the tests
// expect.
Screen* open_screen() {
    return OpenScreenTags(nullptr, SA_Depth, 4, SA_Width, 64, SA_Height, 48, SA_Quiet, TRUE, TAG_DONE);
}

// Owns its bitmap and frees it on destruction, so it must not be copied. The whole area starts as
// pen 9, which marks pixels that no drawing has touched.
struct Canvas {
    BitMap* bm;
    RastPort rp;
    Canvas() {
        bm = AllocBitMap(16, 4, 4, BMF_CLEAR, nullptr);
        InitRastPort(&rp);
        rp.BitMap = bm;
        SetRast(&rp, 9);
    }
    ~Canvas() { FreeBitMap(bm); }
};

// Draws at the canvas origin and returns L_RenderImage's result; state 0 is the normal image and 1
// the selected one.
short render(Canvas& c, APTR image, int state) {
    TagItem tags[] = {{IMG_STATE, (IPTR)state}, {TAG_DONE, 0}};
    return L_RenderImage(&c.rp, image, 0, 0, tags);
}

// Each pixel drawn from colour c of the image shows palette colour c in the screen's colour map;
// colour 0 (the background) is pen 0.
void expect_colours(Canvas& c, Screen* screen, const int* colours, int width, int height, const Rgb* palette,
                    const char* what) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The pen number itself is not predicted, as it depends on what the screen has free;
            // only the colour behind it is compared.
            const LONG pen = ReadPixel(&c.rp, x, y);
            const int colour = colours[y * width + x];
            if (colour == 0) {
                EXPECT_EQ(pen, 0) << what << " at " << x << "," << y;
                continue;
            }
            // GetRGB32 returns each component left-justified in 32 bits, so the eight bits to
            // compare sit at the top and need the shift by 24.
            ULONG rgb[3];
            GetRGB32(screen->ViewPort.ColorMap, (ULONG)pen, 1, rgb);
            EXPECT_EQ(rgb[0] >> 24, palette[colour].r) << what << " at " << x << "," << y;
            EXPECT_EQ(rgb[1] >> 24, palette[colour].g) << what << " at " << x << "," << y;
            EXPECT_EQ(rgb[2] >> 24, palette[colour].b) << what << " at " << x << "," << y;
        }
}

APTR open(const std::string& name) { return L_OpenImage(const_cast<char*>(name.c_str()), nullptr); }

}  // namespace

TEST_F(PicturesTest, ColourIconLaidOutByIconLibraryDrawsInScreenPens) {
    put_file("colour.info", classic_icon() + form("ICON", kFace + kNormalImag + kSelectedImag));
    Screen* screen = open_screen();
    ASSERT_NE(screen, nullptr);
    ColorMap* cm = screen->ViewPort.ColorMap;
    // Taken after the screen is open and before the icon is, so later differences leave out pens
    // used in setting up the screen.
    const ULONG obtained = cm->cm_Obtains, released = cm->cm_Releases, icons = host_icon_live_objects();

    auto* image = static_cast<Image_Data*>(open("RAM:colour.info"));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->flags & IMAGEF_ICON_OBJECT);
    Canvas before;
    render(before, image, 0);
    EXPECT_EQ(ReadPixel(&before.rp, 1, 0), 9) << "never remapped: nothing drawn";

    ImageRemap remap{};
    ASSERT_TRUE(L_RemapImage(image, screen, &remap));
    // The second remap to the same screen only raises the count; the pens obtained below must not
    // double.
    ASSERT_TRUE(L_RemapImage(image, screen, &remap));
    EXPECT_EQ(image->remap_count, 2);
    EXPECT_EQ(image->remap_depth, 4);
    EXPECT_EQ((image->width << 8) | image->height, (4 << 8) | 2);
    auto* icon = static_cast<DiskObject*>(image->new_diskobj);
    // The remap slots point at the icon's own images rather than at copies, so they are valid only
    // as long as the icon and its layout are.
    EXPECT_EQ(image->remap_image[0], icon->do_Gadget.GadgetRender);
    EXPECT_EQ(image->remap_image[1], icon->do_Gadget.SelectRender);
    EXPECT_EQ(remap.ir_Screen, screen);
    EXPECT_EQ(remap.ir_PenCount, 0) << "the icon's pens are the icon's own";
    // The normal and selected images each use colours 1 and 2 beside the background: 2 + 2 = 4,
    // even after two remap calls.
    EXPECT_EQ(cm->cm_Obtains - obtained, 4u) << "each image takes a pen per colour it uses";

    Canvas normal, selected;
    EXPECT_EQ(render(normal, image, 0), 1);
    expect_colours(normal, screen, kNormal, 4, 2, kPalette, "normal");
    EXPECT_EQ(render(selected, image, 1), 1);
    expect_colours(selected, screen, kSelected, 4, 2, kPalette, "selected");
    // x = 4 is the first column to the right of the 4-pixel image, so it must still hold the
    // canvas marker.
    EXPECT_EQ(ReadPixel(&normal.rp, 4, 0), 9) << "nothing beside the image";

    // One of two remaps is still held, so the layout has to survive this call; the next one ends
    // it.
    L_FreeRemapImage(image, &remap);
    EXPECT_EQ(image->remap_depth, 4);
    L_FreeRemapImage(image, &remap);
    EXPECT_EQ(image->remap_depth, 0);
    EXPECT_EQ(image->remap_count, 0);
    L_FreeImageRemap(&remap);
    L_CloseImage(image);
    // Compared while the screen is open, because the colour map belongs to it.
    EXPECT_EQ(cm->cm_Obtains - obtained, cm->cm_Releases - released) << "the icon gives its pens back";
    EXPECT_EQ(host_icon_live_objects(), icons);
    EXPECT_TRUE(CloseScreen(screen));
}

TEST_F(PicturesTest, NewIconsRemappedByNewiconLibraryDrawInScreenPens) {
    // 16 x 2, two planes: colours 0 1 2 3 repeating on row 0, 3 2 1 0 on row 1.
    int pixels[32];
    for (int x = 0; x < 16; ++x) pixels[x] = x % 4, pixels[16 + x] = 3 - x % 4;
    // Word p * 2 + row holds one row of plane p. Pixel 1 of row 1 has value 2, so it sets 0x4000
    // in planes[3] only.
    UWORD planes[4] = {};
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < 32; ++i)
            if (pixels[i] & (1 << p)) planes[p * 2 + i / 16] |= (UWORD)(0x8000 >> (i % 16));
    char line[] = "IM1=colour";
    char* types[] = {line, nullptr};
    put_file("newicon.info", classic_icon(types, 16, 2, 2, planes));
    // The palette newicon.library gives the standard images' colours.
    const Rgb standard[4] = {{0xAA, 0xAA, 0xAA}, {0, 0, 0}, {0xFF, 0xFF, 0xFF}, {0x66, 0x88, 0xBB}};

    CloseLibrary(base_);
    // The version is changed while the library is closed, so the reopened one meets icon.library
    // 43; the end of the test goes back to 44 in the same order.
    host_set_library_version("icon.library", 43);
    base_ = OpenLibrary("zarn5.library", 68);
    ASSERT_NE(base_, nullptr);
    Screen* screen = open_screen();
    ASSERT_NE(screen, nullptr);
    ColorMap* cm = screen->ViewPort.ColorMap;
    const ULONG obtained = cm->cm_Obtains, released = cm->cm_Releases, live = host_newicon_live_images();

    auto* image = static_cast<Image_Data*>(open("RAM:newicon.info"));
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->flags & IMAGEF_ICON_OBJECT);
    // Depth stays 0 until the image is remapped; the IMG_DEPTH query further down then answers 4.
    EXPECT_EQ(image->depth, 0);
    ImageRemap remap{};
    ASSERT_TRUE(L_RemapImage(image, screen, &remap));
    ASSERT_TRUE(L_RemapImage(image, screen, &remap));
    EXPECT_EQ(host_newicon_live_images() - live, 2u) << "one remapped image per state, made once";
    EXPECT_EQ(image->remap_depth, 4);
    Canvas normal;
    EXPECT_EQ(render(normal, image, 0), 1);
    expect_colours(normal, screen, pixels, 16, 2, standard, "normal");
    TagItem depth[] = {{IMG_DEPTH, 0}, {TAG_DONE, 0}};
    // The answer is written into the tag itself, replacing the 0 placed in ti_Data.
    L_GetImageAttrs(image, depth);
    EXPECT_EQ(depth[0].ti_Data, 4u);

    L_FreeRemapImage(image, &remap);
    EXPECT_EQ(host_newicon_live_images() - live, 2u);
    L_FreeRemapImage(image, &remap);
    EXPECT_EQ(host_newicon_live_images(), live);
    // The slot must be cleared with the last release, since the image it pointed to is gone.
    EXPECT_EQ(image->remap_image[0], nullptr);
    EXPECT_EQ(cm->cm_Obtains - obtained, cm->cm_Releases - released) << "the remapped images' pens go back";

    // Closing a record still remapped gives its images back at once.
    ASSERT_TRUE(L_RemapImage(image, screen, &remap));
    // One remap is outstanding here and no L_FreeRemapImage precedes the close.
    L_CloseImage(image);
    EXPECT_EQ(host_newicon_live_images(), live);
    EXPECT_EQ(cm->cm_Obtains - obtained, cm->cm_Releases - released);
    L_FreeImageRemap(&remap);
    EXPECT_TRUE(CloseScreen(screen));

    CloseLibrary(base_);
    host_set_library_version("icon.library", 44);
    base_ = OpenLibrary("zarn5.library", 68);
}

// Colour data that does not hold what it declares gives no colour image (or keeps the images
// before the broken one); the classic icon is read and laid out as it is.
TEST_F(PicturesTest, MalformedColourIconDataIsRefused) {
    const Bytes palette = bytes({0, 0, 0, 0x12, 0x34, 0x56});
    const Bytes pixels(8, '\x01');
    // Each entry damages one property of a 4 x 2 image; images is the number of colour images that
    // should survive. For example, "short pixels" holds 7 bytes for 8 pixels, "short runs"
    // announces 128 literals and supplies none, and "cut short" ends 6 bytes into the IMAG data,
    // ahead of its two size fields.
    struct Case {
        const char* name;
        Bytes colour;
        ULONG images;
    } cases[] = {
        {"good", form("ICON", kFace + imag(0, 2, 2, 0, 1, pixels, palette)), 1},
        {"depthless", form("ICON", kFace + imag(0, 2, 2, 0, 0, pixels, palette)), 0},
        {"too deep", form("ICON", kFace + imag(0, 2, 2, 0, 9, pixels, palette)), 0},
        {"short pixels", form("ICON", kFace + imag(0, 2, 2, 0, 1, Bytes(7, '\x01'), palette)), 0},
        {"short runs", form("ICON", kFace + imag(0, 2, 2, 1, 1, bytes({0x7F}), palette)), 0},
        {"unknown coding", form("ICON", kFace + imag(0, 2, 2, 7, 1, pixels, palette)), 0},
        {"no palette", form("ICON", kFace + imag(0, 2, 0, 0, 1, pixels)), 0},
        {"sizes past the chunk",
         form("ICON", kFace + chunk("IMAG", bytes({0, 1, 2, 0, 0, 1}) + be16(0xFFFF) + be16(5) + pixels + palette)), 0},
        {"broken selected", form("ICON", kFace + imag(0, 2, 2, 0, 1, pixels, palette) + imag(0, 2, 0, 0, 9, pixels)),
         1},
        {"cut short", form("ICON", kFace + imag(0, 2, 2, 0, 1, pixels, palette)).substr(0, 40), 0},
    };
    Screen* screen = open_screen();
    ASSERT_NE(screen, nullptr);
    const Bytes classic = classic_icon();
    for (const Case& c : cases) {
        const Bytes file = classic + c.colour;
        DiskObject* icon = host_icon_decode((const UBYTE*)file.data(), (ULONG)file.size());
        // Damage in the colour part must not cost the classic icon, so decoding succeeds in each
        // case.
        ASSERT_NE(icon, nullptr) << c.name;
        const APTR planar = icon->do_Gadget.GadgetRender;
        // 7 is neither possible answer, so a query that writes nothing fails the check.
        ULONG colour = 7;
        TagItem query[] = {{ICONCTRLA_HasColourImages, (IPTR)&colour}, {TAG_DONE, 0}};
        IconControlA(icon, query);
        EXPECT_EQ(colour, c.images ? 1u : 0u) << c.name;
        ASSERT_TRUE(LayoutIconA(icon, screen, nullptr)) << c.name;
        // Compares two truth values: the render pointer moves away from the planar image exactly
        // when a colour image survived.
        EXPECT_EQ(icon->do_Gadget.GadgetRender != planar, c.images > 0) << c.name;
        if (c.images == 1) {
            EXPECT_EQ(icon->do_Gadget.SelectRender, nullptr) << c.name << ": no selected colour image";
        }
        // A null screen undoes the layout, after which the gadget must point at its planar image
        // again.
        ASSERT_TRUE(LayoutIconA(icon, nullptr, nullptr));
        EXPECT_EQ(icon->do_Gadget.GadgetRender, planar) << c.name << ": the layout given back";
        FreeDiskObject(icon);
    }
    EXPECT_TRUE(CloseScreen(screen));
}
