// The program as a person uses it on the simulated Vel drive with the model's parameter
// table: a device of the project connected from the tree, its parameters read with the
// Parameter Editor, then the gain window, the status monitor, the mode and current-loop
// pages and the digital I/O window opened from their tree nodes (its outputs as the
// servo and the motor give them). Each job ends with what reached the drive and what the
// window shows; a drive that lacks what a window needs is named in words.
#include "App_Fixture.h"
#include "Ui_Sim_Vel.h"

#include "Communication/BASE_COMM.h"
#include "GainTuning/TGainAutoTuning_F.h"
#include "GainTuning/TGain_Mode_UI_F.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Vcl_String_Grid.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/TMSG_F.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "main/TAlarm_f.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "param/TControlModeSelect_F.h"
#include "param/TCurrentLoop_F.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Editor_F.h"
#include "param/TParaM_Form_F.h"
#include "param/TParaM_Grid_FrameF.h"
#include "param/TPositionLoop_F.h"
#include "param/TParaM_Setting_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Alarm.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Tuning.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"
#include "tests/ui/Work_Area_Steps.h"
#include "tools/TDIO_F.h"
#include "tools/TDIO_Item_Frame_Frame.h"
#include "tools/TMonState_F.h"
#include "tools/TMon_Item_Frames.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

