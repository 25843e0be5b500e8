/*
 * Runs other programs by fork and execvp, either cut loose from this process or waited for with
 * their output collected. Both ways build the argument vector with make_argv() and use exit code
 * 127 for a child that could not change folder or exec. Pipes are made close-on-exec, so the end
 * of the data tells the parent something: a successful exec in start_detached(), the end of the
 * output in run_and_wait().
 */
#include "platform/Process.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>


namespace platform {
namespace {

// The pointers borrow the strings' own storage, so program and args must stay alive and unchanged
// until exec. The closing null is how execvp finds the end.
std::vector<char*> make_argv(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

pid_t spawn(const std::string& program, const std::vector<std::string>& args,
            const std::filesystem::path& wd, int out_fd)
{
    // A vfork-style child that changes folder, redirects and execs: posix_spawn has no
    // portable chdir, so the child does it itself before exec.
    auto argv = make_argv(program, args);
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (!wd.empty() && ::chdir(wd.c_str()) != 0) ::_exit(127);
        // The copy made by dup2 does not inherit close-on-exec, so standard output survives exec
        // while the original pipe ends close.
        if (out_fd >= 0) ::dup2(out_fd, STDOUT_FILENO);
        ::execvp(program.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

} // namespace

bool start_detached(const std::string& program, const std::vector<std::string>& args,
                    const std::filesystem::path& working_dir)
{
    // Double fork so the program is not our child and leaves no zombie behind; a pipe
    // closed on exec tells whether exec succeeded.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    pid_t pid = ::fork();
    if (pid < 0) { ::close(fds[0]); ::close(fds[1]); return false; }
    if (pid == 0) {
        ::setsid();
        pid_t g = ::fork();
        if (g != 0) ::_exit(g < 0 ? 1 : 0);
        auto argv = make_argv(program, args);
        if (!working_dir.empty() && ::chdir(working_dir.c_str()) != 0) {
            char f = 1; (void)!::write(fds[1], &f, 1); ::_exit(127);
        }
        ::execvp(program.c_str(), argv.data());
        char f = 1; (void)!::write(fds[1], &f, 1);
        ::_exit(127);
    }
    ::close(fds[1]);
    int st = 0;
    ::waitpid(pid, &st, 0);
    char f;
    ssize_t n;
    do { n = ::read(fds[0], &f, 1); } while (n < 0 && errno == EINTR);
    ::close(fds[0]);
    // Both checks are needed: a failed second fork also leaves the pipe empty (n is 0), and only
    // the middle process's exit code 1 shows it.
    return WIFEXITED(st) && WEXITSTATUS(st) == 0 && n == 0;
}

int run_and_wait(const std::string& program, const std::vector<std::string>& args,
                 std::string* out, const std::filesystem::path& working_dir)
{
    int fds[2] = {-1, -1};
    if (out && ::pipe2(fds, O_CLOEXEC) != 0) return -1;
    pid_t pid = spawn(program, args, working_dir, out ? fds[1] : -1);
    // While the parent held this end, the read loop would never see the end of the output.
    if (out) ::close(fds[1]);
    if (pid < 0) { if (out) ::close(fds[0]); return -1; }
    if (out) {
        char buf[4096];
        ssize_t n;
        // The pipe is drained before waitpid, since a child blocked on a full pipe would never
        // end.
        while ((n = ::read(fds[0], buf, sizeof buf)) != 0) {
            if (n < 0) { if (errno == EINTR) continue; break; }
            out->append(buf, static_cast<size_t>(n));
        }
        ::close(fds[0]);
    }
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

} // namespace platform
