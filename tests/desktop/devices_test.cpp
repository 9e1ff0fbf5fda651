/*
 * Tests how the library gets from a handler, a lock or a start-up message to a device's name and
 * unit. The first tests use the devices the fixture mounts and look into the library's device
 * cache, which fills on lookups and is rebuilt on a miss. The later ones build start-up messages
 * by hand, first with chosen and then with random contents, and check that bad ones give FALSE, an
 * empty name and unit 0.
 */
#include <cstring>
#include <random>
#include <string>

#include "dos/dos.h"
#include "dos/dosextens.h"
#include "dos/filehandler.h"
#include "dos/hostdos.h"
#include "doslist_support.h"
#include "libraries/zarn5/entries.h"

namespace {

class Devices : public DosListTest {
protected:
    // Reads the handler port under the DOS list's read lock; an unknown device gives null.
    MsgPort* handler_of(const char* device) {
        DosList* list = LockDosList(LDF_DEVICES | LDF_READ);
        DosList* dl = FindDosEntry(list, device, LDF_DEVICES);
        MsgPort* port = dl ? dl->dol_Task : nullptr;
        UnLockDosList(LDF_DEVICES | LDF_READ);
        return port;
    }
    ULONG cached() {
        ULONG n = 0;
        // The list ends at its tail node, the one whose ln_Succ is null, so an empty list counts
        // 0.
        for (Node* node = data->device_list.list.lh_Head; node->ln_Succ; node = node->ln_Succ) ++n;
        return n;
    }
};

TEST_F(Devices, HandlerAndLockLeadToTheirDevice) {
    char name[31];
    // The old text shows that the call really writes the name. Below, a failed lookup has to
    // replace it with an empty string.
    strcpy(name, "junk");
    MsgPort* dh0 = handler_of("DH0");
    DosList* dl = L_DeviceFromHandler(dh0, name);
    ASSERT_NE(dl, nullptr);
    EXPECT_EQ(dl->dol_Task, dh0);
    EXPECT_STREQ(name, "DH0:");

    BPTR lock = Lock("System:", SHARED_LOCK);
    ASSERT_NE(lock, 0u);
    EXPECT_EQ(L_DeviceFromLock(lock, name), dl);
    EXPECT_STREQ(name, "DH0:");
    UnLock(lock);

    // A port that belongs to no DOS device, so the lookup must miss.
    MsgPort stranger{};
    strcpy(name, "junk");
    EXPECT_EQ(L_DeviceFromHandler(&stranger, name), nullptr);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(L_DeviceFromHandler(nullptr, name), nullptr);
    EXPECT_EQ(L_DeviceFromLock(0, name), nullptr);
    // The name buffer is optional; the device is found without it.
    EXPECT_EQ(L_DeviceFromHandler(dh0, nullptr), dl);
}

TEST_F(Devices, CacheDropsUnmountedDevicesAndFollowsRemounts) {
    std::string one = folder("One");
    ASSERT_TRUE(host_dos_mount_device("DH9", "Nine", one.c_str()));
    MsgPort* first = handler_of("DH9");
    char name[31];
    ASSERT_NE(L_DeviceFromHandler(first, name), nullptr);
    // Counted after the lookup, so DH9 is included and its removal must lower the number by
    // exactly one.
    ULONG before = cached();
    ASSERT_TRUE(host_dos_unmount("DH9"));
    MsgPort stranger{};
    EXPECT_EQ(L_DeviceFromHandler(&stranger, name), nullptr);  // a miss rebuilds
    EXPECT_EQ(cached(), before - 1);

    ASSERT_TRUE(host_dos_mount_device("DH9", "Nine", one.c_str()));
    MsgPort* second = handler_of("DH9");
    // The same device name now has a new mount, so the answer must carry the handler of the second
    // one and not a remembered first.
    DosList* dl = L_DeviceFromHandler(second, name);
    ASSERT_NE(dl, nullptr);
    EXPECT_EQ(dl->dol_Task, second);
    EXPECT_STREQ(name, "DH9:");
}

TEST_F(Devices, LockNamesTakeTheDeviceForm) {
    BPTR dir = CreateDir("System:Docs");
    // CreateDir gives 0 when it fails, for example because the drawer exists; there is then no
    // lock to give back.
    if (dir) UnLock(dir);
    BPTR file = Open("System:Docs/Readme", MODE_NEWFILE);
    ASSERT_NE(file, 0u);
    Close(file);
    BPTR lock = Lock("System:Docs/Readme", SHARED_LOCK);
    ASSERT_NE(lock, 0u);
    char buffer[64];
    EXPECT_TRUE(L_DevNameFromLockZarn(lock, buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "DH0:Docs/Readme");
    // Eight bytes hold seven characters and the terminator, so "DH0:Docs/Readme" is cut to
    // "DH0:Doc". Cutting still counts as success.
    EXPECT_TRUE(L_DevNameFromLockZarn(lock, buffer, 8));
    EXPECT_STREQ(buffer, "DH0:Doc");
    EXPECT_FALSE(L_DevNameFromLockZarn(lock, nullptr, 8));
    EXPECT_FALSE(L_DevNameFromLockZarn(0, buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "");
    UnLock(lock);
}

TEST_F(Devices, DiskTestAsksTheHandler) {
    EXPECT_TRUE(L_IsDiskDevice(handler_of("DH0")));
    EXPECT_TRUE(L_IsDiskDevice(handler_of("DF0")));  // an empty drive answers "no disk", not 0
    EXPECT_FALSE(L_IsDiskDevice(nullptr));
}

// A start-up message in memory exec knows, with a name of the caller's bytes.
struct Startup {
    FileSysStartupMsg* fssm = (FileSysStartupMsg*)AllocVec(sizeof(FileSysStartupMsg), MEMF_CLEAR);
    UBYTE* name = (UBYTE*)AllocVec(300, MEMF_CLEAR);
    DosEnvec* env = (DosEnvec*)AllocVec(sizeof(DosEnvec), MEMF_CLEAR);
    Startup(const std::string& bytes, ULONG unit, ULONG tableSize) {
        // The bytes must fit into the 300 allocated; the longest name used here has 80. The rest
        // stays zero from MEMF_CLEAR.
        memcpy(name, bytes.data(), bytes.size());
        env->de_TableSize = tableSize;
        fssm->fssm_Unit = unit;
        fssm->fssm_Device = MKBADDR(name);
        fssm->fssm_Environ = MKBADDR(env);
    }
    ~Startup() {
        FreeVec(fssm);
        FreeVec(name);
        FreeVec(env);
    }
};

// Length byte, text, terminator: "abc" becomes 3, 'a', 'b', 'c', 0. One byte holds the length, so
// the text may have at most 255 characters.
std::string bstr(const std::string& text) { return std::string(1, (char)text.size()) + text + '\0'; }

TEST_F(Devices, DeviceUnitReadsOnlyValidStartupMessages) {
    // The unit 0x10002 keeps its low 16 bits and becomes 2, while 0x01000000 is refused outright.
    // Sixty characters are cut to fit the 40-byte buffer with a terminator. A length byte of 3
    // before "abcdef" gives "abc", whatever follows; that literal is written in two pieces because
    // "\x03abcdef" would read the letters as further hex digits.
    struct Case {
        const char* what;
        std::string name;
        ULONG unit;
        ULONG tableSize;
        BOOL ok;
        const char* device;
        short gotUnit;
    } cases[] = {
        {"plain", bstr("trackdisk.device"), 1, 16, TRUE, "trackdisk.device", 1},
        {"unit kept to 16 bits", bstr("scsi.device"), 0x10002, 16, TRUE, "scsi.device", 2},
        {"control bytes skipped", bstr("\x03\x1fmfm.device"), 0, 16, TRUE, "mfm.device", 0},
        {"long name cut", bstr(std::string(60, 'x')), 0, 16, TRUE, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 0},
        {"name within its length", std::string("\x03" "abcdef", 7), 0, 16, TRUE, "abc", 0},
        {"empty name", bstr(""), 0, 16, FALSE, "", 0},
        {"unit too large", bstr("trackdisk.device"), 0x01000000, 16, FALSE, "", 0},
        {"table too large", bstr("trackdisk.device"), 0, 256, FALSE, "", 0},
    };
    for (const Case& c : cases) {
        Startup s(c.name, c.unit, c.tableSize);
        char device[40];
        // No case expects 99, so a unit left unwritten shows up, also where the call fails.
        short unit = 99;
        EXPECT_EQ(L_GetDeviceUnit(MKBADDR(s.fssm), device, &unit), c.ok) << c.what;
        EXPECT_STREQ(device, c.device) << c.what;
        EXPECT_EQ(unit, c.gotUnit) << c.what;
    }
    char device[40] = "junk";
    short unit = 5;
    EXPECT_FALSE(L_GetDeviceUnit(0, device, &unit));
    EXPECT_FALSE(L_GetDeviceUnit((BPTR)3, device, &unit));  // a plain handler's number
    EXPECT_STREQ(device, "");
    EXPECT_EQ(unit, 0);
    Startup noEnv(bstr("trackdisk.device"), 0, 16);
    // The message was valid until here, so the missing environment alone must cause the refusal.
    noEnv.fssm->fssm_Environ = 0;
    EXPECT_FALSE(L_GetDeviceUnit(MKBADDR(noEnv.fssm), device, &unit));
}

// Start-up messages of random bytes: the answer is always a bounded, clean name or FALSE.
TEST_F(Devices, DeviceUnitSurvivesRandomStartupMessages) {
    // The fixed seed makes every run try the same 2000 messages, so a failing round number can be
    // repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 2000; ++round) {
        // The first byte acts as the name's length and may claim up to 255, more than the bytes
        // given. Reading 1 + 255 bytes still stays inside the 300 of Startup.
        std::string bytes(1 + random() % 80, '\0');
        for (char& c : bytes) c = (char)(random() % 256);
        // Three rounds in four use a unit from 0 to 7, so that many messages get past the unit
        // check; the others use any 32-bit value.
        ULONG unit = random() % 4 ? random() % 8 : (ULONG)random();
        // Sizes from 0 to 299 lie on both sides of 256, which the table above has refused.
        Startup s(bytes, unit, random() % 300);
        char device[40];
        // Without any zero in the buffer, a missing terminator makes strnlen reach the full 40 and
        // fail the check.
        memset(device, 'z', sizeof(device));
        short got = -1;
        BOOL ok = L_GetDeviceUnit(MKBADDR(s.fssm), device, &got);
        size_t len = strnlen(device, sizeof(device));
        ASSERT_LT(len, sizeof(device)) << round;
        if (ok) {
            EXPECT_EQ(got, (short)(unit & 0xFFFF)) << round;
            EXPECT_LE(len, (size_t)(UBYTE)bytes[0]) << round;
            if (len) {
                EXPECT_FALSE(device[0] >= 1 && device[0] <= 31) << round;
            }
        } else {
            EXPECT_EQ(len, 0u) << round;
            EXPECT_EQ(got, 0) << round;
        }
    }
}

}  // namespace
