// The gain-tune page on an offscreen display against the simulated drive on a
// pseudo-terminal: what the drive's gain mode selects and shows, the response level's
// steps and marker, the inertia ratio's write and range, the off-line computation (a
// refused input computes nothing), the two-dimensional control digit (a refused change
// goes back to the drive's digit), the level-limit bit, the mode confirmation and the
// Tav layout; with a recording host standing in for the gain window, and without one; the
// page's inertia button in the gain window of the main window, beside the panel of the
// project tree's node.
#include "App_Fixture.h"
#include "Communication/BASE_COMM.h"
#include "Dashboard/TScope_Page_GainTune_F.h"
#include "GainTuning/TGain_Mode_UI_F.h"
#include "GainTuning/TGainControl_F.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "device/Device.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_Item.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Tuning.h"
#include "tests/support/Recording_Ui.h"
#include "tests/ui/support/As_User.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/Adjust_Node_Steps.h"
#include "tests/ui/Work_Area_Steps.h"
#include "app/Vcl_Timer.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/Built_In_Forms.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QMdiSubWindow>
#include <QStyleOptionTitleBar>

#include "tests/ui/Test_Log_Folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The number stands for a serial port: register_port_path ties it to the simulated drive's path,
// and InitCom must be given the same number to reach it. Both fixtures use it, so each unregisters
// it in TearDown before another test registers it again.
constexpr int kTunePagePort = 981;

// Stands in for the gain window: records what the page asks of it.
struct Tune_Page_Host : Gain_Tune_Host {
    QWidget window;
    // Each call is kept as a word and, where there is one, its number, such as "mode 6". Tests
    // that check a later step clear the list first, because an entry from opening the page would
    // satisfy saw() just as well.
    std::vector<std::string> calls;
    QWidget* Host_Window() override { return &window; }
    void Show_User_Fields_Of_Mode(int index) override { calls.push_back("fields " + std::to_string(index)); }
    void Take_Drive_P2_047(int32_t v) override { calls.push_back("p2047 " + std::to_string(v)); }
    void Show_User_Panel() override { calls.push_back("user panel"); }
    void Use_Monitor_Axis(int axis) override { calls.push_back("axis " + std::to_string(axis)); }
    void Take_Gain_Mode(int32_t mode) override { calls.push_back("mode " + std::to_string(mode)); }
    void Grey_Status_Shapes() override { calls.push_back("grey"); }
    // Matches the whole text, so "mode 6" is not found in "mode 56"; how often or in what order
    // the calls came is not checked.
    bool saw(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
};


// Runs the page alone, without the main window. SetUp starts the drive with known parameters and
// opens the link; each test then adjusts the drive, calls open(), works the controls and compares
// the drive's memory, the request log, the messages and the host's calls.
class GainTunePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is put in use before the drive and the link start, and given back last in
        // TearDown, after both have stopped.
        clock_in_use.emplace(clock);
        {
            // The drive's model and hooks are touched under its lock. The block ends before
            // P2_032_Max, which takes the same lock itself.
            std::lock_guard lk(drive.lock());
            // The hooks form a chain from fault to tuning to cmds. The fault hook stands first so
            // that a test can have a request refused before the simulated commands handle it.
            tuning.next = &cmds;
            fault.next = &tuning;
            drive.model().hook = &fault;
            auto& m = drive.model();
            // The starting mode is 1; tests that need another one set P2-32 before open(), since
            // the page reads it on opening.
            m.set_param(1, 2, 32, 1);
            m.set_param(1, 2, 31, 20);
            // P1-37 counts in tenths: 40 is shown as 4.0.
            m.set_param(1, 1, 37, 40);
            m.set_param(1, 2, 89, 33);
            m.set_param(1, 2, 126, 44);
            // 0x31 has bit 3 clear and other bits set, so a change of bit 3 gives 0x39 and any
            // harm to its neighbours shows.
            m.set_param(1, 2, 125, 0x31);
            // The highest of the four hex digits is the two-dimensional control switch, here 1 for
            // on. The 5 in the lowest digit is there to show that a write of the switch keeps the
            // rest.
            m.set_param(1, 2, 94, 0x1005);
        }
        // A maximum of 6 for P2-32 is what makes the page offer modes 5 and 6; with 3 it hides its
        // tab bar.
        P2_032_Max(6);
        dev.Cfg_Fmt_Ver = 3;
        dev.FW_2_DIM_Control = true;
        Register_Built_In_Forms();
        dev.Set_Form_Registry(&registry);
        ASSERT_TRUE(drive.start());
        // The path is taken from the started drive and registered before InitCom, which opens the
        // port by number.
        platform::register_port_path(kTunePagePort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        // The information is copied, changed in two fields and handed back whole, so the other
        // fields keep their values.
        DEV_INF inf = dev.DevInf;
        inf.nDev0 = 3;
        inf.nDev1 = 7;
        dev.SetDevInf(inf);
        // Set again after SetDevInf, so that the tests begin with two-dimensional control on
        // whatever that call does to the flag.
        dev.FW_2_DIM_Control = true;
        BASE_COMM& link = *dev.Get_Comm();
        // The link's stored settings get the same three values as the InitCom call below, so the
        // two agree.
        link.ComInf.nPort = kTunePagePort;
        link.ComInf.nBaud = 5;
        link.ComInf.nPtrl = 6;
        ASSERT_TRUE(link.InitCom(kTunePagePort, 5, 6));
    }
    void TearDown() override
    {
        // The page goes first because it holds pointers to the device and the host and talks over
        // the link. The link is then freed before the drive at its other end stops.
        page.reset();
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kTunePagePort);
        clock_in_use.reset();
    }
    // Sets the largest value the drive reports for P2-32. Tests may call it while the drive runs;
    // an open page takes notice at its next Refresh_Page.
    void P2_032_Max(int64_t max)
    {
        CParaM_Item item;
        const uint16_t zero[16] = {};
        // CParaM_Item does the packing: it starts from sixteen zero words, takes the new range and
        // gives back the words in the layout the program itself reads.
        item.Set_Config(2, 32, 3, zero);
        item.Update_Cofig(max, 0, 0);
        const uint16_t* w = item.Get_sConfig();
        std::lock_guard lk(drive.lock());
        // The key is the group in the high byte and the plain index in the low one: 2 and 32 give
        // 0x0220. The index is not doubled here, unlike in the register addresses given to
        // fail_at. The words are copied, as the item ends with this function.
        cmds.cfg[0x0220] = std::vector<uint16_t>(w, w + 16);
    }
    // As a host docks it: made, linked, shown (the activation reads the drive).
    void open(bool with_host = true)
    {
        // Made without a parent, so the unique_ptr is its sole owner. Values the page should find
        // on opening have to be in the drive before this.
        page = std::make_unique<TScope_Page_GainTune_F>(nullptr, &dev);
        page->Setup_Link_Device(with_host ? &host : nullptr, &dev, 400);
        page->resize(500, 700);
        page->show();
        QApplication::processEvents();
    }
    int32_t get(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(1, group, index);
    }
    // Goes straight into the drive's memory without a request, so it never shows up in writes();
    // an open page learns of it when it reads the drive again.
    void set(int group, int index, int32_t v)
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, group, index, v);
    }
    // The parameters written since the last call, as "g.iii=v".
    std::vector<std::string> writes()
    {
        std::vector<std::string> out;
        // Function 0x10 is the Modbus write of several registers; reads and other requests are
        // passed over.
        for (const auto& r : drive.requests()) {
            if (r.function != 0x10 || r.pdu.size() < 8) continue;
            const int addr = r.pdu[2] << 8 | r.pdu[3];
            // A 32-bit value travels low word first, each word with its high byte first. 2000 is
            // 0x07D0, so bytes 7 and 8 hold 07 D0 and bytes 9 and 10 hold 00 00.
            const int32_t v = int32_t(uint32_t(r.pdu[9] << 24 | r.pdu[10] << 16 | r.pdu[7] << 8 | r.pdu[8]));
            char buf[48];
            // A parameter takes two registers, so the low address byte is halved: 0x023E is group
            // 2 and 0x3E / 2 = 31, printed as "2.031".
            std::snprintf(buf, sizeof buf, "%d.%03d=%d", addr >> 8, (addr & 0xFF) / 2, int(v));
            out.push_back(buf);
        }
        // Emptying the log lets a test call writes() just to drop what came before the step it is
        // about to check.
        drive.clear_log();
        return out;
    }
    std::string text(QLabel* l) { return l->text().toStdString(); }

    // Members are destroyed in reverse order, so the page declared last goes before the host,
    // registry, device and drive it uses, and tuning goes before the cmds it points to.
    ui_test::Temp_Program_Folders folders;
    testsupport::Recording_Ui ui;
    platform::ManualClock clock{10000};
    std::optional<testsupport::Clock_Scope> clock_in_use;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    sim::Sim_Commands cmds;
    sim::Sim_Tuning tuning{&cmds};
    sim::Sim_Register_Fault fault;
    Device dev;
    Qt_Form_Registry registry{dev};
    Tune_Page_Host host;
    std::unique_ptr<TScope_Page_GainTune_F> page;
};

} // namespace