namespace {

constexpr int kJobPort = 941;


class SimVelJobs : public App_Fixture {
protected:
    SimVelJobs() { keep_para_editor = true; }
    // The program folder holds its data files (the field descriptions among them).
    void Prepare_Files() override
    {
        std::filesystem::copy(std::filesystem::path(VADOZ_BIN_DIR) / "Data", prog / "Data",
                              std::filesystem::copy_options::recursive);
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->resize(1500, 950);
        Main_F->show();
        QApplication::processEvents();
    }
    // The Vel drive with the table (as a test changed it) and the tuning model in front of
    // its commands, `front` in front of those; a project device on it.
    void Start(const sim::Param_Table& table, sim::Model_Hook* front = nullptr)
    {
        ASSERT_TRUE(ui_test::Start_Vel_Drive(drive, &tuning, kJobPort));
        {
            std::lock_guard lk(drive.lock());
            sim::install_param_table(drive.model(), cmds, 3, table);
            if (front) drive.model().hook = front;
        }
        dev = ui_test::New_Vel_Device(kJobPort);
        dev->Set_Dev_No(1);
        currentProject->DevVector.push_back(dev);
        ProjectTree_F->ReconstructTreeView();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        platform::unregister_port_path(kJobPort);
        App_Fixture::TearDown();
    }
    QTreeWidget* Tree() const { return ProjectTree_F->projectTreeView; }
    QString Root() const { return Tree()->topLevelItem(0)->text(0); }
    bool Online() const { return dev->Get_Comm() && dev->Get_Comm()->Is_Open(); }
    // The device node's menu: Connect.
    void Connect()
    {
        ASSERT_TRUE(tree_steps::connect_first_device(Tree(), dev));
    }
    // The Parameter Editor's node: the load question answered "reload", the whole read
    // waited for in its wait window.
    void Read_Parameters()
    {
        prompts.expect_dialog("ParaM_Setting_F", [](QDialog& d) {
            auto& w = static_cast<TParaM_Setting_F&>(d);
            EXPECT_EQ(w.Action(), TParaM_Setting_F::Load);
            as_user::click(w.btnOk);
        });
        prompts.expect_dialog("MSG_F", [](QDialog& d) {
            EXPECT_TRUE(as_user::wait_until([&] { return !d.isVisible(); }, 120000));
        });
        QString done;
        Expect_Message_Box(&done);
        ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Parameter Editor"));
        ASSERT_TRUE(prompts.all_answered());
        EXPECT_EQ(done, "Read from Driver OK !");
        ASSERT_NE(dev->Get_ParaM_MUnit(0), nullptr) << dev->Get_Last_Error();
    }
    // The person closes the editor (its window's close box) before turning to a page.
    void Close_Editor()
    {
        if (QWidget* editor = Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::ParaEditor))
            (editor->parentWidget() ? editor->parentWidget() : editor)->close();
        QApplication::processEvents();
    }
    // A message box the window shows: its texts, then OK.
    void Expect_Message_Box(QString* text)
    {
        prompts.expect_dialog("Dlg_Msg_Detail_F", [text](QDialog& d) {
            auto& m = static_cast<TDlg_Msg_Detail_F&>(d);
            *text = m.stMsgMain->text();
            as_user::click(m.btnOK);
        });
    }
    // The digital I/O window's node; its notice that a lost link stops a jog after a
    // second answered.
    void Open_Dio(TDIO_F*& dio)
    {
        prompts.expect_dialog("Dlg_Msg_Detail_F", [](QDialog& d) {
            as_user::click(static_cast<TDlg_Msg_Detail_F&>(d).btnOK);
        });
        ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Digital IO / Jog Control"));
        ASSERT_TRUE(prompts.all_answered());
        dio = TDIO_F::Of_Device(dev);
        ASSERT_NE(dio, nullptr);
    }
    QString Pane() const { return Main_F->meErrMsg->toPlainText(); }
    // What a person reads in the gain window's "In Drive" column at a row: the value, or
    // a failure when the row cannot be seen there.
    static std::string Read_In_Drive(TGain_Mode_UI_F* w, int row)
    {
        QLabel* value = w->stGain[row];
        if (!as_user::scroll_into_view(value)) return "(out of view)";
        if (auto r = as_user::can_use(value); !r) {
            ADD_FAILURE() << "the drive's value of row " << row << " cannot be read: " << r.message();
            return "(hidden)";
        }
        return value->text().toStdString();
    }
    // The person types a gain into a row of the gain window's user area and downloads the
    // area, answering the window's question and letting the drive go to manual on the way.
    void Download_Typed_Gain(TGain_Mode_UI_F* w, int row, const QString& gain)
    {
        ASSERT_TRUE(as_user::scroll_into_view(w->edGain[row]));
        ASSERT_TRUE(as_user::type_into(w->edGain[row], gain));
        prompts.expect_message(QMessageBox::Yes);   // "Download to Drive?"
        prompts.expect_dialog("ParaM_Form_F", [](QDialog& d) {   // the drive goes to manual first
            EXPECT_TRUE(as_user::click(static_cast<TParaM_Form_F&>(d).bbYes));
        });
        ASSERT_TRUE(as_user::scroll_into_view(w->bbDownloadUserArea));
        ASSERT_TRUE(as_user::click(w->bbDownloadUserArea));
        EXPECT_TRUE(prompts.all_answered());
    }
    void Set_Drive(int group, int index, int32_t v)
    {
        std::lock_guard lk(drive.lock());
        sim::set_axis_param(drive.model(), 3, 0, group, index, v);
    }
    int32_t Drive(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return sim::axis_param(drive.model(), 3, 0, group, index);
    }
    // How many reads the drive was asked for whose register range holds the register.
    int Reads_Of(uint16_t reg)
    {
        int n = 0;
        for (const auto& r : drive.requests())
            if (r.function == 0x03 && r.pdu.size() >= 6) {
                const int start = r.pdu[2] << 8 | r.pdu[3], count = r.pdu[4] << 8 | r.pdu[5];
                n += reg >= start && reg < start + count;
            }
        return n;
    }
    // The cell of a parameter's row in a column of the Parameter Editor's page of its group
    // (the page's tab chosen), or an invalid index when the page has no such row.
    static QModelIndex Editor_Row_Cell(TParaM_Editor_F* e, int group, int index, int32_t TParaM_Grid_FrameF::*column)
    {
        if (!as_user::choose_tab(e->pgctlPara->tabBar(), QString::asprintf("P%d.XXX", group))) return {};
        TParaM_Grid_FrameF* f = e->ParaGroupUIList.at(size_t(e->pgctlPara->currentIndex()))->pGridFrame;
        Vcl_String_Grid* g = f->strgPara;
        const QString name = QString::asprintf("P%d.%03d", group, index);
        for (int r = g->FixedRows(); r < g->RowCount(); ++r)
            for (int c = 0; c < g->ColCount(); ++c)
                if (g->Cells(c, r).trimmed() == name) return g->model()->index(r, f->*column);
        return {};
    }
    // What a person reads in a column of a parameter's row on the editor's page of its
    // group: the person turns the wheel over the grid until the row is in sight, and reads
    // the in-place editor where it stands over the cell.
    static std::string Editor_Column(TParaM_Editor_F* e, int group, int index, int32_t TParaM_Grid_FrameF::*column)
    {
        const QModelIndex cell = Editor_Row_Cell(e, group, index, column);
        if (!cell.isValid()) return "(no row)";
        TParaM_Grid_FrameF* f = e->ParaGroupUIList.at(size_t(e->pgctlPara->currentIndex()))->pGridFrame;
        Vcl_String_Grid* g = f->strgPara;
        const QLineEdit* ed = f->InputEd;
        const auto over_cell = [&] {
            const QRect at(g->viewport()->mapToGlobal(g->visualRect(cell).topLeft()), g->visualRect(cell).size());
            return ed && ed->isVisible() && QRect(ed->mapToGlobal(QPoint(0, 0)), ed->size()).contains(at.center());
        };
        const auto seen = [&] { return over_cell() || as_user::detail::sight_of(g->viewport(), g->visualRect(cell)).seen; };
        for (int turns = 0; turns < 60 && !seen(); ++turns) {
            const int notch = cell.row() < g->TopRow() ? 1 : -1;
            if (!as_user::wheel(g->viewport(), g->viewport()->rect().center(), notch)) break;
        }
        if (over_cell()) return ed->text().trimmed().toStdString();
        if (!seen()) return "(out of sight)";
        return cell.data().toString().trimmed().toStdString();
    }
    // What a person reads in a parameter's value cell, and in its mark cell ("*": a value
    // the drive does not have).
    static std::string Editor_Cell(TParaM_Editor_F* e, int group, int index)
    {
        return Editor_Column(e, group, index, &TParaM_Grid_FrameF::nColValue);
    }
    static std::string Editor_Mark(TParaM_Editor_F* e, int group, int index)
    {
        return Editor_Column(e, group, index, &TParaM_Grid_FrameF::nColMark);
    }
    // The person types a value into a parameter's cell of the editor and leaves the cell
    // for the search field, without writing it (no Enter).
    static void Type_Into_Editor(TParaM_Editor_F* e, int group, int index, const QString& text)
    {
        const QModelIndex cell = Editor_Row_Cell(e, group, index, &TParaM_Grid_FrameF::nColValue);
        ASSERT_TRUE(cell.isValid());
        TParaM_Grid_FrameF* f = e->ParaGroupUIList.at(size_t(e->pgctlPara->currentIndex()))->pGridFrame;
        ASSERT_TRUE(as_user::click_entry(f->strgPara, cell));
        ASSERT_TRUE(as_user::wait_until([&] { return f->InputEd->isVisible() && f->InputEd->hasFocus(); }));
        ASSERT_TRUE(as_user::type_into(f->InputEd, text));
        ASSERT_TRUE(as_user::click(e->edSearch));
    }
    // The Position Loop page and the editor, each brought to the front by its tree node.
    TPositionLoop_F* Open_Position_Loop()
    {
        if (!as_user::tree_node(Tree(), Root(), "Vel", "Setting", "Position Loop")) return nullptr;
        auto* page = qobject_cast<TPositionLoop_F*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::PositionLoop));
        if (page && !as_user::wait_until([&] { return ui_test::In_Front(page); })) return nullptr;
        return page;
    }
    TParaM_Editor_F* Turn_To_Editor()
    {
        if (!as_user::tree_node(Tree(), Root(), "Vel", "Parameter Editor")) return nullptr;
        auto* editor = qobject_cast<TParaM_Editor_F*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::ParaEditor));
        if (editor && !as_user::wait_until([&] { return ui_test::In_Front(editor); })) return nullptr;
        return editor;
    }
    // Whether the drive was asked for a register range that holds the register.
    bool Read_Reached(uint16_t reg)
    {
        for (const auto& r : drive.requests())
            if (r.function == 0x03 && r.pdu.size() >= 6) {
                const int start = r.pdu[2] << 8 | r.pdu[3], n = r.pdu[4] << 8 | r.pdu[5];
                if (reg >= start && reg < start + n) return true;
            }
        return false;
    }

    testsupport::Scripted_Prompt prompts;
    sim::Sim_Commands cmds;
    sim::Sim_Tuning tuning{&cmds};
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
    Device* dev = nullptr;
};

