#include "frame/frame.h"

#include <atomic>
#include <cstring>

#include "core/debugtrace.h"
#include "exec/exec.h"
#include "libraries/zarn5/install.h"
#include "lifecycle/firstopen.h"

extern "C" {
const char UserLibName[] = "zarn5.library";
const char UserLibID[] = "$VER: zarn5.library 68.16 (21.12.2026) host build";
}

namespace zarn_frame {

namespace {

constexpr size_t kVerPrefix = 6;  // "$VER: "

// The open count and the flags are changed outside libSem. Other parts of the library (the
// launcher, the application entries) change the count under locks of their own, so every
// change here is an atomic read-modify-write rather than relying on one common lock.
std::atomic_ref<UWORD> open_count(LibraryHeader* base) { return std::atomic_ref<UWORD>(base->libBase.lib_OpenCnt); }
std::atomic_ref<UBYTE> lib_flags(LibraryHeader* base) { return std::atomic_ref<UBYTE>(base->libBase.lib_Flags); }

bool expunge_pending(LibraryHeader* base) { return (lib_flags(base).load() & LIBF_DELEXP) != 0; }

LONG run_first_open(LibraryHeader* base) { return initBase(base) ? 1 : 0; }

LONG run_last_close(LibraryHeader* base) {
    UserLibCleanup(base);
    freeBase(base);
    return 1;
}

// Lowers the count by one unless it is already 0 (a close nobody opened); returns the new count,
// or -1 when there was nothing to lower.
int lower_count(LibraryHeader* base) {
    auto count = open_count(base);
    UWORD current = count.load();
    do {
        if (current == 0) return -1;
    } while (!count.compare_exchange_weak(current, UWORD(current - 1)));
    return current - 1;
}

// Under Forbid, so that no opener can find the node between the decision and the unlinking.
bool unlink_if_deletable(LibraryHeader* base) {
    Forbid();
    bool deletable = open_count(base).load() == 0 && base->initialized == 0;
    if (deletable) unlink_library(base);
    Permit();
    return deletable;
}

}  // namespace

const char* id_string() { return UserLibID + kVerPrefix; }

void init_base(LibraryHeader* base, BPTR segList, APTR exec) {
    base->sysBase = exec;
    Node* node = &base->libBase.lib_Node;
    node->ln_Type = NT_LIBRARY;
    node->ln_Pri = 0;
    node->ln_Name = const_cast<char*>(UserLibName);
    base->libBase.lib_Flags = kInitialFlags;
    base->libBase.lib_Version = kVersion;
    base->libBase.lib_Revision = kRevision;
    base->libBase.lib_IdString = const_cast<char*>(id_string());
    std::memset(&base->libSem, 0, sizeof(base->libSem));
    InitSemaphore(&base->libSem);
    base->segList = segList;
}

// Open (slot 0): raises the open count and clears a pending expunge; the first open runs the
// library's initialisation. Returns the base, or NULL when that initialisation failed (the
// count is then lowered again).
Library* open_library(LibraryHeader* base) {
    lib_flags(base).fetch_and(UBYTE(~LIBF_DELEXP));
    open_count(base).fetch_add(1);
    DBG_PRINTF(DBC_DEBUG, DBF_STARTUP, "open: count %ld", (LONG)open_count(base).load());

    ObtainSemaphore(&base->libSem);
    if (base->initialized == 0 && frame_run_guarded(run_first_open, base) != 0) base->initialized = 1;
    bool ready = base->initialized == 1;
    ReleaseSemaphore(&base->libSem);

    if (!ready) {
        // A caller that got NULL never closes; keeping its count would hold the library open
        // for good (no tear-down, no expunge).
        lower_count(base);
        return nullptr;
    }
    return &base->libBase;
}

// Close (slot 1): lowers the open count; the last close tears down what the first open set up
// and deletes the library when an expunge is pending. A close without an open does nothing.
// Returns the segment list when the library was deleted, else 0.
BPTR close_library(LibraryHeader* base) {
    DBG_PRINTF(DBC_DEBUG, DBF_STARTUP, "close: count %ld", (LONG)open_count(base).load());
    if (lower_count(base) != 0) return 0;

    ObtainSemaphore(&base->libSem);
    // An opener that came in between found the library still initialised and uses it.
    if (base->initialized == 1 && open_count(base).load() == 0) {
        base->initialized = 0;
        // If the tear-down could not be run at all, what was set up is still in force: say so,
        // so that the next open does not set it all up a second time.
        if (frame_run_guarded(run_last_close, base) == 0) base->initialized = 1;
    }
    ReleaseSemaphore(&base->libSem);

    if (expunge_pending(base) && unlink_if_deletable(base)) return LibDelete(base);
    return 0;
}

// Expunge (slot 2): deletes the library when nobody has it open and nothing of its first open is
// still in force; otherwise marks the expunge pending for the last close.
// Returns the segment list when the library was deleted, else 0.
BPTR expunge_library(LibraryHeader* base) {
    DBG_PRINTF(DBC_DEBUG, DBF_STARTUP, "expunge: count %ld", (LONG)open_count(base).load());
    // While anyone holds the library, or the first-open initialisation is still in force (the
    // launcher's own reference went away without a close), the request waits for the last close.
    lib_flags(base).fetch_or(LIBF_DELEXP);
    if (!unlink_if_deletable(base)) return 0;
    return LibDelete(base);
}

void unlink_library(LibraryHeader* base) {
    Node* node = &base->libBase.lib_Node;
    Forbid();
    if (node->ln_Succ && node->ln_Pred) {
        Remove(node);
        node->ln_Succ = nullptr;
        node->ln_Pred = nullptr;
    }
    Permit();
}

}  // namespace zarn_frame

void zarn5_install() {
    if (!FindResident(UserLibName)) AddResidentModule(zarn5_resident());
}

int zarn5_main() {
    constexpr int kReturnFail = 20;
    return kReturnFail;
}
