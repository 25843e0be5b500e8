// The companion link's sockets (see Tolvo_Endpoint.h).
#include "main/Tolvo_Endpoint.h"

#include "app/ErrMsg.h"
#include "platform/IniFile.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace tolvo {

namespace {

// A companion that opens more connections than this at once gets the newest refused.
constexpr size_t Max_Clients = 16;

// Takes the error number as a value, so a caller that must close a descriptor before logging can
// pass a copy of errno saved beforehand; close may overwrite errno.
std::string err_text(int e)
{
    return std::to_string(e) + " " + std::strerror(e);
}

bool fill_address(const std::string& path, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // The size must stay below sizeof sun_path so that at least one zero from the memset ends the
    // path. With the 108 bytes Linux gives sun_path, 107 characters fit and 108 are refused.
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.data(), path.size());
    return true;
}

// The private folder of the fallback: ours alone, or refused.
bool private_folder(const std::string& dir, std::string* why)
{
    // A folder left by an earlier run (EEXIST) is accepted here, so the owner and mode checks
    // below must run in both cases.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        if (why) *why = "cannot make " + dir + ": " + err_text(errno);
        return false;
    }
    struct stat st {};
    // lstat looks at a symbolic link itself, so a link fails S_ISDIR even when it points to a
    // suitable folder. The mask 077 covers group and others: mode 0700 gives 0 and passes, 0750
    // gives 050 and is refused.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0) {
        if (why) *why = dir + " is not a folder of this user alone";
        return false;
    }
    return true;
}

} // namespace

std::string Resolve_Socket_Path(const std::string& name, std::string* why)
{
    if (name.empty()) {
        if (why) *why = "no name";
        return {};
    }
    if (name.front() == '/') return name;
    // A slash or a dot name could lead out of the folder that is put in front of the name below.
    if (name.find('/') != std::string::npos || name == "." || name == "..") {
        if (why) *why = "a server name is a plain name or an absolute path: " + name;
        return {};
    }
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    if (run && run[0] == '/') return std::string(run) + "/" + name;
    const char* tmp = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored, as a relative XDG_RUNTIME_DIR is above. With no usable
    // variable, user 1000 gets /tmp/vadoz-1000/ plus the name.
    const std::string dir =
        std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/vadoz-" + std::to_string(::getuid());
    if (!private_folder(dir, why)) return {};
    return dir + "/" + name;
}

Companion_Settings Read_Companion_Settings(const platform::IniFile* ini, const Log_Fn& log_in)
{
    const Log_Fn log = log_in ? log_in : Log_Fn([](const std::string& t) { ErrMsg::Log_Trace(t); });
    Companion_Settings s;
    std::string message, server = Default_Server_Name;
    if (ini) {
        message = ini->ReadString(Settings_Section, Message_Key, "");
        server = ini->ReadString(Settings_Section, Server_Key, Default_Server_Name);
    }
    if (!message.empty()) {
        // The check comes before std::stoul, so the conversion cannot throw and the result lies
        // between 100000 and 999999. "012345" is refused for its leading zero.
        const bool six_digits = message.size() == 6 && message[0] != '0' &&
                                message.find_first_not_of("0123456789") == std::string::npos;
        if (six_digits) s.Message = static_cast<uint32_t>(std::stoul(message));
        else
            log("Companion link: [Companion] Message=" + message + " is not six decimal digits; " +
                std::to_string(Default_Message) + " is used");
    }
    std::string why;
    s.Server_Path = Resolve_Socket_Path(server, &why);
    if (s.Server_Path.empty()) log("Companion link: no server of its own (" + why + ")");
    s.Companion_Path = Resolve_Socket_Path(Companion_Server_Name, &why);
    if (s.Companion_Path.empty()) log("Companion link: the companion cannot be reached (" + why + ")");
    return s;
}

Tolvo_Endpoint::Tolvo_Endpoint(Companion_Settings settings, Log_Fn log)
    : settings_(std::move(settings)), log_(std::move(log))
{
    if (!log_) log_ = [](const std::string& text) { ErrMsg::Log_Trace(text); };
}

// close_client erases the entry it is given, so each pass takes the first one again, and
// Client_Closed still runs if it is set. The descriptor of the lock goes last, because closing it
// releases the lock.
Tolvo_Endpoint::~Tolvo_Endpoint()
{
    while (!clients_.empty()) close_client(clients_.begin()->first);
    if (listen_fd_ >= 0) {
        ::close(listen_fd_);
        // Removed while the lock is still held, so no other instance's socket is taken away.
        ::unlink(settings_.Server_Path.c_str());
    }
    if (lock_fd_ >= 0) ::close(lock_fd_);
}

