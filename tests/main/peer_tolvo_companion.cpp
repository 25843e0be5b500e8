// The companion link against a companion written apart from it, in Python on an AF_UNIX
// socket (tolvo_companion.py beside this file): our message acknowledged, a companion
// that sends its own command before acknowledging ours, one that never acknowledges, and
// the companion's commands with a wrong number, an unknown command and short frames.
#include "main/Tolvo_Endpoint.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"
#include "tolvo_test_util.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Result = tolvo::Tolvo_Endpoint::Notify_Result;
constexpr uint32_t M = 604817;

const std::string Python = "/usr/bin/python3";
const std::string Script = std::string(VADOZ_SOURCE_DIR) + "/tests/main/tolvo_companion.py";

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

std::string hex_frame(uint32_t msg, uint32_t w, uint32_t l = 0)
{
    const auto f = tolvo::Pack_Frame(tolvo::Frame{msg, w, l});
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (uint8_t b : f) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

class TolvoPeer : public ::testing::Test {
protected:
    tolvo::Companion_Settings settings(int ack_limit_ms = tolvo::Default_Ack_Limit_Ms) const
    {
        tolvo::Companion_Settings s;
        s.Message = M;
        s.Server_Path = (dir / "own").string();
        s.Companion_Path = (dir / "Tolvo_Notify").string();
        s.Ack_Limit_Ms = ack_limit_ms;
        return s;
    }
    std::unique_ptr<testsupport::Peer_Process> companion(const std::string& mode, uint32_t own_wparam = 7)
    {
        auto p = std::make_unique<testsupport::Peer_Process>(std::vector<std::string>{
            Python, Script, "serve", "--listen", (dir / "Tolvo_Notify").string(), "--vadoz", (dir / "own").string(),
            "--mode", mode, "--message", std::to_string(M), "--wparam", std::to_string(own_wparam)});
        std::string line;
        EXPECT_TRUE(p->wait_line(line));
        EXPECT_EQ(line, "ready");
        return p;
    }
    testsupport::Temp_Dir dir;
    Log_Recorder log;
};

TEST_F(TolvoPeer, CompanionGetsOurMessageAndAcknowledgesIt)
{
    auto peer = companion("ack");
    tolvo::Tolvo_Endpoint ep(settings(), log.fn());
    EXPECT_EQ(ep.Notify(), Result::Acknowledged);
    ASSERT_TRUE(peer->wait_until([&] { return peer->out_text().find("\nacked\n") != std::string::npos; }, "acked"));
    EXPECT_EQ(lines_of(peer->out_text()), (std::vector<std::string>{"ready", "got 604817 0 0", "acked"}));
}

// The companion handles our message by sending its own command first and acknowledging
// ours only when it has its answer: our side must take that command while it waits.
TEST_F(TolvoPeer, CommandSentBeforeTheAcknowledgementIsHandledWhileWaiting)
{
    auto peer = companion("own-first", tolvo::Show_Program);
    tolvo::Tolvo_Endpoint ep(settings(), log.fn());
    ASSERT_TRUE(ep.Listen());
    std::vector<std::string> events;
    ep.Set_Handler([&](uint32_t w) { events.push_back("command " + std::to_string(w)); });
    const Result r = ep.Notify();
    events.push_back(r == Result::Acknowledged ? "acknowledged" : "not acknowledged");
    EXPECT_EQ(events, (std::vector<std::string>{"command 7", "acknowledged"})) << testing::PrintToString(log.lines);
    ASSERT_TRUE(peer->wait_until([&] { return peer->out_text().find("\nacked\n") != std::string::npos; }, "acked"));
    EXPECT_EQ(lines_of(peer->out_text()),
              (std::vector<std::string>{"ready", "got 604817 0 0", "own sent", "own acked", "acked"}));
}

TEST_F(TolvoPeer, CompanionThatNeverAcknowledgesDoesNotHoldTheCallerForever)
{
    struct Case {
        const char* mode;
        const char* logged;
    };
    for (const Case c : {Case{"hang", "no acknowledgement from the companion within 200 ms"},
                         Case{"close", "closed the connection without acknowledging"}}) {
        SCOPED_TRACE(c.mode);
        log.lines.clear();
        auto peer = companion(c.mode);
        tolvo::Tolvo_Endpoint ep(settings(200), log.fn());
        EXPECT_EQ(ep.Notify(), Result::No_Acknowledgement);
        EXPECT_TRUE(log.has(c.logged)) << testing::PrintToString(log.lines);
        EXPECT_NE(peer->out_text().find("got 604817 0 0"), std::string::npos);
        peer->stop();
        std::filesystem::remove(dir / "Tolvo_Notify");
    }
}

TEST_F(TolvoPeer, CompanionCommandsAreHandledAndAcknowledgedOrLoggedAndIgnored)
{
    struct Case {
        const char* name;
        std::vector<std::string> frames;
        std::vector<uint32_t> handled;
        std::vector<std::string> answers;   // the companion's lines after "ready"-less start
        const char* logged;
        uint32_t throw_on = 99;
    };
    const std::vector<Case> cases = {
        {"the four commands",
         {hex_frame(M, 0), hex_frame(M, 2), hex_frame(M, 3), hex_frame(M, 7)},
         {0, 2, 3, 7},
         {"ack 06", "ack 06", "ack 06", "ack 06", "done"},
         nullptr},
        {"wrong number ignored, the next frame handled",
         {hex_frame(M + 1, 7), hex_frame(M, 2)},
         {2},
         {"ack 06", "ack 06", "done"},
         "message 604818 (WParam=7) is not the companion message 604817"},
        {"unknown command", {hex_frame(M, 5, 1)}, {}, {"ack 06", "done"}, "command 5 ignored"},
        {"short frame", {"913a090007", "EOF"}, {}, {"closed", "done"}, "short frame of 5 bytes"},
        {"frame, then a short tail", {hex_frame(M, 7), "01020304", "EOF"}, {7}, {"ack 06", "closed", "done"},
         "short frame of 4 bytes"},
        {"a failing command is logged, the next one handled",
         {hex_frame(M, 3), hex_frame(M, 7)},
         {3, 7},
         {"ack 06", "ack 06", "done"},
         "command 3 failed: refused",
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        tolvo::Tolvo_Endpoint ep(settings(), log.fn());
        ASSERT_TRUE(ep.Listen());
        std::vector<uint32_t> handled;
        ep.Set_Handler([&](uint32_t w) {
            handled.push_back(w);
            if (w == c.throw_on) throw std::runtime_error("refused");
        });
        std::vector<std::string> argv = {Python, Script, "send", "--vadoz", (dir / "own").string(), "--frames"};
        argv.insert(argv.end(), c.frames.begin(), c.frames.end());
        testsupport::Peer_Process peer(argv);
        ASSERT_TRUE(peer.wait_until(
            [&] {
                ep.Serve(0);
                return peer.out_text().find("done\n") != std::string::npos;
            },
            "the companion's last answer"));
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(lines_of(peer.out_text()), c.answers);
        if (c.logged) {
            EXPECT_TRUE(log.has(c.logged)) << testing::PrintToString(log.lines);
        }
        else EXPECT_TRUE(log.lines.empty()) << testing::PrintToString(log.lines);
    }
}

} // namespace
