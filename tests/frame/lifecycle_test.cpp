// Creation, open, close and expunge, observed through what the first open really does (the
// global record in ml_UserData, dos.library opened) and what the library hands back.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "frame_fixture.h"
#ifdef ZARN_TEST_FRAME_OS4
#include "frame/frame_os4.h"
#endif

class Lifecycle : public FrameTest {};

// The base as the creation leaves it, before exec lists it (listing sums the library).
Library* create_unlisted(BPTR segList) {
#ifdef ZARN_TEST_FRAME_OS4
    TagItem tags[] = {{CLT_Seglist, segList}, {TAG_MORE, reinterpret_cast<IPTR>(zarn_frame::creation_tags())}};
    return CreateLibrary(tags);
#else
    auto* init = static_cast<const AutoInitTable*>(zarn5_resident()->rt_Init);
    return MakeLibrary(init->ai_Functions, nullptr, init->ai_InitFunc, init->ai_DataSize, segList);
#endif
}

TEST_F(Lifecycle, CreationFillsTheNode) {
    Library* made = create_unlisted(kSegList);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->lib_Flags, 6);
    EXPECT_EQ(find_loaded(kLibName), nullptr);
    EXPECT_EQ(expunge_direct(made), kSegList) << "never opened: deleted at once";

    Library* lib = load_with_seglist();
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(find_loaded(kLibName), lib);
    EXPECT_EQ(lib->lib_Node.ln_Type, NT_LIBRARY);
    EXPECT_EQ(lib->lib_Node.ln_Pri, 0);
    EXPECT_EQ(lib->lib_Flags & (LIBF_SUMUSED | LIBF_DELEXP), LIBF_SUMUSED);
    EXPECT_EQ(lib->lib_Version, 68);
    EXPECT_EQ(lib->lib_Revision, 16);
    EXPECT_STREQ(UserLibName, "zarn5.library");
    EXPECT_EQ(std::string(UserLibID).rfind("$VER: zarn5.library 68.16 (", 0), 0u);
    EXPECT_STREQ(lib->lib_IdString, UserLibID + 6);
    EXPECT_EQ(lib->lib_OpenCnt, 0);
    EXPECT_EQ(header(lib)->initialized, 0);
    EXPECT_EQ(header(lib)->segList, kSegList);
    EXPECT_EQ(header(lib)->sysBase, SysBase);
    EXPECT_EQ(user_data(lib), nullptr);
}

TEST_F(Lifecycle, FirstOpenOnceLastCloseOnce) {
    UWORD dos = dos_open_count();
    Library* a = OpenLibrary(kLibName, 68);
    ASSERT_NE(a, nullptr);
    LibData* data = user_data(a);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(header(a)->initialized, 1);
    EXPECT_EQ(dos_open_count(), dos + 1);

    Library* b = OpenLibrary(kLibName, 68);
    EXPECT_EQ(b, a);
    EXPECT_EQ(a->lib_OpenCnt, 2);
    EXPECT_EQ(user_data(a), data) << "the second open only counts";
    EXPECT_EQ(dos_open_count(), dos + 1);

    EXPECT_EQ(close_direct(a), 0u);
    EXPECT_EQ(user_data(a), data) << "no tear-down before the last close";
    EXPECT_EQ(header(a)->initialized, 1);

    EXPECT_EQ(close_direct(a), 0u) << "no expunge was asked for";
    EXPECT_EQ(user_data(a), nullptr);
    EXPECT_EQ(header(a)->initialized, 0);
    EXPECT_EQ(dos_open_count(), dos);
    EXPECT_EQ(find_loaded(kLibName), a) << "the library stays loaded";

    EXPECT_EQ(close_direct(a), 0u) << "a close nobody opened changes nothing";
    EXPECT_EQ(a->lib_OpenCnt, 0);

    // Open again after the last close: the whole first open runs again.
    ASSERT_EQ(OpenLibrary(kLibName, 68), a);
    EXPECT_NE(user_data(a), nullptr);
    EXPECT_EQ(dos_open_count(), dos + 1);
    CloseLibrary(a);
    EXPECT_EQ(dos_open_count(), dos);
}

TEST_F(Lifecycle, OpenRefusesNewerVersion) { EXPECT_EQ(OpenLibrary(kLibName, 69), nullptr); }

TEST_F(Lifecycle, ExpungeWhileOpenWaitsForTheLastClose) {
    Library* lib = load_with_seglist();
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(OpenLibrary(kLibName, 68), lib);
    ASSERT_EQ(OpenLibrary(kLibName, 68), lib);

    EXPECT_EQ(expunge_direct(lib), 0u);
    EXPECT_EQ(find_loaded(kLibName), lib);
    EXPECT_NE(lib->lib_Flags & LIBF_DELEXP, 0);
    EXPECT_EQ(close_direct(lib), 0u);
    EXPECT_EQ(find_loaded(kLibName), lib);
    EXPECT_EQ(close_direct(lib), kSegList) << "the last close deletes and gives the segments back";
    EXPECT_EQ(find_loaded(kLibName), nullptr);
}

