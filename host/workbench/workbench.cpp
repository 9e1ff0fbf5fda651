// workbench.library on the host: application objects are small records the library hands out
// and takes back; WBInfo has no Workbench window to show and answers 0.
#include "workbench/workbench.h"

#include <atomic>
#include <mutex>
#include <unordered_set>

#include "exec/exec.h"
#include "exec/host.h"
#include "host/platform.h"

namespace {

// What every Add call hands out.
struct AppObject {
    UWORD type;            // AMTYPE_
    ULONG id;
    IPTR userdata;
    MsgPort* port;
    APTR subject;          // the window, the icon or the menu text
};

std::mutex g_mutex;
std::unordered_set<AppObject*> g_live;
std::atomic<bool> g_refuse{false};
std::atomic<ULONG> g_wbinfo_calls{0};
Library* g_base = nullptr;

IPTR add_object(UWORD type, Regs68k* r, APTR subject) {
    if (g_refuse.load() || !r->a[1]) return 0;
    auto* object = static_cast<AppObject*>(AllocVec(sizeof(AppObject), MEMF_CLEAR | MEMF_PUBLIC));
    if (!object) return 0;
    object->type = type;
    object->id = (ULONG)r->d[0];
    object->userdata = r->d[1];
    object->port = reinterpret_cast<MsgPort*>(r->a[1]);
    object->subject = subject;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_live.insert(object);
    return reinterpret_cast<IPTR>(object);
}

// TRUE only for an object of this kind that this library handed out.
IPTR remove_object(UWORD type, Regs68k* r) {
    auto* object = reinterpret_cast<AppObject*>(r->a[0]);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_live.find(object);
        if (it == g_live.end() || object->type != type) return FALSE;
        g_live.erase(it);
    }
    FreeVec(object);
    return TRUE;
}

IPTR vAddAppWindowA(Regs68k* r) { return add_object(AMTYPE_APPWINDOW, r, reinterpret_cast<APTR>(r->a[0])); }
IPTR vRemoveAppWindow(Regs68k* r) { return remove_object(AMTYPE_APPWINDOW, r); }
IPTR vAddAppIconA(Regs68k* r) { return add_object(AMTYPE_APPICON, r, reinterpret_cast<APTR>(r->a[3])); }
IPTR vRemoveAppIcon(Regs68k* r) { return remove_object(AMTYPE_APPICON, r); }
IPTR vAddAppMenuItemA(Regs68k* r) { return add_object(AMTYPE_APPMENUITEM, r, reinterpret_cast<APTR>(r->a[0])); }
IPTR vRemoveAppMenuItem(Regs68k* r) { return remove_object(AMTYPE_APPMENUITEM, r); }
IPTR vWBInfo(Regs68k*) {
    ++g_wbinfo_calls;
    return 0;
}

const HostFunction kFunctions[] = {
    {LVO_AddAppWindowA, vAddAppWindowA},     {LVO_RemoveAppWindow, vRemoveAppWindow},
    {LVO_AddAppIconA, vAddAppIconA},         {LVO_RemoveAppIcon, vRemoveAppIcon},
    {LVO_AddAppMenuItemA, vAddAppMenuItemA}, {LVO_RemoveAppMenuItem, vRemoveAppMenuItem},
    {LVO_WBInfo, vWBInfo},
};

bool init_workbench(Library* base) {
    g_base = base;
    return true;
}

// Objects nobody removed go with the library.
void cleanup_workbench(Library*) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (AppObject* object : g_live) FreeVec(object);
    g_live.clear();
    g_base = nullptr;
}

const HostLibraryDef kWorkbenchDef = {
    "workbench.library", 44, 1, sizeof(Library), false, kFunctions, sizeof(kFunctions) / sizeof(kFunctions[0]),
    init_workbench, cleanup_workbench, nullptr, nullptr, nullptr, nullptr,
};

IPTR call(LONG offset, Regs68k& r) { return g_base ? CallLVO(g_base, offset, r) : 0; }

}  // namespace

void host_workbench_register() { host_define_library(&kWorkbenchDef); }

AppWindow* AddAppWindowA(ULONG id, IPTR userdata, Window* window, MsgPort* port, const TagItem* tags) {
    Regs68k r{};
    r.d[0] = id;
    r.d[1] = userdata;
    r.a[0] = reinterpret_cast<IPTR>(window);
    r.a[1] = reinterpret_cast<IPTR>(port);
    r.a[2] = reinterpret_cast<IPTR>(tags);
    return reinterpret_cast<AppWindow*>(call(LVO_AddAppWindowA, r));
}

BOOL RemoveAppWindow(AppWindow* appWindow) {
    Regs68k r{};
    r.a[0] = reinterpret_cast<IPTR>(appWindow);
    return (BOOL)call(LVO_RemoveAppWindow, r);
}

AppIcon* AddAppIconA(ULONG id, IPTR userdata, CONST_STRPTR text, MsgPort* port, BPTR lock, DiskObject* icon,
                     const TagItem* tags) {
    Regs68k r{};
    r.d[0] = id;
    r.d[1] = userdata;
    r.a[0] = reinterpret_cast<IPTR>(text);
    r.a[1] = reinterpret_cast<IPTR>(port);
    r.a[2] = static_cast<IPTR>(lock);
    r.a[3] = reinterpret_cast<IPTR>(icon);
    r.a[4] = reinterpret_cast<IPTR>(tags);
    return reinterpret_cast<AppIcon*>(call(LVO_AddAppIconA, r));
}

BOOL RemoveAppIcon(AppIcon* appIcon) {
    Regs68k r{};
    r.a[0] = reinterpret_cast<IPTR>(appIcon);
    return (BOOL)call(LVO_RemoveAppIcon, r);
}

AppMenuItem* AddAppMenuItemA(ULONG id, IPTR userdata, CONST_STRPTR text, MsgPort* port, const TagItem* tags) {
    Regs68k r{};
    r.d[0] = id;
    r.d[1] = userdata;
    r.a[0] = reinterpret_cast<IPTR>(text);
    r.a[1] = reinterpret_cast<IPTR>(port);
    r.a[2] = reinterpret_cast<IPTR>(tags);
    return reinterpret_cast<AppMenuItem*>(call(LVO_AddAppMenuItemA, r));
}

BOOL RemoveAppMenuItem(AppMenuItem* appMenuItem) {
    Regs68k r{};
    r.a[0] = reinterpret_cast<IPTR>(appMenuItem);
    return (BOOL)call(LVO_RemoveAppMenuItem, r);
}

ULONG WBInfo(BPTR lock, CONST_STRPTR name, Screen* screen) {
    Regs68k r{};
    r.a[0] = static_cast<IPTR>(lock);
    r.a[1] = reinterpret_cast<IPTR>(name);
    r.a[2] = reinterpret_cast<IPTR>(screen);
    return (ULONG)call(LVO_WBInfo, r);
}

void host_workbench_refuse(bool refuse) { g_refuse = refuse; }

ULONG host_workbench_live_objects() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return (ULONG)g_live.size();
}

ULONG host_workbench_wbinfo_calls() { return g_wbinfo_calls.load(); }
