// The MorphOS style frame's stack guard around the first open and the last close.
#include "frame_fixture.h"

#ifdef ZARN_TEST_FRAME_MORPHOS
#include "frame/frame_morphos.h"

namespace {

struct Seen {
    int calls = 0;
    bool on_guard_stack = false;
    StackSwapStruct stack{};  // a copy: the record is freed when the routine is done
} g_seen;

LONG watch(LibraryHeader*) {
    ++g_seen.calls;
    if (const StackSwapStruct* s = zarn_frame::current_guard_stack()) {
        g_seen.on_guard_stack = true;
        g_seen.stack = *s;
    }
    return 0x12345;
}

class StackGuard : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        g_seen = {};
    }
    void TearDown() override {
        zarn_frame::clear_stack_figure_override();
        host_reset_allocation_failures();
        FrameTest::TearDown();
    }
};

}  // namespace

TEST_F(StackGuard, AmpleStackCallsDirectly) {
    // Host threads always have ample stack: the direct path is the normal one.
    EXPECT_GE(zarn_frame::task_stack_figure(FindTask(nullptr)), zarn_frame::kGuardStackSize);
    zarn_frame::set_stack_figure_override(512);
    EXPECT_EQ(zarn_frame::frame_run_guarded(watch, nullptr), 0x2345) << "16 bits, sign-extended";
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_FALSE(g_seen.on_guard_stack);
}

TEST_F(StackGuard, SmallStackRunsOnA512ByteStack) {
    zarn_frame::set_stack_figure_override(511);
    size_t blocks = host_allocated_blocks();
    EXPECT_EQ(zarn_frame::frame_run_guarded(watch, nullptr), 0x12345);
    ASSERT_TRUE(g_seen.on_guard_stack);
    auto* lower = static_cast<UBYTE*>(g_seen.stack.stk_Lower);
    EXPECT_EQ(g_seen.stack.stk_Upper, reinterpret_cast<IPTR>(lower + 512));
    EXPECT_EQ(g_seen.stack.stk_Pointer, lower + 512);
    EXPECT_EQ(zarn_frame::current_guard_stack(), nullptr);
    EXPECT_EQ(host_allocated_blocks(), blocks) << "stack and record freed";
}

TEST_F(StackGuard, AllocationFailuresGiveZeroWithoutRunning) {
    zarn_frame::set_stack_figure_override(100);
    size_t blocks = host_allocated_blocks();
    host_fail_allocations(1);  // the record
    EXPECT_EQ(zarn_frame::frame_run_guarded(watch, nullptr), 0);
    host_fail_allocations(1, 1);  // the stack, after the record
    EXPECT_EQ(zarn_frame::frame_run_guarded(watch, nullptr), 0);
    EXPECT_EQ(g_seen.calls, 0);
    EXPECT_EQ(host_allocated_blocks(), blocks);
}

TEST_F(StackGuard, OpenAndCloseGoThroughTheGuard) {
    zarn_frame::set_stack_figure_override(64);
    Library* lib = OpenLibrary(kLibName, 68);
    ASSERT_NE(lib, nullptr);
    EXPECT_NE(user_data(lib), nullptr);

    // The tear-down cannot get its stack: nothing was torn down, so the library still says
    // it is initialised, and the next open does not set everything up a second time. (By size:
    // the library's low-memory handler has exec retry a single failed allocation.)
    host_fail_allocation_size(sizeof(StackSwapStruct));
    EXPECT_EQ(close_direct(lib), 0u);
    EXPECT_EQ(header(lib)->initialized, 1);
    LibData* data = user_data(lib);
    EXPECT_NE(data, nullptr);
    host_reset_allocation_failures();
    ASSERT_EQ(OpenLibrary(kLibName, 68), lib);
    EXPECT_EQ(user_data(lib), data);
    CloseLibrary(lib);
    EXPECT_EQ(user_data(lib), nullptr);

    // A first open that cannot get its stack fails cleanly.
    host_fail_allocation_size(sizeof(StackSwapStruct));
    EXPECT_EQ(OpenLibrary(kLibName, 68), nullptr);
    EXPECT_EQ(lib->lib_OpenCnt, 0);
}

#endif
