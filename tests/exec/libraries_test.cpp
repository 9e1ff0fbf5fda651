/*
 * Checks how exec finds, makes, opens and expunges libraries of three kinds: host definitions, a
 * resident with creation tags and interfaces, and a classic auto-init resident. The functions
 * given to each kind record their calls in globals, which the tests compare with the open count
 * and with the library's presence on SysBase->LibList. Closing alone does not unload a library;
 * that takes RemLibrary, at once or at the last close, or hiding the library by a knob.
 * Definitions and resident tags are static or global because exec goes on using them by address.
 */
#include <cstring>

#include "exec_test.h"
#include "utility/utility.h"

namespace {

using LibraryTest = ExecTest;

// Shared by the definitions that makeDef builds, so a test that checks them has to reset them
// first.
int g_inits = 0;
int g_cleanups = 0;

IPTR addArguments(Regs68k* regs) { return regs->d[0] + regs->d[1]; }
// Returns what it finds in a6, which shows that CallLVO puts the library base there.
IPTR baseInA6(Regs68k* regs) { return regs->a[6]; }

// The test library's jump table: its first function slot, an empty one, then the third.
enum : LONG { LVO_AddArguments = SLOT_LVO(4), LVO_Unused = SLOT_LVO(5), LVO_BaseInA6 = SLOT_LVO(6) };
// Slot 5 is left out on purpose of the check that an empty slot answers 0. The number of entries
// is repeated in makeDef and has to follow this table.
const HostFunction kFunctions[] = {{LVO_AddArguments, addArguments}, {LVO_BaseInA6, baseInA6}};

// Counts and reports success in one expression, since the count is above 0 after the increment.
bool countInit(Library*) { return ++g_inits > 0; }
void countCleanup(Library*) { ++g_cleanups; }

// Returns a copy, but callers keep it in a static variable: host_define_library registers the
// address, and host_find_library_def hands back that same pointer.
HostLibraryDef makeDef(const char* name, UWORD version) {
    HostLibraryDef def{};
    def.name = name;
    def.version = version;
    def.revision = 3;
    // Larger than a bare Library, so that lib_PosSize shows whether the definition's size was
    // used.
    def.baseSize = sizeof(Library) + 16;
    def.functions = kFunctions;
    def.functionCount = 2;
    def.init = countInit;
    def.cleanup = countCleanup;
    return def;
}

// Looks on exec's list without opening, so the answer does not change the open count. Forbid keeps
// other tasks from changing the list during the search.
bool loaded(const char* name) {
    Forbid();
    bool there = FindName(&SysBase->LibList, name) != nullptr;
    Permit();
    return there;
}

TEST_F(LibraryTest, ADefinedLibraryIsMadeOnItsFirstOpenAndStaysLoaded) {
    static HostLibraryDef def = makeDef("ondisk.library", 40);
    host_define_library(&def);
    g_inits = g_cleanups = 0;
    EXPECT_EQ(host_find_library_def("ondisk.library"), &def);
    EXPECT_FALSE(loaded("ondisk.library"));

    EXPECT_EQ(OpenLibrary("ondisk.library", 41), nullptr) << "too old";
    EXPECT_TRUE(loaded("ondisk.library")) << "the library was loaded to learn its version";
    // The path in front of the name is dropped, and the library loaded by the refused open is used
    // again; that is why g_inits is still 1.
    Library* lib = OpenLibrary("SYS:libs/ondisk.library", 40);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(g_inits, 1);
    EXPECT_EQ(lib->lib_OpenCnt, 1);
    EXPECT_EQ(lib->lib_Version, 40);
    EXPECT_EQ(lib->lib_Revision, 3);
    EXPECT_EQ(lib->lib_PosSize, sizeof(Library) + 16);
    EXPECT_STREQ(lib->lib_Node.ln_Name, "ondisk.library");
    EXPECT_EQ(OpenLibrary("ondisk.library", 0), lib);
    EXPECT_EQ(lib->lib_OpenCnt, 2);

    Regs68k regs{};
    regs.d[0] = 40;
    regs.d[1] = 2;
    EXPECT_EQ(CallLVO(lib, LVO_AddArguments, regs), 42u);
    EXPECT_EQ(CallLVO(lib, LVO_BaseInA6, regs), reinterpret_cast<IPTR>(lib));
    EXPECT_EQ(CallLVO(lib, LVO_Unused, regs), 0u) << "an empty slot does nothing";

    CloseLibrary(lib);
    CloseLibrary(lib);
    // Reading the base after the last close works only because the library stays loaded at a count
    // of 0.
    EXPECT_EQ(lib->lib_OpenCnt, 0);
    EXPECT_TRUE(loaded("ondisk.library"));

    // Expunge while open is delayed to the last close; the next open makes it afresh.
    lib = OpenLibrary("ondisk.library", 0);
    // With one opener left this only sets LIBF_DELEXP; the close below then unloads the library
    // and runs the cleanup.
    RemLibrary(lib);
    EXPECT_TRUE(loaded("ondisk.library"));
    EXPECT_TRUE(lib->lib_Flags & LIBF_DELEXP);
    CloseLibrary(lib);
    EXPECT_FALSE(loaded("ondisk.library"));
    EXPECT_EQ(g_cleanups, 1);
    lib = OpenLibrary("ondisk.library", 0);
    ASSERT_NE(lib, nullptr);
    // The second init proves that the library was built anew and not merely found again.
    EXPECT_EQ(g_inits, 2);
    CloseLibrary(lib);
    EXPECT_EQ(OpenLibrary("never.defined.library", 0), nullptr);
    EXPECT_EQ(OpenLibrary(nullptr, 0), nullptr);
    CloseLibrary(nullptr);
}

TEST_F(LibraryTest, KnobsFailOpensHideLibrariesAndSetVersions) {
    static HostLibraryDef def = makeDef("knobbed.library", 44);
    host_define_library(&def);

    // The count is used up by failed opens: two fail and the third succeeds.
    host_fail_open("knobbed.library", 2);
    EXPECT_EQ(OpenLibrary("knobbed.library", 0), nullptr);
    EXPECT_EQ(OpenLibrary("knobbed.library", 0), nullptr);
    Library* lib = OpenLibrary("knobbed.library", 0);
    ASSERT_NE(lib, nullptr);
    // The base is still read below, which is valid while the library stays loaded.
    CloseLibrary(lib);

    host_set_library_version("knobbed.library", 43);
    EXPECT_EQ(lib->lib_Version, 43) << "a loaded library takes the version at once";
    EXPECT_EQ(OpenLibrary("knobbed.library", 44), nullptr);

    // Hiding the library unloads it, so the old base must not be used again; lib is set afresh by
    // the next successful open.
    host_set_library_present("knobbed.library", false);
    EXPECT_FALSE(loaded("knobbed.library")) << "an absent library is not loaded either";
    EXPECT_EQ(OpenLibrary("knobbed.library", 0), nullptr);
    host_set_library_present("knobbed.library", true);
    lib = OpenLibrary("knobbed.library", 43);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->lib_Version, 43) << "and the next creation too";
    CloseLibrary(lib);

