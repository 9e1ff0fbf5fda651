// Launching programs: the packet a caller hands to the launcher, and the launcher's side of a
// start (Workbench programs and Shell command lines).
#pragma once
#include <string>
#include <vector>

#include "core/libdata.h"
#include "libraries/zarn5/desktop.h"

struct IPCMessage;
struct Screen;

enum : WORD { LAUNCH_WORKBENCH = 0, LAUNCH_SHELL = 1 };
enum : WORD { LAUNCH_NO_WAIT = 0, LAUNCH_WAIT = 1, LAUNCH_WAIT_PROMPT = 2 };

// One block with the name and default tool copied behind it; free_launch_packet releases it
// with the directory lock and the streams it still owns.
struct LaunchPacket {
    char* name;            // program (Workbench) or command line (Shell)
    Screen* errors;        // screen of error requesters; NULL the default public screen; -1 none
    BPTR cd;               // current directory of the start
    BPTR in, out;          // Shell start: streams, until the Shell has taken them
    LibData* data;         // set by the launcher
    IPCMessage* exit_reply;  // waited-for Shell start: the caller's message
    WORD wait;             // LAUNCH_NO_WAIT, LAUNCH_WAIT (any other value), LAUNCH_WAIT_PROMPT
    WORD type;             // LAUNCH_WORKBENCH or LAUNCH_SHELL
    LONG stack;
    char* default_tool;    // Workbench start: tool for a name without a runnable icon, or NULL
    Process** proc_ptr;    // Workbench start: receives the new process
    IPCData* notify_ipc;   // told IPC_GOT_GOODBYE when the Workbench program has ended
    ULONG flags;           // LAUNCHF_OPEN_UNDER_MOUSE
    bool* received;        // synchronous sends: set by the launcher once it owns the packet
};

struct LoginPkt {
    Window* window;
    char* name;
    char* password;
};

void free_launch_packet(LaunchPacket* packet);

// Splits a Workbench start's name into words: a word in double quotes may hold spaces (the
// quotes are dropped); each word is at most 255 characters.
std::vector<std::string> launcher_parse(const char* name);

// The launcher's handling of LAUNCHER_LAUNCH, on its process. True when the message is kept for
// a waiting caller; otherwise the packet has been freed and the caller replies the message with
// `command` 1 (started) or 0.
bool launcher_launch_command(LibData* data, IPCMessage* msg, MsgPort* workbench_port);

// Releases what a Workbench start holds (code, argument locks and names, timed-wait timer) and
// the record.
void launch_cleanup(LaunchProc* proc);

// Clears a login packet's password before the block goes.
void wipe_login(LoginPkt* login);

// The stack a Workbench program gets: what was asked for, the icon's (rounded up to a multiple
// of 4) when that is larger, at least 4000 bytes.
LONG launch_stack(LONG asked, const DiskObject* icon);
