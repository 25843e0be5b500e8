// The motor and encoder information of a device: the motor type of an axis by drive
// family, the connection state from the encoder-type monitor item, and the texts.
#include "device/DEVICE_MODULE.h"
#include "param/CParaM_Worker.h"
#include "tests/device/device_ds_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using device_test::DS_Device;
using device_test::Log_Capture;

TEST(MotorInfo, TypeTexts)
{
    // A code without a name keeps its number in the brackets, so 7 gives "[7]Unknown Type Motor!"
    // and -1 is shown with its sign.
    const std::pair<int32_t, const char*> cases[] = {{0, "[0]Rotary Motor"}, {1, "[1]IPM Motor"},
                                                     {2, "[2]Linear Motor"}, {3, "[3]IM Motor"},
                                                     {7, "[7]Unknown Type Motor!"}, {-1, "[-1]Unknown Type Motor!"}};
    for (const auto& [code, text] : cases) EXPECT_EQ(DEVICE_MODULE::Get_Motor_Type_Text(code), text);
}

TEST(MotorInfo, TypeByAxisAndFamily)
{
    DS_Device dev;
    dev.ReadDevInf.nRL = 2;   // a linear motor on a single-axis drive: every axis
    for (int axis : {0, 1, 100, 200}) {
        EXPECT_EQ(dev.DEV_Get_Motor_Type_By_AXID(axis), 2);
        EXPECT_EQ(dev.Get_Motor_Type_Text_By_AXID(axis), "[2]Linear Motor");
    }
    // From here the answer comes from item 0 of group -3 in the axis's own unit, no longer from
    // nRL.
    dev.Make_Kip();
    // The first list sizes the groups from 0 upwards, the second the groups -1, -2 and -3, so it
    // takes three entries to reach group -3.
    CParaM_MUnit* u = dev.Add_Unit(2, {1}, {1, 1, 1});
    dev.Add_Unit(3, {1});   // parameters not read: no PM group
    device_test::set_ds(u, -3, 0, 3);
    EXPECT_EQ(dev.DEV_Get_Motor_Type_By_AXID(2), 3);
    EXPECT_EQ(dev.Get_Motor_Type_Text_By_AXID(2), "[3]IM Motor");
    // An axis whose unit lacks group -3 falls back to 0, as do the stations 100 and 200, and 0
    // reads as a rotary motor.
    EXPECT_EQ(dev.DEV_Get_Motor_Type_By_AXID(3), 0);
    EXPECT_EQ(dev.DEV_Get_Motor_Type_By_AXID(100), 0);
    EXPECT_EQ(dev.Get_Motor_Type_Text_By_AXID(200), "[0]Rotary Motor");
}

TEST(MotorInfo, ConnectedStatusFromMonitorItem)
{
    DS_Device dev;
    // The reading is reduced to its sign: 3 gives 1, 0 stays 0, and -7 gives the same -1 that a
    // failed read gives.
    const std::pair<int32_t, int32_t> cases[] = {{3, 1}, {1, 1}, {0, 0}, {-1, -1}, {-7, -1}};
    for (const auto& [reading, status] : cases) {
        dev.link->cmds.monitor = {{-164, reading}};
        EXPECT_EQ(dev.DEV_Motor_Connected_Status(0), status) << reading;
    }
    // Capturing starts after the loop, so the records searched below come from the failing read.
    Log_Capture log;
    dev.link->fail_when = [](const device_test::Req&) { return true; };
    EXPECT_EQ(dev.DEV_Motor_Connected_Status(0), -1);
    // The method's own name must be in one of the records, because the status -1 alone can't be
    // told from a negative reading.
    EXPECT_EQ(log.entries_starting({"(400)"}).size() >= 1, true);
    bool named = false;
    for (const auto& e : log.entries_starting({"(400)"}))
        if (e.find("DEVICE_MODULE::DEV_Motor_Connected_Status") != std::string::npos) named = true;
    EXPECT_TRUE(named);
}

TEST(MotorInfo, ConnectTimeTexts)
{
    DS_Device dev;
    // Before connecting the members are 0.
    EXPECT_EQ(dev.Get_Motor_Rate_Text(), "[0]10K/20K");
    EXPECT_EQ(dev.Get_Mon173_Text(), "0");
    EXPECT_EQ(dev.Get_Encoder_Type_Text(), "Mon164[0]Encoder3");
    const std::pair<int32_t, const char*> rates[] = {{1, "[1]8K/16K"}, {2, "[2]Unknown Motor Rate!"},
                                                     {-1, "[-1]Unknown Motor Rate!"}};
    for (const auto& [v, text] : rates) {
        dev.nSmpRateType = v;
        EXPECT_EQ(dev.Get_Motor_Rate_Text(), text);
    }
    // Two codes can share a text, as 2 and 4 do, so the number in the brackets is what tells them
    // apart.
    const std::pair<int32_t, const char*> encoders[] = {{1, "Mon164[1]Encoder3"}, {2, "Mon164[2]Encoder2"},
                                                        {3, "Mon164[3]NIKON"},    {4, "Mon164[4]Encoder2"},
                                                        {5, "Mon164[5]unknown type"}, {-2, "Mon164[-2]unknown type"}};
    for (const auto& [v, text] : encoders) {
        dev.nMotorEncoderType = v;
        EXPECT_EQ(dev.Get_Encoder_Type_Text(), text);
    }
    dev.nMotorResolution = 8388608;
    EXPECT_EQ(dev.Get_Mon173_Text(), "8388608");
}

} // namespace
