// Every good access of a parameter through the command layer lands in the device's data set
// and tells the windows, over a real link (Modbus RTU on a pseudo-terminal) to the
// simulated Vel drive: the device with its parameter editor's data set (a recording
// editor registration) and a recording window registry standing for the open setting
// pages. One row per kind of access, then what the landing must not do: notice a value
// that did not change, replace a change the person has not written, touch the data set
// from another thread, or let an earlier read of another thread put back a value that a
// later write replaced.
#include "Communication/BASE_COMM.h"
#include "device/Device.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/SerialPort.h"
#include "tests/device/device_app_fake.h"
#include "tests/device/device_test_util.h"
#include "tests/param/para_editor_fake.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Set_Holder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kLandingPort = 989;
constexpr uint8_t kLandingSt = 1;

// The open setting pages as the device's registry hands them its notices, and the target
// on the device's thread that it is woken through.
class Landing_Forms : public device_test::Recording_Forms {
public:
    void Para_Changed(const std::vector<Para_Ref>& changed) override
    {
        pages.insert(pages.end(), changed.begin(), changed.end());
    }
    platform::MsgHandle Para_Notice_Target() const override { return wake.handle(); }

    std::vector<Para_Ref> pages;
    platform::QueueTarget wake;
};

// What the data set holds for one parameter.
struct Held {
    int32_t value;
    bool marked;
    bool operator==(const Held&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Held& h) { return os << h.value << (h.marked ? "*" : ""); }
} // namespace

// Beside Para_Ref's own namespace, so that a failing comparison prints the parameters.
std::ostream& operator<<(std::ostream& os, const Para_Ref& p)
{
    return os << "{" << p.station << ", " << p.group << ", " << p.index << "}";
}

namespace {

class ParaLanding : public ::testing::Test {
public:
    void SetUp() override
    {
        device_test::temp_root();
        missing.next = &cmds;
        drive.model().hook = &missing;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), cmds, sim::Profile::Vel, kLandingSt);
            for (int i = 0; i < 10; ++i) sim::set_axis_param(drive.model(), kLandingSt, 0, 6, i, 200 + i);
            // The servo off, as the data set holds it: the refusal's servo-state read
            // changes nothing.
            sim::set_axis_param(drive.model(), kLandingSt, 0, 0, 46, 0);
        }
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kLandingPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(kLandingSt);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        BASE_COMM* link = dev.Get_Comm();
        link->ComInf.nPort = kLandingPort;
        ASSERT_TRUE(link->InitCom(kLandingPort, 5, 6));

        forms.para_editor = &editor;
        dev.Set_Form_Registry(&forms);
        ASSERT_TRUE(dev.Para_System().Create_Para_Form(&dev));
        ASSERT_EQ(dev.Get_ParaM_Worker(), &editor.ds);
        auto* u = new CParaM_MUnit(&editor.ds);
        u->nStationID = 0;
        u->Setup_Group_Size(7, 0);
        for (int g = 0; g < 7; ++g) u->Setup_Group_Capacity(g, 100);
        editor.ds.ModuleList.push_back(u);
        editor.ds.nParaLoadSrc = 1;   // read from the drive
        for (int i = 0; i < 10; ++i) Set(6, i, 100 + i, false);
        Reset_Notices();
    }
    void TearDown() override
    {
        dev.FreeComm();
        dev.Set_ParaM_Worker(nullptr);
        dev.Set_Form_Registry(nullptr);
        drive.stop();
        platform::unregister_port_path(kLandingPort);
    }

    CParaM_Item* Item(int group, int index) { return editor.ds.Get_MUnit_By_StationID(0)->Get_Para_By_GPID(group, index); }
    void Set(int group, int index, int32_t value, bool marked)
    {
        Item(group, index)->Set_Value_Raw(value, 0);
        Item(group, index)->Set_Modified(marked);
    }
    Held Held_In_Set(int group, int index)
    {
        const CParaM_Item* it = Item(group, index);
        return {int32_t(it->Get_Value_Int()), it->Is_Modified()};
    }
    int32_t At_Drive(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return sim::axis_param(drive.model(), kLandingSt, 0, group, index);
    }
    void Set_At_Drive(int group, int index, int32_t v)
    {
        std::lock_guard lk(drive.lock());
        sim::set_axis_param(drive.model(), kLandingSt, 0, group, index, v);
    }
    void Reset_Notices()
    {
        platform::Message m;
        while (forms.wake.take(m)) {
        }
        editor.calls.clear();
        forms.pages.clear();
    }
    // The editor's notices, as the parameters they name.
    std::vector<Para_Ref> Editor_Notices() const
    {
        std::vector<Para_Ref> out;
        for (const std::string& c : editor.calls) {
            Para_Ref p;
            if (std::sscanf(c.c_str(), "Editor_Notify_Para_Changed %d %d %d", &p.station, &p.group, &p.index) == 3)
                out.push_back(p);
        }
        return out;
    }

    sim::Sim_Commands cmds;
    sim::Sim_Missing missing;
    sim::Link_Drive drive{sim::Mode::RTU, kLandingSt};
    param_test::Recording_Para_Editor editor;
    Landing_Forms forms;
    Device dev;
};

