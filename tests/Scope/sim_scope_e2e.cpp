// End to end: the simulated Ethernet drive streams its scope frames (written from the
// drive's side) over loopback into the TCP stream links, whose decoder fills the channel
// queues. Every expected sample comes from the drive's sample function, never from the
// decoder; lost packets are zeros tagged 0 in place, a repeated packet is loaded again,
// and requests are answered while the stream runs.
#include "Communication/COMM_HLLT.h"
#include "Communication/COMM_HLT.h"
#include "tests/Scope/decoder_rig.h"
#include "tests/sim/Sim_Scope_Stream.h"
#include "tests/sim/Sim_Tcp_Drive.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <thread>

namespace {

using sim::Stream_Fault;
namespace fs = std::filesystem;

struct Sample {
    double v;
    int tag;
    bool operator==(const Sample& o) const
    {
        return tag == o.tag && (v == o.v || (v != v && o.v != o.v));
    }
};
std::ostream& operator<<(std::ostream& o, const Sample& s) { return o << s.v << "/" << s.tag; }

std::vector<Sample> queue_of(const CQueue_Short& q)
{
    std::vector<Sample> out;
    for (int i = 0; i < q.nCount; ++i) {
        double v;
        uint8_t t;
        q.Get_At(i, v, t);
        out.push_back({v, t});
    }
    return out;
}

// Waits (bounded, a safety net only) until a queue holds n samples.
bool wait_count(const CQueue_Short& q, size_t n)
{
    for (int i = 0; i < 1000; ++i) {
        if (size_t(q.nCount.load()) >= n) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

const char* name_of(int code)
{
    switch (code) {
    case sim::DC_INT8: return "int8";
    case sim::DC_INT16: return "int16";
    case sim::DC_INT32: return "int32";
    case sim::DC_INT64: return "int64";
    case sim::DC_UINT8: return "uint8";
    case sim::DC_UINT16: return "uint16";
    case sim::DC_UINT32: return "uint32";
    case sim::DC_UINT64: return "uint64";
    case sim::DC_FLOAT32: return "float32";
    case sim::DC_FLOAT64: return "double";
    case sim::DC_BOOLEAN: return "boolean";
    default: return "int0";
    }
}

// How a packet of the plan arrives.
Stream_Fault fault_at(const std::map<int64_t, Stream_Fault>& plan, int p)
{
    const auto it = plan.find(p);
    return it == plan.end() ? Stream_Fault::None : it->second;
}
bool lost(Stream_Fault f) { return f == Stream_Fault::Skip || f == Stream_Fault::Corrupt || f == Stream_Fault::Stall; }

// The queue of stream column `col` after `packets` frames of a configuration.
std::vector<Sample> expected_hllt(const sim::Hllt_Config& cfg, size_t col, int packets,
                                  const std::map<int64_t, Stream_Fault>& plan)
{
    std::vector<Sample> out;
    const int per_row = cfg.values_per_row(col);
    const int rows = cfg.rows_per_frame();
    // A lost frame's gap: rows (HLLT), or the channel's rate × span (T30).
    const int64_t fill = cfg.per_channel_rate() ? int64_t(cfg.channels[col].khz) * cfg.frame_span : rows;
    int pending = 0;
    for (int p = 0; p < packets; ++p) {
        const Stream_Fault f = fault_at(plan, p);
        if (lost(f)) {
            ++pending;
            continue;
        }
        for (int64_t z = 0; z < pending * fill; ++z) out.push_back({0.0, 0});
        pending = 0;
        for (int copy = 0; copy < (f == Stream_Fault::Repeat ? 2 : 1); ++copy)
            for (int r = 0; r < rows; ++r)
                for (int j = 0; j < per_row; ++j)
                    out.push_back({sim::scope_value(cfg.channels[col].code, int(col), int64_t(p * rows + r) * per_row + j),
                                   1});
    }
    return out;
}

const std::map<int64_t, Stream_Fault> kPlan = {
    {2, Stream_Fault::Skip},  {4, Stream_Fault::Repeat},      {6, Stream_Fault::Corrupt},
    {7, Stream_Fault::Junk_Before}, {8, Stream_Fault::Split}, {10, Stream_Fault::Junk_Before},
};
constexpr int kPackets = 12;

struct Tcp_Rig : dectest::Rig {
    sim::Sim_Tcp_Drive drive{sim::Tcp_Framing::HLLT};
    platform::QueueTarget main_w, scope_w;
    template <class Link>
    void wire(Link& l)
    {
        l.hMainWnd = main_w.handle();
        l.nMainMsg = WM_COMM_MAIN_MSG;
        l.hScopeWnd = scope_w.handle();
        l.nScopeMsg = WM_COMM_SCOPE_MSG;
    }
    // The capture of a configuration as the controller sets it up: channel types and
    // rates, the stream description, a decoder reset.
    bool capture(int16_t scope_type, const sim::Hllt_Config& cfg, const std::vector<size_t>& order, int cap)
    {
        channels(int(cfg.channels.size()), cap);
        w.ScpType = scope_type;
        for (size_t i = 0; i < cfg.channels.size(); ++i) {
            const auto& c = cfg.channels[order[i]];
            w.Get_CH(int(i))->m_strDataType = name_of(c.code);
            w.Get_CH(int(i))->nSampleHZK = int16_t(cfg.per_channel_rate() ? c.khz : cfg.rate_hz / 1000);
        }
        w.HLLT_Info.Clear();
        w.HLLT_Info.nFrameSpan = cfg.frame_span;
        w.HLLT_Info.nRateHz = cfg.per_channel_rate() ? -1 : cfg.rate_hz;
        w.HLLT_Info.nFrameDataSize = cfg.frame_data_size();
        w.HLLT_Info.nRowBytes = cfg.row_bytes();
        w.HLLT_Info.nRowsPerFrame = cfg.rows_per_frame();
        return dec().resetScpDecoder(&w);
    }
    // The drive's P3.008 as the link writes it (low word first).
    bool run_cmd(BASE_COMM& link, uint32_t v)
    {
        const uint16_t words[2] = {uint16_t(v), uint16_t(v >> 16)};
        return link.Write_N(1, 0x0310, 2, words);
    }
};

struct Hllt_Case {
    const char* name;
    int16_t scope_type;
    std::vector<sim::Stream_Channel> channels;
    int frames = kPackets;
    bool faults = true;
};

const Hllt_Case kHllt[] = {
    {"820, three int16", 820, {{sim::DC_INT16}, {sim::DC_INT16}, {sim::DC_INT16}}},
    {"821, mixed widths",
     821,
     {{sim::DC_INT16}, {sim::DC_FLOAT32}, {sim::DC_UINT8}, {sim::DC_BOOLEAN}, {sim::DC_INT64}, {sim::DC_UINT64},
      {sim::DC_FLOAT64}, {sim::DC_INT32}, {sim::DC_UINT16}, {sim::DC_INT8}, {sim::DC_UINT32}}},
    {"822, boolean first", 822, {{sim::DC_BOOLEAN}, {sim::DC_INT32}, {sim::DC_BOOLEAN}, {sim::DC_INT16}}},
    {"823", 823, {{sim::DC_UINT16}, {sim::DC_INT32}}},
    {"824", 824, {{sim::DC_FLOAT32}, {sim::DC_INT16}, {sim::DC_INT16}, {sim::DC_INT16}}},
    {"825", 825, {{sim::DC_INT16}, {sim::DC_INT16}}},
    {"826", 826, {{sim::DC_INT32}, {sim::DC_UINT32}, {sim::DC_INT16}}},
    {"827, sixteen 8-byte channels", 827, std::vector<sim::Stream_Channel>(16, {sim::DC_FLOAT64}), 4, false},
    {"820, the sequence wraps", 820, {{sim::DC_INT16}, {sim::DC_UINT8}}, 300, false},
};

TEST(ScopeE2E, HlltTypesFromConfigurationsOverTheStreamLink)
{
    for (const auto& hc : kHllt) {
        SCOPED_TRACE(hc.name);
        Tcp_Rig r;
        const auto cfg = sim::Hllt_Config::of_code(0x20 + (hc.scope_type - 820), hc.channels);
        std::vector<size_t> order(cfg.channels.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        const int cap = int(cfg.rows_per_frame()) * (hc.frames + 4);
        ASSERT_TRUE(r.capture(hc.scope_type, cfg, order, cap));
        ASSERT_TRUE(r.drive.start());
        sim::Tcp_Scope scope(r.drive);
        scope.kip = cfg;
        scope.limit = hc.frames;
        scope.period_us = 300;
        const auto plan = hc.faults ? kPlan : std::map<int64_t, Stream_Fault>{};
        scope.faults = plan;
        scope.start();
        COMM_HLLT link;
        r.wire(link);
        link.Set_Scope_Decoder(&r.dec());
        ASSERT_TRUE(link.InitCom_TCP("127.0.0.1", r.drive.port()));
        link.Set_Scope_Run(1);
        r.dec().nScopeRun = 1;
        {
            std::lock_guard lk(r.drive.lock());
            r.drive.model().set_reg(1, 0x0100, 0x2468);
        }
        ASSERT_TRUE(r.run_cmd(link, 0xFFFF));
        // Requests while the drive streams.
        for (int i = 0; i < 4; ++i) {
            uint16_t v = 0;
            ASSERT_TRUE(link.Read_N(1, 0x0100, 1, &v)) << i;
            EXPECT_EQ(v, 0x2468);
        }
        ASSERT_TRUE(scope.wait_made(hc.frames));
        for (size_t c = 0; c < cfg.channels.size(); ++c) {
            SCOPED_TRACE(c);
            const auto want = expected_hllt(cfg, c, hc.frames, plan);
            ASSERT_TRUE(wait_count(r.q(int(c)), want.size()));
            EXPECT_EQ(queue_of(r.q(int(c))), want);
        }
        // A stop leaves the drive quiet; the link answers on.
        ASSERT_TRUE(r.run_cmd(link, 0));
        uint16_t v = 0;
        EXPECT_TRUE(link.Read_N(1, 0x0100, 1, &v));
        link.Set_Scope_Decoder(nullptr);
        link.CloseCom();
        scope.stop();
    }
}

TEST(ScopeE2E, PerChannelRateFrameFromAConfigurationFile)
{
    const fs::path dir = fs::temp_directory_path() / ("vadoz-e2e-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "MyScopeConfig.csv";
    {
        std::ofstream f(file, std::ios::binary);
        f << "3,3,0x30,16\r\n1,NOR,0,0x3,int16,2\r\n2,NOR,0,0x7,float32,1\r\n3,PAR,1,0x10,int32,4\r\n";
    }
    sim::Hllt_Config cfg;
    ASSERT_TRUE(sim::load_scope_config_file(file.string(), cfg));
    fs::remove_all(dir);
    ASSERT_EQ(cfg.kind, 0x30);
    ASSERT_EQ(cfg.channels.size(), 3u);
    EXPECT_EQ(cfg.row_bytes(), 2 * 2 + 4 + 4 * 4);

    Tcp_Rig r;
    ASSERT_TRUE(r.capture(848, cfg, {0, 1, 2}, 4096));
    ASSERT_TRUE(r.drive.start());
    sim::Tcp_Scope scope(r.drive);
    scope.kip = cfg;
    scope.limit = kPackets;
    scope.faults = kPlan;
    scope.period_us = 300;
    scope.start();
    COMM_HLLT link;
    r.wire(link);
    link.Set_Scope_Decoder(&r.dec());
    ASSERT_TRUE(link.InitCom_TCP("127.0.0.1", r.drive.port()));
    link.Set_Scope_Run(1);
    r.dec().nScopeRun = 1;
    ASSERT_TRUE(r.run_cmd(link, 0xFFFF));
    // A reply whose check bytes are broken is dropped while the frames around it load.
    r.drive.inject({sim::Fault::Bad_Frame_Check});
    link.Set_Cmd_Timeout(200, 200);
    uint16_t v = 0;
    EXPECT_FALSE(link.Read_N_RTU(1, 0x0100, 1, &v));
    EXPECT_TRUE(link.Read_N_RTU(1, 0x0100, 1, &v));
    ASSERT_TRUE(scope.wait_made(kPackets));
    for (size_t c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        const auto want = expected_hllt(cfg, c, kPackets, kPlan);
        ASSERT_TRUE(wait_count(r.q(int(c)), want.size()));
        EXPECT_EQ(queue_of(r.q(int(c))), want);
    }
    link.Set_Scope_Decoder(nullptr);
    link.CloseCom();
}

// The drive goes away in the middle of a frame: the frames before it are loaded, the
// half frame is not.
TEST(ScopeE2E, ConnectionClosedMidFrame)
{
    Tcp_Rig r;
    const auto cfg = sim::Hllt_Config::of_code(0x20, {{sim::DC_INT16}, {sim::DC_INT32}});
    ASSERT_TRUE(r.capture(820, cfg, {0, 1}, 1024));
    ASSERT_TRUE(r.drive.start());
    sim::Tcp_Scope scope(r.drive);
    scope.kip = cfg;
    scope.limit = 4;
    scope.faults = {{3, Stream_Fault::Close_Mid}};
    scope.period_us = 300;
    COMM_HLLT link;
    r.wire(link);
    link.Set_Scope_Decoder(&r.dec());
    ASSERT_TRUE(link.InitCom_TCP("127.0.0.1", r.drive.port()));
    link.Set_Scope_Run(1);
    r.dec().nScopeRun = 1;
    ASSERT_TRUE(r.run_cmd(link, 0xFFFF));
    // The stream starts once the write is answered: a connection the drive closes after
    // a millisecond of frames must not take the answer with it on a slow machine.
    scope.start();
    ASSERT_TRUE(scope.wait_made(4));
    for (int i = 0; i < 200 && link.Is_Open(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(link.Is_Open());
    for (size_t c = 0; c < 2; ++c) EXPECT_EQ(queue_of(r.q(int(c))), expected_hllt(cfg, c, 3, {})) << c;
    link.Set_Scope_Decoder(nullptr);
    link.CloseCom();
}

// The Vel-EP drives stream the continuous types' channels in 16 ms frames; their stream
// carries channels 1 and 2 (and 5 and 6) in each other's place.
struct Vel_Case {
    int run_cmd;
    int16_t scope_type;
    std::vector<int> codes;   // per stream column, as the drive sends them
};

const Vel_Case kVel[] = {
    {2, 531, {sim::DC_INT16, sim::DC_INT32, sim::DC_INT16, sim::DC_INT16, sim::DC_INT32, sim::DC_INT16, sim::DC_INT32,
              sim::DC_INT16}},
    {3, 532, {sim::DC_INT32, sim::DC_INT16, sim::DC_INT16, sim::DC_INT32}},
    {4, 533, {sim::DC_INT16, sim::DC_INT16, sim::DC_INT32, sim::DC_INT16, sim::DC_INT16, sim::DC_INT16, sim::DC_INT16,
              sim::DC_INT32}},
    {5, 534, {sim::DC_INT16, sim::DC_INT32, sim::DC_INT32, sim::DC_INT16}},
};

TEST(ScopeE2E, VelEpStreamsOnTheirRunCommands)
{
    for (const auto& vc : kVel) {
        SCOPED_TRACE(vc.scope_type);
        Tcp_Rig r;
        {
            std::lock_guard lk(r.drive.lock());
            r.drive.model().id_words[0] = 3;
            r.drive.model().id_words[1] = 7;
            r.drive.model().id_words[2] = 5;
        }
        const auto cfg = sim::Hllt_Config::vel_ep(vc.run_cmd, vc.codes);
        // Channel k of the capture is stream column swapped(k).
        std::vector<size_t> col(cfg.channels.size());
        for (size_t k = 0; k < col.size(); ++k) col[k] = k;
        std::swap(col[1], col[2]);
        if (col.size() > 6) std::swap(col[5], col[6]);
        r.w.DevInf_Scp.nDev0 = 3;
        r.w.DevInf_Scp.nDev1 = 7;
        r.w.DevInf_Scp.nDev2 = 5;
        ASSERT_TRUE(r.capture(vc.scope_type, cfg, col, 8192));
        ASSERT_TRUE(r.drive.start());
        sim::Tcp_Scope scope(r.drive);
        scope.vel_ep_codes = vc.codes;
        scope.limit = 6;
        const std::map<int64_t, Stream_Fault> plan = {{2, Stream_Fault::Skip}, {3, Stream_Fault::Repeat}};
        scope.faults = plan;
        scope.period_us = 300;
        scope.start();
        COMM_HLLT link;
        r.wire(link);
        link.Set_Scope_Decoder(&r.dec());
        ASSERT_TRUE(link.InitCom_TCP("127.0.0.1", r.drive.port()));
        link.Set_Scope_Run(1);
        r.dec().nScopeRun = 1;
        ASSERT_TRUE(r.run_cmd(link, uint32_t(vc.run_cmd)));
        ASSERT_TRUE(scope.wait_made(6));
        EXPECT_EQ(scope.current().rows_per_frame(), 16 * cfg.rate_hz / 1000);
        for (size_t k = 0; k < col.size(); ++k) {
            SCOPED_TRACE(k);
            const auto want = expected_hllt(cfg, col[k], 6, plan);
            ASSERT_TRUE(wait_count(r.q(int(k)), want.size()));
            EXPECT_EQ(queue_of(r.q(int(k))), want);
        }
        link.Set_Scope_Decoder(nullptr);
        link.CloseCom();
    }
}

// ---------------------------------------------------------------- fixed layouts
struct Hlt_Case {
    uint8_t kind;
    std::vector<int> codes;
    // Values in place of the channels' own (Hlt_Source::value_at), as 16-bit channels.
    std::function<bool(int ch, int64_t index, int64_t& value)> value_at = {};
};

// Two 16-bit channels in the 8-byte slots of kind 7, the other fourteen slots empty: the
// packet is mostly zero padding. Every eighth sample channel 1 holds 5,630 (FE 15 on the
// line) with channel 2 at 0, and three samples later channel 2 holds 2,814 (FE 0A): a
// marker, a length and zeros that pass the reply check as a whole reply of 23 or 12
// bytes, inside a packet the loop reads in pieces of at most 2,000 bytes.
bool reply_like_values(int ch, int64_t index, int64_t& v)
{
    if (index % 8 == 3) {
        v = ch == 0 ? 5630 : 0;
        return true;
    }
    if (index % 8 == 6 && ch == 1) {
        v = 2814;
        return true;
    }
    return false;
}

const Hlt_Case kHlt[] = {
    {5, {sim::DC_INT16, sim::DC_FLOAT32, sim::DC_UINT16, sim::DC_INT64, sim::DC_BOOLEAN, sim::DC_INT32}},
    {6, {sim::DC_UINT32, sim::DC_UINT8, sim::DC_FLOAT64, sim::DC_INT8, sim::DC_INT16}},
    {7, std::vector<int>(16, sim::DC_INT16)},
    {8, {sim::DC_INT16, sim::DC_INT64, sim::DC_UINT16, sim::DC_FLOAT32, sim::DC_UINT8, sim::DC_INT32}},
    // group 0: two 16-bit slots and a 32-bit pair (its second channel zero); group 1: one
    // 64-bit value over the four slots
    {9, {sim::DC_INT16, sim::DC_UINT16, sim::DC_INT32, sim::DC_BOOLEAN, sim::DC_INT64, sim::DC_INT16, sim::DC_INT16,
         sim::DC_INT16, sim::DC_BOOLEAN, sim::DC_INT16, sim::DC_UINT16, sim::DC_INT16}},
    {10, {sim::DC_INT16, sim::DC_INT16, sim::DC_UINT16, sim::DC_UINT16, sim::DC_INT32, sim::DC_INT32, sim::DC_INT16,
          sim::DC_INT16}},
    {10, {sim::DC_FLOAT64, sim::DC_INT16, sim::DC_INT16, sim::DC_INT16, sim::DC_UINT8, sim::DC_INT16, sim::DC_INT16,
          sim::DC_INT16}},
    {7, {sim::DC_INT16, sim::DC_INT16}, reply_like_values},
};

std::vector<Sample> expected_hlt(const Hlt_Case& hc, int ch, int packets, const std::map<int64_t, Stream_Fault>& plan,
                                 int64_t rows_cut = -1)
{
    std::vector<Sample> out;
    const int n = sim::hlt_samples_per_packet(hc.kind);
    int pending = 0;
    for (int p = 0; p < packets; ++p) {
        const Stream_Fault f = fault_at(plan, p);
        if (lost(f)) {
            ++pending;
            continue;
        }
        for (int z = 0; z < pending * n; ++z) out.push_back({0.0, 0});
        pending = 0;
        for (int copy = 0; copy < (f == Stream_Fault::Repeat ? 2 : 1); ++copy)
            for (int i = 0; i < (rows_cut >= 0 ? rows_cut : n); ++i) {
                bool has = false;
                double v = sim::hlt_expected(hc.kind, hc.codes, ch, int64_t(p) * n + i, has);
                if (int64_t own = 0; has && hc.value_at && hc.value_at(ch, int64_t(p) * n + i, own))
                    v = double(int16_t(own));
                if (has) out.push_back({v, 1});
            }
    }
    return out;
}

// An HLT link on the simulated Ethernet drive, its capture bound to the rig's decoder,
// and a player that streams a fixed layout's packets into it (the plan's faults, `limit`
// packets 500 µs apart) once started.
struct Hlt_Stream {
    Hlt_Stream(dectest::Rig& r, const Hlt_Case& hc, std::map<int64_t, Stream_Fault> plan, int64_t limit)
        : src(hc.kind, hc.codes),
          player(src, [this](const std::vector<uint8_t>& b) { drive.send_raw(b); }, [this] { drive.close_client(); })
    {
        src.value_at = hc.value_at;
        player.hold_writes = [this](const std::function<void()>& fn) { drive.with_writes_held(fn); };
        player.faults = std::move(plan);
        player.limit = limit;
        player.period_us = 500;
        link.hMainWnd = main_w.handle();
        link.nMainMsg = WM_COMM_MAIN_MSG;
        link.Set_Scope_Decoder(&r.dec());
        rig = &r;
    }
    ~Hlt_Stream()
    {
        player.stop();
        link.Set_Scope_Decoder(nullptr);
        link.CloseCom();
    }
    // The drive serves, the link is on line and the capture runs (the player waits).
    bool open()
    {
        if (!drive.start() || !link.InitCom_TCP("127.0.0.1", drive.port()) || !drive.wait_client()) return false;
        link.Set_Scope_Run(1);
        rig->dec().nScopeRun = 1;
        return true;
    }
    sim::Sim_Tcp_Drive drive{sim::Tcp_Framing::HLT};
    sim::Hlt_Source src;
    sim::Stream_Player player;
    platform::QueueTarget main_w;
    COMM_HLT link;
    dectest::Rig* rig = nullptr;
};

TEST(ScopeE2E, EveryFixedLayoutOverTheHltLink)
{
    for (const auto& hc : kHlt) {
        SCOPED_TRACE(int(hc.kind));
        dectest::Rig r;
        r.bound(int16_t(920 + hc.kind - 5), std::vector<int32_t>(hc.codes.begin(), hc.codes.end()), 8192);
        const std::map<int64_t, Stream_Fault> plan = {
            {1, Stream_Fault::Skip}, {3, Stream_Fault::Repeat}, {5, Stream_Fault::Corrupt}, {6, Stream_Fault::Split}};
        Hlt_Stream st(r, hc, plan, 8);
        ASSERT_TRUE(st.open());
        st.player.start();
        {
            std::lock_guard lk(st.drive.lock());
            st.drive.model().set_reg(1, 0x0100, 0x1357);
        }
        uint16_t v = 0;
        ASSERT_TRUE(st.link.Read_N(1, 0x0100, 1, &v));
        EXPECT_EQ(v, 0x1357);
        ASSERT_TRUE(st.player.wait_made(8));
        for (int c = 0; c < int(hc.codes.size()); ++c) {
            SCOPED_TRACE(c);
            const auto want = expected_hlt(hc, c, 8, plan);
            ASSERT_TRUE(wait_count(r.q(c), want.size()));
            EXPECT_EQ(queue_of(r.q(c)), want);
        }
    }
}

// A lost TCP segment holds a packet, and all behind it, for its retransmission. While
// read A of station 2 is owed (its answer held past its life), packet 2 of a kind-7
// stream whose samples hold a reply's head and zeros (FE 15 on the line, then zeros)
// stalls 400 ms after its first 1,460 bytes, past the link's gap: its head is given up
// and its bytes are cut again, into replies of station 0 that pay no try. That packet is
// lost and filled as a lost packet is, the capture goes on, station 1's reads meanwhile
// and station 2's next read return their own values.
TEST(ScopeE2E, APacketStalledPastTheGapIsLostAndEveryReadKeepsItsOwnValue)
{
    const Hlt_Case hc{7, {sim::DC_INT16, sim::DC_INT16}, reply_like_values};
    dectest::Rig r;
    r.bound(int16_t(920 + hc.kind - 5), std::vector<int32_t>(hc.codes.begin(), hc.codes.end()), 8192);
    const std::map<int64_t, Stream_Fault> plan = {{2, Stream_Fault::Stall}};
    Hlt_Stream st(r, hc, plan, 6);
    {
        std::lock_guard lk(st.drive.lock());
        st.drive.model().extra_stations.insert(2);
        st.drive.model().set_reg(1, 0x0100, 0x1111);
        st.drive.model().set_reg(2, 0x0100, 0x2111);
        st.drive.model().set_reg(2, 0x0200, 0x2222);
    }
    ASSERT_TRUE(st.open());
    uint16_t v = 0;
    st.link.Set_Max_Retry(1);
    st.drive.inject({sim::Fault::Held_For_Station, 1});
    EXPECT_FALSE(st.link.Read_N(2, 0x0100, 1, &v)) << "read A: its answer is held";
    st.link.Set_Max_Retry(3);
    st.player.start();
    while (st.player.made() < st.player.limit) {
        v = 0;
        ASSERT_TRUE(st.link.Read_N(1, 0x0100, 1, &v)) << st.link.Get_Err_Msg();
        EXPECT_EQ(v, 0x1111);
    }
    ASSERT_TRUE(st.player.wait_made(6));
    for (int c = 0; c < int(hc.codes.size()); ++c) {
        SCOPED_TRACE(c);
        const auto want = expected_hlt(hc, c, 6, plan);
        ASSERT_TRUE(wait_count(r.q(c), want.size()));
        EXPECT_EQ(queue_of(r.q(c)), want) << "packet 2 lost, the others loaded";
    }
    v = 0;
    ASSERT_TRUE(st.link.Read_N(2, 0x0200, 1, &v)) << st.link.Get_Err_Msg();
    EXPECT_EQ(v, 0x2222) << "read C took read A's answer";
}

// A fixed-layout packet on the packed-row link is cut at the capture's frame size, far
// short of 4096 bytes: only the rows inside the cut are read, every channel alike.
TEST(ScopeE2E, FixedLayoutFramesCutShortOnTheStreamLink)
{
    struct Cut_Case {
        Hlt_Case hc;
        int cut;    // payload bytes the link cuts
        int rows;   // whole units inside the cut
    };
    const Cut_Case cases[] = {
        {{5, {sim::DC_INT16, sim::DC_INT32, sim::DC_FLOAT64}}, 1000, 7},
        {{8, {sim::DC_INT16, sim::DC_UINT16, sim::DC_INT64}}, 300, 4},
        {{7, {sim::DC_INT16}}, 128, 1},
    };
    for (const auto& cc : cases) {
        SCOPED_TRACE(int(cc.hc.kind));
        Tcp_Rig r;
        r.bound(int16_t(920 + cc.hc.kind - 5), std::vector<int32_t>(cc.hc.codes.begin(), cc.hc.codes.end()), 4096);
        r.dec().Parser.StreamInfo.nFrameDataSize = cc.cut;
        ASSERT_EQ(r.dec().Get_HLT_Frame_Size(), cc.cut + 6);
        ASSERT_TRUE(r.drive.start());
        COMM_HLLT link;
        r.wire(link);
        link.Set_Scope_Decoder(&r.dec());
        ASSERT_TRUE(link.InitCom_TCP("127.0.0.1", r.drive.port()));
        ASSERT_TRUE(r.drive.wait_client());
        link.Set_Scope_Run(1);
        r.dec().nScopeRun = 1;
        sim::Hlt_Source src(cc.hc.kind, cc.hc.codes);
        for (int p = 0; p < 3; ++p) {
            const auto full = src.frame(uint8_t(p), p);
            const std::vector<uint8_t> payload(full.begin() + 3, full.begin() + 3 + cc.cut);
            r.drive.send_raw(sim::Sim_Tcp_Drive::hllt_scope(uint8_t(p), cc.hc.kind, payload));
        }
        // The reply comes behind the frames on the same stream: they were all cut.
        uint16_t v = 0;
        ASSERT_TRUE(link.Read_N(1, 0x0000, 1, &v));
        for (int c = 0; c < int(cc.hc.codes.size()); ++c) {
            SCOPED_TRACE(c);
            // Each packet still counts its full sample numbering on the drive's side.
            std::vector<Sample> want;
            const int n = sim::hlt_samples_per_packet(cc.hc.kind);
            for (int p = 0; p < 3; ++p)
                for (int i = 0; i < cc.rows; ++i) {
                    bool has = false;
                    const double v = sim::hlt_expected(cc.hc.kind, cc.hc.codes, c, int64_t(p) * n + i, has);
                    if (has) want.push_back({v, 1});
                }
            ASSERT_TRUE(wait_count(r.q(c), want.size()));
            EXPECT_EQ(queue_of(r.q(c)), want);
        }
        link.Set_Scope_Decoder(nullptr);
        link.CloseCom();
    }
}

} // namespace