// The gain job as a person does it: the window opened from its tree node shows the drive's
// gains in its "In Drive" column; Manual on the page shows the user area, Upload fills it
// from the drive, a gain typed into its row is downloaded (the drive switched to manual on
// the way), and the drive holds it and the window shows it in the drive's column.
TEST_F(SimVelJobs, GainTuningDownloadsAGainTypedInTheGridAndShowsWhatTheDriveHolds)
{
    Start(sim::profile_param_table(sim::Profile::Vel));
    Set_Drive(2, 0, 45);     // position loop gain
    Set_Drive(2, 4, 1234);   // speed loop gain
    Set_Drive(2, 32, 1);     // the drive tunes in mode 1
    Set_Drive(2, 94, 7);     // the last of the block the window takes
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Read_Parameters());
    drive.clear_log();
    ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Adjust", "Gain Tuning"));
    TGain_Mode_UI_F* w = TGain_Mode_UI_F::Of_Device(dev);
    ASSERT_NE(w, nullptr) << Pane().toStdString();
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    EXPECT_EQ(Read_In_Drive(w, 3), "1234");   // P2.004
    EXPECT_EQ(Read_In_Drive(w, 1), "45");     // P2.000
    EXPECT_FALSE(Pane().contains("out of the group capacity"));
    // The window's monitor reads the drive while it is open.
    EXPECT_TRUE(as_user::wait_until([&] { return !drive.requests().empty(); }));

    ASSERT_TRUE(as_user::scroll_into_view(w->pGainTunePage->radGrpP232GainMode->Item(0)));
    ASSERT_TRUE(as_user::click(w->pGainTunePage->radGrpP232GainMode->Item(0)));   // Manual
    ASSERT_TRUE(as_user::scroll_into_view(w->bbUploadDriveArea));
    ASSERT_TRUE(as_user::click(w->bbUploadDriveArea));
    EXPECT_EQ(w->edGain[3]->text(), "1234");
    ASSERT_NO_FATAL_FAILURE(Download_Typed_Gain(w, 3, "1500"));
    EXPECT_EQ(Drive(2, 32), 0);
    EXPECT_EQ(Drive(2, 4), 1500);
    EXPECT_EQ(Drive(2, 0), 45);   // the rows left alone keep the drive's values
    // The download reads the drive area again: the typed gain shows as the drive's.
    EXPECT_EQ(Read_In_Drive(w, 3), "1500");
    EXPECT_TRUE(as_user::sees(w, "1500"));
}

// The gain window on the drive's table as it stands (P2.032 = 232, a mode the page has no
// item for, and P2.031 = 231, beyond the level bar's 0..50) in a main window of a
// 1366 x 768 screen: the page names the value it does not know and shows the level as
// its number, marked, the bar at its end; Upload and Download are clicked where they
// are, without scrolling, and the download says that the drive took it; the servo state
// follows the drive.
TEST_F(SimVelJobs, GainWindowNamesWhatItCannotShowAndKeepsItsTransfersInReach)
{
    Main_F->showNormal();
    Main_F->resize(1366, 768);
    QApplication::processEvents();
    // The what's-new page was seen at an earlier start: the editor opens no help of its own.
    IniCfg::pAppIni->WriteInteger("WhatNew", "showed", 1);
    Start(sim::profile_param_table(sim::Profile::Vel));
    Set_Drive(0, 46, 0);   // the servo off
    Set_Drive(2, 32, 232);   // a gain mode the page has no item for
    Set_Drive(2, 31, 231);   // a level beyond the bar
    Set_Drive(2, 4, 204);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Read_Parameters());
    ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Adjust", "Gain Tuning"));
    TGain_Mode_UI_F* w = TGain_Mode_UI_F::Of_Device(dev);
    ASSERT_NE(w, nullptr) << Pane().toStdString();
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    TScope_Page_GainTune_F* page = w->pGainTunePage;
    EXPECT_TRUE(as_user::sees(w, "P2.032: 232 (unknown)"));
    EXPECT_TRUE(as_user::sees(w, "231 (out of range)"));
    EXPECT_EQ(page->ProgressBar_GainFrqRes->value(), page->ProgressBar_GainFrqRes->maximum());

    ASSERT_TRUE(as_user::click(w->bbUploadDriveArea));
    EXPECT_EQ(w->edGain[3]->text(), "204");   // P2.004 as the drive holds it
    ASSERT_TRUE(as_user::type_into(w->edGain[3], "1500"));
    prompts.expect_message(QMessageBox::Yes);   // "Download to Drive?"
    prompts.expect_dialog("ParaM_Form_F", [](QDialog& d) {   // the drive goes to manual first
        EXPECT_TRUE(as_user::click(static_cast<TParaM_Form_F&>(d).bbYes));
    });
    ASSERT_TRUE(as_user::click(w->bbDownloadUserArea));
    EXPECT_TRUE(prompts.all_answered());
    EXPECT_EQ(Drive(2, 32), 0);
    EXPECT_EQ(Drive(2, 4), 1500);
    // The download says where it was asked for that the drive took it, until the area changes.
    EXPECT_TRUE(as_user::sees(w, "Downloaded to the drive"));
    ASSERT_TRUE(as_user::type_into(w->edGain[3], "1400"));
    EXPECT_FALSE(as_user::sees(w, "Downloaded to the drive"));
    // The drive's mode is manual now: the monitor's next look at it takes the name away.
    EXPECT_TRUE(as_user::wait_until([&] { return !page->lbP232Unknown->isVisible(); }));
    EXPECT_TRUE(as_user::sees(w, "Manual  (Now Mode)"));

    // The servo switched on and off at the drive: the window follows.
    Set_Drive(0, 46, 2);
    EXPECT_TRUE(as_user::wait_until([&] { return w->stServoStatus->text() == "Servo ON"; }))
        << w->stServoStatus->text().toStdString();
    Set_Drive(0, 46, 0);
    EXPECT_TRUE(as_user::wait_until([&] { return w->stServoStatus->text() == "Servo OFF"; }))
        << w->stServoStatus->text().toStdString();
    ASSERT_TRUE(as_user::scroll_into_view(w->stServoStatus));
    EXPECT_TRUE(as_user::sees(w, "Servo OFF"));
}

