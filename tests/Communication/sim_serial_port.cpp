// The serial-port layer on pseudo-terminals, the port numbers, and port discovery.
#include "Communication/Comm_Settings.h"
#include "Communication/SerialPortInfo.h"
#include "platform/SerialPort.h"
#include "tests/Communication/comm_test_util.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/support/Test_Sync.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct Pty {
    Pty()
    {
        char name[128];
        termios tio{};
        ::cfmakeraw(&tio);
        ::openpty(&master, &slave, name, &tio, nullptr);
        path = name;
    }
    ~Pty()
    {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
    int master = -1, slave = -1;
    std::string path;
};

TEST(SerialPort, PortNumbersAndPaths)
{
    const struct {
        int n;
        const char* path;
    } rule[] = {{1, "/dev/ttyS0"}, {12, "/dev/ttyS11"}, {100, "/dev/ttyUSB0"}, {203, "/dev/ttyACM3"}};
    for (const auto& r : rule) {
        EXPECT_EQ(platform::port_path(r.n), r.path);
        EXPECT_EQ(platform::port_number_for_path(r.path), r.n);
    }
    EXPECT_EQ(platform::port_path(0), "");
    EXPECT_EQ(platform::port_path(400), "");
    EXPECT_EQ(platform::port_number_for_path("/dev/lp0"), -1);
    platform::register_port_path(400, "/dev/pts/77");
    EXPECT_EQ(platform::port_path(400), "/dev/pts/77");
    EXPECT_EQ(platform::port_number_for_path("/dev/pts/77"), 400);
    platform::unregister_port_path(400);
    EXPECT_EQ(platform::port_path(400), "");
}

TEST(SerialPort, OpenSettingsAndExclusiveUse)
{
    Pty pty;
    platform::register_port_path(410, pty.path);
    platform::SerialPort p;
    ASSERT_TRUE(p.open(410));
    EXPECT_TRUE(p.set_line({2000000, 8, 'N', 2}));
    EXPECT_TRUE(p.set_line({9600, 7, 'E', 1}));
    EXPECT_FALSE(p.set_line({1234567, 8, 'N', 1}));
    EXPECT_EQ(p.last_error(), platform::SERIAL_ERR_INVALID_PARAMETER);
    {
        platform::SerialPort second;
        EXPECT_FALSE(second.open(410));
        EXPECT_EQ(second.last_error(), platform::SERIAL_ERR_ACCESS_DENIED);
        EXPECT_EQ(second.last_error_text(), "Access is denied.");
        EXPECT_FALSE(second.is_open());
    }
    platform::SerialPort none;
    EXPECT_FALSE(none.open_path("/dev/vadoz-none"));
    EXPECT_EQ(none.last_error(), platform::SERIAL_ERR_FILE_NOT_FOUND);
    platform::unregister_port_path(410);
}

namespace {
size_t open_descriptors()
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}
} // namespace

// A held port is refused to every further opener, whoever runs the program (root is not
// exempt from the lock as it is from the exclusive mode); a refused open leaves no
// descriptor behind, and closing the holder frees the port.
TEST(SerialPort, HeldPortIsRefusedUntilClosed)
{
    Pty pty;
    platform::SerialPort holder;
    ASSERT_TRUE(holder.open_path(pty.path));
    const size_t fds = open_descriptors();
    for (int attempt = 0; attempt < 3; ++attempt) {
        platform::SerialPort other;
        EXPECT_FALSE(other.open_path(pty.path));
        EXPECT_EQ(other.last_error(), platform::SERIAL_ERR_ACCESS_DENIED);
        EXPECT_FALSE(other.is_open());
        EXPECT_EQ(open_descriptors(), fds);
    }
    // The refused openers did not disturb the holder's use of the port.
    ASSERT_EQ(::write(pty.master, "x", 1), 1);
    holder.set_timeouts({0, 0, 1000, 0, 0});
    uint8_t b = 0;
    size_t got = 0;
    EXPECT_TRUE(holder.read(&b, 1, got));
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(b, 'x');

    holder.close();
    platform::SerialPort next;
    EXPECT_TRUE(next.open_path(pty.path));
    platform::SerialPort after;
    EXPECT_FALSE(after.open_path(pty.path));
    next.close();
    EXPECT_TRUE(after.open_path(pty.path));
}

