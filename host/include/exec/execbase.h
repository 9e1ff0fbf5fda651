#pragma once
#include "exec/libraries.h"

typedef struct ExecBase ExecBase;
struct ExecBase {
    Library LibNode;
    List MemList;
    List ResourceList;
    List DeviceList;
    List IntrList;
    List LibList;
    List PortList;
    List TaskReady;
    List TaskWait;
    List SemaphoreList;
    List MemHandlers;
    List ResidentList;     // Resident modules "on disk": opened by name when not yet loaded
};

extern ExecBase* SysBase;