// A drive as it comes from the factory, as a person meets it once its parameters are
// read: "Mode Setting" names the drive's control mode, the tree offers the Position Loop
// page of that position mode, and the digital I/O window's rows name the functions the
// drive's inputs and outputs carry (none falls back to its bare code and contact).
TEST_F(SimVelJobs, AFactoryFreshDriveShowsItsModeByNameItsPositionLoopAndNamedIoFunctions)
{
    // The what's-new page was seen at an earlier start: the editor opens no help of its own.
    IniCfg::pAppIni->WriteInteger("WhatNew", "showed", 1);
    Start(sim::profile_param_table(sim::Profile::Vel));
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Read_Parameters());
    Close_Editor();
    // The tree is built at each connect, its mode nodes from the mode the parameters read
    // hold: the person connects once more.
    ASSERT_TRUE(tree_steps::first_device_menu(Tree(), "Disconnect"));
    ASSERT_TRUE(as_user::wait_until([&] { return !Online(); }));
    ASSERT_NO_FATAL_FAILURE(Connect());

    ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Setting", "Mode Setting"));
    auto* mode = qobject_cast<TControlModeSelect_F*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::ControlModeSelect));
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(as_user::wait_until([&] { return mode->isVisible(); }));
    EXPECT_TRUE(as_user::sees(mode, "[0] PT: position, external pulse command"))
        << mode->cmbModeSelect->currentText().toStdString();
    EXPECT_FALSE(mode->cmbModeSelect->currentText().contains("(unknown)"));

    ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Setting", "Position Loop"));
    EXPECT_NE(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::PositionLoop), nullptr);

    TDIO_F* dio = nullptr;
    ASSERT_NO_FATAL_FAILURE(Open_Dio(dio));
    ASSERT_TRUE(as_user::wait_until([&] {
        return dio->isVisible() && dio->vDI_Frames.size() >= 8 && dio->vDO_Frames.size() >= 4 &&
               dio->vDI_Frames[2]->stCaption->text() == "TRQLM";
    })) << (dio->vDI_Frames.size() > 2 ? dio->vDI_Frames[2]->stCaption->text().toStdString() : "");
    EXPECT_EQ(dio->vDI_Frames[3]->stCaption->text(), "SPDLM");
    EXPECT_EQ(dio->vDO_Frames[3]->stCaption->text(), "BRKR");
    EXPECT_TRUE(as_user::sees(dio, "TRQLM"));
    for (const auto* frames : {&dio->vDI_Frames, &dio->vDO_Frames})
        for (const TDIO_Item_Frame_Frame* row : *frames) {
            const QString name = row->stCaption->text();
            EXPECT_FALSE(name.endsWith("(A)") || name.endsWith("(B)")) << "a row without a named function: "
                                                                       << name.toStdString();
        }
    dio->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The digital I/O window shows the outputs as the drive's functions drive them (its motor
