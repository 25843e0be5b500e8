// The low-rate scope poller against the simulated drive over Modbus RTU on a
// pseudo-terminal. The drive's samples are a known function of channel and set index
// (sim::Low_Scope_Source::word), so the expected queues are computed here without reading
// a frame. Every wait is on the poller's own lines and posts, or on its suspension. On an
// in-process link whose reads fail, the reason each failed poll reports.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/TLowScopeThread.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_CMD.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "platform/UiService.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Low_Scope.h"
#include "tests/support/Test_Folders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

inline ::testing::Environment* const folders_env = testsupport::program_folders_environment("scope_sim");

using Fault = sim::Low_Scope_Source::Fault;

// One thing the poller did, in the order it did it: a message-pane line (without its time
// stamp) or a posted message.
struct Event {
    bool post = false;
    std::string text;
    platform::Message msg;
};

// Takes the poller's message-pane lines (UI service) and its posts (message target) into
// one ordered log.
class Poller_Log : public platform::UiService, public platform::MessageTarget {
public:
    Poller_Log() : old_ui_(&platform::ui()) { platform::set_ui(this); }
    ~Poller_Log() override
    {
        unregister();
        platform::set_ui(old_ui_);
    }

    void add_msg_line(const std::string& text) override
    {
        const auto cut = text.find("]:");
        push({false, cut == std::string::npos ? text : text.substr(cut + 2), {}});
    }
    void enqueue(const platform::Message& m) override { push({true, {}, m}); }
    intptr_t dispatch(const platform::Message& m) override
    {
        enqueue(m);
        return 0;
    }
    void show_message(const std::string&, const std::string&) override {}
    int show_error_box(const std::string&) override { return 1; }
    void show_notice(const std::string&) override {}
    double dpi_scale() override { return 1.0; }

    // Waits until the log satisfies cond; the limit is only a safety net.
    bool wait_for(const std::function<bool(const std::vector<Event>&)>& cond)
    {
        std::unique_lock lk(m_);
        return cv_.wait_for(lk, std::chrono::seconds(60), [&] { return cond(events_); });
    }
    std::vector<Event> events()
    {
        std::lock_guard lk(m_);
        return events_;
    }

private:
    void push(Event e)
    {
        {
            std::lock_guard lk(m_);
            events_.push_back(std::move(e));
        }
        cv_.notify_all();
    }
    platform::UiService* old_ui_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<Event> events_;
};

bool is_poll_line(const Event& e) { return !e.post && e.text.rfind("Thread Loop duration=", 0) == 0; }

size_t poll_lines(const std::vector<Event>& ev)
{
    size_t n = 0;
    for (const auto& e : ev) n += is_poll_line(e);
    return n;
}

std::vector<std::string> poll_texts(const std::vector<Event>& ev)
{
    std::vector<std::string> out;
    for (const auto& e : ev)
        if (is_poll_line(e)) out.push_back(e.text);
    return out;
}

constexpr int kPort = 947;
constexpr int kQueue = 8192;

struct Channel_Setup {
    bool used = true;
    bool b32 = false;
};

class LowScopeOnRtu : public ::testing::Test {
protected:
    void SetUp() override
    {
        drive.model().low_scope_source = &source;
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        BASE_COMM* link = dev.Get_Comm();
        ASSERT_TRUE(link->InitCom(kPort, 5, 6));
        // The link gives a drive 15 ms at this rate; a loaded test machine may take longer
        // to answer, and a late answer would fail a read the test counts on. A refused
        // read still ends at the gap after its short reply.
        link->Timeouts.read_total_constant = 60000;
        link->hCom.set_timeouts(link->Timeouts);
    }
    void TearDown() override
    {
        poller.reset();
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
    }

