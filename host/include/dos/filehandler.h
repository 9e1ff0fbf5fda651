// File system start-up records (a device's dol_Startup).
#pragma once
#include "exec/types.h"

// A handler's start-up data forms a chain: FileSysStartupMsg names the exec device and unit, and
// its fssm_Environ BPTR, once converted to a pointer, reaches the DosEnvec holding the disk's
// geometry.
typedef struct DosEnvec DosEnvec;
struct DosEnvec {
    ULONG de_TableSize;
    // Counted in longwords, not bytes: 128 means 512-byte blocks.
    ULONG de_SizeBlock;
    ULONG de_SecOrg;
    ULONG de_Surfaces;
    ULONG de_SectorPerBlock;
    ULONG de_BlocksPerTrack;
    ULONG de_Reserved;
    ULONG de_PreAlloc;
    ULONG de_Interleave;
    ULONG de_LowCyl;
    // Inclusive: cylinders 0 to 79 make 80, so subtract de_LowCyl and add 1.
    ULONG de_HighCyl;
    ULONG de_NumBuffers;
    ULONG de_BufMemType;
    ULONG de_MaxTransfer;
    ULONG de_Mask;
    LONG de_BootPri;
    ULONG de_DosType;
};

typedef struct FileSysStartupMsg FileSysStartupMsg;
struct FileSysStartupMsg {
    ULONG fssm_Unit;
    BSTR fssm_Device;      // the exec device's name
    BPTR fssm_Environ;     // DosEnvec
    ULONG fssm_Flags;
};
