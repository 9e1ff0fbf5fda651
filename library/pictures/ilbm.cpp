// Reading IFF ILBM pictures and ANIM brushes into an ILBMHandle, handles made from a caller's
// planes, and freeing them.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/libdata.h"
#include "dos/dos.h"
#include "exec/bigendian.h"
#include "exec/exec.h"
#include "graphics/graphics.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/iff.h"
#include "libraries/zarn5/pictures.h"
#include "pictures/decoders.h"
#include "pictures/ilbm_private.h"

namespace {

constexpr ULONG ID_ILBM = MAKE_ID('I', 'L', 'B', 'M');
constexpr ULONG ID_ANIM = MAKE_ID('A', 'N', 'I', 'M');
constexpr ULONG ID_BMHD = MAKE_ID('B', 'M', 'H', 'D');
constexpr ULONG ID_CMAP = MAKE_ID('C', 'M', 'A', 'P');
constexpr ULONG ID_CAMG = MAKE_ID('C', 'A', 'M', 'G');
constexpr ULONG ID_BODY = MAKE_ID('B', 'O', 'D', 'Y');
constexpr ULONG ID_DPAN = MAKE_ID('D', 'P', 'A', 'N');
constexpr ULONG ID_ANHD = MAKE_ID('A', 'N', 'H', 'D');
constexpr ULONG ID_DLTA = MAKE_ID('D', 'L', 'T', 'A');

constexpr ULONG kHandlePuddle = 1024, kHandleThreshold = 78;
constexpr ULONG kChipPictureLimit = 16384;
constexpr ULONG kMaxColours = 256;


void decode_bmhd(const UBYTE* b, BitMapHeader* h) {
    h->w = get_be16(b);
    h->h = get_be16(b + 2);
    h->x = (WORD)get_be16(b + 4);
    h->y = (WORD)get_be16(b + 6);
    h->nPlanes = b[8];
    h->masking = b[9];
    h->compression = b[10];
    h->flags = b[11];
    h->transparentColor = get_be16(b + 12);
    h->xAspect = b[14];
    h->yAspect = b[15];
    h->pageWidth = (WORD)get_be16(b + 16);
    h->pageHeight = (WORD)get_be16(b + 18);
}

void decode_anhd(const UBYTE* b, AnimHdr* h) {
    h->operation = b[0];
    h->mask = b[1];
    h->w = get_be16(b + 2);
    h->h = get_be16(b + 4);
    h->x = (WORD)get_be16(b + 6);
    h->y = (WORD)get_be16(b + 8);
    h->abstime = get_be32(b + 10);
    h->reltime = get_be32(b + 14);
    h->interleave = b[18];
    h->pad0 = b[19];
    h->bits = get_be32(b + 20);
    memcpy(h->pad, b + 24, sizeof(h->pad));
}

void decode_dpan(const UBYTE* b, DPAnimChunk* h) {
    h->version = get_be16(b);
    h->nframes = get_be16(b + 2);
    h->framespersecond = b[4];
    h->pad = b[5];
    h->flags = get_be16(b + 6);
}

// The size of the file being read, so that no chunk claims more memory than the file holds.
ULONG file_size(char* name) {
    BPTR lock = Lock(name, SHARED_LOCK);
    if (!lock) return 0;
    FileInfoBlock fib{};
    ULONG size = Examine(lock, &fib) ? (ULONG)fib.fib_Size : 0;
    UnLock(lock);
    return size;
}

struct Reader {
    ILBMHandle* ilbm;
    IFFHandle* iff;
    ULONG read_flags;
    ULONG file_bytes;
    UBYTE* body = nullptr;
    LONG body_size = 0;
};

// Bytes worth allocating for the current chunk: its size, but never more than the file holds.
ULONG chunk_bytes(Reader& r) {
    LONG size = L_IFFChunkSize(r.iff);
    if (size <= 0) return 0;
    return std::min<ULONG>((ULONG)size, r.file_bytes);
}

bool read_exact(Reader& r, APTR buffer, LONG size) { return L_IFFReadChunkBytes(r.iff, buffer, size) == size; }

// Returns false when reading has to stop.
bool read_bmhd(Reader& r) {
    UBYTE b[BMHD_SIZE];
    if (!read_exact(r, b, BMHD_SIZE)) return true;
    decode_bmhd(b, &r.ilbm->header);
    r.ilbm->flags |= ILBMF_HEADER;
    if ((r.read_flags & ILBMREAD_MAX_8_PLANES) && r.ilbm->header.nPlanes > 8) {
        r.ilbm->flags &= ~ILBMF_HEADER;
        return false;
    }
    return true;
}

void read_camg(Reader& r) {
    UBYTE b[4];
    if (!read_exact(r, b, 4)) return;
    r.ilbm->mode_id = get_be32(b);
    r.ilbm->flags |= ILBMF_MODEID;
}

// Whole colours only, at most 256: a table whose count matches its entries.
void read_cmap(Reader& r) {
    ULONG size = chunk_bytes(r);
    ULONG colours = std::min(size / 3, kMaxColours);
    ULONG bytes = colours * 3;
    ILBMHandle* ilbm = r.ilbm;
    auto* table = (ULONG*)L_AllocMemH(ilbm->memory, (bytes + 2) * sizeof(ULONG));
    if (!table) return;
    auto* raw = (UBYTE*)L_AllocMemH(ilbm->memory, bytes ? bytes : 1);
    if (!raw) {
        L_FreeMemH(table);
        return;
    }
    LONG got = bytes ? L_IFFReadChunkBytes(r.iff, raw, (LONG)bytes) : 0;
    if (got < 0) got = 0;
    const bool full_bytes = (ilbm->header.flags & 0x80) || ilbm->header.nPlanes > 6;
    table[0] = colours << 16;
    for (ULONG i = 0; i < bytes; ++i) {
        UBYTE c = i < (ULONG)got ? raw[i] : 0;
        if (!full_bytes) c = (UBYTE)((c & 0xF0) | (c >> 4));
        table[1 + i] = c * 0x01010101u;
    }
    table[1 + bytes] = 0;
    L_FreeMemH(raw);
    if (ilbm->palette) L_FreeMemH(ilbm->palette);
    ilbm->palette = table;
    ilbm->flags |= ILBMF_PALETTE;
}

void read_body(Reader& r) {
    ULONG size = chunk_bytes(r);
    LONG declared = L_IFFChunkSize(r.iff);
    auto* data = (UBYTE*)L_AllocMemH(r.ilbm->memory, size ? size : 1);
    if (!data) return;
    LONG got = size ? L_IFFReadChunkBytes(r.iff, data, (LONG)size) : 0;
    if (got != declared) {
        L_FreeMemH(data);
        return;
    }
    // A later BODY replaces the earlier one.
    if (r.body) L_FreeMemH(r.body);
    r.body = data;
    r.body_size = got;
    r.ilbm->flags |= ILBMF_BODY;
}

void read_dpan(Reader& r) {
    UBYTE b[DPAN_SIZE];
    if (read_exact(r, b, DPAN_SIZE)) decode_dpan(b, &r.ilbm->anim->header);
    else r.ilbm->flags &= ~ILBMF_ANIM;
}

void read_anhd(Reader& r) {
    ANIMHandle* anim = r.ilbm->anim;
    if ((r.read_flags & ILBMREAD_ONE_FRAME) && anim->frame_count > 0) return;
    auto* frame = (ANIMFrame*)L_AllocMemH(r.ilbm->memory, sizeof(ANIMFrame));
    if (!frame) return;
    UBYTE b[ANHD_SIZE] = {};
    L_IFFReadChunkBytes(r.iff, b, ANHD_SIZE);
    decode_anhd(b, &frame->header);
    anim->current = frame;
    AddTailMin(&anim->frames, &frame->node);
}

void read_dlta(Reader& r) {
    ANIMHandle* anim = r.ilbm->anim;
    ANIMFrame* frame = anim->current;
    anim->current = nullptr;
    ULONG size = chunk_bytes(r);
    auto* delta = (UBYTE*)L_AllocMemH(r.ilbm->memory, size ? size : 1);
    if (!delta) {
        RemoveMin(&frame->node);
        L_FreeMemH(frame);
        return;
    }
    LONG got = size ? L_IFFReadChunkBytes(r.iff, delta, (LONG)size) : 0;
    frame->delta = delta;
    frame->delta_size = got > 0 ? (ULONG)got : 0;
    anim->frame_count++;
}

void read_chunks(Reader& r) {
    while (ULONG id = L_IFFNextChunk(r.iff, 0)) {
        ILBMHandle* ilbm = r.ilbm;
        const bool anim = ilbm->flags & ILBMF_ANIM;
        if (id == ID_BMHD) {
            if (!read_bmhd(r)) return;
        } else if (id == ID_CAMG) {
            read_camg(r);
        } else if (id == ID_CMAP) {
            if (!(r.read_flags & ILBMREAD_NO_PALETTE)) read_cmap(r);
        } else if (id == ID_BODY) {
            read_body(r);
        } else if (id == ID_DPAN && anim) {
            read_dpan(r);
        } else if (id == ID_ANHD && anim && r.body) {
            read_anhd(r);
        } else if (id == ID_DLTA && anim && ilbm->anim->current) {
            read_dlta(r);
        }
    }
}

IFFHandle* open_picture(char* name, ILBMHandle* ilbm, ULONG flags) {
    IFFHandle* iff = L_IFFOpen(name, MODE_OLDFILE, ID_ILBM);
    if (iff) return iff;
    if (!(iff = L_IFFOpen(name, MODE_OLDFILE, ID_ANIM))) return nullptr;
    if (!(flags & ILBMREAD_NO_ANIM)) {
        if ((ilbm->anim = (ANIMHandle*)L_AllocMemH(ilbm->memory, sizeof(ANIMHandle)))) {
            NewMinList(&ilbm->anim->frames);
            ilbm->flags |= ILBMF_ANIM;
        }
    }
    return iff;
}

void decode_into(ILBMHandle* ilbm, BitMap* bm, const UBYTE* body, LONG size) {
    const BitMapHeader& h = ilbm->header;
    decode_body(body, (size_t)size, h.w, h.h, h.nPlanes, bm, h.masking == 1 ? (ULONG)DECODEF_MASK : 0u, h.compression);
}

// The fewest bytes any BODY of the declared picture takes: every row of every plane (and of the
// mask) is at least one ByteRun1 run, two bytes for each 128 bytes of the row. A picture that
// declares more than its BODY could ever hold gets no memory for it, as when none can be had.
bool body_can_hold(const BitMapHeader& h, LONG size) {
    const uint64_t row_bytes = plane_row_bytes(h.w);
    const uint64_t rows = (uint64_t)h.h * ((uint64_t)h.nPlanes + (h.masking == 1 ? 1 : 0));
    return (uint64_t)(size > 0 ? size : 0) >= rows * 2 * ((row_bytes + 127) / 128);
}

void decode_to_bitmap(ILBMHandle* ilbm, const UBYTE* body, LONG size) {
    const BitMapHeader& h = ilbm->header;
    if (!body_can_hold(h, size)) return;
    BitMap* bm = L_NewBitMap(h.w, h.h, h.nPlanes, BMF_CLEAR | BMF_DISPLAYABLE, nullptr);
    if (!bm) return;
    ilbm->image.bitmap.bitmap = bm;
    ilbm->flags |= ILBMF_BITMAP;
    decode_into(ilbm, bm, body, size);
}

void decode_to_planes(ILBMHandle* ilbm, const UBYTE* body, LONG size) {
    const BitMapHeader& h = ilbm->header;
    // A BitMap carries eight planes; deeper pictures get no planes.
    if (h.nPlanes == 0 || h.nPlanes > 8 || !body_can_hold(h, size)) return;
    PLANEPTR* planes = allocate_picture_planes(ilbm, h.w, h.h, h.nPlanes, false);
    if (!planes) return;
    ilbm->image.planes.planes = planes;
    BitMap bm;
    InitBitMap(&bm, (BYTE)h.nPlanes, h.w, h.h);
    for (int i = 0; i < h.nPlanes; ++i) bm.Planes[i] = planes[i];
    decode_into(ilbm, &bm, body, size);
    ilbm->flags |= ILBMF_PLANES;
}

}  // namespace