// The exclusive mode refuses an ordinary user before any lock is tried (EBUSY at the open);
// that refusal gives the same number. Root passes the exclusive mode, so as root the
// ordinary user is played by a child process.
TEST(SerialPort, ExclusiveModeRefusalIsAccessDenied)
{
    Pty pty;
    platform::SerialPort holder;
    ASSERT_TRUE(holder.open_path(pty.path));
    if (::geteuid() != 0) {
        platform::SerialPort other;
        EXPECT_FALSE(other.open_path(pty.path));
        EXPECT_EQ(other.last_error(), platform::SERIAL_ERR_ACCESS_DENIED);
        return;
    }
    ASSERT_EQ(::chmod(pty.path.c_str(), 0666), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
        // Only the exclusive mode stands in the way now.
        const int fd = ::open(pty.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0 || errno != EBUSY) ::_exit(91);
        platform::SerialPort other;
        if (other.open_path(pty.path)) ::_exit(92);
        ::_exit(other.last_error());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), platform::SERIAL_ERR_ACCESS_DENIED);
}

TEST(SerialPort, ReadTimeouts)
{
    Pty pty;
    platform::SerialPort p;
    ASSERT_TRUE(p.open_path(pty.path));
    uint8_t buf[16];
    size_t got = 99;

    // Nothing comes: the total time-out ends the read without an error.
    p.set_timeouts({0, 0, 20, 0, 0});
    EXPECT_TRUE(p.read(buf, 4, got));
    EXPECT_EQ(got, 0u);

    // Bytes waiting are counted, then read; fewer than asked end on the interval.
    ASSERT_EQ(::write(pty.master, "abc", 3), 3);
    size_t waiting = 0;
    // The terminal passes bytes on in its own time: wait (bounded) until all are there.
    testsupport::eventually([&] { return !p.bytes_waiting(waiting) || waiting >= 3; });
    EXPECT_EQ(waiting, 3u);
    p.set_timeouts({10, 0, 0, 0, 0});
    EXPECT_TRUE(p.read(buf, 8, got));
    EXPECT_EQ(got, 3u);

    // Purge drops what waits.
    ASSERT_EQ(::write(pty.master, "xyz", 3), 3);
    testsupport::eventually([&] { return !p.bytes_waiting(waiting) || waiting >= 3; });
    ASSERT_EQ(waiting, 3u);
    EXPECT_TRUE(p.purge(true, true));
    p.set_timeouts({0, 0, 10, 0, 0});
    EXPECT_TRUE(p.read(buf, 3, got));
    EXPECT_EQ(got, 0u);
}

TEST(SerialPort, HangUpIsDeviceGone)
{
    Pty pty;
    platform::SerialPort p;
    ASSERT_TRUE(p.open_path(pty.path));
    ::close(pty.slave);
    pty.slave = -1;
    ::close(pty.master);
    pty.master = -1;
    uint8_t b[4];
    size_t got = 0;
    p.set_timeouts({0, 0, 50, 0, 0});
    EXPECT_FALSE(p.read(b, 4, got));
    EXPECT_EQ(p.last_error(), platform::SERIAL_ERR_GEN_FAILURE);
    size_t w = 0;
    EXPECT_FALSE(p.bytes_waiting(w));
    EXPECT_EQ(p.last_error(), platform::SERIAL_ERR_GEN_FAILURE);
    EXPECT_FALSE(p.write(b, 4, w));
    EXPECT_EQ(p.last_error(), platform::SERIAL_ERR_GEN_FAILURE);
}

