// trackdisk.device: block access to a disk drive. On the host each unit is a drive whose disk is a
// host image file; offsets and lengths of reads and writes are in bytes, whole sectors.
#pragma once
#include "exec/io.h"
#include "exec/types.h"

typedef struct DosEnvec DosEnvec;

typedef struct IOExtTD IOExtTD;
struct IOExtTD {
    IOStdReq iotd_Req;
    ULONG iotd_Count;      // the change count the caller expects (ETD_ commands)
    ULONG iotd_SecLabel;
};

typedef struct DriveGeometry DriveGeometry;
struct DriveGeometry {
    ULONG dg_SectorSize;
    ULONG dg_TotalSectors;
    ULONG dg_Cylinders;
    ULONG dg_CylSectors;
    ULONG dg_Heads;
    ULONG dg_TrackSectors;
    ULONG dg_BufMemType;
    UBYTE dg_DeviceType;
    UBYTE dg_Flags;
    UWORD dg_Reserved;
};

ZARN_ENUM(UBYTE) { DG_DIRECT_ACCESS = 0 };
ZARN_ENUM(UBYTE) { DGF_REMOVABLE = 1 };

ZARN_ENUM(UWORD) {
    TD_MOTOR = CMD_NONSTD + 0,
    TD_SEEK = CMD_NONSTD + 1,
    TD_FORMAT = CMD_NONSTD + 2,
    TD_REMOVE = CMD_NONSTD + 3,
    TD_CHANGENUM = CMD_NONSTD + 4,
    TD_CHANGESTATE = CMD_NONSTD + 5,
    TD_PROTSTATUS = CMD_NONSTD + 6,
    TD_RAWREAD = CMD_NONSTD + 7,
    TD_RAWWRITE = CMD_NONSTD + 8,
    TD_GETDRIVETYPE = CMD_NONSTD + 9,
    TD_GETNUMTRACKS = CMD_NONSTD + 10,
    TD_ADDCHANGEINT = CMD_NONSTD + 11,
    TD_REMCHANGEINT = CMD_NONSTD + 12,
    TD_GETGEOMETRY = CMD_NONSTD + 13,
    TD_EJECT = CMD_NONSTD + 14,
};

ZARN_ENUM(BYTE) {
    TDERR_NotSpecified = 20,
    TDERR_BadSecPreamble = 22,
    TDERR_WriteProt = 28,
    TDERR_DiskChanged = 29,
    TDERR_SeekError = 30,
    TDERR_NoMem = 31,
    TDERR_BadUnitNum = 32,
    TDERR_BadDriveType = 33,
    TDERR_DriveInUse = 34,
};

ZARN_ENUM(ULONG) { DRIVE3_5 = 1, DRIVE5_25 = 2, DRIVE3_5_150RPM = 3 };

// ---- Host controls (tests and the demo, in C++; the library never calls these) ----
#ifdef __cplusplus

// The shape of a disk image: sectors of sectorSize bytes, trackSectors to a track, heads
// tracks to a cylinder. The image file must hold at least one sector.
typedef struct HostDiskShape HostDiskShape;
struct HostDiskShape {
    ULONG sectorSize = 512;
    ULONG trackSectors = 11;
    ULONG heads = 2;
    ULONG cylinders = 80;
};

constexpr ULONG HOST_BLOCKDEV_UNITS = 4;

// Put a host image file into drive `unit` of trackdisk.device (making the drive), or take it out
// (the drive stays, empty). Each change counts in TD_CHANGENUM.
bool host_blockdev_insert(ULONG unit, CONST_STRPTR imagePath, const HostDiskShape& shape, bool writeProtected);
bool host_blockdev_eject(ULONG unit);
// Give a DOS device entry ("DF0") a file system start-up message naming an exec device and
// unit, with an environment of the given shape (reserved blocks, cylinders lowCyl..highCyl).
// The records are the block device's and stay valid until host_blockdev_reset.
bool host_blockdev_set_startup(CONST_STRPTR dosDevice, CONST_STRPTR execDevice, ULONG unit, ULONG flags,
                               const HostDiskShape& shape, ULONG reserved, ULONG lowCyl, ULONG highCyl);
// Every drive goes and every start-up message it gave out is taken back from the DOS list.
void host_blockdev_reset(void);
#endif  // __cplusplus
