/*
 * Brings the host platform up and down around tests and checks for exec blocks left behind. Start
 * and stop share three globals: the DOS tree, the opened library and whether the clock was made
 * virtual. Start builds from the platform up to the library and stop undoes it in reverse, so the
 * accessors are meant for the time between. Two googletest environments tie these steps, or the
 * bare platform's, to a whole program run.
 */
#include "common/platform.h"

#include <memory>

#include "dos/hostdos.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "host/platform.h"
#include "testkit/clock.h"

namespace {

std::unique_ptr<DosRoot> g_root;
Library* g_library = nullptr;
bool g_clock_virtual = false;

class RunEnvironment : public ::testing::Environment {
public:
    explicit RunEnvironment(const TestPlatform& setup) : setup_(setup) {}
    void SetUp() override { test_platform_start(setup_); }
    void TearDown() override { test_platform_stop(); }

private:
    // A copy, since the setup passed at registration may be a temporary that is gone by the time
    // SetUp runs.
    TestPlatform setup_;
};

class BareEnvironment : public ::testing::Environment {
public:
    explicit BareEnvironment(bool start) : start_(start) {}
    void SetUp() override {
        if (start_) host_platform_start();
    }
    void TearDown() override { host_platform_stop(); }

private:
    bool start_;
};

}  // namespace

void test_platform_start(const TestPlatform& setup) {
    host_platform_start();
    g_root = std::make_unique<DosRoot>(setup.disk_in_df0);
    // ASSERT returns from this function at once, so after a failed tree neither prepare nor
    // install runs.
    ASSERT_TRUE(g_root->ok()) << "no DOS tree";
    if (setup.prepare) setup.prepare(*g_root);
    if (setup.install) setup.install();
    if (setup.virtual_clock) testkit_clock_virtual();
    g_clock_virtual = setup.virtual_clock;
    if (setup.open_library) {
        g_library = test_open_library();
        ASSERT_NE(g_library, nullptr) << "zarn5.library did not open";
    }
}

void test_platform_stop() {
    // Closed while the DOS tree and the platform still exist; null when the start opened no
    // library or ended before that step.
    if (g_library) CloseLibrary(g_library);
    g_library = nullptr;
    if (g_clock_virtual) testkit_clock_real();
    g_clock_virtual = false;
    g_root.reset();
    host_platform_stop();
}

bool test_platform_for_run(const TestPlatform& setup) {
    ::testing::AddGlobalTestEnvironment(new RunEnvironment(setup));
    return true;
}

bool test_platform_stop_after_run(bool start_before_first) {
    ::testing::AddGlobalTestEnvironment(new BareEnvironment(start_before_first));
    return true;
}

DosRoot& test_dos_root() { return *g_root; }

Library* test_library() { return g_library; }

Library* test_open_library() { return OpenLibrary("zarn5.library", 68); }

bool test_mount_fonts() {
    // The assign is tried only once the volume it points to is mounted.
    return host_dos_mount_device("FNTS", "BuiltFonts", ZARN_FONTS_DIR) && host_dos_assign("FONTS", "BuiltFonts:");
}

void test_unmount_fonts() {
    host_dos_unmount("FONTS");
    host_dos_unmount("FNTS");
}

void test_define_text_libraries() {
    host_platform_start();
    host_utility_register();
    host_dos_register();
    host_locale_register();
    host_timer_register();
    host_console_register();
}

ExecBlocks::ExecBlocks() : account_(host_account_open()) {}

ExecBlocks::~ExecBlocks() { host_account_close(account_); }

::testing::AssertionResult ExecBlocks::all_back() const {
    const long left = host_account_blocks(account_);
    if (left == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << left << " exec blocks left behind";
}