    host_reset_knobs();
    // The reset brings back the definition's 44 in the loaded library, not only for later opens.
    EXPECT_EQ(lib->lib_Version, 44);
}

TEST_F(LibraryTest, ExecIsALibraryOnItsOwnList) {
    EXPECT_EQ(reinterpret_cast<Library*>(FindName(&SysBase->LibList, "exec.library")), &SysBase->LibNode);
    EXPECT_EQ(SysBase->LibNode.lib_Version, 50);
    Library* exec = OpenLibrary("exec.library", 39);
    EXPECT_EQ(exec, &SysBase->LibNode);
    CloseLibrary(exec);
    // Lowers exec's own version, so a request for 39 fails against 36 until the knobs are reset.
    host_set_exec_version(36);
    EXPECT_EQ(SysBase->LibNode.lib_Version, 36);
    EXPECT_EQ(OpenLibrary("exec.library", 39), nullptr);
    host_reset_knobs();
    EXPECT_EQ(SysBase->LibNode.lib_Version, 50);
    // exec's jump table carries its functions at the platform's offsets.
    Regs68k regs{};
    regs.d[0] = 24;
    regs.d[1] = MEMF_CHIP;
    APTR block = reinterpret_cast<APTR>(CallLVO(&SysBase->LibNode, LVO_AllocMem, regs));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(TypeOfMem(block), MEMF_CHIP);
    // A cleared frame keeps values of the allocation from standing in for the arguments of
    // FreeMem, which are the block in a1 and its size in d0.
    regs = Regs68k{};
    regs.a[1] = reinterpret_cast<IPTR>(block);
    regs.d[0] = 24;
    CallLVO(&SysBase->LibNode, LVO_FreeMem, regs);
    // Only the address is looked up here; the freed block is not read.
    EXPECT_NE(TypeOfMem(block), MEMF_CHIP);
}

