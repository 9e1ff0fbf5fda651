// The image store: records from pictures, ANIM brushes and caller planes, shared by count.
#include "common/fault_sweep.h"
#include "pictures_fixture.h"

#include <cstring>
#include <thread>

#include "pictures/imagestore.h"
#include "workbench/icon.h"
#include "workbench/newicon.h"

namespace {

// Exec lists end in a sentinel whose ln_Succ is null, so the walk stops before counting it and an
// empty list gives 0. No lock is taken: call this only while no other task opens or closes images.
int records_listed() {
    int n = 0;
    for (Node* node = image_list.lh_Head; node->ln_Succ; node = node->ln_Succ) ++n;
    return n;
}

// Compares addresses and never reads through the pointer, so it can be asked about a record that
// has just been freed. It relies on the list node being the first member of the record, which
// makes both addresses equal.
bool listed(APTR image) {
    for (Node* node = image_list.lh_Head; node->ln_Succ; node = node->ln_Succ)
        if (node == image) return true;
    return false;
}

// 16 x 2, two planes, uncompressed: plane 0 all 0x0F, plane 1 all 0xF0; and two colours.
Bytes brush_picture() {
    // A BODY is stored row by row with the planes of each row together. At 16 pixels a plane row
    // is 2 bytes, so the 8 bytes are row 0 plane 0, row 0 plane 1, then the same for row 1.
    return bmhd(16, 2, 2) + chunk("CMAP", bytes({0, 0, 0, 255, 255, 255})) +
           chunk("BODY", bytes({0x0F, 0x0F, 0xF0, 0xF0, 0x0F, 0x0F, 0xF0, 0xF0}));
}

// The first ILBM holds the full picture. The second holds just the chunks given, normally an ANHD
// and a DLTA that describe changes to the first.
Bytes anim_brush(const Bytes& frame_chunks) {
    return form("ANIM", form("ILBM", brush_picture()) + form("ILBM", frame_chunks));
}

// The call takes a non-const name, hence the cast. A temporary string may be passed, as it lives
// until the call has returned.
APTR open(const std::string& name) { return L_OpenImage(const_cast<char*>(name.c_str()), nullptr); }

// An icon of the images given (16 pixels wide), with no position.
DiskObject icon_of(Image* normal, Image* selected, UBYTE type, char** tool_types = nullptr) {
    DiskObject icon{};
    icon.do_Magic = WB_DISKMAGIC;
    icon.do_Version = WB_DISKVERSION;
    icon.do_Type = type;
    icon.do_Gadget.Width = 16;
    // The gadget box is made one row taller than the image, so a record that took its height from
    // the gadget would show 3 instead of 2 for a two-row image.
    icon.do_Gadget.Height = normal->Height + 1;
    icon.do_Gadget.Flags = GFLG_GADGIMAGE | GFLG_GADGHIMAGE;
    icon.do_Gadget.GadgetRender = normal;
    icon.do_Gadget.SelectRender = selected;
    icon.do_ToolTypes = tool_types;
    icon.do_CurrentX = icon.do_CurrentY = NO_ICON_POSITION;
    return icon;
}

}  // namespace

TEST_F(PicturesTest, EveryOpenMakesItsOwnRecord) {
    std::string name = put_file("brush.ilbm", form("ILBM", brush_picture()));
    auto* a = static_cast<Image_Data*>(open(name));
    auto* b = static_cast<Image_Data*>(open(name));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The same file opened twice gives two records with a count of 1 each. Sharing comes from
    // L_CopyImage, not from matching names.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->count, 1);
    EXPECT_EQ(b->count, 1);
    EXPECT_STREQ(a->node.ln_Name, name.c_str());
    EXPECT_EQ(a->flags, IMAGEF_ILBM | IMAGEF_CHIP);
    // The record points at the planes of the ILBM handle it keeps instead of holding a second
    // copy, so the handle has to live as long as the record.
    EXPECT_EQ(a->planes[0][0], a->ilbm->image.planes.planes[0]);

    // Copying returns the same pointer and raises the count, so each copy needs its own close: the
    // count goes 1, 2, then 1 after the first close, and the second close removes the record.
    EXPECT_EQ(L_CopyImage(a), a);
    EXPECT_EQ(a->count, 2);
    L_CloseImage(a);
    EXPECT_TRUE(listed(a));
    L_CloseImage(a);
    EXPECT_FALSE(listed(a)) << "the last reference frees the record";
    L_CloseImage(b);
    // Null is accepted by copy and close, and opening without a name or caller planes, or with an
    // empty name, gives null.
    EXPECT_EQ(L_CopyImage(nullptr), nullptr);
    L_CloseImage(nullptr);
    EXPECT_EQ(L_OpenImage(nullptr, nullptr), nullptr);
    EXPECT_EQ(L_OpenImage(const_cast<char*>(""), nullptr), nullptr);
}

