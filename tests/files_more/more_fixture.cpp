/*
 * Sets up the platform, one DOS tree and zarn5.library for the whole run, and gives each test file
 * helpers and an allocation check. The environment fills g_root before the first test, and the
 * helpers for T: and ENV: go through it, so they cannot be used earlier. SetUp opens an account
 * for each test, and TearDown expects no blocks left in it.
 */
#include "more_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "host/platform.h"
#include "libraries/zarn5/install.h"

namespace {
DosRoot* g_root = nullptr;
Library* g_zarn = nullptr;

class LibraryEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        host_platform_start();
        g_root = new DosRoot();
        ASSERT_TRUE(g_root->ok());
        zarn5_install();
        g_zarn = OpenLibrary("zarn5.library", 68);
        ASSERT_NE(g_zarn, nullptr);
    }
    void TearDown() override {
        // The library is null if SetUp stopped at a failed assertion.
        if (g_zarn) CloseLibrary(g_zarn);
        g_zarn = nullptr;
        delete g_root;
        g_root = nullptr;
        host_platform_stop();
    }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new LibraryEnvironment);
}  // namespace

DosRoot& suite_root() { return *g_root; }

void MoreFilesTest::SetUp() {
    host_reset_allocation_failures();
    host_dos_reset_failures();
    account_ = host_account_open();
}

void MoreFilesTest::TearDown() {
    // Ends injected failures even when a test returned early.
    host_dos_reset_failures();
    host_reset_allocation_failures();
    host_account_close(account_);
    EXPECT_EQ(host_account_blocks(account_), 0) << "the test left exec memory behind";
}

void MoreFilesTest::put(const std::string& name, const Bytes& bytes) {
    ASSERT_TRUE(g_root->write_host("Ram/T/" + name, bytes));
}

Bytes MoreFilesTest::get(const std::string& name) { return g_root->read_host("Ram/T/" + name); }

bool MoreFilesTest::exists(const std::string& name) {
    struct stat st;
    return stat(g_root->host("Ram/T/" + name).c_str(), &st) == 0;
}

void MoreFilesTest::remove(const std::string& name) { unlink(g_root->host("Ram/T/" + name).c_str()); }

void MoreFilesTest::set_env(const std::string& name, const char* text) {
    std::string file = "Ram/Env/" + name;
    if (!text) {
        unlink(g_root->host(file).c_str());
        return;
    }
    // Creates one level only: "zarn/PopUpDelay" needs Ram/Env/zarn. An existing directory is no
    // error here.
    mkdir(g_root->host(file.substr(0, file.rfind('/'))).c_str(), 0755);
    ASSERT_TRUE(g_root->write_host(file, text));
}