ILBMHandle* new_ilbm_handle() {
    auto* ilbm = (ILBMHandle*)AllocVec(sizeof(ILBMHandle), MEMF_CLEAR);
    if (!ilbm) return nullptr;
    if (!(ilbm->memory = L_NewMemHandle(kHandlePuddle, kHandleThreshold, MEMF_CLEAR))) {
        FreeVec(ilbm);
        return nullptr;
    }
    return ilbm;
}

ULONG picture_plane_size(UWORD width, UWORD height) { return plane_row_bytes(width) * height; }

PLANEPTR* allocate_picture_planes(ILBMHandle* ilbm, UWORD width, UWORD height, UWORD depth, bool chip_only) {
    auto* planes = (PLANEPTR*)L_AllocMemH(ilbm->memory, depth * sizeof(PLANEPTR));
    if (!planes) return nullptr;
    const ULONG plane_size = picture_plane_size(width, height);
    if (chip_only || (uint64_t)plane_size * depth <= kChipPictureLimit) ilbm->flags |= ILBMF_CHIP;
    else ilbm->flags &= ~ILBMF_CHIP;
    for (UWORD i = 0; i < depth; ++i) {
        PLANEPTR p = nullptr;
        if (ilbm->flags & ILBMF_CHIP) p = (PLANEPTR)AllocVec(plane_size ? plane_size : 1, MEMF_CHIP | MEMF_CLEAR);
        if (!p && !chip_only) {
            p = (PLANEPTR)AllocVec(plane_size ? plane_size : 1, MEMF_CLEAR);
            // What the allocator gave decides: the first plane may still be chip memory.
            if (p) {
                if (i == 0 && (TypeOfMem(p) & MEMF_CHIP)) ilbm->flags |= ILBMF_CHIP;
                else ilbm->flags &= ~ILBMF_CHIP;
            }
        }
        if (!p) {
            for (UWORD j = 0; j < i; ++j) FreeVec(planes[j]);
            L_FreeMemH(planes);
            return nullptr;
        }
        planes[i] = p;
    }
    return planes;
}