TEST_F(PicturesTest, AttributesAreWrittenIntoTheTagItems) {
    auto* image = static_cast<Image_Data*>(open(put_file("attrs.ilbm", form("ILBM", brush_picture()))));
    ASSERT_NE(image, nullptr);
    // IMG_STATE starts at 9 and IMG_MASKED at 77 so that a written 0 can be told from a tag that
    // was never touched.
    TagItem tags[] = {{IMG_WIDTH, 0}, {IMG_HEIGHT, 0}, {IMG_STATE, 9}, {IMG_DEPTH, 0}, {IMG_MASKED, 77}, {TAG_DONE, 0}};
    L_GetImageAttrs(image, tags);
    EXPECT_EQ(tags[0].ti_Data, 16u);
    EXPECT_EQ(tags[1].ti_Data, 2u);
    EXPECT_EQ(tags[2].ti_Data, 0u) << "a plain ILBM has one state";
    EXPECT_EQ(tags[3].ti_Data, 2u);
    EXPECT_EQ(tags[4].ti_Data, 77u) << "other tags are left alone";
    // The field is forced by hand to reach the branch without a screen. It is set back below
    // because this record has no remapped planes to go with it.
    image->remap_depth = 8;
    L_GetImageAttrs(image, tags);
    EXPECT_EQ(tags[3].ti_Data, 8u) << "the remapped depth once remapped";
    image->remap_depth = 0;
    L_GetImageAttrs(nullptr, tags);

    ULONG* palette = L_GetImagePalette(image);
    ASSERT_NE(palette, nullptr);
    // The palette is in LoadRGB32 form: the colour count in the high word, the first pen in the
    // low word, then three longs a colour. Index 4 is therefore the red of colour 1, with the CMAP
    // byte 255 widened to 0xFFFFFFFF.
    EXPECT_EQ(palette[0], 2u << 16);
    EXPECT_EQ(palette[4], 0xFFFFFFFFu);
    EXPECT_EQ(L_GetImagePalette(nullptr), nullptr);
    L_CloseImage(image);
}

