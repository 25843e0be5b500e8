// Starts and watches the outside programs that tests talk to (Python servers, socat, FTP
// servers, archivers): spawned from an argument list, never through a shell; standard
// output and error go to files of the object's own, so a peer that writes a lot never
// blocks and what it said is there when it fails.
//
// A peer that cannot start (its program missing) or that exits while a test waits for it
// fails the wait at once, with the peer's exit status and its error output in the message:
// no test waits minutes for a peer that is already gone, and none passes or skips silently
// because a tool is missing.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

namespace peer_detail {

inline std::string read_all(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string status_text(int status)
{
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "was killed by signal " + std::to_string(WTERMSIG(status));
    return "ended (wait status " + std::to_string(status) + ")";
}

inline std::string tail(const std::string& text, size_t max = 4000)
{
    return text.size() <= max ? text : "..." + text.substr(text.size() - max);
}

inline std::filesystem::path make_temp_dir()
{
    const char* base = std::getenv("TMPDIR");
    std::string templ = (std::filesystem::path(base && *base ? base : "/tmp") / "vadoz_peer.XXXXXX").string();
    if (!::mkdtemp(templ.data())) return {};
    return templ;
}

} // namespace peer_detail

// Why a program cannot be started, or empty when it can: argv[0] must be an absolute path
// to an executable file (peers come from Debian packages at fixed places).
inline std::string missing_tool(const std::vector<std::string>& argv)
{
    if (argv.empty()) return "no program given";
    if (argv[0].empty() || argv[0][0] != '/') return "peer program must be an absolute path: " + argv[0];
    if (::access(argv[0].c_str(), X_OK) != 0)
        return "peer program not found: " + argv[0] +
               " (scripts/debian-packages.txt lists the package that installs it; run `make deps`)";
    return {};
}

class Peer_Process {
public:
    using Limit = std::chrono::milliseconds;
    static constexpr Limit Default_Limit{60000};

    // Variables set over the test's own environment; an empty value removes one.
    using Env = std::map<std::string, std::string>;

