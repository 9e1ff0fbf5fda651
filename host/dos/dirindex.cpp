// Case-free lookup without a scan per miss: each directory's names, folded, kept while the
// directory is unchanged (same modification time and inode). A name made by dos itself joins the
// index at once (the index was checked by the lookup that found the name missing); other changes
// by dos drop the directory's index, and changes made beside dos show in the directory's time.
#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <unordered_map>

#include "dosprivate.h"

namespace hostdos {
namespace {
struct DirIndex {
    struct timespec mtime {};
    ino_t inode = 0;
    std::unordered_map<std::string, std::string> names;  // folded -> as on disk
};
std::unordered_map<std::string, DirIndex> g_indexes;  // by the directory's host path

std::string fold(const std::string& name) {
    std::string out = name;
    for (char& c : out) c = (char)tolower((unsigned char)c);
    return out;
}

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

DirIndex* fresh_index(const std::string& dir) {
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        g_indexes.erase(dir);
        return nullptr;
    }
    auto it = g_indexes.find(dir);
    if (it != g_indexes.end() && it->second.inode == st.st_ino && same_time(it->second.mtime, st.st_mtim))
        return &it->second;
    DIR* d = opendir(dir.c_str());
    if (!d) return nullptr;
    DirIndex& index = g_indexes[dir];
    index = DirIndex{};
    index.mtime = st.st_mtim;
    index.inode = st.st_ino;
    while (dirent* e = readdir(d))
        if (valid_component(e->d_name)) index.names.emplace(fold(e->d_name), e->d_name);
    closedir(d);
    return &index;
}
}  // namespace

bool index_find(const std::string& dir, const std::string& name, std::string& actual) {
    DirIndex* index = fresh_index(dir);
    if (!index) return false;
    auto it = index->names.find(fold(name));
    if (it == index->names.end()) return false;
    actual = it->second;
    return true;
}

void index_added(const std::string& dir, const std::string& name) {
    auto it = g_indexes.find(dir);
    if (it == g_indexes.end()) return;
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) {
        g_indexes.erase(it);
        return;
    }
    it->second.names.emplace(fold(name), name);
    it->second.mtime = st.st_mtim;
}

void index_forget(const std::string& path) {
    for (auto it = g_indexes.begin(); it != g_indexes.end();) {
        const std::string& p = it->first;
        if (p == path || p.compare(0, path.size() + 1, path + "/") == 0) it = g_indexes.erase(it);
        else ++it;
    }
}

void index_forget_all() { g_indexes.clear(); }

}  // namespace hostdos
