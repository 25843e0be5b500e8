// The digital I/O and jog window's job as a person does it with only the screen: the Vel
// device connected from its tree node's menu, "Digital IO / Jog Control" opened from the
// tree (its notice answered), the drive's DI/DO states read into the rows, an output forced
// on, a DI function assigned and written, then the motor jogged both ways with the jog
// buttons held and let go. Each step ends with what the drive holds or took and what the
// window shows.
#include "App_Fixture.h"
#include "Ui_Sim_Vel.h"

#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Settings.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/Project.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_DIO.h"
#include "tests/sim/Sim_Jog.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"
#include "tools/TDIO_F.h"
#include "tools/TDIO_Item_Frame_Frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTreeWidget>

#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kDioJobPort = 1083;
constexpr uint8_t kDioJobStation = 3;

class DioJob : public App_Fixture {
protected:
    void Prepare_Files() override
    {
        std::filesystem::copy(std::filesystem::path(VADOZ_BIN_DIR) / "Data", prog / "Data",
                              std::filesystem::copy_options::recursive);
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        jog.next = &cmds;
        ASSERT_TRUE(ui_test::Start_Vel_Drive(drive, &jog, kDioJobPort));
        {
            std::lock_guard lk(drive.lock());
            sim::install_param_table(drive.model(), cmds, kDioJobStation, sim::profile_param_table(sim::Profile::Vel));
            drive.model().hook = &jog;
            sim::set_jog_registers(drive.model(), kDioJobStation, 0, {});
            sim::set_di_level_support(cmds, false);
            // DI1 TRQLM and DI2 SPDLM, both contact A; DO1 BRKR, DO2 function 7; the other
            // inputs and outputs without a function.
            const sim::Dio_Defaults& dio = sim::vel_dio_functions();
            auto list = [](const std::vector<std::pair<int, int>>& params) {
                std::vector<sim::Dio_Param> out;
                for (auto [g, i] : params) out.push_back({g, i});
                return out;
            };
            std::vector<int32_t> di(dio.di_params.size(), 0), dos(dio.do_params.size(), 0);
            di[0] = 0x109;
            di[1] = 0x110;
            dos[0] = 0x108;
            dos[1] = 0x107;
            sim::set_dio_settings(drive.model(), kDioJobStation, 0, list(dio.di_params), di);
            sim::set_dio_settings(drive.model(), kDioJobStation, 0, list(dio.do_params), dos);
            // DI1 is on at its terminal, DI2 off; no output is on.
            sim::set_dio_words(drive.model(), kDioJobStation, 0, {.p4_007 = 0x1, .p4_009 = 0x0});
        }
        Main_F->resize(1500, 950);
        Main_F->show();
        dev = ui_test::New_Vel_Device(kDioJobPort);
        dev->Set_Dev_No(1);
        currentProject->DevVector.push_back(dev);
        ProjectTree_F->ReconstructTreeView();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        if (w) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        platform::unregister_port_path(kDioJobPort);
        App_Fixture::TearDown();
    }
    QTreeWidget* Tree() const { return ProjectTree_F->projectTreeView; }
    QString Pane() const { return Main_F->meErrMsg->toPlainText(); }
    // "Digital IO / Jog Control" from the tree, its notice that a lost link stops the motor
    // answered, the rows read.
    void Open()
    {
        QString notice;
        Expect_Box(&notice);
        ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Digital IO / Jog Control"));
        ASSERT_TRUE(prompts.all_answered());
        EXPECT_TRUE(notice.contains("STOP automatically after one second")) << notice.toStdString();
        w = TDIO_F::Of_Device(dev);
        ASSERT_FALSE(w.isNull());
        ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible() && w->vDI_Frames.size() >= 2 && w->vDO_Frames.size() >= 2; }));
    }
    QString Root() const { return Tree()->topLevelItem(0)->text(0); }
    // The device node's menu: Connect.
    void Connect()
    {
        ASSERT_TRUE(tree_steps::connect_first_device(Tree(), dev));
    }
    int32_t Drive(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return sim::axis_param(drive.model(), kDioJobStation, 0, group, index);
    }
    // The jog registers' writes the drive took since the last call, as "P<g>-<i>=<v>".
    std::vector<std::string> Jog_Writes()
    {
        std::lock_guard lk(drive.lock());
        std::vector<std::string> out;
        for (const auto& j : jog.writes)
            out.push_back("P" + std::to_string(j.group) + "-" + std::to_string(j.index) + "=" +
                          std::to_string(j.value));
        jog.writes.clear();
        return out;
    }
    static bool Has(const std::vector<std::string>& v, const std::string& s)
    {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
    // A box of the window: its main text kept, answered with its first button.
    void Expect_Box(QString* text)
    {
        prompts.expect_dialog("Dlg_Msg_Detail_F", [text](QDialog& d) {
            auto& m = static_cast<TDlg_Msg_Detail_F&>(d);
            if (text) *text = m.stMsgMain->text();
            as_user::click(m.btnOK);
        });
    }

    testsupport::Scripted_Prompt prompts;
    sim::Sim_Commands cmds;
    sim::Sim_Jog jog;
    sim::Sim_Drive drive{sim::Mode::RTU, kDioJobStation};
    Device* dev = nullptr;
    QPointer<TDIO_F> w;
};

} // namespace

