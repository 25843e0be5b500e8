// Linked into the test programs that talk to a simulated drive or another peer: every
// test starts with the generous reply wait of Reply_Wait_Floor.h.
#include "tests/support/Reply_Wait_Floor.h"

#include <gtest/gtest.h>

namespace {

class Answered_Waits : public ::testing::Environment {
public:
    void SetUp() override { platform::set_reply_wait_floor(testsupport::Answered_Wait_Ms); }
    void TearDown() override { platform::set_reply_wait_floor(0); }
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new Answered_Waits);

} // namespace
