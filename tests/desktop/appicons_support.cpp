/*
 * Gives the icon tests one DOS tree for the whole run and one library opening per fixture. Opening
 * settles the icon.library version first, then opens the library and adds a notification request
 * on a fresh port. Closing undoes this in reverse: removed entries are aged away, the request
 * ends, waiting messages are given back, and then the port and library go.
 */
#include "appicons_support.h"

#include <sys/stat.h>

#include <string>

#include "common/platform.h"
#include "desktop/appicons.h"
#include "dos/hostdos.h"
#include "exec/host.h"
#include "host/platform.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/install.h"
#include "testkit/clock.h"
#include "testkit/dosroot.h"


namespace {

std::string g_work;

void mount_work(DosRoot& root) {
    g_work = root.host("Work");
    ASSERT_EQ(mkdir(g_work.c_str(), 0755), 0);
    ASSERT_TRUE(host_dos_mount_device("DH7", "Work", g_work.c_str()));
}

// On the virtual clock the launcher's tick ages entries only when a test says so.
const bool g_platform = test_platform_for_run({.install = zarn5_install, .virtual_clock = true, .prepare = mount_work});

}  // namespace

const char* work_folder() { return g_work.c_str(); }

// The version is set before OpenLibrary, so the library starts up under the version the test
// wants.
void AppIconsTest::open_library(UWORD icon_version) {
    host_set_library_version("icon.library", icon_version);
    base = (MyLibrary*)OpenLibrary("zarn5.library", 68);
    ASSERT_NE(base, nullptr);
    data = base->ml_UserData;
    port = CreateMsgPort();
    node = L_AddNotifyRequest(NTFY_ICON | NTFY_APPICONS | NTFY_APPMENUS | NTFY_APPWINDOWS, 0, port);
}

void AppIconsTest::close_library() {
    // A null base means there is nothing to undo, also when OpenLibrary failed.
    if (!base) return;
    free_removed();
    L_RemoveNotifyRequest(node);
    // With the request gone first, this empties the port before it is deleted.
    heard();
    DeleteMsgPort(port);
    CloseLibrary(&base->ml_Lib);
    base = nullptr;
    data = nullptr;
    host_wait_tasks(0, 5000);
    host_set_library_version("icon.library", 44);
}

std::vector<Heard> AppIconsTest::heard() {
    std::vector<Heard> out;
    while (auto* msg = (ZarnNotify*)GetMsg(port)) {
        out.push_back({msg->dn_Type, msg->dn_Flags, msg->dn_Data, msg->dn_Name});
        if (msg->dn_Msg.mn_ReplyPort)
            ReplyMsg(&msg->dn_Msg);
        else
            FreeVec(msg);
    }
    return out;
}

// Needs data, so close_library calls it before the library goes.
void AppIconsTest::free_removed() {
    for (int tick = 0; tick < 5; ++tick) app_entries_age(data);
}