    void setup_channels(const std::vector<Channel_Setup>& chans)
    {
        for (int c = 0; c < 4; ++c) {
            CSCP_CHITEM_II* ch = worker.Get_CH(c);
            ch->Used = chans[size_t(c)].used;
            ch->Set_32bit(chans[size_t(c)].b32);
            ch->DataQue->Create_Buffer(kQueue);
        }
    }
    void start()
    {
        // The drive answers the poll only while a run command stands in P3.008 (the
        // low-rate type's command with a period of 1 ms).
        ASSERT_TRUE(dev.CMD_write_para(0, 3, 8, 6 + 16)) << dev.Get_Last_Error();
        poller = std::make_unique<TLowScopeThread>(true);
        poller->hWin = log.handle();
        poller->dev = &dev;
        poller->ScpInf = &worker;
        poller->Set_State(TLowScopeThread::Run);
        poller->resume();
    }
    void run_until_polls(size_t n)
    {
        ASSERT_TRUE(log.wait_for([&](const std::vector<Event>& ev) { return poll_lines(ev) >= n; }));
    }
    // Stops the poller and waits until it has suspended itself: from then on it touches
    // neither the link nor the queues.
    void suspend()
    {
        poller->Set_State(TLowScopeThread::Suspend);
        ASSERT_TRUE(poller->wait_idle(60000));
        ASSERT_TRUE(poller->suspended());
    }
    int requests_taken()
    {
        std::lock_guard lk(drive.lock());
        return source.requests();
    }
    void plan(const std::map<int, Fault>& faults)
    {
        std::lock_guard lk(drive.lock());
        for (const auto& [r, f] : faults) source.plan(r, f);
    }

    Poller_Log log;
    sim::Low_Scope_Source source;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    DEVICE_CMD dev;
    CSCOPE_WORKER worker;
    std::unique_ptr<TLowScopeThread> poller;
};

// What channel c's queue must hold for the drive's set index i: the drive's word, with the
// word two places on as the high half for a 32-bit channel 0 or 1.
double expected(int c, uint32_t i, bool b32, const std::set<uint32_t>& ff_sets)
{
    auto w = [&](int ch) -> uint32_t { return ff_sets.count(i) ? 0xFFFFu : sim::Low_Scope_Source::word(ch, i); };
    if (b32 && c < 2) return double(int32_t(w(c) | w(c + 2) << 16));
    return double(w(c));
}

struct Unpack_Case {
    const char* name;
    std::vector<Channel_Setup> chans;
    std::map<int, Fault> faults;
};