TEST_F(Lifecycle, OpenClearsAnExpungeRequest) {
    Library* lib = load_with_seglist();
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(OpenLibrary(kLibName, 68), lib);
    EXPECT_EQ(expunge_direct(lib), 0u);
    ASSERT_EQ(OpenLibrary(kLibName, 68), lib);
    EXPECT_EQ(lib->lib_Flags & LIBF_DELEXP, 0);
    EXPECT_EQ(close_direct(lib), 0u);
    EXPECT_EQ(close_direct(lib), 0u);
    EXPECT_EQ(find_loaded(kLibName), lib);

    // Closed and not in use: now an expunge deletes at once.
    EXPECT_EQ(expunge_direct(lib), kSegList);
    EXPECT_EQ(find_loaded(kLibName), nullptr);
}

TEST_F(Lifecycle, SixtyEightKOpenCloseAndExpunge) {
    Library* lib = load_with_seglist();
    ASSERT_NE(lib, nullptr);
    Regs68k regs{};
    regs.d[0] = 68;
    EXPECT_EQ(CallLVO(lib, LVO_LIB_OPEN, regs), reinterpret_cast<IPTR>(lib));
    EXPECT_EQ(lib->lib_OpenCnt, 1);
    regs = {};
    EXPECT_EQ(CallLVO(lib, LVO_LIB_CLOSE, regs), 0u);
    EXPECT_EQ(lib->lib_OpenCnt, 0);
    EXPECT_EQ(user_data(lib), nullptr);

    regs = {};
    IPTR expunged = CallLVO(lib, LVO_LIB_EXPUNGE, regs);
    if (frame_is_os4()) {
        EXPECT_EQ(expunged, 0u) << "a 68k Expunge never removes the library";
        EXPECT_EQ(find_loaded(kLibName), lib);
    } else {
        EXPECT_EQ(expunged, kSegList) << "the function table's Expunge is the frame's";
        EXPECT_EQ(find_loaded(kLibName), nullptr);
    }
}

TEST_F(Lifecycle, FailedFirstOpenLeavesNothingCounted) {
    UWORD dos = dos_open_count();
    host_fail_open("dos.library", 1);
    EXPECT_EQ(OpenLibrary(kLibName, 68), nullptr);
    Library* lib = find_loaded(kLibName);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->lib_OpenCnt, 0) << "a caller that got NULL never closes";
    EXPECT_EQ(header(lib)->initialized, 0);
    EXPECT_EQ(user_data(lib), nullptr);
    EXPECT_EQ(dos_open_count(), dos);

    // The next open tries again, and its close still reaches the tear-down.
    ASSERT_EQ(OpenLibrary(kLibName, 68), lib);
    EXPECT_NE(user_data(lib), nullptr);
    CloseLibrary(lib);
    EXPECT_EQ(user_data(lib), nullptr);
    EXPECT_EQ(dos_open_count(), dos);
}

TEST_F(Lifecycle, ExpungeWhileInitialisedWithoutOpenersStaysPending) {
    // The launcher holds a count of its own and drops it itself; an expunge that finds the
    // count at 0 while the first open is still in force must not delete under it.
    Library* lib = load_with_seglist();
    ASSERT_EQ(OpenLibrary(kLibName, 68), lib);
    lib->lib_OpenCnt++;  // the launcher's own reference
    EXPECT_EQ(close_direct(lib), 0u);
    lib->lib_OpenCnt--;  // ... released by the launcher: no close runs
    EXPECT_EQ(expunge_direct(lib), 0u);
    EXPECT_EQ(find_loaded(kLibName), lib);
    EXPECT_NE(lib->lib_Flags & LIBF_DELEXP, 0);
    EXPECT_EQ(header(lib)->initialized, 1);

    // The next open and its close complete the cycle; closed, the library can go.
    ASSERT_EQ(OpenLibrary(kLibName, 68), lib);
    EXPECT_EQ(close_direct(lib), 0u);
    EXPECT_EQ(user_data(lib), nullptr);
    EXPECT_EQ(expunge_direct(lib), kSegList);
}

TEST_F(Lifecycle, ConcurrentFirstOpensRunItOnce) {
    UWORD dos = dos_open_count();
    constexpr int kThreads = 4;
    std::atomic<int> ready{0};
    std::vector<Library*> got(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            got[i] = OpenLibrary(kLibName, 68);
        });
    for (auto& t : threads) t.join();
    Library* lib = find_loaded(kLibName);
    ASSERT_NE(lib, nullptr);
    for (Library* g : got) EXPECT_EQ(g, lib);
    EXPECT_EQ(lib->lib_OpenCnt, kThreads);
    EXPECT_EQ(dos_open_count(), dos + 1) << "one first open";
    for (int i = 0; i < kThreads; ++i) CloseLibrary(lib);
    EXPECT_EQ(dos_open_count(), dos);
    EXPECT_EQ(user_data(lib), nullptr);
}

TEST(LibraryFile, RunAsProgramFails) { EXPECT_EQ(zarn5_main(), 20); }

namespace {
// What exec keeps for loaded libraries is freed when the platform stops after the last test.
const bool g_platform = test_platform_stop_after_run();
}