TEST_F(GainTunePage, DriveGainModeSelectsItemsTabAndInputs)
{
    open();
    // These first checks cover what opening alone brings in from the values of SetUp, before any
    // explicit refresh.
    EXPECT_EQ(page->edJR->text(), "4.0");
    EXPECT_EQ(page->edCmdResponse->text(), "33");
    EXPECT_EQ(page->edP2_126->text(), "44");
    EXPECT_TRUE(page->rbtP294U_1->isChecked());
    EXPECT_TRUE(host.saw("p2047 0"));
    struct Case {
        int mode;
        // Whether the drive's maximum for P2-32 is 6 (true) or 3 (false).
        bool mode56;
        // The item expected to be selected in the normal group and in the bandwidth group; -1
        // means none is.
        int normal, band;
        QWidget* QTabWidget_page;   // null: the tab stays as it was
        bool tab_bar;
    };
    // Mode 0 is selected in both groups; modes 5 and 6 are items 1 and 2 of the bandwidth group; 4
    // and 7 belong to neither. The order matters: 4 and 7 follow 6, so they must leave the
    // bandwidth tab in front. In the last case mode 5 still selects its item, but the normal tab
    // is shown because the bandwidth tab is not on offer.
    const Case cases[] = {
        {0, true, 0, 0, page->tbsNormal, true},      {2, true, 2, -1, page->tbsNormal, true},
        {6, true, -1, 2, page->tbsMode56, true},     {4, true, -1, -1, nullptr, true},
        {7, true, -1, -1, nullptr, true},            {5, true, -1, 1, page->tbsMode56, true},
        {3, true, 3, -1, page->tbsNormal, true},     {5, false, -1, 1, page->tbsNormal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.mode56 ? " with 5/6" : " without 5/6"));
        P2_032_Max(c.mode56 ? 6 : 3);
        set(2, 32, c.mode);
        // Taken before the refresh, as it is the expected tab where the case names none.
        QWidget* before = page->PageControl1->currentWidget();
        ASSERT_TRUE(page->Refresh_Page());
        EXPECT_EQ(page->radGrpP232GainMode->Item_Index(), c.normal);
        EXPECT_EQ(page->radgrpP232_Mode56->Item_Index(), c.band);
        EXPECT_EQ(page->PageControl1->currentWidget(), c.QTabWidget_page ? c.QTabWidget_page : before);
        // isVisibleTo asks whether the widget would show if the page did, so the result does not
        // depend on the state of the page's own window.
        EXPECT_EQ(page->PageControl1->tabBar()->isVisibleTo(page.get()), c.tab_bar);
        // The drive's mode is marked, the confirm button hidden while the choice is it.
        if (c.normal >= 0) {
            EXPECT_TRUE(page->radGrpP232GainMode->Item(c.normal)->text().endsWith("  (Now Mode)"));
            EXPECT_FALSE(page->bbChangeMode->isVisibleTo(page.get()));
        }
        // The two movable panels sit on the active tab.
        const bool band_tab = page->PageControl1->currentWidget() == page->tbsMode56;
        // There is one panel of each kind, moved between two docks, so its parent tells where it
        // is. A tab change that forgot one would leave it on the hidden tab.
        EXPECT_EQ(page->palP2_94->parentWidget(), band_tab ? page->palP2_94_Dock2 : page->palP2_94_Dock1);
        EXPECT_EQ(page->pnlP1_37->parentWidget(), band_tab ? page->palP1_37_Dock2 : page->palP1_37_Dock1);
    }
    // The inputs of mode 3 with two-dimensional control on.
    P2_032_Max(6);
    set(2, 32, 3);
    // The loop ended in mode 5 with a maximum of 3, so both were set back before this refresh.
    ASSERT_TRUE(page->Refresh_Page());
    EXPECT_TRUE(page->bbtnFreqResInc->isEnabled());
    EXPECT_TRUE(page->edCmdResponse->isEnabled());
    EXPECT_FALSE(page->bbCompute->isEnabled());
    EXPECT_FALSE(page->edP2_126->isEnabled());
    // A marked caption is not marked twice.
    page->UI_Update_Gain_Mode_Items(true);
    // The whole caption is compared, because a check of the ending alone would also pass with the
    // mark there twice.
    EXPECT_EQ(page->radGrpP232GainMode->Item(3)->text(), "Tuning Mode 3  (Now Mode)");
}

