// vadoz_drive_sim as a person runs it: SIGTERM or SIGINT ends it in every mode, also while
// it streams into a port whose reader stopped reading and when its parent started it with
// the signal blocked; a file an option names is read only when it is a regular file, a
// named pipe, a folder or a device being refused in words at once with exit code 2. SIGUSR2
// makes the drive fall silent while its clock runs on, so a jog stops by the drive's
// communication time-out; a Kip with modules serves its files over FTP on the port it
// prints, and on HLLT streams while P3.008 holds 0xFFFF the channel configuration uploaded
// to it last, the program's default one before any upload; --link gives the terminal a fixed path that a drive started again serves on and
// that is gone once it ends, and replaces nothing of anybody else's; --help names the mode
// for each of the add dialog's TCP choices.
#include "platform/FtpClient.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Scope_Stream.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <ostream>
#include <sstream>
#include <pthread.h>
#include <string>
#include <tuple>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace sim_program_test {
namespace {

using testsupport::Peer_Process;
using Limit = Peer_Process::Limit;

// Safety nets, not measures: the stop itself takes a fraction of a second, and each test
// prints the time it took.
constexpr Limit kReady{30000};
constexpr Limit kStopBound{30000};

// What the far end does before the signal comes.
enum class Reader {
    None,              // nobody opens the port
    Pty_Stalls,        // opens the pseudo-terminal and never reads it
    Pty_Runs_Asks,     // starts the family's scope (P3.008 = 4), stops reading, sends a request
    Tcp_Stalls,        // connects and never reads
    Tcp_Runs_Stalls,   // connects, starts the configured stream (P3.008 = 0xFFFF), never reads
};

struct Stop_Case {
    const char* name;
    std::vector<std::string> args;
    Reader reader = Reader::None;
    int signal = SIGTERM;
    bool spawned_blocked = false;   // the parent starts it with SIGTERM and SIGINT blocked
};

void PrintTo(const Stop_Case& c, std::ostream* os) { *os << c.name; }

// A write of P3.008 (two registers, low word first) in RTU with its check code.
std::vector<uint8_t> write_run_command(int32_t v)
{
    const uint32_t u = uint32_t(v);
    std::vector<uint8_t> f{1, 0x10, 0x03, 0x10, 0, 2, 4, uint8_t(u >> 8), uint8_t(u), uint8_t(u >> 24),
                           uint8_t(u >> 16)};
    const uint16_t c = sim::crc16(f.data(), f.size());
    f.push_back(uint8_t(c));
    f.push_back(uint8_t(c >> 8));
    return f;
}

std::vector<uint8_t> read_two_registers()
{
    std::vector<uint8_t> f{1, 0x03, 0x00, 0x00, 0x00, 0x02};
    const uint16_t c = sim::crc16(f.data(), f.size());
    f.push_back(uint8_t(c));
    f.push_back(uint8_t(c >> 8));
    return f;
}

// The program's pseudo-terminal opened as a link opens it, raw; -1 when it cannot be.
int open_raw_pty(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    return fd;
}

// The far end of the program's port, which never reads what the drive sends.
class Stalled_Reader {
public:
    ~Stalled_Reader()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    ::testing::AssertionResult open_pty(const std::string& path)
    {
        fd_ = open_raw_pty(path);
        if (fd_ < 0) return ::testing::AssertionFailure() << "cannot open " << path;
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult connect_tcp(const std::string& host_port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // A small receive buffer, so the drive's side fills soon after ours.
        const int small = 4096;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(std::stoi(host_port.substr(host_port.find(':') + 1))));
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return ::testing::AssertionFailure() << "cannot connect to " << host_port;
        socklen_t len = sizeof ours_;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&ours_), &len);
        drive_ = a;
        return ::testing::AssertionSuccess();
    }
    const sockaddr_in& drive() const { return drive_; }
    const sockaddr_in& ours() const { return ours_; }
    void send(const std::vector<uint8_t>& b)
    {
        ASSERT_EQ(::write(fd_, b.data(), b.size()), ssize_t(b.size()));
    }
    // Bytes the drive sent that wait unread on our side.
    int waiting() const
    {
        int n = 0;
        return ::ioctl(fd_, FIONREAD, &n) == 0 ? n : 0;
    }

private:
    int fd_ = -1;
    sockaddr_in drive_{}, ours_{};
};

// Bytes our side holds unread once the drive's stream outran us: the pseudo-terminal's
// line buffer (4 KiB) nearly full, or the small socket buffer well taken.
constexpr int kPtyBacklog = 4000;
constexpr int kTcpBacklog = 2048;
// The drive's own side of the port fills after ours: it counts as full once what the
// program has written into the pseudo-terminal, or what its end of the connection holds
// unsent, stays the same over this spell, many times the stream's period and the 50 ms its
// writer waits for room. Only the check that the test fails without the
// stop's mend leans on it: a machine too busy to fill the port in time sends the signal
// earlier, which the mended program takes all the same.
constexpr std::chrono::milliseconds kStalledSpell{250};

// Bytes the program has written with write() so far (its /proc io count).
long long written_by(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long v = 0;
    while (in >> key >> v)
        if (key == "wchar:") return v;
    return -1;
}

