#include <chrono>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "desktop/doslist.h"
#include "dos/dos.h"
#include "dos/hostdos.h"
#include "doslist_support.h"
#include "libraries/zarn5/entries.h"
#include "testkit/clock.h"

namespace {

struct CopyEntry {
    std::string name;
    int type;
    int mark;
    std::string device;
    int unit;
};

class Snapshot : public DosListTest {
protected:
    // The library's snapshot as a caller's copy gives it (the DOS list free: a fresh scan).
    std::vector<CopyEntry> copy() {
        std::vector<CopyEntry> out;
        List list;
        APTR memory = L_NewMemHandle(0, 0, MEMF_CLEAR);
        L_GetDosListCopy(&list, memory);
        for (Node* n = list.lh_Head; n->ln_Succ; n = n->ln_Succ) {
            auto* e = (DosListEntry*)n;
            out.push_back({n->ln_Name, n->ln_Type, n->ln_Pri, e->dle_DeviceName, e->dle_DeviceUnit});
        }
        L_FreeDosListCopy(&list);
        EXPECT_EQ(list.lh_Head->ln_Succ, nullptr);
        L_FreeMemHandle(memory);
        return out;
    }
    static const CopyEntry* find(const std::vector<CopyEntry>& list, const std::string& name) {
        for (auto& e : list)
            if (e.name == name) return &e;
        return nullptr;
    }
    std::vector<DiskChange> rescan() {
        EXPECT_TRUE(doslist_get(data, DOSLIST_RESCAN));
        return changes();
    }
    // The library's own snapshot holds an entry of that name.
    bool in_snapshot(const char* name) {
        ObtainSemaphore(&data->dos_lock);
        bool found = FindName((List*)&data->dos_list, name) != nullptr;
        ReleaseSemaphore(&data->dos_lock);
        return found;
    }
    void insert(const char* device, const char* volume) {
        ASSERT_TRUE(host_dos_insert_disk(device, volume, folder(volume).c_str()));
    }
};

TEST_F(Snapshot, HoldsDevicesWithStartupAndVolumesWithTheirDrives) {
    auto list = copy();
    const CopyEntry* df0 = find(list, "DF0");
    ASSERT_NE(df0, nullptr);
    EXPECT_EQ(df0->type, DLE_DEVICE);
    EXPECT_EQ(df0->device, "trackdisk.device");
    EXPECT_EQ(df0->unit, 0);
    EXPECT_EQ(df0->mark, DLE_MARK_NEW);
    // A handler without a start-up message is not a drive of the snapshot; its volume still is.
    EXPECT_EQ(find(list, "DH0"), nullptr);
    const CopyEntry* system = find(list, "System");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->type, DLE_VOLUME);
    EXPECT_EQ(system->device, "DH0:");
    EXPECT_EQ(find(list, "SYS"), nullptr);  // assigns are left out
    EXPECT_TRUE(changes().empty());         // a copy tells nobody
}

TEST_F(Snapshot, DiskInAndOutNotifyTheDrive) {
    EXPECT_TRUE(rescan().empty());
    insert("DF0", "Work");
    EXPECT_EQ(rescan(), (std::vector<DiskChange>{{"DF0:", DISKCHANGE_APPEARED}}));
    EXPECT_TRUE(rescan().empty());
    ASSERT_TRUE(host_dos_eject_disk("DF0"));
    EXPECT_EQ(rescan(), (std::vector<DiskChange>{{"DF0:", DISKCHANGE_GONE}}));
    EXPECT_TRUE(rescan().empty());
}

TEST_F(Snapshot, SwapWithinOnePollReportsTheLastChangeMet) {
    insert("DF0", "Work");
    rescan();
    ASSERT_TRUE(host_dos_eject_disk("DF0"));
    testkit_clock_advance(2);  // the other disk has another date
    insert("DF0", "Other");
    EXPECT_EQ(rescan(), (std::vector<DiskChange>{{"DF0:", DISKCHANGE_GONE}}));
}

TEST_F(Snapshot, SameDiskOutAndBackIsNoChange) {
    insert("DF0", "Work");
    rescan();
    ASSERT_TRUE(host_dos_eject_disk("DF0"));
    insert("DF0", "Work");  // the clock stood still: same disk, same date
    EXPECT_TRUE(rescan().empty());
}

