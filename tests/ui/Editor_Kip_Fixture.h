// The parameter editor on a modular drive of the Kip family, on line over loopback
// Modbus/TCP (Grid_Kip_Fixture's drive: drive-module axes at stations 1, 2 and 5, power
// module 100, control module 200). The editor is made through the device's window registry
// as the parameter system makes it, on show in the main window's area, with the device's
// option dialog; its set is the fixture's set with the drive's hardware configuration, as a
// whole read leaves it. Every parameter of groups 0 to 3 has a distinct value in the set
// (Set_Value) and another in the drive (Drive_Value).
#pragma once
#include "Editor_Test_Fixture.h"
#include "Grid_Kip_Fixture.h"
#include "Ui_Waits.h"
#include "tests/ui/support/As_User.h"

#include "HWconfig/HWconfig_Worker.h"
#include "HWconfig/Module_Base.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_Thread.h"
#include "param/CUDG_SETUP.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Editor_F.h"
#include "param/TParaM_Editor_F_Registration.h"
#include "param/TParaM_Setting_F.h"
#include "tests/param/fv2_test_sets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace editor_kip {

using namespace grid_kip;

// A parameter's value in the editor's set before any read, and in the drive: every station
// and parameter distinct, the drive's never the set's.
inline int32_t Set_Value(int station, int group, int index) { return station * 100 + group * 20 + index; }
inline int32_t Drive_Value(int station, int group, int index) { return 30000 + Set_Value(station, group, index); }

// What a parameter read addressed: station and group (a group is read in blocks).
using Station_Group = std::pair<int, int>;

