// Stops the platform after the last test, so that exec's own structures are freed before exit.
#include "common/platform.h"
#include "graphics_test.h"

namespace {
const bool g_platform = test_platform_stop_after_run(true);
}  // namespace
