// The parameter editor's configuration command and tool bar services: a configuration from
// the database (the chosen version), from a parameter file (stored in the database only
// when it holds none of that model and version, the pane saying which), refusals (no
// source, a cancelled file dialog, the drive off line), the default configuration, the
// tool bar's state, the popup's compare item, the red note panel and the page change.
#include "tests/ui/support/As_User.h"
#include "Editor_Test_Fixture.h"
#include "Ui_Sim_Vel.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Param_Table.h"

#include "app/TMSG_F.h"
#include "app/Vcl_Radio_Group.h"
#include "app/Vcl_String_Grid.h"
#include "device/Qt_Form_Registry.h"
#include "param/CPARAM_CONFIG_FILE_CFI.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_MUnit.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Form_F.h"
#include "param/TParaM_Grid_FrameF.h"
#include "param/TParaM_Setting_F.h"
#include "param/TParaM_Setting_F_Registration.h"
#include "tests/param/fv2_test_sets.h"
#include "tests/param/param_worker_util.h"
#include "tests/support/Temp_Dir.h"
#include "platform/SerialPort.h"

#include <QApplication>
#include <QElapsedTimer>

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

DEV_INF Identity(int32_t version, int32_t sub_version)
{
    DEV_INF inf;
    inf.Set_Dev_ID(3, 7, 0);
    inf.nVer = version;
    inf.nSubVer = sub_version;
    return inf;
}

// A data set of that identity whose one unit has normal groups of these capacities.
void Make_Set(CParaM_Worker& ds, const DEV_INF& inf, std::vector<int> normal)
{
    ds.DevInf = inf;
    param_test::add_unit(ds, {.station = 0, .normal = std::move(normal)});
}

std::string Read_File(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<int32_t> Capacities(CParaM_Worker& ds)
{
    std::vector<int32_t> out;
    CParaM_MUnit* u = ds.Get_MUnit_By_Index(0);
    if (!u) return out;
    for (int32_t g = 0; g < u->Get_Normal_Group_Num(); ++g) out.push_back(u->Get_Group_Capacity_by_GID(g));
    return out;
}

} // namespace

class EditorConfig : public editor_test::Editor_Fixture {
protected:
    void Store(const DEV_INF& inf, std::vector<int> normal)
    {
        CParaM_Worker ds;
        Make_Set(ds, inf, std::move(normal));
        CPARAM_CONFIG_FILE_CFI db;
        ASSERT_TRUE(db.Add_Config_To_DB(ds)) << db.Get_Last_Error();
    }
    // The configuration page answered: the source buttons as given, then Load.
    void Answer_Page(testsupport::Scripted_Prompt& script, bool spec, bool file, bool servo,
                     std::function<void(TParaM_Form_F&)> more = {})
    {
        script.expect_dialog("ParaM_Form_F", [=](QDialog& d) {
            auto& f = static_cast<TParaM_Form_F&>(d);
            if (int(spec) + int(file) + int(servo) == 1) {
                ASSERT_TRUE(as_user::click(spec ? f.rbSpec : file ? f.rbFile : f.rbServo));
            } else {
                // No source or two: the radio buttons let no person choose so; the page's own
                // check of it is reached with the buttons set.
                for (auto [b, on] : {std::pair{f.rbSpec, spec}, std::pair{f.rbFile, file}, std::pair{f.rbServo, servo}}) {
                    b->setAutoExclusive(false);
                    b->setChecked(on);   // none or two ticked: no person gets the radio buttons so
                    b->setAutoExclusive(true);
                }
            }
            if (more) more(f);
            testsupport::click(f.bbCfgLoad);
        });
    }
    // Index of the first pane line containing the text after `from`, or -1.
    int Pane_Line(const std::string& text, int from = 0) const
    {
        for (size_t i = size_t(from); i < rec.pane.size(); ++i)
            if (rec.pane[i].find(text) != std::string::npos) return int(i);
        return -1;
    }
};

