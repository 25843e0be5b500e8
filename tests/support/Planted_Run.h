// A planted fault's test run in a program of its own, for the checks that see the suite's
// guards fail it: the run's exit and what its output says are held against the case.
#pragma once
#include "tests/support/Peer_Process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct Planted_Case {
    const char* tests;                  // the filter
    bool passes;
    std::vector<std::string> said;      // in the output, each of them
};

// Runs the case's tests of `program` in `cwd` with `env` over the test's own environment:
// it exits 0 when they pass and 1 when not, says each text of `said`, and a run that
// passes names nothing changed.
inline void expect_planted_run(const Planted_Case& c, const std::filesystem::path& program,
                               const std::filesystem::path& cwd, const Peer_Process::Env& env)
{
    SCOPED_TRACE(c.tests);
    Peer_Process run({program.string(), std::string("--gtest_filter=") + c.tests}, cwd, env);
    ASSERT_TRUE(run.start_error().empty()) << run.start_error();
    run.close_input();
    const int st = run.wait_exit();
    const std::string out = run.out_text() + run.err_text();
    ASSERT_TRUE(WIFEXITED(st)) << out;
    EXPECT_EQ(WEXITSTATUS(st), c.passes ? 0 : 1) << out;
    for (const std::string& s : c.said) EXPECT_NE(out.find(s), std::string::npos) << "no \"" << s << "\" in\n" << out;
    if (c.passes) EXPECT_EQ(out.find("changed"), std::string::npos) << out;
}

} // namespace testsupport
