// dos.library's host-side controls: the mount table (devices, volumes, assigns on host folders),
// the DOS list knobs tests use (bad or busy media, disks in and out), call counters, failure
// injection and the clock. The library itself never calls these.
#pragma once
#include "exec/types.h"

#include "dos/dos.h"
#include "exec/libraries.h"

ZARN_C_BEGIN

// Mount a device with a disk in it: "DH0" holding volume "System" on hostFolder (which must exist).
bool host_dos_mount_device(CONST_STRPTR device, CONST_STRPTR volume, CONST_STRPTR hostFolder);
// Mount a drive with no disk in it (e.g. "DF0").
bool host_dos_mount_drive(CONST_STRPTR device);
// Put a disk (a host folder under a volume name) into a drive, or take it out.
bool host_dos_insert_disk(CONST_STRPTR device, CONST_STRPTR volume, CONST_STRPTR hostFolder);
bool host_dos_eject_disk(CONST_STRPTR device);
// An assign to a directory given in the platform's syntax ("System:Prefs/Env-Archive"), which must exist.
bool host_dos_assign(CONST_STRPTR name, CONST_STRPTR target);
// Remove a device (with its volume), a volume or an assign by name.
bool host_dos_unmount(CONST_STRPTR name);
// Remove everything from the mount table; live locks and files keep working until closed.
void host_dos_unmount_all(void);
// What the disk in a drive is, as its handler reports it in ACTION_DISK_INFO and Info. An
// unreadable disk ('BAD\0') and a disk of another kind ('NDOS') have no volume: the drive's volume
// disappears and using the drive fails with ERROR_NOT_A_DOS_DISK. A write-protected or validating
// disk keeps its volume; only the disk state of the answer says so. Inserting or ejecting a disk
// makes the drive's disk an ordinary one again.
enum HostDiskState {
    HOST_DISK_DOS,              // id_DiskType 'DOS\0', ID_VALIDATED (no disk: ID_NO_DISK_PRESENT)
    HOST_DISK_UNREADABLE,       // ID_UNREADABLE_DISK
    HOST_DISK_NOT_DOS,          // ID_NOT_REALLY_DOS
    HOST_DISK_WRITE_PROTECTED,  // ID_WRITE_PROTECTED
    HOST_DISK_VALIDATING,       // ID_VALIDATING
};
typedef enum HostDiskState HostDiskState;
bool host_dos_set_disk_state(CONST_STRPTR device, HostDiskState state);
// The same as HOST_DISK_UNREADABLE (true) or HOST_DISK_DOS (false).
bool host_dos_set_bad(CONST_STRPTR device, bool bad);
// A device busy (inhibited, as ACTION_INHIBIT does): it answers ID_BUSY whatever disk it holds,
// and using it fails with ERROR_OBJECT_IN_USE.
bool host_dos_set_busy(CONST_STRPTR device, bool busy);
// The host path behind a name, for tests (false when it does not resolve inside the table).
bool host_dos_host_path(CONST_STRPTR name, char* buffer, size_t size);

// Locks and files not yet given back (for leak checks).
ULONG host_dos_live_locks(void);
ULONG host_dos_open_files(void);

// Calls made through dos.library's vectors since the last reset, by jump-table offset.
ULONG host_dos_call_count(LONG offset);
void host_dos_reset_counts(void);
// The next `count` calls through the vector at `offset` fail: they return `result` and set IoErr
// to `error` without doing anything (a Close still closes the file, as a failed Close does).
void host_dos_fail_calls(LONG offset, int count, SIPTR result, LONG error);
// The same after `skip` calls through that vector have succeeded.
void host_dos_fail_calls_after(LONG offset, int skip, int count, SIPTR result, LONG error);
void host_dos_reset_failures(void);
// How many calls host_dos_fail_calls has failed so far (each failed call counts once).
ULONG host_dos_faults_fired(void);
void host_dos_reset_faults_fired(void);

// The clock behind DateStamp and Delay is the platform's one clock (devices/timer.h); a test may
// put a clock of its own in front of it.
typedef struct HostDosClock HostDosClock;
struct HostDosClock {
    void (*now)(struct DateStamp* ds);   // fill ds with the current time
    void (*delay)(LONG ticks);           // wait that many 1/50 s ticks
};
void host_dos_set_clock(const HostDosClock* clock);  // NULL: back to the one clock

// The dos.library base the typed functions call through (opened on first use).
Library* host_dos_base(void);

// The standard DOS tree under one host folder (made where missing): DH0: "System", RAM: "Ram Disk",
// DF0: (with a disk "Empty" or none) and the assigns SYS:, C:, S:, LIBS:, LOCALE:, ENVARC:, ZARN5:
// (on System:), ENV:, T:, CLIPS: (on Ram Disk:). False when the folder cannot be used.
bool host_dos_mount_standard(CONST_STRPTR hostRoot, bool diskInDF0);

ZARN_C_END
