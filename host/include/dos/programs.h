// Programs on the host: executable files in the platform's hunk format, loaded into segment
// lists, and run on processes.
//
// A program is native code registered with dos by name (host_dos_register_program). A file in
// the DOS tree stands for it: an ordinary executable whose first code hunk names the registered
// program, so the file is recognised as an executable, may carry a "$VER:" string and a
// resident tag, and is found along a Shell's path like any command. LoadSeg loads any well-formed
// hunk file; only a segment list whose first code hunk names a registered program can be run.
// Nothing here ever reaches the host's own shell or runs a host executable.
#pragma once
#include "exec/types.h"

typedef struct TagItem TagItem;
typedef struct WBStartup WBStartup;

ZARN_C_BEGIN

// The segment list of a hunk file, or 0 (IoErr: ERROR_OBJECT_NOT_FOUND, ERROR_BAD_HUNK for a
// malformed file, ERROR_NO_FREE_STORE).
BPTR LoadSeg(CONST_STRPTR name);
void UnLoadSeg(BPTR seglist);
// Runs a loaded program on the calling process with the argument text (which by custom ends in a
// newline): its return code, or -1 when the segment list is no runnable program.
LONG RunCommand(BPTR seglist, LONG stack, CONST_STRPTR arguments, LONG length);
// The directory the running program was loaded from ("PROGDIR:"), or 0.
BPTR GetProgramDir(void);
// Runs a command line with the stand-in Shell on a new process (SYS_ tags in dos/dostags.h, and
// the NP_ tags of CreateNewProc): the command's return code, 0 for an asynchronous start, -1 when
// the Shell could not be started (the caller then keeps SYS_Input and SYS_Output).
LONG SystemTagList(CONST_STRPTR command, const TagItem* tags);

// Registered programs. The entry runs on the program's process: from a Shell its argument text,
// from Workbench its start-up message (the process's startup code takes it from pr_MsgPort and
// replies it under Forbid once the entry has returned). Its result is the return code.
typedef LONG (*HostProgramEntry)(CONST_STRPTR arguments, LONG length, WBStartup* startup);
bool host_dos_register_program(CONST_STRPTR name, HostProgramEntry entry);
void host_dos_unregister_program(CONST_STRPTR name);
// The registered program a segment list names, or NULL.
HostProgramEntry host_dos_program_of(BPTR seglist);
// Segment lists loaded and not yet unloaded.
ULONG host_dos_live_segments(void);

// The hunk format, as LoadSeg reads it (the block types and the bits of a size word).
ZARN_ENUM(ULONG) {
    HUNK_NAME = 0x3E8, HUNK_CODE = 0x3E9, HUNK_DATA = 0x3EA, HUNK_BSS = 0x3EB, HUNK_RELOC32 = 0x3EC,
    HUNK_EXT = 0x3EF, HUNK_SYMBOL = 0x3F0, HUNK_DEBUG = 0x3F1, HUNK_END = 0x3F2, HUNK_HEADER = 0x3F3,
    HUNK_OVERLAY = 0x3F5, HUNK_BREAK = 0x3F6, HUNK_DREL32 = 0x3F7, HUNK_RELOC32SHORT = 0x3FC,
    HUNKF_MEMORY_MASK = 0xC0000000u, HUNK_SIZE_MASK = 0x3FFFFFFFu,
};
// What a code hunk that stands for a registered program starts with: a 68k stub that returns
// RETURN_FAIL (moveq #20,d0; rts), the marker, then the program's name as a length byte and text.
ZARN_ENUM(ULONG) { HOST_PROGRAM_STUB = 0x70144E75u, HOST_PROGRAM_MARKER = 0x4E415456u /* "NATV" */ };

ZARN_C_END
