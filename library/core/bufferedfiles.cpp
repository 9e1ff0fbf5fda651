// Buffered files. The buffer serves one direction at a time: read-ahead not yet handed out, or
// written bytes not yet passed to DOS. Requests larger than the buffer go straight to DOS; seeks
// inside the read-ahead cost no DOS call.
#include <cstring>

#include "core/libdata.h"
#include "dos/dos.h"
#include "exec/exec.h"
#include "libraries/zarn5/bufferedfiles.h"
#include "libraries/zarn5/entries.h"

namespace {
struct BufFile {
    BPTR file;
    char* buffer;
    LONG buffer_size;
    LONG buffer_pos;
    LONG buffer_fill;
    LONG file_pos;
    LONG write_total;
    Library* dos;
};

bool read_ahead_held(const BufFile* f) { return f->buffer_pos < f->buffer_fill; }

LONG logical_position(const BufFile* f) {
    if (f->write_total > 0) return f->file_pos + f->write_total;
    if (read_ahead_held(f)) return f->file_pos - f->buffer_fill + f->buffer_pos;
    return f->file_pos;
}

void drop_buffer(BufFile* f) {
    f->write_total = 0;
    f->buffer_pos = 0;
    f->buffer_fill = 0;
}

// Pass pending output to DOS; the counters are reset whatever DOS answers.
LONG write_pending(BufFile* f) {
    LONG result = 0;
    if (f->write_total > 0) {
        result = Write(f->file, f->buffer, f->write_total);
        if (result > 0) f->file_pos += result;
    }
    return result;
}

// Give back read-ahead that was not handed out: the DOS file moves back to the logical position,
// so whatever comes next (a direct DOS call, a write) starts where the caller stands.
LONG give_back_read_ahead(BufFile* f) {
    if (!read_ahead_held(f)) {
        f->buffer_pos = f->buffer_fill = 0;
        return 0;
    }
    LONG unread = f->buffer_fill - f->buffer_pos;
    f->buffer_pos = f->buffer_fill = 0;
    if (Seek(f->file, -unread, OFFSET_CURRENT) < 0) return -1;
    f->file_pos -= unread;
    return 0;
}

// A real seek: the buffer is already empty; the DOS file position is read back afterwards.
LONG dos_seek(BufFile* f, LONG offset, LONG mode, LONG cur) {
    LONG result = Seek(f->file, offset, mode);
    if (result < 0) return result;
    LONG now = Seek(f->file, 0, OFFSET_CURRENT);
    if (now >= 0) f->file_pos = now;
    return cur;
}
}  // namespace

// Opens a DOS file with a buffer of buffer_size bytes in front of it; with a size of 0 or below,
// or without memory for the buffer, the file is used unbuffered.
// name: the file; mode: MODE_OLDFILE, MODE_NEWFILE or MODE_READWRITE; buffer_size: the buffer's
// size.
// Returns the handle, or NULL.
APTR L_OpenBuf(char* name, LONG mode, LONG buffer_size) {
    auto* f = (BufFile*)AllocVec(sizeof(BufFile), MEMF_CLEAR);
    if (!f) return nullptr;
    f->file = Open(name, mode);
    if (!f->file) {
        FreeVec(f);
        return nullptr;
    }
    f->dos = DOSBase;
    if (buffer_size > 0) {
        f->buffer = (char*)AllocVec((ULONG)buffer_size, MEMF_ANY);
        if (f->buffer) f->buffer_size = buffer_size;
    }
    return f;
}

// Passes pending written data to DOS; for a file being read, gives back the bytes read ahead (the
// DOS position becomes the logical one).
// file: the handle.
// Returns the bytes passed to DOS (0 when nothing was pending), or -1.
LONG L_FlushBuf(APTR file) {
    auto* f = (BufFile*)file;
    if (!f) return -1;
    if (f->write_total > 0) {
        LONG result = write_pending(f);
        drop_buffer(f);
        return result;
    }
    return give_back_read_ahead(f) < 0 ? -1 : 0;
}

// Flushes what is pending, closes the file and frees the handle.
// file: the handle, or NULL.
// Returns the final flush's result; 0 for NULL. A failed write or close is reported as a negative
// result.
LONG L_CloseBuf(APTR file) {
    auto* f = (BufFile*)file;
    if (!f) return 0;
    LONG result = write_pending(f);
    if (f->buffer) FreeVec(f->buffer);
    // A close that fails (output the file system could not keep) is a failed close.
    if (!Close(f->file) && result >= 0) result = -1;
    FreeVec(f);
    return result;
}

