// The IFF reader and writer: one FORM with one chunk level, on a buffered file or a clipboard
// unit. A pushed chunk is collected in memory so its size can be written in front of it; when
// memory runs out the chunk is written through and its size patched at the pop.
//
// Unlike a bare layer, a writer remembers the first failed write, seek, flush or close: such a
// file is a failed file, so a safe save puts the old file back, and the savers report it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/memhandles.h"
#include "dos/dos.h"
#include "exec/bigendian.h"
#include "exec/exec.h"
#include "files/iff_private.h"
#include "libraries/zarn5/entries.h"

namespace {
constexpr LONG kFileBufferSize = 4096;
constexpr ULONG kPiecePuddle = 1024, kPieceThreshold = 256;
constexpr LONG kClipDrainSize = 127;

bool is_writer(const IFFHandle* iff) { return iff->iff_Mode == kIffWriterMode; }

LONG clip_io(IFFHandle* iff, UWORD command, APTR data, LONG size) {
    IOClipReq* req = iff->iff_ClipReq;
    req->io_Command = command;
    req->io_Data = (STRPTR)data;
    req->io_Length = (ULONG)size;
    req->io_Actual = 0;
    if (DoIO((IORequest*)req) != 0) return -1;
    return (LONG)req->io_Actual;
}

// Writes exactly `size` bytes or notes the failure.
bool write_all(IFFHandle* iff, CONST_APTR data, LONG size) { return iff_Write(iff, data, size) == size; }

bool write_be32(IFFHandle* iff, ULONG v) {
    UBYTE b[4];
    put_be32(b, v);
    return write_all(iff, b, 4);
}

bool write_chunk_header(IFFHandle* iff, ULONG id, LONG size) {
    UBYTE b[IFF_CHUNK_HEADER_SIZE];
    put_be32(b, id);
    put_be32(b + 4, (ULONG)size);
    return write_all(iff, b, IFF_CHUNK_HEADER_SIZE);
}

bool write_pad(IFFHandle* iff) {
    static const UBYTE zero = 0;
    return write_all(iff, &zero, 1);
}

// Pending output of a file writer must reach DOS before a seek: the seek itself drops a failed
// flush without a word.
bool flush_file(IFFHandle* iff) {
    if (iff_is_clipboard(iff) || !iff->iff_File) return true;
    if (L_FlushBuf(iff->iff_File) < 0) {
        iff_note_error(iff, IoErr() ? IoErr() : ERROR_DISK_FULL);
        return false;
    }
    return true;
}

bool seek_to(IFFHandle* iff, LONG offset, LONG* previous) {
    if (!flush_file(iff)) return false;
    LONG old = iff_Seek(iff, offset, OFFSET_BEGINNING);
    if (old < 0) {
        iff_note_error(iff, IoErr() ? IoErr() : ERROR_SEEK_ERROR);
        return false;
    }
    if (previous) *previous = old;
    return true;
}

void drop_pieces(IFFHandle* iff) {
    NewMinList(&iff->iff_ChunkData);
    L_ClearMemHandle(iff->iff_Memory);
}

// Writes the pushed chunk: header and buffered pieces, or, when written through, the size patch.
// The pad follows unless the chunk is being switched to writing through (Flushing).
bool write_pushed_chunk(IFFHandle* iff) {
    bool ok = true;
    if (iff->iff_ChunkOK != IffChunkState::None) {
        ok = write_chunk_header(iff, iff->iff_Chunk, iff->iff_ChunkSize);
        if (ok) iff->iff_Size += IFF_CHUNK_HEADER_SIZE;
        for (MinNode* n = iff->iff_ChunkData.mlh_Head; ok && n->mln_Succ; n = n->mln_Succ) {
            auto* piece = reinterpret_cast<IFFChunkData*>(n);
            ok = write_all(iff, piece->chk_Data, piece->chk_Size);
            if (ok) iff->iff_Size += piece->chk_Size;
        }
    } else {
        LONG back = 0;
        ok = seek_to(iff, iff->iff_ChunkPos + 4, &back) && write_be32(iff, (ULONG)iff->iff_ChunkSize) &&
             seek_to(iff, back, nullptr);
    }
    if (ok && iff->iff_ChunkOK != IffChunkState::Flushing && (iff->iff_ChunkSize & 1)) {
        ok = write_pad(iff);
        if (ok) iff->iff_Size += 1;
    }
    drop_pieces(iff);
    return ok;
}

// Leaves the current chunk, data and pad; false when the file cannot be moved on.
bool skip_current_chunk(IFFHandle* iff) {
    if (iff->iff_ChunkOK != IffChunkState::Current) return true;
    int64_t left = (int64_t)iff->iff_ChunkSize - iff->iff_ChunkPos;
    if (iff->iff_ChunkSize < 0 || left < 0) left = 0;
    if (iff->iff_ChunkSize > 0 && (iff->iff_ChunkSize & 1)) left++;
    iff->iff_ChunkOK = IffChunkState::None;
    if (left == 0) return true;
    // An absolute target, checked here: sizes come from the file and may point past anything
    // a 32-bit position can reach.
    LONG here = iff_Seek(iff, 0, OFFSET_CURRENT);
    if (here < 0 || here + left > 0x7FFFFFFF) return false;
    return iff_Seek(iff, (LONG)(here + left), OFFSET_BEGINNING) >= 0;
}

bool open_clip_unit(IFFHandle* iff, ULONG unit) {
    if (!(iff->iff_ClipPort = CreateMsgPort()) ||
        !(iff->iff_ClipReq = (IOClipReq*)CreateIORequest(iff->iff_ClipPort, sizeof(IOClipReq)))) {
        SetIoErr(ERROR_NO_FREE_STORE);
        return false;
    }
    if (OpenDevice("clipboard.device", unit, (IORequest*)iff->iff_ClipReq, 0) != 0) {
        SetIoErr(ERROR_DEVICE_NOT_MOUNTED);
        return false;
    }
    iff->iff_ClipReq->io_Offset = 0;
    iff->iff_ClipReq->io_ClipID = 0;
    iff->iff_File = IFF_CLIPBOARD_FILE;
    return true;
}

void close_clip_unit(IFFHandle* iff) {
    IOClipReq* req = iff->iff_ClipReq;
    if (is_writer(iff)) {
        if (clip_io(iff, CMD_UPDATE, nullptr, 0) < 0) iff_note_error(iff, ERROR_DISK_FULL);
    } else if (req->io_Actual != 0) {
        // A reader that stopped early drains the clip, so the device ends its read session.
        char sink[kClipDrainSize + 1];
        while (clip_io(iff, CMD_READ, sink, kClipDrainSize) > 0) {
        }
    }
    CloseDevice((IORequest*)req);
}

void close_file(IFFHandle* iff) {
    if (!is_writer(iff)) {
        L_CloseBuf(iff->iff_File);
        return;
    }
    flush_file(iff);
    // The final DOS Close is where a file system reports deferred write errors.
    SetIoErr(0);
    LONG flushed = L_CloseBuf(iff->iff_File);
    LONG error = IoErr();
    if (flushed < 0 || error != 0) iff_note_error(iff, error ? error : ERROR_DISK_FULL);
    iff->iff_File = nullptr;
    SetProtection(iff->iff_Name, FIBF_EXECUTE);
}

void free_handle(IFFHandle* iff) {
    if (iff->iff_ClipReq) DeleteIORequest((IORequest*)iff->iff_ClipReq);
    if (iff->iff_ClipPort) DeleteMsgPort(iff->iff_ClipPort);
    if (iff->iff_Memory) L_FreeMemHandle(iff->iff_Memory);
    FreeVec(iff);
}

// Closes a handle whose open failed, keeping the error the caller is to see.
IFFHandle* fail_open(IFFHandle* iff, LONG error) {
    iff->iff_Success = 0;
    iff_close_status(iff);
    SetIoErr(error ? error : ERROR_NO_FREE_STORE);
    return nullptr;
}

IFFHandle* start_writer(IFFHandle* iff) {
    UBYTE header[IFF_FORM_HEADER_SIZE];
    put_be32(header, ID_FORM);
    put_be32(header + 4, 0);
    put_be32(header + 8, iff->iff_Form);
    if (iff_Write(iff, header, IFF_FORM_HEADER_SIZE) != IFF_FORM_HEADER_SIZE) return fail_open(iff, IoErr());
    iff->iff_Size = 4;
    return iff;
}

IFFHandle* start_reader(IFFHandle* iff, ULONG form) {
    UBYTE header[IFF_FORM_HEADER_SIZE];
    SetIoErr(0);
    LONG got = iff_Read(iff, header, IFF_FORM_HEADER_SIZE);
    if (got != IFF_FORM_HEADER_SIZE) {
        // Too short to be an IFF file at all, unless the read itself failed.
        LONG error = got < 0 && IoErr() ? IoErr() : ERROR_OBJECT_WRONG_TYPE;
        return fail_open(iff, error);
    }
    if (get_be32(header) != ID_FORM || (form != 0 && get_be32(header + 8) != form))
        return fail_open(iff, ERROR_OBJECT_WRONG_TYPE);
    iff->iff_Size = (LONG)get_be32(header + 4);
    iff->iff_Form = get_be32(header + 8);
    return iff;
}
}  // namespace

