// A program a window test starts in a process of its own (the built program, a probe):
// spawned from an argument list without a shell, with its standard output and error in
// files, so that what it said is at hand when it fails. A wait fails at once when the
// child has ended; its limits are generous safety nets, never a measure of speed.
#pragma once
#include "tests/support/Temp_Dir.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

inline std::string wait_status_text(int status)
{
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "was killed by signal " + std::to_string(WTERMSIG(status));
    return "ended with wait status " + std::to_string(status);
}

class Child_Process {
public:
    static constexpr std::chrono::seconds Limit{60};

    // argv[0] is the program's path. env: variables to set over the test's own; an empty
    // value removes the variable. The child works in a temporary folder of its own, which
    // also holds its output files.
    Child_Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env)
    {
        std::map<std::string, std::string> vars;
        for (char** e = environ; *e; ++e) {
            const char* eq = std::strchr(*e, '=');
            if (eq) vars[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
        }
        for (const auto& [k, v] : env) {
            if (v.empty()) vars.erase(k);
            else vars[k] = v;
        }
        std::vector<std::string> env_text;
        for (const auto& [k, v] : vars) env_text.push_back(k + "=" + v);
        std::vector<char*> envp, args;
        for (auto& s : env_text) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::vector<std::string> argv_copy = argv;
        for (auto& s : argv_copy) args.push_back(s.data());
        args.push_back(nullptr);

        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, (io / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, (io / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&fa, io.path().c_str());
        spawn_error_ = posix_spawn(&pid_, args[0], &fa, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&fa);
        if (spawn_error_ != 0) pid_ = -1;
    }
    ~Child_Process()
    {
        if (running()) {
            ::kill(pid_, SIGKILL);
            int st = 0;
            ::waitpid(pid_, &st, 0);
        }
    }
    Child_Process(const Child_Process&) = delete;
    Child_Process& operator=(const Child_Process&) = delete;

    bool started() const { return pid_ > 0; }
    std::string spawn_error() const { return std::strerror(spawn_error_); }
    pid_t pid() const { return pid_; }

    // Still running (reaps the child when it has ended).
    bool running()
    {
        if (pid_ <= 0 || ended_) return false;
        int st = 0;
        if (::waitpid(pid_, &st, WNOHANG) == pid_) {
            ended_ = true;
            status_ = st;
        }
        return !ended_;
    }

    // Waits until cond holds; false when the child ended first or the limit passed.
    bool wait_until(const std::function<bool()>& cond)
    {
        const auto end = std::chrono::steady_clock::now() + Limit;
        while (std::chrono::steady_clock::now() < end) {
            if (cond()) return true;
            if (!running()) return cond();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return cond();
    }
    // Waits for the child to end; false when it is still running at the limit.
    bool wait_exit()
    {
        return wait_until([this] { return !running(); });
    }

    bool ended() const { return ended_; }
    int status() const { return status_; }
    std::string status_text() const { return ended_ ? wait_status_text(status_) : "is still running"; }
    std::string out() const { return read_bytes(io / "stdout"); }
    std::string err() const { return read_bytes(io / "stderr"); }
    // The child's state and error output, for a failure message.
    std::string report() const { return "the program " + status_text() + "; its error output:\n" + err(); }

private:
    Temp_Dir io;
    pid_t pid_ = -1;
    int spawn_error_ = 0;
    bool ended_ = false;
    int status_ = 0;
};

} // namespace testsupport