// and outputs as vadoz_drive_sim serves them): servo ready and zero speed on at power-up,
// the servo-on and brake-release outputs on once the window's Servo ON has switched the
// servo on, and off again after its Servo OFF; the alarm output stays off.
TEST_F(SimVelJobs, TheDigitalIoWindowShowsTheOutputsAsTheServoAndTheMotorGiveThem)
{
    tuning.motion = true;
    Start(sim::profile_param_table(sim::Profile::Vel));
    ASSERT_NO_FATAL_FAILURE(Connect());
    TDIO_F* dio = nullptr;
    ASSERT_NO_FATAL_FAILURE(Open_Dio(dio));
    ASSERT_TRUE(as_user::wait_until([&] { return dio->isVisible() && dio->vDO_Frames.size() >= 5; }));
    // DO1 servo ready, DO2 servo on, DO3 zero speed, DO4 brake release, DO5 servo alarm.
    const auto outputs = [&] {
        std::vector<std::string> v;
        for (size_t k = 0; k < 5; ++k) v.push_back(dio->vDO_Frames[k]->stStatus->text().toStdString());
        return v;
    };
    using States = std::vector<std::string>;
    const States off = {"ON", "Off", "ON", "Off", "Off"}, on = {"ON", "ON", "ON", "ON", "Off"};
    EXPECT_TRUE(as_user::wait_until([&] { return outputs() == off; })) << testing::PrintToString(outputs());
    ASSERT_TRUE(as_user::click(dio->bbtSetServoON));
    EXPECT_TRUE(as_user::wait_until([&] { return outputs() == on; })) << testing::PrintToString(outputs());
    EXPECT_TRUE(as_user::can_use(dio->vDO_Frames[1]->stStatus));
    EXPECT_EQ(Drive(0, 46) & 0x2, 0x2) << "the servo is on";
    ASSERT_TRUE(as_user::click(dio->bbtSetServoOFF));
    EXPECT_TRUE(as_user::wait_until([&] { return outputs() == off; })) << testing::PrintToString(outputs());
    dio->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A drive in alarm (vadoz_drive_sim --alarm) refuses the digital I/O window's Servo ON:
// the main window's message pane says "Set Servo-On failed! :" with the drive's refusal as
// the device words it, the servo and its output stay off; once the alarm window's reset
// has cleared the alarm, the same button switches the servo on.
TEST_F(SimVelJobs, ADriveInAlarmRefusesTheDigitalIoWindowsServoOnUntilTheReset)
{
    tuning.motion = true;
    Start(sim::profile_param_table(sim::Profile::Vel));
    {
        std::lock_guard lk(drive.lock());
        sim::hold_alarm(drive.model(), 3, 0x2A);
    }
    ASSERT_NO_FATAL_FAILURE(Connect());
    TDIO_F* dio = nullptr;
    ASSERT_NO_FATAL_FAILURE(Open_Dio(dio));
    ASSERT_TRUE(as_user::wait_until([&] { return dio->isVisible() && dio->vDO_Frames.size() >= 5; }));
    const auto servo_output = [&] { return dio->vDO_Frames[1]->stStatus->text().toStdString(); };   // DO2
    ASSERT_TRUE(as_user::wait_until([&] { return servo_output() == "Off"; })) << servo_output();
    const int before = Pane().count("Set Servo-On failed! :");
    ASSERT_TRUE(as_user::click(dio->bbtSetServoON));
    ASSERT_TRUE(as_user::wait_until([&] { return Pane().count("Set Servo-On failed! :") == before + 1; }))
        << Pane().toStdString();
    // The refusal in the device's words follows on the same line.
    const QString pane = Pane();
    const QString line = pane.mid(pane.lastIndexOf("Set Servo-On failed! :")).section('\n', 0, 0);
    EXPECT_TRUE(line.contains("Para(2, 30)") && line.contains("The drive refused the request.")) << line.toStdString();
    EXPECT_EQ(Drive(0, 46) & 0x2, 0) << "the servo is on";
    EXPECT_EQ(Drive(0, 1), 0x2A) << "the alarm went";
    EXPECT_EQ(servo_output(), "Off");
    std::printf("the pane: %s\n", line.toStdString().c_str());
    // The alarm window's Reset, opened from the tree; then Servo ON goes through.
    ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Alarm Information"));
    TAlarm_f* alarm = TAlarm_f::Of_Device(dev);
    ASSERT_NE(alarm, nullptr);
    ASSERT_TRUE(as_user::wait_until([&] { return alarm->isVisible(); }));
    ASSERT_TRUE(as_user::click(alarm->btAlarmReset));
    ASSERT_TRUE(as_user::wait_until([&] { return Drive(0, 1) == 0; })) << "the reset reached no drive";
    // The person closes the alarm window (its window's close box) and is back at the digital I/O window.
    (alarm->parentWidget() ? alarm->parentWidget() : alarm)->close();
    ASSERT_TRUE(as_user::wait_until([&] { return bool(as_user::can_use(dio->bbtSetServoON)); }))
        << as_user::can_use(dio->bbtSetServoON).message();
    ASSERT_TRUE(as_user::click(dio->bbtSetServoON));
    EXPECT_TRUE(as_user::wait_until([&] { return servo_output() == "ON"; })) << servo_output();
    EXPECT_EQ(Drive(0, 46) & 0x2, 0x2) << "the servo is off";
    EXPECT_EQ(Pane().count("Set Servo-On failed! :"), before + 1);
    dio->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Two windows of one drive, opened from the tree as a person opens them, agree: what the
// Position Loop page writes, and what its "Read Parameter" reads back, the Parameter
// Editor's cells show from the one data set, without a read of their own.
TEST_F(SimVelJobs, TheParameterEditorShowsWhatThePositionLoopPageWroteAndReadBack)
{
    IniCfg::pAppIni->WriteInteger("WhatNew", "showed", 1);
    Start(sim::profile_param_table(sim::Profile::Vel));
    Set_Drive(2, 0, 20);
    Set_Drive(2, 2, 30);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Read_Parameters());
    auto* editor = qobject_cast<TParaM_Editor_F*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::ParaEditor));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Editor_Cell(editor, 2, 0), "20");
    EXPECT_EQ(Editor_Cell(editor, 2, 2), "30");
    TPositionLoop_F* page = nullptr;
    const uint16_t p2_000 = sim::axis_param_reg(0, 2, 0), p2_002 = sim::axis_param_reg(0, 2, 2);

    struct Step {
        const char* what;
        std::function<void()> act;   // on the page
        int reads;                   // of each of the two parameters, as the page asks for them
        const char *p2_000, *p2_002;   // what the editor then shows
    };
    const Step steps[] = {
        {"the page writes both",
         [&] {
             ASSERT_TRUE(as_user::type_into(page->edP2_000, "35"));
             ASSERT_TRUE(as_user::type_into(page->edP2_002, "50"));
             ASSERT_TRUE(as_user::click(page->btnWriteAllItem));
             EXPECT_EQ(Drive(2, 0), 35);
             EXPECT_EQ(Drive(2, 2), 50);
         },
         0, "35", "50"},
        // Another tool changed P2.000 on the drive meanwhile: the read brings it.
        {"the page reads them back",
         [&] {
             Set_Drive(2, 0, 37);
             ASSERT_TRUE(as_user::click(page->btnReadAll));
             EXPECT_EQ(page->edP2_000->text(), "37");
         },
         1, "37", "50"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Setting", "Position Loop"));
        page = qobject_cast<TPositionLoop_F*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::PositionLoop));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(as_user::wait_until([&] { return ui_test::In_Front(page); }));
        drive.clear_log();
        ASSERT_NO_FATAL_FAILURE(s.act());
        EXPECT_EQ(Reads_Of(p2_000), s.reads);
        EXPECT_EQ(Reads_Of(p2_002), s.reads);

        // The person turns to the editor, by its node: its cells show the drive's values,
        // and the drive was asked for nothing more.
        drive.clear_log();
        ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Parameter Editor"));
        ASSERT_TRUE(as_user::wait_until([&] { return ui_test::In_Front(editor); }));
        EXPECT_EQ(Editor_Cell(editor, 2, 0), s.p2_000);
        EXPECT_EQ(Editor_Cell(editor, 2, 2), s.p2_002);
        EXPECT_EQ(Reads_Of(p2_000) + Reads_Of(p2_002), 0);
    }
}