TEST_F(DioJob, FromTheTreeStatesAreReadAnOutputForcedAFunctionWrittenAndTheMotorJoggedBothWays)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The window warns first that a lost link stops a jogging motor after a second.
    ASSERT_NO_FATAL_FAILURE(Open());

    // The drive's states and functions, read into the rows.
    ASSERT_TRUE(as_user::wait_until([&] { return w->vDI_Frames[0]->stStatus->text() == "ON"; }))
        << w->vDI_Frames[0]->stStatus->text().toStdString();
    EXPECT_EQ(w->vDI_Frames[1]->stStatus->text(), "Off");
    EXPECT_EQ(w->vDI_Frames[0]->stCaption->text(), "TRQLM");
    EXPECT_EQ(w->vDI_Frames[1]->stCaption->text(), "SPDLM");
    EXPECT_EQ(w->vDO_Frames[0]->stCaption->text(), "BRKR");
    EXPECT_EQ(w->vDO_Frames[0]->stStatus->text(), "Off");
    EXPECT_TRUE(as_user::sees(w, "TRQLM"));

    {
        SCOPED_TRACE("DO1 forced on: the drive's forcing mode, then DO1's bit of P4-06");
        ASSERT_TRUE(as_user::scroll_into_view(w->cbEnableDO));
        ASSERT_TRUE(as_user::tick(w->cbEnableDO));
        EXPECT_EQ(Drive(2, 8), 406);
        ASSERT_TRUE(as_user::wait_until([&] { return w->vDO_Frames[0]->btnSWControl->isEnabled(); }));
        ASSERT_TRUE(as_user::scroll_into_view(w->vDO_Frames[0]->btnSWControl));
        ASSERT_TRUE(as_user::click(w->vDO_Frames[0]->btnSWControl));
        EXPECT_EQ(Drive(4, 6), 0x1);
        // The drive's output follows its forcing, and the next refresh shows it.
        EXPECT_TRUE(as_user::wait_until([&] { return w->vDO_Frames[0]->stStatus->text() == "ON"; }))
            << w->vDO_Frames[0]->stStatus->text().toStdString();
    }
    {
        SCOPED_TRACE("DI2's function: SPD0 with contact A, written to P2-11");
        ASSERT_TRUE(as_user::scroll_into_view(w->cbEditDIO));
        ASSERT_TRUE(as_user::tick(w->cbEditDIO));
        ASSERT_TRUE(as_user::scroll_into_view(w->vDI_Frames[1]->stCaption));
        ASSERT_TRUE(as_user::click(w->vDI_Frames[1]->stCaption));
        ASSERT_EQ(w->pEditFrame, w->vDI_Frames[1]);
        ASSERT_TRUE(as_user::scroll_into_view(w->cbDIOItem));
        ASSERT_TRUE(as_user::choose(w->cbDIOItem, "[20] SPD0"));
        ASSERT_TRUE(as_user::scroll_into_view(w->bbWrite));
        ASSERT_TRUE(as_user::click(w->bbWrite));
        EXPECT_EQ(Drive(2, 11), 0x114);
        EXPECT_TRUE(as_user::wait_until([&] { return w->vDI_Frames[1]->stCaption->text() == "SPD0"; }))
            << w->vDI_Frames[1]->stCaption->text().toStdString();
        ASSERT_TRUE(as_user::tick(w->cbEditDIO, false));
    }
    {
        SCOPED_TRACE("jog: held, the drive runs at the typed speed in its direction; let go, it stops");
        ASSERT_TRUE(as_user::scroll_into_view(w->bbJogP));
        ASSERT_TRUE(as_user::type_into(w->edJogSpd, "150"));
        Jog_Writes();
        struct Dir {
            QPushButton* button;
            const char* run;
        };
        for (const Dir& d : {Dir{w->bbJogP, "P4-5=4998"}, Dir{w->bbJogN, "P4-5=4999"}}) {
            SCOPED_TRACE(d.run);
            ASSERT_TRUE(as_user::press(d.button));
            EXPECT_TRUE(w->Is_Jogging());
            const auto run = Jog_Writes();
            EXPECT_TRUE(Has(run, "P4-5=150")) << testing::PrintToString(run);
            ASSERT_FALSE(run.empty());
            EXPECT_EQ(run.back(), d.run) << testing::PrintToString(run);
            EXPECT_EQ(Drive(4, 5), std::stoi(std::string(d.run).substr(5)));
            ASSERT_TRUE(as_user::release(d.button));
            EXPECT_FALSE(w->Is_Jogging());
            const auto stop = Jog_Writes();
            ASSERT_FALSE(stop.empty());
            EXPECT_EQ(stop.front(), "P4-5=0") << testing::PrintToString(stop);
            EXPECT_EQ(Drive(4, 5), 0);
        }
        EXPECT_EQ(w->stServoOnStatus->text(), "Servo ON");
    }
}

