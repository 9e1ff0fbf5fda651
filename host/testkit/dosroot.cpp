/*
 * Makes a temporary host folder, mounts the standard DOS volumes on it and takes both away again.
 * The mounts are global to the host, so making or removing a root drops those of any other.
 */
#include "testkit/dosroot.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "dos/hostdos.h"
#include "host/platform.h"

namespace {
// A nonzero result from remove ends nftw's walk.
int remove_entry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

std::string temp_base() {
    const char* base = getenv("ZARN_TEST_TMP");
    std::string dir = base && *base ? base : "/tmp";
    std::string sofar;
    for (size_t i = 0; i <= dir.size(); i++) {
        // Creates each leading part in turn: "/a/b" makes "/a", then "/a/b". Index 0 is skipped,
        // as the part before a leading slash is empty.
        if (i == dir.size() || (dir[i] == '/' && i > 0)) {
            sofar = dir.substr(0, i);
            if (mkdir(sofar.c_str(), 0755) != 0 && errno != EEXIST) return "/tmp";
        }
    }
    return dir;
}
}  // namespace

bool testkit_dos_root_make(bool diskInDF0, std::string* folder) {
    host_platform_start();
    std::string templ = temp_base() + "/dosroot-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, terminated buffer.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) return false;
    *folder = buf.data();
    host_dos_unmount_all();
    return host_dos_mount_standard(folder->c_str(), diskInDF0);
}

void testkit_dos_root_remove(const std::string& folder) {
    host_dos_unmount_all();
    // FTW_DEPTH visits a folder after its contents, so it is empty when removed; FTW_PHYS keeps
    // the walk from following symbolic links out of the tree.
    if (!folder.empty()) nftw(folder.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

DosRoot::DosRoot(bool diskInDF0) { ok_ = testkit_dos_root_make(diskInDF0, &folder_); }

DosRoot::~DosRoot() { testkit_dos_root_remove(folder_); }

bool DosRoot::write_host(const std::string& relative, const std::string& bytes) const {
    std::ofstream out(host(relative), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
    return bool(out);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string DosRoot::read_host(const std::string& relative) const {
    std::ifstream in(host(relative), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