// Reads up to size bytes through the buffer.
// file: the handle; data: the buffer; size: the number of bytes.
// Returns the bytes read, 0 at the end of the file, -1 on error or for a negative size.
LONG L_ReadBuf(APTR file, char* data, LONG size) {
    auto* f = (BufFile*)file;
    if (!f || size < 0) return -1;
    if (size == 0) return 0;
    if (!data) return -1;
    if (f->write_total > 0) L_FlushBuf(f);
    LONG got = 0;
    if (read_ahead_held(f)) {
        LONG avail = f->buffer_fill - f->buffer_pos;
        if (size < avail) {
            memcpy(data, f->buffer + f->buffer_pos, (size_t)size);
            f->buffer_pos += size;
            return size;
        }
        memcpy(data, f->buffer + f->buffer_pos, (size_t)avail);
        f->buffer_pos = f->buffer_fill;
        if (size == avail) return avail;
        got = avail;
    }
    LONG want = size - got;
    if (want > f->buffer_size) {
        f->buffer_pos = f->buffer_fill = 0;
        LONG result = Read(f->file, data + got, want);
        if (result > 0) {
            f->file_pos += result;
            return got + result;
        }
        return result < 0 && got == 0 ? -1 : got;
    }
    LONG count = Read(f->file, f->buffer, f->buffer_size);
    if (count <= 0) {
        f->buffer_fill = f->buffer_pos = 0;
        return count < 0 && got == 0 ? -1 : got;
    }
    f->buffer_fill = count;
    f->file_pos += count;
    LONG take = count < want ? count : want;
    memcpy(data + got, f->buffer, (size_t)take);
    f->buffer_pos = take;
    return got + take;
}

// Writes size bytes through the buffer.
// file: the handle; data: the data; size: the number of bytes; -1 for the length of the NUL-
// terminated data.
// Returns size on success, or a negative DOS result.
LONG L_WriteBuf(APTR file, char* data, LONG size) {
    auto* f = (BufFile*)file;
    if (!f || !data) return -1;
    if (size == -1) size = (LONG)strlen(data);
    if (size <= 0) return size == 0 ? 0 : -1;
    // Written bytes land at the logical position: read-ahead is given back first.
    if (f->write_total == 0 && f->buffer_fill != 0 && give_back_read_ahead(f) < 0) return -1;
    if (size > f->buffer_size) {
        if (f->write_total > 0 && L_FlushBuf(f) < 0) return -1;
        LONG result = Write(f->file, data, size);
        if (result > 0) f->file_pos += result;
        return result;
    }
    LONG room = f->buffer_size - f->write_total;
    LONG copied = size < room ? size : room;
    memcpy(f->buffer + f->write_total, data, (size_t)copied);
    f->write_total += copied;
    if (f->write_total < f->buffer_size) return size;
    LONG flushed = L_FlushBuf(f);
    LONG rest = size - copied;
    if (rest > 0) memcpy(f->buffer, data + copied, (size_t)rest);
    f->write_total = rest;
    return flushed < 0 ? flushed : size;
}

// Moves the logical position, within the buffer when it can.
// file: the handle; offset: the offset; mode: OFFSET_BEGINNING, OFFSET_CURRENT or OFFSET_END.
// Returns the logical position before the seek, or -1.
LONG L_SeekBuf(APTR file, LONG offset, LONG mode) {
    auto* f = (BufFile*)file;
    if (!f) return -1;
    LONG cur = logical_position(f);
    if (offset == 0 && mode == OFFSET_CURRENT) return cur;
    if (f->write_total > 0) {
        L_FlushBuf(f);
        return dos_seek(f, offset, mode, cur);
    }
    if (read_ahead_held(f) && (mode == OFFSET_BEGINNING || mode == OFFSET_CURRENT)) {
        // Computed wide: a large relative seek must fail in DOS, not wrap round into the buffer.
        QUAD target = mode == OFFSET_BEGINNING ? (QUAD)offset : (QUAD)cur + offset;
        QUAD start = (QUAD)f->file_pos - f->buffer_fill;
        if (target >= start && target < f->file_pos) {
            f->buffer_pos = (LONG)(target - start);
            return cur;
        }
        if (target < 0 || target > 0x7FFFFFFF) {
            SetIoErr(ERROR_SEEK_ERROR);
            return -1;
        }
        // The DOS file stands at the end of the read-ahead, not at cur.
        offset = (LONG)target;
        mode = OFFSET_BEGINNING;
    }
    // A seek DOS refuses leaves the file where it was, so the read-ahead stays valid with it.
    LONG held_pos = f->buffer_pos, held_fill = f->buffer_fill;
    f->buffer_pos = f->buffer_fill = 0;
    LONG result = dos_seek(f, offset, mode, cur);
    if (result < 0) {
        f->buffer_pos = held_pos;
        f->buffer_fill = held_fill;
    }
    return result;
}

// Runs ExamineFH() on the underlying file.
// file: the handle; fib: the information block to fill.
// Returns ExamineFH()'s result.
LONG L_ExamineBuf(APTR file, struct FileInfoBlock* fib) {
    auto* f = (BufFile*)file;
    if (!f) return DOSFALSE;
    return ExamineFH(f->file, fib);
}

// Gives the handle the buffered file reads and writes through.
// file: the buffered file.
// Returns the DOS file handle.
BPTR L_FHFromBuf(APTR file) {
    auto* f = (BufFile*)file;
    return f ? f->file : 0;
}

// Reads up to a newline (not stored) or size characters, and terminates them.
// file: the buffered file; data: the buffer, of size + 1 bytes; size: the most characters to read.
// Returns the length read (size when the line was longer), -1 at the end of the file or for bad
// arguments.
LONG L_ReadBufLine(APTR file, char* data, LONG size) {
    if (!file || !data || size <= 0) return -1;
    data[0] = 0;
    LONG stored = 0;
    char c;
    while (L_ReadBuf(file, &c, 1) == 1) {
        if (c == '\n') return stored;
        data[stored++] = c;
        data[stored] = 0;
        if (stored == size) return size;
    }
    return stored > 0 ? stored : -1;
}