bool iff_is_clipboard(const IFFHandle* iff) { return iff->iff_File == IFF_CLIPBOARD_FILE; }

void iff_note_error(IFFHandle* iff, LONG error) {
    if (iff && !iff->iff_Error) iff->iff_Error = error ? error : ERROR_DISK_FULL;
}

LONG iff_Read(IFFHandle* iff, APTR data, LONG size) {
    if (iff_is_clipboard(iff)) return clip_io(iff, CMD_READ, data, size);
    return L_ReadBuf(iff->iff_File, (char*)data, size);
}

LONG iff_Write(IFFHandle* iff, CONST_APTR data, LONG size) {
    LONG written = iff_is_clipboard(iff) ? clip_io(iff, CMD_WRITE, (APTR)data, size)
                                         : L_WriteBuf(iff->iff_File, (char*)data, size);
    if (written != size) iff_note_error(iff, iff_is_clipboard(iff) ? ERROR_DISK_FULL : IoErr());
    return written;
}

LONG iff_Seek(IFFHandle* iff, LONG offset, LONG mode) {
    if (!iff_is_clipboard(iff)) return L_SeekBuf(iff->iff_File, offset, mode);
    IOClipReq* req = iff->iff_ClipReq;
    LONG previous = (LONG)req->io_Offset;
    if (mode == OFFSET_BEGINNING) req->io_Offset = (ULONG)offset;
    else if (mode == OFFSET_CURRENT) req->io_Offset += (ULONG)offset;
    else return -1;
    return previous;
}

