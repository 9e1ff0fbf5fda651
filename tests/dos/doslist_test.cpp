// The DOS list as the test kit changes it, handler packets and device processes.
#include "dos_fixture.h"

namespace {
// Walks the list under a read lock and copies each name before unlocking, because the entries are
// only good to read while the lock is held. The names come back sorted, so callers can compare
// whole vectors without depending on list order.
std::vector<std::string> listed(ULONG flags) {
    std::vector<std::string> names;
    DosList* dl = LockDosList(flags | LDF_READ);
    // What LockDosList gives is a starting point for NextDosEntry, not an entry itself, so the
    // first step happens before any name is read.
    while ((dl = NextDosEntry(dl, flags))) {
        // dol_Name is a BCPL pointer to a counted string: a length byte, then the characters. For
        // DF0 that is 3, 'D', 'F', '0', so the text starts at b + 1.
        auto* b = (const UBYTE*)BADDR(dl->dol_Name);
        names.emplace_back((const char*)b + 1, b[0]);
    }
    UnLockDosList(flags | LDF_READ);
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

using DosListTest = DosTest;

TEST_F(DosListTest, ListsDevicesVolumesAndAssigns) {
    EXPECT_EQ(listed(LDF_DEVICES), (std::vector<std::string>{"DF0", "DH0", "RAM"}));
    EXPECT_EQ(listed(LDF_VOLUMES), (std::vector<std::string>{"Ram Disk", "System"}));
    auto assigns = listed(LDF_ASSIGNS);
    // Looks for a single assign instead of comparing the whole list, so further assigns in the
    // mount table do not matter.
    EXPECT_NE(std::find(assigns.begin(), assigns.end(), "ZARN5"), assigns.end());
    DosList* dl = LockDosList(LDF_VOLUMES | LDF_READ);
    // The lower-case spelling must find the volume listed as "System". The entry is looked up and
    // judged before the list is unlocked.
    DosList* sys = FindDosEntry(dl, "system", LDF_VOLUMES);
    EXPECT_NE(sys, nullptr);
    EXPECT_EQ(FindDosEntry(dl, "DH0", LDF_VOLUMES), nullptr);  // a device is not a volume
    UnLockDosList(LDF_VOLUMES | LDF_READ);
}

TEST_F(DosListTest, DisksComeAndGoAndDrivesTurnBadOrBusy) {
    std::string disk = root.host("disk");
    ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
    ASSERT_TRUE(host_dos_insert_disk("DF0", "Workbench", disk.c_str()));
    EXPECT_EQ(listed(LDF_VOLUMES), (std::vector<std::string>{"Ram Disk", "System", "Workbench"}));
    BPTR l = Lock("DF0:", SHARED_LOCK);
    // A lock taken through the drive's name reports the volume's name, so DF0: comes back as
    // Workbench:.
    EXPECT_EQ(name_of(l), "Workbench:");
    UnLock(l);
    ASSERT_TRUE(Relabel("DF0:", "Renamed"));
    EXPECT_EQ(listed(LDF_VOLUMES), (std::vector<std::string>{"Ram Disk", "Renamed", "System"}));

    // A bad disk takes its volume off the list, but the device stays: DeviceProc still finds a
    // port for DF0: below.
    ASSERT_TRUE(host_dos_set_bad("DF0", true));
    EXPECT_EQ(Lock("DF0:", SHARED_LOCK), 0u);
    EXPECT_EQ(IoErr(), ERROR_NOT_A_DOS_DISK);
    EXPECT_EQ(listed(LDF_VOLUMES), (std::vector<std::string>{"Ram Disk", "System"}));
    InfoData info;
    MsgPort* df0 = DeviceProc("DF0:");
    ASSERT_NE(df0, nullptr);
    // The disk info packet succeeds although Lock fails, which is how a caller learns why the
    // drive cannot be used.
    EXPECT_EQ(DoPkt1(df0, ACTION_DISK_INFO, (SIPTR)MKBADDR(&info)), DOSTRUE);
    EXPECT_EQ((ULONG)info.id_DiskType, ID_UNREADABLE_DISK);

    ASSERT_TRUE(host_dos_set_bad("DF0", false));
    ASSERT_TRUE(host_dos_set_busy("RAM", true));
    EXPECT_EQ(Lock("RAM:", SHARED_LOCK), 0u);
    EXPECT_EQ(IoErr(), ERROR_OBJECT_IN_USE);
    ASSERT_TRUE(host_dos_set_busy("RAM", false));
    // Unmounting removes the device entry itself; changing or spoiling the disk above touched the
    // volume entry.
    ASSERT_TRUE(host_dos_unmount("DF0"));
    EXPECT_EQ(listed(LDF_DEVICES), (std::vector<std::string>{"DH0", "RAM"}));
}

// Runs one drive through a table of states and compares three views of it: the disk info packet,
// an attempt to lock the root, and Info on that lock. The port is fetched once, so it has to stay
// valid while disks come and go.
TEST_F(DosListTest, DiskInformationAnswersForEachDriveState) {
    std::string disk = root.host("states");
    ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
    MsgPort* df0 = DeviceProc("DF0:");
    ASSERT_NE(df0, nullptr);
    struct Case {
        const char* what;
        bool disk_in;
        HostDiskState state;
        bool busy;
        ULONG type;
        LONG disk_state;
        LONG lock_error;  // 0: the drive's root can be locked
    } cases[] = {
        {"no disk", false, HOST_DISK_DOS, false, ID_NO_DISK_PRESENT, ID_VALIDATED, ERROR_NO_DISK},
        {"a DOS disk", true, HOST_DISK_DOS, false, ID_DOS_DISK, ID_VALIDATED, 0},
        {"write-protected", true, HOST_DISK_WRITE_PROTECTED, false, ID_DOS_DISK, ID_WRITE_PROTECTED, 0},
        {"validating", true, HOST_DISK_VALIDATING, false, ID_DOS_DISK, ID_VALIDATING, 0},
        {"unreadable", true, HOST_DISK_UNREADABLE, false, ID_UNREADABLE_DISK, ID_VALIDATED, ERROR_NOT_A_DOS_DISK},
        {"not a DOS disk", true, HOST_DISK_NOT_DOS, false, ID_NOT_REALLY_DOS, ID_VALIDATED, ERROR_NOT_A_DOS_DISK},
        {"busy, empty", false, HOST_DISK_DOS, true, ID_BUSY, ID_VALIDATED, ERROR_OBJECT_IN_USE},
        {"busy, holding a bad disk", true, HOST_DISK_UNREADABLE, true, ID_BUSY, ID_VALIDATED, ERROR_OBJECT_IN_USE},
    };
    for (const Case& c : cases) {
        if (c.disk_in) {
            ASSERT_TRUE(host_dos_insert_disk("DF0", "States", disk.c_str()));
        }
        // Set after the insertion, so the state applies to the disk now in the drive. The call
        // must also succeed on an empty drive, as in the "no disk" case.
        ASSERT_TRUE(host_dos_set_disk_state("DF0", c.state));
        // Busy goes on last and hides what lies beneath: the unreadable disk of the last case
        // reports ID_BUSY and ERROR_OBJECT_IN_USE, not ERROR_NOT_A_DOS_DISK.
        if (c.busy) {
            ASSERT_EQ(DoPkt1(df0, ACTION_INHIBIT, DOSTRUE), DOSTRUE);
        }
        InfoData info;
        ASSERT_EQ(DoPkt1(df0, ACTION_DISK_INFO, (SIPTR)MKBADDR(&info)), DOSTRUE) << c.what;
        EXPECT_EQ((ULONG)info.id_DiskType, c.type) << c.what;
        EXPECT_EQ(info.id_DiskState, c.disk_state) << c.what;
        BPTR lock = Lock("DF0:", SHARED_LOCK);
        // IoErr is read only when the lock failed; a lock that succeeds counts as 0, which is what
        // the table holds for lockable drives.
        EXPECT_EQ(lock ? 0 : IoErr(), c.lock_error) << c.what;
        if (lock) {
            InfoData by_lock;
            EXPECT_TRUE(Info(lock, &by_lock));
            EXPECT_EQ(by_lock.id_DiskState, c.disk_state) << c.what;
            UnLock(lock);
        }
        // Lifts the inhibition before the eject, so the next case starts with an empty drive that
        // is not busy.
        if (c.busy) {
            ASSERT_EQ(DoPkt1(df0, ACTION_INHIBIT, DOSFALSE), DOSTRUE);
        }
        ASSERT_TRUE(host_dos_eject_disk("DF0"));
    }
}

TEST_F(DosListTest, DiskInfoAndDeviceProcsOfAssigns) {
    MsgPort* ram = DeviceProc("RAM:");
    ASSERT_NE(ram, nullptr);
    InfoData info;
    ASSERT_EQ(DoPkt1(ram, ACTION_DISK_INFO, (SIPTR)MKBADDR(&info)), DOSTRUE);
    EXPECT_EQ((ULONG)info.id_DiskType, ID_DOS_DISK);
    EXPECT_EQ(info.id_BytesPerBlock, 512);
    EXPECT_NE(info.id_VolumeNode, 0u);
    // An action number the handler does not know is still answered: DOSFALSE as the result, and
    // the reason through IoErr.
    EXPECT_EQ(DoPkt0(ram, 12345), DOSFALSE);
    EXPECT_EQ(IoErr(), ERROR_ACTION_NOT_KNOWN);

    DevProc* dp = GetDeviceProc("ENV:zarn", nullptr);
    ASSERT_NE(dp, nullptr);
    // ENV: points into the RAM disk, so the port is the RAM handler's own and dvp_Lock tells which
    // directory the assign stands for.
    EXPECT_EQ(dp->dvp_Port, ram);
    EXPECT_TRUE(dp->dvp_Flags & DVPF_ASSIGN);
    EXPECT_EQ(name_of(dp->dvp_Lock), "Ram Disk:Env");
    EXPECT_EQ(GetDeviceProc("ENV:zarn", dp), nullptr);  // one directory per assign
    EXPECT_EQ(IoErr(), ERROR_NO_MORE_ENTRIES);

    DosList* mine = MakeDosEntry("Extra", DLT_DIRECTORY);
    ASSERT_NE(mine, nullptr);
    // The test builds the assign by hand, so it supplies the lock on the target directory and
    // releases it itself at the end.
    mine->dol_Lock = Lock("SYS:C", SHARED_LOCK);
    LockDosList(LDF_ASSIGNS | LDF_WRITE);
    EXPECT_TRUE(AddDosEntry(mine));
    UnLockDosList(LDF_ASSIGNS | LDF_WRITE);
    // Writing through the new name must land in the directory behind dol_Lock, seen on the host as
    // System/C.
    put("Extra:tool", "t");
    EXPECT_EQ(root.read_host("System/C/tool"), "t");
    LockDosList(LDF_ASSIGNS | LDF_WRITE);
    // Removal only unlinks the entry. The name stops resolving, while the entry and its lock still
    // exist and are released below, the lock first because it is reached through the entry.
    EXPECT_TRUE(RemDosEntry(mine));
    UnLockDosList(LDF_ASSIGNS | LDF_WRITE);
    EXPECT_EQ(Lock("Extra:", SHARED_LOCK), 0u);
    UnLock(mine->dol_Lock);
    FreeDosEntry(mine);
}
