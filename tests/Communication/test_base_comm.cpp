// The shared request dispatch of every link, against an in-process fake link whose
// attempts follow a script; frame copies, dumps and notices.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Frame_Dump.h"
#include "app/ErrMsg.h"
#include "tests/Communication/comm_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

namespace {

// What one scripted attempt reports to the dispatcher. Ok is the one success. The three failures
// differ in what they leave behind: Silent raises MB_Recv_Empty_Cnt, Partial sets an error number
// only, and Exception also sets MB_Funt_Err.
enum class Outcome { Ok, Silent, Partial, Exception };

// Overrides just the lowest step of a request, so Read_N, Write_1 and QIP_4707_Forward run the
// real dispatch code of BASE_COMM. Read_N_ASCII is deliberately absent here: the ASCII cases below
// need the base variant, which never reaches attempt() and so leaves attempts at 0.
class Fake_Link : public BASE_COMM {
public:
    Fake_Link() { bOpen = true; }
    // Consumed from the front, one entry per attempt. An empty script counts as Silent, so a
    // request that tries more often than scripted still fails and shows up in attempts.
    std::deque<Outcome> script;
    int attempts = 0;
    // Holds the answer for the latest attempt only. It is probed from a second thread because a
    // try_lock by the thread that already owns a mutex proves nothing. If the probe does get the
    // lock, it gives it back and stores false.
    bool lock_held_in_attempt = false;

    bool attempt()
    {
        ++attempts;
        // The dispatcher holds the link lock during every attempt: another thread can't take it.
        std::thread t([&] { lock_held_in_attempt = !Link_Lock.try_lock() || (Link_Lock.unlock(), false); });
        // Joined before the outcome is handed back, so the flag is written by the time the test
        // reads it.
        t.join();
        Outcome o = script.empty() ? Outcome::Silent : script.front();
        if (!script.empty()) script.pop_front();
        switch (o) {
        case Outcome::Ok: return true;
        case Outcome::Silent: ++MB_Recv_Empty_Cnt; nErr_COM = 99204; return false;
        case Outcome::Partial: nErr_COM = 99207; return false;
        case Outcome::Exception: MB_Funt_Err = 2; nErr_COM = 99208; return false;
        }
        return false;
    }
    bool Read_N_RTU(uint8_t, uint16_t, uint16_t, uint16_t*) override { return attempt(); }
    bool Write_1_RTU(uint8_t, uint16_t, uint16_t, bool) override { return attempt(); }
    bool Write_1_ASCII(uint8_t, uint16_t, uint16_t) override { return attempt(); }
    bool QIP_4707_Forward_RTU(uint8_t, uint16_t, const uint8_t*, int&, uint8_t*) override { return attempt(); }
};

// One row of the table: link settings and script, then the expected return value, attempt count
// and final MB_Funt_Err. The name becomes part of the test name, so it must be unique and hold
// only letters, digits and underscores.
struct Dispatch_Case {
    const char* name;
    bool rtu;
    int max_retry;
    std::vector<Outcome> script;
    bool result;
    int attempts;
    int funt_err;
};

class DispatchTable : public ::testing::TestWithParam<Dispatch_Case> {};

TEST_P(DispatchTable, ReadNRetriesAndStops)
{
    commtest::Log_Env log;
    const auto& c = GetParam();
    Fake_Link link;
    link.bRTU_Mode = c.rtu;
    link.nMaxRetry = c.max_retry;
    link.script.assign(c.script.begin(), c.script.end());
    uint16_t v[2];
    EXPECT_EQ(link.Read_N(1, 0x300, 2, v), c.result);
    EXPECT_EQ(link.attempts, c.attempts);
    // In RTU mode the link's own counter must agree with the fake's. In the ASCII case the base
    // variant is tried once although the fake sees nothing, hence 1 against 0 attempts.
    EXPECT_EQ(link.nNowRetry, c.rtu ? c.attempts : 1);
    EXPECT_EQ(link.MB_Funt_Err, c.funt_err);
    if (c.attempts > 0) { EXPECT_TRUE(link.lock_held_in_attempt); }
    EXPECT_TRUE(link.Link_Lock.try_lock());   // released on every path
    link.Link_Lock.unlock();
}

// With three attempts allowed, silence uses all three, an exception reply ends the request after
// one and keeps its code 2, and a partial answer is retried, so Partial then Ok succeeds on
// attempt 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DispatchTable,
    ::testing::Values(
        Dispatch_Case{"three_silent", true, 3, {Outcome::Silent, Outcome::Silent, Outcome::Silent}, false, 3, 0},
        Dispatch_Case{"exception_stops", true, 3, {Outcome::Exception}, false, 1, 2},
        Dispatch_Case{"second_ok", true, 3, {Outcome::Partial, Outcome::Ok}, true, 2, 0},
        Dispatch_Case{"unsupported_ascii", false, 3, {}, false, 0, 454}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Dispatch, UnsupportedVariantReportsItsBaseCode)
{
    commtest::Log_Env log;
    Fake_Link link;
    link.bRTU_Mode = false;
    link.nMaxRetry = 3;
    uint16_t v[1];
    EXPECT_FALSE(link.Read_N(1, 0, 1, v));
    EXPECT_EQ(link.nErr_COM, 1003144);
    EXPECT_EQ(link.MB_Funt_Err, 454);
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "BASE #1003144  MB_Funt_Err=454 :  ");
}