// Reads the picture's header, palette and body (and, for an ANIM brush, its frames) into an
// ILBMHandle, as a bitmap or as planes. Every chunk is read within its real size.
// name: the file; flags: ILBMREAD_ options: BODY, BITMAP or PLANES, NO_ANIM, ONE_FRAME,
// NO_PALETTE, MAX_8_PLANES.
// Returns the handle, or NULL for a missing or malformed file (no header or no body).
extern "C" ILBMHandle* L_ReadILBM(char* name, ULONG flags) {
    ILBMHandle* ilbm = new_ilbm_handle();
    if (!ilbm) return nullptr;
    IFFHandle* iff = open_picture(name, ilbm, flags);
    if (!iff) {
        L_FreeILBM(ilbm);
        return nullptr;
    }
    Reader r{ilbm, iff, flags, file_size(name)};
    read_chunks(r);
    L_IFFClose(iff);
    if (!(ilbm->flags & ILBMF_HEADER) || !(ilbm->flags & ILBMF_BODY)) {
        L_FreeILBM(ilbm);
        return nullptr;
    }
    if (flags & ILBMREAD_BODY) {
        ilbm->image.body.data = r.body;
        ilbm->image.body.size = r.body_size;
    } else {
        ilbm->flags &= ~ILBMF_BODY;
        if (flags & ILBMREAD_BITMAP) decode_to_bitmap(ilbm, r.body, r.body_size);
        else if (flags & ILBMREAD_PLANES) decode_to_planes(ilbm, r.body, r.body_size);
        L_FreeMemH(r.body);
    }
    if (ilbm->anim && ilbm->anim->frames.mlh_Head->mln_Succ) {
        ilbm->anim->current = (ANIMFrame*)ilbm->anim->frames.mlh_Head;
        if (ilbm->anim->current->header.interleave == 1) ilbm->flags |= ILBMF_INTERLEAVE1;
    }
    return ilbm;
}

