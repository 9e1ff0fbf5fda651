/*
 * Ties a test to the DOS tree in root_ and to an account of the exec memory it takes. SetUp clears
 * injected failures and locks T: once before it opens the account, so what DOS makes on first use
 * is not counted; TearDown closes the account and expects no blocks left in it. The helpers look
 * at T: through host files, except protection, which goes through a DOS lock.
 */
#include "files_fixture.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

void FilesTest::SetUp() {
    ASSERT_TRUE(root_.ok());
    host_reset_allocation_failures();
    host_dos_reset_failures();
    // Things made once on first use (dos.library, the per-task DOS state) are not the test's.
    BPTR lock = Lock("T:", SHARED_LOCK);
    UnLock(lock);
    account_ = host_account_open();
}

void FilesTest::TearDown() {
    host_dos_reset_failures();
    host_reset_allocation_failures();
    host_account_close(account_);
    EXPECT_EQ(host_account_blocks(account_), 0) << "the test left exec memory behind";
}

bool FilesTest::exists(const std::string& name) const {
    struct stat st;
    return stat(root_.host("Ram/T/" + name).c_str(), &st) == 0;
}

std::string FilesTest::listing() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(root_.host("Ram/T").c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    std::string out;
    for (auto& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
}

LONG FilesTest::protection(const std::string& name) const {
    std::string p = path(name);
    BPTR lock = Lock(p.c_str(), SHARED_LOCK);
    if (!lock) return -1;
    FileInfoBlock fib;
    // A failed Examine gives -1 just as a failed Lock does.
    LONG result = Examine(lock, &fib) ? fib.fib_Protection : -1;
    UnLock(lock);
    return result;
}
