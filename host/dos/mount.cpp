// The mount table: devices, volumes and assigns on host folders, and the resolution of names in
// the platform's syntax onto them. A name never leaves the folders of the table: "." and ".."
// are refused as components, symbolic links are not followed, and every walk starts at a
// volume's root.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dos/hostdos.h"
#include "dosprivate.h"
#include "exec/semaphore_hold.h"

namespace hostdos {

// valid_component() refuses every name that begins with this, in upper or lower case.
const char* const META_NAME = ".dosmeta";

namespace {
// Places, nodes' owners and other rows hold plain Mount pointers, so each row is allocated
// separately and keeps its address when the vector grows.
std::vector<std::unique_ptr<Mount>> g_mounts;
DosList* g_first = nullptr;  // the DOS list, linked by dol_Next

bool same_name(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// New nodes go to the front, so the list runs from newest to oldest.
void link_node(DosList* node) {
    node->dol_Next = MKBADDR(g_first);
    g_first = node;
}

// A node that is not in the list leaves the list unchanged.
void unlink_node(DosList* node) {
    DosList** at = &g_first;
    while (*at) {
        if (*at == node) {
            *at = (DosList*)BADDR((*at)->dol_Next);
            // Clearing the link keeps a removed node from leading back into the live list.
            node->dol_Next = 0;
            return;
        }
        at = (DosList**)&(*at)->dol_Next;
    }
}

// The node and its name are allocated here, and Mount's destructor releases them for a row that
// owns its node.
DosList* new_node(const std::string& name, LONG type) {
    auto* node = new DosList{};
    node->dol_Type = type;
    node->dol_Name = make_bstr(name);
    return node;
}

// The name is a strdup() copy, which Mount's destructor gives to free().
MsgPort* new_port(const std::string& name) {
    auto* port = new MsgPort{};
    port->mp_Node.ln_Type = NT_MSGPORT;
    port->mp_Node.ln_Name = strdup(name.c_str());
    // A message arriving at this port signals no task.
    port->mp_Flags = PA_IGNORE;
    List* l = &port->mp_MsgList;
    // This is an empty exec list: the head points at the tail field and lh_TailPred back at the
    // head.
    l->lh_Head = (Node*)&l->lh_Tail;
    l->lh_Tail = nullptr;
    l->lh_TailPred = (Node*)&l->lh_Head;
    return port;
}

// A row that leaves the table is kept (retired), unlisted: live locks and files that still name
// its volume keep working until they are closed.
std::vector<std::unique_ptr<Mount>> g_retired;

// Takes a row out of the table without destroying it. Ownership moves to g_retired, so the pointer
// m stays valid for the caller and for places that name it.
void erase_mount(Mount* m) {
    // References from the remaining rows are cut first. An assign to this volume then answers that
    // it is not mounted, and its drive that it has no disk.
    for (auto& other : g_mounts) {
        if (other->volume == m) other->volume = nullptr;
        if (other->device == m) other->device = nullptr;
        if (other->target == m) other->target = nullptr;
    }
    if (m->node) unlink_node(m->node);
    // A node the row does not own belongs to whoever supplied it and may be freed later, so the
    // retired row must not keep its address.
    if (!m->own) m->node = nullptr;
    m->busy = true;  // a retired device answers nothing
    for (auto it = g_mounts.begin(); it != g_mounts.end(); ++it) {
        if (it->get() == m) {
            // The move leaves an empty pointer in the slot, which the next line removes. The loop
            // has to stop there because erase() invalidates the iterator.
            g_retired.push_back(std::move(*it));
            g_mounts.erase(it);
            break;
        }
    }
}

// Returns an absolute path with symbolic links resolved, so links leading to the mounted folder
// itself are followed once, at mount time. An empty result means a null, missing or non-directory
// folder.
std::string canonical_folder(CONST_STRPTR folder) {
    if (!folder) return {};
    char buf[PATH_MAX];
    if (!realpath(folder, buf)) return {};
    struct stat st;
    if (stat(buf, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return buf;
}

// Sets the link from volume to drive only; the caller stores the result in device->volume. Without
// a device the node's task stays null.
Mount* add_volume(const std::string& name, const std::string& root, Mount* device) {
    auto m = std::make_unique<Mount>();
    m->type = DLT_VOLUME;
    m->name = name;
    m->root = root;
    m->device = device;
    m->node = new_node(name, DLT_VOLUME);
    m->node->dol_Task = device ? device->port : nullptr;
    m->node->dol_misc.dol_volume.dol_DiskType = (LONG)ID_DOS_DISK;
    clock_now(&m->node->dol_misc.dol_volume.dol_VolumeDate);
    link_node(m->node);
    Mount* raw = m.get();
    g_mounts.push_back(std::move(m));
    return raw;
}

// Makes "DF0:" and "DF0" the same name. Null becomes the empty string, which the mounting calls
// refuse.
std::string strip_colon(CONST_STRPTR name) {
    std::string s = name ? name : "";
    if (!s.empty() && s.back() == ':') s.pop_back();
    return s;
}

// Find a name in a host folder: exactly first, then without regard to case.
enum class Lookup { Found, Missing, Link, Error };
// On Found, actual holds the name to use on disk and isDir is set; other results leave isDir
// alone. lstat() is used so that a link is seen as a link and not as its target.
Lookup lookup_in(const std::string& dir, const std::string& part, std::string& actual, bool& isDir) {
    struct stat st;
    std::string path = dir + "/" + part;
    if (lstat(path.c_str(), &st) == 0) {
        actual = part;
    } else {
        if (!index_find(dir, part, actual)) return Lookup::Missing;
        path = dir + "/" + actual;
        // The index answers from its own data, so the name it gives is checked on disk before it
        // is used.
        if (lstat(path.c_str(), &st) != 0) return Lookup::Missing;
    }
    if (S_ISLNK(st.st_mode)) return Lookup::Link;
    // Devices, pipes and sockets are treated as if they were not there.
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return Lookup::Missing;
    isDir = S_ISDIR(st.st_mode);
    return Lookup::Found;
}

}  // namespace

// Releases the node only if the row owns it; an adopted node is left to its supplier. The port's
// name came from strdup(), so it goes to free() and not to delete.
Mount::~Mount() {
    if (own && node) {
        free_bstr(node->dol_Name);
        delete node;
    }
    if (port) {
        free(port->mp_Node.ln_Name);
        delete port;
    }
}

// The static is built on the first call, whichever thread makes it. The mutex is recursive, so a
// thread that holds it may lock it again.
std::recursive_mutex& dos_mutex() {
    static std::recursive_mutex m;
    return m;
}

// Decides whether one part may be looked up or created on the host. Refusing ".", ".." and
// embedded slashes keeps a part from stepping out of its directory.
bool valid_component(const std::string& part) {
    if (part.empty() || part == "." || part == ".." || part.size() > 107) return false;
    if (strncasecmp(part.c_str(), META_NAME, strlen(META_NAME)) == 0) return false;  // and its temporary
    // As unsigned char, bytes from 0x80 up are not negative, so they pass the test for control
    // characters.
    for (unsigned char c : part)
        if (c == ':' || c == '/' || c < 0x20) return false;
    return true;
}

// Devices, volumes and assigns share one set of names, compared without regard to case; the first
// row in the table wins.
Mount* find_mount(const std::string& name) {
    for (auto& m : g_mounts)
        if (same_name(m->name, name)) return m.get();
    return nullptr;
}

std::string host_path(const Place& place) {
    // A place without a volume needs a prefix that should not exist, since an empty one would turn
    // its parts into a path from the host's root.
    std::string path = place.volume ? place.volume->root : std::string("/nonexistent");
    for (auto& p : place.parts) path += "/" + p;
    return path;
}

// For a volume's root this is the root itself.
std::string parent_path(const Place& place) {
    Place parent = place;
    if (!parent.parts.empty()) parent.parts.pop_back();
    return host_path(parent);
}

// Parts "a" and "b" on volume "Work" give "Work:a/b", and the volume's root gives "Work:".
std::string dos_name(const Place& place) {
    std::string name = place.volume ? place.volume->name : std::string();
    name += ":";
    for (size_t i = 0; i < place.parts.size(); i++) {
        if (i) name += "/";
        name += place.parts[i];
    }
    return name;
}

// The place a mount row stands for, or an error.
static LONG mount_place(Mount* m, Place& out) {
    // Lets callers pass the result of find_mount() without testing it.
    if (!m) return ERROR_DEVICE_NOT_MOUNTED;
    switch (m->type) {
    case DLT_DEVICE:
        // The order of these tests decides the error: a busy drive reports that it is in use even
        // when it holds no disk.
        if (m->busy) return ERROR_OBJECT_IN_USE;
        if (m->unusable()) return ERROR_NOT_A_DOS_DISK;
        if (!m->volume) return ERROR_NO_DISK;
        out.volume = m->volume;
        out.parts.clear();
        return 0;
    case DLT_VOLUME:
        if (m->root.empty()) return ERROR_DEVICE_NOT_MOUNTED;
        // Using the volume's own name does not get around a busy drive.
        if (m->device && m->device->busy) return ERROR_OBJECT_IN_USE;
        out.volume = m;
        out.parts.clear();
        return 0;
    default:
        // The target is null once its volume has been erased from the table.
        if (!m->target) return ERROR_DEVICE_NOT_MOUNTED;
        out.volume = m->target;
        // An assign may start deep inside a volume. Parent steps from there can climb as far as
        // the volume's root.
        out.parts = m->targetParts;
        return 0;
    }
}

// Null when SYS is not in the table or leads to no volume at present.
Mount* boot_volume() {
    Place p;
    if (mount_place(find_mount("SYS"), p) != 0) return nullptr;
    return p.volume;
}

// Walks rest from base one part at a time, updating out as it goes, so after an error out may hold
// part of the way. With mustExist false, the last part alone may be missing.
LONG resolve_place_from(const Place& base, CONST_STRPTR rest, Resolved& out, bool mustExist) {
    out.place = base;
    out.exists = true;
    out.isDir = true;
    if (!base.volume) return ERROR_DEVICE_NOT_MOUNTED;
    std::string text = rest ? rest : "";
    // No parts means the base itself, which may have disappeared from the host since it was
    // recorded.
    if (text.empty()) {
        struct stat st;
        if (stat(host_path(base).c_str(), &st) != 0) return ERROR_OBJECT_NOT_FOUND;
        out.isDir = S_ISDIR(st.st_mode);
        return 0;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty parts are kept, because they are parent steps: "a//b" splits into "a", "" and "b",
    // which enters a, goes back and finds b. For "a/" the last empty part is dropped below; a lone
    // "/" still keeps one parent step.
    while (true) {
        size_t slash = text.find('/', start);
        parts.push_back(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // A single trailing slash after a name adds nothing; every other empty part is the parent.
    if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
    for (size_t i = 0; i < parts.size(); i++) {
        const std::string& part = parts[i];
        bool last = i + 1 == parts.size();
        // Nothing can follow a file, so "file/x" fails here when "file" is a regular file.
        if (!out.isDir) return ERROR_OBJECT_WRONG_TYPE;
        if (part.empty()) {
            // A parent step from the volume's root is an error, which keeps the walk inside the
            // mounted folder.
            if (out.place.parts.empty()) return ERROR_OBJECT_NOT_FOUND;
            out.place.parts.pop_back();
            out.isDir = true;
            continue;
        }
        if (!valid_component(part)) return ERROR_INVALID_COMPONENT_NAME;
        std::string actual;
        bool isDir = false;
        switch (lookup_in(host_path(out.place), part, actual, isDir)) {
        case Lookup::Found:
            // The name as found on disk is stored, not the caller's spelling, so rows looked up by
            // name in the metadata match.
            out.place.parts.push_back(actual);
            out.isDir = isDir;
            break;
        case Lookup::Link:
            return ERROR_IS_SOFT_LINK;
        case Lookup::Error:
        case Lookup::Missing:
            // A missing part in the middle is a missing directory. A missing last part is an error
            // with mustExist; otherwise it is added as typed, with exists false, for a caller
            // about to create it.
            if (!last || mustExist) return last ? ERROR_OBJECT_NOT_FOUND : ERROR_DIR_NOT_FOUND;
            out.place.parts.push_back(part);
            out.exists = false;
            out.isDir = false;
            return 0;
        }
    }
    return 0;
}

// Splits at the first colon and picks the starting place from what precedes it. A second colon
// ends up in a part and is refused by valid_component().
LONG resolve(CONST_STRPTR name, Resolved& out, bool mustExist) {
    if (!name) return ERROR_OBJECT_NOT_FOUND;
    const char* colon = strchr(name, ':');
    Place base;
    CONST_STRPTR rest = name;
    if (colon) {
        std::string device(name, colon - name);
        rest = colon + 1;
        // A leading colon means the root of the current volume, so ":c" ignores the current
        // directory's parts.
        if (device.empty()) {
            base = current_place();
            base.parts.clear();
        } else if (strcasecmp(device.c_str(), "PROGDIR") == 0) {
            // The running program's own directory; a task without one has no PROGDIR:.
            HostLock* home = here().process ? lock_of(here().process->pr_HomeDir) : nullptr;
            if (!home) return ERROR_OBJECT_NOT_FOUND;
            base = home->place;
        } else {
            LONG err = mount_place(find_mount(device), base);
            if (err) return err;
        }
    } else {
        // Without a colon the name is relative to the current place.
        base = current_place();
    }
    if (!base.volume) return ERROR_OBJECT_NOT_FOUND;
    return resolve_place_from(base, rest, out, mustExist);
}

// Stores a length byte, at most 255 characters and a closing zero: "DF0" takes five bytes, 3, 'D',
// 'F', '0', 0. Longer text is cut. Release it with free_bstr().
BSTR make_bstr(const std::string& text) {
    size_t n = std::min<size_t>(text.size(), 255);
    auto* b = new UBYTE[n + 2];
    b[0] = (UBYTE)n;
    memcpy(b + 1, text.data(), n);
    b[n + 1] = 0;
    return MKBADDR(b);
}

void free_bstr(BSTR b) { delete[] (UBYTE*)BADDR(b); }

// Goes by the length byte, so the string needs no terminator.
std::string bstr_text(BSTR b) {
    auto* p = (const UBYTE*)BADDR(b);
    if (!p) return {};
    return std::string((const char*)p + 1, p[0]);
}

// The DOS list as the public calls see it.
DosList* dos_list_first() { return g_first; }
// Null for a node that no row in the table holds; retired rows are not searched.
Mount* mount_of_node(DosList* node) {
    for (auto& m : g_mounts)
        if (m->node == node) return m.get();
    return nullptr;
}
// The type is tested as well, so a volume or assign is not returned for a port.
Mount* mount_of_port(MsgPort* port) {
    if (!port) return nullptr;
    for (auto& m : g_mounts)
        if (m->type == DLT_DEVICE && m->port == port) return m.get();
    return nullptr;
}
// Adds a row for a node made elsewhere. The name and the lock's place are copied now, so later
// changes to them are not followed, and own is false so that the node is not freed here.
Mount* adopt_node(DosList* node) {
    auto m = std::make_unique<Mount>();
    m->type = node->dol_Type;
    m->name = bstr_text(node->dol_Name);
    m->node = node;
    m->own = false;
    if (node->dol_Type == DLT_DIRECTORY) {
        // A directory node without a lock gets no target and resolves as not mounted.
        if (HostLock* l = lock_of(node->dol_Lock)) {
            m->target = l->place.volume;
            m->targetParts = l->place.parts;
        }
    }
    Mount* raw = m.get();
    g_mounts.push_back(std::move(m));
    link_node(node);
    return raw;
}
// Takes the node off the list whether or not a row holds it. The node is not freed by this call.
void forget_node(DosList* node) {
    if (Mount* m = mount_of_node(node)) {
        erase_mount(m);
    } else {
        unlink_node(node);
    }
}
void rename_volume(Mount* volume, const std::string& name) {
    volume->name = name;
    // The name of an adopted node may not come from make_bstr(), so it is neither freed nor
    // replaced; the row's own name changes in both cases.
    if (volume->node && volume->own) {
        free_bstr(volume->node->dol_Name);
        volume->node->dol_Name = make_bstr(name);
    }
}

}  // namespace hostdos

using namespace hostdos;

namespace {
// Mount-table changes take the DOS list's semaphore first, as callers of LockDosList do, and
// give it back last.
struct ListWriter {
    // Members are built in the order declared and destroyed in reverse, which gives the locking
    // order. Swapping these two could deadlock against a task that holds the list and waits for
    // the mutex.
    SemaphoreHold list{dos_list_semaphore()};
    std::unique_lock<std::recursive_mutex> lock{dos_mutex()};
};

// The node's task field and the row share one port, by which mount_of_port() finds the drive. The
// caller holds a ListWriter and has checked that the name is free.
Mount* new_device(const std::string& name) {
    auto m = std::make_unique<Mount>();
    m->type = DLT_DEVICE;
    m->name = name;
    m->port = new_port(name);
    m->node = new_node(name, DLT_DEVICE);
    m->node->dol_Task = m->port;
    Mount* raw = m.get();
    g_mounts.push_back(std::move(m));
    link_node(raw->node);
    return raw;
}
}  // namespace

// Adds an empty drive. The name must not be in use by any row, whether device, volume or assign.
bool host_dos_mount_drive(CONST_STRPTR device) {
    host_dos_base();
    std::string name = strip_colon(device);
    if (name.empty()) return false;
    ListWriter w;
    if (find_mount(name)) return false;
    new_device(name);
    return true;
}

bool host_dos_insert_disk(CONST_STRPTR device, CONST_STRPTR volume, CONST_STRPTR hostFolder) {
    host_dos_base();
    // The folder is checked on the host before the locks are taken, so a slow disk does not hold
    // up other tasks.
    std::string root = canonical_folder(hostFolder);
    std::string vname = strip_colon(volume);
    if (root.empty() || vname.empty()) return false;
    ListWriter w;
    Mount* dev = find_mount(strip_colon(device));
    // A disk already in the drive has to be ejected first.
    if (!dev || dev->type != DLT_DEVICE || dev->volume) return false;
    dev->disk = HOST_DISK_DOS;
    dev->volume = add_volume(vname, root, dev);
    return true;
}

// Succeeds for an empty drive too. Open locks and files keep the retired volume, while assigns to
// it lose their target.
bool host_dos_eject_disk(CONST_STRPTR device) {
    host_dos_base();
    ListWriter w;
    Mount* dev = find_mount(strip_colon(device));
    if (!dev || dev->type != DLT_DEVICE) return false;
    if (dev->volume) erase_mount(dev->volume);
    dev->volume = nullptr;
    // Resetting the state makes an empty drive report no disk instead of an unusable one.
    dev->disk = HOST_DISK_DOS;
    return true;
}

// The drive stays mounted, without a disk, if the insertion is refused.
bool host_dos_mount_device(CONST_STRPTR device, CONST_STRPTR volume, CONST_STRPTR hostFolder) {
    return host_dos_mount_drive(device) && host_dos_insert_disk(device, volume, hostFolder);
}

// Ties a name to an existing directory as it resolves now. If the target itself goes through an
// assign, later changes to that one are not followed.
bool host_dos_assign(CONST_STRPTR name, CONST_STRPTR target) {
    host_dos_base();
    std::string aname = strip_colon(name);
    if (aname.empty()) return false;
    Resolved r;
    ListWriter w;
    if (find_mount(aname)) return false;
    // Resolved with the locks held, so the volume cannot be unmounted before the new row refers to
    // it.
    if (resolve(target, r, true) != 0 || !r.isDir) return false;
    auto m = std::make_unique<Mount>();
    m->type = DLT_DIRECTORY;
    m->name = aname;
    m->target = r.place.volume;
    m->targetParts = r.place.parts;
    m->node = new_node(aname, DLT_DIRECTORY);
    LONG err = 0;
    // The row owns this lock, and unmounting gives it back.
    m->node->dol_Lock = make_lock(r.place, SHARED_LOCK, err);
    m->node->dol_Task = r.place.volume->device ? r.place.volume->device->port : nullptr;
    link_node(m->node);
    g_mounts.push_back(std::move(m));
    return true;
}

bool host_dos_unmount(CONST_STRPTR name) {
    host_dos_base();
    ListWriter w;
    Mount* m = find_mount(strip_colon(name));
    if (!m) return false;
    // A drive takes its volume with it; otherwise the volume would stay reachable by its own name.
    if (m->type == DLT_DEVICE && m->volume) erase_mount(m->volume);
    // An adopted node's lock belongs to its supplier, so it is freed only when the row owns its
    // node.
    if (m->type == DLT_DIRECTORY && m->node && m->own) free_lock(lock_of(m->node->dol_Lock));
    erase_mount(m);
    return true;
}

void host_dos_unmount_all() {
    host_dos_base();
    ListWriter w;
    // Each erase_mount() call takes one row out of the table, so the loop ends. Taking the last
    // row avoids shifting the others.
    while (!g_mounts.empty()) {
        Mount* m = g_mounts.back().get();
        if (m->type == DLT_DIRECTORY && m->node && m->own) free_lock(lock_of(m->node->dol_Lock));
        erase_mount(m);
    }
    // Both caches describe folders that may have changed by the time they are mounted again.
    meta_forget_all();
    index_forget_all();
}

// Changes what the drive reports. A state that makes it unusable also removes the volume, and a
// later return to HOST_DISK_DOS leaves the drive empty until a disk is inserted.
bool host_dos_set_disk_state(CONST_STRPTR device, HostDiskState state) {
    host_dos_base();
    ListWriter w;
    Mount* dev = find_mount(strip_colon(device));
    if (!dev || dev->type != DLT_DEVICE) return false;
    dev->disk = state;
    if (dev->unusable() && dev->volume) {
        erase_mount(dev->volume);
        dev->volume = nullptr;
    }
    return true;
}

bool host_dos_set_bad(CONST_STRPTR device, bool bad) {
    return host_dos_set_disk_state(device, bad ? HOST_DISK_UNREADABLE : HOST_DISK_DOS);
}

// The volume stays in place. Names through the drive or the volume fail with ERROR_OBJECT_IN_USE
// until the flag is cleared.
bool host_dos_set_busy(CONST_STRPTR device, bool busy) {
    host_dos_base();
    ListWriter w;
    Mount* dev = find_mount(strip_colon(device));
    if (!dev || dev->type != DLT_DEVICE) return false;
    dev->busy = busy;
    return true;
}

// Gives the host path even for a last part that does not exist yet, so it serves files about to be
// created. The size includes the terminator, and the buffer is written only on success.
bool host_dos_host_path(CONST_STRPTR name, char* buffer, size_t size) {
    if (!buffer || size == 0) return false;
    TaskState ts = task_state();
    (void)ts;
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    Resolved r;
    if (resolve(name, r, false) != 0) return false;
    std::string path = host_path(r.place);
    if (path.size() + 1 > size) return false;
    memcpy(buffer, path.c_str(), path.size() + 1);
    return true;
}