TEST_F(PicturesTest, AnimBrushGetsASelectedStateFromItsFirstDelta) {
    struct Case {
        const char* what;
        Bytes frame;
        // Operation 5 works down byte columns, each led by its op count. In {2, 0x01, 0x81, 0x0F,
        // 0} column 0 has two ops, skip one row and then one literal byte 0x0F, and column 1 has
        // none. By exclusive-or, 0xF0 becomes 0xFF; when set, it becomes 0x0F. The body delta is
        // row-interleaved, so plane 0 row 0 is 1, 2 and plane 1 row 1 is 7, 8.
        UBYTE plane0_row0[2], plane1_row1[2];
    } cases[] = {
        // Operation 5 by exclusive-or: plane 0 column 1 row 0 gets 0xFF; plane 1 column 0, row 1 gets 0x0F.
        {"xor delta", anhd(5, 1, 2) + op5_delta({bytes({0, 1, 0x81, 0xFF}), bytes({2, 0x01, 0x81, 0x0F, 0})}),
         {0x0F, 0xF0}, {0xFF, 0xF0}},
        {"set delta", anhd(5, 1, 0) + op5_delta({bytes({0, 1, 0x81, 0xFF}), bytes({2, 0x01, 0x81, 0x0F, 0})}),
         {0x0F, 0xFF}, {0x0F, 0xF0}},
        // Operation 0: the delta is a whole BODY.
        {"body delta", anhd(0, 1, 0) + chunk("DLTA", bytes({1, 2, 3, 4, 5, 6, 7, 8})), {1, 2}, {7, 8}},
    };
    for (const Case& c : cases) {
        auto* image = static_cast<Image_Data*>(open(put_file("sel.anim", anim_brush(c.frame))));
        ASSERT_NE(image, nullptr) << c.what;
        TagItem tags[] = {{IMG_STATE, 0}, {TAG_DONE, 0}};
        L_GetImageAttrs(image, tags);
        EXPECT_EQ(tags[0].ti_Data, 1u) << c.what;
        EXPECT_EQ(image->flags & (IMAGEF_SELECTED | IMAGEF_SELECTED_CHIP), IMAGEF_SELECTED | IMAGEF_SELECTED_CHIP);
        EXPECT_EQ(0, memcmp(image->planes[1][0], c.plane0_row0, 2)) << c.what;
        // The first index is the state, the second the plane. Two bytes further on is row 1,
        // because a row of 16 pixels takes 2 bytes.
        EXPECT_EQ(0, memcmp(image->planes[1][1] + 2, c.plane1_row1, 2)) << c.what;
        // The delta must be applied to a copy: if both states shared planes, the normal image
        // would change with the selected one.
        const UBYTE normal[] = {0x0F, 0x0F};
        EXPECT_EQ(0, memcmp(image->planes[0][0], normal, 2)) << "the normal state is unchanged";
        L_CloseImage(image);
    }
    // Interleave other than 1, or a frame without a delta: one state only.
    for (const Bytes& frame : {anhd(5, 0, 0) + op5_delta({bytes({0, 0})}), anhd(5, 1, 0)}) {
        auto* image = static_cast<Image_Data*>(open(put_file("one.anim", anim_brush(frame))));
        ASSERT_NE(image, nullptr);
        // A frame that gives no selected state does not fail the open; the picture is still there
        // with its normal state.
        EXPECT_FALSE(image->flags & IMAGEF_SELECTED);
        L_CloseImage(image);
    }
}

TEST_F(PicturesTest, CallerPlanesMakeARecord) {
    // One word a row and the planes one after the other: words 0 and 1 are plane 0, words 2 and 3
    // are plane 1. That is why plane 1 is compared with planes + 2 over 4 bytes.
    const UWORD planes[] = {0xAAAA, 0x5555, 0xFFFF, 0x0000};
    // One colour starting at pen 0, its red, green and blue, then the 0 that ends the table. Index
    // 3 is the blue.
    ULONG palette[] = {1u << 16, 0x11111111, 0x22222222, 0x33333333, 0};
    OpenImageInfo info{(UWORD*)planes, palette, 16, 2, 2};
    auto* image = static_cast<Image_Data*>(L_OpenImage(nullptr, &info));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->node.ln_Name, nullptr);
    EXPECT_EQ(image->depth, 2);
    EXPECT_EQ(0, memcmp(image->planes[0][1], planes + 2, 4));
    ASSERT_NE(L_GetImagePalette(image), nullptr);
    EXPECT_EQ(L_GetImagePalette(image)[3], 0x33333333u);
    L_CloseImage(image);

    // A palette is optional: without one the record is still made, and asking for its palette
    // gives null.
    info.oi_Palette = nullptr;
    image = static_cast<Image_Data*>(L_OpenImage(nullptr, &info));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(L_GetImagePalette(image), nullptr);
    L_CloseImage(image);

    // The array still holds only two planes, so the depth has to be refused before any plane is
    // read.
    info.oi_Depth = 9;   // more planes than a record holds
    EXPECT_EQ(L_OpenImage(nullptr, &info), nullptr);
}

