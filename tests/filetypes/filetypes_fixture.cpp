/*
 * Keeps one platform, one DOS tree and one open library for the whole suite, while each test gets
 * its own allocation account. A match builds a handle, runs one program on it and frees it. SetUp
 * and TearDown bracket that work, so a block still held at the end fails the test.
 */
#include "filetypes_fixture.h"

#include <sys/stat.h>

#include "common/platform.h"
#include "libraries/zarn5/install.h"

void Filetypes::SetUpTestSuite() {
    test_platform_start({.install = zarn5_install, .open_library = true, .disk_in_df0 = true});
    root_ = &test_dos_root();
    base_ = test_library();
}

void Filetypes::TearDownTestSuite() {
    base_ = nullptr;
    root_ = nullptr;
    test_platform_stop();
}

void Filetypes::SetUp() {
    host_reset_allocation_failures();
    // DOS state made on first use is not the test's.
    BPTR lock = Lock("T:", SHARED_LOCK);
    UnLock(lock);
    account_ = host_account_open();
}

void Filetypes::TearDown() {
    // Failures still armed by a test that stopped early must not hit the cleanup below. The cache
    // is emptied before the account closes, or its blocks would count as left behind.
    host_reset_allocation_failures();
    L_ClearFiletypeCache();
    data()->flags &= ~ULONG(LIBDF_FT_CACHE);
    host_account_close(account_);
    EXPECT_EQ(host_account_blocks(account_), 0) << "the test left exec memory behind";
}

void Filetypes::cache_on(ULONG max) {
    data()->ft_cache_max = max;
    data()->flags |= LIBDF_FT_CACHE;
}

void Filetypes::make_dir(const std::string& name) { mkdir(root_->host("Ram/T/" + name).c_str(), 0755); }

int Filetypes::run(MatchHandle* handle, const Bytes& program, Cfg_Filetype* type) {
    TypeRecord own(program);
    // A caller's record replaces the local one, and then the program argument is not used.
    if (!type) type = &own.record;
    return L_MatchFiletype(handle, type) ? 1 : 0;
}

int Filetypes::match(const std::string& name, const Bytes& program, Cfg_Filetype* type) {
    // A name with a colon, such as "DF0:", is used as it stands; "abc" becomes "T:abc".
    std::string keep = name.find(':') == std::string::npos ? path(name) : name;
    MatchHandle* handle = L_GetMatchHandle(keep.data());
    if (!handle) return -1;
    int result = run(handle, program, type);
    L_FreeMatchHandle(handle);
    return result;
}

void Filetypes::expect_all(const std::string& name, std::initializer_list<ProgramCase> cases) {
    int row = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(match(name, c.program), c.expected) << name << ", row " << row;
        row++;
    }
}