TEST_F(GainTunePage, LanguageChangeRecaptionsThePageFromItsOwnSection)
{
    // The file has to be in place before Init_INI_File reads it. The Host_Form section names two
    // of the page's controls on purpose: lbLevel, which the page's section captions too, and
    // Label3, which it does not.
    testsupport::write_bytes(folders.prog / "Language/Caption.ini",
                             "[Gain_Jog_Vel_F]\n"
                             "tbsMode56.Cap.0=Band tab\n"
                             "lbJR2.Cap.0=Ratio of inertia\n"
                             "lbLevel.Cap.0=Level of response\n"
                             "rbtP294U_1.Cap.0=Switched on\n"
                             "bbCompute.Cap.0=Propose\n"
                             "lbAxisStation.Cap.0=Pick the axis\n"
                             "btnOpenCtrlPanel.Cap.0=Estimate\n"
                             "ckbP2125_B3.Cap.0=Level limit bit\n"
                             "radGrpP232GainMode.Cap.0=Adjust mode\n"
                             "radGrpP232GainMode1.Cap.0=First mode\n"
                             "radGrpP232GainMode2.Cap.0=Second mode\n"
                             "[Host_Form]\n"
                             "lbLevel.Cap.0=Wrong section\n"
                             "Label3.Cap.0=Wrong section\n");
    testsupport::Ini_Tables_Scope tables;   // the tables loaded here go at the end
    IniCfg::Create_Locks();
    ASSERT_TRUE(IniCfg::Init_INI_File());
    IniCfg::Load_Language();

    open();   // the drive is in mode 1
    // The page was opened after the tables were loaded; the explicit call is the one made on a
    // change of language.
    ASSERT_TRUE(page->Lang_Update());
    EXPECT_EQ(page->PageControl1->tabText(page->PageControl1->indexOf(page->tbsMode56)), "Band tab");
    EXPECT_EQ(text(page->lbJR2), "Ratio of inertia");
    EXPECT_EQ(text(page->lbLevel), "Level of response");
    EXPECT_EQ(page->rbtP294U_1->text(), "Switched on");
    EXPECT_EQ(page->bbCompute->text(), "Propose");
    EXPECT_EQ(text(page->lbAxisStation), "Pick the axis");
    EXPECT_EQ(page->btnOpenCtrlPanel->text(), "Estimate");
    EXPECT_EQ(page->ckbP2125_B3->text(), "Level limit bit");
    EXPECT_EQ(page->radGrpP232GainMode->title(), "Adjust mode");
    // The drive's mode stays marked in the new caption; a control without an entry keeps its text.
    EXPECT_EQ(page->radGrpP232GainMode->Item(1)->text(), "First mode  (Now Mode)");
    // An item's entry is the group's name followed by the item's index, so radGrpP232GainMode2
    // belongs to Item(2). It gets no mark, as the drive is in mode 1.
    EXPECT_EQ(page->radGrpP232GainMode->Item(2)->text(), "Second mode");
    // Neither this button nor edBW has an entry in the page's section, so both show their built-in
    // text.
    EXPECT_EQ(page->bbChangeMode->text(), "Confirm");
    EXPECT_EQ(page->edBW->text(), "100");

    // A host captioning itself from its own section leaves the docked page's controls alone.
    QWidget outer;
    // The tag gives the plain widget a form name, as a real host would have.
    vcl::tag_form(&outer, "TForm", "Host_Form");
    // As a child of outer the page lies in the path of LoadCaption, which must stop at a nested
    // form instead of captioning its controls by name.
    page->setParent(&outer);
    IniCfg_Caption::LoadCaption(&outer, "Host_Form");
    // Taken out again before outer goes: a Qt parent deletes its children, and the unique_ptr
    // would then delete the page a second time.
    page->setParent(nullptr);
    EXPECT_EQ(text(page->lbLevel), "Level of response");
    // Label3 has an entry in the host's section alone, so a caption leaking in would show here
    // even if the page's own captions had been put back afterwards.
    EXPECT_EQ(text(page->Label3), "Takes effect at once");
}

