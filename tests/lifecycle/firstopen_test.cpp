/*
 * Opens and closes the library for real and checks what its first open sets up and its last close
 * takes away. Most tests first record the system libraries' open counts, or the host's allocated
 * blocks, and compare them again after a close or a failed open. The host's knobs make a chosen
 * open, allocation or version go wrong; they are global, so the fixture resets them around each
 * test. Where blocks are counted, a warm-up open comes first and the launcher must have ended, or
 * loaded libraries and its thread would look like leaks.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/fault_sweep.h"
#include "common/library_suite.h"
#include "core/libdata.h"
#include "core/memhandles.h"
#include "dos/dos.h"
#include "dos/hostdos.h"
#include "dos/var.h"
#include "exec/host.h"
#include "libraries/zarn5/install.h"
#include "lifecycle/firstopen.h"
#include "host/platform.h"
#include "testkit/dosroot.h"

namespace {

// The order matters: the tests expect the libraries to be opened from first to last and closed
// from last to first. A library opened additionally by the first open belongs here at its place in
// that sequence.
const char* const kSystemLibraries[] = {
    "dos.library",       "utility.library",  "graphics.library",  "intuition.library", "gadtools.library",
    "asl.library",       "layers.library",   "diskfont.library",  "icon.library",      "workbench.library",
    "datatypes.library", "rexxsyslib.library", "locale.library",
};

// Forbid keeps other tasks from changing exec's list during the search. The result is null when
// the library is not in memory, and the pointer is no longer protected once Permit has run.
Library* listed(const char* name) {
    Forbid();
    Library* lib = reinterpret_cast<Library*>(FindName(&SysBase->LibList, name));
    Permit();
    return lib;
}

// A library that is not in memory counts as 0, the same as one that is loaded but closed, so
// loading alone does not disturb a comparison of counts.
UWORD open_count(const char* name) {
    Library* lib = listed(name);
    return lib ? lib->lib_OpenCnt : 0;
}

// The open counts of the system libraries while the library is closed (the host platform keeps
// some of them open for itself).
std::map<std::string, UWORD> closed_counts() {
    std::map<std::string, UWORD> counts;
    for (const char* name : kSystemLibraries) counts[name] = open_count(name);
    return counts;
}

// Takes a library out of memory, so that a version knob applies to its next creation.
void unload(const char* name) {
    if (Library* lib = listed(name)) RemLibrary(lib);
}

// Records the order in which system libraries are opened and closed, through their own vectors.
struct CallRecorder {
    // Static, because a library vector is a plain function that receives only the registers and
    // has no place for an object pointer.
    static inline std::vector<std::string> calls;
    // The original open and close vectors under their library's base, which is how the
    // replacements find what to call.
    static inline std::map<Library*, std::pair<Vector68k, Vector68k>> saved;

    // Register A6 holds the library base in a library call. The entry is written before the
    // original vector runs, so an open that then fails is recorded too.
    static IPTR open_vector(Regs68k* regs) {
        auto* lib = reinterpret_cast<Library*>(regs->a[6]);
        calls.push_back(std::string("open ") + lib->lib_Node.ln_Name);
        return saved[lib].first(regs);
    }
    // The name is copied before the original close runs, since a close may end in the library
    // being expunged.
    static IPTR close_vector(Regs68k* regs) {
        auto* lib = reinterpret_cast<Library*>(regs->a[6]);
        calls.push_back(std::string("close ") + lib->lib_Node.ln_Name);
        return saved[lib].second(regs);
    }
    // The library must already be in memory. Attach it once between two calls of detach_all: a
    // second time would save the recorder as the original vector, and the next call would recurse
    // without end.
    static void attach(const char* name) {
        Library* lib = listed(name);
        ASSERT_NE(lib, nullptr) << name;
        auto old_open = reinterpret_cast<Vector68k>(SetFunction(lib, LVO_LIB_OPEN, (APTR)open_vector));
        auto old_close = reinterpret_cast<Vector68k>(SetFunction(lib, LVO_LIB_CLOSE, (APTR)close_vector));
        saved[lib] = {old_open, old_close};
    }
    // The vectors go back before the map is cleared, because a recorder still in place would find
    // no original to call. With nothing attached this does nothing, so TearDown can call it after
    // each test.
    static void detach_all() {
        for (auto& [lib, vectors] : saved) {
            SetFunction(lib, LVO_LIB_OPEN, (APTR)vectors.first);
            SetFunction(lib, LVO_LIB_CLOSE, (APTR)vectors.second);
        }
        saved.clear();
        calls.clear();
    }
};

class FirstOpen : public LibraryInstalledSuite {
protected:
    void SetUp() override {
        host_reset_knobs();
        host_reset_allocation_failures();
    }
    // Runs after a failed assertion as well, so neither a replaced vector nor a forced failure
    // reaches the next test.
    void TearDown() override {
        CallRecorder::detach_all();
        host_reset_knobs();
        host_reset_allocation_failures();
    }

    // Closes the library and waits until its launcher has really ended, so that counts of what
    // is left are not taken while the launcher's thread is still on its way out.
    static void close_zarn(MyLibrary* base) {
        CloseLibrary(&base->ml_Lib);
        ASSERT_TRUE(host_wait_tasks(0, 5000));
    }
    static MyLibrary* open_zarn() { return reinterpret_cast<MyLibrary*>(test_open_library()); }
    static void set_switch(const char* name, const char* value) {
        // A size of -1 tells SetVar to take the value up to its NUL, so an empty text still
        // creates the variable. It is global because the library's open runs outside this test's
        // local variables.
        ASSERT_NE(SetVar(name, value, -1, GVF_GLOBAL_ONLY), 0) << name;
    }
    static void clear_switch(const char* name) { DeleteVar(name, GVF_GLOBAL_ONLY); }
};

TEST_F(FirstOpen, BuildsTheRecordAndTearsItDown) {
    const auto before = closed_counts();
    MyLibrary* base = open_zarn();
    ASSERT_NE(base, nullptr);
    LibData* data = base->ml_UserData;
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(zarnlibbase_global, base);
    EXPECT_EQ(data->zarn_base, base);
    EXPECT_EQ(data->popup_delay, 10);
    EXPECT_EQ(data->NewIconsFlags, 1u);
    EXPECT_EQ(data->NewIconsPrecision, 16);
    EXPECT_NE(data->TimerBase, nullptr);
    EXPECT_NE(topaz_font, nullptr);
    EXPECT_EQ(data->dos_base, listed("dos.library"));

    struct HandleCase {
        APTR handle;
        ULONG puddle, thresh, flags, type;
    };
    // In each row the threshold is half the puddle size, for example 652 of 1304. Only the chip
    // memory handle asks for MEMF_CHIP, and only the list handle goes without the lock flag.
    const HandleCase handles[] = {
        {data->memory, 1304, 652, MEMHF_CLEAR | MEMHF_LOCKED, MEMF_CLEAR},
        {data->dos_list_memory, 1048, 524, MEMHF_CLEAR, MEMF_CLEAR},
        {chip_memory, 4120, 2060, MEMHF_CLEAR | MEMHF_LOCKED, MEMF_CLEAR | MEMF_CHIP},
    };
    for (const HandleCase& c : handles) {
        auto* h = static_cast<MemHandle*>(c.handle);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->puddle_size, c.puddle);
        EXPECT_EQ(h->thresh_size, c.thresh);
        EXPECT_EQ(h->flags, c.flags);
        EXPECT_EQ(h->type, c.type);
    }
    // At least 1 and not exactly 1, since the host may hold some of them open for itself.
    for (const char* name : kSystemLibraries) EXPECT_GE(open_count(name), 1) << name;

    // The record and the globals have to be gone once the last user closes. The base is still read
    // afterwards, so this relies on the library staying in memory at an open count of zero.
    CloseLibrary(&base->ml_Lib);
    EXPECT_EQ(base->ml_UserData, nullptr);
    EXPECT_EQ(zarnlibbase_global, nullptr);
    EXPECT_EQ(chip_memory, nullptr);
    EXPECT_EQ(closed_counts(), before);
}

TEST_F(FirstOpen, OpensAndClosesTheSystemLibrariesInOrder) {
    MyLibrary* warm = open_zarn();  // loads every library once
    ASSERT_NE(warm, nullptr);
    CloseLibrary(&warm->ml_Lib);
    // Attaching needs the libraries in memory, which the warm-up open has seen to. It comes after
    // the warm-up's close so that only the second open is recorded.
    for (const char* name : kSystemLibraries) CallRecorder::attach(name);

    MyLibrary* base = open_zarn();
    ASSERT_NE(base, nullptr);
    std::vector<std::string> expected;
    for (const char* name : kSystemLibraries) expected.push_back(std::string("open ") + name);
    expected.push_back("open locale.library");  // once more, for the locale data
    EXPECT_EQ(CallRecorder::calls, expected);

    // Emptied so that the closes are compared on their own, without the 14 opens before them.
    CallRecorder::calls.clear();
    CloseLibrary(&base->ml_Lib);
    expected = {"close locale.library"};  // the locale data's, closed before the system libraries
    // The test and the decrement share one expression, so the unsigned index runs from 12 down to
    // 0 and stops without wrapping. Locale.library therefore appears twice in a row at the start.
    for (size_t i = std::size(kSystemLibraries); i-- > 0;) expected.push_back(std::string("close ") + kSystemLibraries[i]);
    EXPECT_EQ(CallRecorder::calls, expected);
}

TEST_F(FirstOpen, AnyLibraryFailingFailsTheOpenAndUndoesEverything) {
    MyLibrary* warm = open_zarn();
    ASSERT_NE(warm, nullptr);
    close_zarn(warm);
    // Taken only after the warm-up has been closed and its launcher has ended, so blocks held by
    // libraries that stay loaded are part of the baseline.
    const size_t blocks = host_allocated_blocks();
    const auto before = closed_counts();

    for (const char* failing : kSystemLibraries) {
        host_fail_open(failing, 1);
        EXPECT_EQ(open_zarn(), nullptr) << failing;
        // A failed open may have started the launcher already, so its thread must be gone before
        // counts and blocks are compared.
        ASSERT_TRUE(host_wait_tasks(0, 5000));
        EXPECT_EQ(closed_counts(), before) << failing;
        EXPECT_EQ(host_allocated_blocks(), blocks) << failing;
        EXPECT_EQ(zarnlibbase_global, nullptr);
        // Reset in each round, so that exactly one library is made to fail at a time.
        host_reset_knobs();
    }
    MyLibrary* base = open_zarn();
    ASSERT_NE(base, nullptr) << "a failed open does not spoil the next one";
    CloseLibrary(&base->ml_Lib);
}

TEST_F(FirstOpen, LaterFailuresUndoWhatWasSetUp) {
    MyLibrary* warm = open_zarn();
    ASSERT_NE(warm, nullptr);
    close_zarn(warm);
    const size_t blocks = host_allocated_blocks();
    const auto before = closed_counts();

    // The failure is selected by size, which reaches the record without depending on how many
    // allocations come before it.
    host_fail_allocation_size(sizeof(LibData));
    EXPECT_EQ(open_zarn(), nullptr) << "no record";
    // Lifted before the timer case, or the open would fail at the record again and never get as
    // far as the timer.
    host_reset_allocation_failures();

    host_fail_open("timer.device", 1);
    EXPECT_EQ(open_zarn(), nullptr) << "no timer";
    host_reset_knobs();
    ASSERT_TRUE(host_wait_tasks(0, 5000));

    EXPECT_EQ(closed_counts(), before);
    EXPECT_EQ(host_allocated_blocks(), blocks);
}

// Whichever allocation or DOS call fails during the first open, the open fails and leaves
// nothing behind, or succeeds whole.
TEST_F(FirstOpen, EveryFailureDuringTheFirstOpenIsUndone) {
    MyLibrary* warm = open_zarn();
    ASSERT_NE(warm, nullptr);
    close_zarn(warm);
    const auto before = closed_counts();
    // One round of the sweep. It returns whether the open succeeded, and in both outcomes the same
    // end state is required: no global base and the old open counts.
    auto first_open = [&] {
        MyLibrary* base = open_zarn();
        sweep_end_faults();  // the sweep is over the open; the close has a test of its own
        if (base) {
            EXPECT_NE(base->ml_UserData, nullptr);
            CloseLibrary(&base->ml_Lib);
        }
        EXPECT_TRUE(host_wait_tasks(0, 5000));
        EXPECT_EQ(zarnlibbase_global, nullptr);
        EXPECT_EQ(closed_counts(), before);
        return base != nullptr;
    };
    for (FaultKind kind : kEveryFaultKind) {
        SweepResult result = sweep_faults(kind, first_open);
        // Only this kind must make at least one open fail, which proves that the sweep reaches the
        // open. The others may be survived, so nothing is demanded of their count.
        if (kind == FaultKind::AllocationsFromNth) {
            EXPECT_GT(result.failures, 0);
        }
    }
}

TEST_F(FirstOpen, StartupSwitches) {
    struct Case {
        const char* name;
        const char* value;  // NULL: absent
        ULONG flag;
        ULONG cache;        // expected ft_cache_max when the flag is the cache's
    };
    // The variable's presence sets the flag, whatever its text, even an empty one. For the cache
    // size, 5, 0, -5 and "lots" all end at 10 while 25 is kept, so 10 is both the lower bound and
    // the result for text that is no number.
    const Case cases[] = {
        {"zarn/FiletypeCache", "5", LIBDF_FT_CACHE, 10},  {"zarn/FiletypeCache", "0", LIBDF_FT_CACHE, 10},
        {"zarn/FiletypeCache", "lots", LIBDF_FT_CACHE, 10}, {"zarn/FiletypeCache", "25", LIBDF_FT_CACHE, 25},
        {"zarn/FiletypeCache", "-5", LIBDF_FT_CACHE, 10}, {"zarn/DOSPatch", "", LIBDF_DOS_PATCH, 0},
        {"zarn/3DLook", "x", LIBDF_3DLOOK, 0},           {"zarn/OuEstLeMinibar", "1", LIBDF_NOSTIPPLE, 0},
    };
    for (const Case& c : cases) {
        set_switch(c.name, c.value);
        MyLibrary* base = open_zarn();
        ASSERT_NE(base, nullptr);
        LibData* data = base->ml_UserData;
        EXPECT_EQ(data->flags & c.flag, c.flag) << c.name << "=" << c.value;
        if (c.flag == LIBDF_FT_CACHE) {
            EXPECT_EQ(data->ft_cache_max, c.cache) << c.value;
        }
        CloseLibrary(&base->ml_Lib);
        // Removed before the next case, so that each open sees one switch and the final open sees
        // none.
        clear_switch(c.name);
    }
    MyLibrary* base = open_zarn();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->ml_UserData->flags & (LIBDF_FT_CACHE | LIBDF_DOS_PATCH | LIBDF_3DLOOK | LIBDF_NOSTIPPLE), 0u)
        << "absent switches leave their flags clear";
    CloseLibrary(&base->ml_Lib);
}

TEST_F(FirstOpen, IconLibraryVersionDecidesNewIcons) {
    for (UWORD version : {UWORD(43), UWORD(44)}) {
        // Both must leave memory in each round: a version knob applies only when a library is
        // created, and a newicon.library left from the round with 43 would spoil the check for 44.
        unload("icon.library");
        unload("newicon.library");
        host_set_library_version("icon.library", version);
        MyLibrary* base = open_zarn();
        ASSERT_NE(base, nullptr);
        if (version >= 44) {
            EXPECT_TRUE(base->ml_UserData->flags & LIBDF_USING_OS35);
            EXPECT_EQ(listed("newicon.library"), nullptr) << "newicon is never opened";
            EXPECT_EQ(NewIconBase, nullptr);
        } else {
            EXPECT_FALSE(base->ml_UserData->flags & LIBDF_USING_OS35);
            EXPECT_NE(NewIconBase, nullptr);
            EXPECT_EQ(base->ml_UserData->new_icon_base, NewIconBase);
        }
        CloseLibrary(&base->ml_Lib);
        EXPECT_EQ(open_count("newicon.library"), 0);
    }
    // The copy made as version 44 must not stay in memory for later tests, because resetting the
    // knob does not change a library already created.
    unload("icon.library");
}

TEST_F(FirstOpen, CybergraphicsOnlyWhenAlreadyLoaded) {
    unload("cybergraphics.library");
    MyLibrary* base = open_zarn();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(CyberGfxBase, nullptr);
    EXPECT_EQ(listed("cybergraphics.library"), nullptr) << "never loaded from disk";
    CloseLibrary(&base->ml_Lib);

    // The test's own open keeps the library in memory, which is the condition for the next first
    // open to pick it up.
    Library* cyber = OpenLibrary("cybergraphics.library", 0);
    ASSERT_NE(cyber, nullptr);
    base = open_zarn();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(CyberGfxBase, cyber);
    CloseLibrary(&base->ml_Lib);
    // The one open left is the test's own, so the library has given its open back.
    EXPECT_EQ(cyber->lib_OpenCnt, 1);
    CloseLibrary(cyber);
}

TEST_F(FirstOpen, LibraryFlags) {
    MyLibrary* base = open_zarn();
    ASSERT_NE(base, nullptr);
    // Cleared so that the values below do not depend on what the startup found. The rule checked
    // is new = (old without mask) | flags, with the old value returned: 0x04 with flags 0x20 and
    // mask 0 gives 0x24.
    base->ml_UserData->flags = 0;
    EXPECT_EQ(L_SetLibraryFlags(0x10, 0x10), 0u);
    EXPECT_EQ(L_GetLibraryFlags(), 0x10u);
    EXPECT_EQ(L_SetLibraryFlags(0, 0x10), 0x10u);
    EXPECT_EQ(L_GetLibraryFlags(), 0u);
    L_SetLibraryFlags(0x04, 0);
    EXPECT_EQ(L_SetLibraryFlags(0x20, 0), 0x04u) << "flags outside the mask are set, nothing cleared";
    EXPECT_EQ(L_GetLibraryFlags(), 0x24u);
    CloseLibrary(&base->ml_Lib);
}

TEST_F(FirstOpen, MemoryHandlerOnlySignals) {
    MyLibrary* base = open_zarn();
    ASSERT_NE(base, nullptr);
    LibData* data = base->ml_UserData;
    EXPECT_EQ(data->low_mem_handler.is_Node.ln_Pri, 50);
    EXPECT_STREQ(data->low_mem_handler.is_Node.ln_Name, "zarn memhandler");

    // The handler is called directly, with the request in A0 and its data in A1 as exec passes
    // them. A first call asks exec to try again; a recycled one reports nothing done, which lets
    // exec move on instead of asking forever.
    MemHandlerData request = {1000, 0, MEMHF_RECYCLE};
    Regs68k regs = {};
    regs.a[0] = reinterpret_cast<IPTR>(&request);
    regs.a[1] = reinterpret_cast<IPTR>(data);
    EXPECT_EQ(low_mem_handler(&regs), static_cast<IPTR>(MEM_DID_NOTHING));
    request.memh_Flags = 0;
    EXPECT_EQ(low_mem_handler(&regs), static_cast<IPTR>(MEM_TRY_AGAIN));
    EXPECT_EQ(host_low_memory(1000, 0), MEM_TRY_AGAIN) << "installed with exec";
    CloseLibrary(&base->ml_Lib);

    // Exec 37 has no memory handlers, so the node is left unfilled and its priority stays 0
    // instead of 50. TearDown takes the version back.
    host_set_exec_version(37);
    base = open_zarn();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->ml_UserData->low_mem_handler.is_Node.ln_Pri, 0) << "older exec: no handler";
    CloseLibrary(&base->ml_Lib);
}

}  // namespace
