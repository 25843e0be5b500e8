// The engineering tools of the main window's VUZerod menu as a person reaches them with only
// the screen: a Vel device connected from its tree node's menu on the simulated drive, the
// developer options opened with their keys and code, "Enable All RD Tool" and "Enable
// Special Table" ticked and taken with OK, then each tool chosen through the menu bar does
// its one job on the drive: the COMM tool's raw read, the encoder tool's memory read, the
// compensation table read, changed and written, and the log tool showing the current log,
// with the link's frames in it while its "Enable COM log" is ticked (on a device reached
// over the threaded serial link, the link that logs its frames). Each ends with what the
// drive took or holds and what the window shows.
#include "App_Fixture.h"
#include "Scope_User_Steps.h"
#include "Ui_Sim_Vel.h"

#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "app/ErrMsg.h"
#include "app/God_Switches.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/TMainGod_F.h"
#include "app/App_Form_Registry.h"
#include "device/Project.h"
#include "app/Qt_App_Form_Registry.h"
#include "main/TMain_F.h"
#include "app/Vcl_Timer.h"
#include "main/TProjectTree_F.h"
#include "param/FwTableManager.h"
#include "param/TCoggingTable_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Comp_Tables.h"
#include "tests/sim/Sim_Encoder_Window.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"
#include "tools/comtool/TCOM_Tool_F.h"
#include "tools/logtool/TLog_Tool_F.h"
#include "tools/motor/TEncoder_Tool_F.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kEngToolsPort = 1086;
constexpr uint8_t kEngToolsStation = 3;

std::string Cell_Text(const QTableWidget* g, int r, int c)
{
    const QTableWidgetItem* it = g->item(r, c);
    return it ? it->text().toStdString() : std::string();
}

class EngineeringToolsJob : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        if (hct) drive.mode = sim::Mode::HCT;
        ASSERT_TRUE(ui_test::Start_Vel_Drive_With_Table(drive, cmds, kEngToolsPort));
        {
            std::lock_guard lk(drive.lock());
            // The encoder's memory behind the drive's encoder window, and its cogging table.
            auto& mem = win.encoder(kEngToolsStation, 0).memory;
            mem[0xEC8] = 0x1234;
            mem[0xEC9] = 0xBEEF;
            for (size_t i = 0; i < tables.cogging.size(); ++i) tables.cogging[i] = int32_t(i) * 2 - 50;
            drive.model().hook = &win;
        }
        Main_F->resize(1500, 950);
        Main_F->show();
        dev = ui_test::New_Vel_Device(kEngToolsPort);
        if (hct) dev->ComInf.nCOMM_Type = COM_TYPE_HCT;
        dev->Set_Dev_No(1);
        // A drive whose capability record allows the developer options.
        dev->SW_TOOL_MAIN_GOD = true;
        currentProject->DevVector.push_back(dev);
        ProjectTree_F->ReconstructTreeView();
        Main_F->Rebuild_Tools_Menu();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
        ASSERT_TRUE(tree_steps::connect_first_device(Tree(), dev, true));
        ASSERT_NO_FATAL_FAILURE(Enable_The_Tools());
        // The status scan reads the drive every second: the tests count the tools' own
        // requests, which a loaded machine's slower test would find among the scan's.
        Main_F->Timer_Status_Scan->Set_Enabled(false);
    }
    void TearDown() override
    {
        for (QWidget* t : {App_Window(App_Form_Kind::COM_Tool), App_Window(App_Form_Kind::Log_Tool)})
            if (t) t->close();
        if (Encoder_Tool_F) Encoder_Tool_F->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        platform::unregister_port_path(kEngToolsPort);
        // The developer switches the options' OK set are the program's own: later tests
        // of the same run start without them.
        for (auto* s : {&bGod_Hidden, &bGod_DbgScope, &bGod_Burn, &bGod_PRByteCode, &bGod_OneTouch, &bGod_Confirmed})
            *s = false;
        App_Fixture::TearDown();
    }
    QTreeWidget* Tree() const { return ProjectTree_F->projectTreeView; }
    bool Online() const { return dev->Get_Comm() && dev->Get_Comm()->Is_Open(); }
    static QWidget* App_Window(App_Form_Kind kind)
    {
        auto* reg = dynamic_cast<Qt_App_Form_Registry*>(App_Forms());
        return reg ? reg->Window(kind) : nullptr;
    }
    // The developer options from the main window's keys: the code typed and unlocked, the
    // whole VUZerod menu and the special table switched on, taken with OK.
    void Enable_The_Tools()
    {
        prompts.expect_dialog("MainGod_F", [](QDialog& d) {
            auto& god = static_cast<TMainGod_F&>(d);
            ASSERT_TRUE(as_user::type_into(god.edPWLock, "4719"));
            ASSERT_TRUE(as_user::click(god.Button2));
            ASSERT_TRUE(as_user::tick(god.cbCoggingTable));
            ASSERT_TRUE(as_user::choose_tab(god.PageControl1->tabBar(), "Advanced SW"));
            ASSERT_TRUE(as_user::tick(god.CheckBox5));
            ASSERT_TRUE(as_user::click(god.BitBtn2));
        });
        ASSERT_TRUE(as_user::press_key(Main_F, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier));
        ASSERT_TRUE(prompts.all_answered());
    }
    // The requests the drive took since the last call: station, function and data.
    std::vector<std::vector<uint8_t>> Requests()
    {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& r : drive.requests()) out.push_back(r.pdu);
        drive.clear_log();
        return out;
    }
    int32_t Drive_Param(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return sim::axis_param(drive.model(), kEngToolsStation, 0, group, index);
    }

    // The device reaches the drive over the threaded serial link instead of Modbus RTU.
    bool hct = false;
    testsupport::Scripted_Prompt prompts;
    sim::Sim_Commands cmds;
    sim::Sim_Comp_Tables tables{cmds};
    sim::Sim_Encoder_Window win{&tables};
    sim::Sim_Drive drive{sim::Mode::RTU, kEngToolsStation};
    Device* dev = nullptr;
};

