// Creating processes: CreateNewProc and its NP_ tags.
//
// A process is a task with a Process record: its own pr_MsgPort (signal SIGB_DOS), its window
// pointer for system requesters, its current directory, standard streams and, when asked, a CLI
// record. Its entry is a plain `void entry()` run on the new process's own thread; it finds
// its record with FindTask(NULL) and its argument text in pr_Arguments. Without NP_Entry, the
// process runs the program an NP_Seglist names (dos/programs.h); a segment list that names no
// registered program is refused. When the entry returns, NP_ExitCode runs with the return code
// and NP_ExitData (also in pr_ExitData), then everything the process took over is released: the
// CLI and its command path, the current directory and home directory locks, the streams it was
// told to close, the argument copy and, with NP_FreeSeglist, the segment list. The process then
// ends through exec's RemTask vector; one that ends under Forbid releases it.
//
// CreateNewProc adds the task through exec's AddTask vector, so a replacement of AddTask sees
// every new process. When it fails (NULL), nothing passed in the tags has been taken over.
#pragma once
#ifdef __cplusplus
#include <initializer_list>
#endif

#include "dos/dosextens.h"
#include "utility/tagitem.h"

ZARN_ENUM(ULONG) {
    NP_Dummy = TAG_USER + 1000,
    NP_Seglist = NP_Dummy + 1,       // BPTR: the code; kept in pr_SegList
    NP_FreeSeglist = NP_Dummy + 2,   // BOOL: unload NP_Seglist at the end (default TRUE)
    NP_Entry = NP_Dummy + 3,         // void (*)(): the process's code
    NP_Input = NP_Dummy + 4,         // BPTR file handle; default none
    NP_Output = NP_Dummy + 5,        // BPTR file handle; default none
    NP_CloseInput = NP_Dummy + 6,    // BOOL: close NP_Input at the end (default TRUE)
    NP_CloseOutput = NP_Dummy + 7,   // BOOL: close NP_Output at the end (default TRUE)
    NP_Error = NP_Dummy + 8,         // BPTR file handle; default none
    NP_CloseError = NP_Dummy + 9,    // BOOL: close NP_Error at the end (default FALSE)
    NP_CurrentDir = NP_Dummy + 10,   // BPTR lock, taken over; default a copy of the parent's
    NP_StackSize = NP_Dummy + 11,    // ULONG: recorded stack size (default 4000)
    NP_Name = NP_Dummy + 12,         // CONST_STRPTR: copied (default "New Process")
    NP_Priority = NP_Dummy + 13,     // LONG, -128 to 127 (default 0)
    NP_ConsoleTask = NP_Dummy + 14,  // APTR
    NP_WindowPtr = NP_Dummy + 15,    // APTR: -1 = no system requesters (default the parent's)
    NP_HomeDir = NP_Dummy + 16,      // BPTR lock, taken over (unlocked at the end)
    NP_CopyVars = NP_Dummy + 17,     // BOOL (accepted; local variables are not copied)
    NP_Cli = NP_Dummy + 18,          // BOOL: give the process a CLI record (default FALSE)
    NP_Path = NP_Dummy + 19,         // BPTR path list (PathNode chain): taken over as cli_CommandDir
    NP_CommandName = NP_Dummy + 20,  // CONST_STRPTR: the CLI's command name
    NP_Arguments = NP_Dummy + 21,    // CONST_STRPTR: copied into pr_Arguments
    NP_NotifyOnDeath = NP_Dummy + 22,
    NP_Synchronous = NP_Dummy + 23,
    NP_ExitCode = NP_Dummy + 24,     // ProcessExitCode: runs on the process after its entry
    NP_ExitData = NP_Dummy + 25,     // IPTR: kept in pr_ExitData
};

// SystemTagList's own tags (besides the NP_ tags it passes on).
ZARN_ENUM(ULONG) {
    SYS_Dummy = TAG_USER + 32,
    SYS_Input = SYS_Dummy + 1,      // BPTR file handle
    SYS_Output = SYS_Dummy + 2,     // BPTR file handle
    SYS_Asynch = SYS_Dummy + 3,     // BOOL: return at once; the Shell closes SYS_Input and SYS_Output
    SYS_UserShell = SYS_Dummy + 4,  // BOOL: the user's Shell (the host has one Shell)
    SYS_CustomShell = SYS_Dummy + 5,
};

ZARN_C_BEGIN
Process* CreateNewProc(const TagItem* tags);
ZARN_C_END

#ifdef __cplusplus
// CreateNewProcTags({{NP_Entry, (IPTR)fn}, {NP_Name, (IPTR)"name"}}): the list needs no TAG_DONE.
Process* CreateNewProcTags(std::initializer_list<TagItem> tags);
#else
// The tag form (utility/tagitem.h).
Process* CreateNewProcTags(IPTR tag1, ...);
#endif

// The default stack size recorded for a process when NP_StackSize is not given.
ZARN_ENUM(ULONG) { NP_DEFAULT_STACK = 4000 };
