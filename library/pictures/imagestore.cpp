// The image store: records made from ILBM and ANIM brushes or a caller's planes, shared by
// reference count, in one list under one lock and in one memory handle.
#include "pictures/imagestore.h"

#include <cstdint>
#include <cstring>
#include <mutex>

// Intuition's records first: the global base pointer of the same name hides the record after it.
#include "intuition/intuitionbase.h"
#include "intuition/intuition_protos.h"
#include "intuition/screens.h"
#include "core/libdata.h"
#include "exec/bigendian.h"
#include "graphics/graphics.h"
#include "libraries/zarn5/entries.h"
#include "pictures/decoders.h"
#include "pictures/ilbm_private.h"
#include "utility/utility.h"
#include "workbench/icon.h"
#include "workbench/newicon.h"

List image_list;
SignalSemaphore image_lock;
APTR image_memory = nullptr;

namespace {

constexpr int kPlanesPerState = 8;
constexpr ULONG kStorePuddle = 2048, kStoreThreshold = 1024;
constexpr ULONG kOpenImageReadFlags = ILBMREAD_PLANES | ILBMREAD_ONE_FRAME;
constexpr UBYTE kOpCopyBody = 0, kOpByteVertical = 5;
constexpr ULONG kDeltaPlaneTable = 8 * 4;
constexpr ULONG kBitsExclusiveOr = 0x2;
constexpr ULONG kChipIconWords = 16384;
const char kIconSuffix[] = ".info";

std::once_flag store_ready;

// The store works before the first open has set it up, so a caller never meets a raw list.
void ensure_store() { std::call_once(store_ready, [] { init_image_store(); }); }


void free_state_planes(Image_Data* image, int state) {
    PLANEPTR* planes = image->planes[state];
    for (int i = 0; i < kPlanesPerState; ++i) {
        if (planes[i]) FreeVec(planes[i]);
        planes[i] = nullptr;
    }
}

// Plane memory for one state: chip while `chip` holds; any memory clears it.
PLANEPTR allocate_plane(ULONG size, bool* chip) {
    PLANEPTR p = nullptr;
    if (*chip) p = (PLANEPTR)AllocVec(size ? size : 1, MEMF_CHIP | MEMF_CLEAR);
    if (!p) {
        *chip = false;
        p = (PLANEPTR)AllocVec(size ? size : 1, MEMF_CLEAR);
    }
    return p;
}

void apply_first_frame(Image_Data* image, const ANIMFrame* frame, ULONG plane_size) {
    const ILBMHandle* ilbm = image->ilbm;
    const UBYTE* delta = frame->delta;
    const ULONG size = frame->delta_size;
    if (frame->header.operation == kOpCopyBody) {
        BitMap bm;
        InitBitMap(&bm, (BYTE)image->depth, image->width, image->height);
        for (int i = 0; i < image->depth; ++i) bm.Planes[i] = image->planes[1][i];
        decode_body(delta, size, image->width, image->height, image->depth, &bm,
                    ilbm->header.masking == 1 ? DECODEF_MASK : 0u, ilbm->header.compression);
    } else if (frame->header.operation == kOpByteVertical && size >= kDeltaPlaneTable) {
        const UWORD bpr = (UWORD)plane_row_bytes(image->width);
        const bool exclusive_or = frame->header.bits & kBitsExclusiveOr;
        for (int p = 0; p < image->depth; ++p) {
            const ULONG offset = get_be32(delta + 4 * p);
            // An offset into the table itself or past the data is no stream.
            if (offset < kDeltaPlaneTable || offset >= size) continue;
            apply_byte_vertical_delta(delta + offset, size - offset, image->planes[1][p], plane_size, bpr, bpr,
                                      exclusive_or);
        }
    }
}

// An ANIM brush whose first frame has interleave 1 and a delta gets a selected state.
void add_selected_state(Image_Data* image) {
    const ILBMHandle* ilbm = image->ilbm;
    if (!(ilbm->flags & ILBMF_INTERLEAVE1) || !ilbm->anim || ilbm->anim->frame_count == 0) return;
    const ANIMFrame* frame = ilbm->anim->current;
    if (!frame || !frame->delta) return;
    const ULONG plane_size = picture_plane_size(image->width, image->height);
    bool chip = image->flags & IMAGEF_CHIP;
    for (int i = 0; i < image->depth; ++i) {
        PLANEPTR p = allocate_plane(plane_size, &chip);
        if (!p) {
            free_state_planes(image, 1);
            return;
        }
        memcpy(p, image->planes[0][i], plane_size);
        image->planes[1][i] = p;
    }
    image->flags |= IMAGEF_SELECTED | (chip ? IMAGEF_SELECTED_CHIP : 0);
    apply_first_frame(image, frame, plane_size);
}

Image_Data* image_from_picture(ILBMHandle* ilbm) {
    if (!ilbm) return nullptr;
    if (!(ilbm->flags & ILBMF_PLANES)) {
        L_FreeILBM(ilbm);
        return nullptr;
    }
    Image_Data* image = new_image((WORD)ilbm->header.w, (WORD)ilbm->header.h, ilbm->header.nPlanes);
    if (!image) {
        L_FreeILBM(ilbm);
        return nullptr;
    }
    image->flags |= IMAGEF_ILBM;
    image->ilbm = ilbm;
    for (int i = 0; i < ilbm->header.nPlanes; ++i) image->planes[0][i] = ilbm->image.planes.planes[i];
    if (ilbm->flags & ILBMF_CHIP) image->flags |= IMAGEF_CHIP;
    add_selected_state(image);
    return image;
}

bool names_icon(const char* name) {
    const size_t length = strlen(name), suffix = sizeof(kIconSuffix) - 1;
    return length > suffix && strcmp(name + length - suffix, kIconSuffix) == 0;
}

bool same_size(const Image* a, const Image* b) { return a->Width == b->Width && a->Height == b->Height; }

// An icon's images copied into planes.
Image_Data* image_from_icon_object(const DiskObject* icon) {
    const auto* normal = static_cast<const Image*>(icon->do_Gadget.GadgetRender);
    if (!normal || !normal->ImageData || normal->Width <= 0 || normal->Height <= 0) return nullptr;
    Image_Data* image = new_image(normal->Width, normal->Height, normal->Depth);
    if (!image) return nullptr;
    const uint64_t words = (uint64_t)((normal->Width + 15) / 16) * normal->Height * normal->Depth;
    if (words <= kChipIconWords) image->flags |= IMAGEF_CHIP;
    if (!copy_icon_image(image, normal, 0)) {
        free_image(image);
        return nullptr;
    }
    const auto* selected = static_cast<const Image*>(icon->do_Gadget.SelectRender);
    if (selected && selected->ImageData && same_size(normal, selected)) {
        if (image->flags & IMAGEF_CHIP) image->flags |= IMAGEF_SELECTED_CHIP;
        if (copy_icon_image(image, selected, 1)) image->flags |= IMAGEF_SELECTED;
        else image->flags &= (UWORD)~IMAGEF_SELECTED_CHIP;
    }
    image->flags |= IMAGEF_ICON;
    return image;
}

bool new_icon_library() {
    const LibData* data = zarn_libdata();
    return data && (data->flags & LIBDF_USING_OS35);
}

Library* newicon_library() {
    const LibData* data = zarn_libdata();
    return data ? data->new_icon_base : nullptr;
}

// A record for an icon held whole: the icon (a DiskObject of icon.library 44 or newer, or a
// NewIcons object) stays in `new_diskobj` and the record has no planes until it is remapped.
Image_Data* held_whole(APTR icon, WORD width, WORD height, WORD depth, bool selected) {
    Image_Data* image = new_image(width, height, depth);
    if (!image) return nullptr;
    image->new_diskobj = icon;
    image->flags |= IMAGEF_ICON | IMAGEF_ICON_OBJECT | (selected ? IMAGEF_SELECTED : 0);
    return image;
}

// icon.library 44 or newer: the icon laid out for the default public screen; held whole when the
// icon library says either of its two queries, else copied into planes.
Image_Data* image_from_icon_library(const char* name) {
    Screen* screen = LockPubScreen(nullptr);
    if (!screen) return nullptr;
    Image_Data* image = nullptr;
    if (DiskObject* icon = GetIconTags(name, ICONGETA_Screen, screen, TAG_DONE)) {
        ULONG colour = 0, newicon = 0;
        TagItem queries[] = {{ICONCTRLA_HasColourImages, (IPTR)&colour}, {ICONCTRLA_HasNewIconImages, (IPTR)&newicon},
                             {TAG_DONE, 0}};
        IconControlA(icon, queries);
        const auto* normal = static_cast<const Image*>(icon->do_Gadget.GadgetRender);
        if ((colour || newicon) && normal) {
            image = held_whole(icon, normal->Width, normal->Height, normal->Depth, icon->do_Gadget.SelectRender);
            if (!image) FreeDiskObject(icon);
        } else {
            image = image_from_icon_object(icon);
            FreeDiskObject(icon);
        }
    }
    UnlockPubScreen(nullptr, screen);
    return image;
}

// An older icon library with newicon.library: a NewIcons object with a colour image is held
// whole, else the standard icon inside it is copied into planes.
Image_Data* image_from_newicon(const char* name) {
    NewDiskObject* ndo = GetNewDiskObject(name);
    if (!ndo) return nullptr;
    Image_Data* image = nullptr;
    if (const ChunkyImage* chunky = ndo->ndo_NormalImage) {
        image = held_whole(ndo, (WORD)chunky->Width, (WORD)chunky->Height, 0, ndo->ndo_SelectedImage != nullptr);
        if (image) return image;
    } else if (ndo->ndo_StdObject) {
        image = image_from_icon_object(ndo->ndo_StdObject);
    }
    FreeNewDiskObject(ndo);
    return image;
}

Image_Data* image_from_icon(const char* name) {
    if (!IconBase) return nullptr;
    const size_t length = strlen(name) - (sizeof(kIconSuffix) - 1);
    auto* base_name = (char*)AllocVec((ULONG)length + 1, 0);
    if (!base_name) return nullptr;
    memcpy(base_name, name, length);
    base_name[length] = 0;
    Image_Data* image = nullptr;
    if (new_icon_library()) {
        image = image_from_icon_library(base_name);
    } else {
        if (newicon_library()) image = image_from_newicon(base_name);
        if (!image) {
            if (DiskObject* icon = GetDiskObject(base_name)) {
                image = image_from_icon_object(icon);
                FreeDiskObject(icon);
            }
        }
    }
    FreeVec(base_name);
    return image;
}

// Looks for a screen in Intuition's list; the record's remap may name one that has closed.
bool screen_is_open(Screen* screen) {
    if (!screen || !IntuitionBase) return false;
    bool found = false;
    ULONG lock = LockIBase(0);
    for (Screen* s = reinterpret_cast<struct IntuitionBase*>(IntuitionBase)->FirstScreen; s; s = s->NextScreen)
        if (s == screen) found = true;
    UnlockIBase(lock);
    return found;
}

void drop_remapped_form(Image_Data* image) {
    ImageRemap* remap = image->remap_info;
    if (remap && !screen_is_open(remap->ir_Screen)) image->remap_info = remap = nullptr;
    image->remap_count = 1;
    L_FreeRemapImage(image, remap);
}

}  // namespace