LONG iff_close_status(IFFHandle* iff) {
    if (!iff) return 0;
    if (iff->iff_File) {
        if (is_writer(iff) && iff->iff_Size != 0) {
            if (seek_to(iff, 4, nullptr)) write_be32(iff, (ULONG)iff->iff_Size);
        }
        if (iff_is_clipboard(iff)) close_clip_unit(iff);
        else close_file(iff);
        iff->iff_File = nullptr;
    }
    LONG status = iff->iff_Error;
    if (iff->iff_SafeFile) {
        bool keep_new = iff->iff_Success && !iff->iff_Error;
        if (!safe_save_finish(iff, keep_new) && !keep_new && !status) status = IoErr() ? IoErr() : ERROR_OBJECT_IN_USE;
    }
    free_handle(iff);
    return status;
}

// Opens a file (buffered) or a clipboard unit for reading or writing IFF. Reading checks the FORM
// header; writing writes it, its size patched at IFFClose().
// name: the file, or a clipboard unit number with IFF_CLIP; mode: MODE_OLDFILE to read,
// MODE_NEWFILE to write, with IFF_ options; form: the FORM type; 0 when reading accepts any type.
// Returns the handle, or NULL.
extern "C" IFFHandle* L_IFFOpen(char* name, UWORD mode, ULONG form) {
    bool clipboard = mode & IFFOPEN_CLIPBOARD;
    WORD dos_mode = clipboard ? (WORD)(mode & 0x7FFF) : (WORD)(mode & ~(IFFOPEN_SAFE | IFFOPEN_CLIPBOARD | IFFOPEN_IGNORED));
    if (!clipboard && (!name || !*name)) {
        SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return nullptr;
    }
    size_t name_length = clipboard ? 0 : strlen(name);
    auto* iff = (IFFHandle*)AllocVec((ULONG)(sizeof(IFFHandle) + name_length), MEMF_CLEAR);
    if (!iff) {
        SetIoErr(ERROR_NO_FREE_STORE);
        return nullptr;
    }
    iff->iff_Mode = dos_mode;
    iff->iff_Form = form;
    iff->iff_Success = 1;
    if (!clipboard) memcpy(iff->iff_Name, name, name_length + 1);
    NewMinList(&iff->iff_ChunkData);
    if (!(iff->iff_Memory = L_NewMemHandle(kPiecePuddle, kPieceThreshold, MEMF_CLEAR))) return fail_open(iff, ERROR_NO_FREE_STORE);

    if (clipboard) {
        if (!open_clip_unit(iff, (ULONG)(IPTR)name)) return fail_open(iff, IoErr());
    } else {
        // Only a writer replaces the file, so only a writer keeps a backup.
        if ((mode & IFFOPEN_SAFE) && is_writer(iff) && !safe_save_make_backup(iff)) return fail_open(iff, IoErr());
        if (!(iff->iff_File = L_OpenBuf(iff->iff_Name, dos_mode, kFileBufferSize))) {
            LONG error = IoErr();
            return fail_open(iff, error);
        }
    }
    return is_writer(iff) ? start_writer(iff) : start_reader(iff, form);
}

