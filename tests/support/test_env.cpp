// Linked into every test program: makes the build's folders known to tests (and to the
// outside programs they start) as environment variables, and keeps windows offscreen.
#include <cstdlib>

namespace {
struct Test_Env {
    Test_Env()
    {
        ::setenv("VADOZ_BIN_DIR", VADOZ_BIN_DIR, 0);
        ::setenv("VADOZ_SOURCE_DIR", VADOZ_SOURCE_DIR, 0);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
} g_test_env;
} // namespace
