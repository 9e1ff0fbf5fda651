// The replacement bodies of the application-entry and icon rows: each unpacks the caller's
// registers and runs with the global record held; with the library gone it only passes on.
#include "desktop/appicons.h"

#include "desktop/patch_bodies.h"
#include "libraries/zarn5/desktop.h"

namespace {

// Meant for the address registers: the cast keeps the bits and checks nothing, so T has to be the
// pointer type that the call passes in that register.
template <typename T>
T reg(IPTR value) {
    return reinterpret_cast<T>(value);
}

// Scope guard for the global record. A return expression is evaluated before the destructor runs,
// so the record is still held during the replacement call and also during patch_pass_on().
class Held {
public:
    Held() : data_(patch_take_record()) {}
    // Runs on every exit and hands back whatever the take gave, NULL included.
    ~Held() { patch_drop_record(data_); }
    // A copy would drop the same record twice.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    LibData* data() const { return data_; }

private:
    LibData* data_;
};

}  // namespace

// The row number matters only when there is no record; it then goes to patch_pass_on() with the
// registers untouched.
IPTR body_add_app_window(int row, Regs68k* r) {
    Held held;
    if (!held.data()) return patch_pass_on(row, r);
    // The ID is narrowed to ULONG, while the user data keeps the full IPTR width because it may
    // carry a pointer.
    return reinterpret_cast<IPTR>(app_add_window(held.data(), ULONG(r->d[0]), r->d[1], reg<Window*>(r->a[0]),
                                                 reg<MsgPort*>(r->a[1]), reg<TagItem*>(r->a[2])));
}

IPTR body_add_app_icon(int row, Regs68k* r) {
    Held held;
    if (!held.data()) return patch_pass_on(row, r);
    // The icon comes from a3 and the tags from a4; a2 is skipped, as app_add_icon() has no
    // parameter for it.
    return reinterpret_cast<IPTR>(app_add_icon(held.data(), ULONG(r->d[0]), r->d[1], reg<char*>(r->a[0]),
                                               reg<MsgPort*>(r->a[1]), reg<DiskObject*>(r->a[3]),
                                               reg<TagItem*>(r->a[4])));
}

IPTR body_add_app_menu(int row, Regs68k* r) {
    Held held;
    if (!held.data()) return patch_pass_on(row, r);
    return reinterpret_cast<IPTR>(app_add_menu_item(held.data(), ULONG(r->d[0]), r->d[1], reg<char*>(r->a[0]),
                                                    reg<MsgPort*>(r->a[1]), reg<TagItem*>(r->a[2])));
}

IPTR body_remove_app_window(int row, Regs68k* r) {
    Held held;
    if (!held.data()) return patch_pass_on(row, r);
    // The BOOL widens to IPTR, so FALSE reaches the caller as 0.
    return app_remove_window(held.data(), reg<AppEntry*>(r->a[0]));
}

IPTR body_remove_app_icon(int row, Regs68k* r) {
    Held held;
    if (!held.data()) return patch_pass_on(row, r);
    return app_remove_icon(held.data(), reg<AppEntry*>(r->a[0]));
}

IPTR body_remove_app_menu(int row, Regs68k* r) {
    Held held;
    if (!held.data()) return patch_pass_on(row, r);
    return app_remove_menu_item(held.data(), reg<AppEntry*>(r->a[0]));
}

IPTR body_put_disk_object(int row, Regs68k* r) {
    Held held;
    if (!held.data()) return patch_pass_on(row, r);
    // Both pointers stay the caller's own; the name and icon are passed on without a copy made
    // here.
    return icon_put_body(held.data(), reg<char*>(r->a[0]), reg<DiskObject*>(r->a[1]));
}

IPTR body_delete_disk_object(int row, Regs68k* r) {
    Held held;
    if (!held.data()) return patch_pass_on(row, r);
    return icon_delete_body(held.data(), reg<char*>(r->a[0]));
}
