// The axis picker over a modular drive with a hardware configuration and over a plain
// drive without one: what it lists, what OK gives, and what it reports when it cannot
// list anything.
#include "App_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "Communication/BASE_COMM.h"
#include "HWconfig/HWConfig_DS.h"
#include "app/ErrMsg.h"
#include "device/TDlg_Device_Opt_F.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/DEVICE_MODULE.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <map>
#include <memory>
#include <thread>

using as_user::click;
using testsupport::Scripted_Prompt;

namespace {

// A link that is on-line and answers the alarm register of the stations it knows.
class Alarm_Link : public BASE_COMM {
public:
    std::map<int, int32_t> alarms;
    std::vector<int> asked;

    bool Is_Open() override { return true; }
    bool Read_N(uint8_t st, uint16_t, uint16_t count, uint16_t* out) override
    {
        std::lock_guard one_request(Link_Lock);   // as a real link's request holds it
        asked.push_back(st);
        auto it = alarms.find(st);
        if (it == alarms.end() || count != 2) return false;
        out[0] = uint16_t(uint32_t(it->second) & 0xFFFF);
        out[1] = uint16_t(uint32_t(it->second) >> 16);
        return true;
    }
};

// A modular drive (Kip family) on the alarm link.
class Kip_Drive : public DEVICE_MODULE {
public:
    Kip_Drive()
    {
        link = new Alarm_Link;
        pCOMM = link;
        DevInf.nDev0 = 3;
        DevInf.nDev1 = 18;
    }
    Alarm_Link* link;
};

std::unique_ptr<Module_Base> Module(int mid, int lid, std::vector<std::pair<int, int>> units)
{
    auto m = std::make_unique<Module_Base>();
    m->moduleID = mid;
    m->layoutID = lid;
    m->unitCount = int32_t(units.size());
    m->InitialUnitList(uint32_t(units.size()));
    for (size_t i = 0; i < units.size(); ++i) {
        m->unitList[i]->stationID = units[i].first;
        m->unitList[i]->tableID = units[i].second;
    }
    return m;
}

QStringList Items(const QComboBox* c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
}

} // namespace

class AxisPicker : public App_Fixture {
protected:
    // Drive module A (axes 1, 2), the control module, drive module B (axis 3 and a unit
    // that is no real axis), in that list order; axis 3 is in alarm 0x21.
    void Configure(Kip_Drive& dev)
    {
        auto& w = dev.HWC();
        w.moduleList.push_back(Module(3, 0x300, {{1, 0}, {2, 1}}));
        w.moduleList.push_back(Module(1, 0x100, {{200, 0}}));
        w.moduleList.push_back(Module(3, 0x400, {{3, 2}, {9, -1}}));
        dev.link->alarms = {{1, 0}, {2, 0}, {3, 0x21}};
    }
};