TEST_F(LibraryTest, EveryHostLibraryHasAGenericMainInterface) {
    static HostLibraryDef def = makeDef("iface.library", 1);
    host_define_library(&def);
    Library* lib = OpenLibrary("iface.library", 0);
    ASSERT_NE(lib, nullptr);
    Interface* main = GetInterface(lib, "main", 1, nullptr);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Data.LibBase, lib);
    EXPECT_EQ(main->Data.Version, 1u);
    // A second request returns the same object and raises RefCount to 2, so two drops are needed
    // to reach 0.
    EXPECT_EQ(GetInterface(lib, "main", 1, nullptr), main);
    EXPECT_EQ(main->Data.RefCount, 2u);
    DropInterface(main);
    DropInterface(main);
    EXPECT_EQ(main->Data.RefCount, 0u);
    // The version asked for is a minimum, and the interface has only version 1.
    EXPECT_EQ(GetInterface(lib, "main", 2, nullptr), nullptr);
    EXPECT_EQ(GetInterface(lib, "other", 1, nullptr), nullptr);
    // Makes just the next request fail; the one after it gets the same object as before.
    host_fail_interface("iface.library", 1);
    EXPECT_EQ(GetInterface(lib, "main", 1, nullptr), nullptr);
    Interface* again = GetInterface(lib, "main", 1, nullptr);
    EXPECT_EQ(again, main);
    DropInterface(again);
    DropInterface(nullptr);
    CloseLibrary(lib);
}

int g_patchedOpens = 0;
Vector68k g_realOpen = nullptr;
// Counts the call and passes the unchanged frame on to the replaced vector, which does the real
// opening.
IPTR countingOpen(Regs68k* regs) {
    ++g_patchedOpens;
    return g_realOpen(regs);
}

TEST_F(LibraryTest, OpenGoesThroughTheLibrarysOwnVectorAndAddedInterfacesAreFound) {
    static HostLibraryDef def = makeDef("patched.library", 2);
    host_define_library(&def);
    Library* lib = OpenLibrary("patched.library", 0);
    ASSERT_NE(lib, nullptr);
    // SetFunction returns the vector it replaces. It has to be stored before the next open,
    // because countingOpen calls through it.
    g_realOpen = reinterpret_cast<Vector68k>(SetFunction(lib, LVO_LIB_OPEN, reinterpret_cast<APTR>(countingOpen)));
    ASSERT_NE(g_realOpen, nullptr);
    g_patchedOpens = 0;
    EXPECT_EQ(OpenLibrary("patched.library", 0), lib);
    EXPECT_EQ(g_patchedOpens, 1);
    // countingOpen does not touch the count, so 2 shows that the original vector ran too.
    EXPECT_EQ(lib->lib_OpenCnt, 2);
    CloseLibrary(lib);
    CloseLibrary(lib);

    // Static, because AddInterface links in this very object and the library stays loaded after
    // the test.
    static Interface extra{};
    extra.Data.Link.ln_Name = const_cast<char*>("extra");
    extra.Data.Version = 3;
    AddInterface(lib, &extra);
    EXPECT_EQ(extra.Data.LibBase, lib);
    // Version 3 satisfies a request for 2 but not one for 4.
    EXPECT_EQ(GetInterface(lib, "extra", 2, nullptr), &extra);
    EXPECT_EQ(GetInterface(lib, "extra", 4, nullptr), nullptr);
    DropInterface(&extra);  // no Release method: nothing happens
}

