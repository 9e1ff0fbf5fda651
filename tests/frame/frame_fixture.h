// Shared set-up of the frame tests: the platform running, the library installed, and direct
// calls of the library-manager functions that show what they return.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "common/platform.h"
#include "core/library_base.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "frame/frame.h"
#include "frame/manager_iface.h"
#include "host/platform.h"
#include "libraries/zarn5/install.h"

inline constexpr const char* kLibName = "zarn5.library";

inline bool frame_is_os4() { return std::strcmp(zarn_frame::frame_name(), "os4") == 0; }

inline Library* find_loaded(const char* name) {
    Forbid();
    auto* lib = reinterpret_cast<Library*>(FindName(&SysBase->LibList, name));
    Permit();
    return lib;
}

inline LibraryHeader* header(Library* lib) { return reinterpret_cast<LibraryHeader*>(lib); }
inline LibData* user_data(Library* lib) { return reinterpret_cast<MyLibrary*>(lib)->ml_UserData; }

// dos.library is opened by every first open and closed by every tear-down.
inline UWORD dos_open_count() {
    Library* dos = find_loaded("dos.library");
    return dos ? dos->lib_OpenCnt : 0;
}

// Close and expunge as the system calls them, returning what the library answered.
inline BPTR manager_call(Library* lib, bool close) {
    if (frame_is_os4()) {
        auto* manager = reinterpret_cast<ZarnManagerIFace*>(GetInterface(lib, "__library", 1, nullptr));
        if (!manager) return 0;
        auto fn = close ? manager->Close : manager->LibExpunge;
        DropInterface(reinterpret_cast<Interface*>(manager));  // the call may delete the interface
        return fn(reinterpret_cast<Interface*>(manager));
    }
    Regs68k regs{};
    return CallLVO(lib, close ? LVO_LIB_CLOSE : LVO_LIB_EXPUNGE, regs);
}
inline BPTR close_direct(Library* lib) { return manager_call(lib, true); }
inline BPTR expunge_direct(Library* lib) { return manager_call(lib, false); }

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_platform_start();
        zarn5_install();
        ASSERT_EQ(find_loaded(kLibName), nullptr) << "a previous test left the library loaded";
    }
    void TearDown() override {
        host_reset_knobs();
        // Leave nothing loaded for the next test.
        Library* lib;
        while ((lib = find_loaded(kLibName)) && lib->lib_OpenCnt) CloseLibrary(lib);
        if ((lib = find_loaded(kLibName))) expunge_direct(lib);
    }

    // A library made from the resident tag with a segment list we can recognise.
    static constexpr BPTR kSegList = 0x5E6;
    Library* load_with_seglist() { return InitResident(zarn5_resident(), kSegList); }
};
