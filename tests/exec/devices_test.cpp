/*
 * Runs exec's device calls against a small device defined here. A request reaches beginIO, which
 * either completes it on the spot or puts it on g_pending, from where finishOne or abortIO later
 * takes it and replies. IOF_QUICK decides who reports the end: while it is set no reply is sent,
 * and once it is cleared the reply goes to the request's port. DeviceFixture opens unit 0 before
 * each of its tests and closes it afterwards, so g_units is 1 when such a test begins.
 */
#include <deque>
#include <mutex>

#include "exec_test.h"

namespace {

using DeviceTest = ExecTest;

// A small device: CMD_READ completes at once; CMD_WRITE is queued and finished later by a call
// from the test (on another thread); unit 7 does not exist.
enum : UWORD { CMD_FAIL = CMD_NONSTD };

// Guards g_pending, which the test's thread and a finishing thread both use.
std::mutex g_pendingMutex;
std::deque<IORequest*> g_pending;
int g_units = 0;

// Storing unit + 1 keeps io_Unit from being null for unit 0. Unit 7 is refused before the count
// goes up, so a failed open owes no closeUnit.
BYTE openUnit(Library*, IORequest* io, ULONG unit, ULONG) {
    if (unit == 7) return IOERR_OPENFAIL;
    io->io_Unit = reinterpret_cast<Unit*>(static_cast<IPTR>(unit + 1));
    ++g_units;
    return 0;
}
void closeUnit(Library*, IORequest*) { --g_units; }

void beginIO(Library*, IORequest* io) {
    io->io_Error = 0;
    switch (io->io_Command) {
    case CMD_READ:
        reinterpret_cast<IOStdReq*>(io)->io_Actual = 5;
        break;
    case CMD_WRITE: {
        // Clearing the flag tells DoIO that a reply will follow. It has to happen before the
        // request is queued, since another thread may finish it as soon as the lock is free.
        io->io_Flags &= static_cast<UBYTE>(~IOF_QUICK);
        std::lock_guard<std::mutex> lock(g_pendingMutex);
        g_pending.push_back(io);
        // Leaves without replying: the request now belongs to the queue, and a second reply would
        // put it on the port twice.
        return;
    }
    default:
        io->io_Error = IOERR_NOCMD;
        break;
    }
    if (!(io->io_Flags & IOF_QUICK)) ReplyMsg(&io->io_Message);
}

// Can only stop a request that is still queued. Taking it off the queue before the reply keeps
// finishOne from replying to it again; a request already finished is not found and gives -1.
LONG abortIO(Library*, IORequest* io) {
    std::lock_guard<std::mutex> lock(g_pendingMutex);
    for (auto it = g_pending.begin(); it != g_pending.end(); ++it)
        if (*it == io) {
            g_pending.erase(it);
            io->io_Error = IOERR_ABORTED;
            ReplyMsg(&io->io_Message);
            return 0;
        }
    return -1;
}

// Finishes the oldest queued write, or returns false when there is none, which lets a caller poll.
// The 9 differs from the 5 of a read, so a test can tell which path completed the request.
bool finishOne() {
    IORequest* io = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_pendingMutex);
        if (g_pending.empty()) return false;
        io = g_pending.front();
        g_pending.pop_front();
    }
    reinterpret_cast<IOStdReq*>(io)->io_Actual = 9;
    ReplyMsg(&io->io_Message);
    return true;
}

const HostLibraryDef kDevice = {
    "test.device", 40, 1, sizeof(Device), true, nullptr, 0, nullptr, nullptr, openUnit, closeUnit, beginIO, abortIO,
};

class DeviceFixture : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        host_define_library(&kDevice);
        // The port comes first because CreateIORequest refuses to work without one.
        port = CreateMsgPort();
        io = reinterpret_cast<IOStdReq*>(CreateIORequest(port, sizeof(IOStdReq)));
        ASSERT_NE(io, nullptr);
        ASSERT_EQ(OpenDevice("test.device", 0, reinterpret_cast<IORequest*>(io), 0), 0);
    }
    void TearDown() override {
        CloseDevice(reinterpret_cast<IORequest*>(io));
        DeleteIORequest(reinterpret_cast<IORequest*>(io));
        DeleteMsgPort(port);
        DeviceTest::TearDown();
    }
    IORequest* req() { return reinterpret_cast<IORequest*>(io); }
    MsgPort* port = nullptr;
    IOStdReq* io = nullptr;
};