TEST_F(GainTunePage, LevelStepsLimitsAndMarker)
{
    open(false);   // the dashboard's page: no host
    // The bar's place is fixed because the marker's position, checked further down, is worked out
    // from its left edge and width.
    page->ProgressBar_GainFrqRes->setGeometry(10, 0, 200, 20);
    struct Case {
        int level, limit;
        QPushButton* button;
        std::vector<std::string> written;
        int shown;
        const char* colour;
    };
    // A limit of 0 means none, leaving 50 as the top. Level 35 above a limit of 30 is brought down
    // to 30 on show but nothing is written. Going from 20 to 21 and from 1 to 0 is written. The
    // colour tells of the step, not the level: 0 is green when just reached and red when a further
    // step down is refused.
    const Case cases[] = {
        {50, 0, page->bbtnFreqResInc, {}, 50, "red"},
        {35, 30, page->bbtnFreqResInc, {}, 30, "red"},
        {20, 30, page->bbtnFreqResInc, {"2.031=21"}, 21, "green"},
        {0, 0, page->bbtnFreqResDec, {}, 0, "red"},
        {1, 0, page->bbtnFreqResDec, {"2.031=0"}, 0, "green"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.limit));
        set(2, 31, c.level);
        {
            std::lock_guard lk(drive.lock());
            // The simulated drive hands out the level limit as monitor value -127 of station 1.
            cmds.station_monitor[1][-127] = c.limit;
        }
        // The page draws from the stored drive panel, so the new level and limit have to be read
        // into it before the display is updated.
        ASSERT_TRUE(page->pGainJog->Read_Frequency_Response_Status(0));   // as the monitor does
        page->UI_Show_Frequency_Response_Level(true);
        // Drops the requests made so far, leaving the click's own writes to be compared.
        writes();
        as_user::click(c.button);
        EXPECT_EQ(writes(), c.written);
        EXPECT_EQ(text(page->stP231_Level_Val), std::to_string(c.shown));
        EXPECT_EQ(page->ProgressBar_GainFrqRes->value(), c.shown);
        // Entry 17 of axis 0 holds the response level; it has to follow the display, as the next
        // update draws from it.
        EXPECT_EQ(page->pGainJog->nDrivePanel[0][17].load(), c.shown);
        EXPECT_TRUE(page->stP231_Level_Val->styleSheet().contains(c.colour));
        EXPECT_EQ(page->parBar->isVisibleTo(page.get()), c.limit > 0);
    }
    // The marker of a limit of 25 on a bar 200 pixels wide at left 10.
    {
        std::lock_guard lk(drive.lock());
        cmds.station_monitor[1][-127] = 25;
    }
    ASSERT_TRUE(page->pGainJog->Read_Frequency_Response_Status(0));
    page->UI_Show_Frequency_Response_Level(true);
    // On a scale up to 50 the limit of 25 falls halfway along: 10 + 200 / 2 = 110, and the
    // marker's left edge is expected one pixel before that.
    EXPECT_EQ(page->parBar->x(), 109);
    EXPECT_EQ(text(page->lbFreqResUpLimit), "25");
    EXPECT_TRUE(page->ckbP2125_B3->isVisibleTo(page.get()));

    // A refused write: the drive panel keeps the drive's level, the pane shows why.
    set(2, 31, 10);
    // The limit is still 25, so a step from 10 to 11 is allowed and nothing but the refused write
    // can stop it.
    page->pGainJog->Read_Frequency_Response_Status(0);
    page->UI_Show_Frequency_Response_Level(true);
    // A register address is the group in the high byte and twice the index in the low one: 0x0200
    // + 62 = 0x023E. Naming function 0x10 refuses the write and leaves reads working.
    fault.fail_at(0x10, 0x0200 + 2 * 31);
    ui.pane.clear();
    as_user::click(page->bbtnFreqResInc);
    fault.clear();
    EXPECT_EQ(get(2, 31), 10);
    EXPECT_EQ(page->pGainJog->nDrivePanel[0][17].load(), 10);
    EXPECT_EQ(page->ProgressBar_GainFrqRes->value(), 10);
    ASSERT_FALSE(ui.pane.empty());
    EXPECT_NE(ui.pane.back().find("Write P2-31 Error"), std::string::npos);
    // The flag is static and so outlives the page; left set after a failure, it would carry over
    // to later steps and pages.
    EXPECT_FALSE(TScope_Page_GainTune_F::bInFreqResInc);
    // The lock is free again (the monitor thread would take it).
    std::thread other([&] {
        // Tried from a second thread, since a lock still held by this one could not be tested from
        // here: a recursive lock would simply let its owner in again.
        ASSERT_TRUE(page->pGainJog->csLock.try_lock());
        page->pGainJog->csLock.unlock();
    });
    other.join();
}

