// dos.library's base and jump table. Every function is a vector on the 68k register convention
// (arguments in D1, D2, D3, ... as the platform passes them); the typed functions load a frame and
// call through the table, so a SetFunction replacement is seen by every caller.
#include <array>
#include <atomic>
#include <mutex>
#include <type_traits>
#include <utility>

#include "dos/dos.h"
#include "dos/dosextens.h"
#include "dos/hostdos.h"
#include "dos/rdargs.h"
#include "dos/var.h"
#include "dosprivate.h"
#include "exec/host.h"
#include "host/platform.h"

using namespace hostdos;

// Implementations (one file per facility).
BPTR dos_DupLock(BPTR);
BPTR dos_ParentDir(BPTR);
BPTR dos_CurrentDir(BPTR);
LONG dos_NameFromLock(BPTR, STRPTR, LONG);
LONG dos_NameFromFH(BPTR, STRPTR, LONG);
LONG dos_Examine(BPTR, FileInfoBlock*);
LONG dos_ExNext(BPTR, FileInfoBlock*);
LONG dos_ExamineFH(BPTR, FileInfoBlock*);
BPTR dos_ParentOfFH(BPTR);
BPTR dos_DupLockFromFH(BPTR);
LONG dos_Info(BPTR, InfoData*);
LONG dos_SameLock(BPTR, BPTR);
LONG dos_SameDevice(BPTR, BPTR);
LONG dos_Seek(BPTR, LONG, LONG);
BPTR dos_Input();
BPTR dos_Output();
LONG dos_IsInteractive(BPTR);
BPTR dos_OpenFromLock(BPTR);
LONG dos_Rename(CONST_STRPTR, CONST_STRPTR);
LONG dos_SetProtection(CONST_STRPTR, LONG);
LONG dos_SetComment(CONST_STRPTR, CONST_STRPTR);
LONG dos_SetFileDate(CONST_STRPTR, const struct DateStamp*);
LONG dos_Relabel(CONST_STRPTR, CONST_STRPTR);
LONG dos_GetVar(CONST_STRPTR, STRPTR, LONG, ULONG);
LONG dos_SetVar(CONST_STRPTR, CONST_STRPTR, LONG, ULONG);
LONG dos_DeleteVar(CONST_STRPTR, ULONG);
LocalVar* dos_FindVar(CONST_STRPTR, ULONG);
struct DateStamp* dos_DateStamp(struct DateStamp*);
void dos_Delay(LONG);
LONG dos_CompareDates(const struct DateStamp*, const struct DateStamp*);
LONG dos_DateToStr(DateTime*);
LONG dos_StrToDate(DateTime*);
STRPTR dos_FilePart(CONST_STRPTR);
STRPTR dos_PathPart(CONST_STRPTR);
LONG dos_AddPart(STRPTR, CONST_STRPTR, ULONG);
LONG dos_ParsePattern(CONST_STRPTR, STRPTR, LONG);
LONG dos_ParsePatternNoCase(CONST_STRPTR, STRPTR, LONG);
LONG dos_MatchPattern(CONST_STRPTR, CONST_STRPTR);
LONG dos_MatchPatternNoCase(CONST_STRPTR, CONST_STRPTR);
RDArgs* dos_ReadArgs(CONST_STRPTR, IPTR*, RDArgs*);
void dos_FreeArgs(RDArgs*);
LONG dos_FindArg(CONST_STRPTR, CONST_STRPTR);
LONG dos_StrToLong(CONST_STRPTR, LONG*);
APTR dos_AllocDosObject(ULONG, const TagItem*);
void dos_FreeDosObject(ULONG, APTR);
DosList* dos_LockDosList(ULONG);
void dos_UnLockDosList(ULONG);
DosList* dos_AttemptLockDosList(ULONG);
DosList* dos_NextDosEntry(DosList*, ULONG);
DosList* dos_FindDosEntry(DosList*, CONST_STRPTR, ULONG);
LONG dos_AddDosEntry(DosList*);
LONG dos_RemDosEntry(DosList*);
DosList* dos_MakeDosEntry(CONST_STRPTR, LONG);
void dos_FreeDosEntry(DosList*);
LONG dos_IsFileSystem(CONST_STRPTR);
DevProc* dos_GetDeviceProc(CONST_STRPTR, DevProc*);
void dos_FreeDeviceProc(DevProc*);
MsgPort* dos_DeviceProc(CONST_STRPTR);
SIPTR dos_DoPkt(MsgPort*, LONG, SIPTR, SIPTR, SIPTR, SIPTR, SIPTR);
LONG dos_Fault(LONG, CONST_STRPTR, STRPTR, LONG);
CommandLineInterface* dos_Cli();
BPTR dos_LoadSeg(CONST_STRPTR);
void dos_UnLoadSeg(BPTR);
LONG dos_RunCommand(BPTR, LONG, CONST_STRPTR, LONG);
BPTR dos_GetProgramDir();
LONG dos_SystemTagList(CONST_STRPTR, const TagItem*);