// Bytes the drive's end of our connection holds unsent (its tx_queue in /proc/net/tcp).
long long unsent_by_drive(const sockaddr_in& drive, const sockaddr_in& ours)
{
    std::ifstream in("/proc/net/tcp");
    std::string row;
    char local[32], remote[32];
    std::snprintf(local, sizeof local, "%08X:%04X", unsigned(drive.sin_addr.s_addr), unsigned(ntohs(drive.sin_port)));
    std::snprintf(remote, sizeof remote, "%08X:%04X", unsigned(ours.sin_addr.s_addr), unsigned(ntohs(ours.sin_port)));
    while (std::getline(in, row)) {
        std::istringstream f(row);
        std::string slot, l, r, state, queues;
        if (!(f >> slot >> l >> r >> state >> queues) || l != local || r != remote) continue;
        return std::stoll(queues.substr(0, queues.find(':')), nullptr, 16);
    }
    return -1;
}

// A readiness test: true once `value` has stayed the same for kStalledSpell while `enough`
// holds.
class Stalled {
public:
    bool operator()(bool enough, long long value)
    {
        const auto now = std::chrono::steady_clock::now();
        if (!enough || value != last_) {
            last_ = value;
            since_ = now;
            return false;
        }
        return now - since_ >= kStalledSpell;
    }

private:
    long long last_ = -1;
    std::chrono::steady_clock::time_point since_{};
};

// The program, started the way the case says.
std::unique_ptr<Peer_Process> start_program(const Stop_Case& c)
{
    std::vector<std::string> argv{VADOZ_DRIVE_SIM_PATH};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    if (!c.spawned_blocked) return std::make_unique<Peer_Process>(argv);
    // A child inherits the signal mask of the thread that starts it.
    sigset_t set, old;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, &old);
    auto p = std::make_unique<Peer_Process>(argv);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return p;
}

class DriveProgramStops : public ::testing::TestWithParam<Stop_Case> {
protected:
    testsupport::Temp_Dir dir;
};

TEST_P(DriveProgramStops, OnTheSignalWithinItsBound)
{
    Stop_Case c = GetParam();
    for (auto& a : c.args)
        if (a == "@config") {
            // Two channels at 20 kHz, 320 rows a frame.
            a = (dir / "MyScopeConfig.csv").string();
            testsupport::write_bytes(a, "3,2,0x27,320\n1,0,0,0x100,int16\n2,0,0,0x101,int32\n");
        }
    auto program = start_program(c);
    Peer_Process& p = *program;
    std::string line;
    ASSERT_TRUE(p.wait_line(line, kReady));

    Stalled_Reader far;
    switch (c.reader) {
    case Reader::None: break;
    case Reader::Pty_Stalls:
    case Reader::Pty_Runs_Asks: {
        ASSERT_TRUE(far.open_pty(line));
        if (c.reader == Reader::Pty_Runs_Asks) far.send(write_run_command(4));
        Stalled stalled;
        ASSERT_TRUE(p.wait_until([&] { return stalled(far.waiting() >= kPtyBacklog, written_by(p.pid())); },
                                 "the stream to fill the port", kReady));
        // Its answer has to queue behind the stream nobody reads.
        if (c.reader == Reader::Pty_Runs_Asks) far.send(read_two_registers());
        break;
    }
    case Reader::Tcp_Stalls:
    case Reader::Tcp_Runs_Stalls: {
        ASSERT_TRUE(far.connect_tcp(line));
        if (c.reader == Reader::Tcp_Runs_Stalls) far.send(write_run_command(0xFFFF));
        Stalled stalled;
        const auto full = [&] {
            return stalled(far.waiting() >= kTcpBacklog, unsent_by_drive(far.drive(), far.ours()));
        };
        ASSERT_TRUE(p.wait_until(full, "the stream to fill the link", kReady));
        break;
    }
    }

    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(p.pid(), c.signal), 0);
    ASSERT_TRUE(p.wait_end(kStopBound));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    std::printf("%s: ended %lld ms after the signal\n", c.name, static_cast<long long>(ms.count()));
    RecordProperty("stop_ms", std::to_string(ms.count()));
    EXPECT_TRUE(WIFEXITED(p.status()) && WEXITSTATUS(p.status()) == 0) << p.describe();
}

