#include "tests/sim/Sim_Terminal_Link.h"

#include "tests/sim/Sim_Drive.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sim {

namespace {

// The target of a symbolic link; false when `at` is none.
bool link_target(const std::string& at, std::string& target)
{
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink(at.c_str(), buf.data(), buf.size());
    if (n < 0 || size_t(n) >= buf.size()) return false;
    target.assign(buf.data(), size_t(n));
    return true;
}

} // namespace

bool Terminal_Link::may_take(const std::string& at, std::string& why)
{
    if (at.empty()) {
        why = "no path given";
        return false;
    }
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        why = at + ": " + std::strerror(errno);
        return false;
    }
    std::string target;
    const long owner = S_ISLNK(st.st_mode) && link_target(at, target) ? drive_terminal_owner(target) : -1;
    if (owner <= 0) {
        why = at + " is there and is no link of a simulated drive's terminal: it is left as it is";
        return false;
    }
    // A drive that ended removed its link; one that did not was killed, unless its process
    // still runs (with the terminal it named).
    if (::kill(pid_t(owner), 0) == 0 || errno == EPERM) {
        why = at + " is the terminal of a simulated drive that still serves (" + target + ")";
        return false;
    }
    return true;
}

bool Terminal_Link::make(const std::string& at, const std::string& terminal, std::string& why)
{
    remove();
    if (!may_take(at, why)) return false;
    // Made beside the path and renamed over it, so a stale link is replaced in one step
    // and nothing else that came there meanwhile is.
    const std::string made = at + ".vadoz-new-" + std::to_string(::getpid());
    ::unlink(made.c_str());
    if (::symlink(terminal.c_str(), made.c_str()) != 0) {
        why = at + ": " + std::strerror(errno);
        return false;
    }
    if (!may_take(at, why) || ::rename(made.c_str(), at.c_str()) != 0) {
        if (why.empty()) why = at + ": " + std::strerror(errno);
        ::unlink(made.c_str());
        return false;
    }
    at_ = at;
    terminal_ = terminal;
    return true;
}

void Terminal_Link::remove()
{
    if (at_.empty()) return;
    std::string target;
    if (link_target(at_, target) && target == terminal_) ::unlink(at_.c_str());
    at_.clear();
    terminal_.clear();
}

} // namespace sim
