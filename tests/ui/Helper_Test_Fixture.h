// The parameter setting helper as the parameter editor's grid opens it, on a Vel drive of
// the simulated drive over Modbus RTU on a pseudo-terminal (station 3, its data set's unit
// axis 0): the device's parameter system made with a registration whose editor calls
// record and whose helper calls are the real ones, a data set of groups 0 to 8 (120
// parameters each, format-3 records, unsigned 16 bits 0 ~ 65535 unless a test says
// otherwise), a scripted modal seam and a recording UI service. What the window tests of
// the helper and its pages share.
#pragma once
#include "App_Fixture.h"
#include "Ui_Sim_Vel.h"

#include "device/Device.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_System.h"
#include "param/CParaM_Worker.h"
#include "param/TParaM_Helper_Page_Base_F.h"
#include "param/TParaM_PHelper_F.h"
#include "platform/SerialPort.h"
#include "tests/param/para_editor_fake.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace helper_test {

// Format-3 attribute words. First word: bits 0-2 the width (1: 32 bits), bit 3 unsigned,
// bit 7 hexadecimal display, bit 9 kept in RAM. Second word: bit 2 read-only, bit 3 not
// writable while the servo is on, bit 4 takes effect after a reboot.
constexpr uint16_t S16 = 0x0000, U16 = 0x0008, S32 = 0x0001, U32 = 0x0009, HEX = 0x0080, RAM = 0x0200;
constexpr uint16_t RO = 0x0004, NO_FLY = 0x0008, REBOOT = 0x0010;

constexpr int Groups = 9, Group_Size = 120;

// A parameter's record as a test wants it.
struct Para_Def {
    int group, index;
    uint16_t aw1 = U16, aw2 = 0;
    int64_t min = 0, max = 65535, def = 0;
};

inline void Set_Record(CParaM_Item& it, const Para_Def& d)
{
    it.nConfigVer = 3;
    it.Get_sConfig()[6] = d.aw1;
    it.Get_sConfig()[7] = d.aw2;
    it.Update_Cofig(d.max, d.min, d.def);
}

// One unit at the station: groups 0 to 8 of Group_Size parameters, each knowing its
// address, with the default record unless listed.
inline std::unique_ptr<CParaM_Worker> Make_Set(const std::vector<Para_Def>& defs = {}, int station = 0)
{
    auto ds = std::make_unique<CParaM_Worker>();
    auto* u = new CParaM_MUnit(ds.get());
    u->nStationID = station;
    u->Setup_Group_Size(Groups, 3);
    for (int g = 0; g < Groups; ++g) u->Setup_Group_Capacity(g, Group_Size);
    for (int g = -1; g >= -3; --g) u->Setup_Group_Capacity(g, 16);
    for (int g = -3; g < Groups; ++g)
        for (int p = 0; p < (g < 0 ? 16 : Group_Size); ++p) {
            CParaM_Item* it = u->Get_Para_By_GPID(g, p);
            it->Set_GPID(g, p);
            Set_Record(*it, {g, p});
        }
    for (const Para_Def& d : defs) Set_Record(*u->Get_Para_By_GPID(d.group, d.index), d);
    ds->ModuleList.push_back(u);
    return ds;
}

// The editor registration of the tests: its editor calls record, its helper calls are
// the real ones.
class Editor_With_Helper : public param_test::Recording_Para_Editor {
public:
    bool Create_Helper(DEVICE_APP& device) override
    {
        calls.push_back("Create_Helper");
        device_ = &device;
        return TParaM_PHelper_F::Of_Device(&device) != nullptr;
    }
    bool Free_Helper() override
    {
        calls.push_back("Free_Helper");
        if (device_) TParaM_PHelper_F::Free_Of_Device(device_);
        device_ = nullptr;
        return true;
    }
    ~Editor_With_Helper() override { Free_Helper(); }

private:
    DEVICE_APP* device_ = nullptr;
};

class Helper_Fixture : public App_Fixture {
protected:
    static constexpr uint8_t kStation = 3;