// When writing, closes open chunks and patches the FORM size (unless IFFFailure() was called);
// closes the file or unit and frees the handle.
// handle: the handle (NULL is ignored).
extern "C" void L_IFFClose(IFFHandle* handle) { iff_close_status(handle); }

// For a writer opened with IFFOPEN_SAFE, makes IFFClose() discard the new file and keep the old
// one.
// iff: the writer (NULL is ignored).
extern "C" void L_IFFFailure(IFFHandle* iff) {
    if (iff) iff->iff_Success = 0;
}

// Skips the rest of the current chunk and reads the next header, until one of the id asked for.
// Nested FORMs are flattened: their chunks are read as if they were the outer FORM's.
// handle: the reader; form: the chunk id wanted, 0 for any.
// Returns the id of the chunk reached, 0 at the end.
extern "C" ULONG L_IFFNextChunk(IFFHandle* handle, ULONG form) {
    if (!handle || !handle->iff_File || is_writer(handle)) return 0;
    for (;;) {
        if (!skip_current_chunk(handle)) return 0;
        handle->iff_ChunkPos = 0;
        handle->iff_Chunk = 0;
        handle->iff_ChunkOK = IffChunkState::None;
        UBYTE header[IFF_CHUNK_HEADER_SIZE];
        if (iff_Read(handle, header, IFF_CHUNK_HEADER_SIZE) != IFF_CHUNK_HEADER_SIZE) return 0;
        handle->iff_Chunk = get_be32(header);
        handle->iff_ChunkSize = (LONG)get_be32(header + 4);
        if (handle->iff_Chunk == ID_FORM) {
            // Nested FORMs are flattened: step over the type and read on.
            handle->iff_Chunk = 0;
            if (iff_Seek(handle, 4, OFFSET_CURRENT) < 0) return 0;
            continue;
        }
        handle->iff_ChunkOK = IffChunkState::Current;
        if (form == 0 || form == handle->iff_Chunk) return handle->iff_Chunk;
    }
}

// Reads the size of the chunk reached.
// handle: the reader.
// Returns the size, -1 when there is no chunk.
extern "C" LONG L_IFFChunkSize(IFFHandle* handle) {
    return handle && handle->iff_ChunkOK == IffChunkState::Current ? handle->iff_ChunkSize : -1;
}

// Counts what is left of the chunk.
// handle: the reader.
// Returns the unread bytes, 0 without a chunk.
extern "C" LONG L_IFFChunkRemain(IFFHandle* handle) {
    if (!handle || handle->iff_ChunkOK != IffChunkState::Current) return 0;
    LONG left = handle->iff_ChunkSize - handle->iff_ChunkPos;
    return left > 0 ? left : 0;
}

// Gives the id of the chunk reached.
// handle: the reader.
// Returns the id, 0 without a chunk.
extern "C" ULONG L_IFFChunkID(IFFHandle* handle) {
    return handle && handle->iff_ChunkOK == IffChunkState::Current ? handle->iff_Chunk : 0;
}

// Gives the FORM type read or written.
// handle: the handle.
// Returns the type.
extern "C" ULONG L_IFFGetFORM(IFFHandle* handle) { return handle ? handle->iff_Form : 0; }

// Gives the buffered file the handle reads or writes.
// handle: the handle.
// Returns the buffered file, 1 for a clipboard unit, NULL for a NULL handle.
extern "C" APTR L_IFFFileHandle(IFFHandle* handle) { return handle ? handle->iff_File : nullptr; }