// ---- discovery ----
class PortInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        const uint16_t vid = Comm_Settings::Drive_USB_VID(), pid = Comm_Settings::Drive_USB_PID();
        ports = {
            {"/dev/ttyS0", "Motherboard port", false, 0, 0},
            {"/dev/ttyACM6", "Drive port", true, vid, pid},
            {"/dev/ttyUSB3", "Bridge", true, 0x10C4, 0xEA60},
            {"/dev/lp0", "Printer", false, 0, 0},
        };
        SerialPortInfo::Set_Enumerator([this](std::vector<SerialPortInfo::Port_Desc>& out) {
            out = ports;
            return true;
        });
    }
    void TearDown() override
    {
        SerialPortInfo::Set_Enumerator({});
        SerialPortInfo::Set_Sys_Root("");
    }
    std::vector<SerialPortInfo::Port_Desc> ports;
    SerialPortInfo info;
};

TEST_F(PortInfo, ListsByKind)
{
    std::vector<ST_PORT_DATA> l;
    ASSERT_TRUE(info.Get_Port_List(l, 4));
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].nPort, 206);
    EXPECT_EQ(l[0].Text, "[COM206] Drive port");
    EXPECT_EQ(l[0].nKind, 4);
    ASSERT_TRUE(info.Get_Port_List(l, 0));
    EXPECT_EQ(l.size(), 3u);   // the printer has no port number
    EXPECT_EQ(l[0].nKind, 0);
    ASSERT_TRUE(info.Get_Port_List_By_Type(l, 3));
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].nPort, 206);
    ASSERT_TRUE(info.Get_Port_List_By_Type(l, 2));
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].nPort, 103);
    ASSERT_TRUE(info.Get_Port_List_By_Type(l, 4));
    EXPECT_TRUE(l.empty());

    std::vector<int> n;
    ASSERT_TRUE(info.Get_Port_Numbers(n, false, ""));
    ASSERT_TRUE(info.Get_Port_Numbers(n, false, ""));
    EXPECT_EQ(n.size(), 6u);   // appended twice
    n.clear();
    ASSERT_TRUE(info.Get_Port_Numbers(n, true, "Bridge"));
    EXPECT_EQ(n, std::vector<int>{103});
    ASSERT_TRUE(info.Get_Present_Ports(n));
    EXPECT_EQ(n.size(), 3u);
    SerialPortInfo::Set_Enumerator([](auto&) { return false; });
    EXPECT_FALSE(info.Get_Port_List(l, 0));
}

TEST_F(PortInfo, ReenumerateThroughTheDeviceTree)
{
    commtest::Log_Env log;
    namespace fs = std::filesystem;
    const fs::path root = log.dir.path() / "sys";
    const fs::path usb = root / "devices" / "usb1" / "1-1";
    fs::create_directories(usb / "1-1:1.0" / "ttyACM6");
    testsupport::write_bytes(usb / "idVendor", "xxxx\n");
    testsupport::write_bytes(usb / "authorized", "1\n");
    fs::create_directories(root / "class" / "tty" / "ttyACM6");
    fs::create_directory_symlink(usb / "1-1:1.0", root / "class" / "tty" / "ttyACM6" / "device");
    SerialPortInfo::Set_Sys_Root(root.string());
    SerialPortInfo::nReappearTimeoutMs = 50;

    EXPECT_TRUE(info.ReenumeratorDevice(1));    // not the drive's adapter
    EXPECT_TRUE(info.ReenumeratorDevice(55));   // not present
    EXPECT_TRUE(info.ReenumeratorDevice(206));
    EXPECT_EQ(testsupport::read_bytes(usb / "authorized"), "1");   // disabled, then enabled again

    fs::remove(root / "class" / "tty" / "ttyACM6" / "device");
    EXPECT_FALSE(info.ReenumeratorDevice(206));   // its state cannot be read
}

} // namespace
