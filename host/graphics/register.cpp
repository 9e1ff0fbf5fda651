// graphics.library's node: version, GfxBase and its default font, and its jump table
// (graphics.def). The functions themselves are direct calls (nobody replaces them).
#include "exec/host.h"
#include "exec/host_table.h"
#include "fonts_private.h"
#include "graphics/layers.h"
#include "host/platform.h"

#define HOST_TABLE "graphics/graphics.def"
#define HOST_TABLE_IMPL(name) graphics_##name
#define HOST_TABLE_CALLS host_table::DefaultCalls
#include "exec/host_table_gen.h"

namespace {

bool initGraphics(Library* base) {
    auto* gfx = (GfxBase*)base;
    NewList(&gfx->TextFonts);
    gfx::attachFontList(&gfx->TextFonts);
    NewList(&gfx->BlitWaitQ);
    NewList(&gfx->TOF_WaitQ);
    gfx->DefaultFont = gfx::builtinFont("topaz.font", 8);
    gfx->DisplayFlags = PAL | REALLY_PAL;
    gfx->NormalDisplayRows = 256;
    gfx->NormalDisplayColumns = 640;
    gfx->MaxDisplayRow = 312;
    gfx->MaxDisplayColumn = 452;
    gfx->NormalDPMX = 1280;
    gfx->NormalDPMY = 1280;
    gfx->MicrosPerLine = 64;
    gfx->ChipRevBits0 = 0x0F;   // AGA: depth up to 8
    return gfx->DefaultFont != nullptr;
}

void cleanupGraphics(Library*) { gfx::attachFontList(nullptr); }

const HostLibraryDef kGraphics = {
    "graphics.library", 50, 1, sizeof(GfxBase), false, host_table_functions, host_table_function_count, initGraphics, cleanupGraphics,
    nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

void host_graphics_register() {
    gfx::registerBuiltinFonts();
    host_define_library(&kGraphics);
}