struct Expect {
    int group, index;
    Held set;
    std::optional<int32_t> drive;   // what the drive holds, where the row says
};

struct Access_Row {
    const char* what;
    std::function<void(ParaLanding&)> before;   // the data set's or the drive's state first
    std::function<bool(Device&)> access;
    bool succeeds;
    std::vector<Expect> after;
    std::vector<Para_Ref> notices;   // of the editor and of the pages, alike
};

TEST_F(ParaLanding, EveryKindOfAccessLandsInTheDataSetAndTellsTheEditorAndThePages)
{
    const auto none = [](ParaLanding&) {};
    const Access_Row rows[] = {
        {"a single read", none, [](Device& d) { int32_t v = 0; return d.CMD_read_para(0, 6, 0, v) && v == 200; }, true,
         {{6, 0, {200, false}, 200}}, {{0, 6, 0}}},
        {"a single read asked for once", none,
         [](Device& d) { int32_t v = 0; return d.CMD_read_para_once(0, 6, 1, v) && v == 201; }, true,
         {{6, 1, {201, false}, 201}}, {{0, 6, 1}}},
        {"a run read", none,
         [](Device& d) {
             int32_t v[3] = {};
             return d.CMD_read_para_N(0, 6, 2, 3, v);
         },
         true, {{6, 2, {202, false}, 202}, {6, 3, {203, false}, 203}, {6, 4, {204, false}, 204}},
         {{0, 6, 2}, {0, 6, 3}, {0, 6, 4}}},
        // The person's edit not yet written: the write takes its place, the mark goes.
        {"a single write", [](ParaLanding& f) { f.Set(6, 0, 150, true); },
         [](Device& d) { return d.CMD_write_para(0, 6, 0, 77); }, true, {{6, 0, {77, false}, 77}}, {{0, 6, 0}}},
        {"a run write", none,
         [](Device& d) {
             const int32_t v[2] = {33, -34};
             return d.CMD_write_para_N(0, 6, 3, 2, v);
         },
         true, {{6, 3, {33, false}, 33}, {6, 4, {-34, false}, -34}}, {{0, 6, 3}, {0, 6, 4}}},
        // From the high word of P6.003: the parameters it covers whole are P6.004 and P6.005.
        {"a read by address", none,
         [](Device& d) {
             uint16_t w[5] = {};
             return d.CMD_Read_By_Addr(0, 0x0600 + 2 * 3 + 1, 5, w);
         },
         true, {{6, 3, {103, false}, 203}, {6, 4, {204, false}, 204}, {6, 5, {205, false}, 205}},
         {{0, 6, 4}, {0, 6, 5}}},
        {"a write by address", none,
         [](Device& d) {
             const uint16_t w[2] = {0x2345, 0x0001};
             return d.CMD_Write_By_Addr(0, 0x0600 + 2 * 6, 2, w);
         },
         true, {{6, 6, {0x12345, false}, 0x12345}}, {{0, 6, 6}}},
        // The read asked for into the data set replaces the person's edit, as the editor's
        // and the pages' "Read" do.
        {"a read into the data set", [](ParaLanding& f) { f.Set(6, 7, 150, true); },
         [](Device& d) {
             int32_t v[2] = {};
             return d.PARA_Read_Sync_DS(0, 6, 7, v, 2);
         },
         true, {{6, 7, {207, false}, 207}, {6, 8, {208, false}, 208}}, {{0, 6, 7}, {0, 6, 8}}},
        {"a write from the data set's run", none,
         [](Device& d) {
             const int32_t v = 88;
             return d.PARA_Write_Sync_DS(0, 6, 8, &v, 1, true);
         },
         true, {{6, 8, {88, false}, 88}}, {{0, 6, 8}}},
        // The set's value goes to the drive: only its mark changes.
        {"the data set's value written", [](ParaLanding& f) { f.Set(6, 9, 109, true); },
         [](Device& d) { return d.PARA_Write_DS_To_Device(0, 6, 9, 1); }, true, {{6, 9, {109, false}, 109}},
         {{0, 6, 9}}},
        // A value the drive does not have: marked, as the editor shows it.
        {"a write from the data set's run that the drive refuses",
         [](ParaLanding& f) { f.missing.refuse(kLandingSt, 6, 1, sim::Sim_Missing::Write); },
         [](Device& d) {
             const int32_t v = 55;
             return d.PARA_Write_Sync_DS(0, 6, 1, &v, 1, true);
         },
         false, {{6, 1, {55, true}, 201}}, {{0, 6, 1}}},
        // The value typed on a page is in the set already: the windows still hear of it.
        {"a write from the data set's run that the drive refuses, of the value the set holds",
         [](ParaLanding& f) {
             f.missing.refuse(kLandingSt, 6, 1, sim::Sim_Missing::Write);
             f.Set(6, 1, 55, true);
         },
         [](Device& d) {
             const int32_t v = 55;
             return d.PARA_Write_Sync_DS(0, 6, 1, &v, 1, true);
         },
         false, {{6, 1, {55, true}, 201}}, {{0, 6, 1}}},
        {"a write the drive refuses", [](ParaLanding& f) { f.missing.refuse(kLandingSt, 6, 1, sim::Sim_Missing::Write); },
         [](Device& d) { return d.CMD_write_para(0, 6, 1, 55); }, false, {{6, 1, {101, false}, 201}}, {}},
        // The DI/DO window reads its words every tick: a value the set holds is no notice.
        {"a read of the value the set holds", [](ParaLanding& f) { f.Set(6, 2, 202, false); },
         [](Device& d) { int32_t v = 0; return d.CMD_read_para(0, 6, 2, v); }, true, {{6, 2, {202, false}, 202}}, {}},
        {"a read of a parameter the person changed and has not written", [](ParaLanding& f) { f.Set(6, 0, 150, true); },
         [](Device& d) { int32_t v = 0; return d.CMD_read_para(0, 6, 0, v) && v == 200; }, true,
         {{6, 0, {150, true}, 200}}, {}},
        {"a read into a set that holds a parameter file's values",
         [](ParaLanding& f) { f.editor.ds.nParaLoadSrc = 2; },
         [](Device& d) { int32_t v = 0; return d.CMD_read_para(0, 6, 0, v); }, true, {{6, 0, {100, false}, 200}}, {}},
        // The set was read before the link was lost and found again: the drive may be another.
        {"a read into a set read before the link came back",
         [](ParaLanding& f) { f.editor.ds.nParaLoadSrc = 5; },
         [](Device& d) { int32_t v = 0; return d.CMD_read_para(0, 6, 0, v); }, true, {{6, 0, {100, false}, 200}}, {}},
        {"a write into a set that holds a parameter file's values",
         [](ParaLanding& f) { f.editor.ds.nParaLoadSrc = 2; }, [](Device& d) { return d.CMD_write_para(0, 6, 0, 77); },
         true, {{6, 0, {77, false}, 77}}, {{0, 6, 0}}},
        // A password is shown nowhere.
        {"a password written", none, [](Device& d) { return d.CMD_write_para(0, 5, 96, 4321); }, true,
         {{5, 96, {0, false}, std::nullopt}}, {}},
        {"a read by address of half a parameter", none,
         [](Device& d) {
             uint16_t w = 0;
             return d.CMD_Read_By_Addr(0, 0x0600, 1, &w);
         },
         true, {{6, 0, {100, false}, 200}}, {}},
    };
    for (const Access_Row& r : rows) {
        SCOPED_TRACE(r.what);
        for (int i = 0; i < 10; ++i) {
            Set(6, i, 100 + i, false);
            Set_At_Drive(6, i, 200 + i);
        }
        editor.ds.nParaLoadSrc = 1;
        {
            // The drive's thread reads its refusals.
            std::lock_guard lk(drive.lock());
            missing.refusals.clear();
            r.before(*this);
        }
        Reset_Notices();

        EXPECT_EQ(r.access(dev), r.succeeds) << dev.Get_Last_Error();
        // The windows hear of it after the access, never inside it; one wake for them all.
        EXPECT_TRUE(Editor_Notices().empty());
        EXPECT_EQ(forms.wake.size(), r.notices.empty() ? 0u : 1u);
        const std::string access_error = dev.Get_Last_Error();
        EXPECT_TRUE(dev.Deliver_Para_Landings());
        for (const Expect& e : r.after) {
            EXPECT_EQ(Held_In_Set(e.group, e.index), e.set) << "P" << e.group << "." << e.index;
            if (e.drive) EXPECT_EQ(At_Drive(e.group, e.index), *e.drive) << "P" << e.group << "." << e.index;
        }
        EXPECT_EQ(Editor_Notices(), r.notices);
        EXPECT_EQ(forms.pages, r.notices);
        EXPECT_EQ(dev.Get_Last_Error(), access_error) << "the notices keep the access's last error";
    }
}