void init_image_store() {
    NewList(&image_list);
    InitSemaphore(&image_lock);
    image_memory = nullptr;
}

Image_Data* new_image(WORD width, WORD height, WORD depth) {
    if (width < 0 || height < 0 || depth < 0 || depth > kPlanesPerState) return nullptr;
    if (!image_memory && !(image_memory = L_NewMemHandle(kStorePuddle, kStoreThreshold, MEMF_CLEAR))) return nullptr;
    auto* image = (Image_Data*)L_AllocMemH(image_memory, sizeof(Image_Data));
    if (!image) return nullptr;
    memset(image, 0, sizeof(*image));
    image->width = (UWORD)width;
    image->height = (UWORD)height;
    image->depth = (UWORD)depth;
    InitSemaphore(&image->lock);
    auto* block = (PLANEPTR*)L_AllocMemH(image_memory, 4 * kPlanesPerState * sizeof(PLANEPTR));
    if (!block) {
        L_FreeMemH(image);
        return nullptr;
    }
    memset(block, 0, 4 * kPlanesPerState * sizeof(PLANEPTR));
    image->planes[0] = block;
    image->planes[1] = block + kPlanesPerState;
    image->remap_planes[0] = block + 2 * kPlanesPerState;
    image->remap_planes[1] = block + 3 * kPlanesPerState;
    return image;
}

