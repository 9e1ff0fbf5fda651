// Stops the platform after the last test, so that exec's own structures are freed before exit.
#include "graphics_test.h"

namespace {
class GraphicsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { host_platform_start(); }
    void TearDown() override { host_platform_stop(); }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new GraphicsEnvironment);
}  // namespace