// Reads up to size bytes of the chunk, never past its end.
// handle: the reader; buffer: the buffer; size: the number of bytes; -1 for the rest of the chunk.
// Returns the bytes read, -1 outside a chunk or on error.
extern "C" LONG L_IFFReadChunkBytes(IFFHandle* handle, APTR buffer, LONG size) {
    if (!handle || !handle->iff_File || handle->iff_ChunkOK != IffChunkState::Current || is_writer(handle) || size < -1)
        return -1;
    LONG left = L_IFFChunkRemain(handle);
    if (size == -1 || size > left) size = left;
    if (size == 0) return 0;
    if (!buffer) return -1;
    LONG got = iff_Read(handle, buffer, size);
    if (got > 0) handle->iff_ChunkPos += got;
    return got;
}

// Writes a chunk of size bytes with id chunk, padded to an even length. Not for use while a pushed
// chunk is open.
// handle: the writer; data: the data; chunk: the chunk id; size: the number of bytes.
// Returns TRUE when written.
extern "C" BOOL L_IFFWriteChunk(IFFHandle* handle, char* data, ULONG chunk, ULONG size) {
    if (!handle || !handle->iff_File || !is_writer(handle) || handle->iff_Pushed || size > 0x7FFFFFFFu) return FALSE;
    if (size && !data) return FALSE;
    if (!write_chunk_header(handle, chunk, (LONG)size)) return FALSE;
    handle->iff_Size += IFF_CHUNK_HEADER_SIZE;
    if (size && !write_all(handle, data, (LONG)size)) return FALSE;
    handle->iff_Size += (LONG)size;
    if (size & 1) {
        if (!write_pad(handle)) return FALSE;
        handle->iff_Size += 1;
    }
    return TRUE;
}

// Writes a chunk header with id and a size patched when the chunk is popped.
// handle: the writer; id: the chunk id.
// Returns 1; 0 for a NULL handle, a reader, or while a chunk is already pushed.
extern "C" LONG L_IFFPushChunk(IFFHandle* handle, ULONG id) {
    // A second push would silently drop the open chunk.
    if (!handle || !handle->iff_File || !is_writer(handle) || handle->iff_Pushed) return 0;
    handle->iff_Chunk = id;
    handle->iff_ChunkSize = 0;
    handle->iff_ChunkOK = IffChunkState::Current;
    drop_pieces(handle);
    handle->iff_ChunkPos = iff_Seek(handle, 0, OFFSET_CURRENT);
    handle->iff_Pushed = TRUE;
    return 1;
}

// Appends size bytes to the open chunk.
// handle: the writer; data: the data; size: the number of bytes.
// Returns TRUE when written.
extern "C" BOOL L_IFFWriteChunkBytes(IFFHandle* handle, char* data, LONG size) {
    if (!handle || !handle->iff_Pushed || size < 0 || (size && !data)) return FALSE;
    if (size == 0) return TRUE;
    if (handle->iff_ChunkOK != IffChunkState::None) {
        auto* piece = (IFFChunkData*)L_AllocMemH(handle->iff_Memory, (ULONG)(offsetof(IFFChunkData, chk_Data) + size));
        if (piece) {
            piece->chk_Size = size;
            memcpy(piece->chk_Data, data, (size_t)size);
            AddTailMin(&handle->iff_ChunkData, &piece->chk_Node);
            handle->iff_ChunkSize += size;
            return TRUE;
        }
        // No memory for the piece: write what is collected and go on writing through.
        handle->iff_ChunkOK = IffChunkState::Flushing;
        bool flushed = write_pushed_chunk(handle);
        handle->iff_ChunkOK = IffChunkState::None;
        if (!flushed) return FALSE;
    }
    if (!write_all(handle, data, size)) return FALSE;
    handle->iff_Size += size;
    handle->iff_ChunkSize += size;
    return TRUE;
}

// Patches the chunk's size and pads it to an even length.
// handle: the writer.
// Returns TRUE when written.
extern "C" BOOL L_IFFPopChunk(IFFHandle* handle) {
    if (!handle || !handle->iff_Pushed) return FALSE;
    handle->iff_Pushed = FALSE;
    return write_pushed_chunk(handle) ? TRUE : FALSE;
}