TEST_F(PicturesTest, FailedOpenLeavesNothingBehind) {
    std::string name = put_file("fail.anim", anim_brush(anhd(5, 1, 2) + op5_delta({bytes({1, 0x81, 0xFF})})));
    // Records are compared with this starting count, so the test does not depend on the list being
    // empty.
    const int before = records_listed();
    // One round of the sweep. It reports whether the open worked, checks that a failed open left
    // no record in the list, and closes a successful one so that every round starts from the same
    // state.
    auto open_image = [&] {
        APTR image = open(name);
        if (!image) {
            EXPECT_EQ(records_listed(), before);
            return false;
        }
        L_CloseImage(image);
        return true;
    };
    for (FaultKind kind : kEveryFaultKind) {
        SweepResult result = sweep_faults(kind, open_image);
        // Only when allocations fail from the nth one onwards must some open fail. For the other
        // kinds of fault a sweep without failures is accepted.
        if (kind == FaultKind::AllocationsFromNth) {
            EXPECT_GT(result.failures, 0);
        }
    }
    EXPECT_EQ(open("RAM:no such file"), nullptr);
    EXPECT_EQ(records_listed(), before);
}

TEST_F(PicturesTest, FlushEndsEveryRecordAndTheStoreWorksAgain) {
    std::string name = put_file("flush.ilbm", form("ILBM", brush_picture()));
    APTR a = open(name);
    // This record has a count of 2, to show that a flush ends records whatever their count. After
    // the flush a and b both dangle and must not be closed.
    APTR b = L_CopyImage(open(name));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    L_FlushImages();
    EXPECT_EQ(records_listed(), 0);
    EXPECT_EQ(image_memory, nullptr);
    // The flush left image_memory null, so this open has to work from that state.
    APTR c = open(name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(records_listed(), 1);
    L_CloseImage(c);
}

TEST_F(PicturesTest, ReferencesFromSeveralTasksAddUp) {
    APTR image = open(put_file("shared.ilbm", form("ILBM", brush_picture())));
    ASSERT_NE(image, nullptr);
    std::vector<std::thread> tasks;
    // The test keeps its own reference throughout, so the count never reaches 0 inside a thread
    // and no close there frees the record. Each of the 1200 copies is paired with a close; a lost
    // update would leave a count other than 1.
    for (int t = 0; t < 4; ++t)
        tasks.emplace_back([image] {
            for (int i = 0; i < 300; ++i) L_CloseImage(L_CopyImage(image));
        });
    for (std::thread& task : tasks) task.join();
    EXPECT_EQ(static_cast<Image_Data*>(image)->count, 1);
    L_CloseImage(image);
    EXPECT_FALSE(listed(image));
}

TEST_F(PicturesTest, IconsAreCopiedIntoPlanes) {
    UWORD normal_data[] = {0xFF00, 0x00FF, 0xF0F0, 0x0F0F};   // 16 x 2, two planes
    UWORD selected_data[] = {0x1111, 0x2222, 0x3333, 0x4444};
    UWORD small_data[] = {0xAAAA, 0x5555};                    // 16 x 1
    struct Case {
        const char* name;
        Image* selected;
        bool has_selected;
    };
    Image normal{0, 0, 16, 2, 2, normal_data, 3, 0, nullptr};
    Image same{0, 0, 16, 2, 2, selected_data, 3, 0, nullptr};
    Image other{0, 0, 16, 1, 2, small_data, 3, 0, nullptr};
    // A selected image is taken only when it matches the normal one in size. The 16 x 1 image is
    // left out, yet the icon still opens with one state.
    for (const Case& c : {Case{"RAM:same", &same, true}, Case{"RAM:other", &other, false}}) {
        DiskObject icon = icon_of(&normal, c.selected, WBTOOL);
        // The icon library adds ".info" to the name itself, while the image store is given the
        // full file name.
        ASSERT_TRUE(PutDiskObject(c.name, &icon)) << c.name;
        std::string info = std::string(c.name) + ".info";
        auto* image = static_cast<Image_Data*>(open(info));
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->width, 16);
        EXPECT_EQ(image->height, 2);
        EXPECT_EQ(image->depth, 2);
        EXPECT_TRUE(image->flags & IMAGEF_ICON);
        EXPECT_FALSE(image->flags & IMAGEF_ILBM);
        EXPECT_EQ(L_GetImagePalette(image), nullptr) << "an icon has no picture palette";
        EXPECT_EQ(0, memcmp(image->planes[0][1], normal_data + 2, 4));
        EXPECT_EQ((image->flags & IMAGEF_SELECTED) != 0, c.has_selected) << c.name;
        if (c.has_selected) {
            EXPECT_EQ(0, memcmp(image->planes[1][0], selected_data, 4));
        }
        L_CloseImage(image);
    }
    EXPECT_EQ(open("RAM:none.info"), nullptr);
}