const std::vector<std::string> kAnyPort{"--port", "0"};
std::vector<std::string> args(std::vector<std::string> a, bool any_port = false)
{
    if (any_port) a.insert(a.end(), kAnyPort.begin(), kAnyPort.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DriveProgramStops,
    ::testing::Values(
        // Every mode, serving nobody.
        Stop_Case{"Rtu", args({"--mode", "rtu"})},
        Stop_Case{"Ascii", args({"--mode", "ascii"})},
        Stop_Case{"Hct", args({"--mode", "hct"})},
        Stop_Case{"Hctl", args({"--mode", "hctl"})},
        Stop_Case{"HctlVel", args({"--mode", "hctl", "--profile", "vel"})},
        Stop_Case{"RtuModules", args({"--mode", "rtu", "--modules", "--ftp-port", "0"})},
        Stop_Case{"MbtcpModules", args({"--mode", "mbtcp", "--modules", "--ftp-port", "0"}, true)},
        Stop_Case{"Mbhllt", args({"--mode", "mbhllt"}, true)},
        Stop_Case{"Hllt", args({"--mode", "hllt"}, true)},
        Stop_Case{"HlltScopeConfig", args({"--mode", "hllt", "--scope-config", "@config"}, true)},
        Stop_Case{"Hlt", args({"--mode", "hlt"}, true)},
        Stop_Case{"Mbtcp", args({"--mode", "mbtcp"}, true)},
        Stop_Case{"Rtutcp", args({"--mode", "rtutcp"}, true)},
        Stop_Case{"RtuSigint", args({"--mode", "rtu"}), Reader::None, SIGINT},
        Stop_Case{"HlltSigint", args({"--mode", "hllt"}, true), Reader::None, SIGINT},
        // Started by a parent that had the signals blocked.
        Stop_Case{"RtuSpawnedBlocked", args({"--mode", "rtu"}), Reader::None, SIGTERM, true},
        Stop_Case{"MbtcpSpawnedBlocked", args({"--mode", "mbtcp"}, true), Reader::None, SIGTERM, true},
        // Streaming into a port or connection whose reader stopped reading.
        Stop_Case{"HctlVelStreamsAndAnswers", args({"--mode", "hctl", "--profile", "vel"}), Reader::Pty_Runs_Asks},
        Stop_Case{"HctlVelStreamsAndAnswersSigint", args({"--mode", "hctl", "--profile", "vel"}),
                  Reader::Pty_Runs_Asks, SIGINT},
        Stop_Case{"HctlScopeKindStreams", args({"--mode", "hctl", "--scope-kind", "11", "--scope-period-us", "0"}),
                  Reader::Pty_Stalls},
        Stop_Case{"HctScopeKindStreams", args({"--mode", "hct", "--scope-kind", "9", "--scope-period-us", "0"}),
                  Reader::Pty_Stalls},
        Stop_Case{"HlltScopeConfigStreams",
                  args({"--mode", "hllt", "--scope-config", "@config", "--scope-period-us", "0"}, true),
                  Reader::Tcp_Runs_Stalls},
        Stop_Case{"HltScopeKindStreams", args({"--mode", "hlt", "--scope-kind", "5", "--scope-period-us", "0"}, true),
                  Reader::Tcp_Stalls}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the file options
enum class Not_A_File { Named_Pipe, Link_To_Named_Pipe, Folder, Device };

struct File_Case {
    std::string name;
    std::vector<std::string> args;   // "@file" stands for the name given
    Not_A_File what;
};

void PrintTo(const File_Case& c, std::ostream* os) { *os << c.name; }

class DriveProgramFileOption : public ::testing::TestWithParam<File_Case> {
protected:
    testsupport::Temp_Dir dir;
};

TEST_P(DriveProgramFileOption, TakesOnlyARegularFile)
{
    const File_Case& c = GetParam();
    std::string file;
    switch (c.what) {
    case Not_A_File::Named_Pipe:
        file = (dir / "settings.fifo").string();
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        break;
    case Not_A_File::Link_To_Named_Pipe:
        ASSERT_EQ(::mkfifo((dir / "settings.fifo").c_str(), 0600), 0);
        file = (dir / "settings.ini").string();
        ASSERT_EQ(::symlink((dir / "settings.fifo").c_str(), file.c_str()), 0);
        break;
    case Not_A_File::Folder:
        file = (dir / "settings.d").string();
        std::filesystem::create_directory(file);
        break;
    case Not_A_File::Device: file = "/dev/null"; break;
    }
    std::vector<std::string> argv{VADOZ_DRIVE_SIM_PATH};
    for (const auto& a : c.args) argv.push_back(a == "@file" ? file : a);
    Peer_Process p(argv);
    // Never waited on: a program that blocks in the open fails here and is stopped.
    ASSERT_TRUE(p.wait_end(kStopBound));
    EXPECT_TRUE(WIFEXITED(p.status()) && WEXITSTATUS(p.status()) == 2) << p.describe();
    const std::string err = p.err_text();
    EXPECT_NE(err.find(file + " is not a regular file"), std::string::npos) << err;
    EXPECT_TRUE(p.out_text().empty()) << "it served: " << p.out_text();
}

std::vector<File_Case> file_cases()
{
    const std::pair<const char*, std::vector<std::string>> options[] = {
        {"ScopeConfig", {"--mode", "hllt", "--port", "0", "--scope-config", "@file"}},
        {"EncoderIni", {"--encoder", "--encoder-ini", "@file"}},
        {"Plant", {"--mode", "hctl", "--profile", "vel", "--plant", "@file"}},
    };
    const std::pair<const char*, Not_A_File> kinds[] = {{"NamedPipe", Not_A_File::Named_Pipe},
                                                        {"LinkToNamedPipe", Not_A_File::Link_To_Named_Pipe},
                                                        {"Folder", Not_A_File::Folder},
                                                        {"DevNull", Not_A_File::Device}};
    std::vector<File_Case> out;
    for (const auto& [option, a] : options)
        for (const auto& [kind, k] : kinds) out.push_back({std::string(option) + kind, a, k});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Options, DriveProgramFileOption, ::testing::ValuesIn(file_cases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- a silent drive
// RTU requests of the jog and their answers on the program's pseudo-terminal.
class Pty_Master {
public:
    ~Pty_Master()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    ::testing::AssertionResult open(const std::string& path)
    {
        fd_ = open_raw_pty(path);
        if (fd_ < 0) return ::testing::AssertionFailure() << "cannot open " << path;
        return ::testing::AssertionSuccess();
    }
    // Sends an RTU frame and takes an answer of n bytes (bounded by `wait`, a safety net).
    std::vector<uint8_t> ask(std::vector<uint8_t> f, size_t n, std::chrono::milliseconds wait = std::chrono::seconds(10))
    {
        const uint16_t c = sim::crc16(f.data(), f.size());
        f.push_back(uint8_t(c));
        f.push_back(uint8_t(c >> 8));
        if (::write(fd_, f.data(), f.size()) != ssize_t(f.size())) return {};
        std::vector<uint8_t> in;
        take(in, n, wait);
        return in;
    }
    // Writes a parameter (both registers) and returns the drive's whole reply: the echo of
    // the write (8 bytes) or an exception reply (5 bytes, function 0x90).
    std::vector<uint8_t> write_reply(int group, int index, int32_t v)
    {
        const uint16_t r = uint16_t(group * 256 + 2 * index);
        const uint32_t u = uint32_t(v);
        std::vector<uint8_t> in = ask({1, 0x10, uint8_t(r >> 8), uint8_t(r), 0, 2, 4, uint8_t(u >> 8), uint8_t(u),
                                       uint8_t(u >> 24), uint8_t(u >> 16)},
                                      5);
        if (in.size() >= 2 && in[1] == 0x10) take(in, 8, std::chrono::seconds(10));
        return in;
    }
    bool write_param(int group, int index, int32_t v)
    {
        const uint16_t r = uint16_t(group * 256 + 2 * index);
        const uint32_t u = uint32_t(v);
        return ask({1, 0x10, uint8_t(r >> 8), uint8_t(r), 0, 2, 4, uint8_t(u >> 8), uint8_t(u), uint8_t(u >> 24),
                    uint8_t(u >> 16)},
                   8)
                   .size() == 8;
    }
    int32_t read_param(int group, int index)
    {
        const uint16_t r = uint16_t(group * 256 + 2 * index);
        const auto a = ask({1, 0x03, uint8_t(r >> 8), uint8_t(r), 0, 2}, 9);
        if (a.size() < 9) return -1;
        return int32_t(uint32_t(a[3] << 8 | a[4]) | uint32_t(a[5] << 8 | a[6]) << 16);
    }

private:
    // Reads on until `in` holds n bytes, or the bound has passed.
    void take(std::vector<uint8_t>& in, size_t n, std::chrono::milliseconds wait)
    {
        const auto end = std::chrono::steady_clock::now() + wait;
        while (in.size() < n && std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            uint8_t b[256];
            const ssize_t k = ::read(fd_, b, sizeof b);
            if (k > 0) in.insert(in.end(), b, b + k);
        }
    }
    int fd_ = -1;
};

bool says(Peer_Process& p, const std::string& text) { return p.out_text().find(text) != std::string::npos; }

TEST(DriveProgramSilence, AJogOnASilentLinkStopsByTheDrivesOwnClockAndSaysSo)
{
    Peer_Process p({VADOZ_DRIVE_SIM_PATH, "--mode", "rtu", "--profile", "vel"});
    std::string path;
    ASSERT_TRUE(p.wait_line(path, kReady));
    Pty_Master link;
    ASSERT_TRUE(link.open(path));
    // The program's jog: the communication time-out on (1 s), the speed, then the run.
    for (const auto& [g, i, v] : {std::tuple{3, 3, 1}, std::tuple{3, 4, 1}, std::tuple{4, 5, 100}, std::tuple{4, 5, 4998}})
        ASSERT_TRUE(link.write_param(g, i, v)) << "P" << g << "." << i << " = " << v;
    ASSERT_NE(link.read_param(0, 1), 0x20) << "the drive holds the time-out alarm before the jog";

    ASSERT_EQ(::kill(p.pid(), SIGUSR2), 0);
    ASSERT_TRUE(p.wait_until([&] { return says(p, "silent:"); }, "the drive to fall silent", kReady));
    // Only a drive that answers can fail this; a short look will do.
    EXPECT_TRUE(link.ask({1, 0x03, 0, 2, 0, 2}, 1, std::chrono::milliseconds(300)).empty()) << "a silent drive answered";
    ASSERT_TRUE(p.wait_until([&] { return says(p, "station 1: jog stopped"); }, "the drive's time-out stop", kReady));

    ASSERT_EQ(::kill(p.pid(), SIGUSR2), 0);
    ASSERT_TRUE(p.wait_until([&] { return says(p, "answering again"); }, "the drive to answer again", kReady));
    EXPECT_EQ(link.read_param(0, 1), 0x20) << "the stop left no keep-alive alarm";
    p.stop();
}

// ---------------------------------------------------------------- a fixed terminal path
// --link gives the terminal a path of the person's: the program prints it, a link opens
// the drive through it, and a drive started again after a stop, or after it was killed
// before it could remove its link, serves there again; the link is gone once the drive
// ends.
class DriveProgramLink : public ::testing::Test {
protected:
    // The drive started with --link, serving on it; false when it did not.
    ::testing::AssertionResult Start(std::unique_ptr<Peer_Process>& p)
    {
        p = std::make_unique<Peer_Process>(
            std::vector<std::string>{VADOZ_DRIVE_SIM_PATH, "--mode", "rtu", "--profile", "vel", "--link", at.string()});
        std::string line;
        if (!p->wait_line(line, kReady)) return ::testing::AssertionFailure() << "no path printed: " << p->describe();
        if (line != at.string()) return ::testing::AssertionFailure() << "printed " << line;
        Pty_Master link;
        if (!link.open(at.string())) return ::testing::AssertionFailure() << "cannot open " << at;
        // P1.055, the drive's maximum speed: a drive's answer through the path.
        const int32_t v = link.read_param(1, 55);
        if (v != 3000) return ::testing::AssertionFailure() << "P1.055 read " << v;
        return ::testing::AssertionSuccess();
    }
    bool Exists() const
    {
        struct stat st {};
        return ::lstat(at.c_str(), &st) == 0;
    }
    testsupport::Temp_Dir dir;
    const std::filesystem::path at = dir / "vel-drive";
};

TEST_F(DriveProgramLink, ADriveStartedAgainServesOnTheSamePathWhichIsGoneOnceItEnds)
{
    std::unique_ptr<Peer_Process> p;
    ASSERT_TRUE(Start(p));
    p->stop();
    EXPECT_FALSE(Exists()) << "the link outlived the drive";
    ASSERT_TRUE(Start(p));
    // Killed, it leaves its link behind; the next drive takes that one over.
    ASSERT_EQ(::kill(p->pid(), SIGKILL), 0);
    ASSERT_TRUE(p->wait_end(kStopBound));
    ASSERT_TRUE(Exists());
    // The killed drive's own name of its terminal stays too, to be removed here.
    std::error_code ec;
    const std::filesystem::path stale = std::filesystem::read_symlink(at, ec);
    ASSERT_FALSE(ec) << ec.message();
    ASSERT_TRUE(Start(p));
    p->stop();
    EXPECT_FALSE(Exists());
    std::filesystem::remove(stale, ec);
    std::filesystem::remove(stale.parent_path(), ec);
}

// Nothing but the link a killed drive left is replaced: a file, a folder, another link
// and the link of a drive that still serves stay as they are, and the drive refuses in
// words with exit code 2, serving nothing.
TEST_F(DriveProgramLink, APathThatHoldsAnythingElseIsLeftAsItIsAndRefused)
{
    std::unique_ptr<Peer_Process> first;
    enum class There { File, Folder, Other_Link, Serving_Drive };
    struct Case {
        const char* name;
        There there;
        const char* says;
    };
    const Case cases[] = {
        {"a file", There::File, "is there and is no link of a simulated drive's terminal"},
        {"a folder", There::Folder, "is there and is no link of a simulated drive's terminal"},
        {"a link to another terminal", There::Other_Link, "is there and is no link of a simulated drive's terminal"},
        {"the link of a drive that serves", There::Serving_Drive, "is the terminal of a simulated drive that still serves"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(at);
        switch (c.there) {
        case There::File: testsupport::write_bytes(at, "the person's notes"); break;
        case There::Folder: std::filesystem::create_directory(at); break;
        case There::Other_Link: ASSERT_EQ(::symlink("/dev/null", at.c_str()), 0); break;
        case There::Serving_Drive: ASSERT_TRUE(Start(first)); break;
        }
        struct stat was {};
        ASSERT_EQ(::lstat(at.c_str(), &was), 0);
        const testsupport::Run_Result r =
            testsupport::run_program({VADOZ_DRIVE_SIM_PATH, "--mode", "rtu", "--link", at.string()});
        EXPECT_EQ(r.exit_code, 2) << r.describe;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << "it served: " << r.out;
        struct stat now {};
        ASSERT_EQ(::lstat(at.c_str(), &now), 0) << "the path is gone";
        EXPECT_EQ(now.st_ino, was.st_ino) << "the path was replaced";
        if (c.there == There::File) EXPECT_EQ(testsupport::read_bytes(at), "the person's notes");
        if (c.there == There::Serving_Drive) {
            // The drive that serves there still does.
            Pty_Master link;
            ASSERT_TRUE(link.open(at.string()));
            EXPECT_EQ(link.read_param(1, 55), 3000);
            first->stop();
        }
    }
    std::filesystem::remove_all(at);
    // The TCP modes have no terminal to give a path.
    const testsupport::Run_Result tcp =
        testsupport::run_program({VADOZ_DRIVE_SIM_PATH, "--mode", "mbtcp", "--port", "0", "--link", at.string()});
    EXPECT_EQ(tcp.exit_code, 2) << tcp.describe;
    EXPECT_FALSE(Exists());
}

// Whether a TCP connection to address:port is taken.
bool connects(const std::string& address, uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// The port of the "address:port" that follows `head` on a line of the program's output;
// empty until the whole line is there.
std::string port_after(const std::string& out, const std::string& head)
{
    const size_t at = out.find(head);
    if (at == std::string::npos) return {};
    const size_t from = at + head.size(), end = out.find_first_of(" \n", from);
    if (end == std::string::npos || out.find('\n', from) == std::string::npos) return {};
    return out.substr(from, end - from);
}

struct Address_Case {
    const char* name;
    std::vector<std::string> option;   // none: the default address
    std::string address;
};

void PrintTo(const Address_Case& c, std::ostream* os) { *os << c.name; }

class DriveProgramModules : public ::testing::TestWithParam<Address_Case> {};

// The drive and its file service listen on its address only: another address of the
// loopback net does not reach them, so a second drive can take the same ports there.
TEST_P(DriveProgramModules, AKipWithModulesServesItsFilesOverFtpOnItsAddressAtThePortItPrints)
{
    const Address_Case& c = GetParam();
    std::vector<std::string> args{VADOZ_DRIVE_SIM_PATH, "--mode", "mbtcp", "--port", "0", "--modules", "--ftp-port", "0"};
    args.insert(args.end(), c.option.begin(), c.option.end());
    Peer_Process p(args);
    std::string drive, ftp;
    ASSERT_TRUE(p.wait_until(
        [&] {
            const std::string out = p.out_text();
            drive = port_after("\n" + out, "\n" + c.address + ":");
            ftp = port_after(out, "\nftp " + c.address + ":");
            return !drive.empty() && !ftp.empty();
        },
        "the drive's line and the file service's line", kReady));
    const std::string elsewhere = c.address == "127.0.0.1" ? "127.0.0.2" : "127.0.0.1";
    EXPECT_TRUE(connects(c.address, uint16_t(std::stoi(drive))));
    EXPECT_FALSE(connects(elsewhere, uint16_t(std::stoi(drive)))) << "the drive listens on " << elsewhere;
    EXPECT_FALSE(connects(elsewhere, uint16_t(std::stoi(ftp)))) << "the file service listens on " << elsewhere;
    platform::FtpClient client(10000, 2048);
    ASSERT_TRUE(client.open_control(c.address, uint16_t(std::stoi(ftp))));
    platform::FtpReply r;
    ASSERT_TRUE(client.read_reply(r));
    EXPECT_EQ(r.first_digit(), 2);
    ASSERT_TRUE(client.send_command("USER", "anonymous", r));
    ASSERT_TRUE(client.send_command("PASS", "", r));
    EXPECT_EQ(r.first_digit(), 2) << r.text;
    EXPECT_EQ(client.change_dir("/lua"), 0) << "the drive's file folder is missing";
    EXPECT_EQ(client.change_dir("/../.."), 1) << "a folder outside the drive's was reached";
    // A passive transfer's data connection is on the drive's address too.
    testsupport::Temp_Dir dir;
    const std::filesystem::path up = dir.path() / "up.txt";
    testsupport::write_bytes(up, "a file of the program's");
    EXPECT_TRUE(client.upload_file(up, "from_the_program.txt"));
    EXPECT_EQ(client.logout(), 0);
    p.stop();
}

INSTANTIATE_TEST_SUITE_P(Addresses, DriveProgramModules,
                         ::testing::Values(Address_Case{"Default", {}, "127.0.0.1"},
                                           Address_Case{"Given", {"--address", "127.0.0.2"}, "127.0.0.2"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- a Kip's HLLT scope
// The far end of a Kip's HLLT link: what the drive sends, cut into answers and the frames
// of the configuration it should stream.
class Hllt_Peer {
public:
    ~Hllt_Peer()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    bool connect_to(const std::string& address, uint16_t port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
        return ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    void send(const std::vector<uint8_t>& b) { ASSERT_EQ(::write(fd_, b.data(), b.size()), ssize_t(b.size())); }

    struct Frame {
        uint8_t seq, kind;
    };
    struct Got {
        std::vector<Frame> frames;
        int answers = 0;
        size_t frames_before_last_answer = 0;
    };
    // Reads until `done` holds for what came (false when it never did within the bound) or,
    // with no `done`, for `spell`. A frame must have the length and end of `cfg`'s frames.
    bool read(const sim::Hllt_Config& cfg, Got& got, const std::function<bool(const Got&)>& done,
              std::chrono::milliseconds spell = std::chrono::milliseconds(10000))
    {
        const auto end = std::chrono::steady_clock::now() + spell;
        for (;;) {
            if (!cut(cfg, got)) return false;
            if (done && done(got)) return true;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return !done;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0) continue;
            uint8_t buf[8192];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) return false;
            in_.insert(in_.end(), buf, buf + n);
        }
    }

private:
    // Takes the whole answers and frames off the front of what came; false on bytes that
    // are neither.
    bool cut(const sim::Hllt_Config& cfg, Got& got)
    {
        size_t at = 0;
        while (in_.size() - at >= 4) {
            const uint8_t* b = in_.data() + at;
            if (b[0] != 0xFE) {
                ADD_FAILURE() << "a byte " << int(b[0]) << " where an answer or a frame begins";
                return false;
            }
            if (b[3] == 0x00) {   // an answer: 0xFE, L, 0x00, reply, A, B
                const size_t whole = size_t(b[1] << 8 | b[2]) + 3;
                if (in_.size() - at < whole) break;
                ++got.answers;
                got.frames_before_last_answer = got.frames.size();
                at += whole;
                continue;
            }
            const size_t whole = 4 + size_t(cfg.frame_data_size()) + 2;
            if (in_.size() - at < whole) break;
            if (b[1] != 0x00 || b[whole - 2] != 0xFF || b[whole - 1] != 0x00) {
                ADD_FAILURE() << "a frame of kind " << int(b[3]) << " is not " << whole << " bytes long";
                return false;
            }
            got.frames.push_back({b[2], b[3]});
            at += whole;
        }
        in_.erase(in_.begin(), in_.begin() + ptrdiff_t(at));
        return true;
    }
    int fd_ = -1;
    std::vector<uint8_t> in_;
};

// A run from 0xFFFF in P3.008 to 0: frames of the configuration from sequence number 0 on,
// and none after the answer to the 0 but one already on its way.
void run_and_stop(Hllt_Peer& link, const sim::Hllt_Config& cfg)
{
    constexpr size_t kFrames = 6;
    Hllt_Peer::Got got;
    link.send(write_run_command(0xFFFF));
    ASSERT_TRUE(link.read(cfg, got, [&](const Hllt_Peer::Got& g) { return g.answers == 1 && g.frames.size() >= kFrames; }))
        << got.frames.size() << " frames, " << got.answers << " answers";
    for (size_t i = 0; i < got.frames.size(); ++i) {
        EXPECT_EQ(got.frames[i].kind, cfg.kind) << "frame " << i;
        EXPECT_EQ(got.frames[i].seq, uint8_t(i)) << "frame " << i;
    }
    link.send(write_run_command(0));
    ASSERT_TRUE(link.read(cfg, got, [](const Hllt_Peer::Got& g) { return g.answers == 2; }));
    // A stream that went on would bring a frame every 16 ms.
    ASSERT_TRUE(link.read(cfg, got, nullptr, std::chrono::milliseconds(400)));
    EXPECT_LE(got.frames.size(), got.frames_before_last_answer + 1) << "the stream went on after P3.008 = 0";
}

// A Kip with its modules on HLLT streams, while P3.008 holds 0xFFFF, the channel
// configuration it holds from the factory, the program's own default file, until the
// program uploads one to its file service: from then on the one uploaded last, wherever
// of the program's two places it went.
TEST(DriveProgramKipScope, StreamsTheConfigurationUploadedLastOrElseTheFactoryOne)
{
    Peer_Process p({VADOZ_DRIVE_SIM_PATH, "--mode", "hllt", "--port", "0", "--profile", "kip", "--modules",
                    "--ftp-port", "0"});
    std::string drive, ftp;
    ASSERT_TRUE(p.wait_until(
        [&] {
            const std::string out = p.out_text();
            drive = port_after("\n" + out, "\n127.0.0.1:");
            ftp = port_after(out, "\nftp 127.0.0.1:");
            return !drive.empty() && !ftp.empty();
        },
        "the drive's line and the file service's line", kReady));
    Hllt_Peer link;
    ASSERT_TRUE(link.connect_to("127.0.0.1", uint16_t(std::stoi(drive))));

    sim::Hllt_Config factory;
    ASSERT_TRUE(sim::load_scope_config_file(std::string(VADOZ_SOURCE_DIR) + "/data/Data/ScopeMonItems/MyScopeConfig.csv",
                                            factory));
    {
        SCOPED_TRACE("from the factory");
        ASSERT_NO_FATAL_FAILURE(run_and_stop(link, factory));
    }

    const struct {
        const char* remote;   // as the program names it, logged on in "/"
        const char* text;
    } uploads[] = {
        // The scope's option page.
        {"MyScopeConfig.csv", "3,2,0x23,16\n1,nor,0,0x1,int16\n2,nor,0,0x0,float\n"},
        // The system analysis.
        {"/lua/MyScopeConfig.csv", "3,2,0x25,16\n1,nor,1,0x1A,int32\n2,nor,1,0x1B,int32\n"},
        // The scope's option page again: the newest file wins.
        {"MyScopeConfig.csv", "2,1,0x20,16\n1,nor,0,0x2,int64\n"},
    };
    testsupport::Temp_Dir dir;
    for (const auto& u : uploads) {
        SCOPED_TRACE(u.remote);
        const std::filesystem::path local = dir.path() / "MyScopeConfig.csv";
        testsupport::write_bytes(local, u.text);
        platform::FtpClient client(10000, 2048);
        ASSERT_TRUE(client.open_control("127.0.0.1", uint16_t(std::stoi(ftp))));
        platform::FtpReply r;
        ASSERT_TRUE(client.read_reply(r));
        ASSERT_TRUE(client.send_command("USER", "anonymous", r));
        ASSERT_TRUE(client.send_command("PASS", "", r));
        ASSERT_EQ(client.change_dir("/"), 0);
        ASSERT_TRUE(client.upload_file(local, u.remote));
        EXPECT_EQ(client.logout(), 0);
        sim::Hllt_Config cfg;
        ASSERT_TRUE(sim::parse_scope_config(u.text, cfg));
        ASSERT_NE(cfg.frame_data_size(), factory.frame_data_size());
        ASSERT_NO_FATAL_FAILURE(run_and_stop(link, cfg));
    }
    p.stop();
}

TEST(DriveProgramAddress, AnAddressThatIsNoneIsRefusedInWords)
{
    const testsupport::Run_Result r =
        testsupport::run_program({VADOZ_DRIVE_SIM_PATH, "--mode", "mbtcp", "--address", "127.0.0.x"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("--address must be an IPv4 address such as 127.0.0.2, not 127.0.0.x"), std::string::npos)
        << r.err;
}

// --alarm puts the drive in alarm as a drive holds one: its code in P0.001 at every read,
// whatever else is written, its servo off and a servo-on refused with an exception reply,
// until a reset writes 0 there; the servo then switches on. A code that is none is
// refused in words.
TEST(DriveProgramAlarm, HoldsItsCodeAndKeepsItsServoOffUntilAResetWritesZero)
{
    enum class Reply { None, Taken, Refused };
    struct Step {
        const char* name;
        int group, index;   // the parameter written (group < 0: nothing written)
        int32_t value;
        Reply reply;
        int32_t p0_001;     // P0.001 afterwards
        bool servo_on;      // bit 1 of P0.046 afterwards
    };
    const Step steps[] = {
        {"as it starts", -1, 0, 0, Reply::None, 0x2A, false},
        {"read again", -1, 0, 0, Reply::None, 0x2A, false},
        {"servo on", 2, 30, 1, Reply::Refused, 0x2A, false},
        {"another parameter", 1, 1, 0x0102, Reply::Taken, 0x2A, false},
        {"the servo-on parameter with another value", 2, 30, 5, Reply::Taken, 0x2A, false},
        {"servo on again", 2, 30, 1, Reply::Refused, 0x2A, false},
        {"the reset", 0, 1, 0, Reply::Taken, 0, false},
        {"servo on after the reset", 2, 30, 1, Reply::Taken, 0, true},
    };
    for (const char* code : {"0x2A", "42"}) {
        SCOPED_TRACE(code);
        Peer_Process p({VADOZ_DRIVE_SIM_PATH, "--mode", "rtu", "--profile", "vel", "--alarm", code});
        std::string path;
        ASSERT_TRUE(p.wait_line(path, kReady));
        Pty_Master link;
        ASSERT_TRUE(link.open(path));
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            if (s.group >= 0) {
                const std::vector<uint8_t> a = link.write_reply(s.group, s.index, s.value);
                ASSERT_GE(a.size(), 5u);
                if (s.reply == Reply::Refused) {
                    EXPECT_EQ(a[1], 0x90) << "the write was taken";
                    EXPECT_EQ(a[2], 4) << "exception code";
                } else {
                    EXPECT_EQ(a[1], 0x10) << "the write was refused";
                }
            }
            EXPECT_EQ(link.read_param(0, 1), s.p0_001);
            EXPECT_EQ((link.read_param(0, 46) & 2) != 0, s.servo_on);
        }
        p.stop();
    }
    for (const char* code : {"0", "-3", "0x10000", "2A", "0x"}) {
        SCOPED_TRACE(code);
        const testsupport::Run_Result r = testsupport::run_program({VADOZ_DRIVE_SIM_PATH, "--alarm", code});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.err.find(std::string("--alarm takes an alarm code 1..0xFFFF (42 or 0x2A), not ") + code),
                  std::string::npos)
            << r.err;
    }
}

// --plant takes a file of the plant's lines; one that holds no plant is refused in words.
TEST(DriveProgramPlant, AFileThatHoldsNoPlantIsRefusedInWords)
{
    testsupport::Temp_Dir dir;
    for (const char* text : {"b 1\na 0\n", "b 1 x\na 1\n", "# nothing\n", "c 1\n"}) {
        SCOPED_TRACE(text);
        const std::filesystem::path file = dir.path() / "plant.txt";
        testsupport::write_bytes(file, text);
        const testsupport::Run_Result r = testsupport::run_program(
            {VADOZ_DRIVE_SIM_PATH, "--mode", "hctl", "--profile", "vel", "--plant", file.string()});
        EXPECT_EQ(r.exit_code, 2);
        EXPECT_NE(r.err.find("cannot read the plant: " + file.string() + " holds no plant"), std::string::npos) << r.err;
    }
}

TEST(DriveProgramHelp, NamesTheModeOfEachTcpChoiceOfTheAddDialog)
{
    const testsupport::Run_Result r = testsupport::run_program({VADOZ_DRIVE_SIM_PATH, "--help"});
    for (const char* text : {"\"SP MB/HLLT\" ticked (link type 11) is served by --mode rtutcp", "port 1502 by --mode hllt",
                             "any other port by --mode mbtcp", "SIGUSR2", "--ftp-port",
                             "--address A serves the TCP modes and the file service of --modules on A", "--link PATH",
                             "--alarm CODE puts the drive in alarm"})
        EXPECT_NE(r.err.find(text), std::string::npos) << text << " missing from: " << r.err;
}

} // namespace
} // namespace sim_program_test
