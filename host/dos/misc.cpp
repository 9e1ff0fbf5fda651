// Small services: path names, numbers, error texts, DOS objects and the Shell record.
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "dos/rdargs.h"
#include "dosprivate.h"
#include "utility/tagitem.h"

using namespace hostdos;

// The name starts after the last slash or colon, whichever comes later: "Work:a/b" gives "b",
// "Work:" gives the empty string at its end. The result points into the caller's string.
STRPTR dos_FilePart(CONST_STRPTR path) {
    if (!path) return nullptr;
    const char* cut = strrchr(path, '/');
    const char* colon = strrchr(path, ':');
    if (colon && (!cut || colon > cut)) cut = colon;
    return (STRPTR)(cut ? cut + 1 : path);
}

// Returns the point where the directory part ends, so that a caller can cut there. For "a/b" it is
// the slash, leaving "a"; for "Work:b" it is the "b", leaving "Work:".
STRPTR dos_PathPart(CONST_STRPTR path) {
    if (!path) return nullptr;
    const char* p = dos_FilePart(path);
    // The slash before the name goes, unless it is a parent step ("/x", "a//x").
    if (p - path >= 2 && p[-1] == '/' && p[-2] != '/' && p[-2] != ':') p--;
    return (STRPTR)p;
}

// Joins in place. The size is that of the whole buffer, terminator included, and each length check
// comes before the first write, so a failure leaves dirName as it was.
LONG dos_AddPart(STRPTR dirName, CONST_STRPTR fileName, ULONG size) {
    if (!dirName || !fileName || size == 0) return fail(ERROR_LINE_TOO_LONG, DOSFALSE);
    // The scan stops at size, so a directory with no terminator inside the buffer is refused
    // instead of being read past its end.
    size_t dirLen = strnlen(dirName, size);
    if (dirLen >= size) return fail(ERROR_LINE_TOO_LONG, DOSFALSE);
    size_t fileLen = strlen(fileName);
    if (strchr(fileName, ':')) {  // an absolute name replaces the directory
        if (fileLen + 1 > size) return fail(ERROR_LINE_TOO_LONG, DOSFALSE);
        // memmove() allows the name to overlap the buffer it is copied into.
        memmove(dirName, fileName, fileLen + 1);
        return DOSTRUE;
    }
    // "Work:" and "c" join to "Work:c", while "a" and "c" need the slash and give "a/c". An empty
    // directory or an empty name gets none.
    bool needSlash = dirLen > 0 && dirName[dirLen - 1] != ':' && dirName[dirLen - 1] != '/' && fileLen > 0 &&
                     fileName[0] != '/';
    size_t total = dirLen + (needSlash ? 1 : 0) + fileLen;
    if (total + 1 > size) return fail(ERROR_LINE_TOO_LONG, DOSFALSE);
    if (needSlash) dirName[dirLen++] = '/';
    memcpy(dirName + dirLen, fileName, fileLen + 1);
    return DOSTRUE;
}

// Returns the number of characters used, leading blanks and sign included, or -1 without a digit,
// in which case value is not written. For " -12x" the result is 4 and the value -12.
LONG dos_StrToLong(CONST_STRPTR string, LONG* value) {
    if (!string) return -1;
    const char* p = string;
    while (*p == ' ' || *p == '\t') p++;
    bool negative = false;
    // The sign is consumed either way, and a digit must follow it directly.
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    if (!isdigit((unsigned char)*p)) return -1;
    unsigned long long v = 0;
    while (isdigit((unsigned char)*p)) {
        v = v * 10 + (unsigned)(*p++ - '0');
        // Clamping at each digit keeps v from overflowing however long the number is. The limit is
        // 2^31, so -2147483648 can still be reached; a positive result is cut to 2147483647
        // further down.
        if (v > 0x80000000ull) v = 0x80000000ull;
    }
    long long s = negative ? -(long long)v : (long long)v;
    if (s > 0x7FFFFFFF) s = 0x7FFFFFFF;
    if (value) *value = (LONG)s;
    return (LONG)(p - string);
}