// DO#2 forced on and off by its On/Off button as a person does it: "Enable DO forcing"
// puts the drive in its forced-output mode (P2-08 = 406); each press writes P4-06 with DO2's
// bit toggled, and the drive's output follows, which the row shows at the window's next
// refresh. A write the drive refuses is said in the message pane with the link's words,
// and the row keeps what the drive holds.
TEST_F(DioJob, DoTwoForcedOnAndOffIsSeenOnItsRowAndARefusedPressIsSaid)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Open());
    QPushButton* on_off = w->vDO_Frames[1]->btnSWControl;
    QLabel* row = w->vDO_Frames[1]->stStatus;
    ASSERT_TRUE(as_user::wait_until([&] { return row->text() == "Off"; })) << row->text().toStdString();
    EXPECT_FALSE(on_off->isEnabled()) << "an output can be forced before the mode is on";

    ASSERT_TRUE(as_user::scroll_into_view(w->cbEnableDO));
    ASSERT_TRUE(as_user::tick(w->cbEnableDO));
    EXPECT_EQ(Drive(2, 8), 406);
    ASSERT_TRUE(as_user::wait_until([&] { return on_off->isEnabled(); }));
    struct Press {
        const char* what;
        int32_t p4_006;
        const char* row;
    };
    for (const Press& p : {Press{"on", 0x2, "ON"}, Press{"off again", 0x0, "Off"}}) {
        SCOPED_TRACE(p.what);
        ASSERT_TRUE(as_user::scroll_into_view(on_off));
        ASSERT_TRUE(as_user::click(on_off));
        EXPECT_EQ(Drive(4, 6), p.p4_006);
        EXPECT_EQ(Drive(4, 9) & 0x3, p.p4_006) << "the drive's outputs do not follow the forced word";
        EXPECT_TRUE(as_user::wait_until([&] { return row->text() == p.row; })) << row->text().toStdString();
        EXPECT_EQ(w->vDO_Frames[0]->stStatus->text(), "Off") << "DO1 changed with DO2";
    }
    {
        SCOPED_TRACE("a press the drive refuses");
        drive.inject({.kind = sim::Fault::Refuse_Write, .count = 3, .code = 4, .group = 4, .index = 6});
        const QString before = Pane();
        ASSERT_TRUE(as_user::click(on_off));
        EXPECT_EQ(Drive(4, 6), 0x0);
        const std::string why = dev->Get_Last_Error();
        ASSERT_FALSE(why.empty());
        EXPECT_TRUE(as_user::wait_until([&] { return Pane().size() > before.size(); }));
        const QString added = Pane().mid(before.size());
        EXPECT_TRUE(added.contains(QString::fromStdString(why))) << added.toStdString() << " / " << why;
        drive.clear_faults();
        EXPECT_TRUE(as_user::wait_until([&] { return w->pDIO_DS && w->pDIO_DS->nP406 == 0; }))
            << "the next refresh did not take the drive's word back";
        EXPECT_EQ(row->text(), "Off");
    }
}

