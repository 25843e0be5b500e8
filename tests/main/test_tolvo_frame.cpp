// The companion link's core: the frame reader, the settings, the socket names, and the
// program's own server as far as it needs no companion (listening, a second instance,
// nobody there to notify).
#include "main/Tolvo_Endpoint.h"
#include "main/Tolvo_Frame.h"
#include "platform/IniFile.h"
#include "tests/support/Temp_Dir.h"
#include "tolvo_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using tolvo::Frame;
using Bytes = std::vector<uint8_t>;

Bytes frame_bytes(uint32_t msg, uint32_t w, uint32_t l)
{
    const auto a = tolvo::Pack_Frame(Frame{msg, w, l});
    return Bytes(a.begin(), a.end());
}

TEST(TolvoFrame, WordsAreLittleEndianInMessageWParamLParamOrder)
{
    const Bytes expect = {0x04, 0x03, 0x02, 0x01, 0x07, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(frame_bytes(0x01020304, 7, 0xFFFFFFFF), expect);
    EXPECT_EQ(tolvo::Unpack_Frame(expect.data()), (Frame{0x01020304, 7, 0xFFFFFFFF}));
}

struct Reader_Case {
    const char* name;
    std::vector<Bytes> pieces;   // as the socket hands them over
    std::vector<std::pair<Frame, bool>> items;   // frame, companion
    size_t pending;
    std::vector<std::string> logged;   // parts of log lines, Finish included
};

TEST(TolvoFrame, ReaderJoinsPiecesAndDropsWrongNumbersAndShortFrames)
{
    constexpr uint32_t M = 604817;
    const Bytes f7 = frame_bytes(M, 7, 0);
    const Bytes f2 = frame_bytes(M, 2, 9);
    const Bytes other = frame_bytes(604818, 3, 0);
    Bytes two = f7;
    two.insert(two.end(), f2.begin(), f2.end());
    two.insert(two.end(), {1, 2, 3});
    const std::vector<Reader_Case> cases = {
        {"whole frame", {f7}, {{{M, 7, 0}, true}}, 0, {}},
        {"split 1+11", {Bytes(f7.begin(), f7.begin() + 1), Bytes(f7.begin() + 1, f7.end())}, {{{M, 7, 0}, true}}, 0, {}},
        {"split 5+4+3",
         {Bytes(f7.begin(), f7.begin() + 5), Bytes(f7.begin() + 5, f7.begin() + 9), Bytes(f7.begin() + 9, f7.end())},
         {{{M, 7, 0}, true}},
         0,
         {}},
        {"two frames and a short tail", {two}, {{{M, 7, 0}, true}, {{M, 2, 9}, true}}, 3, {"short frame of 3 bytes"}},
        {"wrong number", {other}, {{{604818, 3, 0}, false}}, 0, {"message 604818 (WParam=3) is not the companion"}},
        {"short frame alone", {Bytes{0x91, 0x3A, 0x09, 0x00, 0x07}}, {}, 5, {"short frame of 5 bytes"}},
        {"nothing", {}, {}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log_Recorder log;
        tolvo::Frame_Reader r(M, log.fn());
        std::vector<std::pair<Frame, bool>> got;
        for (const auto& p : c.pieces)
            for (const auto& item : r.Feed(p.data(), p.size())) got.push_back({item.frame, item.Companion});
        EXPECT_EQ(got, c.items);
        EXPECT_EQ(r.Pending(), c.pending);
        EXPECT_EQ(r.Finish(), c.pending != 0);
        EXPECT_EQ(r.Pending(), 0u);
        ASSERT_EQ(log.lines.size(), c.logged.size());
        for (size_t i = 0; i < c.logged.size(); ++i) EXPECT_NE(log.lines[i].find(c.logged[i]), std::string::npos) << log.lines[i];
    }
}

// Environment variables changed for one test and put back.
class Env_Guard {
public:
    void set(const char* name, const std::string& value)
    {
        keep(name);
        ::setenv(name, value.c_str(), 1);
    }
    void unset(const char* name)
    {
        keep(name);
        ::unsetenv(name);
    }
    ~Env_Guard()
    {
        for (const auto& [k, v] : saved_) {
            if (v.second) ::setenv(k.c_str(), v.first.c_str(), 1);
            else ::unsetenv(k.c_str());
        }
    }

private:
    void keep(const char* name)
    {
        if (saved_.count(name)) return;
        const char* v = std::getenv(name);
        saved_[name] = {v ? v : "", v != nullptr};
    }
    std::map<std::string, std::pair<std::string, bool>> saved_;
};

TEST(TolvoSettings, MessageNumberHasSixDigitsAndNamesLieInTheRuntimeFolder)
{
    testsupport::Temp_Dir dir;
    Env_Guard env;
    env.set("XDG_RUNTIME_DIR", dir.path().string());
    struct Case {
        const char* content;
        uint32_t message;
        bool logged;
        std::string server;
    };
    const std::string run = dir.path().string();
    const std::vector<Case> cases = {
        {"", tolvo::Default_Message, false, run + "/Vadoz_Soft_Companion"},
        {"[Companion]\nMessage=123456\nServer=Mine\n", 123456, false, run + "/Mine"},
        {"[Companion]\nMessage=12345\n", tolvo::Default_Message, true, run + "/Vadoz_Soft_Companion"},
        {"[Companion]\nMessage=1234567\n", tolvo::Default_Message, true, run + "/Vadoz_Soft_Companion"},
        {"[Companion]\nMessage=012345\n", tolvo::Default_Message, true, run + "/Vadoz_Soft_Companion"},
        {"[Companion]\nMessage=12a456\n", tolvo::Default_Message, true, run + "/Vadoz_Soft_Companion"},
        {"[Companion]\nServer=/abs/sock\n", tolvo::Default_Message, false, "/abs/sock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        testsupport::write_bytes(dir / "APP.ini", c.content);
        platform::IniFile ini(dir / "APP.ini");
        Log_Recorder log;
        const auto s = tolvo::Read_Companion_Settings(&ini, log.fn());
        EXPECT_EQ(s.Message, c.message);
        EXPECT_EQ(log.has("is not six decimal digits"), c.logged);
        EXPECT_EQ(s.Server_Path, c.server);
        EXPECT_EQ(s.Companion_Path, run + "/Tolvo_Notify");
        EXPECT_EQ(s.Ack_Limit_Ms, 2000);
    }
    Log_Recorder log;
    EXPECT_EQ(tolvo::Read_Companion_Settings(nullptr, log.fn()).Message, tolvo::Default_Message);
}

TEST(TolvoSettings, NamesNeverLeaveTheirFolderAndTheFallbackFolderIsPrivate)
{
    testsupport::Temp_Dir dir;
    Env_Guard env;
    env.set("XDG_RUNTIME_DIR", dir.path().string());
    std::string why;
    EXPECT_EQ(tolvo::Resolve_Socket_Path("../x", &why), "");
    EXPECT_EQ(tolvo::Resolve_Socket_Path("a/b", &why), "");
    EXPECT_EQ(tolvo::Resolve_Socket_Path("..", &why), "");
    EXPECT_EQ(tolvo::Resolve_Socket_Path("", &why), "");

    env.unset("XDG_RUNTIME_DIR");
    env.set("TMPDIR", dir.path().string());
    const std::string priv = dir.path().string() + "/vadoz-" + std::to_string(::getuid());
    EXPECT_EQ(tolvo::Resolve_Socket_Path("S", &why), priv + "/S") << why;
    struct stat st {};
    ASSERT_EQ(::stat(priv.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A folder others may enter (made by someone else first, say) is refused.
    ::chmod(priv.c_str(), 0755);
    EXPECT_EQ(tolvo::Resolve_Socket_Path("S", &why), "");
    EXPECT_NE(why.find("not a folder of this user alone"), std::string::npos) << why;
}

// A plain client of the program's server, played by the test: the endpoint is served
// between its steps (no thread needed, the socket buffers hold the bytes).
int connect_to(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, path.data(), path.size());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Serves the endpoint until the client has an answer (or the safety limit passes).
std::string answer_of(tolvo::Tolvo_Endpoint& ep, int fd)
{
    for (int i = 0; i < 2000; ++i) {
        ep.Serve(5);
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) == 1) {
            char c[4];
            const ssize_t n = ::recv(fd, c, sizeof c, 0);
            return n > 0 ? std::string(c, size_t(n)) : "closed";
        }
    }
    return "no answer";
}

tolvo::Companion_Settings settings_in(const testsupport::Temp_Dir& dir)
{
    tolvo::Companion_Settings s;
    s.Server_Path = (dir / "own").string();
    s.Companion_Path = (dir / "Tolvo_Notify").string();
    return s;
}

TEST(TolvoEndpoint, OwnServerIsUserOnlyAndGoneWithTheProgram)
{
    testsupport::Temp_Dir dir;
    const auto s = settings_in(dir);
    const mode_t old = ::umask(0);   // the mode must not depend on the user's umask
    {
        Log_Recorder log;
        tolvo::Tolvo_Endpoint ep(s, log.fn());
        const bool ok = ep.Listen();
        ::umask(old);
        ASSERT_TRUE(ok) << (log.lines.empty() ? "" : log.lines.back());
        struct stat st {};
        ASSERT_EQ(::lstat(s.Server_Path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    ::umask(old);
    EXPECT_FALSE(std::filesystem::exists(s.Server_Path));
}

TEST(TolvoEndpoint, SecondInstanceCannotListenLogsAndTheFirstServesOn)
{
    testsupport::Temp_Dir dir;
    const auto s = settings_in(dir);
    Log_Recorder log1, log2;
    tolvo::Tolvo_Endpoint first(s, log1.fn());
    std::vector<uint32_t> got;
    first.Set_Handler([&](uint32_t w) { got.push_back(w); });
    ASSERT_TRUE(first.Listen());
    {
        tolvo::Tolvo_Endpoint second(s, log2.fn());
        second.Set_Handler([&](uint32_t) { ADD_FAILURE() << "the second instance got a frame"; });
        EXPECT_FALSE(second.Listen());
        EXPECT_FALSE(second.Is_Listening());
        EXPECT_TRUE(log2.has("another instance listens on " + s.Server_Path)) << testing::PrintToString(log2.lines);
    }
    // The second one's end took nothing away from the first.
    const int fd = connect_to(s.Server_Path);
    ASSERT_GE(fd, 0);
    const Bytes f = frame_bytes(s.Message, tolvo::Show_Program, 0);
    ASSERT_EQ(::send(fd, f.data(), f.size(), 0), 12);
    EXPECT_EQ(answer_of(first, fd), "\x06");
    EXPECT_EQ(got, std::vector<uint32_t>{7});
    ::close(fd);
}

TEST(TolvoEndpoint, StaleSocketFileIsReplacedButNoOtherFile)
{
    testsupport::Temp_Dir dir;
    const auto s = settings_in(dir);
    {
        // A socket file left by a program that ended without removing it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::memcpy(a.sun_path, s.Server_Path.data(), s.Server_Path.size());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ::close(fd);
    }
    Log_Recorder log;
    {
        tolvo::Tolvo_Endpoint ep(s, log.fn());
        EXPECT_TRUE(ep.Listen()) << testing::PrintToString(log.lines);
    }
    testsupport::write_bytes(s.Server_Path, "a user's file");
    {
        tolvo::Tolvo_Endpoint ep(s, log.fn());
        EXPECT_FALSE(ep.Listen());
        EXPECT_TRUE(log.has("exists and is no socket"));
    }
    EXPECT_EQ(testsupport::read_bytes(s.Server_Path), "a user's file");
}

TEST(TolvoEndpoint, NotifyWithoutCompanionReturnsAtOnce)
{
    testsupport::Temp_Dir dir;
    auto s = settings_in(dir);
    Log_Recorder log;
    {
        tolvo::Tolvo_Endpoint ep(s, log.fn());
        EXPECT_EQ(ep.Notify(), tolvo::Tolvo_Endpoint::Notify_Result::No_Companion);   // no socket file
    }
    {
        // The companion's socket file is there, nobody listens.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::memcpy(a.sun_path, s.Companion_Path.data(), s.Companion_Path.size());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ::close(fd);
        tolvo::Tolvo_Endpoint ep(s, log.fn());
        EXPECT_EQ(ep.Notify(), tolvo::Tolvo_Endpoint::Notify_Result::No_Companion);
    }
    s.Companion_Path.clear();
    tolvo::Tolvo_Endpoint ep(s, log.fn());
    EXPECT_EQ(ep.Notify(), tolvo::Tolvo_Endpoint::Notify_Result::No_Companion);
    EXPECT_TRUE(log.lines.empty()) << testing::PrintToString(log.lines);
}

} // namespace