class Editor_Kip_Fixture : public Grid_Kip_Fixture {
protected:
    void Prepare_Files() override
    {
        Grid_Kip_Fixture::Prepare_Files();
        namespace fs = std::filesystem;
        fs::copy(fs::path(VADOZ_BIN_DIR) / "icons", prog / "icons", fs::copy_options::recursive);
    }
    void SetUp() override
    {
        Grid_Kip_Fixture::SetUp();
        if (HasFatalFailure()) return;
        // The grid's own window of the shared rig, which the editor's tests do not use, put
        // away: a person has the main window with its editor in front.
        window.hide();
        Para_Editor_Registration::Install();
        // The editor is a tool window of the main window's area: on show as the user has it.
        Main_F->show();
        Qt_Form_Registry* registry = Qt_Form_Registry::Of(dev);
        ASSERT_NE(registry, nullptr);
        forms = dynamic_cast<Para_Editor_Registration*>(registry->Para_Editor());
        ASSERT_NE(forms, nullptr);
        ASSERT_TRUE(forms->Create_Editor(*dev));
        ASSERT_TRUE(forms->Create_Dialog(*dev));
        editor = forms->Editor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->isVisible());
        // The editor's set as a read of the whole drive leaves it: the drive's modules, one
        // unit per station, values read.
        fv2_test::set_kip_hwc(*ds, Modules().modules);
        ds->DevInf = dev->DevInf;
        ds->nParaLoadSrc = 1;
        for (const Unit_Def& u : Units())
            for (int g = 0; g < Groups; ++g)
                for (int p = 0; p < Group_Size; ++p) Set_DS(u.station, g, p, Set_Value(u.station, g, p));
        ASSERT_TRUE(editor->ParaMWorker.Copy_Whole(*ds));
        for (const Unit_Def& u : Units())
            for (int g = 0; g < Groups; ++g)
                for (int p = 0; p < Group_Size; ++p) Set_Drive(u.station, g, p, Drive_Value(u.station, g, p));
        ASSERT_TRUE(editor->UI_Show_ParaM_Worker());
        rec.messages.clear();
        rec.pane.clear();
        Clear_Drive_Log();
    }
    void TearDown() override
    {
        // The device closes its windows, the editor among them.
        if (currentProject) currentProject->ClearDevices();
        dev = nullptr;
        editor = nullptr;
        Para_Editor_Registration::Uninstall();
        Grid_Kip_Fixture::TearDown();
    }

    // ---- the editor's set and window ----
    CParaM_Item* Editor_Item(int station, int group, int index)
    {
        return editor->ParaMWorker.Get_MUnit_By_StationID(station)->Get_Para_By_GPID(group, index);
    }
    int32_t Editor_Value(int station, int group, int index) { return Editor_Item(station, group, index)->Get_Value(); }
    std::vector<std::string> Axis_List() const { return editor_test::Axis_List(*editor); }
    QTreeWidgetItem* Button_Of(const std::string& caption_start) const
    {
        for (int c = 0; c < editor->catbnAxList->topLevelItemCount(); ++c) {
            QTreeWidgetItem* cat = editor->catbnAxList->topLevelItem(c);
            for (int b = 0; b < cat->childCount(); ++b)
                if (cat->child(b)->text(0).startsWith(QString::fromStdString(caption_start))) return cat->child(b);
        }
        return nullptr;
    }
    // The user clicks an axis button.
    void Click_Axis(int station)
    {
        QTreeWidgetItem* b = Button_Of(station == kCM ? "CM" : station == kPM ? "PM" : "Axis[" + std::to_string(station) + "]");
        ASSERT_NE(b, nullptr) << station;
        editor->catbnAxList->scrollToItem(b);
        ASSERT_TRUE(as_user::click(editor->catbnAxList->viewport(), editor->catbnAxList->visualItemRect(b).center()));
    }
    int Shown_Station() const { return editor->pActiveMUnit ? editor->pActiveMUnit->nStationID : -1; }
    TParaM_Grid_FrameF* Page(int index) const { return editor->ParaGroupUIList.at(size_t(index))->pGridFrame; }
    static std::string Cell_Of(TParaM_Grid_FrameF* f, int col, int row) { return f->strgPara->Cells(col, row).toStdString(); }
    // The value column of a station on an all-axes page (-1 when none).
    static int Axis_Col(TParaM_Grid_FrameF* f, int station)
    {
        for (int c = para_grid::kFirstAxisCol; c < f->strgPara->ColCount(); ++c)
            if (Cell_Of(f, c, 0) == para_grid::Axis_Header_Text(station)) return c;
        return -1;
    }

    // A user-defined group setup in the set, its pages made by showing an axis again (a new
    // display of the whole set would load the setup chosen on the window instead).
    void Set_UDG(std::vector<CUDG_GROUP> groups, int32_t current)
    {
        CUDG_SETUP& setup = editor->ParaMWorker.Get_UDG_Setup();
        setup.paraGroupList = std::move(groups);
        setup.nActiveGroupIndex = current;
    }
    static CUDG_GROUP Group(const std::string& caption, std::vector<std::pair<int, int>> paras)
    {
        CUDG_GROUP g;
        g.strGroupCaption = caption;
        for (auto [gid, pid] : paras) g.Add_Para({gid, pid, "P" + std::to_string(gid) + "." + std::to_string(pid)});
        return g;
    }
    int UDG_Tab() const
    {
        ST_GROUP_UI* page = editor->Get_UDG_Page_Group_ST();
        return page ? editor->pgctlPara->indexOf(page->pTabSheet) : -1;
    }

    // ---- the read of the current group ----
    // The user clicks "Read values of current group", answers the read page with the current
    // group of the current axis and waits behind the wait window for the thread's end;
    // `more` plays what follows inside the wait (a failure box).
    void Read_Current_Group(std::function<void(testsupport::Scripted_Prompt&)> more = {})
    {
        testsupport::Scripted_Prompt p;
        p.expect_dialog("ParaM_Setting_F", [](QDialog& d) {
            auto& f = static_cast<TParaM_Setting_F&>(d);
            EXPECT_EQ(f.pgcSetType->currentWidget(), f.tbsReadOpt);
            f.ragReadOpt->Set_Item_Index(0);
            EXPECT_TRUE(as_user::click(f.btnOk));
        });
        p.expect_dialog("MSG_F", [](QDialog& d) { ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); })); });
        if (more) more(p);
        testsupport::click(editor->tbReadGroup);
    }
    // The stations and groups of the parameter reads since the log was cleared, each once,
    // in the order first asked; no write may have been sent.
    std::vector<Station_Group> Reads_Asked()
    {
        std::vector<Station_Group> out;
        for (const Para_Request& r : Para_Requests()) {
            EXPECT_FALSE(r.write) << r.station << " " << r.group << "." << r.index;
            const Station_Group sg{r.station, r.group};
            if (std::find(out.begin(), out.end(), sg) == out.end()) out.push_back(sg);
        }
        return out;
    }

    Para_Editor_Registration* forms = nullptr;
    TParaM_Editor_F* editor = nullptr;
};

} // namespace editor_kip