TEST_F(LowScopeOnRtu, FramesLandInTheUsedChannelsQueuesAsTheDriveSentThem)
{
    const std::vector<Unpack_Case> cases = {
        {"all 16-bit", {{}, {}, {}, {}}, {}},
        {"channels 0 and 1 32-bit", {{true, true}, {true, true}, {}, {}}, {}},
        {"channels 2 and 3 flagged 32-bit read 16-bit unsigned", {{}, {}, {true, true}, {true, true}}, {}},
        {"channel 1 unused", {{}, {false, false}, {}, {}}, {}},
        {"set 0 of the first frame FF FF", {{}, {true, true}, {true, true}, {}}, {{0, Fault::FF_Set0}}},
        {"a lost frame inserts nothing", {{}, {}, {}, {}}, {{2, Fault::Skip_Label}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TearDown();
        source = sim::Low_Scope_Source();
        worker.InitCH(8);
        SetUp();
        setup_channels(k.chans);
        plan(k.faults);
        const size_t before = poll_lines(log.events());
        start();
        run_until_polls(before + 4);
        suspend();

        const int frames = requests_taken();
        ASSERT_GE(frames, 4);
        std::set<uint32_t> ff_sets;
        for (const auto& [r, f] : k.faults)
            if (f == Fault::FF_Set0) ff_sets.insert(uint32_t(8 * r));
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(c);
            const CQueue_Short& q = *worker.Get_CH(c)->DataQue;
            if (!k.chans[size_t(c)].used) {
                EXPECT_EQ(q.nCount.load(), 0);
                continue;
            }
            ASSERT_EQ(q.nCount.load(), 8 * frames);
            // The drive's set index of each stored sample: a lost frame's eight sets never
            // arrive, and nothing stands in for them.
            uint32_t i = 0;
            for (int n = 0; n < 8 * frames; ++n, ++i) {
                if (n % 8 == 0 && k.faults.count(n / 8) && k.faults.at(n / 8) == Fault::Skip_Label) i += 8;
                double v = 0;
                uint8_t tag = 0;
                q.Get_At(n, v, tag);
                ASSERT_EQ(v, expected(c, i, k.chans[size_t(c)].b32, ff_sets)) << "sample " << n;
                ASSERT_EQ(tag, 1) << "sample " << n;
            }
        }
        if (!ff_sets.empty()) {
            EXPECT_EQ(worker.Get_CH(0)->DataQue->pData[0], 65535.0);   // 16-bit: never -1
            EXPECT_EQ(worker.Get_CH(1)->DataQue->pData[0], -1.0);      // 32-bit: signed
            EXPECT_EQ(worker.Get_CH(2)->DataQue->pData[0], 65535.0);   // flagged 32-bit: 16-bit
        }
    }
}

struct Label_Case {
    const char* name;
    uint8_t first_label;
    std::map<int, Fault> faults;
    std::map<size_t, std::string> losses;   // poll line -> the loss text it carries
};

TEST_F(LowScopeOnRtu, LabelGapsAreReportedInTheirPollLineOnly)
{
    const std::vector<Label_Case> cases = {
        {"first frame 0", 0, {}, {}},
        {"first frame 255, then 0 and 1", 255, {}, {{0, "Data Packet Lost! Pre_Label=255, Now_Label=255; "}}},
        {"254, 255, 0, 1", 254, {}, {{0, "Data Packet Lost! Pre_Label=255, Now_Label=254; "}}},
        {"a frame lost", 0, {{2, Fault::Skip_Label}}, {{2, "Data Packet Lost! Pre_Label=1, Now_Label=3; "}}},
        {"a lost frame across the wrap", 254, {{2, Fault::Skip_Label}},
         {{0, "Data Packet Lost! Pre_Label=255, Now_Label=254; "}, {2, "Data Packet Lost! Pre_Label=255, Now_Label=1; "}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        TearDown();
        source = sim::Low_Scope_Source();
        SetUp();
        {
            std::lock_guard lk(drive.lock());
            source.set_first_label(k.first_label);
        }
        setup_channels({{}, {}, {}, {}});
        plan(k.faults);
        const size_t before = poll_lines(log.events());
        start();
        run_until_polls(before + 5);
        suspend();
        const auto lines = poll_texts(log.events());
        for (size_t n = 0; n < 5; ++n) {
            const std::string& line = lines[before + n];
            SCOPED_TRACE(line);
            EXPECT_NE(line.find(" OK duration="), std::string::npos);
            auto want = k.losses.find(n);
            if (want == k.losses.end()) {
                EXPECT_EQ(line.find("Data Packet Lost!"), std::string::npos);
            }
            else EXPECT_NE(line.find(want->second), std::string::npos);
        }
    }
}

TEST_F(LowScopeOnRtu, NoticeAfterSixtyFourPointsAFailedReadCountsNothing)
{
    setup_channels({{}, {false, false}, {}, {}});
    plan({{7, Fault::Refuse}});
    start();
    // Poll lines 0..6 read frames, line 7 fails, line 8 is the eighth frame; the second
    // notice follows eight frames later (line 16).
    ASSERT_TRUE(log.wait_for([](const std::vector<Event>& ev) {
        int posts = 0;
        for (const auto& e : ev) posts += e.post;
        return posts >= 2;
    }));
    suspend();

    const auto ev = log.events();
    std::vector<size_t> post_before_line;
    size_t line = 0;
    int details = 0;
    for (const auto& e : ev) {
        if (e.post) {
            EXPECT_EQ(e.msg.msg, WM_COMM_SCOPE_MSG);
            EXPECT_EQ(e.msg.msg, 33186u);
            EXPECT_EQ(e.msg.wparam, platform::WPARAM(1));
            EXPECT_EQ(e.msg.lparam, platform::LPARAM(64));
            post_before_line.push_back(line);
        } else if (is_poll_line(e)) {
            const bool failed = e.text.find(" failed duration=") != std::string::npos;
            EXPECT_EQ(failed, line == 7) << e.text;
            if (failed) {
                EXPECT_NE(e.text.find("; :CERR#"), std::string::npos) << e.text;
            }
            ++line;
        } else if (e.text.rfind("CH0 is B16 base_idx=0, ", 0) == 0) {
            ++details;
            EXPECT_NE(e.text.find("CH1 is  not USED,  at loop=0  , "), std::string::npos);
            EXPECT_NE(e.text.find("CH3 is B16 base_idx=6,  at loop=7  , "), std::string::npos);
        }
    }
    ASSERT_GE(post_before_line.size(), 2u);
    EXPECT_EQ(post_before_line[0], 8u);   // in the ninth poll, before its line
    EXPECT_EQ(post_before_line[1], 16u);
    EXPECT_EQ(details, 1);   // the first frame of the thread's life only
    // The failed read stored nothing: every used queue holds the frames that came.
    const int frames = requests_taken() - 1;
    EXPECT_EQ(worker.Get_CH(0)->DataQue->nCount.load(), 8 * frames);
    EXPECT_EQ(worker.Get_CH(1)->DataQue->nCount.load(), 0);
}

TEST_F(LowScopeOnRtu, SuspendStopsPollingResumeGoesOnEndFinishesTheThread)
{
    setup_channels({{}, {}, {}, {}});
    start();
    run_until_polls(3);
    suspend();
    const int taken = requests_taken();
    const size_t lines = poll_lines(log.events());
    EXPECT_EQ(size_t(taken), lines);   // each poll is one request and one line

    // Resumed, it polls again and its label count goes on from where it stopped.
    poller->Set_State(TLowScopeThread::Run);
    poller->resume();
    run_until_polls(lines + 3);
    suspend();
    for (const auto& t : poll_texts(log.events())) EXPECT_EQ(t.find("Data Packet Lost!"), std::string::npos) << t;
    EXPECT_EQ(worker.Get_CH(0)->DataQue->nCount.load(), 8 * requests_taken());

    // The end while suspended: the thread wakes, says so and returns.
    poller->Set_State(TLowScopeThread::End);
    poller->join();
    EXPECT_TRUE(poller->finished());
    const auto ev = log.events();
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.back().text, "LowScp Thread loop end;");
}

TEST_F(LowScopeOnRtu, AControllerWithFewerThanFourChannelsFillsThoseItHas)
{
    worker.InitCH(2);
    for (int c = 0; c < 2; ++c) {
        worker.Get_CH(c)->Used = true;
        worker.Get_CH(c)->DataQue->Create_Buffer(kQueue);
    }
    start();
    run_until_polls(2);
    suspend();
    const int frames = requests_taken();
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const CQueue_Short& q = *worker.Get_CH(c)->DataQue;
        ASSERT_EQ(q.nCount.load(), 8 * frames);
        double v = 0;
        uint8_t tag = 0;
        q.Get_At(8, v, tag);
        EXPECT_EQ(v, double(sim::Low_Scope_Source::word(c, 8)));
    }
    for (const auto& e : log.events()) EXPECT_EQ(e.text.find("Exception"), std::string::npos) << e.text;
}

TEST_F(LowScopeOnRtu, AResumeWithoutARunStateWaitsInsteadOfSpinning)
{
    setup_channels({{}, {}, {}, {}});
    poller = std::make_unique<TLowScopeThread>(true);
    poller->hWin = log.handle();
    poller->dev = &dev;
    poller->ScpInf = &worker;
    poller->resume();   // state 0: nothing asked
    ASSERT_TRUE(poller->wait_idle(60000));
    EXPECT_TRUE(poller->suspended());
    EXPECT_EQ(requests_taken(), 0);
    EXPECT_EQ(poll_lines(log.events()), 0u);

    poller->Set_State(TLowScopeThread::Run);
    poller->resume();
    run_until_polls(1);
    suspend();
}

TEST(LowScopeThread, MissingWindowDeviceOrControllerEndsTheThreadAtOnce)
{
    Poller_Log log;
    DEVICE_CMD dev;
    CSCOPE_WORKER worker;
    for (int missing = 0; missing < 3; ++missing) {
        SCOPED_TRACE(missing);
        const size_t before = log.events().size();
        TLowScopeThread th(true);
        th.hWin = missing == 0 ? platform::NO_TARGET : log.handle();
        th.dev = missing == 1 ? nullptr : &dev;
        th.ScpInf = missing == 2 ? nullptr : &worker;
        th.Set_State(TLowScopeThread::Run);
        th.resume();
        th.join();
        EXPECT_TRUE(th.finished());
        const auto ev = log.events();
        ASSERT_EQ(ev.size(), before + 1);
        EXPECT_EQ(ev.back().text, "dev==NULL ||ScpInf==NULL||hWin==NULL");
    }
}

// A link whose every low-rate read fails: the first with its reason, every later one
// without a reason of its own.
class Failing_Low_Scope_Link : public BASE_COMM {
public:
    static constexpr const char* kFirstReason = "the first poll's own reason";
    Failing_Low_Scope_Link() { bOpen = true; }
    bool Read_Low_Scope(uint8_t, uint8_t, uint8_t, uint8_t*) override
    {
        if (reads_++ == 0) ErrMsg::Last_Msg_Text = kFirstReason;
        return false;
    }

private:
    int reads_ = 0;   // the poller's thread alone reads
};

class Device_On_Link : public DEVICE_CMD {
public:
    explicit Device_On_Link(BASE_COMM* link) { pCOMM = link; }
    ~Device_On_Link() override { pCOMM = nullptr; }   // the test owns the link
};

// Each poll is one operation of the failure texts: a failed read reports its own reason
// or none, never the reason an earlier poll left on the poller's thread.
TEST(LowScopeThread, AFailedPollReportsOnlyItsOwnReason)
{
    Poller_Log log;
    Failing_Low_Scope_Link link;
    Device_On_Link dev(&link);
    CSCOPE_WORKER worker;
    TLowScopeThread poller(true);
    poller.hWin = log.handle();
    poller.dev = &dev;
    poller.ScpInf = &worker;
    poller.Set_State(TLowScopeThread::Run);
    poller.resume();
    ASSERT_TRUE(log.wait_for([](const std::vector<Event>& ev) { return poll_lines(ev) >= 3; }));
    poller.Set_State(TLowScopeThread::End);
    poller.join();
    const std::vector<std::string> lines = poll_texts(log.events());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[0].find(std::string("failed duration=")), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(std::string(":CERR#0 ") + Failing_Low_Scope_Link::kFirstReason + " cost time="),
              std::string::npos)
        << lines[0];
    for (size_t k = 1; k < lines.size(); ++k) {
        EXPECT_NE(lines[k].find("failed duration="), std::string::npos) << lines[k];
        EXPECT_NE(lines[k].find("; :CERR#0  cost time="), std::string::npos) << "no reason given: " << lines[k];
    }
}

} // namespace

