/*
 * Runs its tests on one DOS tree shared through suite_root(), so files stay in T: until a test
 * removes or overwrites them. Injected failures are cleared before and after a test, and an
 * account opened in SetUp must hold no blocks once TearDown has closed it.
 */
#include "more_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "common/platform.h"
#include "host/platform.h"
#include "libraries/zarn5/install.h"


namespace {
// The constant exists for its initializer, which sets up the platform with zarn5_install.
const bool g_platform = test_platform_for_run({.install = zarn5_install, .open_library = true});
}  // namespace

DosRoot& suite_root() { return test_dos_root(); }

void MoreFilesTest::SetUp() {
    host_reset_allocation_failures();
    host_dos_reset_failures();
    account_ = host_account_open();
}

void MoreFilesTest::TearDown() {
    host_dos_reset_failures();
    host_reset_allocation_failures();
    host_account_close(account_);
    EXPECT_EQ(host_account_blocks(account_), 0) << "the test left exec memory behind";
}

void MoreFilesTest::put(const std::string& name, const Bytes& bytes) {
    ASSERT_TRUE(suite_root().write_host("Ram/T/" + name, bytes));
}

Bytes MoreFilesTest::get(const std::string& name) { return suite_root().read_host("Ram/T/" + name); }

bool MoreFilesTest::exists(const std::string& name) {
    struct stat st;
    return stat(suite_root().host("Ram/T/" + name).c_str(), &st) == 0;
}

void MoreFilesTest::remove(const std::string& name) { unlink(suite_root().host("Ram/T/" + name).c_str()); }

void MoreFilesTest::set_env(const std::string& name, const char* text) {
    std::string file = "Ram/Env/" + name;
    if (!text) {
        unlink(suite_root().host(file).c_str());
        return;
    }
    // Makes the last directory only: "a/b" needs Ram/Env/a. The result is ignored, as the
    // directory may exist already.
    mkdir(suite_root().host(file.substr(0, file.rfind('/'))).c_str(), 0755);
    ASSERT_TRUE(suite_root().write_host(file, text));
}
