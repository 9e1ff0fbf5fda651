// The DOS list as the library sees it: copies of the device and volume list, disk-change codes,
// and raw access to the disk behind a DOS device.
#pragma once
#include "devices/trackdisk.h"
#include "dos/dos.h"
#include "dos/dosextens.h"
#include "dos/filehandler.h"
#include "exec/nodes.h"
#include "exec/ports.h"

// One device or volume of a DOS-list copy. The name is stored right behind the record, in the
// same allocation. On this host the DOS list copy has the host's size, not 64 bytes.
typedef struct DosListEntry DosListEntry;
struct DosListEntry {
    Node dle_Node;               // ln_Type: DLE_DEVICE or DLE_VOLUME; ln_Pri: DLE_MARK_ value
    DosList dle_DosList;         // the DOS list entry as the last scan saw it
    char dle_DeviceName[40];     // devices: the exec device; volumes: the drive, with colon
    WORD dle_DeviceUnit;         // devices: the exec unit
};

ZARN_ENUM(UBYTE) { DLE_DEVICE = DLT_DEVICE, DLE_VOLUME = DLT_VOLUME };
ZARN_ENUM(BYTE) { DLE_MARK_GONE = 0, DLE_MARK_SEEN = 1, DLE_MARK_NEW = 2 };

// The name of a drive's unreadable-disk entry begins with this.
#define DLE_BAD_PREFIX ":BAD:"

// Disk types a handler gives for a disk it cannot read, or while it is inhibited.
ZARN_ENUM(ULONG) { DISKTYPE_BAD = 0x42414400u, DISKTYPE_BUSY = 0x42555359u };

// The flags of a disk-change notification.
ZARN_ENUM(LONG) {
    DISKCHANGE_APPEARED = 1,
    DISKCHANGE_GONE = 0,
    DISKCHANGE_BAD_APPEARED = -1,
    DISKCHANGE_BAD_GONE = -2,
};

// A disk opened for block access (L_OpenDisk). The caller does the I/O with dh_io: offsets and
// lengths in bytes, whole blocks of dh_blocksize.
typedef struct DiskHandle DiskHandle;
struct DiskHandle {
    MsgPort* dh_port;            // the reply port the handle made, or NULL when the caller gave one
    IOExtTD* dh_io;
    FileSysStartupMsg* dh_startup;
    DosEnvec* dh_geo;
    char dh_name[32];            // the DOS device with colon
    char dh_device[32];          // the exec device
    InfoData dh_info;            // the handler's answer to a disk-information request at open
    ULONG dh_result;             // non-zero: that request succeeded
    ULONG dh_root;               // the root block
    ULONG dh_blocksize;          // bytes
    struct DateStamp dh_stamp;
};
