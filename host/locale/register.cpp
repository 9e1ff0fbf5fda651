#include "exec/host.h"
#include "host/platform.h"
#include "libraries/locale.h"

namespace {

IPTR vec_open_locale(Regs68k* r) { return (IPTR)OpenLocale((CONST_STRPTR)r->a[0]); }
IPTR vec_close_locale(Regs68k* r) {
    CloseLocale((Locale*)r->a[0]);
    return 0;
}
IPTR vec_open_catalog(Regs68k* r) {
    return (IPTR)OpenCatalogA((Locale*)r->a[0], (CONST_STRPTR)r->a[1], (const TagItem*)r->a[2]);
}
IPTR vec_close_catalog(Regs68k* r) {
    CloseCatalog((Catalog*)r->a[0]);
    return 0;
}
IPTR vec_get_catalog_str(Regs68k* r) {
    return (IPTR)GetCatalogStr((const Catalog*)r->a[0], (LONG)r->d[0], (CONST_STRPTR)r->a[1]);
}

const HostFunction locale_functions[] = {
    {LVO_OpenLocale, vec_open_locale},     {LVO_CloseLocale, vec_close_locale},
    {LVO_OpenCatalogA, vec_open_catalog},  {LVO_CloseCatalog, vec_close_catalog},
    {LVO_GetCatalogStr, vec_get_catalog_str},
};

const HostLibraryDef locale_def = {"locale.library", 50, 1, sizeof(Library), false,
                                   locale_functions, sizeof(locale_functions) / sizeof(locale_functions[0]),
                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

void host_locale_register() { host_define_library(&locale_def); }