// A library in the AmigaOS 4 style: a resident tag with creation tags, a manager interface and
// a main interface, and 68k trap records for its jump table.
struct ModernBase {
    // Has to come first, so that a pointer to the base is also a valid Library pointer.
    Library lib;
    int initCount;
};
int g_modernCreations = 0;
int g_modernOpens = 0;
// Has to be non-zero: the close and expunge functions return it when the library is gone, and 0
// when it is still there.
BPTR g_modernSegList = 0x1234;
ULONG g_lastOpenVersion = 0;

ULONG managerObtain(Interface* self) { return ++self->Data.RefCount; }
ULONG managerRelease(Interface* self) { return --self->Data.RefCount; }

// Takes the library off exec's list before freeing it, since the list would otherwise lead to
// freed memory. The result comes from a global because the base no longer exists.
BPTR deleteModern(Library* lib) {
    Remove(&lib->lib_Node);
    DeleteLibrary(lib);
    return g_modernSegList;
}
Library* modernOpen(Interface* self, ULONG version) {
    g_lastOpenVersion = version;
    ++g_modernOpens;
    Library* lib = self->Data.LibBase;
    // A new open cancels an expunge that was waiting for the last close.
    lib->lib_Flags &= static_cast<UBYTE>(~LIBF_DELEXP);
    ++lib->lib_OpenCnt;
    return lib;
}
// While someone has the library open, it only notes the request in LIBF_DELEXP and returns 0;
// modernClose carries it out later.
BPTR modernExpunge(Interface* self) {
    Library* lib = self->Data.LibBase;
    if (lib->lib_OpenCnt) {
        lib->lib_Flags |= LIBF_DELEXP;
        return 0;
    }
    return deleteModern(lib);
}
BPTR modernClose(Interface* self) {
    Library* lib = self->Data.LibBase;
    // Expunges only when both hold: the count has dropped to 0 and an expunge is waiting.
    // Otherwise the library stays loaded with no openers.
    if (--lib->lib_OpenCnt == 0 && (lib->lib_Flags & LIBF_DELEXP)) return deleteModern(lib);
    return 0;
}
ULONG modernAnswer(Interface*) { return 42; }

// Gets a fresh base and fills in its type, name and version. Returning the base accepts it, while
// null would make the creation fail. It does not put the library on a list itself, yet the test
// finds it there after the open.
Library* modernInit(Library* base, BPTR segList, ExecBase* exec) {
    EXPECT_EQ(exec, SysBase);
    EXPECT_EQ(segList, 0u);
    ++g_modernCreations;
    base->lib_Node.ln_Type = NT_LIBRARY;
    base->lib_Node.ln_Name = const_cast<char*>("modern.library");
    base->lib_Version = 68;
    return base;
}

IPTR trapAnswer(Regs68k* regs) { return regs->d[0] * 2; }

// The position gives the meaning: Obtain, Release, two empty places, Open, Close, Expunge and one
// more empty place. A null entry does not end the table, only -1 does.
const APTR kManagerVectors[] = {
    reinterpret_cast<APTR>(managerObtain), reinterpret_cast<APTR>(managerRelease), nullptr, nullptr,
    reinterpret_cast<APTR>(modernOpen),    reinterpret_cast<APTR>(modernClose),    reinterpret_cast<APTR>(modernExpunge),
    nullptr,                               reinterpret_cast<APTR>(-1)};
// The first four places match the manager's table, so modernAnswer is method 4, the index the test
// calls.
const APTR kMainVectors[] = {reinterpret_cast<APTR>(managerObtain), reinterpret_cast<APTR>(managerRelease), nullptr, nullptr,
                             reinterpret_cast<APTR>(modernAnswer), reinterpret_cast<APTR>(-1)};
const TagItem kManagerTags[] = {{MIT_Name, reinterpret_cast<IPTR>("__library")},
                                {MIT_VectorTable, reinterpret_cast<IPTR>(kManagerVectors)},
                                {MIT_Version, 1},
                                {TAG_DONE, 0}};
const TagItem kMainTags[] = {{MIT_Name, reinterpret_cast<IPTR>("main")},
                             {MIT_VectorTable, reinterpret_cast<IPTR>(kMainVectors)},
                             {MIT_Version, 1},
                             {TAG_DONE, 0}};