    // The records the test's data set starts with (before SetUp makes it).
    virtual std::vector<Para_Def> Records() const { return {}; }
    // The port number of the drive; fixtures that run side by side pick their own.
    virtual int Port() const { return 947; }

    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&rec);
        ASSERT_TRUE(ui_test::Start_Vel_Drive(drive, &missing, Port()));
        dev = ui_test::New_Vel_Device(Port());
        currentProject->DevVector.push_back(dev);
        ds = Make_Set(Records());
        Qt_Form_Registry::Register_Para_Editor([this](DEVICE_APP&) {
            auto e = std::make_unique<Editor_With_Helper>();
            editor = e.get();
            return e;
        });
        ASSERT_TRUE(dev->Para_System().Create_ParaSys(dev)) << dev->Para_System().Get_Last_Error();
        // The editor's data set becomes the device's; the tests' set stands in for it.
        dev->Set_ParaM_Worker(ds.get());
        helper = TParaM_PHelper_F::Find_Of_Device(dev);
        ASSERT_NE(helper, nullptr);
        helper->Set_Worker(ds.get());
    }
    void TearDown() override
    {
        if (dev) {
            dev->Para_System().Free_Para_Form();
            dev->Para_System().Free_Para_Helper_Form();
            dev->Set_ParaM_Worker(nullptr);
        }
        if (currentProject) currentProject->ClearDevices();
        Qt_Form_Registry::Register_Para_Editor({});
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ds.reset();
        drive.stop();
        platform::unregister_port_path(Port());
        App_Fixture::TearDown();
    }

    bool Go_On_Line()
    {
        const bool ok = dev->Connect();
        drive.clear_log();
        return ok;
    }

    // Opens the helper as the grid does for a parameter of axis 0 and plays the user on
    // it (the act must end the window: a button, or done()); the modal result.
    int Open(int group, int index, const std::function<void(TParaM_PHelper_F&)>& act)
    {
        prompt.expect_dialog("ParaM_PHelper_F", [&](QDialog& d) { act(static_cast<TParaM_PHelper_F&>(d)); });
        helper->Set_Worker(ds.get());
        return helper->Open_Helper(dev, 0, group, index);
    }
    // The page the helper showed for a group, as its class.
    template <class Page> Page* Page_Of(int group) { return dynamic_cast<Page*>(helper->Get_Page(group)); }

    CParaM_Item* Item(int group, int index) { return ds->ModuleList.front()->Get_Para_By_GPID(group, index); }
    void Set(int group, int index, int64_t value, bool modified = false)
    {
        Item(group, index)->Set_Value(int32_t(uint32_t(uint64_t(value))));
        Item(group, index)->Set_Modified(modified);
    }
    int64_t Value(int group, int index) { return Item(group, index)->Get_Value_Raw(); }
    // The value the drive holds.
    int32_t Drive(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(kStation, group, index);
    }
    void Set_Drive(int group, int index, int32_t v)
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(kStation, group, index, v);
    }
    // The parameters the drive saw written (function 6 or 16) since the log was cleared,
    // in order, as (group, index) of the first register of each write.
    std::vector<std::pair<int, int>> Writes()
    {
        std::vector<std::pair<int, int>> out;
        for (const sim::Logged_Request& r : drive.requests()) {
            if ((r.function != 0x06 && r.function != 0x10) || r.pdu.size() < 4) continue;
            const int start = r.pdu[2] << 8 | r.pdu[3];
            out.emplace_back(start >> 8, (start & 0xFF) / 2);
        }
        return out;
    }
    // Every request the drive saw since the log was cleared.
    size_t Requests() { return drive.requests().size(); }
    std::string Last_Message() { return rec.messages.empty() ? std::string() : rec.messages.back(); }

    testsupport::Recording_Ui rec;
    testsupport::Scripted_Prompt prompt;
    sim::Sim_Commands cmds;
    // Refusals a test adds (missing.refuse), the commands behind them.
    sim::Sim_Missing missing{&cmds};
    sim::Sim_Drive drive{sim::Mode::RTU, kStation};
    Device* dev = nullptr;
    std::unique_ptr<CParaM_Worker> ds;
    Editor_With_Helper* editor = nullptr;
    TParaM_PHelper_F* helper = nullptr;
};

} // namespace helper_test
