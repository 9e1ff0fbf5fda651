/*
 * Opens disk devices through DOS drive names and sends them raw requests, against a floppy image
 * kept in a host file. The fixture puts a fresh image into unit 0 before each test and fills every
 * sector with its own number, so the bytes read show which sector they came from. L_OpenDisk gives
 * a handle, io() sends commands through the handle's single request, and L_CloseDisk ends it. As
 * that request is reused, a result such as io_Actual has to be read before the next io() call.
 */
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dos/hostdos.h"
#include "doslist_support.h"
#include "exec/host.h"
#include "libraries/zarn5/entries.h"

namespace {

// 80 * 2 * 11 gives 1760 sectors, the total the geometry test expects; at 512 bytes each that is
// 901120 bytes.
constexpr ULONG kFloppyBytes = 80 * 2 * 11 * 512;

class RawDisk : public DosListTest {
protected:
    void SetUp() override {
        DosListTest::SetUp();
        image = dos_root().host("df0.adf");
        std::string bytes(kFloppyBytes, '\0');
        // Only the low 8 bits of the sector number fit in a byte: sector 880 is filled with 880 -
        // 3 * 256 = 112.
        for (ULONG i = 0; i < kFloppyBytes; ++i) bytes[i] = (char)(i / 512);
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before the image is inserted.
        std::ofstream(image, std::ios::binary | std::ios::trunc).write(bytes.data(), (std::streamsize)bytes.size());
        ASSERT_TRUE(host_blockdev_insert(0, image.c_str(), floppy_shape(), false));
    }
    // Returns the error from DoIO, 0 for success, once the request has finished.
    BYTE io(DiskHandle* h, UWORD command, ULONG offset, void* data, ULONG length) {
        IOStdReq* req = &h->dh_io->iotd_Req;
        req->io_Command = command;
        req->io_Offset = offset;
        req->io_Data = data;
        req->io_Length = length;
        return DoIO((IORequest*)req);
    }
    std::string image;
};

TEST_F(RawDisk, OpensTheDeviceBehindTheDosDeviceWithItsGeometry) {
    // Only the drive part of the name counts: the text after the colon is dropped from dh_name.
    DiskHandle* h = L_OpenDisk((char*)"DF0:Foo", nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h->dh_name, "DF0:");
    EXPECT_STREQ(h->dh_device, "trackdisk.device");
    EXPECT_EQ(h->dh_root, 880u);
    EXPECT_EQ(h->dh_blocksize, 512u);
    EXPECT_NE(h->dh_port, nullptr);
    EXPECT_NE(h->dh_result, 0u);  // the drive answered the disk-information request
    EXPECT_NE(h->dh_io->iotd_Req.io_Device, nullptr);

    DriveGeometry geo{};
    EXPECT_EQ(io(h, TD_GETGEOMETRY, 0, &geo, sizeof(geo)), 0);
    EXPECT_EQ(geo.dg_TotalSectors, 1760u);
    EXPECT_EQ(io(h, TD_PROTSTATUS, 0, nullptr, 0), 0);
    EXPECT_EQ(h->dh_io->iotd_Req.io_Actual, 0u);
    L_CloseDisk(h);
    L_CloseDisk(nullptr);
}

TEST_F(RawDisk, ReadsAndWritesBlocksOfTheImage) {
    DiskHandle* h = L_OpenDisk((char*)"df0", nullptr);
    ASSERT_NE(h, nullptr);
    std::vector<UBYTE> block(h->dh_blocksize);
    ASSERT_EQ(io(h, CMD_READ, h->dh_root * h->dh_blocksize, block.data(), (ULONG)block.size()), 0);
    EXPECT_EQ(block[0], (UBYTE)880);
    // The first and last bytes together show that the whole sector came from block 880.
    EXPECT_EQ(block[511], (UBYTE)880);

    memset(block.data(), 0xA5, block.size());
    ASSERT_EQ(io(h, CMD_WRITE, 3 * 512, block.data(), 512), 0);
    // Asks the device to write out what it buffers before the host file is read directly below.
    EXPECT_EQ(io(h, CMD_UPDATE, 0, nullptr, 0), 0);
    std::vector<UBYTE> back(1024);
    // Reads sectors 2 and 3 in one go: back[0] is the untouched sector 2, back[512] the start of
    // the sector just written.
    ASSERT_EQ(io(h, CMD_READ, 2 * 512, back.data(), 1024), 0);
    EXPECT_EQ(back[0], 2);
    EXPECT_EQ(back[512], 0xA5);
    EXPECT_EQ(dos_root().read_host("df0.adf").substr(3 * 512, 2), "\xA5\xA5");

    // Past the end, or not in whole sectors: refused, nothing moved.
    EXPECT_NE(io(h, CMD_READ, kFloppyBytes, back.data(), 512), 0);
    // Starts inside the image, but its second sector lies past the end.
    EXPECT_NE(io(h, CMD_READ, kFloppyBytes - 512, back.data(), 1024), 0);
    EXPECT_EQ(io(h, CMD_READ, 100, back.data(), 512), IOERR_BADLENGTH);
    EXPECT_EQ(h->dh_io->iotd_Req.io_Actual, 0u);
    L_CloseDisk(h);
}

TEST_F(RawDisk, ProtectedOrMissingDisksRefuseTransfers) {
    // Inserts the same image again, this time write-protected by the last argument.
    ASSERT_TRUE(host_blockdev_insert(0, image.c_str(), floppy_shape(), true));
    DiskHandle* h = L_OpenDisk((char*)"DF0:", nullptr);
    ASSERT_NE(h, nullptr);
    std::vector<UBYTE> block(512);
    EXPECT_EQ(io(h, CMD_WRITE, 0, block.data(), 512), TDERR_WriteProt);
    EXPECT_EQ(io(h, TD_PROTSTATUS, 0, nullptr, 0), 0);
    EXPECT_NE(h->dh_io->iotd_Req.io_Actual, 0u);
    io(h, TD_CHANGENUM, 0, nullptr, 0);
    // Kept in a local because the following requests overwrite io_Actual.
    ULONG changes = h->dh_io->iotd_Req.io_Actual;
    ASSERT_TRUE(host_blockdev_eject(0));
    EXPECT_EQ(io(h, CMD_READ, 0, block.data(), 512), TDERR_DiskChanged);
    io(h, TD_CHANGENUM, 0, nullptr, 0);
    EXPECT_EQ(h->dh_io->iotd_Req.io_Actual, changes + 1);
    L_CloseDisk(h);
}

TEST_F(RawDisk, FailedOpensGiveEverythingBack) {
    // The port and the start-up message are made before the blocks are counted, so they belong to
    // the baseline.
    MsgPort* mine = CreateMsgPort();
    ASSERT_TRUE(give_startup("RAM", "trackdisk.device", 3));  // a unit with no drive
    size_t blocks = host_allocated_blocks();
    EXPECT_EQ(L_OpenDisk((char*)"NODEVICE:", nullptr), nullptr);
    EXPECT_EQ(L_OpenDisk((char*)"DH0:", nullptr), nullptr);  // no start-up message
    EXPECT_EQ(L_OpenDisk((char*)"RAM:", nullptr), nullptr);
    EXPECT_EQ(L_OpenDisk((char*)"RAM:", mine), nullptr);
    EXPECT_EQ(L_OpenDisk(nullptr, nullptr), nullptr);
    // Fails one allocation per round, first the handle and then its request, so the second round
    // has to give the handle back.
    for (ULONG size : {(ULONG)sizeof(DiskHandle), (ULONG)sizeof(IOExtTD)}) {
        host_fail_allocation_size(size);
        DiskHandle* h = L_OpenDisk((char*)"DF0:", nullptr);
        host_reset_allocation_failures();
        EXPECT_EQ(h, nullptr) << size;
        L_CloseDisk(h);
    }
    EXPECT_EQ(host_allocated_blocks(), blocks);

    DiskHandle* h = L_OpenDisk((char*)"DF0:", mine);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->dh_port, nullptr);  // the caller's port stays the caller's
    L_CloseDisk(h);
    EXPECT_EQ(host_allocated_blocks(), blocks);
    DeleteMsgPort(mine);
}

}  // namespace
