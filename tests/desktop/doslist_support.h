// The DOS-list tests' common ground: the platform with a fresh DOS tree for the whole run, and a
// fixture that opens the library on the virtual clock, waits for the launcher's first snapshot and
// listens for disk changes.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/libdata.h"
#include "devices/trackdisk.h"
#include "exec/exec.h"
#include "libraries/zarn5/doslist.h"
#include "libraries/zarn5/notify.h"
#include "testkit/dosroot.h"

using DiskChange = std::pair<std::string, LONG>;

DosRoot& dos_root();

class DosListTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The disk changes that have arrived, in order (each message freed as a client does).
    std::vector<DiskChange> changes();
    // Returns once the launcher has finished a pass that began after this call.
    void ping();
    // A new host folder below the DOS root, for a volume.
    std::string folder(const std::string& name);

    MyLibrary* base = nullptr;
    LibData* data = nullptr;
    MsgPort* port = nullptr;
    NotifyNode* notify = nullptr;
};

// The standard disk shape: 80 cylinders of 2 tracks of 11 sectors of 512 bytes.
inline HostDiskShape floppy_shape() { return HostDiskShape{}; }
// Gives a DOS device a start-up message for a floppy-shaped unit of an exec device.
bool give_startup(const char* dosDevice, const char* execDevice, ULONG unit);