TEST(Dispatch, ClosedLinkReadMakesNoAttemptButWriteTriesEveryTime)
{
    commtest::Log_Env log;
    Fake_Link link;
    link.bOpen = false;
    link.bRTU_Mode = true;
    link.nMaxRetry = 3;
    uint16_t v[1];
    EXPECT_FALSE(link.Read_N(1, 0, 1, v));
    EXPECT_EQ(link.attempts, 0);
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "The COMM port is not open! caller=1003010");
    EXPECT_NE(log.text().find("MMTHD 2 bOpen=0!"), std::string::npos);

    // The refused read left attempts at 0, so the 3 counted next all belong to this write: it does
    // not stop at the closed port, and the empty script makes each try silent.
    EXPECT_FALSE(link.Write_1(1, 0, 0));
    EXPECT_EQ(link.attempts, 3);
}

TEST(Dispatch, QipForwardIgnoresExceptionReplies)
{
    commtest::Log_Env log;
    Fake_Link link;
    link.bRTU_Mode = true;
    link.nMaxRetry = 2;
    // The same reply ends a Read_N after one attempt. Here both entries are used up, so attempts
    // reaches nMaxRetry, 2.
    link.script = {Outcome::Exception, Outcome::Exception};
    int rlen = 0;
    uint8_t reply[512];
    const uint8_t data[] = {1};
    EXPECT_FALSE(link.QIP_4707_Forward(1, 1, data, rlen, reply));
    EXPECT_EQ(link.attempts, 2);
}

TEST(Dispatch, SixSilentRequestsMarkTheLinkFailed)
{
    commtest::Log_Env log;
    Fake_Link link;
    link.bRTU_Mode = true;
    link.nMaxRetry = 2;
    uint16_t v[1];
    // Silent_Fail_Count rises per request, not per attempt: five requests of two silent attempts
    // each give 5, not 10, and that is still below the limit.
    for (int i = 0; i < 5; ++i) {
        link.script = {Outcome::Silent, Outcome::Silent};
        EXPECT_FALSE(link.Read_N(1, 0, 1, v));
    }
    EXPECT_EQ(link.Silent_Fail_Count, 5);
    EXPECT_EQ(link.nFatalErrType, 0);

    // A request with a partial answer keeps the count.
    link.script = {Outcome::Silent, Outcome::Partial};
    EXPECT_FALSE(link.Read_N(1, 0, 1, v));
    EXPECT_EQ(link.Silent_Fail_Count, 5);

    link.script = {Outcome::Silent, Outcome::Silent};
    EXPECT_FALSE(link.Read_N(1, 0, 1, v));
    // The sixth fully silent request marks the link failed and starts the count again from 0.
    EXPECT_EQ(link.nFatalErrType, 1003020);
    EXPECT_EQ(link.Silent_Fail_Count, 0);
    EXPECT_NE(log.text().find("Process over times: caller=1003020"), std::string::npos);

    // Preset to a value below the limit, to show that one answered request clears the count.
    link.Silent_Fail_Count = 3;
    link.script = {Outcome::Ok};
    EXPECT_TRUE(link.Read_N(1, 0, 1, v));
    EXPECT_EQ(link.Silent_Fail_Count, 0);
}

