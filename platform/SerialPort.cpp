/*
 * Finds serial devices by number and moves bytes through them with termios and poll. The number
 * functions share one locked table, which goes before the fixed naming rule. A SerialPort is
 * opened first, then given its line settings and time-outs; its descriptor is non-blocking, so all
 * waiting happens in poll, where deadlines and the wake descriptor can end it. Failures pass
 * through fail(), which keeps the error number and returns false, whereas a time-out returns true
 * with a short count.
 */
#include "platform/SerialPort.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

// Several errno values share one number, so the cause cannot be recovered from the result.
// open_path() therefore picks its failure sentence from errno itself.
int serial_error_from_errno(int e)
{
    switch (e) {
    case 0: return SERIAL_OK;
    case ENOENT: return SERIAL_ERR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM: return SERIAL_ERR_ACCESS_DENIED;
    case EBADF: return SERIAL_ERR_INVALID_HANDLE;
    case EBUSY: return SERIAL_ERR_SHARING_VIOLATION;
    case EINVAL:
    case ENOTTY: return SERIAL_ERR_INVALID_PARAMETER;
    case EIO:
    case ENXIO:
    case ENODEV:
    case EPIPE: return SERIAL_ERR_GEN_FAILURE;
    default: return SERIAL_ERR_IO_DEVICE;
    }
}

std::string serial_error_text(int err)
{
    switch (err) {
    case SERIAL_OK: return "The operation completed successfully.";
    case SERIAL_ERR_FILE_NOT_FOUND: return "The system cannot find the file specified.";
    case SERIAL_ERR_ACCESS_DENIED: return "Access is denied.";
    case SERIAL_ERR_INVALID_HANDLE: return "The handle is invalid.";
    case SERIAL_ERR_BAD_COMMAND: return "The device does not recognize the command.";
    case SERIAL_ERR_GEN_FAILURE: return "A device attached to the system is not functioning.";
    case SERIAL_ERR_SHARING_VIOLATION:
        return "The process cannot access the file because it is being used by another process.";
    case SERIAL_ERR_INVALID_PARAMETER: return "The parameter is incorrect.";
    case SERIAL_ERR_IO_DEVICE: return "The request could not be performed because of an I/O device error.";
    default: return "Error " + std::to_string(err) + ".";
    }
}

// ---- port numbers ----
namespace {
std::mutex g_map_m;
// Built on first use, so a call made during static initialisation finds a ready map. It returns a
// bare reference: hold g_map_m for as long as the map is used.
std::map<int, std::string>& port_map()
{
    static std::map<int, std::string> m;
    return m;
}

// Accepts the prefix followed by digits alone, and leaves n untouched otherwise; the bare prefix
// fails.
bool parse_tail_number(const std::string& path, const std::string& prefix, int& n)
{
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return false;
    int v = 0;
    for (size_t i = prefix.size(); i < path.size(); ++i) {
        char c = path[i];
        // Checking v before it grows caps the result at 99999 (9999 * 10 + 9), so a long row of
        // digits cannot overflow the int.
        if (c < '0' || c > '9' || v > 9999) return false;
        v = v * 10 + (c - '0');
    }
    n = v;
    return true;
}
} // namespace

void register_port_path(int number, const std::string& path)
{
    std::lock_guard lk(g_map_m);
    port_map()[number] = path;
}

void unregister_port_path(int number)
{
    std::lock_guard lk(g_map_m);
    port_map().erase(number);
}

std::string port_path(int number)
{
    {
        std::lock_guard lk(g_map_m);
        auto it = port_map().find(number);
        if (it != port_map().end()) return it->second;
    }
    // The rule's ranges do not overlap: 1 gives /dev/ttyS0, 99 gives /dev/ttyS98, 100 gives
    // /dev/ttyUSB0 and 205 gives /dev/ttyACM5.
    if (number >= 1 && number < 100) return "/dev/ttyS" + std::to_string(number - 1);
    if (number >= 100 && number < 200) return "/dev/ttyUSB" + std::to_string(number - 100);
    if (number >= 200 && number < 300) return "/dev/ttyACM" + std::to_string(number - 200);
    return {};
}

std::vector<std::pair<int, std::string>> registered_port_paths()
{
    std::lock_guard lk(g_map_m);
    return {port_map().begin(), port_map().end()};
}