// Calling it again while listening changes nothing and returns true. Both member descriptors are
// set only after every step has succeeded, so a failed call leaves the object not listening and
// Notify still usable.
bool Tolvo_Endpoint::Listen()
{
    if (listen_fd_ >= 0) return true;
    const std::string& path = settings_.Server_Path;
    sockaddr_un addr{};
    if (!fill_address(path, addr)) {
        log_("Companion link: no server of its own (socket name \"" + path + "\" empty or too long)");
        return false;
    }
    // The lock file tells a live server from a stale socket file left by a program that
    // ended without removing it: only the holder of the lock may replace the socket.
    const std::string lock_path = path + ".lock";
    // O_CLOEXEC matters for the lock: a flock belongs to the open file, and a started child
    // program that inherited the descriptor would keep it held after this program ends.
    const int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_fd < 0) {
        log_("Companion link: cannot open " + lock_path + ": " + err_text(errno) + "; no server of its own");
        return false;
    }
    // LOCK_NB makes a held lock fail at once instead of blocking the caller until the other
    // instance exits.
    if (::flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        ::close(lock_fd);
        log_("Companion link: another instance listens on " + path + " (" + err_text(e) +
             "); this one goes on without a server");
        return false;
    }
    struct stat st {};
    // bind fails while anything exists under this name, so an old socket has to go first. Anything
    // that is not a socket is left in place and ends the attempt.
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            ::close(lock_fd);
            log_("Companion link: " + path + " exists and is no socket; no server of its own");
            return false;
        }
        ::unlink(path.c_str());
    }
    // Non-blocking, because Accept_Pending keeps accepting until the queue is empty and would
    // otherwise hang in its last accept4.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // The socket file takes the socket's mode when it is bound: user-only from the start,
    // whatever the umask, with no moment in which another user could connect.
    if (fd < 0 || ::fchmod(fd, 0600) != 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 8) != 0) {
        const int e = errno;
        if (fd >= 0) ::close(fd);
        ::close(lock_fd);
        log_("Companion link: cannot listen on " + path + ": " + err_text(e) + "; no server of its own");
        return false;
    }
    listen_fd_ = fd;
    lock_fd_ = lock_fd;
    return true;
}

void Tolvo_Endpoint::Accept_Pending()
{
    if (listen_fd_ < 0) return;
    for (;;) {
        // The flags are passed here because on Linux an accepted socket does not inherit them from
        // the listener; Read_Client relies on non-blocking reads to stop.
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                log_("Companion link: accept failed: " + err_text(errno));
            return;
        }
        // The connection is accepted and then closed, since one left in the queue would keep the
        // listener readable and wake the caller again and again.
        if (clients_.size() >= Max_Clients) {
            ::close(fd);
            log_("Companion link: too many connections, one refused");
            continue;
        }
        // Each connection has its own reader, so a partial frame of one client never mixes with
        // bytes of another. The entry exists before Client_Opened runs, so the hook may already
        // rely on it.
        clients_[fd] = std::make_unique<Client>(Client{fd, Frame_Reader(settings_.Message, log_)});
        if (Client_Opened) Client_Opened(fd);
    }
}

// The hook runs while the descriptor is still open, and the entry is gone before close frees the
// number for reuse. The Client is destroyed here, so a caller holding a reference to it must not
// touch it afterwards.
void Tolvo_Endpoint::close_client(int fd)
{
    auto it = clients_.find(fd);
    if (it == clients_.end()) return;
    if (Client_Closed) Client_Closed(fd);
    clients_.erase(it);
    ::close(fd);
}

void Tolvo_Endpoint::dispatch(const Frame& f)
{
    switch (f.WParam) {
    case Go_Offline:
    case Bring_To_Front:
    case Close_Program:
    case Show_Program:
        break;
    default:
        log_("Companion link: command " + std::to_string(f.WParam) + " ignored");
        return;
    }
    if (!handler_) return;
    // An exception leaving this function would skip the reset of busy in Read_Client, and that
    // client would never be read again.
    try {
        handler_(f.WParam);
    } catch (const std::exception& e) {
        log_("Companion link: command " + std::to_string(f.WParam) + " failed: " + e.what());
    } catch (...) {
        log_("Companion link: command " + std::to_string(f.WParam) + " failed: unknown exception");
    }
}