TEST(Dispatch, RequestWithRetryUsesItsOwnCountAndKeepsTheSetting)
{
    commtest::Log_Env log;
    Fake_Link link;
    link.bRTU_Mode = true;
    link.nMaxRetry = 3;
    link.script = {Outcome::Silent, Outcome::Silent, Outcome::Silent};
    uint16_t v[1];
    // The 1 applies to this call alone, so the inner Read_N stops after one attempt although
    // nMaxRetry is 3.
    EXPECT_FALSE(link.Request_With_Retry(1, [&] { return link.Read_N(1, 0, 1, v); }));
    EXPECT_EQ(link.attempts, 1);
    EXPECT_EQ(link.Get_Max_Retry(), 3);
    // The silent watch counted it as a request that used all its attempts.
    EXPECT_EQ(link.Silent_Fail_Count, 1);
    // Two Silent entries are left in the script and the third attempt falls back to the
    // empty-script default: 1 + 3 = 4.
    EXPECT_FALSE(link.Read_N(1, 0, 1, v));
    EXPECT_EQ(link.attempts, 4);   // back to the link's own count: 3 more
}

TEST(BaseComm, NewLinkDefaultsAndErrorTexts)
{
    BASE_COMM link;
    EXPECT_FALSE(link.Is_Open());
    EXPECT_EQ(link.Get_Max_Retry(), 1);
    EXPECT_FALSE(link.Is_Com_Failed());
    EXPECT_EQ(link.Get_Thread(), nullptr);
    EXPECT_EQ(link.Get_Scope_Decoder(), nullptr);
    link.nErr_COM = 2003102;
    // Last_Msg_Text is shared by all links and may still hold a message from an earlier test, so
    // it is set before the text built from it is compared.
    ErrMsg::Last_Msg_Text = "";
    EXPECT_EQ(link.Get_Err_Msg(), "CERR#2003102 ");
    ErrMsg::Last_Msg_Text = "x";
    EXPECT_EQ(link.Get_Err_Msg(), "CERR#2003102 x");
    link.Set_Scope_Run(1);
    EXPECT_EQ(link.Is_Scope_Run(), 1);
}

TEST(BaseComm, FrameCopiesRefuseSmallBuffers)
{
    BASE_COMM link;
    link.RX_MB_Size = 8;
    uint8_t buf[8];
    int len = -1;
    // A buffer exactly as large as the frame is enough; only a smaller one is refused.
    EXPECT_TRUE(link.Get_RX_MB_Frame(8, buf, len));
    EXPECT_EQ(len, 8);
    len = -1;
    try {
        link.Get_RX_MB_Frame(7, buf, len);
        // FAIL() records the failure and returns from the test, so a missing exception is not
        // mistaken for the expected one.
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "nMBRxLength > nArraySize");
    }
    // The length is reset to 0 even when the copy throws, so a caller that catches the exception
    // does not keep the old -1.
    EXPECT_EQ(len, 0);
    link.TX_OG_Size = 9;
    EXPECT_THROW(link.Get_TX_OG_Frame(8, buf, len), std::exception);
}