int port_number_for_path(const std::string& path)
{
    {
        std::lock_guard lk(g_map_m);
        // The map is ordered by number, so a path registered twice yields its lowest number.
        for (const auto& [n, p] : port_map())
            if (p == path) return n;
    }
    int n = 0;
    // The limit is 99 here, not 100: /dev/ttyS99 would become 100, which port_path() reads as
    // /dev/ttyUSB0.
    if (parse_tail_number(path, "/dev/ttyS", n) && n < 99) return n + 1;
    if (parse_tail_number(path, "/dev/ttyUSB", n) && n < 100) return 100 + n;
    if (parse_tail_number(path, "/dev/ttyACM", n) && n < 100) return 200 + n;
    return -1;
}

// ---- the port ----
namespace {
using steady = std::chrono::steady_clock;

// Never negative, because poll takes a negative wait as "no limit". Parts of a millisecond are cut
// off, so 0.6 ms left counts as 0.
int64_t ms_left(steady::time_point deadline)
{
    auto d = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
    return d < 0 ? 0 : d;
}

// Only exact table rates are accepted, with no rounding to a near one; s is set only on success.
bool speed_of(int baud, speed_t& s)
{
    static const std::pair<int, speed_t> table[] = {
        {1200, B1200},       {2400, B2400},       {4800, B4800},       {9600, B9600},
        {19200, B19200},     {38400, B38400},     {57600, B57600},     {115200, B115200},
        {230400, B230400},   {460800, B460800},   {500000, B500000},   {576000, B576000},
        {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
        {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {4000000, B4000000},
    };
    for (const auto& [b, sp] : table)
        if (b == baud) {
            s = sp;
            return true;
        }
    return false;
}
} // namespace

SerialPort::~SerialPort() { close(); }

// Returns false so that a caller can record the error and leave in one statement. Later successes
// do not clear the number; only open_path() resets it.
bool SerialPort::fail(int err)
{
    err_ = err;
    return false;
}

bool SerialPort::open_failed(int err, const std::string& why)
{
    open_failure_ = why;
    return fail(err);
}

namespace {

std::string open_failure_words(const std::string& path, int e)
{
    switch (e) {
    case ENOENT:
    case ENODEV:
    case ENXIO: return "The port " + path + " does not exist (is its cable or adapter plugged in?).";
    case EBUSY: return "The port " + path + " is in use by another program.";
    case EACCES:
    case EPERM:
        return "This user may not open the port " + path +
               " (its owner or group, often dialout, must grant reading and writing).";
    case ENOTTY: return path + " is not a serial port.";
    default: return "The port " + path + " could not be opened: " + std::strerror(e) + ".";
    }
}

} // namespace

bool SerialPort::open(int number)
{
    // A number without a path fails before open_path() runs, so a port that is already open stays
    // open.
    std::string p = port_path(number);
    if (p.empty()) {
        return open_failed(SERIAL_ERR_FILE_NOT_FOUND,
                           "There is no port with the number " + std::to_string(number) + " on this computer.");
    }
    return open_path(p);
}

bool SerialPort::open_path(const std::string& path)
{
    // Releases this object's own hold first; otherwise reopening the same path would be refused by
    // its own lock.
    close();
    err_ = 0;
    open_failure_.clear();
    in_use_ = false;
    // O_NOCTTY keeps the port from becoming the controlling terminal. O_NONBLOCK avoids waiting
    // for a carrier in open and gives write() the EAGAIN on which it turns to poll. O_CLOEXEC
    // keeps started programs from inheriting the descriptor, and with it the lock.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        // A node in exclusive mode refuses with EBUSY: the port is in use, which a
        // caller sees as "Access is denied." whoever runs the program.
        if (e == EBUSY) {
            in_use_ = true;
            return open_failed(SERIAL_ERR_ACCESS_DENIED, open_failure_words(path, e));
        }
        return open_failed(serial_error_from_errno(e), open_failure_words(path, e));
    }
    // This also tests the node: a path that is not a terminal fails with ENOTTY and is reported as
    // not a serial port.
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        // Saved at once, since close may overwrite errno.
        int e = errno;
        ::close(fd);
        return open_failed(serial_error_from_errno(e), open_failure_words(path, e));
    }
    // No sharing: a second open of the same port by another program fails with EBUSY.
    if (::ioctl(fd, TIOCEXCL) != 0) {
        int e = errno;
        ::close(fd);
        return open_failed(serial_error_from_errno(e), open_failure_words(path, e));
    }
    // The exclusive mode does not hold against root; an advisory lock on the node does,
    // so a port this program (or any other locking user) holds is refused to everyone.
    // (The holder's exclusive mode stays as it is: it is the holder's.)
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        // flock reports a held lock with a different errno, so EBUSY is passed on to pick the "in
        // use" sentence.
        in_use_ = true;
        return open_failed(SERIAL_ERR_ACCESS_DENIED, open_failure_words(path, EBUSY));
    }
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines, so a cable without carrier detect works; CREAD turns
    // the receiver on.
    tio.c_cflag |= CLOCAL | CREAD;
    // With both at zero the driver itself does not wait for bytes; the waits belong to poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        int e = errno;
        ::flock(fd, LOCK_UN);
        ::close(fd);
        return open_failed(serial_error_from_errno(e), open_failure_words(path, e));
    }
    // The members are set only once every step has succeeded, so a failed open leaves the object
    // closed. path_ keeps the last opened path, even after close().
    fd_ = fd;
    path_ = path;
    return true;
}