TEST_F(EditorConfig, RefusalsReportAndLeaveTheSetAsItWas)
{
    Open(7);
    Make_Set(editor->ParaMWorker, Identity(1001, 1), {2});
    const std::string off_line = "It's Off-Line now! Please Set it On-Line!";
    struct Case {
        const char* name;
        bool spec, file, servo;
        bool file_dialog;
        std::string text;
    };
    // The sources no person can choose come last: the page keeps its buttons as they are left.
    for (const Case& c : {Case{"cancelled file", false, true, false, true, "Cancel action!"},
                          Case{"drive off line", false, false, true, false, off_line},
                          Case{"no source", false, false, false, false, "Please select a correct configuration source!"},
                          Case{"two sources", true, false, true, false, "Please select a correct configuration source!"}}) {
        rec.messages.clear();
        rec.pane.clear();
        editor->tbOpen->setEnabled(false);
        {
            testsupport::Scripted_Prompt script;
            Answer_Page(script, c.spec, c.file, c.servo);
            if (c.file_dialog) script.expect_open_file("");
            ASSERT_NO_FATAL_FAILURE(Show());
            EXPECT_TRUE(as_user::click(editor->tbConfig));
        }
        EXPECT_EQ(rec.messages, std::vector<std::string>{c.text}) << c.name;
        // The log line names the handler that reported; nothing is called here.
        EXPECT_TRUE(Pane_Has(c.text + "TParaM_Editor_F::tbConfigClick():#L")) << c.name;
        EXPECT_TRUE(editor->tbOpen->isEnabled()) << c.name;   // the tool bar is usable again
        EXPECT_EQ(Capacities(editor->ParaMWorker), std::vector<int32_t>{2}) << c.name;
        EXPECT_EQ(editor->ParaMWorker.DevInf.nVer, 1001) << c.name;
    }
    // The dialog cancelled: nothing at all.
    rec.messages.clear();
    {
        testsupport::Scripted_Prompt script;
        script.expect_dialog("ParaM_Form_F", [](QDialog& d) { d.reject(); });
        ASSERT_NO_FATAL_FAILURE(Show());
        EXPECT_TRUE(as_user::click(editor->tbConfig));
    }
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(EditorConfig, TheChosenVersionComesFromTheDatabaseWithoutValues)
{
    Store(Identity(1001, 12), {3, 2});
    Store(Identity(1000, 3), {5});
    Open(7);
    Make_Set(editor->ParaMWorker, Identity(1000, 3), {1});
    {
        testsupport::Scripted_Prompt script;
        Answer_Page(script, true, false, false, [](TParaM_Form_F& f) {
            // The list of versions fills as it opens.
            ASSERT_TRUE(as_user::choose_when_open(f.cbVer, "1001-Sub12"));
        });
        ASSERT_NO_FATAL_FAILURE(Show());
        EXPECT_TRUE(as_user::click(editor->tbConfig));
    }
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_EQ(editor->ParaMWorker.DevInf.nVer, 1001);
    EXPECT_EQ(editor->ParaMWorker.DevInf.nSubVer, 12);
    EXPECT_EQ(Capacities(editor->ParaMWorker), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(editor->ParaMWorker.Get_Para_Load_Src_Text(), "only configuration");
    // The trace: different before the copy, the same after it.
    const int before = Pane_Line("====> Before Copy: check if the same");
    ASSERT_GE(before, 0);
    EXPECT_EQ(rec.pane[size_t(before) + 1].substr(rec.pane[size_t(before) + 1].find("        >>>")),
              "        >>> Check Same rlt=0");
    const int after = Pane_Line("====> After Copy: check if the same", before);
    ASSERT_GT(after, before);
    EXPECT_NE(rec.pane[size_t(after) + 1].find("        >>> Check Same rlt=1"), std::string::npos);
    // The pages show the new configuration.
    EXPECT_EQ(editor->pActiveMUnit, editor->ParaMWorker.Get_MUnit_By_Index(0));
    EXPECT_GT(editor->pgctlPara->count(), 0);

    // A version the database no longer holds.
    rec.messages.clear();
    {
        testsupport::Scripted_Prompt script;
        Answer_Page(script, true, false, false, [&](TParaM_Form_F& f) {
            ASSERT_TRUE(as_user::choose_when_open(f.cbVer, "1000-Sub3"));
            std::filesystem::remove(prog / "CfgAll.cfi");
        });
        ASSERT_NO_FATAL_FAILURE(Show());
        EXPECT_TRUE(as_user::click(editor->tbConfig));
    }
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].rfind("Load configuration from DB failed! :", 0), 0u) << rec.messages[0];
    EXPECT_EQ(editor->ParaMWorker.DevInf.nVer, 1001);
    EXPECT_EQ(Capacities(editor->ParaMWorker), (std::vector<int32_t>{3, 2}));
}