TEST(BaseComm, DumpTextsByMode)
{
    BASE_COMM link;
    link.bRTU_Mode = true;
    const uint8_t req[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A};
    std::memcpy(link.TX_MB_Frame, req, sizeof req);
    link.TX_MB_Size = 8;
    EXPECT_EQ(link.Get_TX_MB_Text(), "MB Tx[8]:01 03 00 00 00 01 84 0A ");
    EXPECT_EQ(link.Get_RX_MB_Text(), "MB Rx[0]:");

    link.bRTU_Mode = false;
    const char* text = ":01030200017A\r\n";
    std::memcpy(link.RX_MB_Frame, text, std::strlen(text));
    link.RX_MB_Size = int(std::strlen(text));
    // The size counts raw bytes: one colon, 12 hex digits, CR and LF make 15, although the dump
    // spells the line end as longer marks. The second colon is the frame's own.
    EXPECT_EQ(link.Get_RX_MB_Text(), "MB Rx[15]::01030200017A\\CR\\LF");
}

struct Mask_Case {
    const char* name;
    std::vector<uint8_t> frame;   // without check code
    bool hidden;
};

class SecretMask : public ::testing::TestWithParam<Mask_Case> {};

TEST_P(SecretMask, DumpsHideSecretsAndTheirCheckCode)
{
    const auto& c = GetParam();
    BASE_COMM link;
    link.bRTU_Mode = true;
    std::memcpy(link.TX_MB_Frame, c.frame.data(), c.frame.size());
    link.Add_CRC16(int(c.frame.size()));
    // Add_CRC16 puts its two bytes right behind the frame, and the size must include them for the
    // dump to cover the check code.
    link.TX_MB_Size = int(c.frame.size() + 2);
    const std::string t = link.Get_TX_MB_Text();
    EXPECT_EQ(t.find("**") != std::string::npos, c.hidden) << t;
    if (c.hidden) {
        // Neither the value nor the CRC that would give it away shows.
        char crc[8];
        std::snprintf(crc, sizeof crc, "%02X %02X", link.TX_MB_Frame[c.frame.size()], link.TX_MB_Frame[c.frame.size() + 1]);
        EXPECT_EQ(t.find(crc), std::string::npos) << t;
        EXPECT_EQ(t.find("12 34"), std::string::npos) << t;
    }

    // The same frame as ASCII text.
    std::string ascii = ":";
    char b[4];
    for (uint8_t x : c.frame) {
        std::snprintf(b, sizeof b, "%02X", x);
        ascii += b;
    }
    // The zeros end the text, since the memcpy below copies no terminator. Both Add_LRC, which
    // takes no length, and the string read back from the buffer depend on that. Without this,
    // bytes of the RTU frame could also remain.
    std::memset(link.TX_MB_Frame, 0, sizeof link.TX_MB_Frame);
    std::memcpy(link.TX_MB_Frame, ascii.data(), ascii.size());
    link.Add_LRC();
    std::string full = reinterpret_cast<char*>(link.TX_MB_Frame);
    full += "\r\n";
    std::memcpy(link.TX_MB_Frame, full.data(), full.size());
    link.TX_MB_Size = int(full.size());
    link.bRTU_Mode = false;
    const std::string at = link.Get_TX_MB_Text();
    EXPECT_EQ(at.find('*') != std::string::npos, c.hidden) << at;
    // The ASCII dump has no spaces between bytes, so the value is searched for as 1234 rather than
    // 12 34.
    if (c.hidden) { EXPECT_EQ(at.find("1234"), std::string::npos) << at; }
}