void SerialPort::close()
{
    // Calling this on a closed port does nothing, which lets the destructor and open_path() call
    // it freely. The error number and path are left as they were.
    if (fd_ >= 0) {
        ::ioctl(fd_, TIOCNXCL);
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    fd_ = -1;
}

// All settings are checked and gathered in a local copy before tcsetattr, so a bad value leaves
// the line as it was.
bool SerialPort::set_line(const SerialLine& line)
{
    if (fd_ < 0) return fail(SERIAL_ERR_INVALID_HANDLE);
    speed_t sp;
    if (!speed_of(line.baud, sp)) return fail(SERIAL_ERR_INVALID_PARAMETER);
    termios tio{};
    if (::tcgetattr(fd_, &tio) != 0) return fail(serial_error_from_errno(errno));
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    // Old bits must go before new ones are or'ed in: on Linux CS7 added to a leftover CS8 would
    // still mean 8 bits. Clearing CRTSCTS turns hardware flow control off.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    switch (line.data_bits) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    case 8: tio.c_cflag |= CS8; break;
    default: return fail(SERIAL_ERR_INVALID_PARAMETER);
    }
    if (line.parity == 'E') tio.c_cflag |= PARENB;
    else if (line.parity == 'O') tio.c_cflag |= PARENB | PARODD;
    else if (line.parity != 'N') return fail(SERIAL_ERR_INVALID_PARAMETER);
    if (line.stop_bits == 2) tio.c_cflag |= CSTOPB;
    else if (line.stop_bits != 1) return fail(SERIAL_ERR_INVALID_PARAMETER);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, sp);
    ::cfsetospeed(&tio, sp);
    if (::tcsetattr(fd_, TCSANOW, &tio) != 0) return fail(serial_error_from_errno(errno));
    return true;
}

bool SerialPort::read(uint8_t* buf, size_t n, size_t& got, uint32_t most_ms)
{
    got = 0;
    if (fd_ < 0) return fail(SERIAL_ERR_INVALID_HANDLE);
    if (n == 0) return true;
    // With a multiplier of 2, a constant of 50 and 10 wanted bytes the total is 70 ms; a most_ms
    // of 30 cuts it to 30. A total of 0 means no overall limit, so with most_ms also 0 the first
    // byte is awaited indefinitely.
    uint64_t total = uint64_t(to_.read_total_multiplier) * n + to_.read_total_constant;
    if (most_ms > 0 && (total == 0 || total > most_ms)) total = most_ms;
    const bool has_total = total > 0;
    const bool has_interval = to_.read_interval > 0;
    const auto deadline = steady::now() + std::chrono::milliseconds(has_total ? total : 0);
    while (got < n) {
        int64_t wait = -1;
        if (has_total) wait = ms_left(deadline);
        // The interval counts only after the first byte. With 40 ms left in total and an interval
        // of 10, this wait is 10 ms; without a total, the interval alone is the limit.
        if (got > 0 && has_interval) wait = wait < 0 ? to_.read_interval : std::min<int64_t>(wait, to_.read_interval);
        pollfd p[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        // A wait of 0 still reports bytes already queued, so they are collected even when the
        // deadline has passed. Without a wake descriptor only the first entry is polled, and the
        // second keeps revents at 0.
        int r = ::poll(p, wake_fd_ >= 0 ? 2 : 1, int(wait));
        if (r < 0) {
            if (errno == EINTR) continue;
            return fail(serial_error_from_errno(errno));
        }
        if (r == 0) break;   // total or interval time-out
        // Input is looked at before hang-up and wake, so bytes that arrived earlier are delivered
        // first. The wake descriptor is not drained here: until its owner clears it, later reads
        // end early too.
        if (p[0].revents & POLLIN) {
            ssize_t k = ::read(fd_, buf + got, n - got);
            if (k > 0) {
                got += size_t(k);
                continue;
            }
            if (k == 0) return fail(SERIAL_ERR_GEN_FAILURE);   // hang-up
            // Readiness can be gone by the time of the read, so the loop goes back to poll under
            // the same deadline.
            if (errno == EAGAIN || errno == EINTR) continue;
            return fail(serial_error_from_errno(errno));
        }
        if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL))
            return fail(p[0].revents & POLLNVAL ? SERIAL_ERR_INVALID_HANDLE : SERIAL_ERR_GEN_FAILURE);
        if (wake_fd_ >= 0 && (p[1].revents & POLLIN)) break;   // another thread wants us
    }
    return true;
}