// The gain window as a person meets it, after another tool changed two gains on the drive
// and while the value the person typed into the Parameter Editor is not written yet: the
// window reads the drive's gains as it opens, and what it read, and later what it
// downloads, the editor's cells and the Position Loop page show from the one data set,
// without a read of their own; the person's unwritten value keeps its place and its "*".
TEST_F(SimVelJobs, WhatTheGainWindowReadsAndDownloadsShowsInTheEditorAndThePositionLoopPage)
{
    IniCfg::pAppIni->WriteInteger("WhatNew", "showed", 1);
    Start(sim::profile_param_table(sim::Profile::Vel));
    Set_Drive(2, 0, 20);
    Set_Drive(2, 2, 30);
    Set_Drive(2, 3, 40);
    Set_Drive(2, 32, 1);   // the drive tunes in mode 1
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Read_Parameters());
    TParaM_Editor_F* editor = Turn_To_Editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_NO_FATAL_FAILURE(Type_Into_Editor(editor, 2, 2, "33"));
    EXPECT_EQ(Editor_Cell(editor, 2, 2), "33");
    EXPECT_EQ(Editor_Mark(editor, 2, 2), "*");
    EXPECT_EQ(Drive(2, 2), 30);
    Set_Drive(2, 0, 45);
    Set_Drive(2, 3, 41);

    ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Adjust", "Gain Tuning"));
    TGain_Mode_UI_F* w = TGain_Mode_UI_F::Of_Device(dev);
    ASSERT_NE(w, nullptr) << Pane().toStdString();
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    EXPECT_EQ(Read_In_Drive(w, 1), "45");   // P2.000 as the window read it

    const uint16_t p2_000 = sim::axis_param_reg(0, 2, 0), p2_003 = sim::axis_param_reg(0, 2, 3);
    drive.clear_log();
    editor = Turn_To_Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Editor_Cell(editor, 2, 0), "45");
    EXPECT_EQ(Editor_Cell(editor, 2, 3), "41");
    EXPECT_EQ(Editor_Cell(editor, 2, 2), "33") << "the person's unwritten value gave way to the drive's";
    EXPECT_EQ(Editor_Mark(editor, 2, 2), "*");
    TPositionLoop_F* page = Open_Position_Loop();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->edP2_000->text(), "45");
    EXPECT_EQ(page->edP2_003->text(), "41");
    EXPECT_TRUE(as_user::sees(page, "45"));
    EXPECT_EQ(Reads_Of(p2_000) + Reads_Of(p2_003), 0) << "the editor or the page read the drive";

    // A gain downloaded from the gain window.
    ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Adjust", "Gain Tuning"));
    ASSERT_TRUE(as_user::wait_until([&] { return ui_test::In_Front(w); }));
    ASSERT_TRUE(as_user::scroll_into_view(w->pGainTunePage->radGrpP232GainMode->Item(0)));
    ASSERT_TRUE(as_user::click(w->pGainTunePage->radGrpP232GainMode->Item(0)));   // Manual
    ASSERT_TRUE(as_user::scroll_into_view(w->bbUploadDriveArea));
    ASSERT_TRUE(as_user::click(w->bbUploadDriveArea));
    ASSERT_NO_FATAL_FAILURE(Download_Typed_Gain(w, 1, "60"));
    ASSERT_EQ(Drive(2, 0), 60);
    drive.clear_log();
    editor = Turn_To_Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Editor_Cell(editor, 2, 0), "60");
    page = Open_Position_Loop();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->edP2_000->text(), "60");
    EXPECT_EQ(Reads_Of(p2_000), 0);
}

