// A loopback TCP port nobody listens on at the moment (the kernel's choice), for a test
// server or a connection that must be refused; and a socket listening on such a port.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

inline int free_port()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// A socket listening on a free loopback port, closed with the object: the peer a link test
// accepts from and then treats as the test says.
struct Loopback_Listener {
    Loopback_Listener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 4);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Loopback_Listener() { ::close(fd); }
    Loopback_Listener(const Loopback_Listener&) = delete;
    Loopback_Listener& operator=(const Loopback_Listener&) = delete;
    int accept_one() { return ::accept(fd, nullptr, nullptr); }
    int fd;
    int port;
};

} // namespace testsupport