    // argv[0]: the absolute path of the peer's program; cwd: its working folder (empty:
    // ours); env: changes to the environment it gets. The peer's standard input is a pipe
    // that stays open until stop(), so a peer may serve until its input closes.
    explicit Peer_Process(std::vector<std::string> argv, const std::filesystem::path& cwd = {}, const Env& env = {})
        : argv_(std::move(argv))
    {
        start_error_ = missing_tool(argv_);
        if (!start_error_.empty()) return;
        dir_ = peer_detail::make_temp_dir();
        if (dir_.empty()) {
            start_error_ = "cannot make a temporary folder for the peer's output";
            return;
        }
        int in[2];
        if (::pipe2(in, O_CLOEXEC) != 0) {
            start_error_ = "pipe failed";
            return;
        }
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_addopen(&fa, 1, (dir_ / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&fa, 2, (dir_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
        std::vector<char*> args;
        for (auto& a : argv_) args.push_back(a.data());
        args.push_back(nullptr);
        std::vector<std::string> env_text = environment(env);
        std::vector<char*> envp;
        for (auto& e : env_text) envp.push_back(e.data());
        envp.push_back(nullptr);
        const int rc = ::posix_spawn(&pid_, argv_[0].c_str(), &fa, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&fa);
        ::close(in[0]);
        if (rc != 0) {
            ::close(in[1]);
            pid_ = -1;
            start_error_ = "cannot start " + argv_[0] + ": " + std::strerror(rc);
            return;
        }
        stdin_ = in[1];
    }

    ~Peer_Process()
    {
        stop();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    Peer_Process(const Peer_Process&) = delete;
    Peer_Process& operator=(const Peer_Process&) = delete;

    // Empty when the peer was started.
    const std::string& start_error() const { return start_error_; }
    ::testing::AssertionResult started() const
    {
        if (start_error_.empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << start_error_;
    }

    // True while the peer runs; reaps it when it has ended.
    bool running()
    {
        if (pid_ <= 0) return false;
        if (exited_) return false;
        int st = 0;
        const pid_t r = ::waitpid(pid_, &st, WNOHANG);
        if (r == pid_) {
            exited_ = true;
            status_ = st;
            return false;
        }
        return r == 0;
    }

    // Waits until ready() holds. Fails at once when the peer could not start or exits
    // meanwhile, and after `limit` (a safety net, not a measure) otherwise.
    ::testing::AssertionResult wait_until(const std::function<bool()>& ready, const std::string& what,
                                          Limit limit = Default_Limit)
    {
        if (!start_error_.empty()) return ::testing::AssertionFailure() << start_error_;
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (!running()) return ::testing::AssertionFailure() << "waiting for " << what << ": " << describe();
            if (ready()) return ::testing::AssertionSuccess();
            if (std::chrono::steady_clock::now() > end)
                return ::testing::AssertionFailure() << "waiting for " << what << ": no sign after "
                                                     << limit.count() << " ms; " << describe();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Waits for the peer's first complete line of standard output (a port, "ready").
    ::testing::AssertionResult wait_line(std::string& line, Limit limit = Default_Limit)
    {
        return wait_until(
            [&] {
                const std::string out = out_text();
                const size_t nl = out.find('\n');
                if (nl == std::string::npos) return false;
                line = out.substr(0, nl);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return true;
            },
            "the first line of " + argv_[0], limit);
    }

    std::string out_text() const { return dir_.empty() ? std::string() : peer_detail::read_all(dir_ / "out"); }
    std::string err_text() const { return dir_.empty() ? std::string() : peer_detail::read_all(dir_ / "err"); }

    // The peer's command line, its state and its error output, for failure messages.
    std::string describe()
    {
        std::string s = "peer `" + command_line() + "` ";
        if (!start_error_.empty()) return s + "did not start: " + start_error_;
        s += running() ? "is running" : peer_detail::status_text(status_);
        const std::string err = err_text();
        s += err.empty() ? "; no error output" : "; its error output:\n" + peer_detail::tail(err);
        return s;
    }

    // Closes its input, asks it to end (SIGTERM) and waits; kills it if it will not go.
    void stop()
    {
        close_input();
        if (pid_ <= 0 || !running()) return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 400 && running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (running()) {
            ::kill(pid_, SIGKILL);
            int st = 0;
            ::waitpid(pid_, &st, 0);
            exited_ = true;
            status_ = st;
        }
    }

    // Waits (at most limit) for the peer to end by itself; status() then tells how it ended.
    ::testing::AssertionResult wait_end(Limit limit = Default_Limit)
    {
        if (!start_error_.empty()) return ::testing::AssertionFailure() << start_error_;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (running()) {
            if (std::chrono::steady_clock::now() > end)
                return ::testing::AssertionFailure() << "still running after " << limit.count() << " ms; "
                                                     << describe();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return ::testing::AssertionSuccess();
    }
    // The wait status once the peer has ended.
    int status() const { return status_; }

    // Waits for the peer to end by itself and returns its wait status (-1: it never ran).
    int wait_exit()
    {
        if (pid_ <= 0) return -1;
        if (!exited_) {
            int st = 0;
            ::waitpid(pid_, &st, 0);
            exited_ = true;
            status_ = st;
        }
        return status_;
    }

    pid_t pid() const { return pid_; }
    void close_input()
    {
        if (stdin_ >= 0) ::close(stdin_);
        stdin_ = -1;
    }

    std::string command_line() const
    {
        std::string s;
        for (const auto& a : argv_) s += (s.empty() ? "" : " ") + a;
        return s;
    }

private:
    static std::vector<std::string> environment(const Env& changes)
    {
        std::map<std::string, std::string> vars;
        for (char** e = environ; *e; ++e) {
            const char* eq = std::strchr(*e, '=');
            if (eq) vars[std::string(*e, size_t(eq - *e))] = eq + 1;
        }
        for (const auto& [k, v] : changes) {
            if (v.empty()) vars.erase(k);
            else vars[k] = v;
        }
        std::vector<std::string> out;
        for (const auto& [k, v] : vars) out.push_back(k + "=" + v);
        return out;
    }

    std::vector<std::string> argv_;
    std::filesystem::path dir_;
    std::string start_error_;
    pid_t pid_ = -1;
    int stdin_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

// A program run to its end: exit code (128 + signal when killed, -1 when it could not start),
// its output, and a description for failure messages.
struct Run_Result {
    int exit_code = -1;
    std::string out, err, describe;
};

inline Run_Result run_program(const std::vector<std::string>& argv, const std::filesystem::path& cwd = {})
{
    Run_Result r;
    Peer_Process p(argv, cwd);
    if (!p.start_error().empty()) {
        r.describe = p.describe();
        return r;
    }
    p.close_input();
    const int st = p.wait_exit();
    r.exit_code = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + (WIFSIGNALED(st) ? WTERMSIG(st) : 0);
    r.out = p.out_text();
    r.err = p.err_text();
    r.describe = p.describe();
    return r;
}

} // namespace testsupport
