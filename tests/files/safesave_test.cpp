// Safe save: the old file stays until the new one is complete, whatever fails on the way.
#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <optional>

#include "common/fault_sweep.h"
#include "exec/exec.h"

#include "files_fixture.h"

namespace {
// A Close that closes the file and then reports an error, as a file system does when it cannot
// keep the last of the data (the host's failure injection would leave the file open instead).
struct FailingClose {
    static inline Vector68k real = nullptr;
    static inline int left = 0;
    static inline LONG error = 0;
    static IPTR close(Regs68k* regs) {
        IPTR result = real(regs);
        if (left <= 0) return result;
        left--;
        SetIoErr(error);
        return DOSFALSE;
    }
    FailingClose(int count, LONG code) {
        left = count;
        error = code;
        real = (Vector68k)SetFunction(host_dos_base(), LVO_Close, (APTR)&close);
    }
    ~FailingClose() { SetFunction(host_dos_base(), LVO_Close, (APTR)real); }
};

const Bytes kOldFile = form("ZARN", chunk("OLD!", "the user's previous file"));

class SafeSaveTest : public FilesTest {
protected:
    // The temporary files of saves whose clean-up could not delete them ("safe..." in T:).
    void remove_temporary_files() {
        if (DIR* d = opendir(root_.host("Ram/T").c_str())) {
            while (dirent* e = readdir(d))
                if (strncmp(e->d_name, "safe", 4) == 0) unlink(root_.host(std::string("Ram/T/") + e->d_name).c_str());
            closedir(d);
        }
    }
    IFFHandle* open_safe(const std::string& name) {
        std::string p = path(name);
        return L_IFFOpen(p.data(), iff_mode(MODE_NEWFILE, IFFOPEN_SAFE), ID_ZARN);
    }
    static void write_new(IFFHandle* iff) { ASSERT_TRUE(L_IFFWriteChunk(iff, (char*)"new", MAKE_ID('N', 'E', 'W', '!'), 3)); }
    static CFG_SETS settings() {
        CFG_SETS s{};
        s.copy_flags = 42;
        return s;
    }
    static Cfg_ButtonBank* bank() {
        Cfg_ButtonBank* b = L_NewButtonBank(TRUE, 0);
        L_NewButtonWithFunc(b->memory, (char*)"x", 0);
        return b;
    }
};

TEST_F(SafeSaveTest, BackupIsDroppedOnSuccessAndRestoredAfterFailure) {
    put("file", kOldFile);
    IFFHandle* iff = open_safe("file");
    ASSERT_NE(iff, nullptr);
    EXPECT_NE(listing().find("safe"), std::string::npos) << "the old file waits under its backup name";
    write_new(iff);
    L_IFFClose(iff);
    EXPECT_EQ(listing(), "file");
    EXPECT_EQ(get("file"), form("ZARN", chunk("NEW!", "new")));

    put("file", kOldFile);
    iff = open_safe("file");
    ASSERT_NE(iff, nullptr);
    write_new(iff);
    L_IFFFailure(iff);
    L_IFFClose(iff);
    EXPECT_EQ(listing(), "file");
    EXPECT_EQ(get("file"), kOldFile);

    // No old file: a plain open.
    iff = open_safe("fresh");
    ASSERT_NE(iff, nullptr);
    write_new(iff);
    L_IFFClose(iff);
    EXPECT_EQ(listing(), "file fresh");
}

TEST_F(SafeSaveTest, OldFilesThatCannotBeReplacedFailTheOpen) {
    put("locked", kOldFile);
    std::string p = path("locked");
    ASSERT_TRUE(SetProtection(p.c_str(), FIBF_DELETE));
    EXPECT_EQ(open_safe("locked"), nullptr);
    EXPECT_EQ(IoErr(), ERROR_DELETE_PROTECTED);
    ASSERT_TRUE(SetProtection(p.c_str(), 0));
    EXPECT_EQ(get("locked"), kOldFile);

    // A directory of that name would be renamed away and left behind.
    BPTR dir = CreateDir("T:folder");
    ASSERT_NE(dir, 0u);
    UnLock(dir);
    EXPECT_EQ(open_safe("folder"), nullptr);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_WRONG_TYPE);
    EXPECT_EQ(listing(), "folder locked");
}