// Input, time-out and wake all return true, so the caller must ask bytes_waiting() or read() to
// learn which it was. With ms at 0 it only checks.
bool SerialPort::wait_input(uint32_t ms)
{
    if (fd_ < 0) return fail(SERIAL_ERR_INVALID_HANDLE);
    const auto deadline = steady::now() + std::chrono::milliseconds(ms);
    for (;;) {
        pollfd p[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        int r = ::poll(p, wake_fd_ >= 0 ? 2 : 1, int(ms_left(deadline)));
        if (r < 0) {
            if (errno == EINTR) continue;
            return fail(serial_error_from_errno(errno));
        }
        if (r == 0 || (p[0].revents & POLLIN)) return true;
        if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL))
            return fail(p[0].revents & POLLNVAL ? SERIAL_ERR_INVALID_HANDLE : SERIAL_ERR_GEN_FAILURE);
        if (wake_fd_ >= 0 && (p[1].revents & POLLIN)) return true;
    }
}

// Writes first and polls only when the driver takes no more. written counts bytes handed to the
// driver, which may not have left the line yet. After a time-out the result is true, so compare
// written with n.
bool SerialPort::write(const uint8_t* buf, size_t n, size_t& written)
{
    written = 0;
    if (fd_ < 0) return fail(SERIAL_ERR_INVALID_HANDLE);
    const uint64_t total = uint64_t(to_.write_total_multiplier) * n + to_.write_total_constant;
    const auto deadline = steady::now() + std::chrono::milliseconds(total);
    while (written < n) {
        ssize_t k = ::write(fd_, buf + written, n - written);
        if (k > 0) {
            written += size_t(k);
            continue;
        }
        if (k < 0 && errno == EINTR) continue;
        if (k < 0 && errno != EAGAIN) return fail(serial_error_from_errno(errno));
        // The time left is worked out afresh on each pass, so partial writes do not extend the
        // deadline; -1 waits without limit when both write time-outs are 0.
        int wait = total > 0 ? int(ms_left(deadline)) : -1;
        if (total > 0 && wait == 0) break;   // write time-out: fewer bytes went
        pollfd p{fd_, POLLOUT, 0};
        int r = ::poll(&p, 1, wait);
        if (r < 0 && errno != EINTR) return fail(serial_error_from_errno(errno));
        if (r == 0) break;
        // When POLLOUT is set as well, the next write is left to report the error through errno.
        if (r > 0 && (p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLOUT)) return fail(SERIAL_ERR_GEN_FAILURE);
    }
    return true;
}

bool SerialPort::purge(bool rx, bool tx)
{
    if (fd_ < 0) return fail(SERIAL_ERR_INVALID_HANDLE);
    // Asking for neither queue is a success that flushes nothing.
    if (!rx && !tx) return true;
    int q = rx && tx ? TCIOFLUSH : rx ? TCIFLUSH : TCOFLUSH;
    if (::tcflush(fd_, q) != 0) return fail(serial_error_from_errno(errno));
    return true;
}

bool SerialPort::bytes_waiting(size_t& n)
{
    n = 0;
    if (fd_ < 0) return fail(SERIAL_ERR_INVALID_HANDLE);
    pollfd p{fd_, POLLIN, 0};
    // A zero wait makes this a mere look at the state. A hang-up that comes with POLLIN is not
    // refused here, so bytes still queued can be counted; if the device is gone, FIONREAD fails
    // next and gives error 31.
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN))
        return fail(SERIAL_ERR_GEN_FAILURE);
    int k = 0;
    if (::ioctl(fd_, FIONREAD, &k) != 0) return fail(SERIAL_ERR_GEN_FAILURE);
    n = size_t(k < 0 ? 0 : k);
    return true;
}

// FIONREAD takes nothing from the queue, so the reader loses no bytes. The count may be out of
// date on return, as the reader can empty the queue meanwhile.
size_t SerialPort::input_pending() const
{
    int k = 0;
    if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &k) != 0 || k < 0) return 0;
    return size_t(k);
}

} // namespace platform