class EngineeringToolsJobOnHct : public EngineeringToolsJob {
protected:
    EngineeringToolsJobOnHct() { hct = true; }
};

} // namespace

TEST_F(EngineeringToolsJob, TheCommToolReadsTheDrivesWordsAtTheDevicesStation)
{
    ASSERT_TRUE(as_user::menu(Main_F, "VUZerod", "COMM Tool"));
    auto* w = qobject_cast<TCOM_Tool_F*>(App_Window(App_Form_Kind::COM_Tool));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    EXPECT_EQ(w->Edit8->text(), QString::number(kEngToolsStation));
    // P1-01, two words, as the drive holds it.
    {
        std::lock_guard lk(drive.lock());
        sim::set_axis_param(drive.model(), kEngToolsStation, 0, 1, 1, 0x0001002A);
    }
    const int32_t held = Drive_Param(1, 1);
    ASSERT_EQ(held, 0x0001002A);
    ASSERT_TRUE(as_user::click(w->ragModbusCode->button(TCOM_Tool_F::Read_N_03)));
    ASSERT_TRUE(as_user::type_into(w->edAddr, "0x0102"));
    ASSERT_TRUE(as_user::type_into(w->edDataNo, "2"));
    Requests();
    ASSERT_TRUE(as_user::click(w->Button1));
    EXPECT_EQ(Requests(), (std::vector<std::vector<uint8_t>>{{kEngToolsStation, 0x03, 0x01, 0x02, 0x00, 0x02}}));
    ASSERT_EQ(w->strData->columnCount(), 3);
    const int16_t low = int16_t(held & 0xFFFF), high = int16_t(uint32_t(held) >> 16);
    EXPECT_TRUE(QString::fromStdString(Cell_Text(w->strData, 1, 1)).startsWith(QString::number(low) + "["))
        << Cell_Text(w->strData, 1, 1) << " for " << held;
    EXPECT_TRUE(QString::fromStdString(Cell_Text(w->strData, 1, 2)).startsWith(QString::number(high) + "["))
        << Cell_Text(w->strData, 1, 2) << " for " << held;
    EXPECT_TRUE(w->edRx->text().contains("03 04")) << w->edRx->text().toStdString();
    EXPECT_TRUE(Online());
}

TEST_F(EngineeringToolsJob, TheEncoderToolReadsTheEncodersMemoryThroughTheDrive)
{
    ASSERT_TRUE(as_user::menu(Main_F, "VUZerod", "Encoder Tool"));
    TEncoder_Tool_F* w = Encoder_Tool_F;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    ASSERT_TRUE(as_user::type_into(w->Edit1, "0xEC8"));
    ASSERT_TRUE(as_user::click(w->Button1));
    EXPECT_EQ(w->Memo1->toPlainText().split('\n', Qt::SkipEmptyParts),
              (QStringList{"H2.019=0xEC8 Result:", "H2.022=4660", "H2.023=48879"}));
    {
        std::lock_guard lk(drive.lock());
        ASSERT_FALSE(win.commands.empty());
    }
    EXPECT_TRUE(Online());
}

