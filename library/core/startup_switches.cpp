#include "core/startup_switches.h"

#include "dos/dos.h"
#include "dos/var.h"

namespace {

// "« sysihack »", in UTF-8.
const char kSysIHackTask[] = "\xC2\xAB sysihack \xC2\xBB";
constexpr ULONG kMinimumCacheSize = 10;

// A switch counts by its presence; its value does not matter.
bool switch_present(CONST_STRPTR name) {
    char buffer[2];
    return GetVar(name, buffer, sizeof(buffer), GVF_GLOBAL_ONLY) >= 0;
}

// The decimal value of a variable as an unsigned count. Text that is no number (a sign included,
// which would otherwise wrap to an endless cache) gives 0; a value too large saturates.
ULONG switch_number(const char* text) {
    UQUAD value = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<UQUAD>(*p - '0');
        if (value > 0xFFFFFFFFu) return 0xFFFFFFFFu;
    }
    return static_cast<ULONG>(value);
}

}  // namespace

void read_startup_switches(LibData* data) {
    if (FindTask(kSysIHackTask) || switch_present("zarn/3DLook")) data->flags |= LIBDF_3DLOOK;
    if (switch_present("zarn/OuEstLeMinibar")) data->flags |= LIBDF_NOSTIPPLE;
    if (switch_present("zarn/DOSPatch")) data->flags |= LIBDF_DOS_PATCH;

    char cache[14];
    if (GetVar("zarn/FiletypeCache", cache, sizeof(cache), GVF_GLOBAL_ONLY) >= 0) {
        ULONG size = switch_number(cache);
        data->ft_cache_max = size < kMinimumCacheSize ? kMinimumCacheSize : size;
        data->flags |= LIBDF_FT_CACHE;
    }
}