// The auto-tuning wizard run as a person runs it from the tree, the motion given by the
// controller, while the Position Loop page stands in front of the work area: the drive
// tunes its gains itself and the wizard reads them back as its result. After Update the
// page, never brought to the front again, and the Parameter Editor's cells show the tuned
// gains, and the page's next write writes them, not the gains of before the run.
TEST_F(SimVelJobs, AfterTheAutoTuningsUpdateTheEditorAndTheOpenPositionLoopPageShowTheTunedGains)
{
    IniCfg::pAppIni->WriteInteger("WhatNew", "showed", 1);
    tuning.run_ms = 1500;
    tuning.pass_ms = 300;
    tuning.tuned = {{{2, 0}, 86}, {{2, 4}, 345}, {{2, 6}, 55}, {{1, 37}, 3}};
    Start(sim::profile_param_table(sim::Profile::Vel));
    Set_Drive(0, 46, 2);   // the servo on: the controller holds it
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Read_Parameters());
    TParaM_Editor_F* editor = Turn_To_Editor();
    ASSERT_NE(editor, nullptr);
    const std::string inertia_before = Editor_Cell(editor, 1, 37);
    EXPECT_EQ(Editor_Cell(editor, 2, 0), "120");
    EXPECT_EQ(Editor_Cell(editor, 2, 4), "483");
    EXPECT_EQ(Editor_Cell(editor, 2, 6), "77");
    TPositionLoop_F* page = Open_Position_Loop();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->edP2_000->text(), "120");

    QPointer<QDialog> wizard;
    prompts.expect_dialog("GainAutoTuning_F", [&](QDialog& d) {
        auto& w = static_cast<TGainAutoTuning_F&>(d);
        // The seam reads the window after this act; it is freed below, as its close frees it.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        wizard = &w;
        ASSERT_TRUE(as_user::wait_until([&] { return w.isVisible(); }));
        w.activateWindow();
        prompts.expect_message(QMessageBox::Ok);   // the safety notice
        ASSERT_TRUE(as_user::click(w.bbCtrlServo));
        ASSERT_EQ(w.nowTuneStep, TGainAutoTuning_F::StepCtrlServoOn) << w.Tune.strLastErr;
        prompts.expect_message(QMessageBox::Ok);   // the start notice
        prompts.expect_dialog("MSG_F", [](QDialog& m) {   // the run's completion notice
            as_user::wait_until([&] { return m.isVisible(); });
            as_user::click(static_cast<TMSG_F&>(m).btnOK);
        });
        ASSERT_TRUE(as_user::click(w.btnNext));
        ASSERT_TRUE(as_user::wait_until([&] { return w.nowTuneStep == TGainAutoTuning_F::StepFinish; }, 30000));
        EXPECT_TRUE(as_user::sees(&w, "86"));   // P2.000 in the result
        ASSERT_TRUE(as_user::click(w.btnNext));   // Update: keep the tuned gains
    });
    ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Adjust", "Auto Tuning"));
    EXPECT_TRUE(prompts.all_answered());
    if (wizard && !wizard->isVisible()) delete wizard.data();
    QApplication::processEvents();
    ASSERT_EQ(Drive(2, 0), 86);
    ASSERT_EQ(Drive(2, 4), 345);

    const uint16_t p2_000 = sim::axis_param_reg(0, 2, 0);
    drive.clear_log();
    EXPECT_TRUE(ui_test::In_Front(page));
    EXPECT_TRUE(as_user::wait_until([&] { return page->edP2_000->text() == "86"; }))
        << page->edP2_000->text().toStdString();
    EXPECT_TRUE(as_user::sees(page, "86"));
    editor = Turn_To_Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Editor_Cell(editor, 2, 0), "86");
    EXPECT_EQ(Editor_Cell(editor, 2, 4), "345");
    EXPECT_EQ(Editor_Cell(editor, 2, 6), "55");
    EXPECT_NE(Editor_Cell(editor, 1, 37), inertia_before);
    EXPECT_EQ(Reads_Of(p2_000), 0) << "the page or the editor read the drive";

    // The page's write of all its boxes writes the tuned gain back, not the old one.
    page = Open_Position_Loop();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(as_user::click(page->btnWriteAllItem));
    EXPECT_EQ(Drive(2, 0), 86);
}

// A gain the Position Loop page writes and the drive refuses stays in the data set as a
// value not in the drive: the editor's cell shows it with its "*".
TEST_F(SimVelJobs, AGainThePositionLoopPageWritesAndTheDriveRefusesShowsInTheEditorMarked)
{
    IniCfg::pAppIni->WriteInteger("WhatNew", "showed", 1);
    sim::Sim_Missing refusing(&tuning);
    Start(sim::profile_param_table(sim::Profile::Vel), &refusing);
    Set_Drive(2, 0, 20);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Read_Parameters());
    TPositionLoop_F* page = Open_Position_Loop();
    ASSERT_NE(page, nullptr);
    {
        std::lock_guard lk(drive.lock());
        refusing.refuse(3, 2, 0, sim::Sim_Missing::Write);
    }
    ASSERT_TRUE(as_user::type_into(page->edP2_000, "36"));
    QString failed;
    Expect_Message_Box(&failed);
    ASSERT_TRUE(as_user::click(page->btnWriteAllItem));
    EXPECT_TRUE(prompts.all_answered());
    EXPECT_TRUE(failed.contains("Failed to write!")) << failed.toStdString();
    EXPECT_EQ(Drive(2, 0), 20);
    TParaM_Editor_F* editor = Turn_To_Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Editor_Cell(editor, 2, 0), "36");
    EXPECT_EQ(Editor_Mark(editor, 2, 0), "*");
}

struct Gain_Lack {
    const char* what;
    int p2_capacity;   // 0: the model's
    bool read_first;
    const char* says;
};
class GainTuningLacks : public SimVelJobs, public ::testing::WithParamInterface<Gain_Lack> {};

