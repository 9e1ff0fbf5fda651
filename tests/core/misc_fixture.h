// The library open on the host platform, with a fresh DOS tree and the default public screen.
#pragma once
#include <gtest/gtest.h>

#include "intuition/intuition_protos.h"  // before core/libdata.h, whose IntuitionBase hides the type

#include "core/libdata.h"
#include "testkit/dosroot.h"

class Misc : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static LibData* data() { return zarn_libdata(); }

    static inline DosRoot* root_ = nullptr;
    static inline Library* base_ = nullptr;
};
