// A fresh DOS tree for a test: a temporary host folder (under $ZARN_TEST_TMP, else /tmp) with the
// standard mounts (SYS:, ZARN5:, ENV:, ENVARC:, RAM:, T:, LOCALE:, CLIPS:, DF0: with or without a
// disk). The destructor unmounts everything and removes the folder.
#pragma once
#include <string>

class DosRoot {
public:
    explicit DosRoot(bool diskInDF0 = false);
    ~DosRoot();
    DosRoot(const DosRoot&) = delete;
    DosRoot& operator=(const DosRoot&) = delete;

    bool ok() const { return ok_; }
    const std::string& folder() const { return folder_; }
    // The host path of a file below the root ("Ram/Env/zarn").
    std::string host(const std::string& relative) const { return folder_ + "/" + relative; }
    // Write or read a host file below the root directly (bypassing DOS).
    bool write_host(const std::string& relative, const std::string& bytes) const;
    std::string read_host(const std::string& relative) const;

private:
    std::string folder_;
    bool ok_ = false;
};

// The same as plain calls, for code that keeps no object.
bool testkit_dos_root_make(bool diskInDF0, std::string* folder);
void testkit_dos_root_remove(const std::string& folder);
