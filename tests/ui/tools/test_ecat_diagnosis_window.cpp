// The EtherCAT diagnosis window on an offscreen display, opened by the device's node in the
// project tree, against the simulated drive's diagnosis space on a pseudo-terminal (the
// HCT link): the window before any run, a healthy drive, the summary that picks the first
// problem (control mode, port 0, PDO lengths, AL error, limits), a refused GP0 read, the
// detail lists of a row, and auto diagnosis with its interval rules, ticks and stops.
#include "Stopped_Set_Up.h"
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "device/Device.h"
#include "app/Image_Lists.h"
#include "device/Qt_Form_Registry.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Ecat.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/ui/App_Fixture.h"
#include "tests/ui/Device_Node_Steps.h"
#include "tests/ui/English_Texts.h"
#include "tests/ui/support/As_User.h"
#include "tools/ecat/TEtherCAT_Diagnosis_F.h"
#include "tools/ecat/TEtherCAT_Diagnosis_F_Registration.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include <functional>

using as_user::click;

namespace {

constexpr int kEcatWindowPort = 975;
using Space = sim::Drive_Model::Ecat_Space;

class EcatDiagnosisWindow : public App_Fixture {
protected:
    void Prepare_Files() override
    {
        for (const char* page : {"ECAT_P101_Help.html", "ECAT_Port0_Help.html", "ECAT_Syn0_Help.html",
                                 "ECAT_Comm_Error_Help.html", "ECAT_Motion_Limit0_Help.html",
                                 "ECAT_Servo_StateMachine.html", "ECAT_PDO_Help.html"})
            testsupport::write_bytes(prog / "HTML/ENG/ECAT" / page, std::string("<html><body><p>") + page + "</p></body></html>");
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&rec);
        Main_F->show();
        Register_EtherCAT_Diagnosis_Form();
        dev = std::make_unique<Device>();
        if (!Qt_Form_Registry::Of(dev.get())) {
            registry = std::make_unique<Qt_Form_Registry>(*dev);
            dev->Set_Form_Registry(registry.get());
        }
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive.model(), cmds, sim::Profile::Vel, 1);
            drive.model().hook = &cmds;
            sim::healthy_ecat(drive.model().ecat[1]);
            sim::set_axis_param(drive.model(), 1, 0, 1, 1, 12);
        }
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kEcatWindowPort, drive.path());
        ASSERT_TRUE(dev->CreateComm(COM_TYPE_HCT));
        dev->Set_Station(1);
        BASE_COMM& link = *dev->Get_Comm();
        link.ComInf.nPort = kEcatWindowPort;
        ASSERT_TRUE(link.InitCom(kEcatWindowPort, 401, 6));
        DEV_INF inf;
        ASSERT_TRUE(dev->CMD_Read_DEV_INF(0, inf)) << dev->Get_Last_Error();
        dev->DevInf = inf;
        // The device's model offers the diagnosis node.
        dev->SW_ECAT_DIAG_NODE = true;
        ui_test::Show_In_Project(dev.get());
    }
    void TearDown() override
    {
        if (w) delete w.data();
        // Only what the set-up made: one stopped part way made no device.
        if (dev) {
            ui_test::Leave_Project(dev.get());
            dev->FreeComm();
            dev.reset();
        }
        registry.reset();
        drive.stop();
        platform::unregister_port_path(kEcatWindowPort);
        Qt_Form_Registry::Unregister(Device_Form_Kind::EtherCAT_Diagnosis);
        platform::set_ui(&ui);
        App_Fixture::TearDown();
    }
    // Opened as a person opens it, by the device's "EtherCAT Diagnosis" node in the project
    // tree; the program activates the window it shows once the tree's change is done.
    void open()
    {
        ASSERT_TRUE(ui_test::Click_Device_Node(dev.get(), "EtherCAT Diagnosis"));
        w = TEtherCAT_Diagnosis_F::Of_Device(dev.get());
        ASSERT_FALSE(w.isNull());
        QApplication::processEvents();
        drive.clear_log();
        rec.messages.clear();
    }
    void space(const std::function<void(Space&)>& f)
    {
        std::lock_guard lk(drive.lock());
        f(drive.model().ecat[1]);
    }
    int fe_requests()
    {
        int n = 0;
        for (const auto& r : drive.requests()) n += r.pdu.size() >= 2 && r.pdu[1] == 0xFE;
        drive.clear_log();
        return n;
    }
    std::string value(QTableWidget* g, int r, int c = 2) { return g->item(r, c) ? g->item(r, c)->text().toStdString() : ""; }
    // The help page the browser shows, by its file name.
    std::string help_file() { return w->WebBrowser1->source().fileName().toStdString(); }
    // Names of the expanded panels.
    std::vector<std::string> expanded()
    {
        std::vector<std::string> out;
        for (ECAT_Panel* p : {w->CategoryPanel_ServerMode, w->CategoryPanel_Port, w->CategoryPanel_Time,
                              w->CategoryPanel_PDO, w->CategoryPanel_SyncMgr, w->CategoryPanel_FMMU,
                              w->CategoryPanel_Status, w->CategoryPanel_Motion})
            if (p->Is_Expanded() && p->grid->isVisibleTo(w)) out.push_back(p->objectName().toStdString());
        return out;
    }
    // How many pixels of the icon drawn into a cell (16 x 16 from 2 pixels right of and
    // `dy` below its corner), as the screen shows it, have the colour.
    int icon_pixels(QTableWidget* g, int r, int c, bool (*colour)(const QColor&), int dy = 2)
    {
        w->show();
        QApplication::processEvents();
        g->scrollToItem(g->item(r, c));
        const QImage img = g->viewport()->grab().toImage();
        const QPoint at = g->visualItemRect(g->item(r, c)).topLeft() + QPoint(2, dy);
        int n = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (img.valid(at + QPoint(x, y))) n += colour(img.pixelColor(at + QPoint(x, y)));
        return n;
    }
    void select(QTableWidget* g, int r, int c = 0)
    {
        w->show();
        QApplication::processEvents();
        // A person opens the row's panel when it is folded and scrolls the row into view.
        for (QWidget* p = g->parentWidget(); p; p = p->parentWidget())
            if (auto* panel = qobject_cast<ECAT_Panel*>(p); panel && !panel->Is_Expanded()) {
                ASSERT_TRUE(as_user::click(panel->header));
            }
        ASSERT_TRUE(g->item(r, c));
        ASSERT_TRUE(as_user::scroll_into_view(g->viewport(), g->visualItemRect(g->item(r, c)).center()));
        ASSERT_TRUE(as_user::click_entry(g, g->model()->index(r, c)));
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::HCT, 1};
    std::unique_ptr<Device> dev;
    std::unique_ptr<Qt_Form_Registry> registry;
    QPointer<TEtherCAT_Diagnosis_F> w;
};