// Frees the bitmap or the planes, the memory of the palette and frames, and the handle.
// ilbm: the handle (NULL is ignored).
extern "C" void L_FreeILBM(ILBMHandle* ilbm) {
    if (!ilbm) return;
    if (ilbm->flags & ILBMF_BITMAP) L_DisposeBitMap(ilbm->image.bitmap.bitmap);
    else if ((ilbm->flags & ILBMF_PLANES) && ilbm->image.planes.planes)
        for (int i = 0; i < ilbm->header.nPlanes; ++i) FreeVec(ilbm->image.planes.planes[i]);
    L_FreeMemHandle(ilbm->memory);
    FreeVec(ilbm);
}

// Wraps consecutive planes and a palette into an ILBMHandle as ReadILBM() would give.
// imagedata: the planes, one after another; palette: a LoadRGB32() table, or NULL; width: the
// width; height: the height; depth: the depth; flags: ILBMREAD_ options (NO_PALETTE leaves the
// palette out).
// Returns the handle, or NULL.
extern "C" ILBMHandle* L_FakeILBM(UWORD* imagedata, ULONG* palette, short width, short height, short depth,
                                  ULONG flags) {
    ILBMHandle* ilbm = new_ilbm_handle();
    if (!ilbm) return nullptr;
    ilbm->header.w = (UWORD)width;
    ilbm->header.h = (UWORD)height;
    ilbm->header.nPlanes = (UBYTE)depth;
    ilbm->flags |= ILBMF_HEADER;
    if (!(flags & ILBMREAD_NO_PALETTE) && palette) {
        const ULONG bytes = (palette[0] >> 16) * 12 + 8;
        if ((ilbm->palette = (ULONG*)L_AllocMemH(ilbm->memory, bytes))) {
            memcpy(ilbm->palette, palette, bytes);
            ilbm->flags |= ILBMF_PALETTE;
        }
    }
    // Planes beyond eight have no place in a BitMap; negative sizes make no picture.
    if (width < 0 || height < 0 || depth <= 0 || depth > 8) return ilbm;
    PLANEPTR* planes = allocate_picture_planes(ilbm, (UWORD)width, (UWORD)height, (UWORD)depth, true);
    if (!planes) return ilbm;
    const ULONG plane_size = picture_plane_size((UWORD)width, (UWORD)height);
    if (imagedata)
        for (short i = 0; i < depth; ++i) memcpy(planes[i], (const UBYTE*)imagedata + (size_t)plane_size * i, plane_size);
    ilbm->image.planes.planes = planes;
    ilbm->flags |= ILBMF_PLANES;
    return ilbm;
}