TEST_F(SafeSaveTest, BackupNameClashesTryThreeNames) {
    put("file", kOldFile);
    host_dos_reset_counts();
    host_dos_fail_calls(LVO_Rename, 2, DOSFALSE, ERROR_OBJECT_EXISTS);
    IFFHandle* iff = open_safe("file");
    ASSERT_NE(iff, nullptr);
    EXPECT_EQ(host_dos_call_count(LVO_Rename), 3u);
    L_IFFClose(iff);

    put("file", kOldFile);
    host_dos_fail_calls(LVO_Rename, 3, DOSFALSE, ERROR_OBJECT_EXISTS);
    EXPECT_EQ(open_safe("file"), nullptr);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_EXISTS);
    EXPECT_EQ(get("file"), kOldFile);
    EXPECT_EQ(listing(), "file");
}

// Each failure a file system can report while a file is saved: the save reports it and the old
// file is still there, unchanged, under its own name.
TEST_F(SafeSaveTest, SaversKeepTheOldFileWhenAnythingFails) {
    struct Fault {
        const char* what;
        LONG offset;
        int count;
        SIPTR result;
        LONG error;
    };
    const Fault faults[] = {
        {"write", LVO_Write, 1, -1, ERROR_WRITE_PROTECTED},
        {"full disk", LVO_Write, 1000, -1, ERROR_DISK_FULL},
        {"close", LVO_Close, 1, DOSFALSE, ERROR_DISK_FULL},
        {"seek", LVO_Seek, 1, -1, ERROR_SEEK_ERROR},
        {"rename to the backup", LVO_Rename, 1, DOSFALSE, ERROR_OBJECT_IN_USE},
        {"open", LVO_Open, 1, 0, ERROR_DISK_WRITE_PROTECTED},
    };
    for (const Fault& f : faults) {
        for (int kind = 0; kind < 2; kind++) {
            put("config", kOldFile);
            std::optional<FailingClose> failing_close;
            if (f.offset == LVO_Close) failing_close.emplace(f.count, f.error);
            else host_dos_fail_calls(f.offset, f.count, f.result, f.error);
            LONG result;
            if (kind == 0) {
                CFG_SETS s = settings();
                result = L_SaveSettings(&s, (char*)"T:config");
            } else {
                Cfg_ButtonBank* b = bank();
                result = L_SaveButtonBank(b, (char*)"T:config");
                L_CloseButtonBank(b);
            }
            host_dos_reset_failures();
            failing_close.reset();
            const char* saver = kind == 0 ? "settings" : "button bank";
            EXPECT_EQ(result, f.error) << f.what << ", " << saver;
            EXPECT_EQ(get("config"), kOldFile) << f.what << ", " << saver;
            EXPECT_EQ(listing(), "config") << f.what << ", " << saver;
        }
    }
}

TEST_F(SafeSaveTest, AllocationFailureIsAFailedSave) {
    put("config", kOldFile);
    CFG_SETS s = settings();
    host_fail_allocations(1);
    LONG result = L_SaveSettings(&s, (char*)"T:config");
    host_reset_allocation_failures();
    EXPECT_EQ(result, ERROR_NO_FREE_STORE);
    EXPECT_EQ(get("config"), kOldFile);
}
// Whichever allocation or DOS call fails during a save, the file left under the name is either the old one
// or the complete new one, and the result says which; nothing is kept in memory.
TEST_F(SafeSaveTest, EveryAllocationFailureLeavesOneWholeFile) {
    Cfg_ButtonBank* b = bank();
    ASSERT_EQ(L_SaveButtonBank(b, (char*)"T:reference"), 0);
    const Bytes complete = get("reference");
    auto save = [&] {
        put("config", kOldFile);
        LONG result = L_SaveButtonBank(b, (char*)"T:config");
        EXPECT_EQ(get("config"), result == 0 ? complete : kOldFile) << "result " << result;
        if (sweep_failing_dos_function() == LVO_DeleteFile) {
            remove_temporary_files();  // what could not be deleted stays, as on any file system
        }
        EXPECT_EQ(listing(), "config reference");
        return result == 0;
    };
    // One allocation fails, or every allocation from that one on, or a DOS function.
    for (FaultKind kind : kEveryFaultKind)
        EXPECT_GT(sweep_faults(kind, save).failures, 0) << int(kind);
    L_CloseButtonBank(b);
}

TEST_F(SafeSaveTest, EveryFailureWhileOpeningABankIsQuiet) {
    Cfg_ButtonBank* b = bank();
    ASSERT_EQ(L_SaveButtonBank(b, (char*)"T:bank"), 0);
    L_CloseButtonBank(b);
    auto open_bank = [] {
        Cfg_ButtonBank* read = L_OpenButtonBank((char*)"T:bank");
        L_CloseButtonBank(read);
        return read != nullptr;
    };
    for (FaultKind kind : kEveryFaultKind)
        EXPECT_GT(sweep_faults(kind, open_bank).failures, 0) << int(kind);
}
}  // namespace
