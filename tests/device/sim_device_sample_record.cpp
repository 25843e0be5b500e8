// The device's scope sample record: FormupCom hands it to the link beside the device's
// decoder, so a streaming serial link loads the samples the drive sends into it.
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "device/Device.h"
#include "platform/SerialPort.h"
#include "stream/CQueue_Short.h"
#include "stream/SCOPE_SAMPLE_DS.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Scope_Stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr int kPort = 933;

TEST(DeviceSampleRecord, TheLinkLoadsTheStreamIntoTheDevicesRecord)
{
    sim::Sim_Drive drive{sim::Mode::HCTL, 1};
    ASSERT_TRUE(drive.start());
    platform::register_port_path(kPort, drive.path());
    {
        Device dev;
        ASSERT_TRUE(dev.CreateComm(COM_TYPE_HCTL));
        BASE_COMM* link = dev.Get_Comm();
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->Get_Sample_DS(), &dev.Scope_Sample_DS());
        EXPECT_EQ(link->Get_Scope_Decoder(), &dev.Scope_Converter());

        const auto* k = sim::serial_kind(12, false);
        ASSERT_NE(k, nullptr);
        SCOPE_SAMPLE_DS& ds = dev.Scope_Sample_DS();
        link->With_Scope_Lock([&] {
            for (int c = 0; c < 4; ++c) ds.Set_Channel(c + 1, sim::serial_place(*k, c), false);
        });
        CQueue_Short q[4];
        for (auto& x : q) ASSERT_TRUE(x.Create_Buffer(256));
        link->Set_CH_Que_1_4(&q[0], &q[1], &q[2], &q[3]);
        link->nNotifyCnt = 1 << 30;
        link->Set_Port_Check(false);
        link->ComInf.nPort = kPort;
        ASSERT_TRUE(link->InitCom(kPort, 501, 6));
        link->ignorePktNum = 0;

        sim::Serial_Source src(*k);
        const auto frame = src.next();
        drive.send_raw(frame);
        for (int i = 0; i < 2000 && q[3].nCount.load() < k->samples; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(q[3].nCount.load(), k->samples);
        link->Unbind_CH_Que();
        // The record holds the packet's last sample; the queues its values.
        const uint8_t* last = frame.data() + 4 + (k->samples - 1) * k->set_bytes;
        link->With_Scope_Lock([&] { EXPECT_EQ(std::memcmp(ds.Bytes + 1, last, size_t(k->set_bytes)), 0); });
        for (int c = 0; c < 4; ++c) {
            double v;
            uint8_t tag;
            ASSERT_TRUE(q[c].Get_At(k->samples - 1, v, tag));
            EXPECT_EQ(v, sim::scope_value(sim::DC_INT16, c, k->samples - 1)) << c;
        }
        link->CloseCom();
    }
    drive.stop();
    platform::unregister_port_path(kPort);
}

} // namespace
