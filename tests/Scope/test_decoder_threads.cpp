// A receive thread feeds frames while the window thread resets the decoder, replaces
// the channel items and changes the stop condition and gap settings: run under the
// address and thread sanitizers, nothing may touch freed memory or race.
#include "tests/Scope/decoder_rig.h"

#include <atomic>
#include <thread>

using dectest::Rig;

TEST(DecoderThreads, ResetUnbindAndSettingsWhileFeeding)
{
    Rig r;
    ASSERT_TRUE(r.hllt(827, std::vector<std::string>(4, "int16"), {20, 20, 20, 20}, 8));
    CScope_Decoder& dec = r.dec();
    std::atomic<bool> stop{false};
    std::atomic<int> fed{0};
    std::thread rx([&] {
        std::vector<uint8_t> frame(8 * 4 * 2, 1);
        dectest::Exact e(frame);
        uint8_t reply[MB_FRAME_SIZE];
        int count = 0;
        for (int seq = 0; !stop.load(); seq = (seq + 1) % 256) {
            (void)dec.Get_HLT_Frame_Size();
            dec.Decode_HLT(10, seq % 7 == 0 ? seq + 3 : seq, 0x20, 0, e.p.get(), int32_t(e.len), reply, count);
            fed.fetch_add(1);
        }
    });
    for (int i = 0; i < 150; ++i) {
        // Let the receive thread run between the window thread's steps.
        const int target = fed.load() + 2;
        while (fed.load() < target) std::this_thread::yield();
        switch (i % 5) {
        case 0: ASSERT_TRUE(dec.resetScpDecoder(&r.w)); break;
        case 1:
            ASSERT_TRUE(r.w.InitCH(4));
            for (int c = 0; c < 4; ++c) {
                r.w.Get_CH(c)->DataQue->Create_Buffer(256);
                r.w.Get_CH(c)->m_strDataType = "int16";
                r.w.Get_CH(c)->nSampleHZK = 20;
            }
            ASSERT_TRUE(dec.resetScpDecoder(&r.w));
            break;
        case 2: dec.Get_Stop_Condition().Setup(i % 2 == 0, i % 4, i % 3, double(i), 5.0); break;
        case 3: dec.Setup_Interpolation(true, i % 3, i); break;
        default: dec.Set_Data_Size(i); break;
        }
    }
    stop = true;
    rx.join();
    EXPECT_TRUE(dec.bReady);
    EXPECT_GT(r.q(0).nCount, 0);
}