// An icon with colour (NewIcons) images is held whole, with its object, by either icon library;
// a plain icon is copied into planes by both.
TEST_F(PicturesTest, IconsWithColourImagesAreHeldWholeOnBothIconLibraries) {
    UWORD planes[] = {0xFF00, 0x00FF, 0xF0F0, 0x0F0F, 0x1234, 0x5678};  // 16 x 3, two planes
    Image normal{0, 0, 16, 3, 2, planes, 3, 0, nullptr};
    Image selected{0, 0, 16, 3, 2, planes, 3, 0, nullptr};
    // NewIcons keep their image data in tool types that start with IM1=, which is how this icon
    // comes to count as one with colour images.
    char colour_line[] = "IM1=colour";
    char* colour_types[] = {colour_line, nullptr};
    for (bool with_colour : {true, false}) {
        DiskObject icon = icon_of(&normal, &selected, WBPROJECT, with_colour ? colour_types : nullptr);
        ASSERT_TRUE(PutDiskObject(with_colour ? "RAM:colour" : "RAM:plain", &icon));
    }
    struct Case {
        UWORD icon_version;
        UWORD depth;          // of a record held whole: the image's on 44, 0 (chunky) with NewIcons
        UWORD width, height;  // NewIcons images take the standard image's box here
    };
    for (Case c : {Case{44, 2, 16, 3}, Case{43, 0, 16, 3}}) {
        CloseLibrary(base_);
        // The version is changed while the library is closed, so that the reopened library finds
        // the chosen icon.library.
        host_set_library_version("icon.library", c.icon_version);
        base_ = OpenLibrary("zarn5.library", 68);
        ASSERT_NE(base_, nullptr);
        // Counted after the library is open, so that only icons held by the two records below can
        // make a difference.
        const ULONG icons_before = host_icon_live_objects();

        auto* whole = static_cast<Image_Data*>(open("RAM:colour.info"));
        ASSERT_NE(whole, nullptr) << c.icon_version;
        EXPECT_EQ(whole->flags & (IMAGEF_ICON | IMAGEF_ICON_OBJECT | IMAGEF_SELECTED),
                  IMAGEF_ICON | IMAGEF_ICON_OBJECT | IMAGEF_SELECTED)
            << c.icon_version;
        EXPECT_NE(whole->new_diskobj, nullptr);
        EXPECT_EQ(whole->planes[0][0], nullptr) << "no planes until it is remapped";
        EXPECT_EQ(whole->depth, c.depth) << c.icon_version;
        EXPECT_EQ(whole->width, c.width);
        EXPECT_EQ(whole->height, c.height);
        // What new_diskobj points at depends on the icon library: a DiskObject from version 44, a
        // NewDiskObject before it. The cast must follow the version.
        if (c.icon_version >= 44) {
            EXPECT_EQ(static_cast<DiskObject*>(whole->new_diskobj)->do_Gadget.Width, 16) << "the icon object itself";
        } else {
            auto* ndo = static_cast<NewDiskObject*>(whole->new_diskobj);
            ASSERT_NE(ndo->ndo_NormalImage, nullptr);
            EXPECT_EQ(ndo->ndo_NormalImage->Width, 16);
        }

        auto* copied = static_cast<Image_Data*>(open("RAM:plain.info"));
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->flags & (IMAGEF_ICON | IMAGEF_ICON_OBJECT), IMAGEF_ICON) << c.icon_version;
        EXPECT_EQ(copied->depth, 2);
        ASSERT_NE(copied->planes[0][1], nullptr);
        // With three rows of one word, plane 1 starts at word 3 and is 6 bytes long.
        EXPECT_EQ(0, memcmp(copied->planes[0][1], planes + 3, 6));
        L_CloseImage(whole);
        L_CloseImage(copied);
        EXPECT_EQ(host_icon_live_objects(), icons_before) << "the held icon goes with its record";
    }
    // The library base is shared by the whole suite and the last pass left it opened on version
    // 43, so it is reopened on 44 for the tests that follow.
    CloseLibrary(base_);
    host_set_library_version("icon.library", 44);
    base_ = OpenLibrary("zarn5.library", 68);
    DeleteDiskObject("RAM:colour");
    DeleteDiskObject("RAM:plain");
}

