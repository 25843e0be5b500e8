// The device's open windows as its registry shows them: the tool windows' notice, the
// close of every window when the device goes, the scope stopped at a disconnect, the
// gain panel stopped with the threads and the gain windows that pause other work.
#include "device/DEVICE_APP.h"
#include "tests/device/device_app_fake.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using device_test::Recording_Forms;
using device_test::Test_Device;
using K = Device_Form_Kind;

// A kind left out of this list is never opened by the "every window" case, so the notice test
// would not show whether its window gets the message.
const std::vector<K> all_kinds = {
    K::Scope, K::ScopeContour, K::BallBar, K::DIO, K::MonState, K::Alarm, K::EDS, K::Gain_Mode_UI,
    K::GainAutoTuning, K::GainControl, K::SysDist, K::SystemPrediction, K::PrMode, K::ECAM, K::CapCmp,
    K::MotorSettingWizard, K::MotorBarCodeRW, K::DeviceInfo, K::Communication, K::EtherCAT_Diagnosis,
    K::CoggingTable, K::Regenerative_Resistor, K::HWconfig};

// Each case opens its windows in a recording registry, sends one notice and then drains every
// queue. The cases cover tool windows among all the others, a single one, and none at all, where
// the call must simply do nothing.
TEST(DeviceForms, ToolFormsNoticeReachesTheOpenToolWindowsOnly)
{
    device_test::temp_root();
    // The expected receivers, spelled out here instead of being asked from the device. When a
    // window kind starts or stops receiving the notice, this set has to change with it.
    const std::set<K> tools = {K::DIO, K::MonState, K::Gain_Mode_UI, K::PrMode};
    struct Case {
        const char* name;
        std::vector<K> open;
    };
    const Case cases[] = {
        {"every window", all_kinds},
        {"one tool window among others", {K::Scope, K::MonState, K::Alarm}},
        {"no tool window", {K::Scope, K::GainControl, K::HWconfig}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recording_Forms forms;
        for (K k : c.open) forms.Open(k);
        Test_Device dev;
        dev.Set_Form_Registry(&forms);
        dev.Notify_Tool_Forms(NOTIFY_SCOPE_CAPTURE_STARTED);
        for (K k : c.open) {
            auto& q = forms.Queue(k);
            if (!tools.count(k)) {
                EXPECT_EQ(q.size(), 0u) << int(k);
                continue;
            }
            // Exactly one message, so a window notified twice fails as well. ASSERT leaves the
            // test here because take has nothing to give from an empty queue.
            ASSERT_EQ(q.size(), 1u) << int(k);
            platform::Message m;
            ASSERT_TRUE(q.take(m));
            EXPECT_EQ(m.msg, 0x81ACu);
            EXPECT_EQ(m.wparam, platform::WPARAM(NOTIFY_SCOPE_CAPTURE_STARTED));
            EXPECT_EQ(m.lparam, 0);
        }
        dev.Set_Form_Registry(nullptr);
    }
}

// The windows must be closed by the destructor itself. This is the test that leaves the registry
// attached while the device goes; the others detach it first.
TEST(DeviceForms, TheDeviceClosesItsWindowsWhenItGoes)
{
    device_test::temp_root();
    Recording_Forms forms;
    forms.Open(K::Scope);
    forms.Open(K::GainControl);
    // With its window open and the panel active, stopping the threads would record
    // Stop_Gain_Control_Panel. The single Close_All expected below therefore also proves the
    // order: windows first, threads afterwards.
    forms.panel_active = true;
    {
        // The inner block ends the device's life while forms still exists, so the recorded calls
        // can be read afterwards. The registry must outlive the device.
        Test_Device dev;
        dev.Set_Form_Registry(&forms);
    }
    // Closed first: the gain panel went with its window, so nothing was left to stop.
    EXPECT_EQ(forms.calls, std::vector<std::string>{"Close_All"});
    EXPECT_FALSE(forms.Is_Open(K::Scope));
}

TEST(DeviceForms, DisConnectStopsARunningScopeThroughItsWindow)
{
    device_test::temp_root();
    struct Case {
        bool scope_open;
        int stream;
        std::vector<std::string> calls;
    };
    // The click is expected just when the scope window is open and the stream runs. A stopped
    // stream, or a running one without a window, leaves the call list empty.
    const Case cases[] = {
        {true, 1, {"Scope_Run_Stop_Click"}},
        {true, 0, {}},
        {false, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.scope_open) + "/" + std::to_string(c.stream));
        Recording_Forms forms;
        if (c.scope_open) forms.Open(K::Scope);
        Test_Device dev;
        dev.Set_Form_Registry(&forms);
        dev.link->Set_Scope_Run(c.stream);
        EXPECT_TRUE(dev.DisConnect(discon_caller::Main_Offline));
        EXPECT_EQ(forms.calls, c.calls);
        // Checked in the case without a window too: nobody is clicked there, yet the run state
        // must be back at 0 after the disconnect.
        EXPECT_EQ(dev.link->Is_Scope_Run(), 0);
        EXPECT_FALSE(dev.link->Is_Open());
        dev.Set_Form_Registry(nullptr);
    }
}

TEST(DeviceForms, StopThreadsStopsAnActiveGainPanel)
{
    device_test::temp_root();
    struct Case {
        bool window_open;
        bool panel_active;
        bool stopped;
    };
    // An open but idle panel is not stopped, and neither is a panel marked active whose window is
    // not open; both conditions are needed.
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.window_open) + "/" + std::to_string(c.panel_active));
        Recording_Forms forms;
        if (c.window_open) forms.Open(K::GainControl);
        forms.panel_active = c.panel_active;
        Test_Device dev;
        dev.Set_Form_Registry(&forms);
        EXPECT_TRUE(dev.Stop_Threads());
        EXPECT_EQ(forms.calls, c.stopped ? std::vector<std::string>{"Stop_Gain_Control_Panel"}
                                         : std::vector<std::string>{});
        dev.Set_Form_Registry(nullptr);
    }
}

TEST(DeviceForms, GainControlPausesWhileAGainWindowWorks)
{
    device_test::temp_root();
    struct Case {
        std::vector<K> open;
        bool panel_active;
        bool paused;
    };
    // The gain control window pauses other work only while its panel is active, whereas the
    // auto-tuning and prediction windows do so by merely being open. In the last row the panel
    // flag is set, but none of the open windows is a gain window that counts.
    const Case cases[] = {
        {{}, false, false},
        {{}, true, false},                        // a panel without its window
        {{K::GainControl}, false, false},
        {{K::GainControl}, true, true},
        {{K::GainAutoTuning}, false, true},
        {{K::SystemPrediction}, false, true},
        {{K::Scope, K::Gain_Mode_UI, K::DIO}, true, false},
    };
    // One device serves all the cases, so an answer remembered from an earlier registry would show
    // up as a wrong result in a later row.
    Test_Device dev;
    EXPECT_FALSE(dev.Is_GainControl_Paused());   // no registry
    for (const auto& c : cases) {
        Recording_Forms forms;
        for (K k : c.open) forms.Open(k);
        forms.panel_active = c.panel_active;
        dev.Set_Form_Registry(&forms);
        EXPECT_EQ(dev.Is_GainControl_Paused(), c.paused) << c.open.size() << "/" << c.panel_active;
        // Needed here because forms ends with this pass of the loop while dev lives on; without it
        // the device would keep a pointer to a destroyed registry.
        dev.Set_Form_Registry(nullptr);
    }
}

} // namespace
