// Clipboard text: one FORM FTXT holding one CHRS chunk, written and read straight on a unit of
// clipboard.device (no IFF layer). A handle serves one transfer: open, one write or one read,
// close; a successful write is committed with CMD_UPDATE at close.
#include "devices/clipboard.h"

#include <cstring>

#include "exec/bigendian.h"
#include "exec/exec.h"
#include "libraries/zarn5/clipboard.h"
#include "libraries/zarn5/entries.h"

struct ClipHandle {
    MsgPort* clip_Port;
    IOClipReq* clip_Req;
    ULONG clip_Header[5];   // the 20-byte header, big-endian in memory as on the clip
    UBYTE clip_Buffer[128];
    BOOL clip_Write;
};

namespace {
constexpr ULONG ID_FORM = 0x464F524Du, ID_FTXT = 0x46545854u, ID_CHRS = 0x43485253u;

ULONG to_big(ULONG v) {
    UBYTE b[4];
    put_be32(b, v);
    ULONG out;
    memcpy(&out, b, 4);
    return out;
}

ULONG from_big(ULONG v) {
    UBYTE b[4];
    memcpy(b, &v, 4);
    return get_be32(b);
}

// One transfer at the device's current offset; false on a device error.
bool transfer(ClipHandle* clip, UWORD command, APTR data, ULONG length) {
    IOClipReq* req = clip->clip_Req;
    req->io_Command = command;
    req->io_Data = (STRPTR)data;
    req->io_Length = length;
    req->io_Actual = 0;
    return DoIO((IORequest*)req) == 0;
}

// Reading to the end tells the device the read is over.
bool drain(ClipHandle* clip) {
    do {
        if (!transfer(clip, CMD_READ, clip->clip_Buffer, sizeof clip->clip_Buffer)) return false;
    } while (clip->clip_Req->io_Actual > 0);
    return true;
}
}  // namespace

// Opens clipboard.device on unit.
// unit: the unit number.
// Returns the handle, or NULL.
ClipHandle* L_OpenClipBoard(ULONG unit) {
    auto* clip = (ClipHandle*)AllocVec(sizeof(ClipHandle), MEMF_CLEAR | MEMF_PUBLIC);
    if (!clip) return nullptr;
    clip->clip_Port = CreateMsgPort();
    if (clip->clip_Port) clip->clip_Req = (IOClipReq*)CreateIORequest(clip->clip_Port, sizeof(IOClipReq));
    if (!clip->clip_Req || OpenDevice("clipboard.device", unit, (IORequest*)clip->clip_Req, 0) != 0) {
        L_CloseClipBoard(clip);
        return nullptr;
    }
    return clip;
}

// Closes the device and frees the handle.
// clip: the handle (NULL is ignored).
void L_CloseClipBoard(ClipHandle* clip) {
    if (!clip) return;
    if (clip->clip_Req && clip->clip_Req->io_Device) {
        if (clip->clip_Write) {
            clip->clip_Req->io_Command = CMD_UPDATE;
            DoIO((IORequest*)clip->clip_Req);
        }
        CloseDevice((IORequest*)clip->clip_Req);
    }
    if (clip->clip_Req) DeleteIORequest((IORequest*)clip->clip_Req);
    if (clip->clip_Port) DeleteMsgPort(clip->clip_Port);
    FreeVec(clip);
}

// Writes the text as an FTXT clip with one CHRS chunk.
// clip: the handle; string: the text; length: its length; -1 for a NUL-terminated text.
// Returns TRUE; FALSE for a NULL handle, a negative length, or when the device did not take the
// whole clip (the previous clip then stays).
BOOL L_WriteClipString(ClipHandle* clip, char* string, LONG length) {
    if (!clip) return FALSE;
    if (length == -1) length = string ? (LONG)strlen(string) : 0;
    if (length < 0 || (length > 0 && !string)) return FALSE;
    ULONG size = (ULONG)length + 12 + (length & 1);
    clip->clip_Header[0] = to_big(ID_FORM);
    clip->clip_Header[1] = to_big(size);
    clip->clip_Header[2] = to_big(ID_FTXT);
    clip->clip_Header[3] = to_big(ID_CHRS);
    clip->clip_Header[4] = to_big((ULONG)length);
    clip->clip_Req->io_Offset = 0;
    clip->clip_Req->io_ClipID = 0;
    bool ok = transfer(clip, CMD_WRITE, clip->clip_Header, sizeof clip->clip_Header);
    if (ok && length > 0) ok = transfer(clip, CMD_WRITE, string, (ULONG)length);
    if (ok && (length & 1)) {
        static UBYTE pad = 0;
        ok = transfer(clip, CMD_WRITE, &pad, 1);
    }
    // A clip the device did not take whole is not committed: the previous clip stays.
    if (!ok) return FALSE;
    clip->clip_Write = TRUE;
    return TRUE;
}

// Reads the text of an FTXT clip whose first chunk is CHRS (as WriteClipString() writes it) into
// string, terminated, at most length - 1 characters; other clips give no text.
// clip: the handle; string: the buffer; length: the buffer's size.
// Returns the length of the text read, 0 when the clip holds none.
LONG L_ReadClipString(ClipHandle* clip, char* string, LONG length) {
    if (!clip || !string || length < 1) return 0;
    clip->clip_Header[0] = 0;
    clip->clip_Header[2] = 0;
    clip->clip_Req->io_Offset = 0;
    clip->clip_Req->io_ClipID = 0;
    if (!transfer(clip, CMD_READ, clip->clip_Header, sizeof clip->clip_Header)) {
        drain(clip);
        return 0;
    }
    LONG result = 0;
    bool header = clip->clip_Req->io_Actual == sizeof clip->clip_Header;
    if (header && from_big(clip->clip_Header[0]) == ID_FORM && from_big(clip->clip_Header[2]) == ID_FTXT &&
        from_big(clip->clip_Header[3]) == ID_CHRS) {
        ULONG textLength = from_big(clip->clip_Header[4]);
        if (textLength >= (ULONG)length) textLength = (ULONG)length - 1;
        if (textLength > 0) {
            if (!transfer(clip, CMD_READ, string, textLength)) {
                drain(clip);
                return 0;
            }
            // A clip shorter than its chunk claims gives what it holds.
            textLength = clip->clip_Req->io_Actual;
        }
        string[textLength] = 0;
        result = (LONG)textLength;
    }
    if (clip->clip_Req->io_Actual > 0) drain(clip);
    return result;
}
