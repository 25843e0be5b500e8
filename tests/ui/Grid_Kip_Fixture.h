// The parameter grid frame on a modular drive of the Kip family over loopback Modbus/TCP
// whose drive-module axes are not numbered 1, 2, 3: stations 1 and 2 on a two-axis drive
// module, station 5 on a one-axis drive module, the power module at 100 and the control
// module at 200 (the station the link addresses). The device is connected and holds a
// data set of one unit per station, in the order power module, 1, 2, control module, 5,
// so the drive-module units are not the first ones of the set; each unit has groups 0 to
// Groups - 1 of Group_Size parameters and the hidden groups -1 to -3 of Hidden_Size
// (unsigned 16 bits, 0 ~ 65535, value 0). A frame
// stands on a shown window with no host until a test sets one up with `host`. Group 1 is
// the drive's plain registers at every station; some parameters of groups 0, 2 and 3 are
// registers the simulated drive serves itself (P0.000, P2.001, P2.002, P2.008, P2.030,
// P3.000 to P3.002), so a test that reads or writes the drive keeps to group 1 or checks.
//
// What the window tests of the grid on a multi-station drive share: reading a cell and the
// column of a station, a parameter of a station in the drive, a station that refuses
// reads or writes of one parameter, and the drive's log of parameter requests.
#pragma once
#include "App_Fixture.h"
#include "Kip_Link_Device.h"

#include "Communication/BASE_COMM.h"
#include "app/Vcl_String_Grid.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Project.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/ParaM_Grid_Rules.h"
#include "param/Para_Grid_Host.h"
#include "param/TParaM_Grid_FrameF.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace grid_kip {

constexpr uint8_t kCM = 200, kPM = 100;
// The drive-module axes, in the set's order: the all-axes columns show them so.
const std::vector<int> kAxes = {1, 2, 5};
constexpr int Groups = 4, Group_Size = 12;
// The hidden groups H1 and H2 and the motor group PM (-1, -2, -3), as a drive's set has them.
constexpr int Hidden_Size = 16;

// Format-3 attribute words (first word: bits 0-2 the width, bit 3 unsigned; second word:
// bit 2 read-only, bit 3 not writable while the servo is on, bit 4 takes effect after a
// reboot).
constexpr uint16_t S16 = 0x0000, U16 = 0x0008, S32 = 0x0001, U32 = 0x0009;
constexpr uint16_t RO = 0x0004, NO_FLY = 0x0008, REBOOT = 0x0010;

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

// In slot order: the power module, a two-axis drive module (stations 1, 2), the control
// module and a one-axis drive module (station 5), with the layout ids the data set's
// units carry.
inline sim::Kip_HWC_Profile Modules()
{
    sim::Kip_HWC_Profile p;
    p.modules = {{2, 0x200, "0x0002002000000000", {{kPM, 0x201, 0}}},
                 {3, 0x300, "0x0003004100000100", {{1, 0x301, 0}, {2, 0x302, 1}}},
                 {1, 0x100, "0x0001002000080000", {{kCM, 0x101, 0}}},
                 {3, 0x400, "0x0003004000000000", {{5, 0x401, 2}}}};
    return p;
}

// The unit of each station: layout id and module id (3 a drive module, 2 the power
// module, 1 the control module), in the set's order.
struct Unit_Def {
    int station, lid, module;
};
inline const std::vector<Unit_Def>& Units()
{
    static const std::vector<Unit_Def> units = {
        {kPM, 0x201, 2}, {1, 0x301, 3}, {2, 0x302, 3}, {kCM, 0x101, 1}, {5, 0x401, 3}};
    return units;
}
// The layout id of a station's unit (-1 for none).
inline int Lid_Of(int station)
{
    for (const Unit_Def& u : Units())
        if (u.station == station) return u.lid;
    return -1;
}

inline std::unique_ptr<CParaM_Worker> Make_Set(const std::vector<Para_Def>& defs = {})
{
    auto ds = std::make_unique<CParaM_Worker>();
    for (const Unit_Def& d : Units()) {
        auto* u = new CParaM_MUnit(ds.get());
        u->nStationID = d.station;
        u->nLayoutID = d.lid;
        u->nModuleID = d.module;
        u->Setup_Group_Size(Groups, 3);
        for (int g = 0; g < Groups; ++g) u->Setup_Group_Capacity(g, Group_Size);
        for (int g = -1; g >= -3; --g) u->Setup_Group_Capacity(g, Hidden_Size);
        for (int g = -3; g < 0; ++g)
            for (int p = 0; p < Hidden_Size; ++p) {
                CParaM_Item* it = u->Get_Para_By_GPID(g, p);
                it->Set_GPID(g, p);
                Set_Record(*it, {g, p});
            }
        for (int g = 0; g < Groups; ++g)
            for (int p = 0; p < Group_Size; ++p) {
                CParaM_Item* it = u->Get_Para_By_GPID(g, p);
                it->Set_GPID(g, p);
                Set_Record(*it, {g, p});
            }
        for (const Para_Def& def : defs) Set_Record(*u->Get_Para_By_GPID(def.group, def.index), def);
        ds->ModuleList.push_back(u);
    }
    return ds;
}

// A host that records the notices and draws plain coloured icons.
class Recording_Host : public Para_Grid_Host {
public:
    Recording_Host()
    {
        for (QPixmap& icon : icons) {
            icon = QPixmap(16, 16);
            icon.fill(Qt::magenta);
        }
    }
    bool Is_UI_Busy() const override { return busy; }
    QPixmap Grid_Icon(int element) const override
    {
        return element >= 0 && element < Grid_Icon_Count ? icons[element] : QPixmap();
    }
    QPixmap Write_All_Icon() const override { return icons[0]; }
    void Notify_Para_Changed(int station, int group, int index) override { notices.push_back({station, group, index}); }