// The gain windows, the monitors and the DI/DO tick read and write from threads of their
// own: the data set is touched only on the device's thread, which is woken once and
// lands what the other thread read and wrote, keeping the person's unwritten edit.
TEST_F(ParaLanding, AnotherThreadsAccessesLandOnlyOnTheDevicesThread)
{
    Set(6, 3, 150, true);   // the person's edit, not written
    std::atomic<bool> done{false};
    bool read = false, written = false;
    std::thread other([&] {
        int32_t v[4] = {};
        read = dev.CMD_read_para_N(0, 6, 0, 4, v);
        written = dev.CMD_write_para(0, 6, 5, 555);
        done = true;
    });
    // The device's thread reads the set meanwhile, as a window's painting does.
    volatile int64_t seen = 0;
    do {
        seen = seen + Item(6, 0)->Get_Value_Int() + Item(6, 5)->Get_Value_Int();
    } while (!done);
    other.join();
    ASSERT_TRUE(read && written) << dev.Get_Last_Error();
    EXPECT_EQ(Held_In_Set(6, 0), (Held{100, false})) << "nothing landed on the other thread";
    EXPECT_EQ(Held_In_Set(6, 5), (Held{105, false}));
    EXPECT_EQ(forms.wake.size(), 1u);

    EXPECT_TRUE(dev.Deliver_Para_Landings());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Held_In_Set(6, i), (Held{200 + i, false})) << i;
    EXPECT_EQ(Held_In_Set(6, 3), (Held{150, true})) << "the person's edit stays";
    EXPECT_EQ(Held_In_Set(6, 5), (Held{555, false}));
    const std::vector<Para_Ref> told{{0, 6, 0}, {0, 6, 1}, {0, 6, 2}, {0, 6, 5}};
    EXPECT_EQ(Editor_Notices(), told);
    EXPECT_EQ(forms.pages, told);
}

