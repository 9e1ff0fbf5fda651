/*
 * Gives each DOS-list test newly mounted standard devices, a virtual clock and a port for disk
 * changes. SetUp unmounts what was left, mounts, opens the library and lets the launcher finish a
 * pass before it starts listening. TearDown ends the request, empties the port, closes the library
 * and then removes the devices.
 */
#include "doslist_support.h"

#include <sys/stat.h>

#include "common/platform.h"
#include "dos/hostdos.h"
#include "host/platform.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/install.h"
#include "libraries/zarn5/ipc.h"
#include "libraries/zarn5/notify.h"
#include "testkit/clock.h"


namespace {
const bool g_platform = test_platform_for_run({.install = zarn5_install});
constexpr ULONG kUnknownCommand = 0x4711;
}  // namespace

DosRoot& dos_root() { return test_dos_root(); }

bool give_startup(const char* dosDevice, const char* execDevice, ULONG unit) {
    return host_blockdev_set_startup(dosDevice, execDevice, unit, 0, floppy_shape(), 2, 0, 79);
}

void DosListTest::SetUp() {
    testkit_clock_virtual();
    host_dos_unmount_all();
    ASSERT_TRUE(host_dos_mount_standard(dos_root().folder().c_str(), false));
    ASSERT_TRUE(give_startup("DF0", "trackdisk.device", 0));
    base = (MyLibrary*)OpenLibrary("zarn5.library", 68);
    ASSERT_NE(base, nullptr);
    data = base->ml_UserData;
    ping();  // the launcher's first snapshot is taken
    port = CreateMsgPort();
    notify = L_AddNotifyRequest(NTFY_DISKCHANGE, 0, port);
}

void DosListTest::TearDown() {
    // The members are checked one by one because TearDown also runs when an ASSERT ended SetUp
    // early.
    if (notify) L_RemoveNotifyRequest(notify);
    changes();
    if (port) DeleteMsgPort(port);
    if (base) CloseLibrary(&base->ml_Lib);
    host_blockdev_reset();
    host_dos_unmount_all();
    testkit_clock_real();
}

std::vector<DiskChange> DosListTest::changes() {
    std::vector<DiskChange> got;
    if (!port) return got;
    while (auto* msg = (ZarnNotify*)GetMsg(port)) {
        // Other types are left out of the result but are still given back.
        if (msg->dn_Type == NTFY_DISKCHANGE) got.emplace_back(msg->dn_Name, (LONG)msg->dn_Flags);
        if (msg->dn_Msg.mn_ReplyPort) ReplyMsg(&msg->dn_Msg);
        else FreeVec(msg);
    }
    return got;
}

void DosListTest::ping() {
    ASSERT_NE(data->launcher, nullptr);
    // The answer matters here, not the command: it shows that the launcher has come round to its
    // port.
    L_IPC_Command(data->launcher, kUnknownCommand, 0, nullptr, nullptr, IPC_REPLY_TEMP);
}

std::string DosListTest::folder(const std::string& name) {
    std::string path = dos_root().host(name);
    // The result is not checked, so a folder that already exists is simply used again.
    mkdir(path.c_str(), 0755);
    return path;
}
