// The openers of a device's tool windows against a recording registry and the recording
// UI service: each tool's guards in their order, the family each window opens in, the
// access code of the regenerative-resistor window, one window per kind, the tree's switch
// tests and the end of a connection sequence.
#include "app/God_Switches.h"
#include "app/IniCfg.h"
#include "device/DEVICE_APP.h"
#include "device/Selected_Device.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/IniFile.h"
#include "tests/device/device_app_fake.h"
#include "tests/param/para_editor_fake.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Test_Folders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using device_test::Recording_Forms;
using device_test::Test_Device;
using K = Device_Form_Kind;
using Strings = std::vector<std::string>;

const char* const SCOPE = "Scope is Running!";
const char* const OFFLINE = "It's Off-Line now! Please Set it On-Line!";
const char* const DIO_OPEN = "Digital I/O window is opened. Please close it before proceeding.";
const char* const NO_AUTO = "The connected device's version doesn't support auto tuning function!";
const char* const PANEL = "The Control Panel in Auto Gain Tuning is OPEN! Please close it first!";
const char* const NO_ONE_TOUCH = "Don't support One Touch Tuning for this version of the firmware! ";

// What stands around the device when a handler runs.
struct State {
    bool scope = false;     // a capture runs on a model whose stream mutes the link
    bool offline = false;
    bool vel_ep = false;
    int gain_node = 3;      // DEVICE_SPEC's SW_GAIN_TUNE_NODE
    std::vector<K> open;    // windows already open
    bool panel = false;     // the inertia evaluation window's control panel runs
    bool inertia_page = false;
};

struct Fixture {
    explicit Fixture(const State& s)
    {
        for (K k : s.open) forms.Open(k);
        forms.panel_active = s.panel;
        forms.scope_inertia_page = s.inertia_page;
        dev.Set_Form_Registry(&forms);
        dev.SW_GAIN_TUNE_NODE = s.gain_node;
        if (s.scope) {
            dev.Scp_Spec_COMM_Mute = 1;
            dev.link->Set_Scope_Run(1);
        }
        if (s.vel_ep) {
            dev.DevInf.nVer = 10100;
            dev.DevInf.nSubVer = 6000;
        }
        if (s.offline) dev.link->CloseCom();
    }
    ~Fixture() { dev.Set_Form_Registry(nullptr); }

    testsupport::Recording_Ui ui;
    Recording_Forms forms;
    Test_Device dev;
};

using Handler = void (*)(DEVICE_APP*);

} // namespace

