// Icon files keep their colour images when icon.library copies or writes them.
#include <string>

#include "appicons_support.h"
#include "common/iff_bytes.h"
#include "dos/dos.h"
#include "intuition/intuition_protos.h"
#include "intuition/screens.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/icons.h"
#include "workbench/icon.h"

namespace {

// The classic part of a project icon, field by field: a 4 x 2 one-plane normal image and nothing
// else (stored pointers are "present" words).
const Bytes kClassic = hex(R"(
    E310 0001                      # magic, version
    00000000 0000 0000 0004 0003   # gadget: next, left, top, width, height
    0004 0003 0001                 # flags, activation, type
    00000001 00000000 00000000     # a normal image, no selected image, no text
    00000000 00000000 0000         # mutual exclude, special info, id
    00000001                       # user data: revision 1
    04 00                          # a project
    00000000 00000000              # no default tool, no tool types
    80000000 80000000              # no position
    00000000 00000000 00001000     # no drawer data, no tool window; stack
    0000 0000 0004 0002 0001       # image: left, top, width, height, depth
    00000001 01 00 00000000        # planes present, plane pick, plane on-off, next
    A000 5000                      # the plane, one word a row
)");

Bytes face(int width, int height, int flags, int aspect, int largest_palette) {
    return chunk("FACE", Bytes{char(width - 1), char(height - 1), char(flags), char(aspect)} +
                             be16(UWORD(largest_palette * 3 - 1)));
}

// An IMAG chunk: transparent colour, colours, flags (1 transparent, 2 palette), pixel and palette
// encoding (0 plain, 1 run-length), depth, then the coded pixels and palette.
Bytes imag(int transparent, int colours, int flags, int pixel_coding, int palette_coding, int depth,
           const Bytes& pixels, const Bytes& palette = {}) {
    return chunk("IMAG", Bytes{char(transparent), char(colours - 1), char(flags), char(pixel_coding),
                               char(palette_coding), char(depth)} +
                             be16(UWORD(pixels.size() - 1)) + be16(UWORD(palette.empty() ? 0 : palette.size() - 1)) +
                             pixels + palette);
}

struct Case {
    const char* name;
    Bytes colour;    // the colour-icon data of the file read
    Bytes written;   // what a write of its icon holds after the classic part: every image plain
};

// 4 x 2 images. The normal image of the first case: colour 0 transparent, three colours; its
// selected image takes that palette and is run-length coded in 2-bit values: a run of four 1s
// (count -3, value 01), then four literals 2 0 2 0 (count 3), the bits packed without gaps.
const Bytes kNormalPixels = hex("00 01 02 01 02 02 00 01");
const Bytes kPalette = hex("000000 123456 FEDCBA");
const Case kCases[] = {
    {"classic only", {}, {}},
    {"selected image sharing the palette",
     form("ICON", face(4, 2, 0, 0x11, 3) + imag(0, 3, 3, 0, 0, 2, kNormalPixels, kPalette) +
                      imag(0, 3, 1, 1, 0, 2, hex("FD 40 E2 00"))),
     form("ICON", face(4, 2, 0, 0x11, 3) + imag(0, 3, 3, 0, 0, 2, kNormalPixels, kPalette) +
                      imag(0, 3, 1, 0, 0, 2, hex("01 01 01 01 02 00 02 00")))},
    // A normal image without a transparent colour (its byte means nothing then) and a run-length
    // palette (FE: three times the next byte), a selected image with a palette of its own.
    {"palettes of their own",
     form("ICON", face(4, 2, 1, 0x22, 3) + imag(5, 2, 2, 0, 1, 1, hex("00 01 01 00 01 00 00 01"), hex("FE FF FE 00")) +
                      imag(2, 3, 3, 0, 0, 2, hex("02 02 01 00 00 01 02 02"), hex("000000 808080 FF0000"))),
     form("ICON", face(4, 2, 1, 0x22, 3) +
                      imag(0, 2, 2, 0, 0, 1, hex("00 01 01 00 01 00 00 01"), hex("FFFFFF 000000")) +
                      imag(2, 3, 3, 0, 0, 2, hex("02 02 01 00 00 01 02 02"), hex("000000 808080 FF0000")))},
    {"one image of one colour", form("ICON", face(2, 1, 0, 0, 1) + imag(0, 1, 2, 0, 0, 1, hex("00 00"), hex("112233"))),
     form("ICON", face(2, 1, 0, 0, 1) + imag(0, 1, 2, 0, 0, 1, hex("00 00"), hex("112233")))},
};

void write_file(const char* name, const Bytes& bytes) {
    BPTR file = Open(name, MODE_NEWFILE);
    ASSERT_NE(file, 0);
    EXPECT_EQ(Write(file, bytes.data(), LONG(bytes.size())), LONG(bytes.size()));
    Close(file);
}

Bytes read_file(const char* name) {
    BPTR file = Open(name, MODE_OLDFILE);
    if (!file) return "(none)";
    Bytes bytes(4096, '\0');
    const LONG length = Read(file, bytes.data(), LONG(bytes.size()));
    Close(file);
    bytes.resize(length > 0 ? size_t(length) : 0);
    return bytes;
}

Bytes written_by_put(const char* name, const DiskObject* icon) {
    EXPECT_TRUE(PutDiskObject(name, icon));
    return read_file((std::string(name) + ".info").c_str());
}

class ColourIcons : public AppIconsTest {};

// Read, laid out for a screen, duplicated and written, and the written file read and written
// again: every write holds the classic part as it was and the same colour images.
TEST_F(ColourIcons, CopiesAndWritesKeepTheColourImages) {
    Screen* screen = OpenScreenTags(nullptr, SA_Depth, 4, SA_Width, 64, SA_Height, 48, SA_Quiet, TRUE, TAG_DONE);
    ASSERT_NE(screen, nullptr);
    for (const Case& c : kCases) {
        const Bytes expected = kClassic + c.written;
        write_file("Work:In.info", kClassic + c.colour);
        DiskObject* icon = GetDiskObject("Work:In");
        ASSERT_NE(icon, nullptr) << c.name;
        ASSERT_TRUE(LayoutIconA(icon, screen, nullptr)) << c.name;
        EXPECT_EQ(written_by_put("Work:Laid", icon), expected) << c.name << ": the file keeps its own images";
        DiskObject* copy = DupDiskObjectA(icon, nullptr);
        ASSERT_NE(copy, nullptr) << c.name;
        FreeDiskObject(icon);  // the copy holds images of its own
        EXPECT_EQ(written_by_put("Work:Copy", copy), expected) << c.name;
        FreeDiskObject(copy);
        DiskObject* back = GetDiskObject("Work:Copy");
        ASSERT_NE(back, nullptr) << c.name;
        EXPECT_EQ(written_by_put("Work:Again", back), expected) << c.name;
        FreeDiskObject(back);
    }
    EXPECT_TRUE(CloseScreen(screen));
    EXPECT_EQ(host_icon_live_objects(), 0u);
}

// A saved file gets the icon of its source with the colour images.
TEST_F(ColourIcons, FileIconsCopiedFromASourceKeepThem) {
    const Case& c = kCases[1];
    write_file("Work:Source", "data");
    write_file("Work:Source.info", kClassic + c.colour);
    Screen backfill{};
    Screen* screen = &backfill;
    Screen** cell = data->backfill_screen;
    data->backfill_screen = &screen;
    L_WriteFileIcon((char*)"Work:Source", (char*)"Work:Saved");
    data->backfill_screen = cell;
    EXPECT_EQ(read_file("Work:Saved.info"), kClassic + c.written);
}

class OldColourIcons : public AppIconsTest {
protected:
    void SetUp() override { open_library(43); }
};

// An icon.library older than 44 knows no colour images: it writes the classic part alone.
TEST_F(OldColourIcons, WritesHoldTheClassicPartAlone) {
    write_file("Work:In.info", kClassic + kCases[1].colour);
    DiskObject* icon = GetDiskObject("Work:In");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(written_by_put("Work:Out", icon), kClassic);
    FreeDiskObject(icon);
}

}  // namespace
