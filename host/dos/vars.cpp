// Environment variables: global ones are files under ENV: (and ENVARC: when saved), local ones
// are LocalVar nodes on the process's pr_LocalVars. A name is a relative path of valid
// components, so it never leaves its folder.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dosprivate.h"

namespace hostdos {
namespace {
// A lookup tries the process's local list before the files. The low byte of the flags is the
// variable type, and only type LV_VAR can reach a file. List changes run under Forbid, while file
// work holds dos_mutex and finds its place through env_place. Both kinds of read end in deliver,
// which cuts the value, terminates it and reports a length through IoErr. The flags kept here are
// stored with a local variable and added to the caller's on later reads.
constexpr ULONG KEPT_FLAGS = GVF_BINARY_VAR | GVF_DONT_NULL_TERM;

MinList* locals() {
    MinList* l = here().localVars;
    if (!l->mlh_Head) {  // a record that was never set up: make it an empty list
        // In an empty list the head points at the tail field. Read as a node, that field has a
        // null mln_Succ, which is where the loop in find_local stops.
        l->mlh_Head = (MinNode*)&l->mlh_Tail;
        l->mlh_Tail = nullptr;
        l->mlh_TailPred = (MinNode*)&l->mlh_Head;
    }
    return l;
}

// The 255-byte limit covers the whole name, slashes included; each part must also pass
// valid_component.
bool valid_var_name(CONST_STRPTR name) {
    if (!name || !*name || strlen(name) > 255) return false;
    std::string s = name;
    size_t start = 0;
    while (true) {
        size_t slash = s.find('/', start);
        // For "Sys/font" the first turn takes 3 characters, "Sys", and moves start to 4; the
        // second finds no slash and takes the rest, "font".
        std::string part = s.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!valid_component(part)) return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// Names match without regard to case, and nodes marked LVF_IGNORE are passed over. The result is
// the live node, not a copy, so it is good only until the variable is deleted.
LocalVar* find_local(CONST_STRPTR name, UBYTE type) {
    MinList* l = locals();
    for (MinNode* n = l->mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        auto* v = (LocalVar*)n;
        if ((v->lv_Node.ln_Type & ~LVF_IGNORE) == type && !(v->lv_Node.ln_Type & LVF_IGNORE) &&
            v->lv_Node.ln_Name && strcasecmp(v->lv_Node.ln_Name, name) == 0)
            return v;
    }
    return nullptr;
}

// The node must be off its list first. Its name needs no free of its own, because set_local puts
// it in the same block.
void free_var(LocalVar* v) {
    if (v->lv_Value) FreeVec(v->lv_Value);
    FreeVec(v);
}

// Copy a value into the caller's buffer as GetVar does; IoErr gets the whole length.
LONG deliver(const char* value, LONG length, STRPTR buffer, LONG size, ULONG flags) {
    // A text value ends at its first newline: "ab\ncd" is delivered as "ab", length 2.
    if (!(flags & GVF_BINARY_VAR)) {
        const void* nl = memchr(value, '\n', (size_t)length);
        if (nl) length = (LONG)((const char*)nl - value);
    }
    // GVF_DONT_NULL_TERM counts only together with GVF_BINARY_VAR; text is always terminated.
    bool terminate = !((flags & GVF_BINARY_VAR) && (flags & GVF_DONT_NULL_TERM));
    // With "hello" and size 4 the room is 3: "hel" and a zero are stored, 3 is returned and IoErr
    // is 5. Size must be at least 1, which dos_GetVar checks.
    LONG room = terminate ? size - 1 : size;
    LONG stored = std::min(length, room);
    memcpy(buffer, value, (size_t)stored);
    if (terminate) buffer[stored] = 0;
    set_error(length);
    return stored;
}

// ENV: or ENVARC: plus the name; with create, the directories along the name are made.
LONG env_place(const char* root, CONST_STRPTR name, bool create, Resolved& r) {
    std::string full = std::string(root) + ":" + name;
    LONG err = resolve(full.c_str(), r, !create);
    if (err == ERROR_DIR_NOT_FOUND && create) {
        std::string path = std::string(root) + ":";
        std::string rest = name;
        size_t start = 0, slash;
        // mkdir makes one level at a time, so parents come first: for "a/b/c" this handles "a",
        // then "a/b", and leaves "c" to the final resolve.
        while ((slash = rest.find('/', start)) != std::string::npos) {
            std::string dir = path + rest.substr(0, slash);
            Resolved d;
            if (LONG e = resolve(dir.c_str(), d, false)) return e;
            if (!d.exists) {
                if (mkdir(host_path(d.place).c_str(), 0755) != 0) return ERROR_WRITE_PROTECTED;
                index_added(parent_path(d.place), d.place.parts.back());
            }
            // d still describes the state before mkdir, so a directory made just now passes this
            // test.
            if (d.exists && !d.isDir) return ERROR_OBJECT_WRONG_TYPE;
            start = slash + 1;
        }
        err = resolve(full.c_str(), r, false);
    }
    if (err) return err;
    if (r.exists && r.isDir) return ERROR_OBJECT_WRONG_TYPE;
    return 0;
}

LONG read_global(CONST_STRPTR name, STRPTR buffer, LONG size, ULONG flags) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    Resolved r;
    // A missing folder along the name means no more to the caller than a missing variable.
    if (LONG err = env_place("ENV", name, false, r)) return fail(err == ERROR_DIR_NOT_FOUND ? ERROR_OBJECT_NOT_FOUND : err, -1);
    int fd = open(host_path(r.place).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return fail(ERROR_OBJECT_NOT_FOUND, -1);
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return fail(ERROR_OBJECT_NOT_FOUND, -1);
    }
    // Read no more than the file holds and the buffer can take (one byte more tells a cut).
    size_t want = std::min<size_t>((size_t)st.st_size, (size_t)size);
    std::string value(want, '\0');
    size_t got = 0;
    while (got < want) {
        ssize_t n = read(fd, value.data() + got, want - got);
        // If the file shrank after fstat, the loop ends early and got, not want, is the length
        // used below.
        if (n <= 0) break;
        got += (size_t)n;
    }
    close(fd);
    // IoErr holds a LONG, so a larger file is reported as 2147483647 bytes.
    LONG total = (LONG)std::min<off_t>(st.st_size, 0x7FFFFFFF);
    LONG stored = deliver(value.data(), (LONG)got, buffer, size, flags);
    const void* nl = (flags & GVF_BINARY_VAR) ? nullptr : memchr(value.data(), '\n', got);
    // deliver saw only the bytes read, so its IoErr is replaced. For a 100-byte file without a
    // newline and a 10-byte buffer, deliver stores 9 and sets 10; this sets 100.
    set_error(nl ? (LONG)((const char*)nl - value.data()) : total);
    return stored;
}

// Writes all of `value` to a new host file; false when any write fails (a full disk).
bool write_all(int fd, CONST_STRPTR value, LONG size) {
    LONG done = 0;
    while (done < size) {
        // write may take only part of the data; the next turn goes on from done. A size of 0 skips
        // the loop and leaves an empty file.
        ssize_t n = write(fd, value + done, (size_t)(size - done));
        // A signal that arrived before any byte was written is no failure, so the write is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += (LONG)n;
    }
    return true;
}

// The new value is written beside the old one and renamed over it only once it is complete, so
// a failed write leaves the old value. The side file's name holds a ':', which no DOS name can.
LONG write_global(const char* root, CONST_STRPTR name, CONST_STRPTR value, LONG size) {
    Resolved r;
    if (LONG err = env_place(root, name, true, r)) return err;
    if (place_in_use(r.place, true)) return ERROR_OBJECT_IN_USE;
    std::string path = host_path(r.place);
    std::string side = path + ":new";
    // O_TRUNC empties a side file left by an interrupted run, and O_NOFOLLOW refuses a symbolic
    // link in its place.
    int fd = open(side.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return ERROR_WRITE_PROTECTED;
    bool written = write_all(fd, value, size);
    // close stands first so that it runs even after a failed write; it can also report a write
    // error of its own.
    written = close(fd) == 0 && written;
    // The rename is not tried after a failed write, so written tells the two failures apart below.
    if (!written || rename(side.c_str(), path.c_str()) != 0) {
        unlink(side.c_str());
        return written ? ERROR_WRITE_PROTECTED : ERROR_DISK_FULL;
    }
    // Replacing an existing file adds no directory entry, so only a new name is reported.
    if (!r.exists) index_added(parent_path(r.place), r.place.parts.back());
    return 0;
}

// The caller holds dos_mutex. The place is looked up without create, so a delete makes no folders.
LONG delete_global(const char* root, CONST_STRPTR name) {
    Resolved r;
    if (LONG err = env_place(root, name, false, r)) return err == ERROR_DIR_NOT_FOUND ? ERROR_OBJECT_NOT_FOUND : err;
    if (place_in_use(r.place, true)) return ERROR_OBJECT_IN_USE;
    if (unlink(host_path(r.place).c_str()) != 0) return ERROR_OBJECT_NOT_FOUND;
    // The records are dropped only after unlink has succeeded; a failed delete leaves them
    // matching the file.
    meta_remove(r.place);
    index_forget(parent_path(r.place));
    return 0;
}

bool set_local(CONST_STRPTR name, CONST_STRPTR value, LONG size, ULONG flags) {
    UBYTE type = (UBYTE)(flags & 0xFF);
    // The copy comes before any change, so running out of memory leaves the old value, and buffer
    // may even be the variable's current value. The extra byte holds a zero that lv_Len does not
    // count: "abc" takes 4 bytes, with length 3.
    auto* copy = (UBYTE*)AllocVec((ULONG)size + 1, MEMF_PUBLIC);
    if (!copy) return false;
    memcpy(copy, value, (size_t)size);
    copy[size] = 0;
    // Other processes read this list under Forbid; changes to it are made under Forbid too.
    Forbid();
    LocalVar* v = find_local(name, type);
    if (!v) {
        size_t len = strlen(name);
        // Node and name share one block, with the name right behind the structure.
        v = (LocalVar*)AllocVec((ULONG)(sizeof(LocalVar) + len + 1), MEMF_PUBLIC | MEMF_CLEAR);
        if (!v) {
            Permit();
            FreeVec(copy);
            return false;
        }
        v->lv_Node.ln_Name = (char*)(v + 1);
        memcpy(v->lv_Node.ln_Name, name, len + 1);
        v->lv_Node.ln_Type = type;
        AddTailMin(locals(), (MinNode*)&v->lv_Node);
    } else if (v->lv_Value) {
        FreeVec(v->lv_Value);
    }
    v->lv_Value = copy;
    v->lv_Len = (ULONG)size;
    v->lv_Flags = (UWORD)(flags & KEPT_FLAGS);
    Permit();
    return true;
}
}  // namespace

// A null head means a list that was never set up. The loop takes the head afresh each turn,
// because the node before it has just been freed.
void free_local_vars(MinList* list) {
    if (!list || !list->mlh_Head) return;
    while (list->mlh_Head->mln_Succ) {
        MinNode* n = list->mlh_Head;
        RemoveMin(n);
        free_var((LocalVar*)n);
    }
}

}  // namespace hostdos

using namespace hostdos;

LONG dos_GetVar(CONST_STRPTR name, STRPTR buffer, LONG size, ULONG flags) {
    if (!name || !*name || !buffer || size <= 0) return fail(ERROR_BAD_NUMBER, -1);
    UBYTE type = (UBYTE)(flags & 0xFF);
    if (!(flags & GVF_GLOBAL_ONLY)) {
        // A local variable hides a global one of the same name. Its kept flags join the caller's,
        // so a value set as binary is read as binary without being asked for.
        if (LocalVar* v = find_local(name, type))
            return deliver((const char*)v->lv_Value, (LONG)v->lv_Len, buffer, size, flags | (v->lv_Flags & KEPT_FLAGS));
    }
    if (type != LV_VAR || (flags & GVF_LOCAL_ONLY)) return fail(ERROR_OBJECT_NOT_FOUND, -1);
    if (!valid_var_name(name)) return fail(ERROR_OBJECT_NOT_FOUND, -1);
    return read_global(name, buffer, size, flags);
}

LONG dos_DeleteVar(CONST_STRPTR name, ULONG flags);

LONG dos_SetVar(CONST_STRPTR name, CONST_STRPTR buffer, LONG size, ULONG flags) {
    if (!name || !*name) return fail(ERROR_REQUIRED_ARG_MISSING, DOSFALSE);
    // A null buffer deletes, so the result is that of the deletion, failure included when there
    // was nothing to delete.
    if (!buffer) return dos_DeleteVar(name, flags);
    if (size == -1) size = (LONG)strlen(buffer);
    if (size < 0) return fail(ERROR_BAD_NUMBER, DOSFALSE);
    UBYTE type = (UBYTE)(flags & 0xFF);
    // Other types exist only on the list, so they go there even with GVF_GLOBAL_ONLY.
    if (!(flags & GVF_GLOBAL_ONLY) || type != LV_VAR) {
        // A local name is never used as a path, so only its length is checked.
        if (strlen(name) > 255) return fail(ERROR_LINE_TOO_LONG, DOSFALSE);
        return set_local(name, buffer, size, flags) ? DOSTRUE : fail(ERROR_NO_FREE_STORE, DOSFALSE);
    }
    if (!valid_var_name(name)) return fail(ERROR_INVALID_COMPONENT_NAME, DOSFALSE);
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    if (LONG err = write_global("ENV", name, buffer, size)) return fail(err, DOSFALSE);
    // ENV: is written first; if ENVARC: then fails, the call returns DOSFALSE with the new value
    // already in ENV:.
    if (flags & GVF_SAVE_VAR) {
        if (LONG err = write_global("ENVARC", name, buffer, size)) return fail(err, DOSFALSE);
    }
    return DOSTRUE;
}

LONG dos_DeleteVar(CONST_STRPTR name, ULONG flags) {
    if (!name || !*name) return fail(ERROR_REQUIRED_ARG_MISSING, DOSFALSE);
    UBYTE type = (UBYTE)(flags & 0xFF);
    if (!(flags & GVF_GLOBAL_ONLY) || type != LV_VAR) {
        Forbid();
        LocalVar* v = find_local(name, type);
        // Once unlinked, the node can no longer be found through the list, so it is freed after
        // Permit.
        if (v) RemoveMin((MinNode*)&v->lv_Node);
        Permit();
        if (!v) return fail(ERROR_OBJECT_NOT_FOUND, DOSFALSE);
        free_var(v);
        return DOSTRUE;
    }
    if (!valid_var_name(name)) return fail(ERROR_OBJECT_NOT_FOUND, DOSFALSE);
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    LONG err = delete_global("ENV", name);
    if (flags & GVF_SAVE_VAR) {
        LONG arc = delete_global("ENVARC", name);
        // With GVF_SAVE_VAR the call succeeds when either copy was deleted.
        if (err && !arc) err = 0;
    }
    return err ? fail(err, DOSFALSE) : DOSTRUE;
}

// A null name returns without touching IoErr.
LocalVar* dos_FindVar(CONST_STRPTR name, ULONG type) {
    if (!name) return nullptr;
    LocalVar* v = find_local(name, (UBYTE)(type & 0xFF));
    if (!v) set_error(ERROR_OBJECT_NOT_FOUND);
    return v;
}