// The two lists' headings, read on the Vel's window once the drive's functions are in the
// rows: each heading of the DI and the DO header reads whole, with no row over its lower
// part, and every row names its function (the shipped language file names each code of
// the model's tables, so none falls back to its bare code and contact).
TEST_F(DioJob, TheHeadingsReadWholeAndEveryRowNamesItsFunction)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    {
        // The inputs and outputs past the first two carry functions of the model's tables
        // too (code n + 1 on input or output n), and capture and compare are on: their
        // notices lie over DI7 and DO4.
        std::lock_guard lk(drive.lock());
        const auto settings = [&](int n, bool di) {
            std::vector<sim::Dio_Param> list;
            std::vector<int32_t> words;
            for (int i = 2; i < n; ++i) {
                int g = 0, x = 0;
                ASSERT_TRUE(di ? dev->Get_DI_Para(i, g, x) : dev->Get_DO_Para(i, g, x));
                list.push_back({g, x});
                words.push_back(0x100 | (i + 1));
            }
            sim::set_dio_settings(drive.model(), kDioJobStation, 0, list, words);
        };
        settings(dev->Get_DI_Para_List_Size(), true);
        settings(dev->Get_DO_Para_List_Size(), false);
        sim::set_axis_param(drive.model(), kDioJobStation, 0, 5, 39, 1);
        sim::set_axis_param(drive.model(), kDioJobStation, 0, 5, 59, 1);
    }
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(as_user::wait_until([&] { return w->vDI_Frames[0]->stCaption->text() == "TRQLM"; }))
        << w->vDI_Frames[0]->stCaption->text().toStdString();
    ASSERT_TRUE(as_user::wait_until([&] { return w->stDI7Mask->isVisible() && w->stDO4Mask->isVisible(); }));
    for (TDIO_Item_Frame_Frame* header : {w->pDI_Header, w->pDO_Header}) {
        SCOPED_TRACE(header->objectName().toStdString());
        ASSERT_TRUE(as_user::scroll_into_view(header));
        int headings = 0;
        for (QLabel* l : header->findChildren<QLabel*>()) {
            if (!l->isVisible() || l->text().trimmed().isEmpty()) continue;
            EXPECT_TRUE(as_user::reads_whole(l));
            ++headings;
        }
        EXPECT_GE(headings, 5) << "the number, item, contact, status and force headings";
    }
    const QRegularExpression fallback("^\\d+\\((A|B)\\)$");
    for (const auto* rows : {&w->vDI_Frames, &w->vDO_Frames})
        for (TDIO_Item_Frame_Frame* row : *rows) {
            const QString text = row->stCaption->text();
            EXPECT_FALSE(fallback.match(text).hasMatch()) << row->objectName().toStdString() << " shows " << text.toStdString();
        }
    // Each notice is read whole over the row it speaks of.
    for (QLabel* note : {w->stDI7Mask, w->stDO4Mask}) {
        ASSERT_TRUE(as_user::scroll_into_view(note));
        EXPECT_TRUE(as_user::reads_whole(note));
    }
    EXPECT_EQ(w->stDI7Mask->geometry().center().y(), w->vDI_Frames[6]->geometry().center().y());
    EXPECT_EQ(w->stDO4Mask->geometry().center().y(), w->vDO_Frames[3]->geometry().center().y());
    // DO2's function 7 has no short name: the row names it by its code.
    EXPECT_EQ(w->vDO_Frames[1]->stCaption->text(), "Function 0x07");
    ASSERT_TRUE(as_user::scroll_into_view(w->vDO_Frames[1]->stCaption));
    EXPECT_TRUE(as_user::reads_whole(w->vDO_Frames[1]->stCaption));
}

// The window's title, and the main window's tab of it, in each state of the window: shown
// again from the tree with its monitoring stopped, it names the device with its number
// ("[Device#01]"); while it monitors, its refresh titles it with the drive's product name.
TEST_F(DioJob, TheTitleNamesTheDeviceWhenShownAndTheProductWhileMonitoring)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Open());
    const QString device_title = "Digital I/O" + QString::fromStdString(dev->Get_Dev_Title_Text());
    ASSERT_TRUE(device_title.contains("[Device#01]")) << device_title.toStdString();
    const QString monitoring_title = "DIO : " + QString::fromStdString(dev->DevInf.Get_Product_Name());
    const auto tab_shows = [](const QString& title) {
        for (int i = 0; i < Main_F->TabSet1->count(); ++i)
            if (Main_F->TabSet1->tabText(i) == title) return true;
        return false;
    };
    ASSERT_TRUE(as_user::wait_until([&] { return w->windowTitle() == monitoring_title; }))
        << w->windowTitle().toStdString();
    EXPECT_TRUE(as_user::wait_until([&] { return tab_shows(monitoring_title); }));

    ASSERT_TRUE(as_user::scroll_into_view(w->bbStart));
    ASSERT_TRUE(as_user::click(w->bbStart));
    ASSERT_EQ(w->bbStart->text(), "Start");
    ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Vel", "Digital IO / Jog Control"));
    ASSERT_EQ(TDIO_F::Of_Device(dev), w.data()) << "a second window opened";
    EXPECT_TRUE(as_user::wait_until([&] { return w->windowTitle() == device_title; })) << w->windowTitle().toStdString();
    EXPECT_TRUE(as_user::wait_until([&] { return tab_shows(device_title); }));
    EXPECT_TRUE(as_user::sees(w, "[Device#01]"));
}
