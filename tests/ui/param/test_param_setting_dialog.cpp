// The option dialog of the parameter actions on an offscreen display, reached as the
// parameter editor reaches it: through the device's parameter system and its
// registration, whose editor calls record and whose dialog calls are the real ones. The
// load question when the device goes on line (the simulated Vel drive on loopback TCP) and
// the "Para_Property" settings; each action's lists and records on a Vel and a Kip data
// set; the copy wizard from the work area and from a parameter file.
#include "Communication/BASE_COMM.h"
#include "tests/ui/support/As_User.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "device/Device.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_System.h"
#include "param/ParaM_Action_Options.h"
#include "param/TParaM_Setting_F.h"
#include "param/TParaM_Setting_F_Registration.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "tests/param/fv2_test_sets.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/Test_Log_Folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::Scripted_Prompt;

namespace {

namespace fs = std::filesystem;

// The registration the editor will have: the dialog calls are the real ones, the
// editor's own calls are recorded.
class Recording_Editor_With_Dialog : public Para_Editor_Dialog_Forms {
public:
    std::vector<std::string> calls;
    CParaM_Worker ds;

    bool Create_Editor(DEVICE_APP&) override { return step("Create_Editor"); }
    bool Detach_Editor() override { return step("Detach_Editor"); }
    bool Create_Helper(DEVICE_APP&) override { return step("Create_Helper"); }
    bool Free_Helper() override { return step("Free_Helper"); }
    CParaM_Worker* Editor_Data_Set() override { return &ds; }
    void Editor_Activate() override { step("Editor_Activate"); }
    void Editor_Read_All() override { step("Editor_Read_All"); }
    bool Editor_Load_Default_Config() override { return step("Editor_Load_Default_Config"); }
    bool Editor_Open_Parameter_File(const std::string&) override { return step("Editor_Open_Parameter_File"); }
    void Editor_Notify_OnOff_Line(bool) override { step("Editor_Notify_OnOff_Line"); }
    void Editor_Show_Data_Set() override { step("Editor_Show_Data_Set"); }
    void Editor_Notify_Para_Changed(int, int, int) override { step("Editor_Notify_Para_Changed"); }
    bool Editor_Check_Workspace_Match_Device() override { return step("Editor_Check_Workspace_Match_Device"); }
    const platform::Thread* Editor_Thread() override { return nullptr; }

private:
    bool step(const std::string& call)
    {
        calls.push_back(call);
        return true;
    }
};

std::vector<std::string> texts(const QListWidget* l)
{
    std::vector<std::string> out;
    for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->text().toStdString());
    return out;
}

// Ticks the list's rows by their boxes, as a user does.
void check(QListWidget* l, const std::vector<int>& rows)
{
    for (int r : rows) EXPECT_TRUE(as_user::tick_entry(l, l->model()->index(r, 0)));
}

// Opens the tab of the page as a user does, by its caption.
void open_tab(QTabWidget* tabs, QWidget* page)
{
    EXPECT_TRUE(as_user::choose_tab(tabs->tabBar(), tabs->tabText(tabs->indexOf(page))));
    EXPECT_EQ(tabs->currentWidget(), page);
}

std::string cell(const QTableWidget* g, int row, int col)
{
    const QTableWidgetItem* it = g->item(row, col);
    return it ? it->text().toStdString() : std::string();
}