TEST_F(EngineeringToolsJob, TheCoggingTableIsReadChangedAndWrittenToTheDrive)
{
    QString written;
    std::vector<std::string> first_rows;
    prompts.expect_dialog("CoggingTable_F", [&](QDialog& d) {
        auto& f = static_cast<TCoggingTable_F&>(d);
        ASSERT_TRUE(as_user::click(f.rbCogging));
        ASSERT_TRUE(as_user::type_into(f.edEnd, "3"));
        ASSERT_TRUE(as_user::click(f.btnRead));
        QTableWidget* g = f.strGridCoggingTable;
        for (int r = 1; r < g->rowCount(); ++r) first_rows.push_back(Cell_Text(g, r, 0) + "=" + Cell_Text(g, r, 1));
        // Entry 2 typed anew: a click on its cell, the keys, Enter.
        ASSERT_TRUE(as_user::click_entry(g, g->model()->index(3, 1)));
        for (QChar ch : QString("321")) ASSERT_TRUE(as_user::press_key(g, ch.unicode()));
        ASSERT_TRUE(as_user::press_key(g, Qt::Key_Return));
        ASSERT_TRUE(as_user::click(f.btnWrite));
        as_user::press_key(&d, Qt::Key_Escape);
    });
    prompts.expect_dialog("Dlg_Msg_Detail_F", [&written](QDialog& d) {
        auto& m = static_cast<TDlg_Msg_Detail_F&>(d);
        written = m.stMsgMain->text();
        as_user::click(m.btnOK);
    });
    ASSERT_TRUE(as_user::menu(Main_F, "VUZerod", "Cogging Table"));
    ASSERT_TRUE(prompts.all_answered());
    EXPECT_EQ(first_rows, (std::vector<std::string>{"0=-50", "1=-48", "2=-46", "3=-44"}));
    EXPECT_EQ(written, "Written");
    std::lock_guard lk(drive.lock());
    EXPECT_EQ(std::vector<int32_t>(tables.cogging.begin(), tables.cogging.begin() + 5),
              (std::vector<int32_t>{-50, -48, 321, -44, -42}));
    EXPECT_EQ(tables.value_writes, 4);
}

TEST_F(EngineeringToolsJob, TheLogToolShowsTheCurrentLogWithWhatTheProgramWrote)
{
    ErrMsg::Log_Trace("engineering tools job: a trace line");
    ASSERT_TRUE(as_user::menu(Main_F, "VUZerod", "Log Tool"));
    auto* w = qobject_cast<TLog_Tool_F*>(App_Window(App_Form_Kind::Log_Tool));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    ASSERT_TRUE(as_user::click(w->Button2));
    EXPECT_EQ(w->Edit1->text().toStdString(), ErrMsg::Log_File_Path().string());
    EXPECT_TRUE(w->RichEdit1->toPlainText().contains("engineering tools job: a trace line"));
}

TEST_F(EngineeringToolsJobOnHct, TheLogToolsComLogPutsTheLinksFramesIntoTheCurrentLogWhileTicked)
{
    ASSERT_TRUE(as_user::menu(Main_F, "VUZerod", "COMM Tool"));
    auto* com = qobject_cast<TCOM_Tool_F*>(App_Window(App_Form_Kind::COM_Tool));
    ASSERT_NE(com, nullptr);
    ASSERT_TRUE(as_user::menu(Main_F, "VUZerod", "Log Tool"));
    auto* w = qobject_cast<TLog_Tool_F*>(App_Window(App_Form_Kind::Log_Tool));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    // The two windows overlap in the work area: each is brought forward by a click on the
    // part of its title bar that the other leaves in view.
    const auto forward = [](QWidget* tool) {
        auto* frame = qobject_cast<QMdiSubWindow*>(tool->parentWidget());
        ASSERT_NE(frame, nullptr) << "the tool is not in the work area";
        const QPoint at = ui_test::title_bar_point(frame);
        ASSERT_GE(at.x(), 0) << "no part of the title bar is in view";
        ASSERT_TRUE(as_user::click(frame, at));
        ASSERT_EQ(Main_F->MdiArea->activeSubWindow(), frame);
    };
    // The frames the current log shows, as its Current log button loads it.
    const auto frames_logged = [&] {
        forward(w);
        EXPECT_TRUE(as_user::click(w->Button2));
        const QString log = w->RichEdit1->toPlainText();
        return std::pair{int(log.count("MB Tx[")), int(log.count("MB Rx["))};
    };
    const auto read_p1_01 = [&] {
        ASSERT_NO_FATAL_FAILURE(forward(com));
        ASSERT_TRUE(as_user::click(com->ragModbusCode->button(TCOM_Tool_F::Read_N_03)));
        ASSERT_TRUE(as_user::type_into(com->edAddr, "0x0102"));
        ASSERT_TRUE(as_user::type_into(com->edDataNo, "2"));
        ASSERT_TRUE(as_user::click(com->Button1));
        ASSERT_EQ(Requests().size(), 1u);
    };
    Requests();
    ASSERT_NO_FATAL_FAILURE(read_p1_01());
    const auto before = frames_logged();
    EXPECT_EQ(before, (std::pair{0, 0})) << "the link logs no frame until the box is ticked";

    ASSERT_NO_FATAL_FAILURE(forward(w));
    ASSERT_TRUE(as_user::tick(w->CheckBox1));
    ASSERT_NO_FATAL_FAILURE(read_p1_01());
    const auto ticked = frames_logged();
    EXPECT_GE(ticked.first, 1);
    EXPECT_GE(ticked.second, 1);

    ASSERT_NO_FATAL_FAILURE(forward(w));
    ASSERT_TRUE(as_user::tick(w->CheckBox1, false));
    ASSERT_NO_FATAL_FAILURE(read_p1_01());
    EXPECT_EQ(frames_logged(), ticked) << "no more frames once the box is cleared";
    EXPECT_TRUE(Online());
}
