/*
 * Stores small project icons with PutDiskObject, fetches them back through the L_GetCached calls
 * and checks which of them share one reference-counted record in image_list. The fixture opens
 * zarn5.library on top of a chosen icon.library version for each test and closes it again, ending
 * with a count of live icon objects. Under version 40 equal images share a record unless a flag
 * forbids it; under version 44 icons come straight from the icon library and none is cached. An
 * icon obtained here has to go back through L_FreeCachedDiskObject before the fixture closes, or
 * the final count fails.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/platform.h"
#include "core/libdata.h"
#include "dos/dos.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "host/platform.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/iconcache.h"
#include "libraries/zarn5/icons.h"
#include "libraries/zarn5/install.h"
#include "pictures/imagestore.h"
#include "sample_icon.h"
#include "testkit/dosroot.h"
#include "utility/utility.h"
#include "workbench/icon.h"


namespace {

// Initialised at namespace scope, so the platform is set up before main starts the tests.
const bool g_platform = test_platform_for_run({.install = zarn5_install});

// A project icon with a normal and a selected image.
struct ProjectIcon : SampleIcon {
    // The seed decides the image contents: icons with the same seed have equal images and can
    // share a record, whatever their tools are.
    explicit ProjectIcon(const char* tool, UWORD seed = 1) : SampleIcon(WBPROJECT, tool, seed) {}
};

class IconCache : public ::testing::Test {
protected:
    void SetUp() override { open_library(40); }
    void TearDown() override { close_library(); }

    void open_library(UWORD icon_version) {
        // The version is set before zarn5.library opens. A test that needs another version closes
        // the library and opens it anew.
        host_set_library_version("icon.library", icon_version);
        base = (MyLibrary*)OpenLibrary("zarn5.library", 68);
        ASSERT_NE(base, nullptr);
        data = base->ml_UserData;
        data->NewIconsFlags = 0;  // icons straight from the icon library unless a test asks
    }
    void close_library() {
        // TearDown runs even when SetUp failed, so base may still be null here. Clearing it below
        // also lets a test call this itself and open again.
        if (!base) return;
        CloseLibrary(&base->ml_Lib);
        base = nullptr;
        data = nullptr;
        host_wait_tasks(0, 5000);
        host_set_library_version("icon.library", 44);
        // One test writes this default icon. Left in place, it would replace the built-in project
        // icon in the tests that follow.
        DeleteDiskObject("ENV:sys/def_project");
        EXPECT_EQ(host_icon_live_objects(), 0u);
    }

    // A failed ASSERT returns from this helper only; the calling test goes on.
    static void put(const char* name, const ProjectIcon& sample) { ASSERT_TRUE(PutDiskObject(name, &sample.icon)); }

    // The icon-cache records of the image store: their number and the count of the one given.
    static int cached_records() {
        int n = 0;
        ObtainSemaphore(&image_lock);
        // An exec list ends at a node whose ln_Succ is null, which is the list's tail and not a
        // record. The cast needs the node to be the first member of Image_Data. The semaphore
        // keeps the list still during the walk.
        for (Node* node = image_list.lh_Head; node->ln_Succ; node = node->ln_Succ)
            if (reinterpret_cast<Image_Data*>(node)->flags & IMAGEF_CACHED) ++n;
        ReleaseSemaphore(&image_lock);
        return n;
    }
    // Meant for icons of type ICON_CACHED, whose doc_Data points to the shared record. The caller
    // must hold the icon for as long as it relies on the record being counted.
    static Image_Data* record_of(DiskObject* icon) {
        return static_cast<Image_Data*>(reinterpret_cast<DiskObjectCopy*>(icon)->doc_Data);
    }

    MyLibrary* base = nullptr;
    LibData* data = nullptr;
};

TEST_F(IconCache, CheckSumWeighsEachWordByItsPlace) {
    // 32 pixels are two words a row, so one row in two planes takes exactly these four words. The
    // weighted sum is 3 + 10 + 21 + 262140 = 262174, and times 32 * 1 * 2 it gives 16779136. The
    // word 0xFFFF shows that words count as unsigned; read as signed it would add -4.
    UWORD words[4] = {3, 5, 7, 0xFFFF};
    Image image{0, 0, 32, 1, 2, words, 3, 0, nullptr};
    DiskObject icon{};
    icon.do_Gadget.GadgetRender = &image;
    const ULONG sum = 1 * 3 + 2 * 5 + 3 * 7 + 4 * 0xFFFFu;
    EXPECT_EQ(L_IconCheckSum(&icon, 0), 32u * 1u * 2u * sum);
    EXPECT_EQ(L_IconCheckSum(&icon, 1), 0u);  // no selected image
    icon.do_Gadget.SelectRender = &image;
    // The same image in either slot gives the same sum: the slot number is no part of it.
    EXPECT_EQ(L_IconCheckSum(&icon, 1), L_IconCheckSum(&icon, 0));

    // Each row spoils one thing: zero width, negative height, negative width, no data. The sum
    // must be 0 for them, not a negative product wrapped into a large ULONG.
    struct Case {
        WORD width, height, depth;
        bool data;
    } const empty[] = {{0, 1, 2, true}, {32, -1, 2, true}, {-20, 1, 1, true}, {32, 1, 2, false}};
    for (const Case& c : empty) {
        image.Width = c.width, image.Height = c.height, image.Depth = c.depth;
        image.ImageData = c.data ? words : nullptr;
        EXPECT_EQ(L_IconCheckSum(&icon, 0), 0u) << c.width << "x" << c.height << "x" << c.depth;
    }
    EXPECT_EQ(L_IconCheckSum(nullptr, 0), 0u);
}

TEST_F(IconCache, SameImagesShareOneRecordUntilTheLastIsFreed) {
    // Equal images but different default tools: the images are shared while each icon keeps its
    // own tool.
    ProjectIcon one("SYS:Utilities/More"), two("SYS:Utilities/MultiView");
    put("RAM:one", one);
    put("RAM:two", two);
    DiskObject* a = L_GetCachedDiskObject((char*)"RAM:one", 0);
    DiskObject* b = L_GetCachedDiskObject((char*)"RAM:two", 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(L_GetIconType(a), ICON_CACHED);
    EXPECT_EQ(L_GetIconType(b), ICON_CACHED);
    EXPECT_STREQ(a->do_DefaultTool, "SYS:Utilities/More");
    EXPECT_STREQ(b->do_DefaultTool, "SYS:Utilities/MultiView");
    EXPECT_EQ(a->do_Gadget.GadgetRender, b->do_Gadget.GadgetRender);
    EXPECT_EQ(a->do_Gadget.SelectRender, b->do_Gadget.SelectRender);
    auto* image = static_cast<const Image*>(a->do_Gadget.GadgetRender);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(std::memcmp(image->ImageData, one.planes1, sizeof(one.planes1)), 0);
    EXPECT_EQ(reinterpret_cast<DiskObjectCopy*>(a)->doc_Image1, nullptr);

    Image_Data* record = record_of(a);
    ASSERT_EQ(record, record_of(b));
    EXPECT_EQ(record->count, 2);
    EXPECT_EQ(record->width, 20);
    EXPECT_EQ(record->checksum[0], L_IconCheckSum(&one.icon, 0));
    EXPECT_EQ(record->checksum[1], L_IconCheckSum(&one.icon, 1));
    EXPECT_EQ(cached_records(), 1);

    // The first free only lowers the count from 2 to 1, and the images must stay readable through
    // the other icon. The second one takes the record off the list.
    L_FreeCachedDiskObject(a);
    EXPECT_EQ(record->count, 1);
    EXPECT_EQ(std::memcmp(static_cast<const Image*>(b->do_Gadget.GadgetRender)->ImageData, one.planes1, sizeof(one.planes1)), 0);
    L_FreeCachedDiskObject(b);
    EXPECT_EQ(cached_records(), 0);
    L_FreeCachedDiskObject(nullptr);
}

TEST_F(IconCache, OtherImagesAndCollidingChecksumsGetTheirOwnRecords) {
    ProjectIcon one("a"), other("b", 3);
    put("RAM:one", one);
    put("RAM:other", other);
    // 32x1x1: words {2, 0} and {0, 1} both sum to 2, yet they are different images.
    UWORD first[2] = {2, 0}, second[2] = {0, 1};
    Image image1{0, 0, 32, 1, 1, first, 1, 0, nullptr}, image2{0, 0, 32, 1, 1, second, 1, 0, nullptr};
    ProjectIcon c1("c1"), c2("c2");
    c1.icon.do_Gadget.GadgetRender = &image1;
    c2.icon.do_Gadget.GadgetRender = &image2;
    // Without selected images the second checksum is 0 for both, so it cannot tell the two icons
    // apart either.
    c1.icon.do_Gadget.SelectRender = c2.icon.do_Gadget.SelectRender = nullptr;
    c1.icon.do_Gadget.Flags = c2.icon.do_Gadget.Flags = GFLG_GADGIMAGE;
    // Both sums are 32 * 1 * 1 * 2 = 64. Were they different, the test would no longer show that
    // the image data itself is compared.
    ASSERT_EQ(L_IconCheckSum(&c1.icon, 0), L_IconCheckSum(&c2.icon, 0));
    put("RAM:c1", c1);
    put("RAM:c2", c2);

    DiskObject* icons[4] = {};
    const char* names[4] = {"RAM:one", "RAM:other", "RAM:c1", "RAM:c2"};
    for (int i = 0; i < 4; ++i) ASSERT_NE(icons[i] = L_GetCachedDiskObject((char*)names[i], 0), nullptr);
    EXPECT_EQ(cached_records(), 4);
    auto* shown = static_cast<const Image*>(icons[3]->do_Gadget.GadgetRender);
    // The second word is 1 in c2 and 0 in c1, so this fails if c2 was given the record of c1.
    EXPECT_EQ(shown->ImageData[1], 1);
    for (DiskObject* icon : icons) L_FreeCachedDiskObject(icon);
    EXPECT_EQ(cached_records(), 0);
}

TEST_F(IconCache, AnIconWhoseRecordIsGoneFreesOnlyItself) {
    ProjectIcon one("a");
    put("RAM:one", one);
    DiskObject* icon = L_GetCachedDiskObject((char*)"RAM:one", 0);
    ASSERT_NE(icon, nullptr);
    Image_Data* record = record_of(icon);
    ASSERT_NE(record, nullptr);
    // The store ends the record (as its flush does, copy included) while the icon is still held.
    ObtainSemaphore(&image_lock);
    // The order matters: the record leaves the list first, then its icon copy is freed through
    // record->ilbm, and the record itself goes last because ilbm is read from it.
    Remove(&record->node);
    L_FreeDiskObjectCopy(reinterpret_cast<DiskObject*>(record->ilbm));
    free_image(record);
    ReleaseSemaphore(&image_lock);
    // The icon still carries the address of the freed record, so its release has to cope with a
    // record that is no longer on the list.
    L_FreeCachedDiskObject(icon);
    EXPECT_EQ(cached_records(), 0);
}

TEST_F(IconCache, UnsharedRequestsGiveTheIconAsRead) {
    ProjectIcon one("a");
    put("RAM:one", one);
    DiskObject* icon = L_GetCachedDiskObject((char*)"RAM:one", ZGCF_NoShare);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(L_GetIconType(icon), ICON_NORMAL);
    EXPECT_EQ(cached_records(), 0);
    L_FreeCachedDiskObject(icon);
    EXPECT_EQ(host_icon_live_objects(), 0u);

    // The library-wide flag has the same effect as ZGCF_NoShare on a single request.
    data->flags |= LIBDF_NO_CACHING;
    icon = L_GetCachedDiskObject((char*)"RAM:one", 0);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(L_GetIconType(icon), ICON_NORMAL);
    EXPECT_EQ(cached_records(), 0);
    L_FreeCachedDiskObject(icon);
    // Caching is on again, so the next icon stays unshared for lack of an image and not because of
    // the flag.
    data->flags &= ~ULONG(LIBDF_NO_CACHING);

    // An icon without a normal image has nothing to share.
    one.icon.do_Gadget.GadgetRender = nullptr;
    one.icon.do_Gadget.Flags = 0;
    put("RAM:bare", one);
    icon = L_GetCachedDiskObject((char*)"RAM:bare", 0);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(L_GetIconType(icon), ICON_NORMAL);
    EXPECT_EQ(L_IconCheckSum(icon, 0), 0u);
    L_FreeCachedDiskObject(icon);

    EXPECT_EQ(L_GetCachedDiskObject((char*)"RAM:missing", 0), nullptr);
}

TEST_F(IconCache, DefaultIconsFollowTheKindOfTheObject) {
    BPTR drawer = CreateDir("RAM:Drawer");
    ASSERT_NE(drawer, 0);
    UnLock(drawer);
    // With these bytes the file counts as a tool; the plain text in RAM:Text makes a project.
    const UBYTE hunk[8] = {0, 0, 3, 0xF3, 0, 0, 0, 0};
    BPTR file = Open("RAM:Tool", MODE_NEWFILE);
    ASSERT_NE(file, 0);
    Write(file, (APTR)hunk, sizeof(hunk));
    Close(file);
    file = Open("RAM:Text", MODE_NEWFILE);
    Write(file, (APTR) "hello", 5);
    Close(file);

    // The last part of the name alone makes a disk, in upper or lower case and even when its
    // directory does not exist. Another name that is not found counts as a project.
    struct Case {
        const char* name;
        UBYTE type;
    } const cases[] = {{"RAM:Drawer", WBDRAWER},  {"RAM:Tool", WBTOOL},       {"RAM:Text", WBPROJECT},
                       {"RAM:Nowhere/Disk", WBDISK}, {"RAM:nowhere/dIsK", WBDISK}, {"RAM:Missing", WBPROJECT}};
    for (const Case& c : cases) {
        DiskObject* icon = L_GetCachedDiskObjectNew((char*)c.name, 0);
        ASSERT_NE(icon, nullptr) << c.name;
        EXPECT_EQ(icon->do_Type, c.type) << c.name;
        L_FreeCachedDiskObject(icon);
    }

    // The object's own icon comes first only when asked for.
    ProjectIcon own("own");
    own.icon.do_Type = WBTOOL;
    put("RAM:Tool", own);
    DiskObject* icon = L_GetCachedDiskObjectNew((char*)"RAM:Tool", ZGCF_OwnIcon);
    ASSERT_NE(icon, nullptr);
    EXPECT_STREQ(icon->do_DefaultTool, "own");
    L_FreeCachedDiskObject(icon);
    icon = L_GetCachedDiskObjectNew((char*)"RAM:Tool", 0);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->do_DefaultTool, nullptr);
    L_FreeCachedDiskObject(icon);
}

TEST_F(IconCache, DefaultIconFilesAreSharedAndBuiltInOnesAreNot) {
    // Asked for before def_project is written, so this is the built-in icon.
    DiskObject* builtin = L_GetCachedDefDiskObject(WBPROJECT);
    ASSERT_NE(builtin, nullptr);
    EXPECT_EQ(L_GetIconType(builtin), ICON_NORMAL);
    EXPECT_EQ(L_GetCachedDefDiskObject(WBDEVICE + 100), nullptr);

    UnLock(CreateDir("ENV:sys"));
    ProjectIcon project("SYS:Utilities/More");
    put("ENV:sys/def_project", project);
    DiskObject* a = L_GetCachedDefDiskObject(WBPROJECT);
    // A missing object counts as a project and so leads to the same def_project file. Its icon and
    // a make up the count of 2; the unshared one is not counted.
    DiskObject* b = L_GetCachedDiskObjectNew((char*)"RAM:Missing", 0);
    // Type and flags travel in one argument, joined by OR.
    DiskObject* plain = L_GetCachedDefDiskObject(LONG(WBPROJECT | ZGCF_NoShare));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(a->do_DefaultTool, "SYS:Utilities/More");
    EXPECT_EQ(L_GetIconType(a), ICON_CACHED);
    EXPECT_EQ(a->do_Gadget.GadgetRender, b->do_Gadget.GadgetRender);
    EXPECT_EQ(record_of(a)->count, 2);
    EXPECT_EQ(L_GetIconType(plain), ICON_NORMAL);
    EXPECT_STREQ(plain->do_DefaultTool, "SYS:Utilities/More");
    for (DiskObject* icon : {builtin, a, b, plain}) L_FreeCachedDiskObject(icon);
    EXPECT_EQ(cached_records(), 0);
}

TEST_F(IconCache, NewIconsObjectsAreSharedByTheirStandardImages) {
    // Without the NewIcons library the test could not reach the path it is about.
    ASSERT_NE(data->new_icon_base, nullptr);
    data->NewIconsFlags = ZNIF_NewIcons;
    ProjectIcon one("a"), two("b");
    put("RAM:one", one);
    put("RAM:two", two);
    DiskObject* a = L_GetCachedDiskObject((char*)"RAM:one", 0);
    DiskObject* b = L_GetCachedDiskObject((char*)"RAM:two", 0);
    DiskObject* plain = L_GetCachedDiskObject((char*)"RAM:one", ZGCF_NoShare);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(L_GetIconType(a), ICON_CACHED);
    EXPECT_EQ(a->do_Gadget.GadgetRender, b->do_Gadget.GadgetRender);
    // The unshared icon shows that the file was read as a NewIcons object; the shared ones report
    // ICON_CACHED instead.
    EXPECT_EQ(L_GetIconType(plain), ICON_NEWICON);
    for (DiskObject* icon : {a, b, plain}) L_FreeCachedDiskObject(icon);
    EXPECT_EQ(cached_records(), 0);
}

// Every icon of the newer icon library's path is asked for through GetIconTagList, laid out for
// the back-fill's screen.
Vector68k g_get_icon_tags = nullptr;
std::vector<IPTR> g_asked_screens;
// Stands in for GetIconTagList: notes the screen in the tag list passed in A1, or 0 if there is
// none, then calls the real function with the same registers.
IPTR counting_get_icon_tags(Regs68k* regs) {
    g_asked_screens.push_back(GetTagData(ICONGETA_Screen, 0, reinterpret_cast<const TagItem*>(regs->a[1])));
    return g_get_icon_tags(regs);
}

TEST_F(IconCache, NewIconLibraryHandsOutItsOwnIconsUnshared) {
    // SetUp has opened the library with version 40, so it must be closed before version 44 can be
    // chosen.
    close_library();
    open_library(44);
    ASSERT_TRUE(data->flags & LIBDF_USING_OS35);
    ProjectIcon one("a");
    put("RAM:one", one);
    Screen** cell = data->backfill_screen;
    // With no screen to lay icons out for, a request gives null even though the object exists.
    data->backfill_screen = nullptr;
    EXPECT_EQ(L_GetCachedDiskObject((char*)"RAM:one", 0), nullptr);
    EXPECT_EQ(L_GetCachedDefDiskObject(WBTOOL), nullptr);
    EXPECT_EQ(L_GetCachedDiskObjectNew((char*)"RAM:one", ZGCF_OwnIcon), nullptr);

    // The record stays zeroed; the test compares its address only. backfill_screen points to a
    // cell holding the screen, hence the extra pointer.
    Screen screen_record{};
    Screen* screen = &screen_record;
    data->backfill_screen = &screen;
    Library* icon_library = OpenLibrary("icon.library", 44);
    ASSERT_NE(icon_library, nullptr);
    g_asked_screens.clear();
    g_get_icon_tags =
        (Vector68k)SetFunction(icon_library, LVO_GetIconTagList, reinterpret_cast<APTR>(counting_get_icon_tags));
    DiskObject* own = L_GetCachedDiskObject((char*)"RAM:one", 0);
    DiskObject* tool = L_GetCachedDefDiskObject(WBTOOL);
    DiskObject* missing = L_GetCachedDiskObject((char*)"RAM:missing", 0);
    // The real function goes back before the library is closed, and the old cell is restored below
    // because the test's own is a local variable.
    SetFunction(icon_library, LVO_GetIconTagList, reinterpret_cast<APTR>(g_get_icon_tags));
    CloseLibrary(icon_library);
    data->backfill_screen = cell;
    // The object, the default tool file (none here), the built-in default, the missing object.
    EXPECT_EQ(g_asked_screens, (std::vector<IPTR>(4, (IPTR)screen)));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(missing, nullptr);
    EXPECT_STREQ(own->do_DefaultTool, "a");
    EXPECT_EQ(tool->do_Type, WBTOOL);
    // Checked while both icons are still held, so 0 means they were never shared, not that their
    // records have already gone.
    EXPECT_EQ(cached_records(), 0);
    L_FreeCachedDiskObject(own);
    L_FreeCachedDiskObject(tool);
}

}  // namespace
