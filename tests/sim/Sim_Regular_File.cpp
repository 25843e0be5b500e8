#include "tests/sim/Sim_Regular_File.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {
namespace {

const char* kind_of(mode_t m)
{
    if (S_ISDIR(m)) return "a folder";
    if (S_ISFIFO(m)) return "a named pipe";
    if (S_ISCHR(m)) return "a character device";
    if (S_ISBLK(m)) return "a block device";
    if (S_ISSOCK(m)) return "a socket";
    return "not a plain file";
}

std::string not_regular(const std::string& path, mode_t m)
{
    return path + " is not a regular file (it is " + kind_of(m) + ")";
}

} // namespace

Regular_File::Regular_File(const std::filesystem::path& path) : path_(path.string())
{
    // A look first, so that a device is not even opened (opening one may act on it, as a
    // serial port's lines do).
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        why_ = "cannot open " + path_ + ": " + std::strerror(errno);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        why_ = not_regular(path_, st.st_mode);
        return;
    }
    // O_NONBLOCK: should a pipe have taken the file's place meanwhile, the open does not
    // wait for a writer; what was opened is judged below.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why_ = "cannot open " + path_ + ": " + std::strerror(errno);
        return;
    }
    if (::fstat(fd, &st) != 0) {
        why_ = "cannot read " + path_ + ": " + std::strerror(errno);
        ::close(fd);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        why_ = not_regular(path_, st.st_mode);
        ::close(fd);
        return;
    }
    fd_ = fd;
}

Regular_File::~Regular_File()
{
    if (fd_ >= 0) ::close(fd_);
}

std::filesystem::path Regular_File::opened_path() const
{
    return fd_ < 0 ? std::filesystem::path() : std::filesystem::path("/proc/self/fd") / std::to_string(fd_);
}

bool Regular_File::read_all(std::string& bytes)
{
    bytes.clear();
    if (fd_ < 0) return false;
    char buf[65536];
    for (;;) {
        const ssize_t k = ::read(fd_, buf, sizeof buf);
        if (k > 0) {
            bytes.append(buf, size_t(k));
        } else if (k == 0) {
            return true;
        } else if (errno != EINTR) {
            why_ = "cannot read " + path_ + ": " + std::strerror(errno);
            bytes.clear();
            return false;
        }
    }
}

} // namespace sim
