// The platform with a fresh DOS tree (and a hard disk DH7 holding the volume Work) for the whole
// run; a fixture that opens the library with the icon.library version of the test, listens to
// the icon and application-list notifications, and closes everything again.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "core/libdata.h"
#include "exec/exec.h"
#include "libraries/zarn5/notify.h"

struct Heard {
    ULONG type;
    ULONG flags;
    IPTR data;
    std::string name;
};

class AppIconsTest : public ::testing::Test {
protected:
    void SetUp() override { open_library(44); }
    void TearDown() override { close_library(); }
    void open_library(UWORD icon_version);
    void close_library();
    // Every notification waiting, in order (each given back).
    std::vector<Heard> heard();
    // Runs the launcher's ageing as often as it takes to free every removed entry.
    void free_removed();

    MyLibrary* base = nullptr;
    LibData* data = nullptr;
    MsgPort* port = nullptr;
    NotifyNode* node = nullptr;
};

const char* work_folder();  // the host folder behind Work:
