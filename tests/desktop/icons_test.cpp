/*
 * Puts icons through writing and reading, encoding and decoding, copying and remapping, then
 * compares the results and counts what is still allocated. DrawerIcon supplies a filled-in icon
 * and expect_same_icon checks against that icon's own values, so the two have to change together.
 * Icons runs on the fixture's usual set-up, while OldIcons passes 43 to open_library and gets a
 * library where copies are deep and cached and new icons are handled. Notifications are collected
 * with heard(), which also empties the collection, so each call covers only what happened since
 * the one before.
 */
#include <cstring>
#include <random>
#include <string>

#include "appicons_support.h"
#include "dos/dos.h"
#include "intuition/intuition_protos.h"
#include "intuition/screens.h"
#include "exec/host.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/icons.h"
#include "sample_icon.h"
#include "workbench/icon.h"
#include "workbench/newicon.h"

namespace {

// A drawer icon with both images, tool types, a tool window and drawer data.
struct DrawerIcon : SampleIcon {
    char* types[3] = {(char*)"DONOTWAIT", (char*)"FILETYPE=text", nullptr};
    DrawerData drawer{};
    // The icon points at the types and drawer members of this same object, so the sample has to
    // outlive each use of its icon, and a copied DrawerIcon would still point into the first one.
    DrawerIcon() : SampleIcon(WBDRAWER, "SYS:Tools/More") {
        icon.do_Gadget.MutualExclude = 0x000A0014;
        // Both the highest and the lowest of the 32 bits are set, so a value cut short at either
        // end shows up in the comparison.
        icon.do_Gadget.UserData = (APTR)(IPTR)0x80000001;
        icon.do_ToolTypes = types;
        icon.do_ToolWindow = (char*)"CON:0/0/200/100/Out";
        icon.do_StackSize = 8192;
        icon.do_CurrentX = 30;
        icon.do_CurrentY = -5;
        drawer.dd_NewWindow.Width = 300;
        drawer.dd_Flags = 2;
        drawer.dd_ViewModes = 1;
        icon.do_DrawerData = &drawer;
    }
};

// Scalars and strings are compared between a and b, but tool types and drawer data are checked
// against DrawerIcon's constants, so b must come from a DrawerIcon. A failed ASSERT leaves only
// this helper; the calling test carries on.
void expect_same_icon(const DiskObject* a, const DiskObject* b) {
    EXPECT_EQ(a->do_Type, b->do_Type);
    EXPECT_EQ(a->do_StackSize, b->do_StackSize);
    EXPECT_EQ(a->do_CurrentX, b->do_CurrentX);
    EXPECT_EQ(a->do_CurrentY, b->do_CurrentY);
    EXPECT_EQ(a->do_Gadget.MutualExclude, b->do_Gadget.MutualExclude);
    EXPECT_EQ(a->do_Gadget.UserData, b->do_Gadget.UserData);
    EXPECT_EQ(a->do_Gadget.Flags, b->do_Gadget.Flags);
    EXPECT_STREQ(a->do_DefaultTool, b->do_DefaultTool);
    EXPECT_STREQ(a->do_ToolWindow, b->do_ToolWindow);
    ASSERT_NE(b->do_ToolTypes, nullptr);
    EXPECT_STREQ(b->do_ToolTypes[1], "FILETYPE=text");
    EXPECT_EQ(b->do_ToolTypes[2], nullptr);
    ASSERT_NE(b->do_DrawerData, nullptr);
    EXPECT_EQ(b->do_DrawerData->dd_NewWindow.Width, 300);
    EXPECT_EQ(b->do_DrawerData->dd_ViewModes, 1);
    for (int which = 0; which < 2; ++which) {
        auto* ia = (const Image*)(which ? a->do_Gadget.SelectRender : a->do_Gadget.GadgetRender);
        auto* ib = (const Image*)(which ? b->do_Gadget.SelectRender : b->do_Gadget.GadgetRender);
        ASSERT_NE(ib, nullptr);
        // The Image structures must be separate ones, while their plane data, checked below, must
        // match byte for byte.
        EXPECT_NE(ia, ib);
        EXPECT_EQ(ib->Width, ia->Width);
        EXPECT_EQ(ib->Depth, ia->Depth);
        ASSERT_NE(ib->ImageData, nullptr);
        EXPECT_EQ(std::memcmp(ia->ImageData, ib->ImageData, 24), 0);
    }
}

class Icons : public AppIconsTest {};

// Setting flags replaces the old ones and leaves the low bits alone: 0xF8000001 with 0x80000000
// set becomes 0x80000001, where merely adding the bit would have left 0xF8000001.
TEST_F(Icons, FlagsAndPositionKeepTheirBits) {
    DiskObject icon{};
    icon.do_Gadget.UserData = (APTR)(IPTR)0xF8000001;
    L_SetIconFlags(&icon, 0x80000000);
    EXPECT_EQ((IPTR)icon.do_Gadget.UserData, 0x80000001u);
    EXPECT_EQ(L_GetIconFlags(&icon), 0x80000000u);
    L_SetIconPosition(&icon, 10, -2);
    short x = 1, y = 1;
    L_GetIconPosition(&icon, &x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, -2);
    // x and y still hold 10 and -2 here, so the zeros prove that a null icon has its outputs
    // written, not skipped.
    L_GetIconPosition(nullptr, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    L_SetIconFlags(nullptr, 1);
    L_SetIconPosition(nullptr, 1, 1);
    EXPECT_EQ(L_GetIconFlags(nullptr), 0u);
    EXPECT_EQ(L_GetIconType(nullptr), ICON_NORMAL);
}

TEST_F(Icons, FilesKeepEveryFieldAndBadFilesGiveNoIcon) {
    DrawerIcon sample;
    ASSERT_TRUE(PutDiskObject("Work:Tool", &sample.icon));
    DiskObject* read = GetDiskObject("Work:Tool");
    ASSERT_NE(read, nullptr);
    expect_same_icon(&sample.icon, read);
    EXPECT_EQ(L_GetIconType(read), ICON_NORMAL);
    FreeDiskObject(read);

    EXPECT_EQ(GetDiskObject("Work:Nothing"), nullptr);
    BPTR file = Open("Work:Junk.info", MODE_NEWFILE);
    // The length is given as a number because the bytes contain a zero. Four bytes end long before
    // a whole DiskObject, so the reader has to give up partway.
    Write(file, "\xE3\x10\x00\x01", 4);
    Close(file);
    EXPECT_EQ(GetDiskObject("Work:Junk"), nullptr);
    // Counts the failed read of Junk as well: whatever it had allocated before giving up must be
    // gone.
    EXPECT_EQ(host_icon_live_objects(), 0u);
}

TEST_F(Icons, MutatedFilesNeverCrashTheReader) {
    DrawerIcon sample;
    DiskObject* plain = GetDefDiskObject(WBDISK);
    ASSERT_NE(plain, nullptr);
    // A fixed seed gives the same sequence of mutations on each run, so a failing round can be
    // repeated.
    std::mt19937 random(1234);
    for (const DiskObject* seed : {(const DiskObject*)&sample.icon, (const DiskObject*)plain}) {
        UBYTE* bytes = nullptr;
        ULONG size = 0;
        ASSERT_TRUE(host_icon_encode(seed, &bytes, &size));
        std::string good((char*)bytes, size);
        FreeVec(bytes);
        for (int round = 0; round < 3000; ++round) {
            std::string bad = good;
            // One to four bytes are overwritten, and in about a quarter of the rounds the data is
            // also cut to between 0 and size - 1 bytes, so empty input can occur too.
            int changes = 1 + int(random() % 4);
            for (int c = 0; c < changes; ++c) bad[random() % bad.size()] = char(random());
            if (random() % 4 == 0) bad.resize(random() % bad.size());
            // The decoder may refuse the bytes or make an icon of them; either result is accepted
            // and handed straight on, so that the live count below comes out at zero.
            FreeDiskObject(host_icon_decode((const UBYTE*)bad.data(), ULONG(bad.size())));
        }
    }
    FreeDiskObject(plain);
    EXPECT_EQ(host_icon_live_objects(), 0u);
}

TEST_F(Icons, WritesAreToldWithTheObjectsFullPathButNotTheLibrarysOwn) {
    ASSERT_NE(CreateDir("Work:Projects"), 0u);
    DrawerIcon sample;
    // Cleared so that the value found after the write must have been put into the caller's icon by
    // L_WriteIcon.
    sample.icon.do_Gadget.UserData = nullptr;
    ASSERT_TRUE(L_WriteIcon((char*)"Work:Projects", &sample.icon));
    EXPECT_EQ((IPTR)sample.icon.do_Gadget.UserData, 1u);  // revision 1
    EXPECT_EQ(heard().size(), 0u);

    ASSERT_TRUE(PutDiskObject("Work:Projects", &sample.icon));
    ASSERT_TRUE(PutDiskObject("Work:disk", &sample.icon));
    ASSERT_TRUE(DeleteDiskObject("Work:Projects"));
    EXPECT_FALSE(DeleteDiskObject("Work:Projects"));  // already gone: still told
    ASSERT_TRUE(DeleteDiskObject("Work:disk"));
    // Kept in a variable because a second call to heard() would come back empty.
    auto told = heard();
    // One row for each Put or Delete above, in order: flags is 0 for a write and 1 for a delete.
    // The icon named disk is told as its volume, "Work:", and the delete that found nothing is
    // told under the name the caller gave.
    struct Expect {
        ULONG flags;
        const char* name;
    } expected[] = {{0, "DH7:Projects"}, {0, "Work:"}, {1, "DH7:Projects"}, {1, "Work:Projects"}, {1, "Work:"}};
    ASSERT_EQ(told.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(told[i].type, NTFY_ICON);
        EXPECT_EQ(told[i].flags, expected[i].flags) << i;
        EXPECT_EQ(told[i].name, expected[i].name) << i;
    }
    EXPECT_TRUE(L_WriteIcon((char*)"Work:Quiet", &sample.icon));
    EXPECT_TRUE(L_DeleteIcon((char*)"Work:Quiet"));
    EXPECT_EQ(heard().size(), 0u);
    EXPECT_FALSE(L_WriteIcon((char*)"Work:Quiet", nullptr));
    EXPECT_FALSE(PutDiskObject("Work:Quiet", nullptr));
}

TEST_F(Icons, CopiesOfTheNewIconLibraryAreItsOwn) {
    DrawerIcon sample;
    DiskObject* copy = L_CopyDiskObject(&sample.icon, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(L_GetIconType(copy), ICON_NORMAL);
    expect_same_icon(&sample.icon, copy);
    L_FreeDiskObjectCopy(copy);
    EXPECT_EQ(L_CopyDiskObject(nullptr, 0), nullptr);
    // The sample is not a Screen, so this holds only while L_RemapIcon leaves the screen's fields
    // unread for an icon of this kind.
    EXPECT_TRUE(L_RemapIcon(&sample.icon, (Screen*)&sample, 0));
    EXPECT_FALSE(L_RemapIcon(&sample.icon, nullptr, 1));
}

class OldIcons : public AppIconsTest {
protected:
    // Takes the place of the base SetUp without calling it, so open_library has to do all the
    // preparation these tests rely on.
    void SetUp() override { open_library(43); }
};

TEST_F(OldIcons, CopiesAreDeepAndTheirOwnKind) {
    // Stops here if the other library path is in use, since the ICON_CACHED expected below would
    // not apply to it.
    ASSERT_FALSE(data->flags & LIBDF_USING_OS35);
    DrawerIcon sample;
    DiskObject* copy = L_CopyDiskObject(&sample.icon, DOCF_COPYALL);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(L_GetIconType(copy), ICON_CACHED);
    expect_same_icon(&sample.icon, copy);
    // expect_same_icon compares only the text, so the pointers are checked here to show that the
    // string was duplicated.
    EXPECT_NE(copy->do_DefaultTool, sample.icon.do_DefaultTool);
    L_FreeDiskObjectCopy(copy);

    copy = L_CopyDiskObject(&sample.icon, DOCF_NOIMAGE);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->do_Gadget.GadgetRender, nullptr);
    EXPECT_EQ(copy->do_DefaultTool, nullptr);
    L_FreeDiskObjectCopy(copy);

    // 2 planes of 3 rows of 4 bytes: without room for the selected image's planes the copy has
    // no selected image and no highlight image.
    sample.normal.Width = 40;
    // At width 40 a row of the normal image takes 6 bytes, so its planes need 2 * 3 * 6 = 36
    // bytes, and a failing size of 24 hits only the selected image.
    host_fail_allocation_size(24);
    copy = L_CopyDiskObject(&sample.icon, 0);
    // Reset before the first check, so that a failed ASSERT cannot leave allocations failing for
    // later tests.
    host_reset_allocation_failures();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->do_Gadget.GadgetRender, nullptr);
    EXPECT_EQ(copy->do_Gadget.SelectRender, nullptr);
    EXPECT_EQ(copy->do_Gadget.Flags & GFLG_GADGHIMAGE, 0);
    L_FreeDiskObjectCopy(copy);

    DiskObject* read = GetDiskObject("Work:Nothing");
    EXPECT_EQ(read, nullptr);
}

TEST_F(OldIcons, NewIconsAreWrittenOnceToldAndRemapped) {
    ASSERT_NE(data->new_icon_base, nullptr);
    DrawerIcon sample;
    char* types[] = {(char*)"IM1=abc", nullptr};
    sample.icon.do_ToolTypes = types;
    ASSERT_TRUE(L_WriteIcon((char*)"Work:Colour", &sample.icon));
    NewDiskObject* ndo = GetNewDiskObject("Work:Colour");
    ASSERT_NE(ndo, nullptr);
    // Builds by hand the form that L_GetIconType knows as ICON_NEWICON: a copy of the standard
    // object whose SpecialInfo points at the field holding the NewDiskObject. The copy shares its
    // pointers with ndo_StdObject, and the block goes to L_FreeDiskObjectCopy at the end.
    auto* nido = (NewIconDiskObject*)AllocVec(sizeof(NewIconDiskObject), MEMF_CLEAR);
    nido->nido_DiskObject = *ndo->ndo_StdObject;
    nido->nido_NewDiskObject = ndo;
    nido->nido_DiskObject.do_Gadget.SpecialInfo = &nido->nido_NewDiskObject;
    auto* icon = &nido->nido_DiskObject;
    EXPECT_EQ(L_GetIconType(icon), ICON_NEWICON);
    EXPECT_EQ(L_GetOriginalIcon(icon), ndo->ndo_StdObject);
    // Drops anything heard so far, so the next count belongs to PutDiskObject alone.
    heard();

    ASSERT_TRUE(PutDiskObject("Work:Colour", icon));
    EXPECT_EQ(heard().size(), 1u);
    ASSERT_TRUE(L_WriteIcon((char*)"Work:Colour", icon));
    EXPECT_EQ(heard().size(), 0u);
    DiskObject* back = GetDiskObject("Work:Colour");  // written with the real magic
    ASSERT_NE(back, nullptr);
    FreeDiskObject(back);

    // Remapped images are drawn in pens of the screen's colour map.
    Screen* screen = OpenScreenTags(nullptr, SA_Depth, 4, SA_Width, 64, SA_Height, 48, SA_Quiet, TRUE, TAG_DONE);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(L_RemapIcon(icon, screen, 0));
    EXPECT_FALSE(L_RemapIcon(icon, screen, 0));  // already remapped
    EXPECT_NE(icon->do_Gadget.GadgetRender, ndo->ndo_StdObject->do_Gadget.GadgetRender);
    // The highlight bits form one field, so the whole field is masked and compared instead of
    // testing a single bit.
    EXPECT_EQ(icon->do_Gadget.Flags & GFLG_GADGHIGHBITS, GFLG_GADGHIMAGE);
    EXPECT_EQ(host_newicon_live_images(), 2u);
    // A last argument of 1 undoes the remap: the result is FALSE, yet the original image is back
    // and both remapped ones are freed. This comes before CloseScreen because their pens belong to
    // that screen.
    EXPECT_FALSE(L_RemapIcon(icon, screen, 1));
    EXPECT_EQ(icon->do_Gadget.GadgetRender, ndo->ndo_StdObject->do_Gadget.GadgetRender);
    EXPECT_EQ(host_newicon_live_images(), 0u);
    EXPECT_TRUE(CloseScreen(screen));

    L_SetNewIconsFlags(ZNIF_NibFlag0 | ZNIF_NibFlag2, 8);
    auto* nib = (NewIconsBase*)data->new_icon_base;
    EXPECT_EQ(nib->nib_Precision, 8);
    EXPECT_EQ(nib->nib_Flags & 0x5, 0x5u);
    // Passing 0 clears the two bits again, so the call sets them to the given state and does not
    // just add to them.
    L_SetNewIconsFlags(0, 16);
    EXPECT_EQ(nib->nib_Flags & 0x5, 0u);
    L_FreeDiskObjectCopy(icon);
}

}  // namespace