bool reddish(const QColor& c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; }
bool greenish(const QColor& c) { return c.green() > 100 && c.red() < 100 && c.blue() < 100; }

const std::vector<std::string> All_Panels = {"CategoryPanel_ServerMode", "CategoryPanel_Port", "CategoryPanel_Time",
                                             "CategoryPanel_PDO", "CategoryPanel_SyncMgr", "CategoryPanel_FMMU",
                                             "CategoryPanel_Status", "CategoryPanel_Motion"};

TEST(EcatDiagnosisWindowFixture, ATearDownAfterASetUpThatStoppedPartWayUndoesOnlyWhatWasDone)
{
    ui_test::Tear_Down_After_A_Stopped_Set_Up<EcatDiagnosisWindow>();
}

TEST_F(EcatDiagnosisWindow, BeforeAnyRunAndOnAHealthyDrive)
{
    open();
    EXPECT_EQ(w->windowTitle(), "EtherCAT Diagnosis");
    EXPECT_TRUE(ui_test::Shows_Only_English(w));
    EXPECT_EQ(value(w->strgServoMode, 0), "0x0");
    EXPECT_GT(icon_pixels(w->strgServoMode, 0, 1, reddish), 60);
    EXPECT_EQ(icon_pixels(w->strgServoMode, 0, 3, reddish), 0);
    EXPECT_EQ(expanded(), std::vector<std::string>{"CategoryPanel_ServerMode"});
    EXPECT_EQ(help_file(), "ECAT_P101_Help.html");
    EXPECT_EQ(w->pglDetail->currentWidget(), w->tbsHelp);
    // The node clicked again shows the same window.
    ASSERT_TRUE(ui_test::Click_Device_Node(dev.get(), "EtherCAT Diagnosis"));
    EXPECT_EQ(TEtherCAT_Diagnosis_F::Of_Device(dev.get()), w.data());

    click(w->btDiagnosis);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_EQ(fe_requests(), 15);
    EXPECT_EQ(value(w->strgServoMode, 0), "0xC");
    EXPECT_GT(icon_pixels(w->strgServoMode, 0, 1, greenish), 15);
    EXPECT_EQ(icon_pixels(w->strgServoMode, 0, 1, reddish), 0);
    EXPECT_EQ(help_file(), "ECAT_Servo_StateMachine.html");
    EXPECT_EQ(expanded(), All_Panels);
    EXPECT_EQ(value(w->strgPortHW, 0) + value(w->strgPortHW, 1), "ONON");
    EXPECT_EQ(value(w->strgTimingStatus, 2), "2.000000 (ms)");
    EXPECT_EQ(value(w->strgPDO, 0) + " " + value(w->strgPDO, 3), "0x1600 2");
    EXPECT_EQ(value(w->strgServoStatus, 2), "[8]: Operational State");
    EXPECT_EQ(value(w->strgServoStatus, 4), "---");
    EXPECT_EQ(value(w->strgMotionStatus, 0), "[8]:Cyclic Synchronous Position Mode (CSP)");
    EXPECT_EQ(value(w->strgSyncMgr, 0), "See the table");
    // The error list holds the shipped codes with their descriptions.
    EXPECT_EQ(value(w->strgECAT_ErrorList, 0, 0) + "|" + value(w->strgECAT_ErrorList, 0, 2), "Code|Error Description");
    EXPECT_EQ(value(w->strgECAT_ErrorList, 1, 0) + "=" + value(w->strgECAT_ErrorList, 1, 2), "0x0000=No error");
}

