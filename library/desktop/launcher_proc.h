// The launcher process "ZN_LAUNCHER" and what other parts of the library hand to it.
#pragma once
#include "core/libdata.h"
#include "libraries/zarn5/desktop.h"

// The process's entry, started with L_IPC_Launch and the global record as its data.
void launcher_proc();

// The port on which launched programs' start-up messages come back, and the port every timer of
// the launcher replies to (a launched program's timed-wait timer is allocated on it); NULL while
// no launcher runs.
MsgPort* launcher_workbench_port();
MsgPort* launcher_timer_port();

// Hands a started Workbench program to the launcher: it joins launch_list and counts as
// outstanding until its start-up message comes back. The first outstanding program makes the
// launcher hold an open of the library.
void launcher_track(LibData* data, LaunchProc* proc);

// One more, or one fewer, launched program the library owes an answer or a clean-up; the caller
// holds launch_lock exclusively.
void launch_count_raise(LibData* data);
void launch_count_lower(LibData* data);

// The launcher's texts (catalog numbers): a failed start shows the first with "OK", the timed-wait
// prompt the second with "Wait|Cancel".
enum : LONG {
    LAUNCH_MSG_OPEN_FAILED = 1000,
    LAUNCH_MSG_SICK_OF_WAITING = 1001,
    LAUNCH_BUTTONS_WAIT_CANCEL = 1002,
    LAUNCH_BUTTONS_OK = 100,
};

// Opens a non-blocking error requester; NULL when nothing is shown. `packet_screen` is the
// screen of a failed start's packet (NULL: the default public screen; -1: show nothing), and
// `has_packet` says whether there is a packet at all.
ErrorNode* launch_error(LibData* data, bool has_packet, Screen* packet_screen, LONG message, LONG buttons,
                        const char* name);

// Counters of the launcher's periodic work since the library was loaded.
ULONG launcher_tick_count();
ULONG launcher_scan_count();
