// The full path of a Workbench argument, its directory named by device rather than volume.
#include "dos/dos.h"
#include "libraries/zarn5/entries.h"
#include "workbench/workbench.h"

// Builds the path of the argument's lock in device form and adds its name.
// arg: the argument (NULL gives FALSE); buffer: the buffer; size: its size.
// Returns non-zero when the path is not empty; FALSE with an empty buffer when the lock's path
// cannot be made or the name does not fit (never a partial path).
extern "C" BOOL L_GetWBArgPath(WBArg* arg, char* buffer, LONG size) {
    if (!arg || !buffer || size <= 0) return FALSE;
    buffer[0] = '\0';
    // A directory or name that does not fit gives no path rather than part of one.
    if (arg->wa_Lock && !L_DevNameFromLockZarn(arg->wa_Lock, buffer, size)) {
        buffer[0] = '\0';
        return FALSE;
    }
    if (arg->wa_Name && arg->wa_Name[0] && !AddPart(buffer, arg->wa_Name, (ULONG)size)) {
        buffer[0] = '\0';
        return FALSE;
    }
    return (BOOL)(UBYTE)buffer[0];
}
