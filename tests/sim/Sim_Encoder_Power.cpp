#include "tests/sim/Sim_Encoder_Power.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace sim {

namespace {
// The descriptor the handler counts the signals on; -1 while no switch is installed.
std::atomic<int> g_signals_fd{-1};

void count_signal(int)
{
    const int saved = errno;
    const int fd = g_signals_fd.load();
    const uint64_t one = 1;
    if (fd >= 0) [[maybe_unused]] ssize_t r = ::write(fd, &one, sizeof one);
    errno = saved;
}
} // namespace

Encoder_Power_Signal::Encoder_Power_Signal(Sim_Drive& drive, Sim_Encoder& encoder)
    : drive_(drive), encoder_(encoder), signals_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      stop_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    g_signals_fd = signals_fd_;
    struct sigaction sa {};
    sa.sa_handler = count_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(kSignal, &sa, &before_);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, kSignal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    thread_ = std::thread([this] { run(); });
}

Encoder_Power_Signal::~Encoder_Power_Signal()
{
    ::sigaction(kSignal, &before_, nullptr);
    g_signals_fd = -1;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t r = ::write(stop_fd_, &one, sizeof one);
    if (thread_.joinable()) thread_.join();
    ::close(signals_fd_);
    ::close(stop_fd_);
}

void Encoder_Power_Signal::run()
{
    for (;;) {
        pollfd p[2] = {{signals_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (p[1].revents & POLLIN) return;
        uint64_t n = 0;
        if (::read(signals_fd_, &n, sizeof n) != ssize_t(sizeof n)) continue;
        // Signals in quick succession each switch once, in turn.
        for (; n > 0; --n) {
            bool on = false;
            {
                std::lock_guard lk(drive_.lock());
                encoder_.set_power(!encoder_.powered());
                on = encoder_.powered();
            }
            std::printf("encoder power %s\n", on ? "on" : "off");
            std::fflush(stdout);
        }
    }
}

} // namespace sim