void Tolvo_Endpoint::Read_Client(int fd)
{
    auto it = clients_.find(fd);
    // A handler may call Notify, whose wait can lead back here; the busy test keeps a nested call
    // from reading the same connection and handling later frames before the current one is done.
    if (it == clients_.end() || it->second->busy) return;
    Client& c = *it->second;   // stays in the map while busy: nothing else closes it
    uint8_t buf[256];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Everything received so far is handled; the connection stays open and a partial frame
            // waits in the reader.
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            log_("Companion link: receive failed: " + err_text(errno));
            c.reader.Finish();
            close_client(fd);
            return;
        }
        if (n == 0) {
            c.reader.Finish();
            close_client(fd);
            return;
        }
        const auto items = c.reader.Feed(buf, static_cast<size_t>(n));
        for (const auto& item : items) {
            if (item.Companion) {
                c.busy = true;
                dispatch(item.frame);
                c.busy = false;
            }
            // Every complete frame is answered, an ignored one too: its sender must not
            // wait for an answer that never comes.
            if (::send(fd, &Ack_Byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) {
                // MSG_NOSIGNAL turns a vanished peer into an error here instead of a SIGPIPE,
                // which by default ends the program.
                log_("Companion link: acknowledgement not sent: " + err_text(errno));
                close_client(fd);
                return;
            }
        }
    }
}

short Tolvo_Endpoint::poll_once(int limit_ms, int extra)
{
    std::vector<pollfd> fds;
    if (extra >= 0) fds.push_back({extra, POLLIN, 0});
    if (listen_fd_ >= 0) fds.push_back({listen_fd_, POLLIN, 0});
    // A busy client is left out because Read_Client would return without reading it, so its
    // waiting bytes would make every poll return at once.
    for (const auto& [fd, c] : clients_)
        if (!c->busy) fds.push_back({fd, POLLIN, 0});
    if (fds.empty()) return 0;
    const int n = ::poll(fds.data(), fds.size(), limit_ms);
    // A timeout and an interrupted poll both give 0; Notify then works out the remaining time and
    // polls again.
    if (n <= 0) return 0;
    short extra_events = 0;
    for (const auto& p : fds) {
        if (p.revents == 0) continue;
        if (p.fd == extra) extra_events = p.revents;
        else if (p.fd == listen_fd_) Accept_Pending();
        else Read_Client(p.fd);
    }
    // This can be POLLHUP or POLLERR without POLLIN; any non-zero value sends Notify to recv,
    // which finds out what happened. It is 0 when only the own server had work.
    return extra_events;
}

void Tolvo_Endpoint::Serve(int limit_ms)
{
    // One pass only: it returns after the first batch of work, and at once when there is nothing
    // to poll.
    poll_once(limit_ms, -1);
}

Tolvo_Endpoint::Notify_Result Tolvo_Endpoint::Notify(uint32_t wparam, uint32_t lparam)
{
    sockaddr_un addr{};
    if (!fill_address(settings_.Companion_Path, addr)) return Notify_Result::No_Companion;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        log_("Companion link: no socket for the companion: " + err_text(errno));
        return Notify_Result::No_Companion;
    }
    // Closes the descriptor on every return below, after the return value and any log text have
    // been made.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // No socket file, or one nobody listens on: there is no companion.
        if (errno == ENOENT || errno == ECONNREFUSED || errno == ENOTDIR) return Notify_Result::No_Companion;
        // Other errors, such as a full connection queue, do not show that the companion is absent,
        // so the result differs from No_Companion.
        log_("Companion link: cannot reach the companion: " + err_text(errno));
        return Notify_Result::No_Acknowledgement;
    }
    const auto frame = Pack_Frame(Frame{settings_.Message, wparam, lparam});
    // A new local connection takes a few bytes at once.
    if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size())) {
        log_("Companion link: the companion did not take the message: " + err_text(errno));
        return Notify_Result::No_Acknowledgement;
    }
    // The deadline is fixed once, so serving commands does not extend the wait: with 2000 ms, a
    // command that takes 500 ms leaves at most 1500 ms for the next poll.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings_.Ack_Limit_Ms);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            log_("Companion link: no acknowledgement from the companion within " +
                 std::to_string(settings_.Ack_Limit_Ms) + " ms");
            return Notify_Result::No_Acknowledgement;
        }
        if (poll_once(static_cast<int>(left), fd) == 0) continue;
        uint8_t ack = 0;
        const ssize_t n = ::recv(fd, &ack, 1, 0);
        if (n == 1) return Notify_Result::Acknowledged;
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        log_("Companion link: the companion closed the connection without acknowledging");
        return Notify_Result::No_Acknowledgement;
    }
}

} // namespace tolvo
