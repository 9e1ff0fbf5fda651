// The standard DOS tree of the host platform, as the test kit and the demo mount it.
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "dos/hostdos.h"

namespace {
// Builds the path one prefix at a time, parents first, because mkdir creates only the last
// component. For "/a/b" the prefixes are "" (skipped), "/a" and "/a/b".
bool make_dirs(const std::string& path) {
    std::string sofar;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        sofar = path.substr(0, slash);
        if (!sofar.empty() && mkdir(sofar.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    struct stat st;
    // EEXIST is also what mkdir reports for a plain file of that name, so only this check proves
    // the path ends in a directory.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

bool host_dos_mount_standard(CONST_STRPTR hostRoot, bool diskInDF0) {
    if (!hostRoot || !*hostRoot) return false;
    std::string root = hostRoot;
    const char* folders[] = {"System/Prefs/Env-Archive", "System/Locale", "System/Zarn5", "System/C", "System/S",
                             "System/Libs", "Ram/Env", "Ram/T", "Ram/Clipboards", "DF0"};
    for (const char* f : folders)
        if (!make_dirs(root + "/" + f)) return false;
    // The volumes come before the assigns below, whose targets are paths on System: and Ram Disk:.
    // The first failure skips the remaining mounts, and nothing here undoes those already made.
    bool ok = host_dos_mount_device("DH0", "System", (root + "/System").c_str()) &&
              host_dos_mount_device("RAM", "Ram Disk", (root + "/Ram").c_str()) && host_dos_mount_drive("DF0");
    if (ok && diskInDF0) ok = host_dos_insert_disk("DF0", "Empty", (root + "/DF0").c_str());
    struct Assign {
        const char* name;
        const char* target;
    };
    const Assign assigns[] = {
        {"SYS", "System:"},          {"C", "System:C"},         {"S", "System:S"},
        {"LIBS", "System:Libs"},     {"LOCALE", "System:Locale"}, {"ENVARC", "System:Prefs/Env-Archive"},
        {"ZARN5", "System:Zarn5"},   {"ENV", "Ram Disk:Env"},   {"T", "Ram Disk:T"},
        {"CLIPS", "Ram Disk:Clipboards"},
    };
    // Once ok is false, the short-circuit skips every later assign.
    for (const Assign& a : assigns) ok = ok && host_dos_assign(a.name, a.target);
    return ok;
}