// The first problem decides what the right side shows and which panels are open.
TEST_F(EcatDiagnosisWindow, SummaryPicksTheFirstProblem)
{
    struct Case {
        const char* name;
        int32_t p1_001;
        std::function<void(Space&)> fault;
        std::function<QWidget*(TEtherCAT_Diagnosis_F&)> page;
        std::string help;
        std::vector<std::string> panels;
    } cases[] = {
        {"another control mode", 1, [](Space&) {}, [](auto& f) { return f.tbsHelp; }, "ECAT_P101_Help.html",
         {"CategoryPanel_ServerMode"}},
        {"no link on port 0", 12, [](Space& s) { s.set_item(0x0000, 0x20); }, [](auto& f) { return f.tbsHelp; },
         "ECAT_Port0_Help.html", {"CategoryPanel_ServerMode", "CategoryPanel_Port"}},
        {"RxPDO longer than SM2", 12, [](Space& s) { s.set_item(0x003C, 0x00061100); },
         [](auto& f) { return f.tbsPDO; }, "", {"CategoryPanel_ServerMode", "CategoryPanel_PDO"}},
        {"AL error", 12, [](Space& s) { s.set_item(0x0104, 0x0014), s.set_item(0x0106, 0x001B); },
         [](auto& f) { return f.tbsErrList; }, "", {"CategoryPanel_ServerMode", "CategoryPanel_Port", "CategoryPanel_Status"}},
        {"maximum speed 0", 12, [](Space& s) { s.set_item(0x0208, 0); }, [](auto& f) { return f.tbsHelp; },
         "ECAT_Motion_Limit0_Help.html",
         {"CategoryPanel_ServerMode", "CategoryPanel_Port", "CategoryPanel_Status", "CategoryPanel_Motion"}},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        space([&](Space& s) {
            s = Space{};
            sim::healthy_ecat(s);
            c.fault(s);
        });
        {
            std::lock_guard lk(drive.lock());
            sim::set_axis_param(drive.model(), 1, 0, 1, 1, c.p1_001);
        }
        click(w->btDiagnosis);
        EXPECT_TRUE(rec.messages.empty());
        EXPECT_EQ(w->pglDetail->currentWidget(), c.page(*w));
        if (!c.help.empty()) {
            EXPECT_EQ(help_file(), c.help);
        }
        EXPECT_EQ(expanded(), c.panels);
    }
    // The last case's neighbours: the AL error row and its hint.
    space([](Space& s) {
        s = Space{};
        sim::healthy_ecat(s);
        s.set_item(0x0104, 0x0014);
        s.set_item(0x0106, 0x001B);
        s.set_item(0x003C, 0x00081100);
    });
    click(w->btDiagnosis);
    EXPECT_EQ(w->pglDetail->currentWidget(), w->tbsPDO);
    EXPECT_TRUE(w->stPDORX_Hint->isVisibleTo(w->tbsPDO));
    EXPECT_EQ(value(w->strgPDO_Detail, 0, 1) + "|" + value(w->strgPDO_Detail, 2, 1) + "|" + value(w->strgPDO_Detail, 3, 3),
              "OD Code|0x607A| 8(bit)");
    EXPECT_GT(icon_pixels(w->strgPDO, 0, 1, reddish), 60);
    EXPECT_EQ(icon_pixels(w->strgPDO, 2, 1, reddish), 0);
    EXPECT_EQ(value(w->strgServoStatus, 4), "[0x001B]:Sync manager watchdog");
    select(w->strgServoStatus, 4);
    EXPECT_EQ(w->pglDetail->currentWidget(), w->tbsErrList);
    EXPECT_FALSE(w->stPDORX_Hint->isVisibleTo(w->tbsPDO));
    ASSERT_GT(w->Error_Row, 1);
    EXPECT_EQ(value(w->strgECAT_ErrorList, w->Error_Row, 0), "0x001B");
    EXPECT_GT(icon_pixels(w->strgECAT_ErrorList, w->Error_Row, 1, reddish, 3), 60);
    EXPECT_EQ(icon_pixels(w->strgECAT_ErrorList, w->Error_Row - 1, 1, reddish, 3), 0);
}