TEST_F(AxisPicker, ListsTheDriveAxesWithAlarmsAndOKGivesTheChosenAxis)
{
    Kip_Drive dev;
    Configure(dev);
    const QStringList want{"Axis[3]    AL021", "Axis[1] ", "Axis[2] "};
    ASSERT_EQ(Dlg_Device_Opt_F, nullptr);   // created on first use

    Scripted_Prompt p;
    p.expect_dialog("Dlg_Device_Opt_F", [&](QDialog& d) {
        auto& w = static_cast<TDlg_Device_Opt_F&>(d);
        EXPECT_EQ(w.windowTitle(), "VADOZ_SOFT");
        EXPECT_FALSE(w.PageControl1->tabBar()->isVisible());
        EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet1);
        EXPECT_TRUE(w.cmbxAxUnit->isVisible());
        EXPECT_EQ(w.Label1->text(), "Select the axis");
        EXPECT_EQ(Items(w.cmbxAxUnit), want);
        EXPECT_EQ(w.cmbxAxUnit->currentIndex(), -1);
        ASSERT_TRUE(as_user::choose(w.cmbxAxUnit, w.cmbxAxUnit->itemText(0)));
        click(w.btnOK);
    });
    // The second showing lists the axes afresh, with nothing selected; OK without a choice.
    p.expect_dialog("Dlg_Device_Opt_F", [&](QDialog& d) {
        auto& w = static_cast<TDlg_Device_Opt_F&>(d);
        EXPECT_EQ(Items(w.cmbxAxUnit), want);
        EXPECT_EQ(w.cmbxAxUnit->currentIndex(), -1);
        click(w.btnOK);
    });
    p.expect_dialog("Dlg_Device_Opt_F", [&](QDialog& d) {
        auto& w = static_cast<TDlg_Device_Opt_F&>(d);
        ASSERT_TRUE(as_user::choose(w.cmbxAxUnit, w.cmbxAxUnit->itemText(2)));
        click(w.btnCancel);
    });

    EXPECT_EQ(Dlg_Select_Axis(&dev, 1), mr::Ok);
    ASSERT_NE(Dlg_Device_Opt_F, nullptr);
    EXPECT_EQ(Dlg_Device_Opt_F->parentWidget(), Main_F);
    EXPECT_EQ(dev.link->asked, (std::vector<int>{3, 1, 2}));
    int axis = -1;
    ASSERT_TRUE(Dlg_Device_Opt_F->Get_Selected_Axis(axis)) << Dlg_Device_Opt_F->Get_Last_Error();
    EXPECT_EQ(axis, 3);

    TDlg_Device_Opt_F* first = Dlg_Device_Opt_F;
    EXPECT_EQ(Dlg_Select_Axis(&dev, 1), mr::Ok);
    EXPECT_EQ(Dlg_Device_Opt_F, first);   // one shared picker
    axis = -1;
    EXPECT_FALSE(Dlg_Device_Opt_F->Get_Selected_Axis(axis));
    EXPECT_EQ(axis, -1);
    EXPECT_EQ(Dlg_Device_Opt_F->Get_Last_Error(), "Please select one axis to operate! \n\nFailed to get the axis!");

    EXPECT_EQ(Dlg_Select_Axis(&dev, 1), mr::Cancel);
}

TEST_F(AxisPicker, TakesTheNumberBetweenTheFirstBrackets)
{
    Kip_Drive dev;
    Configure(dev);
    Scripted_Prompt p;
    p.expect_dialog("Dlg_Device_Opt_F", [](QDialog& d) { click(static_cast<TDlg_Device_Opt_F&>(d).btnCancel); });
    ASSERT_EQ(Dlg_Select_Axis(&dev, 1), mr::Cancel);

    struct Case {
        const char* text;
        bool ok;
        int axis;
        std::string error;
    } cases[] = {
        {"Axis[ 12 ]    AL021", true, 12, ""},
        {"Axis[7] [8]", true, 7, ""},
        {"Axis[1a] ", false, 0, "'1a' is not a valid integer value"},
        {"CM", false, 0, "'' is not a valid integer value"},
    };
    QComboBox* combo = Dlg_Device_Opt_F->cmbxAxUnit;
    for (const Case& c : cases) {
        // Entries made up for the reading of the chosen text, put in from code.
        combo->clear();
        combo->addItem(c.text);
        combo->setCurrentIndex(0);   // an entry made up by the test: no person chooses it
        int axis = -1;
        EXPECT_EQ(Dlg_Device_Opt_F->Get_Selected_Axis(axis), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(axis, c.axis) << c.text;
            continue;
        }
        // The reason read afterwards is the picker's own, even when another thread (a link's
        // receive loop, the status monitor) has stored one of its own in between.
        std::thread([] { ErrMsg::Last_Err_Text = std::string("A reason of another thread"); }).join();
        EXPECT_EQ(Dlg_Device_Opt_F->Get_Last_Error(), c.error) << c.text;
    }
}

TEST_F(AxisPicker, WithoutAConfigurationReportsAndDoesNotShowThePicker)
{
    DEVICE_MODULE plain;   // a single-axis drive: its configuration holds no modules
    plain.DevInf.nDev0 = 3;
    plain.DevInf.nDev1 = 7;
    struct Case {
        const char* name;
        DEVICE_MODULE* device;
        QString text;
    } cases[] = {
        {"plain drive", &plain, "Failed to show the device list!No device HWC exists!"},
        {"no device", nullptr, "Failed to show the device list!The device is null!"},
    };
    for (const Case& c : cases) {
        Scripted_Prompt p;   // the picker itself is not expected
        p.expect_dialog("Dlg_Msg_Detail_F", [&](QDialog& d) {
            auto& w = static_cast<TDlg_Msg_Detail_F&>(d);
            EXPECT_EQ(w.stMsgMain->text(), c.text) << c.name;
            click(w.btnOK);
        });
        EXPECT_EQ(Dlg_Select_Axis(c.device, 1), mr::Cancel) << c.name;
    }
}
