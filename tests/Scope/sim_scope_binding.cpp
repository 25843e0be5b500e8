// The links' scope bindings changed while a drive streams into them: queues, sample
// records and decoders are bound, used, unbound and freed, round after round, while the
// receive thread loads every frame the drive sends. Once Unbind_CH_Que, Set_Sample_DS or
// Set_Scope_Decoder returns, the receive thread must be done with what was bound before:
// freeing it at once must touch nothing freed (address sanitizer), and the bindings must
// never be read unguarded (thread sanitizer).
#include "Communication/CHCTL_COMM.h"
#include "Communication/CHCT_COMM.h"
#include "Communication/COMM_HLLT.h"
#include "stream/CQueue_Short.h"
#include "Scope/CSCOPE_WORKER.h"
#include "stream/CScope_Decoder.h"
#include "stream/SCOPE_SAMPLE_DS.h"
#include "app/ErrMsg.h"
#include "platform/SerialPort.h"
#include "tests/Communication/comm_test_util.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Scope_Stream.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/Scope/worker_rig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr int kRounds = 60;

// Waits (bounded, as a safety net) until a queue holds at least n samples.
bool wait_count(const CQueue_Short& q, int n)
{
    for (int i = 0; i < 2000; ++i) {
        if (q.nCount.load() >= n) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void place_channels(SCOPE_SAMPLE_DS& ds, const sim::Serial_Kind& k)
{
    for (int c = 0; c < 8; ++c) ds.Set_Channel(c + 1, sim::serial_place(k, c), k.width == 4);
}

// One serial link on the drive's terminal, the drive streaming `kind` without pause.
template <class Link>
struct Serial_Rig {
    Serial_Rig(sim::Mode mode, uint8_t kind, bool threaded, int port, int baud)
        : drive(mode, 1), k(sim::serial_kind(kind, threaded)), port(port)
    {
        if (!k || !drive.start()) return;
        platform::register_port_path(port, drive.path());
        link.ComInf.nPort = port;
        link.Set_Port_Check(false);
        link.nNotifyCnt = 1 << 30;
        opened = link.InitCom(port, baud, 6);
        link.ignorePktNum = 0;
        src = std::make_unique<sim::Serial_Source>(*k);
        player = std::make_unique<sim::Stream_Player>(
            *src, [this](const std::vector<uint8_t>& b) { drive.send_raw(b); }, nullptr);
        player->hold_writes = [this](const std::function<void()>& fn) { drive.with_writes_held(fn); };
        player->period_us = 100;
    }
    ~Serial_Rig()
    {
        if (player) player->stop();
        link.CloseCom();
        drive.stop();
        platform::unregister_port_path(port);
    }

    // Rounds of: fresh queues and record bound, samples seen in them, unbound, freed.
    void churn()
    {
        player->start();
        for (int r = 0; r < kRounds; ++r) {
            SCOPED_TRACE(r);
            auto q = std::make_unique<CQueue_Short[]>(8);
            for (int c = 0; c < 8; ++c) ASSERT_TRUE(q[c].Create_Buffer(512));
            auto ds = std::make_unique<SCOPE_SAMPLE_DS>();
            link.Set_Sample_DS(ds.get());
            link.Set_CH_Que_1_4(&q[0], &q[1], &q[2], &q[3]);
            link.Set_CH_Que_5_8(&q[4], &q[5], &q[6], &q[7]);
            // The layout is written while the link may load into the record.
            link.With_Scope_Lock([&] {
                ds->Clear_Bytes();
                place_channels(*ds, *k);
            });
            ASSERT_TRUE(wait_count(q[0], 1));
            if (r % 2) {
                link.Unbind_CH_Que();
                link.Set_Sample_DS(nullptr);
            } else {
                link.Set_Sample_DS(nullptr);
                link.Unbind_CH_Que();
            }
            // Nothing more reaches the unbound queues, though the drive streams on.
            const int n = q[0].nCount.load();
            const int64_t made = player->made();
            ASSERT_TRUE(player->wait_made(made + 3));
            EXPECT_EQ(q[0].nCount.load(), n);
            // q and ds are freed here, with the stream running.
        }
        EXPECT_FALSE(link.bQueSet.load());
        for (CQueue_Short* q : link.pCH_Que) EXPECT_EQ(q, nullptr);
    }

    commtest::Log_Env log;
    sim::Sim_Drive drive;
    const sim::Serial_Kind* k;
    int port;
    Link link;
    std::unique_ptr<sim::Serial_Source> src;
    std::unique_ptr<sim::Stream_Player> player;
    bool opened = false;
};

TEST(ScopeBinding, StreamingSerialLinkLetsGoOfQueuesAndRecord)
{
    // Eight channels a packet, and four.
    for (uint8_t kind : {uint8_t(11), uint8_t(14)}) {
        SCOPED_TRACE(int(kind));
        Serial_Rig<CHCTL_COMM> rig(sim::Mode::HCTL, kind, false, 931, 501);
        ASSERT_TRUE(rig.opened) << ErrMsg::Last_Msg_Text.get();
        rig.churn();
    }
}

TEST(ScopeBinding, ThreadedSerialLinkLetsGoOfQueuesAndRecord)
{
    for (uint8_t kind : {uint8_t(8), uint8_t(10)}) {
        SCOPED_TRACE(int(kind));
        Serial_Rig<CHCT_COMM> rig(sim::Mode::HCT, kind, true, 932, 401);
        ASSERT_TRUE(rig.opened) << ErrMsg::Last_Msg_Text.get();
        rig.churn();
    }
}

using worker_rig::hllt_capture;

TEST(ScopeBinding, TcpStreamLinkLetsGoOfItsDecoder)
{
    commtest::Log_Env log;
    sim::Sim_Tcp_Drive drive{sim::Tcp_Framing::HLLT};
    ASSERT_TRUE(drive.start());
    const auto cfg = sim::Hllt_Config::of_code(0x20, {{sim::DC_INT16}, {sim::DC_INT16}});
    sim::Tcp_Scope scope(drive);
    scope.kip = cfg;
    scope.period_us = 300;
    scope.start();
    COMM_HLLT link;
    ASSERT_TRUE(link.InitCom_TCP("127.0.0.1", drive.port()));
    link.Set_Scope_Run(1);
    const uint16_t run[2] = {0xFFFF, 0};
    ASSERT_TRUE(link.Write_N(1, 0x0310, 2, run));
    for (int r = 0; r < kRounds / 2; ++r) {
        SCOPED_TRACE(r);
        auto w = hllt_capture(cfg);
        ASSERT_NE(w, nullptr);
        link.Set_Scope_Decoder(w->pDecoder);
        link.Set_Scope_Run(1);
        CQueue_Short& q = *w->Get_CH(0)->DataQue;
        ASSERT_TRUE(wait_count(q, 1));
        link.Set_Scope_Decoder(nullptr);
        const int n = q.nCount.load();
        const int64_t made = scope.made();
        ASSERT_TRUE(scope.wait_made(made + 3));
        EXPECT_EQ(q.nCount.load(), n);
        // The worker and its decoder go here, with the stream running; replies still
        // pass while no decoder is bound.
        w.reset();
        uint16_t v = 0;
        EXPECT_TRUE(link.Read_N(1, 0x0100, 1, &v)) << ErrMsg::Last_Msg_Text.get();
    }
    const uint16_t stop[2] = {0, 0};
    EXPECT_TRUE(link.Write_N(1, 0x0310, 2, stop));
    link.CloseCom();
    scope.stop();
}

} // namespace
