// Tests that ask the system about the object: its data type, whether it is a music module,
// a directory, or a disk with a given device, volume or disk type.
#include <cstring>

#include "core/conversions.h"
#include "core/libdata.h"
#include "core/system_libraries.h"
#include "datatypes/datatypes.h"
#include "filetypes/matchhandle.h"
#include "filetypes/music.h"

namespace {

// Leaves room in the copy for the colon and the terminator added after a name of full length.
constexpr size_t kVolumeCopy = 38;
// ParsePatternNoCase wants twice the source plus 2 bytes: 38 characters and the colon make 39,
// hence 80.
constexpr LONG kVolumePatternSize = 80;

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The os4 frame calls through the library's main interface, others through the jump table with the
// name in A0. A missing interface gives 0.
LONG ask_music_library(Library* base, char* name) {
    if (strcmp(zarn_frame::frame_name(), "os4") != 0) {
        Regs68k regs{};
        regs.a[0] = (IPTR)name;
        return (LONG)CallLVO(base, LVO_IsModule, regs);
    }
    auto* iface = (MUSICIFace*)GetInterface(base, "main", 1, nullptr);
    if (!iface) return 0;
    LONG answer = 0;
    // A library without the music interface (only the standard methods) has no answer.
    if (iface->Data.PositiveSize >= offsetof(MUSICIFace, IsModule) + sizeof(iface->IsModule) && iface->IsModule)
        answer = iface->IsModule(iface, name);
    DropInterface((Interface*)iface);
    return answer;
}

// An empty volume, or one starting with a space, accepts any disk. A quoted name ends at its
// closing quote and so may hold spaces; otherwise the first space ends it.
bool match_volume(MatchHandle* handle, const char* volume, bool quoted) {
    if (!*volume || *volume == ' ') return true;
    char copy[kVolumeCopy + 2];
    size_t n = strnlen(volume, kVolumeCopy);
    memcpy(copy, volume, n);
    copy[n] = 0;
    char* cut = quoted ? strchr(copy, '"') : nullptr;
    if (!cut) cut = strchr(copy, ' ');
    if (cut) *cut = 0;
    strcat(copy, ":");
    char parsed[kVolumePatternSize];
    if (ParsePatternNoCase(copy, parsed, kVolumePatternSize) < 0) return false;
    return MatchPatternNoCase(parsed, handle->fullname) != 0;
}

bool match_device(MatchHandle* handle, const char* arg) {
    bool quoted = *arg == '"';
    const char* p = quoted ? arg + 1 : arg;
    const char* n = handle->name;
    // `df?:Work` against `DF0:` passes three characters, stops at the name's colon and leaves
    // `Work` for match_volume.
    for (; *n && *n != ':'; n++, p++) {
        if (!*p) return true;
        if (*p != '?' && lower(*p) != lower(*n)) return false;
    }
    if (*p != ':') return true;
    return match_volume(handle, p + 1, quoted);
}

bool match_disk_type(MatchHandle* handle, const UBYTE* arg) {
    ULONG value = 0, mask = 0;
    for (int i = 0; i < 4; i++) {
        UBYTE c = arg[i];
        if (c == '?') continue;
        // A digit counts by its value in the fourth place only: `DOS1` becomes 0x444F5301, while
        // `DOS?` becomes 0x444F5300 with mask 0xFFFFFF00.
        if (i == 3 && is_digit(char(c))) c = UBYTE(c - '0');
        value |= ULONG(c) << (24 - 8 * i);
        mask |= 0xFFu << (24 - 8 * i);
    }
    if (value == 0) return true;
    return (handle->disk_type & mask) == value;
}

}  // namespace

bool filetype_match_datatype(MatchHandle* handle, bool by_id) {
    // Obtained at the first such test and kept in the handle; after a failure the pointer stays
    // NULL, so the next test asks again.
    if (handle->file && !handle->datatype && DataTypesBase) {
        handle->datatype = ObtainDataTypeA(DTST_FILE, (APTR)handle->lock, nullptr);
        handle->flags |= MHF_DATATYPE;
    }
    if (!handle->datatype || !handle->datatype->dtn_Header) return false;
    const DataTypeHeader* header = handle->datatype->dtn_Header;
    return argument_id(handle->buffer, true) == (by_id ? header->dth_ID : header->dth_GroupID);
}

bool filetype_module(MatchHandle* handle) {
    if (!(handle->flags & MHF_MODULE_TESTED)) {
        // Set before the library is opened, so a failed open stands as a no for later tests on
        // this handle.
        handle->flags |= MHF_MODULE_TESTED;
        if (Library* base = OpenLibrary(ZARN_MUSIC_LIBRARY, 0)) {
            if (music_answer_is_module(ask_music_library(base, handle->name))) handle->flags |= MHF_MODULE;
            CloseLibrary(base);
        }
    }
    return (handle->flags & MHF_MODULE) != 0;
}

bool filetype_disk(MatchHandle* handle, Cfg_Filetype* type) {
    if (!(handle->flags & MHF_DISK)) return false;
    const char* arg = (const char*)handle->buffer;
    // Changed before the disk is compared, so the type keeps the new flag even when the test then
    // fails.
    if (strstri(arg, "override")) type->type.flags |= ZFTF_Override;
    else type->type.flags &= UWORD(~ZFTF_Override);
    if (strchr(arg, ':')) return match_device(handle, arg);
    return match_disk_type(handle, handle->buffer);
}