TEST(DeviceToolWindows, GuardsRunInTheirOrderAndOpenNothing)
{
    device_test::temp_root();
    struct Case {
        const char* name;
        Handler handler;
        State state;
        Strings messages;
        Strings calls;
    };
    const Case cases[] = {
        // auto tuning: scope, on-line, digital I/O window, model
        {"auto tuning, all four", &DEVICE_APP::AutoTuningNodeClick,
         {.scope = true, .offline = true, .vel_ep = true, .open = {K::DIO}}, {SCOPE}, {}},
        {"auto tuning, off-line", &DEVICE_APP::AutoTuningNodeClick,
         {.offline = true, .vel_ep = true, .open = {K::DIO}}, {OFFLINE}, {}},
        {"auto tuning, I/O window", &DEVICE_APP::AutoTuningNodeClick, {.vel_ep = true, .open = {K::DIO}}, {DIO_OPEN}, {}},
        {"auto tuning, Vel-EP", &DEVICE_APP::AutoTuningNodeClick, {.vel_ep = true}, {NO_AUTO}, {}},
        {"auto tuning opens", &DEVICE_APP::AutoTuningNodeClick, {}, {}, {"open TGainAutoTuning_F"}},
        {"auto tuning stops the gain window's status reads", &DEVICE_APP::AutoTuningNodeClick,
         {.open = {K::Gain_Mode_UI}}, {}, {"Gain_Stop_Servo_Status_Timer", "open TGainAutoTuning_F"}},
        // gain tuning only for 3, silently
        {"gain tuning at 3", &DEVICE_APP::GainNodeClick, {}, {}, {"open TGain_Mode_UI_F"}},
        {"gain tuning at 1", &DEVICE_APP::GainNodeClick, {.gain_node = 1}, {}, {}},
        {"gain tuning at 0", &DEVICE_APP::GainNodeClick, {.gain_node = 0}, {}, {}},
        // one-touch tuning: scope, then the model
        {"one touch, scope and Vel-EP", &DEVICE_APP::SystemPredictionNodeClick, {.scope = true, .vel_ep = true},
         {SCOPE}, {}},
        {"one touch on Vel-EP", &DEVICE_APP::SystemPredictionNodeClick, {.vel_ep = true}, {NO_ONE_TOUCH}, {}},
        {"one touch opens", &DEVICE_APP::SystemPredictionNodeClick, {}, {}, {"open TSystemPrediction"}},
        // the scope-running tools
        {"digital I/O, scope", &DEVICE_APP::DIONodeClick, {.scope = true}, {SCOPE}, {}},
        {"digital I/O opens off-line", &DEVICE_APP::DIONodeClick, {.offline = true}, {}, {"open TDIO_F"}},
        {"system analysis, scope", &DEVICE_APP::SystemAnalysisNodeClick, {.scope = true}, {SCOPE}, {}},
        {"system analysis opens in identification mode", &DEVICE_APP::SystemAnalysisNodeClick, {}, {},
         {"open TSysDist_F 1"}},
        {"inertia evaluation, scope", &DEVICE_APP::InertiaEvaluationNodeClick, {.scope = true}, {SCOPE}, {}},
        {"inertia evaluation, the scope's inertia page", &DEVICE_APP::InertiaEvaluationNodeClick,
         {.scope = true, .open = {K::Scope}, .inertia_page = true},
         {"Inertia estimation form in Scope's dashboard page is opne! \nPlease close it before open this form!"}, {}},
        {"inertia evaluation, the I/O window comes forward first", &DEVICE_APP::InertiaEvaluationNodeClick,
         {.scope = true, .open = {K::DIO}}, {DIO_OPEN}, {"show TDIO_F"}},
        {"inertia evaluation opens", &DEVICE_APP::InertiaEvaluationNodeClick, {}, {}, {"open TGainControl_F"}},
        {"the others open while the scope runs", &DEVICE_APP::CommNodeClick, {.scope = true}, {},
         {"open TCommunication_F"}},
        {"alarm while the scope runs", &DEVICE_APP::AlarmNodeClick, {.scope = true, .offline = true}, {},
         {"open TAlarm_f"}},
        // off-line
        {"status monitor off-line", &DEVICE_APP::MonitorNodeClick, {.offline = true}, {OFFLINE}, {}},
        {"status monitor opens", &DEVICE_APP::MonitorNodeClick, {}, {}, {"open TMonState_F"}},
        {"compensation tables off-line", &DEVICE_APP::Open_CoggingTable_Form, {.offline = true}, {OFFLINE}, {}},
        {"compensation tables open", &DEVICE_APP::Open_CoggingTable_Form, {}, {}, {"open TCoggingTable_F"}},
        // the motor setting wizard: on-line, then the inertia panel
        {"wizard off-line with the panel", &DEVICE_APP::MotorParameterIdentificationWizardNodeClick,
         {.offline = true, .open = {K::GainControl}, .panel = true}, {OFFLINE}, {}},
        {"wizard with the panel", &DEVICE_APP::MotorParameterIdentificationWizardNodeClick,
         {.open = {K::GainControl}, .panel = true}, {PANEL}, {}},
        {"wizard with the window but not its panel", &DEVICE_APP::MotorParameterIdentificationWizardNodeClick,
         {.open = {K::GainControl}}, {}, {"open TMotorSettingWizard_F"}},
        // the ball-bar test opens the scope and its X-Y chart page
        {"ball bar", &DEVICE_APP::BallbarNodeClick, {}, {},
         {"open TScopeVel_F", "open TBallBar_F", "Scope_Show_XY_Chart_Page"}},
        {"a setting page", &DEVICE_APP::PulseOutputNodeClick, {}, {}, {"open TPulseDividor_F"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.state);
        c.handler(&f.dev);
        EXPECT_EQ(f.ui.messages, c.messages);
        EXPECT_EQ(f.forms.calls, c.calls);
        c.handler(nullptr);   // no device: nothing
    }
}

TEST(DeviceToolWindows, TheRegenerativeResistorWindowAsksForItsCode)
{
    device_test::temp_root();
    platform::IniFile ini(device_test::temp_root() / "user" / "APP_rege.ini");
    struct Case {
        const char* name;
        const char* setting;   // [Access] RegeCalc_Code, none when null
        int result;            // the question's modal result
        const char* typed;
        Strings messages;
        bool opened;
    };
    const Case cases[] = {
        {"cancelled with the right code", nullptr, 2, "vkrg", {}, false},
        {"the right code", nullptr, 1, "vkrg", {}, true},
        {"the right letters in upper case", nullptr, 1, "VKRG", {"Input error!"}, false},
        {"a letter short", nullptr, 1, "vkr", {"Input error!"}, false},
        {"a letter more", nullptr, 1, "vkrgx", {"Input error!"}, false},
        {"empty", nullptr, 1, "", {"Input error!"}, false},
        {"the code of the settings", "qzpt", 1, "qzpt", {}, true},
        {"the default is no longer the code", "qzpt", 1, "vkrg", {"Input error!"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ini.EraseSection("Access");
        if (c.setting) ini.WriteString("Access", "RegeCalc_Code", c.setting);
        IniCfg::pAppIni = &ini;
        Fixture f({});
        f.ui.input_result = c.result;
        f.ui.input_answer = c.typed;
        testsupport::Log_Capture log;
        DEVICE_APP::RegeCalcNodeClick(&f.dev);
        IniCfg::pAppIni = nullptr;
        EXPECT_EQ(f.ui.inputs, Strings{"Please enter password to open :||secret"});
        EXPECT_EQ(f.ui.messages, c.messages);
        EXPECT_EQ(f.forms.calls, c.opened ? Strings{"open TRegenerative_Resistor_F"} : Strings{});
        EXPECT_FALSE(log.has(c.typed[0] ? c.typed : "RegeCalc_Code"));
    }
}

TEST(DeviceToolWindows, OneWindowPerKindAndANewOneAfterItsClose)
{
    device_test::temp_root();
    Fixture f({});
    DEVICE_APP::CommNodeClick(&f.dev);
    DEVICE_APP::CommNodeClick(&f.dev);
    f.dev.Remove_Form(K::Communication);
    DEVICE_APP::CommNodeClick(&f.dev);
    DEVICE_APP::Open_CoggingTable_Form(&f.dev);
    DEVICE_APP::Open_CoggingTable_Form(&f.dev);
    EXPECT_EQ(f.forms.calls, (Strings{"open TCommunication_F", "show TCommunication_F", "remove TCommunication_F",
                                      "open TCommunication_F", "open TCoggingTable_F", "show TCoggingTable_F"}));
    EXPECT_TRUE(f.ui.messages.empty());
}

TEST(DeviceToolWindows, AKindWithoutRegistrationOpensNothingAndLeavesATrace)
{
    device_test::temp_root();
    for (bool registry : {true, false}) {
        SCOPED_TRACE(registry);
        Fixture f({});
        f.forms.unregistered = {K::Communication, K::SysDist};
        if (!registry) f.dev.Set_Form_Registry(nullptr);
        testsupport::Log_Capture log;
        DEVICE_APP::CommNodeClick(&f.dev);
        EXPECT_TRUE(f.dev.Open_SysDist_Form(1));
        EXPECT_TRUE(f.forms.calls.empty());
        EXPECT_TRUE(f.ui.messages.empty());
        EXPECT_TRUE(log.has("No window registered for TCommunication_F"));
        EXPECT_TRUE(log.has("No window registered for TSysDist_F"));
        EXPECT_EQ(DEVICE_APP::Is_Form_Available(&f.dev, K::Communication), false);
        EXPECT_EQ(DEVICE_APP::Is_Form_Available(&f.dev, K::Alarm), registry);
    }
    EXPECT_FALSE(DEVICE_APP::Is_Form_Available(nullptr, K::Alarm));
}

TEST(DeviceToolWindows, AFailingWindowIsShownWithItsTextAndStaysClosed)
{
    device_test::temp_root();
    Fixture f({});
    f.forms.failing = {K::DeviceInfo, K::SysDist};
    DEVICE_APP::DevTreeNodeClick(&f.dev);
    EXPECT_FALSE(f.dev.Open_SysDist_Form(2));
    EXPECT_EQ(f.ui.messages, (Strings{"TDeviceInfo_F failed", "TSysDist_F failed"}));
    EXPECT_FALSE(f.forms.Is_Open(K::DeviceInfo));
    EXPECT_FALSE(f.forms.Is_Open(K::SysDist));
}

TEST(DeviceToolWindows, SettingPageSwitchesAndTheModeTheyFollow)
{
    device_test::temp_root();
    Test_Device dev;
    CParaM_Worker ds;
    auto* unit = new CParaM_MUnit(&ds);
    unit->nStationID = 0;
    unit->Setup_Group_Size(2, 0);
    unit->Setup_Group_Capacity(0, 1);
    unit->Setup_Group_Capacity(1, 80);
    ds.ModuleList.push_back(unit);
    dev.Set_ParaM_Worker(&ds);
    auto p1_001 = [&](int32_t v) { unit->Get_Para_By_GPID(1, 1)->Set_Value(v); };

    // The one-valued switches: 1 only.
    const std::vector<std::pair<int DEVICE_SPEC::*, std::function<bool()>>> ones = {
        {&DEVICE_SPEC::SW_PAR_GENERAL, [&] { return dev.Chk_SW_PAR_GENERAL(); }},
        {&DEVICE_SPEC::SW_PAR_PULSE, [&] { return dev.Chk_SW_PAR_PULSE(); }},
        {&DEVICE_SPEC::SW_PAR_GEAR, [&] { return dev.Chk_SW_PAR_GEAR(); }},
        {&DEVICE_SPEC::SW_PAR_FILTER, [&] { return dev.Chk_SW_PAR_FILTER(); }},
        {&DEVICE_SPEC::SW_PAR_Notch, [&] { return dev.Chk_SW_PAR_Notch(); }},
        {&DEVICE_SPEC::SW_PAR_LIMIT, [&] { return dev.Chk_SW_PAR_LIMIT(); }},
        {&DEVICE_SPEC::SW_PAR_AIO, [&] { return dev.Chk_SW_PAR_AIO(); }},
        {&DEVICE_SPEC::SW_PAR_FIELD_BUS, [&] { return dev.Chk_SW_PAR_FIELD_BUS(); }},
        {&DEVICE_SPEC::SW_PAR_VEL_LOOP, [&] { return dev.Chk_SW_PAR_VEL_LOOP(); }},
        {&DEVICE_SPEC::SW_PAR_CUR_LOOP, [&] { return dev.Chk_SW_PAR_CUR_LOOP(); }},
    };
    for (size_t i = 0; i < ones.size(); ++i)
        for (int v : {0, 1, 2, 3}) {
            dev.*(ones[i].first) = v;
            EXPECT_EQ(ones[i].second(), v == 1) << i << " at " << v;
        }

    // Value 2 follows P1.001 of the data set.
    struct Mode_Case {
        int sw;
        int32_t mode;
        bool cmd_src, pos_loop;
    };
    const Mode_Case modes[] = {
        {1, 1, true, true},     // 1: whatever the mode
        {0, 0, false, false},   // 0: never
        {2, 0, true, true},     // PT: position, neither PR nor CANopen
        {2, 1, false, true},    // PR: a position mode but PR
        {2, 2, true, false},    // S
        {2, 11, false, true},   // CANopen
        {2, 0x102, true, false},
        {3, 0, false, false},
    };
    for (const auto& m : modes) {
        p1_001(m.mode);
        dev.SW_PAR_CMD_SRC = m.sw;
        dev.SW_PAR_POS_LOOP = m.sw;
        EXPECT_EQ(dev.Chk_SW_PAR_CMD_SRC(), m.cmd_src) << m.sw << "/" << m.mode;
        EXPECT_EQ(dev.Chk_SW_PAR_POS_LOOP(), m.pos_loop) << m.sw << "/" << m.mode;
    }

    // The full-closed loop needs the firmware's flag as well.
    for (int sw : {0, 1, 2})
        for (bool fw : {false, true}) {
            dev.SW_PAR_FULL_CLOSED_LOOP = sw;
            dev.FW_FULL_CLOSED_LOOP = fw;
            EXPECT_EQ(dev.Chk_SW_PAR_FULL_CLOSED_LOOP(), sw == 1 && fw) << sw << "/" << fw;
        }

    // Hidden parameters: the PM group displayed or the developer option.
    for (bool pm : {false, true})
        for (bool god : {false, true}) {
            dev.Force_DM_Negative_Group_Display_List = pm ? std::vector<int>{-3} : std::vector<int>{-2};
            bGod_Hidden = god;
            EXPECT_EQ(dev.Is_Hidden_Para_Allowed(), pm || god) << pm << "/" << god;
        }
    bGod_Hidden = false;
    EXPECT_TRUE(DEVICE_APP::Is_SW_Node_On(1));
    EXPECT_FALSE(DEVICE_APP::Is_SW_Node_On(2));
    EXPECT_FALSE(DEVICE_APP::Is_SW_Node_On(0));
    dev.Set_ParaM_Worker(nullptr);
}

TEST(DeviceToolWindows, CreateParaSystemEndsTheConnectionSequence)
{
    device_test::temp_root();
    struct Case {
        const char* name;
        int type;
        bool editor;       // a parameter-editor registration with its editor built
        bool kip;
        bool offline;
        Strings editor_calls;
        Strings registry_calls;
    };
    const Case cases[] = {
        {"no editor", 1, false, false, false, {}, {}},
        {"no editor, type 2", 2, false, false, false, {}, {}},
        {"editor, on line", 1, true, false, false, {"Editor_Notify_OnOff_Line 1"}, {"Restore_Minimised TParaM_Editor_F"}},
        {"editor, off line", 0, true, false, true, {"Editor_Notify_OnOff_Line 0"}, {"Restore_Minimised TParaM_Editor_F"}},
        {"editor, type 2", 2, true, false, false, {}, {"Restore_Minimised TParaM_Editor_F"}},
        {"editor of the Kip family is shown", 1, true, true, false, {"Editor_Notify_OnOff_Line 1"},
         {"Restore_Minimised TParaM_Editor_F", "Show TParaM_Editor_F"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f({});
        param_test::Recording_Para_Editor editor;
        if (c.editor) {
            f.forms.para_editor = &editor;
            ASSERT_TRUE(f.dev.Para_System().Create_Para_Form(&f.dev));
            editor.calls.clear();
        }
        if (c.kip) f.dev.DevInf.nDev1 = 18;
        if (c.offline) f.dev.link->CloseCom();
        Current_DevApp = nullptr;
        selectedDevice = nullptr;
        f.dev.bConnecting = false;
        EXPECT_TRUE(f.dev.Create_Para_System(c.type));
        EXPECT_EQ(Current_DevApp, &f.dev);
        EXPECT_EQ(selectedDevice, &f.dev);
        EXPECT_FALSE(f.dev.bConnecting);
        EXPECT_EQ(editor.calls, c.editor_calls);
        EXPECT_EQ(f.forms.calls, c.registry_calls);
        EXPECT_TRUE(f.ui.messages.empty());
        f.dev.Para_System().Free_Para_Form();
        f.dev.Para_System().Free_Para_Helper_Form();
    }
}

TEST(DeviceToolWindows, AParameterSystemThatCannotBeBuiltRaisesWithTheDevicesText)
{
    device_test::temp_root();
    Fixture f({});
    param_test::Recording_Para_Editor editor;
    editor.refuse = {"Create_Editor"};
    f.forms.para_editor = &editor;
    Current_DevApp = nullptr;
    try {
        f.dev.Create_Para_System(1);
        FAIL() << "no exception";
    } catch (const platform::app_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Create Parameter System failed! :", 0), 0u) << e.what();
    }
    EXPECT_EQ(f.ui.messages, Strings{"DEVICE_APP::Open_ParaList_Form() Exception"});
    EXPECT_EQ(Current_DevApp, nullptr);
    EXPECT_TRUE(f.dev.bConnecting);
    f.dev.Para_System().Free_Para_Form();
}