TEST_F(DeviceFixture, OpenAndCloseCountUnitsAndOpeners) {
    Device* dev = io->io_Device;
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->dd_Library.lib_Node.ln_Type, NT_DEVICE);
    EXPECT_EQ(dev->dd_Library.lib_OpenCnt, 1);
    EXPECT_EQ(g_units, 1);
    IOStdReq second{};
    second.io_Message.mn_ReplyPort = port;
    EXPECT_EQ(OpenDevice("test.device", 7, reinterpret_cast<IORequest*>(&second), 0), IOERR_OPENFAIL);
    EXPECT_EQ(second.io_Device, nullptr);
    EXPECT_EQ(OpenDevice("no.device", 0, reinterpret_cast<IORequest*>(&second), 0), IOERR_OPENFAIL);
    // Only the next open fails, so the one after it succeeds with the same request.
    host_fail_open("test.device", 1);
    EXPECT_EQ(OpenDevice("test.device", 0, reinterpret_cast<IORequest*>(&second), 0), IOERR_OPENFAIL);
    EXPECT_EQ(OpenDevice("test.device", 2, reinterpret_cast<IORequest*>(&second), 0), 0);
    EXPECT_EQ(dev->dd_Library.lib_OpenCnt, 2);
    CloseDevice(reinterpret_cast<IORequest*>(&second));
    CloseDevice(reinterpret_cast<IORequest*>(&second));  // the second close does nothing
    EXPECT_EQ(dev->dd_Library.lib_OpenCnt, 1);
    EXPECT_EQ(g_units, 1);
}

TEST_F(DeviceFixture, DoIOCompletesQuickOrWaitsForTheReply) {
    io->io_Command = CMD_READ;
    EXPECT_EQ(DoIO(req()), 0);
    EXPECT_TRUE(io->io_Flags & IOF_QUICK);
    EXPECT_EQ(io->io_Actual, 5u);
    EXPECT_TRUE(IsListEmpty(&port->mp_MsgList));

    io->io_Command = CMD_WRITE;
    // DoIO blocks this thread until the reply, so another one must finish the write. It polls,
    // because the request may not be queued yet when it starts.
    std::thread finisher([] { eventually([] { return finishOne(); }); });
    EXPECT_EQ(DoIO(req()), 0);
    finisher.join();
    EXPECT_EQ(io->io_Actual, 9u);
    EXPECT_TRUE(IsListEmpty(&port->mp_MsgList)) << "WaitIO took the reply off the port";

    io->io_Command = 0x7777;
    EXPECT_EQ(DoIO(req()), IOERR_NOCMD);
}

TEST_F(DeviceFixture, SendIOCheckIOWaitIOAndAbortIO) {
    io->io_Command = CMD_WRITE;
    SendIO(req());
    EXPECT_EQ(CheckIO(req()), nullptr) << "still in progress";
    ASSERT_TRUE(finishOne());
    // CheckIO only reports that the request is done; the reply stays on the port until WaitIO
    // removes it.
    EXPECT_EQ(CheckIO(req()), req());
    EXPECT_EQ(WaitIO(req()), 0);
    EXPECT_TRUE(IsListEmpty(&port->mp_MsgList));

    // A request the caller already took off the port is not removed twice.
    SendIO(req());
    ASSERT_TRUE(finishOne());
    // WaitPort shows the first message without removing it, so GetMsg gives the same request
    // again.
    EXPECT_EQ(reinterpret_cast<IORequest*>(WaitPort(port)), req());
    EXPECT_EQ(reinterpret_cast<IORequest*>(GetMsg(port)), req());
    EXPECT_EQ(WaitIO(req()), 0);

    SendIO(req());
    EXPECT_EQ(AbortIO(req()), 0);
    EXPECT_EQ(WaitIO(req()), IOERR_ABORTED);
    EXPECT_EQ(AbortIO(req()), -1) << "nothing left to abort";

    io->io_Command = CMD_READ;
    SendIO(req());  // completed at once, replied to the port
    EXPECT_EQ(WaitIO(req()), 0);
    EXPECT_TRUE(IsListEmpty(&port->mp_MsgList));
}

// Built on the plain fixture: no device is open here, which the DoIO check relies on.
TEST_F(DeviceTest, IORequestsNeedAPortAndAHeaderSize) {
    MsgPort* port = CreateMsgPort();
    EXPECT_EQ(CreateIORequest(nullptr, sizeof(IOStdReq)), nullptr);
    EXPECT_EQ(CreateIORequest(port, sizeof(Message)), nullptr);
    IORequest* io = CreateIORequest(port, sizeof(IORequest));
    ASSERT_NE(io, nullptr);
    EXPECT_EQ(io->io_Message.mn_ReplyPort, port);
    EXPECT_EQ(CheckIO(io), io) << "a fresh request is not in progress";
    EXPECT_EQ(DoIO(io), IOERR_OPENFAIL) << "no device";
    DeleteIORequest(io);
    DeleteMsgPort(port);
}

}  // namespace