TEST_F(GainTunePage, InertiaRatioWriteAndRange)
{
    set(2, 32, 2);
    open();
    // The write button is offered in mode 2, which the test set before opening.
    ASSERT_TRUE(page->btnWriteJR->isVisibleTo(page.get()));
    struct Case {
        const char* text;
        const char* written;   // null: refused
        const char* message;
    };
    // The typed ratio is held against 0 to 200 and then rounded to tenths: 0.04 is 0.4 tenths and
    // becomes 0, 0.05 is 0.5 and becomes 1. 200.05 is refused although it is less than a tenth too
    // high. "nan" would pass as a floating-point number and escape plain range comparisons, so it
    // has to be refused as bad input.
    const Case cases[] = {
        {"200", "1.037=2000", nullptr},      {"200.05", nullptr, "P1-37 Inertia Ratio: 0~200"},
        {"0.04", "1.037=0", nullptr},        {"0.05", "1.037=1", nullptr},
        {"nan", nullptr, "Input error! nan"}, {"-1", nullptr, "P1-37 Inertia Ratio: 0~200"},
        {"abc", nullptr, "Input error! abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writes();
        ui.messages.clear();
        ASSERT_TRUE(as_user::type_into(page->edJR, c.text));
        as_user::click(page->btnWriteJR);
        // Kept in a variable because writes() empties the log and a second call would find
        // nothing.
        const auto w = writes();
        if (c.written) {
            EXPECT_EQ(w, std::vector<std::string>{c.written});
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_TRUE(page->imgDnJROk->isVisibleTo(page.get()));
        } else {
            EXPECT_TRUE(w.empty());
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0], c.message);
            // The tick of the accepted 200 must be gone after the refused 200.05 that follows it,
            // or it would vouch for a value never sent.
            EXPECT_FALSE(page->imgDnJROk->isVisibleTo(page.get()));
        }
    }
}

TEST_F(GainTunePage, ComputeProposesOnlyFromAcceptedInputs)
{
    set(2, 32, 0);
    open();
    ASSERT_TRUE(page->bbCompute->isEnabled());
    // One value of the user's panel serves as the witness: it must stay the same through the
    // refused inputs and change with the accepted one.
    const int32_t before = page->pGainJog->nUserPanel[0][4].load();
    struct Case {
        const char* bw;
        const char* jr;
        bool linear;
        const char* message;   // null: computed
    };
    // 0 and 1301 lie outside the bandwidth range, the empty text is no number, and 99999999999
    // does not fit in 32 bits, so it must not wrap round into a valid value. The remaining rows
    // keep a good bandwidth of 100 and spoil the ratio.
    const Case cases[] = {
        {"0", "4", false, "Bandwidth out of range!"},
        {"1301", "4", false, "Bandwidth out of range!"},
        {"", "4", false, "Bandwidth out of range!"},
        {"99999999999", "4", false, "Bandwidth out of range!"},
        {"100", "201", false, "JR out of range!"},
        {"100", "nan", false, "Input error! nan"},
        {"100", "-0.1", false, "JR out of range!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bw) + " " + c.jr);
        ui.messages.clear();
        host.calls.clear();
        ASSERT_TRUE(as_user::type_into(page->edBW, c.bw));
        ASSERT_TRUE(as_user::type_into(page->edJR, c.jr));
        as_user::click(page->bbCompute);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], c.message);
        EXPECT_EQ(page->edBW->text(), c.bw) << "the rejected input stays";
        EXPECT_EQ(page->pGainJog->nUserPanel[0][4].load(), before);
        EXPECT_FALSE(host.saw("user panel"));
    }
    ui.messages.clear();
    ASSERT_TRUE(as_user::type_into(page->edBW, "200"));
    ASSERT_TRUE(as_user::type_into(page->edJR, "3"));
    as_user::click(page->bbCompute);
    // The streamed message is evaluated when the check fails, and then the list is not empty; on
    // success messages[0] is not touched.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages[0];
    EXPECT_TRUE(host.saw("user panel"));
    EXPECT_NE(page->pGainJog->nUserPanel[0][4].load(), before);
    EXPECT_EQ(page->nAxis, 0);
    EXPECT_EQ(page->pGainJog->nOffline_BW[0], 200);
    // A linear motor takes a JR of 1000 for the computation, the write refuses it.
    DEV_INF inf = dev.DevInf;
    // This value makes the device count as a linear motor, for which the limit of 200 on the ratio
    // does not apply to the computation.
    inf.nRL = 2;
    dev.SetDevInf(inf);
    ui.messages.clear();
    ASSERT_TRUE(as_user::type_into(page->edJR, "1000"));
    as_user::click(page->bbCompute);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages[0];
    EXPECT_DOUBLE_EQ(page->pGainJog->dOffline_JR[0], 1000);
}