// A Kip data set: the control and power modules and one drive module whose two axes are
// stations 3 and 5, each with eleven normal groups and the hidden ones.
void make_kip_set(CParaM_Worker& ds)
{
    ds.DevInf.nDev0 = 3;
    ds.DevInf.nDev1 = 18;
    ds.DevInf.nDev2 = 2;
    ds.DevInf.nVer = 2011;
    ds.DevInf.nSubVer = 3;
    ds.Free_Pr_Statements();
    fv2_test::set_kip_hwc(ds, {{1, 0x100, "0x0001002000080000", {{200, 0x101, 0}}},
                               {2, 0x200, "0x0002002000000000", {{100, 0x201, 0}}},
                               {3, 0x300, "0x0003004100000100", {{3, 0x301, 0}, {5, 0x302, 1}}}});
    const struct { int32_t station, mid, tid, lid; } units[] = {
        {200, 1, 0, 0x101}, {100, 2, 0, 0x201}, {3, 3, 0, 0x301}, {5, 3, 1, 0x302}};
    for (const auto& u : units) {
        param_test::Unit_Spec s;
        s.station = u.station;
        s.mid = u.mid;
        s.tid = u.tid;
        s.lid = u.lid;
        s.normal = u.station >= 100 ? std::vector<int>{2} : std::vector<int>(11, 2);
        s.negative = u.station >= 100 ? std::vector<int>{} : std::vector<int>{1, 1, 2};
        param_test::add_unit(ds, s);
    }
    fv2_test::add_model_items(ds);
    ds.nParaLoadSrc = 1;
}

// A Vel data set: one drive unit at station 0 with four groups and the motor group.
void make_vel_set(CParaM_Worker& ds)
{
    ds.DevInf.nDev0 = 3;
    ds.DevInf.nDev1 = 7;
    param_test::add_unit(ds, {.station = 0, .normal = {2, 2, 2, 2}, .negative = {1, 1, 2}});
    ds.nParaLoadSrc = 1;
}

} // namespace

class ParaSettingDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        app_ini.emplace(IniCfg::pAppIni, &ini);
        Qt_Form_Registry::Register_Para_Editor([this](DEVICE_APP&) {
            auto e = std::make_unique<Recording_Editor_With_Dialog>();
            editor = e.get();
            return e;
        });
        dev.Set_Form_Registry(&registry);
        // The device shows every normal group but P1, and the motor group of the hidden ones.
        dev.Force_DM_Positive_Group_Hidden_List = {1};
        dev.Force_DM_Negative_Group_Display_List = {-3};
    }
    void TearDown() override
    {
        // The parameter system lets go of the editor while its registration lives.
        dev.Para_System().Free_Para_Form();
        dev.Para_System().Free_Para_Helper_Form();
        dev.Set_Form_Registry(nullptr);
        Qt_Form_Registry::Register_Para_Editor({});
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app_ini.reset();
    }
    // The parameter system built off line: the editor and the dialog, no question; the
    // device of the family asked for, and the editor's data set one of that family.
    TParaM_Setting_F* build(bool kip)
    {
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = kip ? 18 : 7;
        EXPECT_TRUE(dev.Para_System().Create_ParaSys(&dev)) << dev.Para_System().Get_Last_Error();
        if (!editor) return nullptr;
        if (editor->ds.Get_MUnit_Count() == 0) make_kip_set(editor->ds);
        if (vel_ds.Get_MUnit_Count() == 0) make_vel_set(vel_ds);
        ds = kip ? &editor->ds : &vel_ds;
        return editor->Dialog();
    }
    // Opens an action's page as the editor does and plays the user on it.
    int open(int action, const std::function<void(TParaM_Setting_F&)>& act, bool ok = true)
    {
        prompt.expect_dialog("ParaM_Setting_F", [&](QDialog& d) {
            auto& w = static_cast<TParaM_Setting_F&>(d);
            if (act) act(w);
            as_user::click(ok ? w.btnOk : w.btnCancel);
        });
        return editor->Dialog_Open(action, dev, ds);
    }

    // The program's folders and its log in a temporary folder from before the members are
    // made until after they are gone (a device logs as it goes).
    ui_test::Temp_Program_Folders folders;
    const testsupport::Temp_Dir& prog = folders.prog;
    platform::IniFile ini{prog / "APP.ini"};
    std::optional<testsupport::Value_Scope<platform::IniFile*>> app_ini;
    testsupport::Recording_Ui ui;
    Scripted_Prompt prompt;
    Device dev;
    Qt_Form_Registry registry{dev};
    Recording_Editor_With_Dialog* editor = nullptr;
    CParaM_Worker vel_ds;
    CParaM_Worker* ds = nullptr;   // the data set the dialog opens on
};