void free_image(Image_Data* image) {
    if (!image) return;
    if ((image->flags & IMAGEF_ICON_OBJECT) && new_icon_library()) {
        if (image->node.ln_Name) L_FreeMemH(image->node.ln_Name);
        L_FreeMemH(image->planes[0]);
        FreeDiskObject(static_cast<DiskObject*>(image->new_diskobj));
        L_FreeMemH(image);
        return;
    }
    if (image->planes[1][0]) free_state_planes(image, 1);
    if (image->planes[0][0] && !(image->flags & IMAGEF_ILBM)) free_state_planes(image, 0);
    if (image->remap_count != 0) drop_remapped_form(image);
    L_FreeMemH(image->planes[0]);
    if (image->flags & IMAGEF_ILBM) L_FreeILBM(image->ilbm);
    if (image->node.ln_Name) L_FreeMemH(image->node.ln_Name);
    if (image->new_diskobj) FreeNewDiskObject(static_cast<NewDiskObject*>(image->new_diskobj));
    L_FreeMemH(image);
}

BOOL copy_icon_image(Image_Data* image, const Image* data, int state) {
    if (!image || !data || !data->ImageData || state < 0 || state > 1) return FALSE;
    const UWORD chip_flag = state == 0 ? IMAGEF_CHIP : IMAGEF_SELECTED_CHIP;
    const ULONG plane_size = picture_plane_size((UWORD)data->Width, (UWORD)data->Height);
    bool chip = image->flags & chip_flag;
    // The record's depth rules: a shallower image gets cleared planes, a deeper one its low planes.
    for (int i = 0; i < image->depth; ++i) {
        PLANEPTR p = allocate_plane(plane_size, &chip);
        if (!p) {
            free_state_planes(image, state);
            return FALSE;
        }
        if (i < data->Depth) memcpy(p, (const UBYTE*)data->ImageData + (size_t)plane_size * i, plane_size);
        image->planes[state][i] = p;
    }
    if (!chip) image->flags &= (UWORD)~chip_flag;
    return TRUE;
}