// What another thread read before a write of the device's thread comes to that thread
// after the write: it is older than the write and lands nothing; a later read does.
TEST_F(ParaLanding, AnEarlierReadOfAnotherThreadNeverPutsBackWhatALaterWriteReplaced)
{
    std::thread([&] {
        int32_t v = 0;
        EXPECT_TRUE(dev.CMD_read_para(0, 6, 0, v));
        EXPECT_EQ(v, 200);
    }).join();
    ASSERT_TRUE(dev.CMD_write_para(0, 6, 0, 77)) << dev.Get_Last_Error();
    EXPECT_EQ(Held_In_Set(6, 0), (Held{77, false}));
    EXPECT_TRUE(dev.Deliver_Para_Landings());
    EXPECT_EQ(Held_In_Set(6, 0), (Held{77, false})) << "the earlier read put its value back";
    EXPECT_EQ(Editor_Notices(), (std::vector<Para_Ref>{{0, 6, 0}}));

    Set_At_Drive(6, 0, 300);   // changed at the drive
    std::thread([&] {
        int32_t v = 0;
        EXPECT_TRUE(dev.CMD_read_para(0, 6, 0, v));
    }).join();
    EXPECT_TRUE(dev.Deliver_Para_Landings());
    EXPECT_EQ(Held_In_Set(6, 0), (Held{300, false}));
}

// A parameter action (a whole read of minutes) holds the data set: what the device's own
// thread read waits too, and lands once the action has let the set go.
TEST_F(ParaLanding, WhileAnActionHoldsTheSetTheValuesWaitAndLandAfterIt)
{
    {
        testsupport::Set_Holder action(editor.ds);
        int32_t v = 0;
        ASSERT_TRUE(dev.CMD_read_para(0, 6, 0, v));
        EXPECT_FALSE(dev.Deliver_Para_Landings()) << "the values wait while the action holds the set";
        EXPECT_TRUE(Editor_Notices().empty());
    }
    EXPECT_EQ(Held_In_Set(6, 0), (Held{100, false}));
    EXPECT_TRUE(dev.Deliver_Para_Landings());
    EXPECT_EQ(Held_In_Set(6, 0), (Held{200, false}));
    EXPECT_EQ(Editor_Notices(), (std::vector<Para_Ref>{{0, 6, 0}}));
}

} // namespace