TEST_F(EditorConfig, AFilesConfigurationIsStoredOnlyWhenTheDatabaseHasNoneOfItsVersion)
{
    const std::string par = (prog / "drive.par").string();
    {
        CParaM_Worker src;
        Make_Set(src, Identity(1003, 5), {4});
        CParaM_Function fn;
        ASSERT_TRUE(fn.Save_Para_Files(nullptr, &src, par)) << fn.Get_Last_Error();
    }
    struct Case {
        const char* name;
        bool stored_before;
        const char* pane;
    };
    for (const Case& c : {Case{"absent", false, "was added to the configuration database."},
                          Case{"present", true, "the file's was not stored."}}) {
        std::filesystem::remove(prog / "CfgAll.cfi");
        if (c.stored_before) Store(Identity(1003, 5), {1, 1});
        const std::string db_before = Read_File(prog / "CfgAll.cfi");
        Open(7);
        Make_Set(editor->ParaMWorker, Identity(1000, 3), {2});
        rec.pane.clear();
        {
            testsupport::Scripted_Prompt script;
            Answer_Page(script, false, true, false);
            script.expect_open_file(QString::fromStdString(par));
            ASSERT_NO_FATAL_FAILURE(Show());
            EXPECT_TRUE(as_user::click(editor->tbConfig));
        }
        EXPECT_TRUE(rec.messages.empty()) << c.name << ": " << rec.messages.front();
        EXPECT_TRUE(Pane_Has(c.pane)) << c.name;
        // The data set has the file's configuration either way.
        EXPECT_EQ(editor->ParaMWorker.DevInf.nVer, 1003) << c.name;
        EXPECT_EQ(Capacities(editor->ParaMWorker), std::vector<int32_t>{4}) << c.name;
        // What the database held for that version stays; a version it lacked is added.
        CParaM_Worker from_db;
        from_db.DevInf = Identity(1003, 5);
        from_db.Create_Para_MUnit_For_Singleton();
        CParaM_Function fn;
        ASSERT_TRUE(fn.Config_Load_From_DB(&from_db)) << c.name;
        EXPECT_EQ(Capacities(from_db), c.stored_before ? (std::vector<int32_t>{1, 1}) : std::vector<int32_t>{4})
            << c.name;
        if (c.stored_before) {
            EXPECT_EQ(Read_File(prog / "CfgAll.cfi"), db_before) << c.name;
        }
    }
}

TEST_F(EditorConfig, TheDefaultConfigurationOffLineIsTheNewestStoredVersion)
{
    Open(7);
    // An empty database: no failure, the set stays empty, and one message names what is
    // missing, by the model's name as the device list shows it.
    EXPECT_TRUE(editor->Load_Default_Config());
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(rec.messages[0].find("no parameter configuration of Vel-A:"), std::string::npos) << rec.messages[0];
    EXPECT_EQ(editor->ParaMWorker.Get_MUnit_By_Index(0), nullptr);

    Store(Identity(1000, 3), {5});
    Store(Identity(1002, 1), {2, 3});
    rec.messages.clear();
    editor->ParaMWorker.Clear_Content();
    editor->ParaMWorker.DevInf = Identity(0, 0);
    EXPECT_TRUE(editor->Load_Default_Config());
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(editor->ParaMWorker.DevInf.nVer, 1002);
    EXPECT_EQ(Capacities(editor->ParaMWorker), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(editor->pActiveMUnit, editor->ParaMWorker.Get_MUnit_By_Index(0));
}

TEST_F(EditorConfig, TheToolBarStateFollowsTheArgumentAndThePasswordFlag)
{
    struct Case {
        bool password, enable;
        bool pw;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                         Case{false, false, false}}) {
        Open(7);
        dev->FW_ParaProtectdPW = c.password;
        EXPECT_TRUE(editor->SetToolBarUsable(c.enable));
        for (QToolButton* b : {editor->tbOpen, editor->tbSave, editor->tbReadPara, editor->tbWritePara,
                               editor->tbCmpaPara, editor->tbCverPara, editor->tbConfig})
            EXPECT_EQ(b->isEnabled(), c.enable) << b->objectName().toStdString();
        EXPECT_EQ(editor->tbPW->isEnabled(), c.pw) << c.password << c.enable;
        EXPECT_FALSE(editor->tbParaPrint->isEnabled());
        EXPECT_FALSE(editor->tbParaDif->isEnabled());
    }
    // "Stop" (shown by "Show Debug") is the way back to the usable state.
    editor->SetToolBarUsable(false);
    ASSERT_NO_FATAL_FAILURE(Show());
    EXPECT_FALSE(editor->tbStop->isVisible()) << "hidden until the debug view is shown";
    ASSERT_TRUE(as_user::press_key(editor.get(), Qt::Key_D, Qt::AltModifier));
    EXPECT_TRUE(as_user::click(editor->tbStop));
    EXPECT_TRUE(editor->tbConfig->isEnabled());
    // "Message View " shows or hides the main window's project panel; its item is hidden: no
    // person reaches it.
    const bool shown = Main_F->PanelPrj_Visible();
    editor->muMessageViewClick();   // the hidden "Message View " item, as said above
    EXPECT_NE(Main_F->PanelPrj_Visible(), shown);
    editor->muMessageViewClick();   // the hidden "Message View " item again
    EXPECT_EQ(Main_F->PanelPrj_Visible(), shown);
}