    struct Notice {
        int station, group, index;
        bool operator==(const Notice&) const = default;
    };
    bool busy = false;
    QPixmap icons[Grid_Icon_Count];
    std::vector<Notice> notices;
};

// A parameter request the drive saw: the station it addressed, read or write, and the
// parameter of its first register.
struct Para_Request {
    int station;
    bool write;
    int group, index;
    bool operator==(const Para_Request&) const = default;
};

class Grid_Kip_Fixture : public App_Fixture {
protected:
    // The records the set starts with (before SetUp makes it).
    virtual std::vector<Para_Def> Records() const { return {}; }

    void Prepare_Files() override { kip_test::Copy_Module_Spec(prog); }
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        platform::set_ui(&rec);
        {
            std::lock_guard lk(drive.lock());
            sim::apply_kip_hwc_profile(drive.model(), hwc, Modules(), kCM);
            sim::apply_profile(drive.model(), cmds, sim::Profile::Kip, kCM);
            for (const Unit_Def& u : Units()) drive.model().extra_stations.insert(uint8_t(u.station));
            // Refusals first, then the module files, then the drive's commands.
            missing.next = &hwc;
            hwc.next = &cmds;
            drive.model().hook = &missing;
        }
        ASSERT_TRUE(drive.start());
        dev = kip_test::Add_Kip_Device("Line 7", drive.port(), kCM);
        ds = Make_Set(Records());
        dev->Set_ParaM_Worker(ds.get());
        ASSERT_TRUE(dev->Connect()) << dev->Get_Last_Error();
        Clear_Drive_Log();
        window.resize(1400, 420);
        frame = new TParaM_Grid_FrameF(&window);
        frame->setGeometry(0, 0, 1400, 420);
        window.show();
    }
    void TearDown() override
    {
        delete frame;
        frame = nullptr;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (dev) dev->Set_ParaM_Worker(nullptr);
        if (currentProject) currentProject->ClearDevices();
        dev = nullptr;
        ds.reset();
        drive.stop();
        App_Fixture::TearDown();
    }

    // ---- the frame's cells ----
    std::string Cell(int col, int row) const { return frame->strgPara->Cells(col, row).toStdString(); }
    // The all-axes value column whose header names the station (-1 when none does).
    int Col_Of(int station) const
    {
        const std::string header = para_grid::Axis_Header_Text(station);
        for (int c = para_grid::kFirstAxisCol; c < frame->strgPara->ColCount(); ++c)
            if (Cell(c, 0) == header) return c;
        return -1;
    }
    // The row of a group page that shows index `index` (row 0 is the header).
    static int Row_Of(int index) { return index + 1; }

    // ---- the data set ----
    CParaM_MUnit* Unit(int station) { return ds->Get_MUnit_By_StationID(station); }
    CParaM_Item* Item(int station, int group, int index) { return Unit(station)->Get_Para_By_GPID(group, index); }
    void Set_DS(int station, int group, int index, int32_t value, bool modified = false)
    {
        Item(station, group, index)->Set_Value(value);
        Item(station, group, index)->Set_Modified(modified);
    }

    // ---- the drive ----
    int32_t Drive(int station, int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(uint8_t(station), group, index);
    }
    void Set_Drive(int station, int group, int index, int32_t value)
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(uint8_t(station), group, index, value);
    }
    // The station refuses reads (sim::Sim_Missing::Read), writes (Write) or both of one
    // parameter from now on; -1 for every station.
    void Refuse(int station, int group, int index, unsigned access)
    {
        std::lock_guard lk(drive.lock());
        missing.refuse(station, group, index, access);
    }
    void Clear_Refusals()
    {
        std::lock_guard lk(drive.lock());
        missing.refusals.clear();
    }
    void Clear_Drive_Log() { drive_log_from = drive.requests().size(); }
    // The parameter reads (function 3) and writes (6, 16) since Clear_Drive_Log, in order.
    std::vector<Para_Request> Para_Requests()
    {
        std::vector<Para_Request> out;
        const std::vector<sim::Logged_Request> log = drive.requests();
        for (size_t k = drive_log_from; k < log.size(); ++k) {
            const sim::Logged_Request& r = log[k];
            if (r.pdu.size() < 4) continue;
            if (r.function != 0x03 && r.function != 0x06 && r.function != 0x10) continue;
            const int start = r.pdu[2] << 8 | r.pdu[3];
            out.push_back({r.pdu[0], r.function != 0x03, start >> 8, (start & 0xFF) / 2});
        }
        return out;
    }
    // The parameter requests since Clear_Drive_Log that addressed one station.
    std::vector<Para_Request> Para_Requests_To(int station)
    {
        std::vector<Para_Request> out;
        for (const Para_Request& r : Para_Requests())
            if (r.station == station) out.push_back(r);
        return out;
    }

    std::string Last_Message() const { return rec.messages.empty() ? std::string() : rec.messages.back(); }

    testsupport::Recording_Ui rec;
    testsupport::Scripted_Prompt prompt;
    sim::Sim_Commands cmds;
    sim::Sim_HWC_Files hwc;
    sim::Sim_Missing missing;
    sim::Link_Drive drive{5, kCM};
    size_t drive_log_from = 0;
    Device* dev = nullptr;
    std::unique_ptr<CParaM_Worker> ds;
    Recording_Host host;
    QWidget window;
    TParaM_Grid_FrameF* frame = nullptr;
};

} // namespace grid_kip