TEST_F(GainTunePage, TwoDimControlDigitWritesOrGoesBackToTheDrive)
{
    set(2, 32, 3);
    set(0, 46, 2);   // servo on
    open();
    ASSERT_TRUE(page->rbtP294U_1->isChecked());
    // Enabled by hand, so that the click reaches the page's handler and its own check of the servo
    // state is tested, whatever the button's state was.
    page->rbtP294U_0->setEnabled(true);
    writes();
    ui.messages.clear();
    as_user::click(page->rbtP294U_0);
    EXPECT_TRUE(writes().empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Can't set this parameter when Servo ON!");
    EXPECT_TRUE(page->rbtP294U_1->isChecked()) << "the drive's digit";
    // Besides the button, the flag and the items that depend on it must be as before; mode 3 stays
    // selectable because two-dimensional control is still on.
    EXPECT_TRUE(page->bTwo_Dim_Control);
    EXPECT_TRUE(page->radGrpP232GainMode->Item(3)->isEnabled());

    set(0, 46, 0);
    // With the servo off the page has to look at the drive again before it offers the button.
    page->Check_P2_94_Editable();
    ASSERT_TRUE(page->rbtP294U_0->isEnabled());
    fault.fail_at(0x10, 0x0200 + 2 * 94);
    ui.messages.clear();
    as_user::click(page->rbtP294U_0);
    fault.clear();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Wirte P2.94.U failed!");
    EXPECT_TRUE(page->rbtP294U_1->isChecked());
    EXPECT_EQ(get(2, 94), 0x1005);

    host.calls.clear();
    ui.messages.clear();
    // The same click as before with nothing in its way: the refusal must not have left the page
    // unable to try again.
    as_user::click(page->rbtP294U_0);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(get(2, 94), 0x0005) << "the other digits kept";
    EXPECT_FALSE(page->bTwo_Dim_Control);
    // Mode 3 needs two-dimensional control, so its item is closed. The drive itself is still in
    // mode 3, which is why the hint appears.
    EXPECT_FALSE(page->radGrpP232GainMode->Item(3)->isEnabled());
    EXPECT_TRUE(host.saw("grey"));
    EXPECT_TRUE(page->BalloonHint1->isVisible()) << "mode 3 without two-dimensional control";
    // A frameless tip of its own that goes once its 8 seconds have run out.
    EXPECT_TRUE(page->BalloonHint1->isWindow());
    EXPECT_TRUE(page->BalloonHint1->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(page->BalloonHint1->windowType(), Qt::ToolTip);
    ASSERT_TRUE(page->BalloonHint1_Timer->isActive());
    EXPECT_EQ(page->BalloonHint1_Timer->interval(), 8000);
    EXPECT_TRUE(page->BalloonHint1_Timer->isSingleShot());
    // A new interval on a running timer restarts it, so it fires in the next rounds of the event
    // loop. The loop below is bounded, so a tip that never goes fails the test instead of hanging
    // it.
    page->BalloonHint1_Timer->setInterval(0);   // the test lets the time run out at once
    for (int i = 0; i < 100 && page->BalloonHint1->isVisible(); ++i) QApplication::processEvents();
    EXPECT_FALSE(page->BalloonHint1->isVisible());
}

TEST_F(GainTunePage, LevelLimitBitKeepsOtherBitsAndAFailureRestoresTheBox)
{
    set(2, 32, 1);
    {
        std::lock_guard lk(drive.lock());
        // The box for the limit bit is shown while there is a level limit, so one is set before
        // the page reads its status.
        cmds.station_monitor[1][-127] = 30;
    }
    open();
    page->pGainJog->Read_Frequency_Response_Status(0);
    page->UI_Show_Frequency_Response_Level(true);
    ASSERT_TRUE(page->ckbP2125_B3->isVisibleTo(page.get()));
    EXPECT_FALSE(page->ckbP2125_B3->isChecked());
    as_user::click(page->ckbP2125_B3);
    // Bit 3 is worth 8: 0x31 + 8 = 0x39, and the second click takes it off again.
    EXPECT_EQ(get(2, 125), 0x39);
    as_user::click(page->ckbP2125_B3);
    EXPECT_EQ(get(2, 125), 0x31);

    struct Case {
        uint8_t function;
        const char* message;
    };
    // The change reads the parameter, alters one bit and writes it back, so each half is refused
    // in turn. Either way the box must return to unchecked, as the drive's bit never changed.
    for (const Case& c : {Case{0x03, "Read P2.125 failed! :"}, Case{0x10, "Write P2.125 failed! :"}}) {
        fault.fail_at(c.function, 0x0200 + 2 * 125);
        ui.messages.clear();
        as_user::click(page->ckbP2125_B3);
        fault.clear();
        ASSERT_EQ(ui.messages.size(), 1u);
        // A search from position 0 that gives 0 means the message begins with this text; what
        // follows the colon is left open.
        EXPECT_EQ(ui.messages[0].rfind(c.message, 0), 0u) << ui.messages[0];
        EXPECT_FALSE(page->ckbP2125_B3->isChecked());
        EXPECT_EQ(get(2, 125), 0x31);
    }
}

TEST_F(GainTunePage, ChosenModeIsConfirmedToTheDrive)
{
    set(2, 32, 1);
    open();
    // Choosing an item shows that mode's fields at once; the drive's mode changes with the confirm
    // button.
    as_user::click(page->radGrpP232GainMode->Item(2));
    EXPECT_TRUE(host.saw("fields 2"));
    ASSERT_TRUE(page->bbChangeMode->isVisibleTo(page.get()));
    writes();
    as_user::click(page->bbChangeMode);
    // The confirmation is a single write of P2-32; one to any other parameter would make the lists
    // differ.
    EXPECT_EQ(writes(), std::vector<std::string>{"2.032=2"});
    EXPECT_FALSE(page->bbChangeMode->isVisibleTo(page.get()));
    EXPECT_TRUE(host.saw("mode 2"));
    EXPECT_EQ(page->radGrpP232GainMode->Item(2)->text(), "Tuning Mode 2  (Now Mode)");
    // The mark has to leave the old mode as well as appear on the new one.
    EXPECT_EQ(page->radGrpP232GainMode->Item(1)->text(), "Tuning Mode 1");

    // On the bandwidth tab; a refused write keeps the button.
    ASSERT_TRUE(as_user::choose_tab(page->PageControl1->tabBar(), page->PageControl1->tabText(page->PageControl1->indexOf(page->tbsMode56))));
    // Item 2 of this group is mode 6, not mode 2, which the drive is in, so the dock's confirm
    // button has to appear.
    as_user::click(page->radgrpP232_Mode56->Item(2));
    ASSERT_TRUE(page->bbChangeMode_Dock2->isVisibleTo(page.get()));
    // 2 * 32 = 64 gives the address 0x0240; the mode can still be read while its write is refused.
    fault.fail_at(0x10, 0x0200 + 2 * 32);
    ui.messages.clear();
    as_user::click(page->bbChangeMode_Dock2);
    fault.clear();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Write P2-32 = 0 Error");
    EXPECT_EQ(get(2, 32), 2);
    // The button is clicked a second time without choosing the item again, so the choice must have
    // survived the refusal.
    as_user::click(page->bbChangeMode_Dock2);
    EXPECT_EQ(get(2, 32), 6);
    // Mode 6 has no item in the normal group, so nothing may stay selected there.
    EXPECT_EQ(page->radGrpP232GainMode->Item_Index(), -1);
    EXPECT_TRUE(host.saw("mode 6"));
}

TEST_F(GainTunePage, TavGenerationLayout)
{
    // Set before open(), because the page builds its layout from this number.
    dev.Spec_Tune.nGain_Spec_ID = 110120;
    set(2, 32, 0);
    open();
    // The usual layout has an item 3; this one stops at three items, 0 to 2, with captions of its
    // own.
    EXPECT_EQ(page->radGrpP232GainMode->Count(), 3);
    EXPECT_TRUE(page->radGrpP232GainMode->Item(0)->text().startsWith("Mode[0]"));
    EXPECT_FALSE(page->PageControl1->tabBar()->isVisibleTo(page.get()));
    EXPECT_FALSE(page->pnlP2_31->isVisibleTo(page.get()));
    EXPECT_FALSE(page->pnlP2_89->isVisibleTo(page.get()));
    EXPECT_FALSE(page->palP2_94_Dock1->isVisibleTo(page.get()));
    EXPECT_TRUE(page->palRigid->isVisibleTo(page.get()));
    EXPECT_TRUE(page->cbxRigid->isEnabled());
    EXPECT_TRUE(page->bbCompute->isEnabled());
    // The choice alone, without confirming, closes the computation and the rigidity box, while the
    // inertia ratio stays open for input.
    as_user::click(page->radGrpP232GainMode->Item(1));
    EXPECT_FALSE(page->bbCompute->isEnabled());
    EXPECT_FALSE(page->cbxRigid->isEnabled());
    EXPECT_TRUE(page->edJR->isEnabled());
}

namespace {

// The page where a person meets it, docked in the gain window: the program as it starts,
// the device in its project on line to the simulated drive, the gain window opened from the
// tree's gain node.
class GainTunePageInWindow : public App_Fixture {
protected:
    void SetUp() override
    {
        // Comes first, as it sets up the main window that the next lines use.
        App_Fixture::SetUp();
        // The main window's periodic status scan is switched off, so that it does not run between
        // the steps of a test.
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        // Messages go to the recorder from here on; the failure texts of the test take the last
        // one from it.
        platform::set_ui(&rec);
        Main_F->show();
        {
            std::lock_guard lk(drive.lock());
            tuning.next = &cmds;
            drive.model().hook = &tuning;
            drive.model().set_param(1, 2, 32, 0);   // manual: the estimation is offered
            drive.model().set_param(1, 1, 37, 40);
        }
        // The data set the gain window takes its first values and ranges from.
        auto* u = new CParaM_MUnit(&ds);
        u->nStationID = 0;
        // Groups 0 to 6 with 128 parameters each; the capacities have to be set before a parameter
        // is fetched by group and index.
        u->Setup_Group_Size(7, 0);
        for (int g = 0; g < 7; ++g) u->Setup_Group_Capacity(g, 128);
        ds.ModuleList.push_back(u);
        // Groups 1 and 2 get a range of -100000 to 100000, wide enough for the values the drive
        // holds here.
        for (int g = 1; g <= 2; ++g)
            for (int i = 0; i < 128; ++i) u->Get_Para_By_GPID(g, i)->Update_Cofig(100000, -100000, 0);
        dev.Set_ParaM_Worker(&ds);
        dev.Cfg_Fmt_Ver = 3;
        Register_Built_In_Forms();
        dev.Set_Form_Registry(&registry);
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kTunePagePort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        BASE_COMM& link = *dev.Get_Comm();
        link.ComInf.nPort = kTunePagePort;
        link.ComInf.nBaud = 5;
        link.ComInf.nPtrl = 6;
        ASSERT_TRUE(link.InitCom(kTunePagePort, 5, 6));
        DEV_INF read;
        // Here the device information is read from the drive, as the program does it, and not
        // filled in by hand as in GainTunePage.
        ASSERT_TRUE(dev.CMD_Read_DEV_INF(0, read)) << dev.Get_Last_Error();
        dev.SetDevInf(read);
        // The tree shows the adjust folder with the gain and the inertia nodes.
        dev.SW_GAIN_TUNE_NODE = 3;
        dev.SW_TUNE_MAIN_NODE = true;
        dev.SW_GAIN_INERTIA_NODE = true;
        // The project gets a pointer to a member of the fixture; TearDown has to take the device
        // out again before it is destroyed.
        currentProject->DevVector.push_back(&dev);
        ProjectTree_F->ReconstructTreeView();
    }
    void TearDown() override
    {
        registry.Close(Device_Form_Kind::GainControl);
        // The QPointer turns null when the window is deleted, so a window already gone is not
        // closed twice.
        if (gain) gain->close();
        // Windows that delete themselves on close do so through a posted event. It is run now,
        // while the device they point to still exists.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The fixture owns the device, and the next test must not find it selected.
        ui_test::Leave_Project(&dev);
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        dev.Set_ParaM_Worker(nullptr);
        drive.stop();
        platform::unregister_port_path(kTunePagePort);
        App_Fixture::TearDown();
    }
    // The frame of a window of the work area minimised by its title bar's button.
    static void Minimise_Frame(QMdiSubWindow* frame)
    {
        // A failed ASSERT returns from this helper alone, so the caller wraps it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_NE(frame, nullptr) << "the window has no frame in the work area";
        QStyleOptionTitleBar opt;
        opt.initFrom(frame);
        opt.subControls = QStyle::SC_All;
        // The style lays out the title bar buttons from the flags and the state, so the option has
        // to match the frame or the rectangle would be that of another button.
        opt.titleBarFlags = frame->windowFlags();
        opt.titleBarState = frame->windowState();
        // The title bar lies inside the frame's border, as the frame lays it out.
        const int border = 4;
        // Only as wide as the space inside the border: a frame of 400 pixels gives 400 - 2 * 4 =
        // 392, starting at 4.
        opt.rect = QRect(border, border, frame->width() - 2 * border,
                         frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, frame));
        const QRect min = frame->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarMinButton, frame);
        ASSERT_FALSE(min.isEmpty()) << "the frame shows no minimise button";
        // The hand comes onto the button before it presses it (the frame marks the button
        // the pointer rests on, and a press acts on the marked one).
        ASSERT_TRUE(as_user::hover(frame, min.center()));
        ASSERT_TRUE(as_user::click(frame, min.center()));
        // The change of state is waited for, because the caller goes on to rely on the frame being
        // minimised.
        ASSERT_TRUE(as_user::wait_until([&] { return frame->isMinimized(); }));
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    sim::Sim_Commands cmds;
    sim::Sim_Tuning tuning{&cmds};
    CParaM_Worker ds;
    Device dev;
    Qt_Form_Registry registry{dev};
    QPointer<TGain_Mode_UI_F> gain;
};

} // namespace

TEST_F(GainTunePageInWindow, InertiaButtonShowsTheDevicesOwnPanelModallyOpeningOrRestoringIt)
{
    ASSERT_TRUE(ui_test::Click_Adjust_Node(&dev, "Gain Tuning"));
    gain = TGain_Mode_UI_F::Of_Device(&dev);
    ASSERT_FALSE(gain.isNull()) << (rec.messages.empty() ? "" : rec.messages.back());
    TScope_Page_GainTune_F* page = gain->pGainTunePage;
    // The button opens once the page knows the drive's mode, so the test waits for it.
    ASSERT_TRUE(as_user::wait_until([&] { return page->btnOpenCtrlPanel->isEnabled(); }));
    // The first pass has the button create the panel. The dialog is closed at its end, so the
    // second can start from a panel opened through the tree.
    for (const bool already_open : {false, true}) {
        SCOPED_TRACE(already_open ? "the tree's panel, minimised" : "no panel yet");
        QPointer<QWidget> before;
        if (already_open) {
            ASSERT_TRUE(ui_test::Click_Adjust_Node(&dev, "Inertia Evaluation"));
            before = registry.Window(Device_Form_Kind::GainControl);
            ASSERT_FALSE(before.isNull()) << (rec.messages.empty() ? "" : rec.messages.back());
            // The work area wraps the panel in a frame, its parent widget, and it is the frame
            // that gets minimised.
            ASSERT_NO_FATAL_FAILURE(Minimise_Frame(qobject_cast<QMdiSubWindow*>(before->parentWidget())));
            // The gain window brought back to the front by its tab.
            ASSERT_TRUE(ui_test::Choose_Window_Tab(gain));
        }
        bool shown = false;
        {
            testsupport::Scripted_Prompt script;
            // The reaction is set up before the click, because the click does not return until the
            // modal dialog has been closed.
            script.expect_dialog("GainControl_F", [&](QDialog& d) {
                // If no dialog came up, the checks in here would never run and the test would pass
                // empty; the flag is checked after the click.
                shown = true;
                // The registry's kind-0 panel, which the tree's node and Is_Open see.
                EXPECT_EQ(registry.Window(Device_Form_Kind::GainControl), &d);
                EXPECT_EQ(static_cast<TGainControl_F&>(d).nOpenKind, 0);
                if (already_open) {
                    // The very same object, so the minimised panel was restored and no second one
                    // was made.
                    EXPECT_EQ(&d, before.data());
                }
                EXPECT_FALSE(d.isMinimized());
                // Nor is the frame it shows in, in the work area.
                auto* frame = qobject_cast<QMdiSubWindow*>(d.parentWidget());
                ASSERT_NE(frame, nullptr) << "the panel shows outside the work area";
                EXPECT_FALSE(frame->isMinimized());
                EXPECT_TRUE(frame->isVisible());
                // Ends the modal dialog and lets the click below return.
                d.reject();
            });
            // The page may be taller than its view in the gain window, and a click at a point out
            // of sight would not reach the button.
            ASSERT_TRUE(as_user::scroll_into_view(page->btnOpenCtrlPanel));
            ASSERT_TRUE(as_user::click(page->btnOpenCtrlPanel));
        }
        EXPECT_TRUE(shown);
        // Gives the close the chance to finish in the event loop before the registry is asked.
        QApplication::processEvents();
        EXPECT_FALSE(registry.Is_Open(Device_Form_Kind::GainControl)) << "its close makes the registry forget it";
    }
}