TEST_F(Snapshot, UnreadableDiskAppearsAndGoes) {
    rescan();
    insert("DF0", "Work");
    ASSERT_TRUE(host_dos_set_bad("DF0", true));
    EXPECT_EQ(rescan(), (std::vector<DiskChange>{{"DF0:", DISKCHANGE_BAD_APPEARED}}));
    auto list = copy();
    const CopyEntry* bad = find(list, ":BAD:DF0");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->type, DLE_VOLUME);
    EXPECT_EQ(bad->device, "");
    EXPECT_TRUE(rescan().empty());
    ASSERT_TRUE(host_dos_set_bad("DF0", false));
    ASSERT_TRUE(host_dos_eject_disk("DF0"));
    EXPECT_EQ(rescan(), (std::vector<DiskChange>{{"DF0:", DISKCHANGE_BAD_GONE}}));
}

TEST_F(Snapshot, EachDiskStateGivesItsChange) {
    struct Case {
        const char* what;
        HostDiskState state;
        std::vector<DiskChange> appears, leaves;
    } cases[] = {
        {"a DOS disk", HOST_DISK_DOS, {{"DF0:", DISKCHANGE_APPEARED}}, {{"DF0:", DISKCHANGE_GONE}}},
        {"write-protected", HOST_DISK_WRITE_PROTECTED, {{"DF0:", DISKCHANGE_APPEARED}}, {{"DF0:", DISKCHANGE_GONE}}},
        {"validating", HOST_DISK_VALIDATING, {{"DF0:", DISKCHANGE_APPEARED}}, {{"DF0:", DISKCHANGE_GONE}}},
        {"unreadable", HOST_DISK_UNREADABLE, {{"DF0:", DISKCHANGE_BAD_APPEARED}}, {{"DF0:", DISKCHANGE_BAD_GONE}}},
        {"not a DOS disk", HOST_DISK_NOT_DOS, {}, {}},
    };
    rescan();
    for (const Case& c : cases) {
        insert("DF0", "Work");
        ASSERT_TRUE(host_dos_set_disk_state("DF0", c.state));
        EXPECT_EQ(rescan(), c.appears) << c.what;
        EXPECT_TRUE(rescan().empty()) << c.what;
        ASSERT_TRUE(host_dos_eject_disk("DF0"));
        EXPECT_EQ(rescan(), c.leaves) << c.what;
        testkit_clock_advance(2);  // the next disk is another one
    }
}

TEST_F(Snapshot, ABusyDriveKeepsItsBadDiskAndMakesNone) {
    rescan();
    // A drive that turns busy while it holds a known bad disk: the disk is not reported gone.
    insert("DF0", "Work");
    ASSERT_TRUE(host_dos_set_bad("DF0", true));
    EXPECT_EQ(rescan(), (std::vector<DiskChange>{{"DF0:", DISKCHANGE_BAD_APPEARED}}));
    ASSERT_TRUE(host_dos_set_busy("DF0", true));
    EXPECT_TRUE(rescan().empty());
    EXPECT_TRUE(in_snapshot(":BAD:DF0")) << "the bad-disk entry is kept";
    ASSERT_TRUE(host_dos_set_busy("DF0", false));
    EXPECT_TRUE(rescan().empty()) << "the same bad disk, no change";
    ASSERT_TRUE(host_dos_eject_disk("DF0"));
    EXPECT_EQ(rescan(), (std::vector<DiskChange>{{"DF0:", DISKCHANGE_BAD_GONE}}));

    // A bad disk first met while the drive is busy makes no entry until the drive answers.
    insert("DF0", "Work");
    ASSERT_TRUE(host_dos_set_bad("DF0", true));
    ASSERT_TRUE(host_dos_set_busy("DF0", true));
    EXPECT_TRUE(rescan().empty()) << "busy: no bad-disk entry is made";
    EXPECT_FALSE(in_snapshot(":BAD:DF0"));
    ASSERT_TRUE(host_dos_set_busy("DF0", false));
    EXPECT_EQ(rescan(), (std::vector<DiskChange>{{"DF0:", DISKCHANGE_BAD_APPEARED}}));
}