static BPTR dos_Lock(CONST_STRPTR n, LONG m) { return do_Lock(n, m); }
static void dos_UnLock(BPTR l) { do_UnLock(l); }
static BPTR dos_Open(CONST_STRPTR n, LONG m) { return do_Open(n, m); }
static LONG dos_Close(BPTR f) { return do_Close(f); }
static LONG dos_Read(BPTR f, APTR b, LONG n) { return do_Read(f, b, n); }
static LONG dos_Write(BPTR f, CONST_APTR b, LONG n) { return do_Write(f, b, n); }
static LONG dos_DeleteFile(CONST_STRPTR n) { return do_DeleteFile(n); }
static BPTR dos_CreateDir(CONST_STRPTR n) { return do_CreateDir(n); }
static LONG dos_IoErr() { return *here().result2; }
static LONG dos_SetIoErr(LONG code) {
    LONG old = *here().result2;
    *here().result2 = code;
    return old;
}

Vector68k host_dos_create_new_proc_hook = nullptr;

namespace {
// Registers <-> typed values. Narrow integers take the low bits; signed results are
// sign-extended into D0.
template <typename T> T from_reg(IPTR v) {
    if constexpr (std::is_pointer_v<T>) return reinterpret_cast<T>(v);
    else return static_cast<T>(v);
}
template <typename T> IPTR to_reg(T v) {
    if constexpr (std::is_pointer_v<T>) return reinterpret_cast<IPTR>(v);
    else if constexpr (std::is_signed_v<T>) return (IPTR)(SIPTR)v;
    else return (IPTR)v;
}

constexpr int SLOTS = 200;
std::array<std::atomic<ULONG>, SLOTS> g_counts{};
struct Failure {
    int count = 0;
    SIPTR result = 0;
    LONG error = 0;
};
std::mutex g_fail_mutex;
std::array<Failure, SLOTS> g_failures{};
std::atomic<bool> g_any_failure{false};
std::atomic<ULONG> g_faults_fired{0};

bool injected_failure(LONG offset, IPTR& result) {
    if (!g_any_failure.load(std::memory_order_relaxed)) return false;
    std::lock_guard<std::mutex> g(g_fail_mutex);
    Failure& f = g_failures[LVO_SLOT(offset)];
    if (f.count <= 0) return false;
    f.count--;
    g_faults_fired++;
    *here().result2 = f.error;
    result = (IPTR)f.result;
    return true;
}

template <LONG Offset, auto F> struct Vector;
template <LONG Offset, typename R, typename... A, R (*F)(A...)> struct Vector<Offset, F> {
    template <size_t... I> static IPTR invoke(Regs68k* r, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            F(from_reg<A>(r->d[1 + I])...);
            return 0;
        } else {
            return to_reg<R>(F(from_reg<A>(r->d[1 + I])...));
        }
    }
    static IPTR call(Regs68k* r) {
        task_state();
        count_call(Offset);
        IPTR result;
        if (injected_failure(Offset, result)) return result;
        return invoke(r, std::index_sequence_for<A...>{});
    }
};

IPTR create_new_proc_slot(Regs68k* r) {
    if (Vector68k hook = host_dos_create_new_proc_hook) return hook(r);
    task_state();
    *here().result2 = ERROR_NOT_IMPLEMENTED;
    return 0;
}

