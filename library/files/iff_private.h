// The IFF handle and the layer's internal transport, shared by the reader, the writer, the safe
// save and the configuration file code.
#pragma once
#include "devices/clipboard.h"
#include "exec/lists.h"
#include "exec/ports.h"
#include "libraries/zarn5/iff.h"

struct IFFChunkData {
    MinNode chk_Node;
    LONG chk_Size;
    char chk_Data[1];  // chk_Size bytes
};

// What iff_ChunkOK says of the chunk (a 32-bit word, 0, 1 or 2, as the handle stores it).
enum class IffChunkState : LONG {
    None = 0,      // reader: no current chunk; writer: none pushed, or the pushed one written through
    Current = 1,   // reader: a current chunk; writer: pushed, its data buffered
    Flushing = 2,  // writer: the buffered data going out early, before the chunk is written through
};

struct IFFHandle {
    APTR iff_File;      // the buffered file; IFF_CLIPBOARD_FILE for a clipboard unit; NULL
    WORD iff_Mode;      // DOS mode without the flag bits; MODE_NEWFILE: writer
    APTR iff_Memory;    // pieces of the pushed chunk
    ULONG iff_Form;
    LONG iff_Size;      // writer: bytes after the FORM size field; reader: the FORM size read
    ULONG iff_Chunk;
    LONG iff_ChunkSize;
    LONG iff_ChunkPos;  // reader: bytes consumed; writer: position of the pushed chunk's header
    IffChunkState iff_ChunkOK;
    MinList iff_ChunkData;
    MsgPort* iff_ClipPort;
    IOClipReq* iff_ClipReq;
    BPTR iff_SafeFile;  // lock on the backup of the old file
    char iff_TempName[20];  // the backup's name: length byte, then "safe<hex>"
    LONG iff_Success;   // 1 from the open; L_IFFFailure sets 0
    // Beyond the documented fields:
    LONG iff_Error;     // writer: the first failed write, seek, flush or close (a DOS error)
    BOOL iff_Pushed;    // writer: a chunk is pushed and not yet popped
    char iff_Name[1];   // copy of the file name (room allocated behind the record)
};

inline constexpr WORD kIffWriterMode = 1006;  // MODE_NEWFILE

bool iff_is_clipboard(const IFFHandle* iff);
LONG iff_Read(IFFHandle* iff, APTR data, LONG size);
LONG iff_Write(IFFHandle* iff, CONST_APTR data, LONG size);
LONG iff_Seek(IFFHandle* iff, LONG offset, LONG mode);

// Notes the first failure of a writer (0 is replaced by a generic write error).
void iff_note_error(IFFHandle* iff, LONG error);

// Closes the handle and answers 0 when everything the writer wrote reached the file and the
// backup was dealt with, else the DOS error. For a reader the answer is 0.
LONG iff_close_status(IFFHandle* iff);

// Safe save (safesave.cpp). make: renames the old file to its backup name; false with IoErr set
// when the open must fail. finish: deletes the backup (keep_new) or puts it back under the
// file's name (after deleting the new file); false when that did not work.
bool safe_save_make_backup(IFFHandle* iff);
bool safe_save_finish(IFFHandle* iff, bool keep_new);