// Makes an image record from an ILBM or icon file, or from the planes and palette an OpenImageInfo
// gives. Each call makes a new record with one reference.
// name: the file, or NULL; info: planes, sizes and palette, or NULL.
// Returns the record, or NULL when both are missing, the picture cannot be read, has more than
// eight planes or declares more pixels than its body can hold.
extern "C" APTR L_OpenImage(char* name, OpenImageInfo* info) {
    const bool named = name && *name;
    if (!named && !info) return nullptr;
    ensure_store();
    ObtainSemaphore(&image_lock);
    Image_Data* image = nullptr;
    if (info)
        image = image_from_picture(L_FakeILBM(info->oi_ImageData, info->oi_Palette, info->oi_Width, info->oi_Height,
                                              info->oi_Depth, kOpenImageReadFlags));
    else if (names_icon(name))
        image = image_from_icon(name);
    // A name that is no icon, or an icon that cannot be had, is read as a picture.
    if (!image && !info) image = image_from_picture(L_ReadILBM(name, kOpenImageReadFlags));
    if (image && named) {
        const size_t length = strlen(name);
        if ((image->node.ln_Name = (char*)L_AllocMemH(image_memory, (ULONG)length + 1)))
            memcpy(image->node.ln_Name, name, length + 1);
        else {
            free_image(image);
            image = nullptr;
        }
    }
    if (image) {
        image->count = 1;
        AddTail(&image_list, &image->node);
    }
    ReleaseSemaphore(&image_lock);
    return image;
}

// Adds one reference.
// ptr: the image.
// Returns ptr (NULL stays NULL).
extern "C" APTR L_CopyImage(APTR ptr) {
    if (!ptr) return nullptr;
    ensure_store();
    ObtainSemaphore(&image_lock);
    static_cast<Image_Data*>(ptr)->count++;
    ReleaseSemaphore(&image_lock);
    return ptr;
}

// The last reference frees the record.
// ptr: the image (NULL is ignored).
extern "C" void L_CloseImage(APTR ptr) {
    if (!ptr) return;
    ensure_store();
    auto* image = static_cast<Image_Data*>(ptr);
    ObtainSemaphore(&image_lock);
    if (--image->count <= 0) {
        Remove(&image->node);
        free_image(image);
    }
    ReleaseSemaphore(&image_lock);
}

// Frees every record whatever its count, and the store's memory. Run by the last close.
extern "C" void L_FlushImages() {
    ensure_store();
    ObtainSemaphore(&image_lock);
    while (image_list.lh_Head->ln_Succ) {
        auto* image = reinterpret_cast<Image_Data*>(image_list.lh_Head);
        Remove(&image->node);
        free_image(image);
    }
    L_FreeMemHandle(image_memory);
    image_memory = nullptr;
    NewList(&image_list);
    ReleaseSemaphore(&image_lock);
}

// Writes into the ti_Data of each tag: IMG_WIDTH, IMG_HEIGHT, IMG_STATE (1 with a selected state),
// IMG_DEPTH. Other tags are left alone.
// imptr: the image (NULL does nothing); tags: the tags to fill.
extern "C" void L_GetImageAttrs(APTR imptr, TagItem* tags) {
    auto* image = static_cast<Image_Data*>(imptr);
    if (!image) return;
    const TagItem* state = tags;
    while (TagItem* tag = NextTagItem(&state)) {
        switch (tag->ti_Tag) {
        case IMG_WIDTH: tag->ti_Data = image->width; break;
        case IMG_HEIGHT: tag->ti_Data = image->height; break;
        case IMG_STATE: tag->ti_Data = (image->flags & IMAGEF_SELECTED) ? 1 : 0; break;
        case IMG_DEPTH: tag->ti_Data = image->remap_depth ? (IPTR)image->remap_depth : image->depth; break;
        default: break;
        }
    }
}

// Gives the LoadRGB32() table of the image's picture.
// ptr: the image.
// Returns the table, or NULL (also for an image that holds no picture of its own, such as one from
// the icon cache).
extern "C" ULONG* L_GetImagePalette(APTR ptr) {
    auto* image = static_cast<Image_Data*>(ptr);
    // Only a picture's handle has a palette; icon-cache records keep other data in `ilbm`.
    if (!image || !(image->flags & IMAGEF_ILBM) || !image->ilbm) return nullptr;
    return image->ilbm->palette;
}
