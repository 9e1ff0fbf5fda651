// datatypes.library on the host. A file's type is told from its first bytes: IFF FORMs of a few
// kinds, GIF, PNG and JPEG pictures, and plain text; any other readable file is "binary".
#include "datatypes/datatypes.h"

#include <cstring>

#include "dos/dos.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "exec/host_table.h"
#include "host/platform.h"

namespace {

// Set by init_datatypes and cleared by cleanup_datatypes; the jump table's calls take the library
// base from here.
Library* g_base = nullptr;
// Upper limit of what is read from a file, so a type is decided on these bytes alone, whatever
// follows them.
constexpr LONG kSniffSize = 64;

struct Known {
    const char* name;
    const char* base_name;
    ULONG group;
    ULONG id;
    UWORD flags;
};

// The header's name fields are not const, but they point at string literals, so nobody may write
// through them.
DataTypeHeader make_header(const Known& k) {
    DataTypeHeader h{};
    h.dth_Name = const_cast<STRPTR>(k.name);
    h.dth_BaseName = const_cast<STRPTR>(k.base_name);
    h.dth_GroupID = k.group;
    h.dth_ID = k.id;
    h.dth_Flags = k.flags;
    return h;
}

// The values index both kKnown and g_headers: a new kind needs its row at the same position in
// kKnown, and K_COUNT has to stay last.
enum Kind { K_ILBM, K_8SVX, K_ANIM, K_FTXT, K_GIF, K_PNG, K_JPEG, K_ASCII, K_BINARY, K_COUNT };

const Known kKnown[K_COUNT] = {
    {"ILBM", "ilbm", GID_PICTURE, MAKE_ID('i', 'l', 'b', 'm'), DTF_IFF},
    {"8SVX", "8svx", GID_SOUND, MAKE_ID('8', 's', 'v', 'x'), DTF_IFF},
    {"ANIM", "anim", GID_ANIMATION, MAKE_ID('a', 'n', 'i', 'm'), DTF_IFF},
    {"FTXT", "ftxt", GID_TEXT, MAKE_ID('f', 't', 'x', 't'), DTF_IFF},
    {"GIF", "gif", GID_PICTURE, MAKE_ID('g', 'i', 'f', 0), DTF_BINARY},
    {"PNG", "png", GID_PICTURE, MAKE_ID('p', 'n', 'g', 0), DTF_BINARY},
    {"JPEG", "jpeg", GID_PICTURE, MAKE_ID('j', 'p', 'e', 'g'), DTF_BINARY},
    {"ascii", "ascii", GID_TEXT, MAKE_ID('a', 's', 'c', 'i'), DTF_ASCII},
    {"binary", "binary", GID_SYSTEM, MAKE_ID('b', 'i', 'n', 'a'), DTF_BINARY},
};

// Shared by all DataTypes handed out, which point into this array. It is filled once at library
// init and must outlive them.
DataTypeHeader g_headers[K_COUNT];

bool starts(const UBYTE* bytes, LONG size, const char* magic, LONG length) {
    // The size test comes first, so a file shorter than the signature fails without bytes beyond
    // the read data being compared.
    return size >= length && memcmp(bytes, magic, (size_t)length) == 0;
}

bool looks_like_text(const UBYTE* bytes, LONG size) {
    // An empty file is not text and ends up as "binary".
    if (size <= 0) return false;
    for (LONG i = 0; i < size; i++) {
        UBYTE c = bytes[i];
        // Bytes from 0x80 up count as text, so accented Latin-1 letters pass. Of the control
        // characters only line ends, tab, form feed and escape do; a single NUL makes the file
        // binary.
        if (c >= 0x20 && c != 0x7F) continue;
        if (c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == 0x1B) continue;
        return false;
    }
    return true;
}

Kind classify(const UBYTE* bytes, LONG size) {
    // An IFF file starts with "FORM", a four-byte length and the form type at offset 8, so 12
    // bytes are needed. Another form type falls through to the tests below; a length such as
    // 0x00000100 contains NULs and leads to "binary".
    if (starts(bytes, size, "FORM", 4) && size >= 12) {
        if (!memcmp(bytes + 8, "ILBM", 4)) return K_ILBM;
        if (!memcmp(bytes + 8, "8SVX", 4)) return K_8SVX;
        if (!memcmp(bytes + 8, "ANIM", 4)) return K_ANIM;
        if (!memcmp(bytes + 8, "FTXT", 4)) return K_FTXT;
    }
    // Signatures are tested before the text check because this one consists of printable
    // characters.
    if (starts(bytes, size, "GIF87a", 6) || starts(bytes, size, "GIF89a", 6)) return K_GIF;
    if (starts(bytes, size, "\x89PNG\r\n\x1A\n", 8)) return K_PNG;
    if (starts(bytes, size, "\xFF\xD8\xFF", 3)) return K_JPEG;
    // Must follow the signatures, being a guess from the bytes and not a proof.
    if (looks_like_text(bytes, size)) return K_ASCII;
    return K_BINARY;
}

// The first bytes of the file behind a lock; -1 when it is no readable file.
LONG sniff(BPTR lock, UBYTE* bytes) {
    FileInfoBlock fib;
    if (!Examine(lock, &fib)) return -1;
    // Zero and above is a directory, which has no bytes to read.
    if (fib.fib_DirEntryType >= 0) {
        SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return -1;
    }
    // Opening from a lock uses the lock up, and the caller keeps its own, so a duplicate is spent.
    // Only when the open fails is the duplicate still ours to release.
    BPTR dup = DupLock(lock);
    if (!dup) return -1;
    BPTR file = OpenFromLock(dup);
    if (!file) {
        UnLock(dup);
        return -1;
    }
    // May be short, 0 for an empty file or -1 on a read error; all three go to the caller as they
    // are.
    LONG got = Read(file, bytes, kSniffSize);
    Close(file);
    return got;
}

DataType* obtain(ULONG type, APTR handle) {
    // Only files are supported, given by a lock; the lock stays the caller's.
    if (type != DTST_FILE || !handle) {
        SetIoErr(ERROR_NOT_IMPLEMENTED);
        return nullptr;
    }
    UBYTE bytes[kSniffSize];
    LONG got = sniff((BPTR)handle, bytes);
    if (got < 0) return nullptr;
    auto* dt = (DataType*)AllocVec(sizeof(DataType), MEMF_CLEAR);
    if (!dt) {
        SetIoErr(ERROR_NO_FREE_STORE);
        return nullptr;
    }
    Kind kind = classify(bytes, got);
    // The header is borrowed from the shared array, so releasing the DataType frees just this one
    // block.
    dt->dtn_Header = &g_headers[kind];
    dt->dtn_Node1.ln_Name = g_headers[kind].dth_Name;
    // MEMF_CLEAR is not enough here: an empty Exec list has a head and tail that point into the
    // list itself.
    NewList(&dt->dtn_ToolList);
    dt->dtn_Length = sizeof(DataType);
    return dt;
}

}  // namespace

DataType* datatypes_ObtainDataTypeA(ULONG type, APTR handle, const TagItem*) { return obtain(type, handle); }

void datatypes_ReleaseDataType(DataType* dt) {
    if (dt) FreeVec(dt);
}

namespace {
struct DataTypesCalls : host_table::DefaultCalls {
    static Library* base(LONG) { return g_base; }
};
}  // namespace

#define HOST_TABLE "datatypes/datatypes.def"
#define HOST_TABLE_IMPL(name) datatypes_##name
#define HOST_TABLE_CALLS DataTypesCalls
#include "exec/host_table_gen.h"

namespace {


bool init_datatypes(Library* base) {
    // Has to run before the first obtain, which hands out pointers to these headers.
    for (int k = 0; k < K_COUNT; k++) g_headers[k] = make_header(kKnown[k]);
    g_base = base;
    return true;
}
void cleanup_datatypes(Library*) { g_base = nullptr; }

const HostLibraryDef kDataTypesDef = {
    "datatypes.library", 45, 1, sizeof(Library), false, host_table_functions, host_table_function_count,
    init_datatypes, cleanup_datatypes, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

void host_datatypes_register() { host_define_library(&kDataTypesDef); }