namespace {
struct ErrorText {
    LONG code;
    const char* text;
};
// Searched from front to back by dos_Fault(). A code without a row is shown as a number.
const ErrorText ERROR_TEXTS[] = {
    {ERROR_NO_FREE_STORE, "not enough memory available"},
    {ERROR_BAD_TEMPLATE, "bad template"},
    {ERROR_BAD_NUMBER, "bad number"},
    {ERROR_REQUIRED_ARG_MISSING, "required argument missing"},
    {ERROR_KEY_NEEDS_ARG, "value after keyword missing"},
    {ERROR_TOO_MANY_ARGS, "wrong number of arguments"},
    {ERROR_UNMATCHED_QUOTES, "unmatched quotes"},
    {ERROR_LINE_TOO_LONG, "argument line invalid or too long"},
    {ERROR_FILE_NOT_OBJECT, "file is not executable"},
    {ERROR_OBJECT_IN_USE, "object is in use"},
    {ERROR_OBJECT_EXISTS, "object already exists"},
    {ERROR_DIR_NOT_FOUND, "directory not found"},
    {ERROR_OBJECT_NOT_FOUND, "object not found"},
    {ERROR_ACTION_NOT_KNOWN, "packet request type unknown"},
    {ERROR_INVALID_COMPONENT_NAME, "object name invalid"},
    {ERROR_INVALID_LOCK, "invalid object lock"},
    {ERROR_OBJECT_WRONG_TYPE, "object is not of required type"},
    {ERROR_DISK_WRITE_PROTECTED, "disk is write-protected"},
    {ERROR_RENAME_ACROSS_DEVICES, "rename across devices attempted"},
    {ERROR_DIRECTORY_NOT_EMPTY, "directory not empty"},
    {ERROR_DEVICE_NOT_MOUNTED, "device (or volume) is not mounted"},
    {ERROR_SEEK_ERROR, "seek failure"},
    {ERROR_COMMENT_TOO_BIG, "comment is too long"},
    {ERROR_DISK_FULL, "disk is full"},
    {ERROR_DELETE_PROTECTED, "object is protected from deletion"},
    {ERROR_WRITE_PROTECTED, "file is write protected"},
    {ERROR_READ_PROTECTED, "file is read protected"},
    {ERROR_NOT_A_DOS_DISK, "not a valid DOS disk"},
    {ERROR_NO_DISK, "no disk in drive"},
    {ERROR_NO_MORE_ENTRIES, "no more entries in directory"},
    {ERROR_IS_SOFT_LINK, "object is soft link"},
    {ERROR_NOT_IMPLEMENTED, "function not implemented"},
    {ERROR_BREAK, "***Break"},
    {ERROR_NOT_EXECUTABLE, "file is not executable"},
};
}  // namespace

// Returns the length of the text stored, without its terminator. A header that is null or empty
// adds no prefix, and an unknown code such as 9999 becomes "Error 9999".
LONG dos_Fault(LONG code, CONST_STRPTR header, STRPTR buffer, LONG length) {
    if (!buffer || length <= 0) return 0;
    const char* text = nullptr;
    for (const ErrorText& e : ERROR_TEXTS)
        if (e.code == code) text = e.text;
    char number[32];
    if (!text) {
        snprintf(number, sizeof number, "Error %ld", (long)code);
        text = number;
    }
    int n = header && *header ? snprintf(buffer, (size_t)length, "%s: %s", header, text)
                              : snprintf(buffer, (size_t)length, "%s", text);
    if (n < 0) return 0;
    // snprintf() returns the length the full text would have had. With a length of 10, "object not
    // found" has 16 characters, but 9 are stored and 9 is returned.
    return n >= length ? length - 1 : n;
}

CommandLineInterface* dos_Cli() { return here().cli; }

// The tags are ignored and the object comes back cleared. It must be freed with the same type,
// because a packet's pointer is not the start of its memory.
APTR dos_AllocDosObject(ULONG type, const TagItem*) {
    ULONG size;
    switch (type) {
    case DOS_RDARGS: size = sizeof(RDArgs); break;
    case DOS_FIB: size = sizeof(FileInfoBlock); break;
    case DOS_CLI: size = sizeof(CommandLineInterface); break;
    case DOS_STDPKT: size = sizeof(StandardPacket); break;
    default: return (APTR)(IPTR)fail(ERROR_NOT_IMPLEMENTED);
    }
    // AllocVec() remembers the size, so dos_FreeDosObject() needs none.
    APTR object = AllocVec(size, MEMF_PUBLIC | MEMF_CLEAR);
    if (!object) return (APTR)(IPTR)fail(ERROR_NO_FREE_STORE);
    if (type == DOS_STDPKT) {
        auto* sp = (StandardPacket*)object;
        // Message and packet point at each other: ln_Name leads to the packet and dp_Link to the
        // message. The caller gets the inner packet.
        sp->sp_Msg.mn_Node.ln_Name = (char*)&sp->sp_Pkt;
        sp->sp_Pkt.dp_Link = &sp->sp_Msg;
        return &sp->sp_Pkt;
    }
    return object;
}

void dos_FreeDosObject(ULONG type, APTR object) {
    if (!object) return;
    // dp_Link leads back to the message at the start of the allocation, which is what FreeVec()
    // needs. It must therefore still hold the value set at allocation.
    if (type == DOS_STDPKT) object = ((DosPacket*)object)->dp_Link;
    FreeVec(object);
}