TEST_P(GainTuningLacks, TheWindowSaysWhatItLacksInWords)
{
    const Gain_Lack& c = GetParam();
    sim::Param_Table t = sim::profile_param_table(sim::Profile::Vel);
    if (c.p2_capacity)
        for (auto& g : t.groups)
            if (g.first == 2) g.second = c.p2_capacity;
    Start(t);
    ASSERT_NO_FATAL_FAILURE(Connect());
    if (c.read_first) {
        ASSERT_NO_FATAL_FAILURE(Read_Parameters());
    }
    QString text;
    Expect_Message_Box(&text);
    ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Adjust", "Gain Tuning"));
    EXPECT_TRUE(prompts.all_answered());
    EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
    EXPECT_FALSE(text.contains("out of the group capacity")) << text.toStdString();
    EXPECT_EQ(TGain_Mode_UI_F::Of_Device(dev), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GainTuningLacks,
    ::testing::Values(Gain_Lack{"parameters never read", 0, false, "The drive's parameters have not been read yet!"},
                      Gain_Lack{"a P2 group that ends at P2.046", 47, true,
                                "The drive has no P2.047 to P2.094: its group P2 holds 47 parameters."}));

TEST_F(SimVelJobs, StatusMonitorShowsItsItemsGroupsAndMonitorChoices)
{
    Start(sim::profile_param_table(sim::Profile::Vel));
    ASSERT_NO_FATAL_FAILURE(Connect());
    drive.clear_log();
    ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Status Monitor"));
    TMonState_F* w = TMonState_F::Of_Device(dev);
    ASSERT_NE(w, nullptr) << Pane().toStdString();
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    // What reached the drive: the mapping targets, the status selections and the groups.
    EXPECT_TRUE(Read_Reached(0x0046));   // P0.035
    EXPECT_TRUE(Read_Reached(0x0022));   // P0.017
    EXPECT_TRUE(Read_Reached(sim::axis_param_reg(0, -2, 3)));   // H2.003, a capacity behind its selector
    // The item rows carry their captions.
    EXPECT_TRUE(as_user::sees(w, "[7]Motor speed (rpm)"));
    EXPECT_FALSE(as_user::sees(w, "< Empty Item >"));
    EXPECT_FALSE(Pane().contains("Out of the group range!")) << Pane().toStdString();
    // The selection page: a mapping row offers the drive's ten groups and the 127
    // parameters of P2; a status row offers the monitor items by name.
    ASSERT_TRUE(as_user::choose_tab(w->pcMonSet->tabBar(), w->pcMonSet->tabText(w->pcMonSet->indexOf(w->tsSelItem))));
    TMon_MapPara_Item_Frame* map = w->vMapParFrames[0];
    w->ScrollBox1->ensureWidgetVisible(map);   // the person scrolls down to the mapping rows
    ASSERT_TRUE(as_user::tick(map->ckbSel));
    EXPECT_EQ(map->cmbGID_H->count(), 10);
    ASSERT_TRUE(as_user::type_into(map->cmbGID_H, "2"));
    EXPECT_EQ(map->cmbPID_H->count(), 127);
    EXPECT_FALSE(Pane().contains("Out of the group range!")) << Pane().toStdString();
    TMon_MonPara_Item_Frame* status = w->vMonParFrames[0];
    w->ScrollBox1->ensureWidgetVisible(status);   // and on to the status rows
    ASSERT_TRUE(as_user::tick(status->ckbSel));
    ASSERT_TRUE(as_user::choose(status->cbxMonIteList, "[14] DC bus voltage (V)"));
}

TEST_F(SimVelJobs, StatusMonitorNamesTheParametersTheDriveDoesNotAnswer)
{
    sim::Sim_Missing missing(&tuning);
    missing.refuse(-1, 0, 35, sim::Sim_Missing::Read);   // the mapping targets
    Start(sim::profile_param_table(sim::Profile::Vel), &missing);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Status Monitor"));
    ASSERT_NE(TMonState_F::Of_Device(dev), nullptr);
    EXPECT_TRUE(Pane().contains("CMONINF::Read_MapPara_Values() failed! \nP0.035 to P0.042: ") ||
                Pane().contains("CMONINF::Read_MapPara_Values() failed! P0.035 to P0.042: "))
        << Pane().toStdString();
}

struct Width_Case {
    const char* what;
    bool wide;
    const char* typed;
    bool written;
};
class CurrentLoopWidths : public SimVelJobs, public ::testing::WithParamInterface<Width_Case> {};

TEST_P(CurrentLoopWidths, TheCurrentLoopPageWritesWhatTheItemsWidthHolds)
{
    const Width_Case& c = GetParam();
    sim::Param_Table t = sim::profile_param_table(sim::Profile::Vel);
    t.at(2, 25).wide = c.wide;
    Start(t);
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Read_Parameters());
    Close_Editor();
    ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Setting", "Current Loop"));
    auto* p = qobject_cast<TCurrentLoop_F*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::CurrentLoop));
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(as_user::wait_until([&] { return p->isVisible(); }));
    // The page comes up as a bare title bar in the main window's area (it has no size of
    // its own there); the person drags its corner until the page shows.
    p->parentWidget()->resize(760, 480);
    QApplication::processEvents();
    const int32_t before = Drive(2, 25);
    ASSERT_TRUE(as_user::type_into(p->edP2_025, c.typed));
    if (c.written) {
        ASSERT_TRUE(as_user::click(p->btnWriteAllItem));
        EXPECT_EQ(Drive(2, 25), std::stoi(c.typed));
        EXPECT_EQ(p->edP2_025->text(), c.typed);
    } else {
        // Out of the item's width: the page takes no write, and the drive keeps its value.
        EXPECT_FALSE(as_user::can_use(p->btnWriteAllItem));
        EXPECT_EQ(Drive(2, 25), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CurrentLoopWidths,
                         ::testing::Values(Width_Case{"wide_above_16_bits", true, "70000", true},
                                           Width_Case{"wide_below_16_bits", true, "-99997", true},
                                           Width_Case{"narrow_above_its_width", false, "70000", false}));

} // namespace