// The rows pin down what decides the masking. 0x1234 is hidden at 0x05BE but shown at 0x030A, so
// the address counts; at 0x0210 the value counts too, as 0x0A97 is hidden and 0x000A is not. The
// block write starts at 0x05BD, so its second register, 0x05BE, carries the hidden value.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecretMask,
    ::testing::Values(
        Mask_Case{"password_single", {0x01, 0x06, 0x05, 0xBE, 0x12, 0x34}, true},
        Mask_Case{"retype_axis1", {0x01, 0x06, 0x25, 0xC0, 0x12, 0x34}, true},
        Mask_Case{"password_in_block", {0x01, 0x10, 0x05, 0xBD, 0x00, 0x03, 0x06, 0x00, 0x07, 0x12, 0x34, 0x00, 0x00}, true},
        Mask_Case{"protection_code", {0x01, 0x06, 0x02, 0x10, 0x0A, 0x97}, true},   // 2711
        Mask_Case{"protection_code_block", {0x01, 0x10, 0x02, 0x10, 0x00, 0x02, 0x04, 0x0A, 0x97, 0x00, 0x00}, true},
        Mask_Case{"other_command", {0x01, 0x06, 0x02, 0x10, 0x00, 0x0A}, false},
        Mask_Case{"ordinary_write", {0x01, 0x06, 0x03, 0x0A, 0x12, 0x34}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A link whose requests succeed: the next loss after an answer is a new one.
struct Answering_Link : BASE_COMM {
    // The notice test never sets bRTU_Mode and relies on its Read_N arriving at this ASCII
    // variant.
    bool Read_N_ASCII(uint8_t, uint16_t, uint16_t, uint16_t*) override { return true; }
};

TEST(BaseComm, NoticesArePostedOncePerLossWithTheirReason)
{
    commtest::Log_Env log;
    platform::QueueTarget main_w, scope_w;
    Answering_Link link;
    link.bOpen = true;
    link.hMainWnd = main_w.handle();
    link.nMainMsg = WM_COMM_MAIN_MSG;
    link.hScopeWnd = scope_w.handle();
    link.nScopeMsg = WM_COMM_SCOPE_MSG;
    std::string why;
    EXPECT_FALSE(link.Take_Link_Lost(why));
    link.Notify_Disconnected(4302401);
    auto m = commtest::drain(main_w);
    auto s = commtest::drain(scope_w);
    EXPECT_TRUE(commtest::has_msg(m, 33178, 101, 4302401));
    EXPECT_TRUE(commtest::has_msg(s, 33186, 102, 0));
    ASSERT_TRUE(link.Take_Link_Lost(why));
    // No reason was set before this loss, so the text is built from the number passed to
    // Notify_Disconnected.
    EXPECT_EQ(why, "The link to the drive was lost (#4302401)");
    // Taking a loss consumes it: a second call returns false until a new loss is recorded.
    EXPECT_FALSE(link.Take_Link_Lost(why));
    // The same loss told again (another path of the same failure): nothing more.
    link.Notify_Offline();
    link.Notify_Disconnected(4302401);
    EXPECT_TRUE(commtest::drain(main_w).empty());
    EXPECT_FALSE(link.Take_Link_Lost(why));
    // Once the link has answered, a loss is a new one, with the reason its failure gave.
    link.bOpen = true;
    uint16_t w = 0;
    // This successful request is what makes the next notice count as new. bOpen is set first
    // because Read_N makes no attempt on a closed link.
    ASSERT_TRUE(link.Read_N(1, 0, 1, &w));
    link.Set_Lost_Reason("The drive closed the connection (10054)");
    // The first reason given for a loss wins; this one must not replace it, as the text taken
    // below shows.
    link.Set_Lost_Reason("a later reason");
    link.Notify_Offline();
    EXPECT_TRUE(commtest::has_msg(commtest::drain(main_w), 33178, 4, 12));
    ASSERT_TRUE(link.Take_Link_Lost(why));
    EXPECT_EQ(why, "The drive closed the connection (10054)");
    link.Notify_Scope_No_Data();
    EXPECT_TRUE(commtest::has_msg(commtest::drain(scope_w), 33186, 21, 0));
}

} // namespace