TEST_F(EcatDiagnosisWindow, RefusedDiagnosisReadAndOffLine)
{
    open();
    click(w->btDiagnosis);
    ASSERT_EQ(value(w->strgServoMode, 0), "0xC");
    space([](Space& s) { s.refuse_gp0 = true; });
    rec.pane.clear();
    click(w->btDiagnosis);
    EXPECT_EQ(rec.pane, (std::vector<std::string>{"Read EtherCAT GP0 failed!", "Read EtherCAT diagnosis data failed!"}));
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Unable to read the EtherCat diagnosis data! \n\n"
                                                     "The connected Servo is not support EtherCAT diagnosis!"});
    EXPECT_EQ(value(w->strgServoMode, 0), "0x0");
    EXPECT_EQ(help_file(), "ECAT_P101_Help.html");

    rec.messages.clear();
    dev->Get_Comm()->CloseCom();
    drive.clear_log();
    click(w->btDiagnosis);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"It's off-line!"});
    EXPECT_EQ(Image_Lists::Picture_Index(w->btnStatusBar), 8);
    EXPECT_EQ(fe_requests(), 0);
}

TEST_F(EcatDiagnosisWindow, DetailListsOfRows)
{
    open();
    space([](Space& s) { s.set_item(0x0202, 0); });
    click(w->btDiagnosis);
    // Commanded mode 8: row 9 marked, the note hidden; current mode 0: row 1 and the note.
    select(w->strgMotionStatus, 0);
    EXPECT_EQ(w->pglDetail->currentWidget(), w->tsbDetail);
    EXPECT_EQ(w->Cell_Picture(w->strgDetail, 9, 1), &w->Bmp_OK);
    EXPECT_EQ(w->Cell_Picture(w->strgDetail, 1, 1), nullptr);
    EXPECT_FALSE(w->palDetail->isVisibleTo(w->tsbDetail));
    EXPECT_EQ(value(w->strgDetail, 9, 0) + value(w->strgDetail, 9, 2), "[8]Cyclic Synchronous Position Mode (CSP)");
    select(w->strgMotionStatus, 1);
    EXPECT_EQ(w->Cell_Picture(w->strgDetail, 1, 1), &w->Bmp_OK);
    EXPECT_TRUE(w->palDetail->isVisibleTo(w->tsbDetail));
    // Control word 0x000F: bits 0 ... 3 on.
    select(w->strgServoStatus, 6);
    for (int r = 1; r <= 16; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(value(w->strgDetail, r, 1), r <= 4 ? "1" : "0");
        EXPECT_EQ(w->Cell_Picture(w->strgDetail, r, 1), r <= 4 ? &w->Bmp_Bit_On : nullptr);
    }
    EXPECT_EQ(value(w->strgDetail, 8, 2), "Fault reset");
    EXPECT_EQ(value(w->strgDetail, 0, 2), "Control word : 15");   // the row's label from the captions
    // Any column of PDO rows 2 and 3 opens the TxPDO entries.
    select(w->strgPDO, 3, 2);
    EXPECT_EQ(w->pglDetail->currentWidget(), w->tbsPDO);
    EXPECT_EQ(value(w->strgPDO_Detail, 2, 0) + value(w->strgPDO_Detail, 2, 1), "PDO Tx[2] 0x6064");
    EXPECT_EQ(w->WebBrowser2->source().path().toStdString(),
              (platform::AppPaths::program_dir() / "HTML" / "ENG" / "ECAT" / "ECAT_PDO_Help.html").string());
    select(w->strgSyncMgr, 0);
    EXPECT_EQ(value(w->strgDetail, 3, 0) + "|" + value(w->strgDetail, 3, 1) + "|" + value(w->strgDetail, 3, 2),
              "SM[2] (Master to Slave)|0x1100|7(byte)");
    select(w->strgFMMU, 0);
    EXPECT_EQ(value(w->strgDetail, 2, 0) + "|" + value(w->strgDetail, 2, 1), "2nd FMMU|0x10007");
}