TEST_F(EditorConfig, ModularDrivesCopyAndReadGroupsOthersConvertAndLoadConfigurations)
{
    for (const int series : {7, 18}) {
        Open(series);
        const bool kip = series == 18;
        EXPECT_TRUE(editor->UI_Set_Tool_Buttons_For_Model());
        EXPECT_EQ(editor->tbCverPara->isVisibleTo(editor.get()), !kip);
        EXPECT_EQ(editor->tbConfig->isVisibleTo(editor.get()), !kip);
        EXPECT_EQ(editor->tbCopyPara->isVisibleTo(editor.get()), kip);
        EXPECT_EQ(editor->tbReadGroup->isVisibleTo(editor.get()), kip);
    }
    // Copying needs a loaded set.
    rec.messages.clear();
    ASSERT_NO_FATAL_FAILURE(Show());
    EXPECT_TRUE(as_user::click(editor->tbCopyPara));
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Data is not ready!"});
}

TEST_F(EditorConfig, StatusPanelsTheRedNoteAndThePageChange)
{
    Open(7);
    editor->UI_Set_Status_Panel_Text(1, "Axis[3]");
    EXPECT_EQ(editor->StatusPanel[1]->text(), "Axis[3]");
    editor->UI_Set_Status_Panel_Text(7, "nowhere");   // no such panel: nothing
    editor->Update_Language(0);
    EXPECT_EQ(editor->StatusPanel[2]->text().toStdString(),
              "Note: Double-click the Value can be call out the Parameter Setting Helper");
    // The note is drawn red.
    editor->StatusPanel[2]->resize(200, 20);
    const QImage img = editor->StatusPanel[2]->grab().toImage();
    bool red = false;
    for (int y = 0; y < img.height() && !red; ++y)
        for (int x = 0; x < img.width() && !red; ++x) {
            const QColor p = img.pixelColor(x, y);
            red = p.red() > 200 && p.green() < 60 && p.blue() < 60;
        }
    EXPECT_TRUE(red);

    // Leaving a page puts its edit box away; the new page's index is kept.
    param_test::add_unit(editor->ParaMWorker, {.station = 0, .normal = {2, 2, 2}});
    ASSERT_TRUE(editor->UI_Show_ParaM_Worker());
    editor->show();
    ASSERT_GE(editor->ParaGroupUIList.size(), 3u);
    QLineEdit* box = editor->ParaGroupUIList[0]->pGridFrame->InputEd;
    ASSERT_EQ(editor->pgctlPara->currentIndex(), 0);
    // A click on a value cell opens the edit box there.
    Vcl_String_Grid* grid = editor->ParaGroupUIList[0]->pGridFrame->strgPara;
    ASSERT_TRUE(as_user::click_entry(grid, grid->model()->index(1, editor->ParaGroupUIList[0]->pGridFrame->nColValue)));
    ASSERT_TRUE(box->isVisible());
    ASSERT_TRUE(as_user::choose_tab(editor->pgctlPara->tabBar(), editor->pgctlPara->tabText(2)));
    EXPECT_FALSE(box->isVisibleTo(editor->ParaGroupUIList[0]->pGridFrame));
    EXPECT_EQ(editor->nLastPageIndex, 2);
}