#define SLOT(name) {LVO_##name, &Vector<LVO_##name, &dos_##name>::call}
const HostFunction g_functions[] = {
    SLOT(Open), SLOT(Close), SLOT(Read), SLOT(Write), SLOT(Input), SLOT(Output), SLOT(Seek),
    SLOT(DeleteFile), SLOT(Rename), SLOT(Lock), SLOT(UnLock), SLOT(DupLock), SLOT(Examine),
    SLOT(ExNext), SLOT(Info), SLOT(CreateDir), SLOT(CurrentDir), SLOT(IoErr), SLOT(DeviceProc),
    SLOT(SetComment), SLOT(SetProtection), SLOT(DateStamp), SLOT(Delay), SLOT(ParentDir),
    SLOT(IsInteractive), SLOT(AllocDosObject), SLOT(FreeDosObject), SLOT(DoPkt), SLOT(DupLockFromFH),
    SLOT(OpenFromLock), SLOT(ParentOfFH), SLOT(ExamineFH), SLOT(SetFileDate), SLOT(NameFromLock),
    SLOT(NameFromFH), SLOT(SameLock), SLOT(SetIoErr), SLOT(Fault), SLOT(Cli),
    {LVO_CreateNewProc, &create_new_proc_slot},
    SLOT(GetDeviceProc), SLOT(FreeDeviceProc), SLOT(LockDosList), SLOT(UnLockDosList),
    SLOT(AttemptLockDosList), SLOT(RemDosEntry), SLOT(AddDosEntry), SLOT(FindDosEntry),
    SLOT(NextDosEntry), SLOT(MakeDosEntry), SLOT(FreeDosEntry), SLOT(IsFileSystem), SLOT(Relabel),
    SLOT(CompareDates), SLOT(DateToStr), SLOT(StrToDate), SLOT(ReadArgs), SLOT(FindArg),
    SLOT(StrToLong), SLOT(ParsePattern), SLOT(MatchPattern), SLOT(FreeArgs), SLOT(FilePart),
    SLOT(PathPart), SLOT(AddPart), SLOT(SetVar), SLOT(GetVar), SLOT(DeleteVar), SLOT(FindVar),
    SLOT(ParsePatternNoCase), SLOT(MatchPatternNoCase), SLOT(SameDevice),
    SLOT(LoadSeg), SLOT(UnLoadSeg), SLOT(RunCommand), SLOT(GetProgramDir), SLOT(SystemTagList),
};
#undef SLOT

std::atomic<Library*> g_base{nullptr};
SignalSemaphore g_dos_list_sem;

bool dos_init(Library* base) {
    InitSemaphore(&g_dos_list_sem);
    g_base.store(base);
    return true;
}
void dos_cleanup(Library*) { g_base.store(nullptr); }

const HostLibraryDef g_def = {
    "dos.library", 50, 1, (ULONG)sizeof(Library), false, g_functions,
    (ULONG)(sizeof(g_functions) / sizeof(g_functions[0])), dos_init, dos_cleanup,
    nullptr, nullptr, nullptr, nullptr,
};

template <typename R, typename... A> R call(LONG offset, A... args) {
    Regs68k regs{};
    size_t i = 1;
    ((regs.d[i++] = to_reg(args)), ...);
    IPTR d0 = CallLVO(host_dos_base(), offset, regs);
    if constexpr (!std::is_void_v<R>) return from_reg<R>(d0);
}
}  // namespace

void hostdos::count_call(LONG offset) { g_counts[LVO_SLOT(offset)].fetch_add(1, std::memory_order_relaxed); }
SignalSemaphore* hostdos::dos_list_semaphore() {
    host_dos_base();
    return &g_dos_list_sem;
}

void host_dos_register() { host_define_library(&g_def); }

Library* host_dos_base() {
    Library* base = g_base.load();
    if (!base) {
        static std::mutex m;
        std::lock_guard<std::mutex> g(m);
        base = g_base.load();
        if (!base) {
            if (!host_find_library_def("dos.library")) host_dos_register();
            OpenLibrary("dos.library", 0);  // held for the life of exec
            base = g_base.load();
        }
    }
    return base;
}

ULONG host_dos_call_count(LONG offset) { return g_counts[LVO_SLOT(offset)].load(); }
void host_dos_reset_counts() {
    for (auto& c : g_counts) c.store(0);
}
void host_dos_fail_calls(LONG offset, int count, SIPTR result, LONG error) {
    std::lock_guard<std::mutex> g(g_fail_mutex);
    g_failures[LVO_SLOT(offset)] = {count, result, error};
    g_any_failure.store(true);
}
void host_dos_reset_failures() {
    std::lock_guard<std::mutex> g(g_fail_mutex);
    g_failures.fill({});
    g_any_failure.store(false);
}
ULONG host_dos_faults_fired() { return g_faults_fired.load(); }
void host_dos_reset_faults_fired() { g_faults_fired.store(0); }

