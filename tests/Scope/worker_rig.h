// Shared set-ups of the capture controller's tests: a worker ready for a simulated HLLT
// stream, its own monitor-item sets, and a device connected to a simulated drive over the
// streaming serial link.
#pragma once
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scopemonitems.h"
#include "device/Device.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Scope_Stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace worker_rig {

// A capture of the stream's channels (int16 each) of scope type 820 with its decoder
// reset, as the controller sets one up; bound to dev when one is given.
inline std::unique_ptr<CSCOPE_WORKER> hllt_capture(const sim::Hllt_Config& cfg, Device* dev = nullptr)
{
    auto w = std::make_unique<CSCOPE_WORKER>();
    w->pDevice = dev;
    const int n = int(cfg.channels.size());
    w->InitCH(int16_t(n));
    w->ScpType = 820;
    for (int i = 0; i < n; ++i) {
        w->Get_CH(i)->DataQue->Create_Buffer(4096);
        w->Get_CH(i)->m_strDataType = "int16";
        w->Get_CH(i)->nSampleHZK = int16_t(cfg.rate_hz / 1000);
    }
    w->HLLT_Info.Clear();
    w->HLLT_Info.nFrameSpan = cfg.frame_span;
    w->HLLT_Info.nRateHz = cfg.rate_hz;
    w->HLLT_Info.nFrameDataSize = cfg.frame_data_size();
    w->HLLT_Info.nRowBytes = cfg.row_bytes();
    w->HLLT_Info.nRowsPerFrame = cfg.rows_per_frame();
    if (!w->pDecoder->resetScpDecoder(w.get())) return nullptr;
    return w;
}

// Monitor-item sets of the test's own, so a worker's list look-ups are fixed by the test.
struct Sets {
    ScopeItemParserDLL::SCOPE_MONITEM_SET_DS type0, type2, ext, type3;
};

inline void point_at(CSCOPE_WORKER& w, const Sets& s)
{
    w.pMonItems_Type0 = &s.type0;
    w.pMonItems_Type2 = &s.type2;
    w.pMonItems_EXT = &s.ext;
    w.pMonItems_Type3 = &s.type3;
}

// Connects dev to the simulated drive on the pseudo-terminal at `path` over the streaming
// serial link (type 4, station 1), registering the path as `port`.
inline void connect_streaming_serial(Device& dev, int port, const std::string& path)
{
    platform::register_port_path(port, path);
    dev.ComInf.nCOMM_Type = 4;
    dev.ComInf.nPort = port;
    dev.ComInf.nBaud = 5;
    dev.ComInf.nPtrl = 6;
    dev.ComInf.nStat = 1;
    ASSERT_TRUE(dev.Connect_Via_App()) << dev.Get_Last_Error();
}

// One parameter write the drive took: its first register, the value (a block write's first
// one or two words, low word first), its word count and when the drive read it.
struct Write {
    int reg = 0;
    int32_t value = 0;
    int words = 0;
    int64_t rx_ms = 0;
};

// The write a logged request carries; none for a request that writes nothing.
inline std::optional<Write> write_of(const sim::Logged_Request& r)
{
    if (r.function != 0x10 && r.function != 0x06) return std::nullopt;
    Write x;
    x.reg = r.pdu[2] << 8 | r.pdu[3];
    x.rx_ms = r.rx_ms;
    if (r.function == 0x06) {
        x.words = 1;
        x.value = int16_t(r.pdu[4] << 8 | r.pdu[5]);
    } else {
        x.words = r.pdu[4] << 8 | r.pdu[5];
        const uint32_t lo = uint32_t(r.pdu[7] << 8 | r.pdu[8]);
        const uint32_t hi = x.words >= 2 ? uint32_t(r.pdu[9] << 8 | r.pdu[10]) : 0u;
        x.value = int32_t(lo | hi << 16);
    }
    return x;
}

} // namespace worker_rig