const TagItem* const kInterfaces[] = {kManagerTags, kMainTags, nullptr};
const EmuTrap kTrap = {TRAPINST, TRAPTYPE, trapAnswer};
// Fills the first four slots, which come before a library's own functions. That puts kTrap in slot
// 4, the one LVO_AddArguments names.
const EmuTrap kNullTrap = {TRAPINST, TRAPTYPE, [](Regs68k*) -> IPTR { return 0; }};
const EmuTrap* const kTraps[] = {&kNullTrap, &kNullTrap, &kNullTrap, &kNullTrap, &kTrap,
                                 reinterpret_cast<const EmuTrap*>(-1)};
const TagItem kCreateTags[] = {{CLT_DataSize, sizeof(ModernBase)},
                               {CLT_InitFunc, reinterpret_cast<IPTR>(modernInit)},
                               {CLT_Interfaces, reinterpret_cast<IPTR>(kInterfaces)},
                               {CLT_Vector68K, reinterpret_cast<IPTR>(kTraps)},
                               {TAG_DONE, 0}};
// The second field has to point to the structure itself, or the tag is not accepted as a resident.
Resident g_modernTag = {RTC_MATCHWORD, &g_modernTag, nullptr, RTF_AUTOINIT | RTF_NATIVE, 68, NT_LIBRARY, 0,
                        const_cast<char*>("modern.library"), const_cast<char*>("modern.library 68.1"),
                        const_cast<TagItem*>(kCreateTags)};

TEST_F(LibraryTest, AResidentWithCreationTagsIsOpenedThroughItsManager) {
    g_modernCreations = g_modernOpens = 0;
    AddResidentModule(&g_modernTag);
    EXPECT_EQ(FindResident("modern.library"), &g_modernTag);
    EXPECT_FALSE(loaded("modern.library"));
    Library* lib = OpenLibrary("modern.library", 60);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(g_modernCreations, 1);
    EXPECT_EQ(g_modernOpens, 1);
    EXPECT_EQ(g_lastOpenVersion, 60u);
    EXPECT_TRUE(loaded("modern.library"));
    EXPECT_EQ(OpenLibrary("modern.library", 69), nullptr) << "exec compares the version before the manager runs";
    // Still 1: the request for 69 was refused against 68 without calling modernOpen.
    EXPECT_EQ(g_modernOpens, 1);

    // Its own interfaces, not a generic one.
    Interface* main = GetInterface(lib, "main", 1, nullptr);
    ASSERT_NE(main, nullptr);
    // Treats the methods, which start at Obtain, as an array of pointers in the order of
    // kMainVectors.
    auto methods = reinterpret_cast<APTR*>(&main->Obtain);
    EXPECT_EQ(reinterpret_cast<ULONG (*)(Interface*)>(methods[4])(main), 42u);
    EXPECT_EQ(main->Data.RefCount, 1u);
    DropInterface(main);
    // 68k callers land on the trap records.
    Regs68k regs{};
    regs.d[0] = 21;
    EXPECT_EQ(CallLVO(lib, LVO_AddArguments, regs), 42u) << "the first function slot";

    RemLibrary(lib);  // delayed: it is open
    EXPECT_TRUE(loaded("modern.library"));
    CloseLibrary(lib);  // returns the segment list: gone
    EXPECT_FALSE(loaded("modern.library"));
    lib = OpenLibrary("modern.library", 0);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(g_modernCreations, 2) << "made again from its resident";
    CloseLibrary(lib);
    // Nobody has it open now, so the expunge happens at once, unlike the delayed one above.
    RemLibrary(lib);
    EXPECT_FALSE(loaded("modern.library"));
}

// A library in the classic style: an auto-init table whose vectors read the register frame.
int g_classicOpens = 0;
IPTR g_classicA6 = 0;
ULONG g_classicD0 = 0;

