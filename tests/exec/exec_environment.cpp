// Stops the platform after the last test, so that exec's own structures are freed before exit.
#include "exec_test.h"

namespace {
class ExecEnvironment : public ::testing::Environment {
public:
    void TearDown() override { host_platform_stop(); }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ExecEnvironment);
}  // namespace
