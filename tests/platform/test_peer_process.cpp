// The tests' peer starter: a peer that is missing or dies is reported at once, with its
// status and what it wrote to its error output; a healthy one is waited for and stopped.
#include "tests/support/Peer_Process.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using testsupport::Peer_Process;

std::string message(const ::testing::AssertionResult& r) { return r.message(); }

TEST(PeerProcess, MissingProgramFailsWithTheReason)
{
    struct Case {
        std::vector<std::string> argv;
        const char* reason;
    } cases[] = {
        {{"/usr/bin/no-such-peer-program", "x"}, "peer program not found: /usr/bin/no-such-peer-program"},
        {{"python3", "x"}, "must be an absolute path"},
        {{}, "no program given"},
    };
    for (const auto& c : cases) {
        Peer_Process p(c.argv);
        EXPECT_FALSE(p.started());
        int asked = 0;
        const auto r = p.wait_until([&] { return ++asked > 0; }, "anything");
        EXPECT_FALSE(r);
        EXPECT_EQ(asked, 0);   // never waited on
        EXPECT_NE(message(r).find(c.reason), std::string::npos) << message(r);
        const auto run = testsupport::run_program(c.argv);
        EXPECT_EQ(run.exit_code, -1);
        EXPECT_NE(run.describe.find(c.reason), std::string::npos) << run.describe;
    }
}

TEST(PeerProcess, PeerThatDiesFailsTheWaitAtOnceWithStatusAndErrorOutput)
{
    Peer_Process p({"/bin/sh", "-c", "echo 'ModuleNotFoundError: no module' >&2; exit 3"});
    ASSERT_TRUE(p.started());
    // The condition never holds: only the peer's end can finish the wait early, and the
    // limit is far beyond any test's patience.
    const auto r = p.wait_until([] { return false; }, "the server", std::chrono::hours(1));
    EXPECT_FALSE(r);
    EXPECT_NE(message(r).find("exited with status 3"), std::string::npos) << message(r);
    EXPECT_NE(message(r).find("ModuleNotFoundError: no module"), std::string::npos) << message(r);
    EXPECT_NE(message(r).find("waiting for the server"), std::string::npos) << message(r);

    Peer_Process killed({"/bin/sh", "-c", "kill -9 $$"});
    const auto k = killed.wait_until([] { return false; }, "x", std::chrono::hours(1));
    EXPECT_NE(message(k).find("killed by signal 9"), std::string::npos) << message(k);
}

TEST(PeerProcess, ReadyLineAndStopOfAPeerThatServesUntilItsInputCloses)
{
    // Prints its "port", then waits for its input to close, as the Python servers do.
    Peer_Process p({"/bin/sh", "-c", "echo 4242; cat >/dev/null; echo bye >&2"});
    std::string line;
    ASSERT_TRUE(p.wait_line(line));
    EXPECT_EQ(line, "4242");
    EXPECT_TRUE(p.running());
    p.stop();
    EXPECT_FALSE(p.running());

    // One that ignores SIGTERM is killed rather than waited for without end.
    Peer_Process stubborn({"/bin/sh", "-c", "trap '' TERM; echo up; while :; do sleep 1; done"});
    ASSERT_TRUE(stubborn.wait_line(line));
    stubborn.stop();
    EXPECT_FALSE(stubborn.running());
}

TEST(PeerProcess, RunProgramGivesExitCodeOutputAndErrorOutput)
{
    const auto run = testsupport::run_program({"/bin/sh", "-c", "printf 'a\\nb'; echo oops >&2; exit 7"});
    EXPECT_EQ(run.exit_code, 7);
    EXPECT_EQ(run.out, "a\nb");
    EXPECT_EQ(run.err, "oops\n");
    EXPECT_NE(run.describe.find("exited with status 7"), std::string::npos);
    const auto here = testsupport::run_program({"/bin/pwd"}, "/usr");
    EXPECT_EQ(here.out, "/usr\n");
}

} // namespace