// Takes the base from a6 and the wanted version from d0, and keeps both for the test. It has to
// raise the open count itself and return the base as the sign of success.
IPTR classicOpen(Regs68k* regs) {
    auto* lib = reinterpret_cast<Library*>(regs->a[6]);
    g_classicA6 = regs->a[6];
    g_classicD0 = static_cast<ULONG>(regs->d[0]);
    ++g_classicOpens;
    ++lib->lib_OpenCnt;
    return regs->a[6];
}
// Returns 0 while the library is open, without noting the request as modernExpunge does, so a
// later close will not unload it.
IPTR classicExpunge(Regs68k* regs) {
    auto* lib = reinterpret_cast<Library*>(regs->a[6]);
    if (lib->lib_OpenCnt) return 0;
    Remove(&lib->lib_Node);
    // Freed the way a classic library frees itself: jump table and base in one block.
    FreeMem(reinterpret_cast<UBYTE*>(lib) - lib->lib_NegSize, lib->lib_NegSize + lib->lib_PosSize);
    // A constant, since the base has been freed by now; non-zero says that the library is gone.
    return 0x99;
}
IPTR classicClose(Regs68k* regs) {
    --reinterpret_cast<Library*>(regs->a[6])->lib_OpenCnt;
    return 0;
}
IPTR classicNull(Regs68k*) { return 0; }
Library* classicInit(Library* base, BPTR, ExecBase*) {
    base->lib_Node.ln_Name = const_cast<char*>("classic.library");
    base->lib_Version = 68;
    return base;
}
// The marker in front says how the entries are stored. Then come open, close, expunge and the
// reserved slot, in that order, and -1 ends the table.
const APTR kClassicFunctions[] = {FUNCARRAY_32BIT_NATIVE, reinterpret_cast<APTR>(classicOpen),
                                  reinterpret_cast<APTR>(classicClose), reinterpret_cast<APTR>(classicExpunge),
                                  reinterpret_cast<APTR>(classicNull), reinterpret_cast<APTR>(-1)};
// In order: the size of the base, the vectors, no table of initial data, and the init function.
const AutoInitTable kClassicTable = {sizeof(Library) + 8, kClassicFunctions, nullptr, reinterpret_cast<APTR>(classicInit)};
Resident g_classicTag = {RTC_MATCHWORD, &g_classicTag, nullptr, RTF_AUTOINIT, 68, NT_LIBRARY, 0,
                         const_cast<char*>("classic.library"), const_cast<char*>("classic.library 68.1"),
                         const_cast<AutoInitTable*>(&kClassicTable)};

TEST_F(LibraryTest, AClassicResidentGetsItsBaseInA6AndTheVersionInD0) {
    g_classicOpens = 0;
    AddResidentModule(&g_classicTag);
    Library* lib = OpenLibrary("classic.library", 67);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(g_classicA6, reinterpret_cast<IPTR>(lib));
    EXPECT_EQ(g_classicD0, 67u);
    // At least the four vectors of the table lie below the base; classicExpunge uses this size to
    // find the start of the block.
    EXPECT_GE(lib->lib_NegSize, 4 * LIB_VECTSIZE);
    EXPECT_EQ(reinterpret_cast<IPTR>(lib) % 16, 0u);
    EXPECT_EQ(TypeOfMem(lib), MEMF_PUBLIC | MEMF_FAST);
    CloseLibrary(lib);
    EXPECT_TRUE(loaded("classic.library"));
    // The count is 0, so classicExpunge frees the library at once and the next open builds it
    // again.
    RemLibrary(lib);
    EXPECT_FALSE(loaded("classic.library"));
    lib = OpenLibrary("classic.library", 0);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(g_classicOpens, 2);
    CloseLibrary(lib);
    RemLibrary(lib);
}

TEST_F(LibraryTest, BadResidentTagsAndCreationTagsMakeNothing) {
    Resident bad = g_classicTag;  // its match tag does not point to itself
    EXPECT_EQ(InitResident(&bad, 0), nullptr);
    EXPECT_EQ(InitResident(nullptr, 0), nullptr);
    // Four bytes cannot hold a Library, so the creation is refused.
    const TagItem tooSmall[] = {{CLT_DataSize, 4}, {TAG_DONE, 0}};
    EXPECT_EQ(CreateLibrary(tooSmall), nullptr);
    // The size is valid here; the creation fails because the init function returns null.
    const TagItem refused[] = {{CLT_DataSize, sizeof(Library)},
                               {CLT_InitFunc, reinterpret_cast<IPTR>(+[](Library*, BPTR, ExecBase*) -> Library* { return nullptr; })},
                               {TAG_DONE, 0}};
    EXPECT_EQ(CreateLibrary(refused), nullptr);
}

}  // namespace