TEST_F(EcatDiagnosisWindow, AutoDiagnosis)
{
    open();
    // Too short an interval before ticking the box: 500.
    ASSERT_TRUE(as_user::type_into(w->edTimer, "100"));
    click(w->ckEnableAutoRun);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"The time interval must be >=500!"});
    EXPECT_EQ(w->edTimer->text(), "500");
    EXPECT_TRUE(w->TimerAutoDiagnosis->isActive());
    EXPECT_EQ(w->TimerAutoDiagnosis->interval(), 500);
    // An unreadable interval: the button sets 2000 and keeps the timer going.
    rec.messages.clear();
    ASSERT_TRUE(as_user::type_into(w->edTimer, "fast"));
    click(w->btnSetInterval);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Input error for the interval time of Timer !"});
    EXPECT_EQ(w->edTimer->text(), "2000");
    EXPECT_EQ(w->TimerAutoDiagnosis->interval(), 2000);
    EXPECT_TRUE(w->TimerAutoDiagnosis->isActive());

    // Ticks, as the timer calls them: a run each, the status image advancing.
    rec.messages.clear();
    drive.clear_log();
    for (int tick = 1; tick <= 9; ++tick) w->TimerAutoDiagnosisTimer();
    EXPECT_EQ(fe_requests(), 9 * 15);
    EXPECT_EQ(Image_Lists::Picture_Index(w->btnStatusBar), 1);
    EXPECT_EQ(help_file(), "ECAT_Servo_StateMachine.html");
    EXPECT_TRUE(rec.messages.empty());

    // A failed run stops auto diagnosis before its box.
    space([](Space& s) { s.refuse_gp0 = true; });
    w->TimerAutoDiagnosisTimer();
    EXPECT_FALSE(w->TimerAutoDiagnosis->isActive());
    EXPECT_FALSE(w->ckEnableAutoRun->isChecked());
    EXPECT_EQ(Image_Lists::Picture_Index(w->btnStatusBar), 8);
    EXPECT_EQ(rec.messages.size(), 1u);

    // Off-line at a tick: the box cleared, the timer stopped, image 8 and the message.
    space([](Space& s) { s.refuse_gp0 = false; });
    ASSERT_TRUE(as_user::type_into(w->edTimer, "700"));
    click(w->ckEnableAutoRun);
    ASSERT_TRUE(w->TimerAutoDiagnosis->isActive());
    EXPECT_EQ(w->TimerAutoDiagnosis->interval(), 700);
    rec.messages.clear();
    dev->Get_Comm()->CloseCom();
    w->TimerAutoDiagnosisTimer();
    EXPECT_FALSE(w->TimerAutoDiagnosis->isActive());
    EXPECT_FALSE(w->ckEnableAutoRun->isChecked());
    EXPECT_EQ(Image_Lists::Picture_Index(w->btnStatusBar), 8);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"It's off-line!"});
}

TEST_F(EcatDiagnosisWindow, HiddenTestControls)
{
    open();
    click(w->btDiagnosis);
    // The developer's test controls are never shown: their fields are filled from code.
    w->Edit1->setText(" 0x001A ");   // a never shown developer's field: no person types in it
    w->Button1->click();   // hidden: pressed as the developer's test control
    EXPECT_EQ(value(w->strgServoStatus, 4), "[0x001A]:Synchronization error");
    EXPECT_EQ(w->pglDetail->currentWidget(), w->tbsErrList);
    w->Edit1->setText("1O");   // a never shown developer's field: no person types in it
    w->Button1->click();   // hidden: pressed as the developer's test control
    EXPECT_EQ(rec.messages, std::vector<std::string>{"'1O' is not a valid integer value"});
    w->Edit2->setText("0x204");   // a never shown developer's field: no person types in it
    w->Edit3->setText("0");   // a never shown developer's field: no person types in it
    w->Button3->click();   // hidden: pressed as the developer's test control
    EXPECT_EQ(value(w->strgMotionStatus, 2), "0 (0.1%)");
}

} // namespace