// The typed functions.
BPTR Open(CONST_STRPTR name, LONG mode) { return call<BPTR>(LVO_Open, name, mode); }
LONG Close(BPTR file) { return call<LONG>(LVO_Close, file); }
LONG Read(BPTR file, APTR buffer, LONG length) { return call<LONG>(LVO_Read, file, buffer, length); }
LONG Write(BPTR file, CONST_APTR buffer, LONG length) { return call<LONG>(LVO_Write, file, buffer, length); }
LONG Seek(BPTR file, LONG position, LONG mode) { return call<LONG>(LVO_Seek, file, position, mode); }
BPTR Input() { return call<BPTR>(LVO_Input); }
BPTR Output() { return call<BPTR>(LVO_Output); }
LONG IsInteractive(BPTR file) { return call<LONG>(LVO_IsInteractive, file); }
BPTR OpenFromLock(BPTR lock) { return call<BPTR>(LVO_OpenFromLock, lock); }
LONG ExamineFH(BPTR file, FileInfoBlock* fib) { return call<LONG>(LVO_ExamineFH, file, fib); }
BPTR ParentOfFH(BPTR file) { return call<BPTR>(LVO_ParentOfFH, file); }
BPTR DupLockFromFH(BPTR file) { return call<BPTR>(LVO_DupLockFromFH, file); }
LONG NameFromFH(BPTR file, STRPTR buffer, LONG length) { return call<LONG>(LVO_NameFromFH, file, buffer, length); }
BPTR Lock(CONST_STRPTR name, LONG mode) { return call<BPTR>(LVO_Lock, name, mode); }
void UnLock(BPTR lock) { call<void>(LVO_UnLock, lock); }
BPTR DupLock(BPTR lock) { return call<BPTR>(LVO_DupLock, lock); }
BPTR ParentDir(BPTR lock) { return call<BPTR>(LVO_ParentDir, lock); }
BPTR CurrentDir(BPTR lock) { return call<BPTR>(LVO_CurrentDir, lock); }
LONG NameFromLock(BPTR lock, STRPTR buffer, LONG length) { return call<LONG>(LVO_NameFromLock, lock, buffer, length); }
LONG Examine(BPTR lock, FileInfoBlock* fib) { return call<LONG>(LVO_Examine, lock, fib); }
LONG ExNext(BPTR lock, FileInfoBlock* fib) { return call<LONG>(LVO_ExNext, lock, fib); }
LONG Info(BPTR lock, InfoData* info) { return call<LONG>(LVO_Info, lock, info); }
LONG SameLock(BPTR a, BPTR b) { return call<LONG>(LVO_SameLock, a, b); }
LONG SameDevice(BPTR a, BPTR b) { return call<LONG>(LVO_SameDevice, a, b); }
BPTR CreateDir(CONST_STRPTR name) { return call<BPTR>(LVO_CreateDir, name); }
LONG DeleteFile(CONST_STRPTR name) { return call<LONG>(LVO_DeleteFile, name); }
LONG Rename(CONST_STRPTR oldName, CONST_STRPTR newName) { return call<LONG>(LVO_Rename, oldName, newName); }
LONG SetProtection(CONST_STRPTR name, LONG protect) { return call<LONG>(LVO_SetProtection, name, protect); }
LONG SetComment(CONST_STRPTR name, CONST_STRPTR comment) { return call<LONG>(LVO_SetComment, name, comment); }
LONG SetFileDate(CONST_STRPTR name, const struct DateStamp* date) { return call<LONG>(LVO_SetFileDate, name, date); }
LONG Relabel(CONST_STRPTR drive, CONST_STRPTR newName) { return call<LONG>(LVO_Relabel, drive, newName); }
LONG IoErr() { return call<LONG>(LVO_IoErr); }
LONG SetIoErr(LONG code) { return call<LONG>(LVO_SetIoErr, code); }
LONG Fault(LONG code, CONST_STRPTR header, STRPTR buffer, LONG length) { return call<LONG>(LVO_Fault, code, header, buffer, length); }
LONG GetVar(CONST_STRPTR name, STRPTR buffer, LONG size, ULONG flags) { return call<LONG>(LVO_GetVar, name, buffer, size, flags); }
LONG SetVar(CONST_STRPTR name, CONST_STRPTR buffer, LONG size, ULONG flags) { return call<LONG>(LVO_SetVar, name, buffer, size, flags); }
LONG DeleteVar(CONST_STRPTR name, ULONG flags) { return call<LONG>(LVO_DeleteVar, name, flags); }
LocalVar* FindVar(CONST_STRPTR name, ULONG type) { return call<LocalVar*>(LVO_FindVar, name, type); }
STRPTR FilePart(CONST_STRPTR path) { return call<STRPTR>(LVO_FilePart, path); }
STRPTR PathPart(CONST_STRPTR path) { return call<STRPTR>(LVO_PathPart, path); }
LONG AddPart(STRPTR dirName, CONST_STRPTR fileName, ULONG size) { return call<LONG>(LVO_AddPart, dirName, fileName, size); }
LONG ParsePattern(CONST_STRPTR p, STRPTR b, LONG n) { return call<LONG>(LVO_ParsePattern, p, b, n); }
LONG ParsePatternNoCase(CONST_STRPTR p, STRPTR b, LONG n) { return call<LONG>(LVO_ParsePatternNoCase, p, b, n); }
LONG MatchPattern(CONST_STRPTR p, CONST_STRPTR s) { return call<LONG>(LVO_MatchPattern, p, s); }
LONG MatchPatternNoCase(CONST_STRPTR p, CONST_STRPTR s) { return call<LONG>(LVO_MatchPatternNoCase, p, s); }
RDArgs* ReadArgs(CONST_STRPTR templ, IPTR* array, RDArgs* args) { return call<RDArgs*>(LVO_ReadArgs, templ, array, args); }
void FreeArgs(RDArgs* args) { call<void>(LVO_FreeArgs, args); }
LONG FindArg(CONST_STRPTR templ, CONST_STRPTR keyword) { return call<LONG>(LVO_FindArg, templ, keyword); }
LONG StrToLong(CONST_STRPTR string, LONG* value) { return call<LONG>(LVO_StrToLong, string, value); }
APTR AllocDosObject(ULONG type, const TagItem* tags) { return call<APTR>(LVO_AllocDosObject, type, tags); }
void FreeDosObject(ULONG type, APTR object) { call<void>(LVO_FreeDosObject, type, object); }
struct DateStamp* DateStamp(struct DateStamp* ds) { return call<struct DateStamp*>(LVO_DateStamp, ds); }
void Delay(LONG ticks) { call<void>(LVO_Delay, ticks); }
LONG CompareDates(const struct DateStamp* a, const struct DateStamp* b) { return call<LONG>(LVO_CompareDates, a, b); }
LONG DateToStr(DateTime* dt) { return call<LONG>(LVO_DateToStr, dt); }
LONG StrToDate(DateTime* dt) { return call<LONG>(LVO_StrToDate, dt); }
DosList* LockDosList(ULONG flags) { return call<DosList*>(LVO_LockDosList, flags); }
void UnLockDosList(ULONG flags) { call<void>(LVO_UnLockDosList, flags); }
DosList* AttemptLockDosList(ULONG flags) { return call<DosList*>(LVO_AttemptLockDosList, flags); }
DosList* NextDosEntry(DosList* dl, ULONG flags) { return call<DosList*>(LVO_NextDosEntry, dl, flags); }
DosList* FindDosEntry(DosList* dl, CONST_STRPTR name, ULONG flags) { return call<DosList*>(LVO_FindDosEntry, dl, name, flags); }
LONG AddDosEntry(DosList* dl) { return call<LONG>(LVO_AddDosEntry, dl); }
LONG RemDosEntry(DosList* dl) { return call<LONG>(LVO_RemDosEntry, dl); }
DosList* MakeDosEntry(CONST_STRPTR name, LONG type) { return call<DosList*>(LVO_MakeDosEntry, name, type); }
void FreeDosEntry(DosList* dl) { call<void>(LVO_FreeDosEntry, dl); }
LONG IsFileSystem(CONST_STRPTR name) { return call<LONG>(LVO_IsFileSystem, name); }
DevProc* GetDeviceProc(CONST_STRPTR name, DevProc* previous) { return call<DevProc*>(LVO_GetDeviceProc, name, previous); }
void FreeDeviceProc(DevProc* dp) { call<void>(LVO_FreeDeviceProc, dp); }
MsgPort* DeviceProc(CONST_STRPTR name) { return call<MsgPort*>(LVO_DeviceProc, name); }
SIPTR DoPkt(MsgPort* port, LONG action, SIPTR a1, SIPTR a2, SIPTR a3, SIPTR a4, SIPTR a5) {
    return call<SIPTR>(LVO_DoPkt, port, action, a1, a2, a3, a4, a5);
}
CommandLineInterface* Cli() { return call<CommandLineInterface*>(LVO_Cli); }
