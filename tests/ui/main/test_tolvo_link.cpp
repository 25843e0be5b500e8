// The companion link in the running program: commands arriving through the event loop act
// on the main window, and the wait for the companion's acknowledgement runs no event loop
// (only frames on the program's own server are handled meanwhile).
#include "main/Tolvo_Link.h"
#include "tests/support/Temp_Dir.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

sockaddr_un address_of(const std::string& path)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.data(), path.size());
    return a;
}

int connect_to(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un a = address_of(path);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void send_frame(int fd, uint32_t msg, uint32_t wparam)
{
    const auto f = tolvo::Pack_Frame(tolvo::Frame{msg, wparam, 0});
    ASSERT_EQ(::send(fd, f.data(), f.size(), MSG_NOSIGNAL), 12);
}

bool readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

// Runs the event loop until done() holds; the limit is a safety net only.
bool run_until(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string ack_of(int fd)
{
    char c = 0;
    return ::recv(fd, &c, 1, 0) == 1 ? std::string(1, c) : "none";
}

struct Link_Rig {
    testsupport::Temp_Dir dir;
    std::vector<std::string> log;
    tolvo::Companion_Settings settings(int ack_limit_ms = tolvo::Default_Ack_Limit_Ms) const
    {
        tolvo::Companion_Settings s;
        s.Server_Path = (dir / "own").string();
        s.Companion_Path = (dir / "Tolvo_Notify").string();
        s.Ack_Limit_Ms = ack_limit_ms;
        return s;
    }
    tolvo::Log_Fn log_fn()
    {
        return [this](const std::string& t) { log.push_back(t); };
    }
};

TEST(TolvoLink, CompanionCommandsActOnTheMainWindowThroughTheEventLoop)
{
    Link_Rig rig;
    QWidget window, other;
    window.setObjectName("Main_F");
    other.show();
    int offline = 0;
    bool visible_right_after_close = false;
    Tolvo_Link link(rig.settings(), nullptr, rig.log_fn());
    auto commands = Tolvo_Window_Commands(&window, [&] { ++offline; });
    link.Set_Handler([&](uint32_t w) {
        commands(w);
        if (w == tolvo::Close_Program) visible_right_after_close = window.isVisible();
    });
    ASSERT_TRUE(link.Listen());
    const int fd = connect_to(rig.settings().Server_Path);
    ASSERT_GE(fd, 0);
    const uint32_t M = rig.settings().Message;

    send_frame(fd, M, tolvo::Show_Program);
    ASSERT_TRUE(run_until([&] { return readable(fd); }));
    EXPECT_EQ(ack_of(fd), "\x06");
    EXPECT_TRUE(window.isVisible());

    other.activateWindow();
    ASSERT_TRUE(run_until([&] { return QApplication::activeWindow() == &other; }));
    send_frame(fd, M, tolvo::Bring_To_Front);
    ASSERT_TRUE(run_until([&] { return readable(fd); }));
    EXPECT_EQ(ack_of(fd), "\x06");
    EXPECT_TRUE(run_until([&] { return QApplication::activeWindow() == &window; }));

    send_frame(fd, M, tolvo::Go_Offline);
    ASSERT_TRUE(run_until([&] { return readable(fd); }));
    EXPECT_EQ(ack_of(fd), "\x06");
    EXPECT_EQ(offline, 1);

    // Closing goes through the event loop, as a posted close does: not inside the handler.
    send_frame(fd, M, tolvo::Close_Program);
    ASSERT_TRUE(run_until([&] { return readable(fd); }));
    EXPECT_EQ(ack_of(fd), "\x06");
    EXPECT_TRUE(visible_right_after_close);
    EXPECT_TRUE(run_until([&] { return !window.isVisible(); }));
    EXPECT_EQ(offline, 1);
    ::close(fd);
    EXPECT_TRUE(rig.log.empty()) << testing::PrintToString(rig.log);
}

// A companion that never acknowledges: the wait takes frames on the program's own server
// (already waiting there before it started) and nothing else; queued work runs after it.
TEST(TolvoLink, WaitForTheCompanionHandlesOwnFramesAndRunsNoEventLoop)
{
    Link_Rig rig;
    const auto s = rig.settings(100);
    const int hung = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un a = address_of(s.Companion_Path);
    ASSERT_EQ(::bind(hung, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(hung, 4), 0);   // connections wait in its queue, never answered

    Tolvo_Link link(s, nullptr, rig.log_fn());
    std::vector<std::string> events;
    bool waiting = false;
    link.Set_Handler([&](uint32_t w) { events.push_back((waiting ? "in wait: command " : "command ") + std::to_string(w)); });
    ASSERT_TRUE(link.Listen());
    const int fd = connect_to(s.Server_Path);
    ASSERT_GE(fd, 0);
    send_frame(fd, s.Message, tolvo::Show_Program);
    QTimer::singleShot(0, [&] { events.push_back(waiting ? "in wait: queued work" : "queued work"); });

    waiting = true;
    const auto r = link.Notify_Tolvo();
    waiting = false;
    EXPECT_EQ(r, tolvo::Tolvo_Endpoint::Notify_Result::No_Acknowledgement);
    EXPECT_EQ(events, std::vector<std::string>{"in wait: command 7"});
    ASSERT_TRUE(readable(fd));
    EXPECT_EQ(ack_of(fd), "\x06");

    ASSERT_TRUE(run_until([&] { return events.size() == 2; }));
    EXPECT_EQ(events.back(), "queued work");
    // The connection taken during the wait is watched by the event loop afterwards.
    send_frame(fd, s.Message, tolvo::Bring_To_Front);
    ASSERT_TRUE(run_until([&] { return readable(fd); }));
    EXPECT_EQ(ack_of(fd), "\x06");
    EXPECT_EQ(events.back(), "command 2");
    ::close(fd);
    ::close(hung);
}

} // namespace