TEST_F(Snapshot, TwinDriveThatReadsTheDiskKeepsItFromBeingReportedBad) {
    // PC0: drives the same hardware (unit 0) through another device and can read the disk.
    std::string shared = folder("Shared");
    ASSERT_TRUE(host_dos_mount_device("PC0", "Twin", shared.c_str()));
    ASSERT_TRUE(give_startup("PC0", "mfm.device", 0));
    insert("DF0", "Work");
    rescan();
    ASSERT_TRUE(host_dos_set_bad("DF0", true));
    EXPECT_EQ(rescan(), (std::vector<DiskChange>{{"DF0:", DISKCHANGE_GONE}}));
    // The drive is asked once the gone volume has left the snapshot; its twin reads the disk.
    EXPECT_TRUE(rescan().empty());
    ASSERT_TRUE(host_dos_set_bad("DF0", false));
    ASSERT_TRUE(host_dos_eject_disk("DF0"));
    EXPECT_EQ(rescan(), (std::vector<DiskChange>{{"DF0:", DISKCHANGE_BAD_GONE}}));
}

TEST_F(Snapshot, BusyDosListFailsATryingScanAndTheCopyFallsBackToTheSnapshot) {
    insert("DF0", "Work");
    std::atomic<int> stage{0};
    std::thread holder([&] {
        LockDosList(LDF_WRITE | LDF_ALL);
        stage = 1;
        while (stage != 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        UnLockDosList(LDF_WRITE | LDF_ALL);
    });
    while (stage != 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(doslist_get(data, DOSLIST_RESCAN));
    auto list = copy();  // the launcher's snapshot, taken before the disk went in
    stage = 2;
    holder.join();
    EXPECT_NE(find(list, "DF0"), nullptr);
    EXPECT_NE(find(list, "System"), nullptr);
    EXPECT_EQ(find(list, "Work"), nullptr);
    EXPECT_EQ(rescan(), (std::vector<DiskChange>{{"DF0:", DISKCHANGE_APPEARED}}));
}

TEST_F(Snapshot, LauncherPollsEveryTenSecondsAndAtOnceWhenTold) {
    insert("DF0", "Work");
    testkit_clock_advance(9);
    ping();
    EXPECT_TRUE(changes().empty());
    testkit_clock_advance(1);
    std::vector<DiskChange> got;
    for (int i = 0; i < 2000 && got.empty(); ++i) {
        ping();
        got = changes();
        if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(got, (std::vector<DiskChange>{{"DF0:", DISKCHANGE_APPEARED}}));

    ASSERT_TRUE(host_dos_eject_disk("DF0"));
    L_NotifyDiskChange();
    got.clear();
    for (int i = 0; i < 2000 && got.empty(); ++i) {
        ping();
        got = changes();
        if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(got, (std::vector<DiskChange>{{"DF0:", DISKCHANGE_GONE}}));
}

// Scans, device lookups that miss (and so read the DOS list under the cache's lock) and a writer
// of the DOS list, all at once: none may wait for another for good.
TEST_F(Snapshot, ScansLookupsAndDosListWritersNeverBlockEachOther) {
    insert("DF0", "Work");
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(300);
    std::atomic<int> finished{0};
    std::thread scanner([&] {
        APTR memory = L_NewMemHandle(0, 0, MEMF_CLEAR);
        while (Clock::now() < until) {
            List list;
            L_GetDosListCopy(&list, memory);
            L_FreeDosListCopy(&list);
        }
        L_FreeMemHandle(memory);
        ++finished;
    });
    std::thread looker([&] {
        MsgPort stranger{};
        char name[31];
        while (Clock::now() < until) L_DeviceFromHandler(&stranger, name);
        ++finished;
    });
    std::thread writer([&] {
        while (Clock::now() < until) {
            LockDosList(LDF_WRITE | LDF_DEVICES);
            UnLockDosList(LDF_WRITE | LDF_DEVICES);
        }
        ++finished;
    });
    for (int i = 0; i < 10000 && finished < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (finished < 3) {
        ADD_FAILURE() << "a scan, a lookup and a DOS list writer blocked each other";
        std::abort();  // the threads can never be joined
    }
    scanner.join();
    looker.join();
    writer.join();
}

}  // namespace