namespace {

// The drive's low-rate scope answers only while a run command that the master wrote over
// the link stands in P3.008; a value the drive held before, or a written 0, gets
// exception 4 and costs the source no frame.
TEST(LowScopeSource, AnswersOnlyWhileAWrittenRunCommandStandsInP3008)
{
    sim::Low_Scope_Source source;
    sim::Drive_Model m(1);
    m.low_scope_source = &source;
    const std::vector<uint8_t> poll = {1, 0x64, 0x00, 0x00, 0x41};
    auto write32 = [&](uint8_t st, int32_t v) {
        const uint32_t u = uint32_t(v);
        return m.answer({st, 0x10, 0x03, 0x10, 0x00, 0x02, 0x04, uint8_t(u >> 8), uint8_t(u), uint8_t(u >> 24),
                         uint8_t(u >> 16)});
    };
    auto refused = [](const std::vector<uint8_t>& a) { return a == std::vector<uint8_t>{1, 0xE4, 0x04}; };
    struct Step {
        const char* what;
        std::function<void()> act;
        bool answers;
    };
    const std::vector<Step> steps = {
        {"nothing written", [] {}, false},
        {"the drive's own value", [&] { m.set_param(1, 3, 8, 22); }, false},
        {"a run command written", [&] { ASSERT_EQ(write32(1, 22).size(), 6u); }, true},
        {"another register written", [&] { m.answer({1, 0x06, 0x03, 0x12, 0x00, 0x00}); }, true},
        {"0 written to the low word", [&] { m.answer({1, 0x06, 0x03, 0x10, 0x00, 0x00}); }, false},
        {"the run command again", [&] { write32(1, 6 + 16 * 15); }, true},
        {"0 written", [&] { write32(1, 0); }, false},
    };
    int frames = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        const std::vector<uint8_t> a = m.answer(poll);
        if (s.answers) {
            ASSERT_EQ(a.size(), 3u + 65u);
            EXPECT_EQ(a[1], 0x64);
            EXPECT_EQ(a[3], uint8_t(frames));   // the label counts answered frames only
            ++frames;
        } else {
            EXPECT_TRUE(refused(a)) << a.size();
        }
        EXPECT_EQ(source.sets_sent(), uint32_t(8 * frames));
    }
}

} // namespace
