// The capture controller's run and stop commands without a drive: the channel settings,
// and the refusals that come before any drive request, each leaving its own text as the
// shared last-error text (the start's callers read it after a step returned false).
#include "Communication/BASE_COMM.h"
#include "Scope/CSCOPE_WORKER.h"
#include "app/ErrMsg.h"
#include "device/Device.h"
#include "stream/SCOPE_SAMPLE_DS.h"
#include "tests/Scope/scope_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

TEST(Worker_Run, ChannelSettingKeepsOrSetsTheAxisAndComposesTheFlags)
{
    CSCOPE_WORKER w;
    CSCP_CHITEM_II* ch = w.Get_CH(3);
    ch->nAxis = 2;
    ASSERT_TRUE(w.Setup_CH_Setting(3, -1, 1, 0x1234, false, false));
    EXPECT_EQ(ch->nAxis, 2);
    EXPECT_EQ(ch->nMonType, 1);
    EXPECT_EQ(ch->nMonCmdRaw, 0x1234);
    EXPECT_EQ(ch->nChFlag, 0);
    EXPECT_EQ(ch->nDataType, SCP_DS_16BIT);

    ASSERT_TRUE(w.Setup_CH_Setting(3, 1, 0, 0x11, true, false));
    EXPECT_EQ(ch->nAxis, 1);
    EXPECT_EQ(ch->nChFlag, 4);
    EXPECT_EQ(ch->nDataType, SCP_DS_32BIT);

    // EXT forces the external monitor kind.
    ASSERT_TRUE(w.Setup_CH_Setting(3, 0, 1, 0x22, true, true));
    EXPECT_EQ(ch->nChFlag, 6);
    EXPECT_EQ(ch->nMonType, 10);
}

TEST(Worker_Run, RefusalsBeforeAnyDriveRequestLeaveTheirOwnText)
{
    Device no_link;
    struct Case {
        std::string name;
        Device* dev;
        int16_t type;
        std::function<bool(CSCOPE_WORKER&)> op;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"channel_missing", nullptr, 503, [](CSCOPE_WORKER& w) { return w.Setup_CH_Setting(8, 0, 0, 0, false, false); },
         "The CH is not exist!"},
        {"channel_negative", nullptr, 503,
         [](CSCOPE_WORKER& w) { return w.Setup_CH_Setting(-1, 0, 0, 0, false, false); }, "The CH is not exist!"},
        {"selectors_no_device", nullptr, 503, [](CSCOPE_WORKER& w) { return w.Write_CH_Cmd(); }, "Device is NULL!"},
        {"run_cmd_no_device", nullptr, 503, [](CSCOPE_WORKER& w) { return w.Write_ScpCmd(650); }, "Device is NULL!"},
        {"selectors_unknown_type", &no_link, 1, [](CSCOPE_WORKER& w) { return w.Write_CH_Cmd(); },
         "Not found the scope spec of supporting CH size!"},
        {"run_cmd_unknown_type", &no_link, 1, [](CSCOPE_WORKER& w) { return w.Write_ScpCmd(650); },
         "Get scope rate HZ failed!"},
        {"run_cmd_no_link", &no_link, 503, [](CSCOPE_WORKER& w) { return w.Write_ScpCmd(650); },
         "The device has no link!"},
        {"start_no_device", nullptr, 503, [](CSCOPE_WORKER& w) { return w.Set_Scope_Run(650); }, "Device is NULL!"},
        {"start_no_link", &no_link, 503, [](CSCOPE_WORKER& w) { return w.Set_Scope_Run(650); },
         "The device has no link!"},
        {"reset_no_device", nullptr, 503, [](CSCOPE_WORKER& w) { return w.Reset_Decoder(); }, "Device is NULL!"},
        {"reset_no_link", &no_link, 503, [](CSCOPE_WORKER& w) { return w.Reset_Decoder(); },
         "The device has no link!"},
        {"stop_no_device", nullptr, 503, [](CSCOPE_WORKER& w) { return w.Close_ScpCmd(); }, "Device is NULL!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSCOPE_WORKER w;
        w.pDevice = c.dev;
        w.ScpType = c.type;
        ErrMsg::Last_Msg_Text = "an earlier failure";
        EXPECT_FALSE(c.op(w));
        EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), c.text);
        EXPECT_EQ(w.asLastErr, c.text);
    }
}

TEST(Worker_Run, DecodingResetBindsTheItemsItHasAndKeepsThePeriod)
{
    Device dev;
    ASSERT_TRUE(dev.CreateComm(4));
    BASE_COMM& link = *dev.Get_Comm();
    CSCOPE_WORKER w;
    w.pDevice = &dev;
    ASSERT_TRUE(w.InitCH(3));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(w.Get_CH(i)->DataQue->Create_Buffer(16));
        w.Get_CH(i)->DataQue->Push(1.0);
    }
    w.nScpAux = 9;
    w.nLowRatePeriod = 3;
    link.ignorePktNum = 0;
    dev.Scope_Sample_DS().Bytes[5] = 0x55;

    ASSERT_TRUE(w.Reset_Decoder()) << w.asLastErr;
    // Slots without an item get no queue.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(link.pCH_Que[i], i < 3 ? w.Get_CH(i)->DataQue.get() : nullptr);
        if (i < 3) {
            EXPECT_EQ(w.Get_CH(i)->DataQue->nCount.load(), 0);
        }
    }
    EXPECT_TRUE(link.bQueSet.load());
    EXPECT_EQ(link.ignorePktNum.load(), 3);
    EXPECT_EQ(dev.Scope_Sample_DS().Bytes[5], 0);
    EXPECT_EQ(w.nScpAux, 0);
    // The low-rate period is the run command's, not the decoding's.
    EXPECT_EQ(w.nLowRatePeriod, 3);
    dev.FreeComm();
}

} // namespace