// On line, the parameter system asks with page 50 of the dialog and follows its boxes; OK
// stores both in "Para_Property", Cancel reads nothing and stores nothing, and once
// "ask me every time." was stored unchecked the next time asks nothing.
TEST_F(ParaSettingDialog, TheLoadQuestionOnLineFollowsItsBoxesAndStoresThem)
{
    sim::Link_Drive drive{5, 3};
    {
        std::lock_guard lk(drive.lock());
        sim::apply_profile(drive.model(), sim::Profile::Vel, 3);
    }
    ASSERT_TRUE(drive.start());
    ASSERT_TRUE(dev.CreateComm(5)) << dev.Get_Last_Error();
    dev.DevInf.nDev0 = 3;
    dev.DevInf.nDev1 = 7;
    ASSERT_TRUE(dev.Get_Comm()->InitCom_TCP("127.0.0.1", drive.port()));

    struct Case {
        const char* name;
        bool answer_ok, auto_load, ask;
        std::vector<std::string> calls;   // after the first two
        const char* stored_auto;          // "" for not written
        const char* stored_ask;
    };
    const Case cases[] = {
        {"Cancel reads nothing and stores nothing", false, true, true, {"Editor_Load_Default_Config"}, "", ""},
        {"OK without reload", true, false, true, {"Editor_Load_Default_Config"}, "0", "1"},
        {"OK with reload, asking no more", true, true, false, {"Editor_Read_All"}, "1", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ini.DeleteKey("Para_Property", "Auto_Load_In_OnLine");
        ini.DeleteKey("Para_Property", "Auto_Load_Ask");
        prompt.expect_dialog("ParaM_Setting_F", [&](QDialog& d) {
            auto& w = static_cast<TParaM_Setting_F&>(d);
            EXPECT_EQ(w.pgcSetType->currentWidget(), w.tabParaLoadOpt);
            EXPECT_EQ(w.Action(), TParaM_Setting_F::Load);
            EXPECT_EQ(w.height(), 300);
            as_user::tick(w.ckbParaProp_AutoLoad, c.auto_load);
            as_user::tick(w.ckbParaProp_Ask, c.ask);
            as_user::click(c.answer_ok ? w.btnOk : w.btnCancel);
        });
        if (editor) editor->calls.clear();
        ASSERT_TRUE(dev.Para_System().Create_ParaSys(&dev)) << dev.Para_System().Get_Last_Error();
        ASSERT_NE(editor, nullptr);
        std::vector<std::string> calls = editor->calls;
        // The first building makes the editor and its helper.
        if (!calls.empty() && calls.front() == "Create_Editor") calls.erase(calls.begin(), calls.begin() + 2);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(ini.ReadString("Para_Property", "Auto_Load_In_OnLine", ""), c.stored_auto);
        EXPECT_EQ(ini.ReadString("Para_Property", "Auto_Load_Ask", ""), c.stored_ask);
    }
    // Asking no more: "Auto_Load_In_OnLine" alone decides, without the dialog.
    editor->calls.clear();
    ASSERT_TRUE(dev.Para_System().Create_ParaSys(&dev));
    EXPECT_EQ(editor->calls, (std::vector<std::string>{"Editor_Read_All"}));
    // The dialog was made once and written to disk.
    platform::IniFile back(prog / "APP.ini");
    EXPECT_FALSE(back.ReadBool("Para_Property", "Auto_Load_Ask", true));
    dev.FreeComm();
    drive.stop();
}

// The read page lists the data set's drive units and groups; its record takes the checked
// axes with the groups the device shows, or the current page; no axis is refused.
TEST_F(ParaSettingDialog, TheReadPageListsTheDriveUnitsAndGroupsAndFillsItsRecord)
{
    struct Case {
        const char* name;
        bool kip;
        std::vector<std::string> axes, groups;
        std::vector<int> checked;
        std::vector<int32_t> stations, gids;
    };
    const std::vector<std::string> kip_groups{"P0-XX", "P1-XX", "P2-XX", "P3-XX", "P4-XX", "P5-XX",
                                              "P6-XX", "P7-XX", "P8-XX", "P9-XX", "P10-XX", "PM-XX"};
    const Case cases[] = {
        {"Vel", false, {"Axis[0]"}, {"P0-XX", "P1-XX", "P2-XX", "P3-XX", "PM-XX"}, {0}, {0}, {0, 2, 3, -3}},
        {"Kip", true, {"Axis[3]", "Axis[5]"}, kip_groups, {1}, {5}, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TParaM_Setting_F* w = build(c.kip);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(open(TParaM_Setting_F::Read,
                       [&](TParaM_Setting_F& f) {
                           EXPECT_EQ(f.pgcSetType->currentWidget(), f.tbsReadOpt);
                           EXPECT_EQ(f.palAxisSelection->parentWidget(), f.palReadOpt);
                           EXPECT_EQ(f.palAxisSelection->pos(), QPoint(30, 30));
                           EXPECT_EQ(texts(f.chkbxCpyDetSta), c.axes);
                           EXPECT_EQ(texts(f.chkbxCpyDetGrp), c.groups);
                           as_user::click(f.ragReadOpt->Item(1));
                           EXPECT_TRUE(f.palReadOpt->isVisible());
                           check(f.chkbxCpyDetSta, c.checked);
                       }),
                  mr::Ok);
        CPARAM_READ_OPT rec;
        ASSERT_TRUE(w->Get_Read_Opt(rec)) << w->Get_Last_Error();
        EXPECT_EQ(rec.nReadType, 1);
        EXPECT_EQ(rec.AxisList, c.stations);
        EXPECT_EQ(rec.GIDList, c.gids);
        EXPECT_EQ(rec.pDevice, &dev);
        EXPECT_EQ(rec.pWorker, ds);

        // The next opening unchecks every axis: reading none is refused.
        ASSERT_EQ(open(TParaM_Setting_F::Read, nullptr), mr::Ok);
        ui.pane.clear();
        EXPECT_FALSE(w->Get_Read_Opt(rec));
        EXPECT_EQ(w->Get_Last_Error(), "Please select at least one axis!");
        ASSERT_EQ(ui.pane.size(), 1u);
        EXPECT_TRUE(ui.pane[0].ends_with("]:Please select at least one axis!")) << ui.pane[0];
        // The current group of the current axis.
        ASSERT_EQ(open(TParaM_Setting_F::Read, [](TParaM_Setting_F& f) { as_user::click(f.ragReadOpt->Item(0)); }), mr::Ok);
        EXPECT_FALSE(w->palReadOpt->isVisible());
        ASSERT_TRUE(w->Get_Read_Opt(rec));
        EXPECT_EQ(rec.nReadType, 101);
        EXPECT_TRUE(rec.AxisList.empty());
        w->ragReadOpt->Set_Item_Index(1);   // the closed dialog's choice put back for the next case: no person reaches it
    }
}

// The write page: a Kip drive lists its units and writes the checked ones (the control
// module and axis 3 give 200 and 3); nothing checked is refused; any other drive writes
// station 0 and hides the list.
TEST_F(ParaSettingDialog, TheWritePageGivesTheCheckedUnitsOrStationZero)
{
    TParaM_Setting_F* w = build(true);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(open(TParaM_Setting_F::Write,
                   [](TParaM_Setting_F& f) {
                       EXPECT_EQ(f.pgcSetType->currentWidget(), f.tbsWriteOpt);
                       EXPECT_EQ(f.height(), 500);
                       EXPECT_TRUE(f.cklstbxMUnit->isVisible());
                       // The configuration's modules from the last to the first.
                       EXPECT_EQ(texts(f.cklstbxMUnit), (std::vector<std::string>{"Axis[3] ", "Axis[5] ", "PM", "CM"}));
                       check(f.cklstbxMUnit, {3, 0});
                       as_user::click(f.rdgpOption->Item(2));
                   }),
              mr::Ok);
    std::vector<int32_t> stations;
    int32_t kind = -1;
    ASSERT_TRUE(w->Get_Write_Opt(stations, kind)) << w->Get_Last_Error();
    EXPECT_EQ(stations, (std::vector<int32_t>{3, 200}));
    EXPECT_EQ(kind, 2);
    ASSERT_EQ(open(TParaM_Setting_F::Write, nullptr), mr::Ok);
    EXPECT_FALSE(w->Get_Write_Opt(stations, kind));
    EXPECT_EQ(w->Get_Last_Error(), "Please select at least one axis!");

    dev.DevInf.nDev1 = 7;
    ASSERT_EQ(open(TParaM_Setting_F::Write, [](TParaM_Setting_F& f) { EXPECT_FALSE(f.cklstbxMUnit->isVisible()); }),
              mr::Ok);
    ASSERT_TRUE(w->Get_Write_Opt(stations, kind));
    EXPECT_EQ(stations, (std::vector<int32_t>{0}));
    EXPECT_EQ(kind, 2);
}

// The compare pages take the control and power modules by their stations; a data set
// without a configuration lists nothing, so either page refuses.
TEST_F(ParaSettingDialog, TheComparePagesTakeTheModulesAndRefuseMissingAxes)
{
    TParaM_Setting_F* w = build(true);
    ASSERT_NE(w, nullptr);
    // Several axes: the control and power modules checked, the source from a file.
    prompt.expect_dialog("ParaM_Setting_F", [&](QDialog& d) {
        auto& f = static_cast<TParaM_Setting_F&>(d);
        EXPECT_FALSE(f.rgpCMP_DA_SrcOpt->Item(2)->isEnabled());
        open_tab(f.pgcCompare, f.tabCMP_Multi_Ax);
        check(f.cklbxCMP_MA_Ax, {2, 3});
        prompt.expect_open_file((prog / "a.par").string().c_str());
        as_user::click(f.btnCMP_MA_File_Src);
        EXPECT_EQ(f.rbxCMP_MA_Target_Src->Item_Index(), 2);
        as_user::click(f.rbxCMP_MA_Target_Det->Item(1));
        as_user::click(f.btnOk);
    });
    ASSERT_EQ(editor->Dialog_Open(TParaM_Setting_F::Compare, dev, ds), mr::Ok);
    CPARM_CMP_MA_OPT rec;
    ASSERT_TRUE(w->Get_Cmp_Opt(rec)) << w->Get_Last_Error();
    EXPECT_EQ(rec.Source.AxisList, (std::vector<int32_t>{100, 200}));
    EXPECT_EQ(rec.Target.AxisList, (std::vector<int32_t>{100, 200}));
    EXPECT_EQ(rec.Source.nSrcType, 3);
    EXPECT_EQ(rec.Source.sFileName, (prog / "a.par").string());
    EXPECT_EQ(rec.Target.nSrcType, 2);

    // Different axes: the power module against axis 5.
    ASSERT_EQ(open(TParaM_Setting_F::Compare,
                   [](TParaM_Setting_F& f) {
                       open_tab(f.pgcCompare, f.tabCMP_Diff_Ax);
                       EXPECT_EQ(f.lbxCMP_DA_AxList_Src->currentRow(), 0);
                       EXPECT_EQ(f.lbxCMP_DA_AxList_Det->currentRow(), 1);
                       as_user::click_entry(f.lbxCMP_DA_AxList_Src, f.lbxCMP_DA_AxList_Src->model()->index(2, 0));
                   }),
              mr::Ok);
    ASSERT_TRUE(w->Get_Cmp_Opt(rec)) << w->Get_Last_Error();
    EXPECT_EQ(rec.Source.AxisList, (std::vector<int32_t>{100}));
    EXPECT_EQ(rec.Target.AxisList, (std::vector<int32_t>{5}));

    // Without a configuration nothing is listed.
    editor->ds.Free_HWC();
    struct Case {
        QWidget* tab;
        const char* error;
    };
    const Case cases[] = {{w->tabCMP_Diff_Ax, "please select an axis for the source parameters!"},
                          {w->tabCMP_Multi_Ax, "Please select at lease one axis to compare!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        ASSERT_EQ(open(TParaM_Setting_F::Compare,
                       [&](TParaM_Setting_F& f) {
                           EXPECT_EQ(f.cklbxCMP_MA_Ax->count(), 0);
                           open_tab(f.pgcCompare, c.tab);
                       }),
                  mr::Ok);
        EXPECT_FALSE(w->Get_Cmp_Opt(rec));
        EXPECT_EQ(w->Get_Last_Error(), c.error);
    }
}

// The copy wizard: the grid has a row per drive unit of the work area, the drop-down
// floats over the chosen row, the group marks follow the groups cell; the record pairs
// stations 3 and 5, from the work area and from a parameter file.
TEST_F(ParaSettingDialog, TheCopyWizardPairsTheKipAxesFromTheWorkAreaAndFromAFile)
{
    TParaM_Setting_F* w = build(true);
    ASSERT_NE(w, nullptr);
    const std::string par = (prog / "kip.par").string();
    {
        CParaM_Function fn;
        ASSERT_TRUE(fn.Save_Para_Files(nullptr, &editor->ds, par)) << fn.Get_Last_Error();
    }
    const std::string all = "(All groups)";
    CPARAM_COPY_AXIS_OPT rec;

    // From the work area: axis 5 onto axis 3 with groups P0, P10 and PM; the next panel
    // refuses to open before "Next".
    prompt.expect_dialog("ParaM_Setting_F", [&](QDialog& d) {
        auto& f = static_cast<TParaM_Setting_F&>(d);
        EXPECT_EQ(f.pgcSetType->currentWidget(), f.tbsCpySet2);
        EXPECT_FALSE(f.catPalCpy_Opt1->Collapsed());
        EXPECT_TRUE(f.catPalCpy_Opt2->Collapsed());
        EXPECT_EQ(f.strgCopyFile->rowCount(), 3);
        EXPECT_EQ(cell(f.strgCopyFile, 0, 1), "Copy source");
        EXPECT_EQ(cell(f.strgCopyFile, 2, 0), "DM Axis[2]");
        EXPECT_EQ(cell(f.strgCopyFile, 2, 1), "N/A");
        EXPECT_EQ(cell(f.strgCopyFile, 2, 2), all);
        as_user::click(f.catPalCpy_Opt2->Header());
        EXPECT_TRUE(f.catPalCpy_Opt2->Collapsed());
        EXPECT_EQ(ui.messages.back(), "Please select the source and click the next!");
        ASSERT_TRUE(as_user::click(f.btnCpyNext));
        EXPECT_FALSE(f.catPalCpy_Opt2->Collapsed());
        EXPECT_EQ(f.cmbxCopyAxFile->count(), 3);
        // Row 1: the drop-down over the copy-source column, by the grid's row height.
        ASSERT_TRUE(as_user::click_entry(f.strgCopyFile, f.strgCopyFile->model()->index(1, 2)));
        EXPECT_EQ(f.cmbxCopyAxFile->geometry(), QRect(101, 25, 100, 24));
        ASSERT_TRUE(as_user::choose(f.cmbxCopyAxFile, "DM Axis[2]"));
        EXPECT_EQ(cell(f.strgCopyFile, 1, 1), "DM Axis[2]");
        EXPECT_TRUE(f.cbxCpy_Sel_All_Grp->isChecked());
        // A user removes every mark but P0, P10 and PM.
        for (int i = 0; i < f.chkbxCpyDetGrp->count(); ++i) {
            const QString t = f.chkbxCpyDetGrp->item(i)->text();
            if (t != "P0-XX" && t != "P10-XX" && t != "PM-XX") {
                ASSERT_TRUE(as_user::tick_entry(f.chkbxCpyDetGrp, f.chkbxCpyDetGrp->model()->index(i, 0), false));
            }
        }
        EXPECT_FALSE(f.cbxCpy_Sel_All_Grp->isChecked());
        EXPECT_EQ(cell(f.strgCopyFile, 1, 2), "P0-XX, P10-XX, PM-XX, ");
        // Row 2 keeps its all-groups caption; coming back to row 1 shows its marks.
        ASSERT_TRUE(as_user::click_entry(f.strgCopyFile, f.strgCopyFile->model()->index(2, 1)));
        EXPECT_TRUE(f.cbxCpy_Sel_All_Grp->isChecked());
        EXPECT_EQ(f.cmbxCopyAxFile->currentIndex(), 0);
        ASSERT_TRUE(as_user::click_entry(f.strgCopyFile, f.strgCopyFile->model()->index(1, 1)));
        EXPECT_FALSE(f.cbxCpy_Sel_All_Grp->isChecked());
        EXPECT_EQ(f.cmbxCopyAxFile->currentText(), "DM Axis[2]");
        int marks = 0;
        for (int i = 0; i < f.chkbxCpyDetGrp->count(); ++i) marks += f.chkbxCpyDetGrp->item(i)->checkState() == Qt::Checked;
        EXPECT_EQ(marks, 3);
        ASSERT_TRUE(as_user::click(f.btnOk));
    });
    ASSERT_EQ(editor->Dialog_Open(TParaM_Setting_F::Copy, dev, ds), mr::Ok);
    ASSERT_TRUE(w->Get_Copy_Opt(rec)) << w->Get_Last_Error();
    EXPECT_FALSE(rec.bWriteToDrive);
    EXPECT_EQ(rec.pTargetWorker, &editor->ds);
    EXPECT_EQ(rec.pSourceWorker, w->Local_Copy());
    ASSERT_EQ(rec.PairList.size(), 2u);
    EXPECT_EQ(std::tuple(rec.PairList[0].nTargetStation, rec.PairList[0].nSourceStation, rec.PairList[0].GIDList),
              std::tuple(3, 5, std::vector<int32_t>{0, 10, -3}));
    EXPECT_EQ(std::tuple(rec.PairList[1].nTargetStation, rec.PairList[1].nSourceStation),
              std::tuple(5, -3));

    // From a file: each axis takes the file's axis of its place, every group the device
    // shows, and the write to the device.
    prompt.expect_dialog("ParaM_Setting_F", [&](QDialog& d) {
        auto& f = static_cast<TParaM_Setting_F&>(d);
        // The source panel opens again with the window, once it is laid out.
        EXPECT_TRUE(as_user::wait_until([&] { return bool(as_user::can_use(f.radgrpCpySrc->Item(1))); }));
        as_user::click(f.radgrpCpySrc->Item(1));
        EXPECT_TRUE(f.edCpyFile->isVisibleTo(&f));
        prompt.expect_open_file(QString::fromStdString(par));
        as_user::click(f.bbtnFile);
        EXPECT_EQ(f.edCpyFile->text().toStdString(), par);
        as_user::click(f.btnCpyNext);
        // Each row chosen by a click on its groups cell, its file axis from the drop-down.
        for (int row : {1, 2}) {
            ASSERT_TRUE(as_user::click_entry(f.strgCopyFile, f.strgCopyFile->model()->index(row, 2)));
            ASSERT_TRUE(as_user::choose(f.cmbxCopyAxFile, f.cmbxCopyAxFile->itemText(row)));
        }
        as_user::click(f.ragpCopyTarget->Item(1));
        as_user::click(f.btnOk);
    });
    ASSERT_EQ(editor->Dialog_Open(TParaM_Setting_F::Copy, dev, ds), mr::Ok);
    ASSERT_TRUE(w->Get_Copy_Opt(rec)) << w->Get_Last_Error();
    EXPECT_TRUE(rec.bWriteToDrive);
    const std::vector<int32_t> shown{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, -3};
    ASSERT_EQ(rec.PairList.size(), 2u);
    EXPECT_EQ(std::tuple(rec.PairList[0].nTargetStation, rec.PairList[0].nSourceStation, rec.PairList[0].GIDList),
              std::tuple(3, 3, shown));
    EXPECT_EQ(std::tuple(rec.PairList[1].nTargetStation, rec.PairList[1].nSourceStation, rec.PairList[1].GIDList),
              std::tuple(5, 5, shown));

    // A file that does not load: the box, the panels as they were.
    prompt.expect_dialog("ParaM_Setting_F", [&](QDialog& d) {
        auto& f = static_cast<TParaM_Setting_F&>(d);
        EXPECT_TRUE(as_user::wait_until([&] { return bool(as_user::can_use(f.edCpyFile)); }));
        as_user::type_into(f.edCpyFile, QString::fromStdString((prog / "missing.par").string()));
        as_user::click(f.btnCpyNext);
        EXPECT_FALSE(f.catPalCpy_Opt1->Collapsed());
        EXPECT_EQ(ui.messages.back().rfind("Open file failed! :", 0), 0u) << ui.messages.back();
        as_user::click(f.btnCancel);
    });
    EXPECT_EQ(editor->Dialog_Open(TParaM_Setting_F::Copy, dev, ds), mr::Cancel);
}

// A translated all-groups caption without the word "All" still means every group.
TEST_F(ParaSettingDialog, ATranslatedAllGroupsCaptionCopiesEveryGroup)
{
    testsupport::write_bytes(prog / "Language/Caption.ini",
                             "[General]\nAll_GRP.Cap.0=(\xE5\x85\xA8\xE9\x83\xA8\xE7\xBE\xA4\xE7\xB5\x84)\n");
    IniCfg::pAppIni = nullptr;
    ASSERT_TRUE(IniCfg::Caption_Table_Open() || IniCfg::Init_INI_File() || IniCfg::Caption_Table_Open());
    struct Restore {
        platform::IniFile* ini;
        ~Restore()
        {
            IniCfg::Free_INI_File();
            IniCfg::pAppIni = ini;
        }
    } restore{&ini};
    TParaM_Setting_F* w = build(true);
    ASSERT_NE(w, nullptr);
    const std::string translated = "(\xE5\x85\xA8\xE9\x83\xA8\xE7\xBE\xA4\xE7\xB5\x84)";
    ASSERT_EQ(TParaM_Setting_F::All_Groups_Caption().toStdString(), translated);
    ASSERT_EQ(open(TParaM_Setting_F::Copy,
                   [&](TParaM_Setting_F& f) {
                       EXPECT_EQ(cell(f.strgCopyFile, 1, 2), translated);
                       as_user::click(f.btnCpyNext);
                       as_user::click_entry(f.strgCopyFile, f.strgCopyFile->model()->index(1, 2));
                       EXPECT_TRUE(f.cbxCpy_Sel_All_Grp->isChecked());
                       as_user::choose(f.cmbxCopyAxFile, f.cmbxCopyAxFile->itemText(2));
                   }),
              mr::Ok);
    CPARAM_COPY_AXIS_OPT rec;
    ASSERT_TRUE(w->Get_Copy_Opt(rec)) << w->Get_Last_Error();
    ASSERT_EQ(rec.PairList.size(), 2u);
    EXPECT_EQ(std::tuple(rec.PairList[0].nTargetStation, rec.PairList[0].nSourceStation, rec.PairList[0].GIDList),
              std::tuple(3, 5, std::vector<int32_t>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, -3}));
}