TEST_F(PicturesTest, ColourIconDataInTheIconFileIsHeldWhole) {
    UWORD planes[] = {0xFF00, 0x00FF};  // 16 x 1, two planes
    Image normal{0, 0, 16, 1, 2, planes, 3, 0, nullptr};
    DiskObject icon = icon_of(&normal, nullptr, WBPROJECT);
    UBYTE* classic = nullptr;
    ULONG classic_size = 0;
    ASSERT_TRUE(host_icon_encode(&icon, &classic, &classic_size));
    const Bytes face = chunk("FACE", bytes({15, 0, 0, 0x11, 0, 5}));
    // The last four header bytes are two sizes stored less one: 15 for the 16 pixel bytes and 5
    // for the 6 palette bytes that follow.
    const Bytes imag = chunk("IMAG", bytes({0, 1, 1, 0, 0, 1, 0, 15, 0, 5}) + Bytes(16, '\x01') + Bytes(6, '\x7F'));
    const Bytes whole = form("ICON", face + imag);
    struct Case {
        const char* name;
        Bytes colour;
        bool held_whole;
    } cases[] = {
        {"colour", whole, true},
        {"cut", whole.substr(0, whole.size() - 4), false},  // the FORM claims more than the file holds
        {"faceless", form("ICON", imag), false},
    };
    for (const Case& c : cases) {
        // The colour FORM simply follows the classic icon data. The cut case loses the last 4
        // palette bytes.
        ASSERT_TRUE(root_->write_host(std::string("Ram/") + c.name + ".info",
                                      Bytes((const char*)classic, classic_size) + c.colour));
        DiskObject* read = GetIconTags((std::string("RAM:") + c.name).c_str(), TAG_DONE);
        ASSERT_NE(read, nullptr) << c.name << ": the classic part is read whatever follows";
        // Both start at 7, so a query that was not answered cannot pass for a 0 or 1.
        ULONG colour = 7, newicon = 7;
        TagItem queries[] = {{ICONCTRLA_HasColourImages, (IPTR)&colour}, {ICONCTRLA_HasNewIconImages, (IPTR)&newicon},
                             {TAG_DONE, 0}};
        EXPECT_EQ(IconControlA(read, queries), 2u);
        EXPECT_EQ(colour, c.held_whole ? 1u : 0u) << c.name;
        EXPECT_EQ(newicon, 0u);
        FreeDiskObject(read);
        auto* image = static_cast<Image_Data*>(open(std::string("RAM:") + c.name + ".info"));
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ((image->flags & IMAGEF_ICON_OBJECT) != 0, c.held_whole) << c.name;
        // The depth is that of the classic image in all three cases, even where the icon is held
        // whole and its colour image has a depth of 1.
        EXPECT_EQ(image->depth, 2);
        L_CloseImage(image);
    }
    // The encoded icon belongs to the test, which joins it to each case's colour data and frees it
    // once at the end.
    FreeVec(classic);
}
