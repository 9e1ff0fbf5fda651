#include "fuzz_targets.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "diskfont/diskfont.h"
#include "dos/dos.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "graphics/graphics.h"
#include "libraries/zarn5/config.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/pictures.h"
#include "testkit/dosroot.h"

namespace {
constexpr const char* kInput = "T:fuzz";
constexpr const char* kOutput = "T:fuzz.out";

// The corpus test writes and renames thousands of small files: a memory file system keeps that
// fast, and the test removes its tree when it ends. A libFuzzer program may end without running
// destructors, so it keeps its tree where the test run put it.
DosRoot make_root() {
#ifdef ZARN_FUZZ_CORPUS
    if (access("/dev/shm", W_OK) == 0) setenv("ZARN_TEST_TMP", "/dev/shm", 1);
#endif
    return DosRoot();
}

const DosRoot& root() {
    static DosRoot tree = make_root();
    return tree;
}

// Puts the input where the readers find it and measures what the reader leaves behind.
template <class Run>
int with_input(const uint8_t* data, size_t size, Run run) {
    if (!root().ok()) return 1;
    root().write_host("Ram/T/fuzz", std::string((const char*)data, size));
    size_t before = host_allocated_blocks();
    run();
    return host_allocated_blocks() == before ? 0 : 1;
}

// Reads every chunk in pieces of a few sizes, the way picture and file-type readers do.
void walk_chunks(IFFHandle* iff) {
    char buffer[64];
    while (ULONG id = L_IFFNextChunk(iff, 0)) {
        LONG size = L_IFFChunkSize(iff);
        if (id & 1) continue;  // leave some chunks unread
        L_IFFReadChunkBytes(iff, buffer, size & 7);
        while (L_IFFChunkRemain(iff) > 0 && L_IFFReadChunkBytes(iff, buffer, sizeof(buffer)) > 0) {
        }
        L_IFFReadChunkBytes(iff, buffer, -1);
    }
}
}  // namespace

int fuzz_iff_reader(const uint8_t* data, size_t size) {
    return with_input(data, size, [] {
        ULONG form = 0;
        for (int pass = 0; pass < 2; pass++, form = ID_ZARN) {
            IFFHandle* iff = L_IFFOpen((char*)kInput, MODE_OLDFILE, form);
            if (!iff) continue;
            walk_chunks(iff);
            L_IFFClose(iff);
        }
    });
}

int fuzz_settings(const uint8_t* data, size_t size) {
    return with_input(data, size, [] {
        CFG_SETS settings;
        memset(&settings, 0, sizeof(settings));
        if (L_ReadSettings(&settings, (char*)kInput) == 1) L_SaveSettings(&settings, (char*)kOutput);
    });
}

int fuzz_button_bank(const uint8_t* data, size_t size) {
    return with_input(data, size, [] {
        Cfg_ButtonBank* bank = L_OpenButtonBank((char*)kInput);
        if (!bank) return;
        // What was read must survive a copy, a save and a second read.
        Cfg_ButtonBank* copy = L_CopyButtonBank(bank);
        L_CloseButtonBank(bank);
        if (copy && L_SaveButtonBank(copy, (char*)kOutput) == 0) L_CloseButtonBank(L_OpenButtonBank((char*)kOutput));
        L_CloseButtonBank(copy);
    });
}

int fuzz_config_chunks(const uint8_t* data, size_t size) {
    return with_input(data, size, [] {
        IFFHandle* iff = L_IFFOpen((char*)kInput, MODE_OLDFILE, 0);
        if (!iff) return;
        APTR memory = L_NewMemHandle(1024, 256, MEMF_CLEAR);
        List functions;
        NewList(&functions);
        while (ULONG id = L_IFFNextChunk(iff, 0)) {
            if (id == ID_BUTN) {
                Cfg_Button* button = L_ReadButton(iff, memory);
                if (Cfg_Button* copy = L_CopyButton(button, memory, -1)) L_FreeButton(copy);
                L_FreeButton(button);
            } else if (id == ID_FUNC) {
                L_ReadFunction(iff, memory, &functions, nullptr);
            }
        }
        L_IFFClose(iff);
        L_FindFunctionType(&functions, 1);
        while (Node* n = RemHead(&functions)) L_FreeFunction((Cfg_Function*)n);
        L_FreeMemHandle(memory);
    });
}

int fuzz_hunk_loader(const uint8_t* data, size_t size) {
    return with_input(data, size, [] {
        BPTR seglist = LoadSeg(kInput);
        host_dos_program_of(seglist);
        UnLoadSeg(seglist);
    });
}

// A picture read every way and drawn into a small bitmap every way: what it declares must never
// cost more than what it holds and what lands in the bitmap.
int fuzz_picture(const uint8_t* data, size_t size) {
    return with_input(data, size, [] {
        for (ULONG flags : {ILBMREAD_PLANES, ILBMREAD_BITMAP, ILBMREAD_PLANES | ILBMREAD_ONE_FRAME, ILBMREAD_BODY})
            L_FreeILBM(L_ReadILBM((char*)kInput, flags));
        APTR image = L_OpenImage((char*)kInput, nullptr);
        if (!image) {
            L_FlushImages();
            return;
        }
        BitMap* bm = AllocBitMap(64, 48, 4, BMF_CLEAR, nullptr);
        if (bm) {
            RastPort rp;
            InitRastPort(&rp);
            rp.BitMap = bm;
            Rectangle frame{4, 4, 59, 43};
            TagItem plain[] = {{TAG_DONE, 0}};
            TagItem masked[] = {{IMG_MASKED, TRUE}, {IMG_STATE, 1}, {TAG_DONE, 0}};
            TagItem framed[] = {{IMG_FRAME, (IPTR)&frame}, {IMG_ERASE_PEN, 0}, {TAG_DONE, 0}};
            TagItem scaled[] = {{IMG_FRAME, (IPTR)&frame}, {IMG_SCALE, TRUE}, {IMG_MASKED, TRUE}, {TAG_DONE, 0}};
            for (TagItem* tags : {plain, masked, framed, scaled}) L_RenderImage(&rp, image, 2, 3, tags);
            FreeBitMap(bm);
        }
        L_CloseImage(image);
        L_FlushImages();  // the store's own memory, made on first use
    });
}

// Font files and font contents files: the bytes are read as either.
int fuzz_font(const uint8_t* data, size_t size) {
    return with_input(data, size, [] { host_diskfont_check(kInput); });
}
