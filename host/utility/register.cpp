// utility.library as a host library: its functions at the platform's offsets and registers.
#include "exec/host.h"
#include "host/platform.h"
#include "utility/utility.h"

namespace {

template <class T>
T ptr(IPTR r) {
    return reinterpret_cast<T>(r);
}

IPTR vFindTagItem(Regs68k* r) { return reinterpret_cast<IPTR>(FindTagItem(static_cast<ULONG>(r->d[0]), ptr<const TagItem*>(r->a[0]))); }
IPTR vGetTagData(Regs68k* r) { return GetTagData(static_cast<ULONG>(r->d[0]), r->d[1], ptr<const TagItem*>(r->a[0])); }
IPTR vPackBoolTags(Regs68k* r) {
    return PackBoolTags(static_cast<ULONG>(r->d[0]), ptr<const TagItem*>(r->a[0]), ptr<const TagItem*>(r->a[1]));
}
IPTR vNextTagItem(Regs68k* r) { return reinterpret_cast<IPTR>(NextTagItem(ptr<const TagItem**>(r->a[0]))); }
IPTR vCloneTagItems(Regs68k* r) { return reinterpret_cast<IPTR>(CloneTagItems(ptr<const TagItem*>(r->a[0]))); }
IPTR vFreeTagItems(Regs68k* r) {
    FreeTagItems(ptr<TagItem*>(r->a[0]));
    return 0;
}
IPTR vCallHookPkt(Regs68k* r) { return CallHookPkt(ptr<Hook*>(r->a[0]), ptr<APTR>(r->a[2]), ptr<APTR>(r->a[1])); }
IPTR vSMult32(Regs68k* r) { return SMult32(static_cast<LONG>(r->d[0]), static_cast<LONG>(r->d[1])); }
IPTR vUDivMod32(Regs68k* r) {
    ULONG dividend = static_cast<ULONG>(r->d[0]), divisor = static_cast<ULONG>(r->d[1]);
    r->d[1] = divisor ? dividend % divisor : 0;
    return UDivMod32(dividend, divisor);
}
IPTR vStricmp(Regs68k* r) { return static_cast<IPTR>(static_cast<SIPTR>(Stricmp(ptr<CONST_STRPTR>(r->a[0]), ptr<CONST_STRPTR>(r->a[1])))); }
IPTR vStrnicmp(Regs68k* r) {
    return static_cast<IPTR>(
        static_cast<SIPTR>(Strnicmp(ptr<CONST_STRPTR>(r->a[0]), ptr<CONST_STRPTR>(r->a[1]), static_cast<LONG>(r->d[0]))));
}
IPTR vToUpper(Regs68k* r) { return ToUpper(static_cast<ULONG>(r->d[0])); }
IPTR vToLower(Regs68k* r) { return ToLower(static_cast<ULONG>(r->d[0])); }

const HostFunction kFunctions[] = {
    {-30, vFindTagItem},   {-36, vGetTagData},  {-42, vPackBoolTags}, {-48, vNextTagItem},
    {-72, vCloneTagItems}, {-78, vFreeTagItems}, {-102, vCallHookPkt}, {-138, vSMult32},
    {-156, vUDivMod32},    {-162, vStricmp},    {-168, vStrnicmp},    {-174, vToUpper},
    {-180, vToLower},
};

const HostLibraryDef kUtility = {
    "utility.library", 50, 1, sizeof(Library), false, kFunctions, sizeof(kFunctions) / sizeof(kFunctions[0]),
};

}  // namespace

void host_utility_register() { host_define_library(&kUtility); }