TEST_F(EditorConfig, ThePasswordPageAndTheGroupDialogOpenModally)
{
    Open(7);
    // A drive with parameter protection: the tool bar offers the password button.
    dev->FW_ParaProtectdPW = true;
    ASSERT_TRUE(editor->SetToolBarUsable(true));
    {
        testsupport::Scripted_Prompt script;
        script.expect_dialog("ParaM_Form_F", [](QDialog& d) {
            EXPECT_EQ(static_cast<TParaM_Form_F&>(d).Current_Type(), 110);
            d.reject();
        });
        ASSERT_NO_FATAL_FAILURE(Show());
        EXPECT_TRUE(as_user::click(editor->tbPW));
    }
    // The group dialog edits a copy of the set's setup, starting at its first group.
    CUDG_SETUP& setup = editor->ParaMWorker.Get_UDG_Setup();
    CUDG_GROUP g;
    g.strGroupCaption = "A";
    setup.Add_Group(g);
    setup.Add_Group(g);
    setup.nActiveGroupIndex = 1;
    for (auto open : {&TParaM_Editor_F::tbUDGClick, &TParaM_Editor_F::EditFUP1Click}) {
        testsupport::Scripted_Prompt script;
        script.expect_dialog("Para_UDG_Dlg_F", [](QDialog& d) { d.reject(); });
        (editor.get()->*open)();
        EXPECT_EQ(setup.nActiveGroupIndex, 0);
        setup.nActiveGroupIndex = 1;
    }
}

namespace {

// A modular drive read from the drive: control and power modules and one drive module with
// the axes at stations 3 and 5.
void Kip_Set(CParaM_Worker& ds)
{
    ds.DevInf.nDev0 = 3;
    ds.DevInf.nDev1 = 18;
    ds.DevInf.nDev2 = 2;
    fv2_test::set_kip_hwc(ds, {{1, 0x100, "0x0001002000080000", {{200, 0x101, 0}}},
                               {2, 0x200, "0x0002002000000000", {{100, 0x201, 0}}},
                               {3, 0x300, "0x0003004100000100", {{3, 0x301, 0}, {5, 0x302, 1}}}});
    const struct {
        int32_t station, mid, tid, lid;
    } units[] = {{200, 1, 0, 0x101}, {100, 2, 0, 0x201}, {3, 3, 0, 0x301}, {5, 3, 1, 0x302}};
    for (const auto& u : units)
        param_test::add_unit(ds, {.station = u.station, .normal = {2, 2}, .mid = u.mid, .tid = u.tid, .lid = u.lid});
    ds.nParaLoadSrc = 1;
}

} // namespace

TEST_F(EditorConfig, CopyBetweenAxesOffLineCopiesInTheSetAndRefusesTheWrite)
{
    Open(18);
    Qt_Form_Registry::Register_Para_Editor([](DEVICE_APP&) { return std::make_unique<editor_test::Dialog_Only_Forms>(); });
    Qt_Form_Registry registry(*dev);
    dev->Set_Form_Registry(&registry);
    auto* forms = dynamic_cast<Para_Editor_Dialog_Forms*>(registry.Para_Editor());
    ASSERT_NE(forms, nullptr);
    ASSERT_TRUE(forms->Create_Dialog(*dev));
    static_cast<editor_test::Dialog_Only_Forms*>(forms)->set = &editor->ParaMWorker;
    Kip_Set(editor->ParaMWorker);
    editor->UI_Show_ParaM_Worker();
    auto value = [&](int station) {
        return editor->ParaMWorker.Get_MUnit_By_StationID(station)->Get_Para_By_GPID(0, 1)->Get_Value();
    };
    ASSERT_EQ(value(3), 3001);
    ASSERT_EQ(value(5), 5001);
    // Axis 5 onto axis 3, every group; copy and write (choice 1) first, then copy only.
    for (const int choice : {1, 0}) {
        rec.messages.clear();
        testsupport::Scripted_Prompt script;
        script.expect_dialog("ParaM_Setting_F", [&](QDialog& d) {
            auto& f = static_cast<TParaM_Setting_F&>(d);
            f.btnCpyNext->click();   // a press on "Next" of the dialog opened a second time does not reach it here
            ASSERT_TRUE(as_user::click_entry(f.strgCopyFile, f.strgCopyFile->model()->index(1, 1)));
            ASSERT_TRUE(as_user::choose(f.cmbxCopyAxFile, f.cmbxCopyAxFile->itemText(2)));
            ASSERT_TRUE(as_user::click(f.ragpCopyTarget->Item(choice)));
            ASSERT_TRUE(as_user::click(f.btnOk));
        });
        if (choice == 0)
            script.expect_dialog("MSG_F", [&](QDialog& d) {
                QElapsedTimer t;
                t.start();
                while (d.isVisible() && t.elapsed() < 120000) QApplication::processEvents(QEventLoop::AllEvents, 50);
            });
        ASSERT_NO_FATAL_FAILURE(Show());
        EXPECT_TRUE(as_user::click(editor->tbCopyPara));
        if (choice == 1) {
            // Off line the write cannot follow: nothing starts.
            EXPECT_EQ(rec.messages, std::vector<std::string>{"It's Off-Line now! Please Set it On-Line!"});
            EXPECT_EQ(value(3), 3001);
        } else {
            EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
            EXPECT_EQ(value(3), 5001);
            EXPECT_EQ(value(5), 5001);
            EXPECT_FALSE(editor->bUI_Busy);
        }
    }
    editor.reset();
    dev->Set_Form_Registry(nullptr);
    Qt_Form_Registry::Register_Para_Editor({});
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The same editor on a Vel drive of the simulated drive, on line over Modbus RTU.
class EditorConfigOnLine : public editor_test::Editor_On_Line_Fixture {
protected:
    EditorConfigOnLine() : Editor_On_Line_Fixture(1050) {}
};

TEST_F(EditorConfigOnLine, TheDrivesConfigurationComesThroughTheThreadBehindTheWaitWindow)
{
    std::string caption;
    {
        testsupport::Scripted_Prompt script;
        script.expect_dialog("ParaM_Form_F", [](QDialog& d) {
            auto& f = static_cast<TParaM_Form_F&>(d);
            ASSERT_TRUE(as_user::click(f.rbServo));
            testsupport::click(f.bbCfgLoad);
        });
        script.expect_dialog("MSG_F", [&](QDialog& d) {
            caption = static_cast<TMSG_F&>(d).stFunctionCap->text().toStdString();
            // The result handler closes the window; a generous safety net only.
            QElapsedTimer t;
            t.start();
            while (d.isVisible() && t.elapsed() < 120000) QApplication::processEvents(QEventLoop::AllEvents, 50);
        });
        ASSERT_NO_FATAL_FAILURE(Show());
        EXPECT_TRUE(as_user::click(editor->tbConfig));
    }
    EXPECT_EQ(caption, "Open Configurations");
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_FALSE(editor->bUI_Busy);
    CParaM_MUnit* unit = editor->ParaMWorker.Get_MUnit_By_Index(0);
    ASSERT_NE(unit, nullptr);
    EXPECT_GT(unit->Get_Normal_Group_Num(), 0);
    EXPECT_EQ(editor->pActiveMUnit, unit);
    EXPECT_TRUE(editor->ParaMWorker.DevInf.Is_Same_Version(dev->Get_Read_DevInf()));
}

TEST_F(EditorConfigOnLine, TheDefaultConfigurationOnLineIsTheDrivesVersionFromTheDatabase)
{
    const DEV_INF drive_inf = dev->Get_Read_DevInf();
    DEV_INF newer = drive_inf;
    newer.nVer = drive_inf.nVer + 1;
    for (const auto& [inf, normal] : {std::pair{drive_inf, std::vector<int>{3}}, std::pair{newer, std::vector<int>{1, 1}}}) {
        CParaM_Worker ds;
        Make_Set(ds, inf, normal);
        CPARAM_CONFIG_FILE_CFI db;
        ASSERT_TRUE(db.Add_Config_To_DB(ds)) << db.Get_Last_Error();
    }
    EXPECT_TRUE(editor->Load_Default_Config());
    EXPECT_TRUE(editor->ParaMWorker.DevInf.Is_Same_Version(drive_inf));
    EXPECT_EQ(Capacities(editor->ParaMWorker), std::vector<int32_t>{3});
}
