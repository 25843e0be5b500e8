// The status monitor window on an offscreen display, opened by the device's monitor node
// in the project tree, against the simulated drive on a pseudo-terminal: the selection page's
// panel heights and the grid's columns, the drive's values drawn by the running monitor
// thread, the posted values with their markers and hexadecimal column, the scope's
// notice, deactivation, Apply into APP.ini (read back by Python's configparser), the
// mapping and status writes that write nothing when a row fails, and quick setups picked
// and answered Yes or No.
#include "Communication/BASE_COMM.h"
#include "app/IniCfg.h"
#include "device/Device.h"
#include "device/Qt_Form_Registry.h"
#include "platform/AppPaths.h"
#include "platform/MessageTarget.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/App_Fixture.h"
#include "tests/ui/Device_Node_Steps.h"
#include "tests/ui/Ui_Waits.h"
#include "tests/ui/support/As_User.h"
#include "tools/TMonState_F.h"
#include "device/TMonThread.h"
#include "tools/TMon_Item_Frames.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using testsupport::Scripted_Prompt;

namespace {
// The window's lower panels lie below its scrolled view: a person scrolls to a button, then
// clicks it.
bool press(QWidget* b)
{
    return as_user::scroll_into_view(b) && as_user::click(b);
}

// A row of the selection page ticked or cleared by its check box, scrolled to first.
bool select_row(TMon_Item_Frame* f, bool on = true)
{
    return as_user::scroll_into_view(f->ckbSel) && as_user::tick(f->ckbSel, on);
}

// A mapping row pointed at P<hi_group>-<hi_index> / P<lo_group>-<lo_index>: the person types
// each group, then its index, into the row's editable choosers (a group typed refills its
// index list).
bool map_row_to(TMon_MapPara_Item_Frame* f, int hi_group, int hi_index, int lo_group, int lo_index)
{
    for (auto [box, v] : {std::pair{f->cmbGID_H, hi_group}, std::pair{f->cmbPID_H, hi_index},
                          std::pair{f->cmbGID_L, lo_group}, std::pair{f->cmbPID_L, lo_index}})
        if (!as_user::scroll_into_view(box) || !as_user::type_into(box, QString::number(v))) return false;
    return true;
}

// A quick setup picked from the list by its name (picking the shown one again brings it back).
bool pick_quick_setup(TMonState_F* w, const QString& name)
{
    return as_user::scroll_into_view(w->cbxMonQuickList) && as_user::choose(w->cbxMonQuickList, name);
}


constexpr int kMonPort = 978;

struct Mon_Write {
    int index;   // group 0
    int32_t value;
    bool operator==(const Mon_Write&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Mon_Write& w) { return o << "{P0-" << w.index << " = " << w.value << "}"; }

class MonStateWindow : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&rec);
        Main_F->show();
    }
    void Attach(sim::Profile profile)
    {
        drive.model().hook = &cmds;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, profile, 1);
            drive.model().set_param(1, -2, 1, 0x0304);   // four visible groups
            cmds.group_capacity = {{0, 90}, {1, 80}, {2, 70}, {3, 60}};
        }
        // The shipped field descriptions: the status rows' list of monitor items.
        std::filesystem::create_directories(prog / "Data");
        std::filesystem::copy(std::filesystem::path(VADOZ_BIN_DIR) / "Data" / "PFDD", prog / "Data" / "PFDD",
                              std::filesystem::copy_options::recursive);
        dev.Set_Form_Registry(&registry);
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kMonPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        BASE_COMM& link = *dev.Get_Comm();
        link.ComInf.nPort = kMonPort;
        ASSERT_TRUE(link.InitCom(kMonPort, 5, 6));
        DEV_INF inf;
        ASSERT_TRUE(dev.CMD_Read_DEV_INF(0, inf)) << dev.Get_Last_Error();
        dev.DevInf = inf;
        for (auto& e : Mon_Item_Table()) e.bUsed = false;
        // The device's model offers the monitor node.
        dev.SW_MONITOR_NODE = true;
        ui_test::Show_In_Project(&dev);
    }
    void TearDown() override
    {
        ui_test::Leave_Project(&dev);
        if (w) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (auto* t = dev.Get_Mon_Thread()) {
            t->Set_Run_State(TMonThread::kStop);
            t->wait_idle(5000);
        }
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kMonPort);
        for (size_t i = 0; i < Mon_Item_Table().size(); ++i) Mon_Item_Table()[i].bUsed = i < MON_DEFAULT_ITEMS;
        TMonState_F::nLastMarkerRow = -1;
        platform::set_ui(&ui);
        App_Fixture::TearDown();
    }
    // Opened as a person opens it, by the device's "Status Monitor" node in the project tree;
    // the program activates the window it shows once the tree's change is done.
    void open()
    {
        ASSERT_TRUE(ui_test::Click_Device_Node(&dev, "Status Monitor"));
        w = TMonState_F::Of_Device(&dev);
        ASSERT_FALSE(w.isNull()) << (rec.messages.empty() ? "" : rec.messages.back());
        // Activated as it came up: its title names the device.
        EXPECT_TRUE(w->windowTitle().endsWith(QString::fromStdString(dev.Get_Dev_Title_Text())))
            << w->windowTitle().toStdString();
        // The user works on the selection page; the value grid is read as it stands.
        ASSERT_TRUE(as_user::choose_tab(w->pcMonSet->tabBar(), w->pcMonSet->tabText(w->pcMonSet->indexOf(w->tsSelItem))));
        QApplication::processEvents();
        drive.clear_log();
    }
    // The group-0 parameter writes of axis 0 the drive has seen since the last call.
    std::vector<Mon_Write> writes()
    {
        std::vector<Mon_Write> out;
        for (const auto& r : drive.requests()) {
            const auto& p = r.pdu;
            if (p.size() >= 11 && p[1] == 0x10) {
                const int reg = p[2] << 8 | p[3];
                const int32_t v = int32_t(uint32_t(p[7] << 8 | p[8]) | uint32_t(p[9] << 8 | p[10]) << 16);
                if (reg < 0x100) out.push_back({reg / 2, v});
            }
        }
        drive.clear_log();
        return out;
    }
    void set_para(int index, int32_t v)
    {
        std::lock_guard lk(drive.lock());
        sim::set_axis_param(drive.model(), 1, 0, 0, index, v);
    }
    int32_t para(int index)
    {
        std::lock_guard lk(drive.lock());
        return sim::axis_param(drive.model(), 1, 0, 0, index);
    }
    QString cell(int r, int c) const
    {
        auto* it = w->sgMon->item(r, c);
        return it ? it->text() : QString();
    }
    void post(int kind, int axis, int position, int32_t value)
    {
        platform::post(w->Handle(), WM_MON_THREAD, uintptr_t(kind) << 16 | uintptr_t(axis) << 8 | uintptr_t(position),
                       intptr_t(value));
    }
    // Only the given plain rows ticked and applied.
    void apply_only(std::initializer_list<int> rows)
    {
        press(w->cbCanAll);
        for (size_t i = 0; i < w->vNormalFrames.size(); ++i)
            ASSERT_TRUE(select_row(w->vNormalFrames[i], std::find(rows.begin(), rows.end(), int(i)) != rows.end()));
        press(w->btOkChange);
    }
    bool pane_has(const std::string& text)
    {
        for (const auto& l : rec.pane_lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    Device dev;
    Qt_Form_Registry registry{dev};
    QPointer<TMonState_F> w;
};

} // namespace

namespace {
struct Mon_Layout_Case {
    sim::Profile profile;
    double scale;
    int plain, mapping, status, columns;
    const char* last_heading;
};
} // namespace

// The panels' heights follow the display scale (fractions dropped); one decimal and one
// hexadecimal column per axis.
class MonStateLayout : public MonStateWindow, public ::testing::WithParamInterface<Mon_Layout_Case> {};

TEST_P(MonStateLayout, PanelHeightsFollowTheScaleAndTheGridHasTwoColumnsPerAxis)
{
    const Mon_Layout_Case& c = GetParam();
    rec.scale = c.scale;
    Attach(c.profile);
    open();
    EXPECT_EQ(w->vNormalFrames.size(), 21u);
    EXPECT_EQ(w->vMapParFrames.size(), 8u);
    EXPECT_EQ(w->vMonParFrames.size(), 5u);
    EXPECT_EQ(w->CategoryPanel1->height(), c.plain);
    EXPECT_EQ(w->CategoryPanel2->height(), c.mapping);
    EXPECT_EQ(w->CategoryPanel3->height(), c.status);
    EXPECT_EQ(w->sgMon->columnCount(), c.columns);
    EXPECT_EQ(cell(0, c.columns - 1).toStdString(), c.last_heading);
    // The 21 plain items are ticked at first; with nothing ticked, the header and one
    // empty row.
    EXPECT_EQ(w->sgMon->rowCount(), 23);
    press(w->cbCanAll);
    press(w->btOkChange);
    EXPECT_EQ(w->sgMon->rowCount(), 2);
    // The mapping rows choose among the drive's visible groups.
    EXPECT_EQ(w->vMapParFrames[0]->cmbGID_H->count(), 4);
}

// Every heading of the value grid is read whole on the Monitor page as the window opens:
// the value columns lie inside the grid's width (the caption column gives way), or, with
// more axes than the width holds, the grid scrolls sideways to them.
TEST_P(MonStateLayout, EveryHeadingOfTheValueGridIsReadWhole)
{
    const Mon_Layout_Case& c = GetParam();
    rec.scale = c.scale;
    Attach(c.profile);
    open();
    ASSERT_TRUE(as_user::choose_tab(w->pcMonSet->tabBar(), w->pcMonSet->tabText(w->pcMonSet->indexOf(w->tsItemShow))));
    as_user::detail::lay_out();
    QTableWidget* grid = w->sgMon;
    QScrollBar* sideways = grid->horizontalScrollBar();
    for (int col = 2; col < grid->columnCount(); ++col) {
        const QString heading = cell(0, col);
        SCOPED_TRACE(heading.toStdString());
        const QModelIndex at = grid->model()->index(0, col);
        // A person scrolls right, by the scroll bar's arrow, until the column shows.
        for (int clicks = 0; clicks < 200 && !grid->viewport()->rect().contains(grid->visualRect(at)); ++clicks) {
            ASSERT_TRUE(sideways->isVisible()) << "the column lies beyond the grid's right edge, out of reach";
            ASSERT_TRUE(as_user::click(sideways, QPoint(sideways->width() - 4, sideways->height() / 2)));
        }
        const QRect r = grid->visualRect(at);
        EXPECT_TRUE(grid->viewport()->rect().contains(r))
            << "the column at " << r.x() << ".." << r.right() << " is cut by the grid's width " << grid->viewport()->width();
        EXPECT_LE(grid->fontMetrics().horizontalAdvance(heading) + 6, r.width()) << "the heading is cut short";
        EXPECT_TRUE(as_user::sees(w, heading));
    }
}

INSTANTIATE_TEST_SUITE_P(ScaleAndAxes, MonStateLayout,
                         ::testing::Values(Mon_Layout_Case{sim::Profile::Tav, 1.0, 513, 242, 173, 4, "[X] Hexadecimal"},
                                           Mon_Layout_Case{sim::Profile::Vez, 1.5, 769, 363, 259, 8, "[Z] Hexadecimal"}));

TEST_F(MonStateWindow, RunDrawsTheDrivesValuesUntilStop)
{
    Attach(sim::Profile::Tav);
    const CMonItemSel& item0 = Mon_Item_Table()[0];
    {
        std::lock_guard lk(drive.lock());
        cmds.axis_monitor[{1, 0}] = {{item0.nIdx, 12345}};
    }
    open();
    apply_only({0});
    ASSERT_EQ(w->sgMon->rowCount(), 3);
    EXPECT_EQ(cell(1, 1).toStdString(), w->MonInf.Get_Item_Text(0, 0));
    press(w->bbStop);
    EXPECT_EQ(w->bbStop->text(), "Stop");
    ASSERT_TRUE(ui_test::until([&] { return !cell(1, 2).isEmpty(); }));
    char expect[64];
    std::snprintf(expect, sizeof expect, item0.strFormat.c_str(), 12345.0 * double(item0.fScale));
    EXPECT_EQ(cell(1, 2).toStdString(), expect);
    EXPECT_EQ(cell(1, 3), "0x00003039");
    press(w->bbStop);
    ASSERT_TRUE(ui_test::until([&] { return w->bbStop->text() == "Run"; }));
    EXPECT_TRUE(pane_has("MON_WH_STOP: (1)"));
    EXPECT_TRUE(pane_has("MON_WH_STOP: (2)"));
    EXPECT_EQ(w->nLampColour, 0x00FFFFu);
    EXPECT_EQ(w->bbStop->property("ImageIndex").toInt(), 8);
}

// The load inertia ratio comes from the drive in tenths, as P1.037 holds it, and is shown
// unscaled: its caption in the shipped language file names that unit, so the 10 of an
// inertia ratio of 1.0 reads as ten tenths, not ten times.
TEST_F(MonStateWindow, TheInertiaRatioRowNamesItsTenths)
{
    Attach(sim::Profile::Tav);
    const CMonItemSel& ratio = Mon_Item_Table()[15];
    ASSERT_EQ(ratio.nIdx, 15);
    {
        std::lock_guard lk(drive.lock());
        cmds.axis_monitor[{1, 0}] = {{ratio.nIdx, 10}};
    }
    open();
    apply_only({15});
    ASSERT_EQ(w->sgMon->rowCount(), 3);
    press(w->bbStop);
    ASSERT_TRUE(ui_test::until([&] { return !cell(1, 2).isEmpty(); }));
    // Read on the Monitor page, as a person reads the row.
    ASSERT_TRUE(as_user::choose_tab(w->pcMonSet->tabBar(), w->pcMonSet->tabText(w->pcMonSet->indexOf(w->tsItemShow))));
    EXPECT_TRUE(as_user::sees(w, "[15]Load inertia ratio (x 0.1)"));
    EXPECT_EQ(cell(1, 1).toStdString(), "[15]Load inertia ratio (x 0.1)");
    EXPECT_EQ(cell(1, 2).toStdString(), "10");
    press(w->bbStop);
    ASSERT_TRUE(ui_test::until([&] { return w->bbStop->text() == "Run"; }));
}

TEST_F(MonStateWindow, PostedValuesLandInPostOrderWithMarkersAndHex)
{
    Attach(sim::Profile::Vez);
    open();
    apply_only({0, 7});
    ASSERT_EQ(w->sgMon->rowCount(), 4);
    // Three axes of item 7, then item 0 on axis 0; handled in post order.
    post(MON_WH_ITEM, 0, 7, 10);
    post(MON_WH_ITEM, 1, 7, -1);
    post(MON_WH_ITEM, 2, 7, 0x7FFFFFFF);
    QApplication::processEvents();
    EXPECT_EQ(cell(2, 5), "0xFFFFFFFF");
    EXPECT_EQ(cell(2, 7), "0x7FFFFFFF");
    EXPECT_EQ(cell(2, 3), "0x0000000A");
    EXPECT_EQ(cell(2, 0), "#");   // the third value of the same row ends with "#"
    EXPECT_EQ(w->nLampColour, 0x00FF00u);   // odd position
    post(MON_WH_ITEM, 0, 0, 3);
    QApplication::processEvents();
    EXPECT_EQ(cell(1, 0), "V");
    EXPECT_EQ(cell(2, 0), "#");
    EXPECT_EQ(w->nLampColour, 0x00FF80u);
    EXPECT_EQ(w->bbStop->property("ImageIndex").toInt(), 4);   // 8 -> 1, 2, 3, 4
    // A failure marks the first axis's column; an unticked item only reaches the pane.
    post(MON_WH_ITEM_ER, 0, 7, 0);
    post(MON_WH_ITEM_ER, 0, 3, 0);
    QApplication::processEvents();
    EXPECT_EQ(cell(2, 2), "- - -");
    EXPECT_EQ(cell(3, 2), "");
    // A value of an unticked item draws nothing.
    post(MON_WH_ITEM, 0, 3, 99);
    QApplication::processEvents();
    EXPECT_EQ(cell(3, 0), "");
    // Coming back to the window activates it: the values go; the layout keeps the rows.
    ASSERT_TRUE(ui_test::Come_Back_By_Tab(&dev, w));
    EXPECT_EQ(cell(2, 3), "");
    EXPECT_EQ(w->sgMon->rowCount(), 4);
}

TEST_F(MonStateWindow, ScopeNoticeAndDeactivationStopTheThread)
{
    Attach(sim::Profile::Tav);
    open();
    apply_only({0});
    TMonThread& t = *dev.Get_Mon_Thread();
    auto start = [&] {
        if (!t.suspended()) return;
        press(w->bbStop);
        ASSERT_FALSE(t.suspended());
    };
    auto stopped = [&] { return ui_test::until([&] { return t.suspended() && w->bbStop->text() == "Run"; }); };
    {
        SCOPED_TRACE("notice 801 without a capture: only the line");
        start();
        platform::post(w->Handle(), WM_TOOL_FORMS_NOTIFY, NOTIFY_SCOPE_CAPTURE_STARTED, 0);
        QApplication::processEvents();
        EXPECT_TRUE(pane_has("TMonState_F Got NOTIFY"));
        EXPECT_FALSE(pane_has("MMMON (2) stop!"));
        EXPECT_FALSE(t.suspended());
    }
    {
        SCOPED_TRACE("notice 801 while the scope runs");
        dev.Scp_Spec_COMM_Mute = 1;
        dev.Get_Comm()->nScopeRun = 1;
        platform::post(w->Handle(), WM_TOOL_FORMS_NOTIFY, NOTIFY_SCOPE_CAPTURE_STARTED, 0);
        QApplication::processEvents();
        EXPECT_TRUE(pane_has("MMMON (2) stop!"));
        EXPECT_TRUE(stopped());
        // Run is refused while the capture runs.
        press(w->bbStop);
        EXPECT_EQ(rec.messages.back(), "Backgroun monitor is not enabled due to Scope is running!");
        EXPECT_TRUE(t.suspended());
        dev.Get_Comm()->nScopeRun = 0;
        dev.Scp_Spec_COMM_Mute = 0;
    }
    {
        SCOPED_TRACE("deactivated with background monitoring");
        start();
        ASSERT_TRUE(as_user::scroll_into_view(w->cbxKeepBkgrdRun) && as_user::tick(w->cbxKeepBkgrdRun));
        // Another window comes in front of it.
        ASSERT_TRUE(ui_test::Cover_By_Other_Window(&dev, w));
        EXPECT_FALSE(t.suspended());
        EXPECT_FALSE(pane_has("MMMON (1) stop!"));
        ASSERT_TRUE(ui_test::Back_By_Tab(w));
    }
    {
        SCOPED_TRACE("deactivated without it");
        ASSERT_TRUE(as_user::scroll_into_view(w->cbxKeepBkgrdRun) && as_user::tick(w->cbxKeepBkgrdRun, false));
        ASSERT_TRUE(ui_test::Cover_By_Other_Window(&dev, w));
        EXPECT_TRUE(pane_has("MMMON (1) stop!"));
        EXPECT_TRUE(stopped());
        ASSERT_TRUE(ui_test::Back_By_Tab(w));
    }
    {
        SCOPED_TRACE("closed while running: the thread stops and lets go of the window");
        start();
        w->close();
        EXPECT_TRUE(t.suspended());
        EXPECT_EQ(t.Bound_Model(), nullptr);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
        EXPECT_FALSE(registry.Is_Open(Device_Form_Kind::MonState));
    }
}

TEST_F(MonStateWindow, ApplyStoresTheTicksInAppIniAndSelectsTheItems)
{
    Attach(sim::Profile::Tav);
    open();
    press(w->cbCanAll);
    ASSERT_TRUE(select_row(w->vNormalFrames[2]));
    ASSERT_TRUE(select_row(w->vMapParFrames[1]));
    ASSERT_TRUE(select_row(w->vMonParFrames[4]));
    press(w->btOkChange);
    EXPECT_EQ(w->sgMon->rowCount(), 5);
    for (size_t i = 0; i < Mon_Item_Table().size(); ++i)
        EXPECT_EQ(Mon_Item_Table()[i].bUsed.load(), i == 2 || i == 22 || i == 33) << i;
    EXPECT_TRUE(writes().empty());   // Apply never touches the drive

    const char* reader = R"(import configparser, sys
cp = configparser.ConfigParser(interpolation=None, strict=False)
cp.optionxform = str
cp.read(sys.argv[1], encoding='utf-8-sig')
print(' '.join(k + '=' + v for k, v in cp.items('MON Item', raw=True)))
)";
    const auto r = testsupport::run_program(
        {"/usr/bin/python3", "-c", reader, (platform::AppPaths::user_dir() / "APP.ini").string()});
    ASSERT_EQ(r.exit_code, 0) << r.describe;
    std::string expect;
    for (int i = 0; i < 21; ++i) expect += std::to_string(i) + (i == 2 ? "=1 " : "=0 ");
    for (int j = 0; j < 8; ++j) expect += std::to_string(200 + j) + (j == 1 ? "=1 " : "=0 ");
    for (int k = 0; k < 5; ++k) expect += std::to_string(300 + k) + (k == 4 ? "=1" : "=0") + (k < 4 ? " " : "");
    EXPECT_EQ(r.out, expect + "\n");
}

TEST_F(MonStateWindow, MappingAndStatusWritesWriteNothingWhenARowFails)
{
    Attach(sim::Profile::Tav);
    for (int k = 0; k < 8; ++k) set_para(35 + k, 0x01020300 + k);
    open();
    {
        SCOPED_TRACE("read all mappings: the rows show axis 0's targets");
        press(w->btnReadAllMapPar);
        int32_t v = 0;
        ASSERT_TRUE(w->vMapParFrames[0]->Get_Value(v));
        EXPECT_EQ(v, 0x01020300);
    }
    {
        SCOPED_TRACE("change selected mappings: the ticked rows in order");
        ASSERT_TRUE(select_row(w->vMapParFrames[1]));
        ASSERT_TRUE(select_row(w->vMapParFrames[6]));
        ASSERT_TRUE(map_row_to(w->vMapParFrames[6], 1, 1, 1, 1));   // P1-01 in both halves: 32 bits
        EXPECT_TRUE(w->vMapParFrames[6]->ckb32Bit->isChecked());
        press(w->btnWirteSelectedMapPar);
        EXPECT_EQ(writes(), (std::vector<Mon_Write>{{36, 0x01020301}, {41, 0x01010101}}));
        EXPECT_EQ(w->MonInf.pMapTarget[0][6], 0x01010101);
    }
    {
        SCOPED_TRACE("change all mappings with row 3 out of range: nothing written");
        ASSERT_TRUE(as_user::scroll_into_view(w->vMapParFrames[3]->cmbPID_L));
        ASSERT_TRUE(as_user::type_into(w->vMapParFrames[3]->cmbPID_L, "60"));   // group 3 has 60 parameters
        press(w->bbUpdateMap);
        EXPECT_TRUE(writes().empty());
        ASSERT_FALSE(rec.messages.empty());
        // The row is named by its caption in the shipped language file.
        EXPECT_EQ(rec.messages.back(), "Mapping parameter 4 out of the range of parameter index!");
        EXPECT_EQ(para(35), 0x01020300);
    }
    {
        SCOPED_TRACE("change all items with a refused write: the model keeps the old selection");
        drive.inject({.kind = sim::Fault::Refuse_Write, .code = 4, .group = 0, .index = 19});
        const int32_t before = w->MonInf.pMonSelect[0][2];
        for (auto* f : w->vMonParFrames) {
            ASSERT_TRUE(as_user::scroll_into_view(f->cbxMonIteList));
            ASSERT_TRUE(as_user::choose(f->cbxMonIteList, f->cbxMonIteList->itemText(1)));
        }
        press(w->bbWriteP017s);
        const auto wr = writes();
        // P0-17 and P0-18 were taken, P0-19 refused, P0-20 and P0-21 never sent.
        ASSERT_EQ(wr.size(), 3u);
        EXPECT_EQ(wr[0].index, 17);
        EXPECT_EQ(wr[2].index, 19);
        EXPECT_EQ(w->MonInf.pMonSelect[0][2], before);
        EXPECT_EQ(rec.messages.back(), dev.Get_Last_Error());
    }
}

TEST_F(MonStateWindow, PickedQuickSetupIsWrittenOnYesAndOnlyAppliedOnNo)
{
    Attach(sim::Profile::Tav);
    open();
    // The setup: plain row 4, mapping row 0 naming P1-02 / P3-04, status row 2 ticked.
    press(w->cbCanAll);
    ASSERT_TRUE(select_row(w->vNormalFrames[4]));
    ASSERT_TRUE(select_row(w->vMapParFrames[0]));
    ASSERT_TRUE(map_row_to(w->vMapParFrames[0], 1, 2, 3, 4));
    ASSERT_TRUE(select_row(w->vMonParFrames[2]));
    ASSERT_TRUE(as_user::scroll_into_view(w->vMonParFrames[2]->cbxMonIteList));
    ASSERT_TRUE(as_user::choose(w->vMonParFrames[2]->cbxMonIteList, w->vMonParFrames[2]->cbxMonIteList->itemText(3)));
    int32_t code = 0;
    ASSERT_TRUE(w->vMonParFrames[2]->Get_Value(code));
    rec.input_result = 1;
    rec.input_answer = "  Setup A ";
    press(w->btnQuickAdd);
    ASSERT_EQ(w->cbxMonQuickList->currentText(), "Setup A");
    EXPECT_TRUE(std::filesystem::exists(w->MonQuickSetupMgr.strFolder / "Setup A.MQS"));

    press(w->cbSelAll);   // the rows change; the pick brings the setup back
    ASSERT_TRUE(map_row_to(w->vMapParFrames[0], 0, 0, 0, 0));
    {
        SCOPED_TRACE("answered No: applied, nothing written");
        Scripted_Prompt script;
        script.expect_message(QMessageBox::No);
        ASSERT_TRUE(pick_quick_setup(w, "Setup A"));
        EXPECT_TRUE(writes().empty());
        EXPECT_TRUE(Mon_Item_Table()[4].bUsed);
        EXPECT_FALSE(Mon_Item_Table()[5].bUsed);
        EXPECT_TRUE(Mon_Item_Table()[21].bUsed);
        EXPECT_TRUE(pane_has("Show_MQS_Setup_To_UI() time="));
    }
    {
        SCOPED_TRACE("answered Yes: P0-35..42 and P0-17..21 of axis 0, then applied");
        Scripted_Prompt script;
        script.expect_message(QMessageBox::Yes);
        ASSERT_TRUE(pick_quick_setup(w, "Setup A"));
        const auto wr = writes();
        ASSERT_EQ(wr.size(), 13u);
        for (int j = 0; j < 8; ++j) EXPECT_EQ(wr[size_t(j)].index, 35 + j);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(wr[size_t(8 + k)].index, 17 + k);
        EXPECT_EQ(wr[0].value, 0x01020304);
        EXPECT_EQ(wr[10].value, code);
        EXPECT_EQ(para(35), 0x01020304);
        EXPECT_EQ(w->sgMon->rowCount(), 2 + 3);
    }
    {
        SCOPED_TRACE("a name that leaves the folder is refused");
        rec.input_answer = "../evil";
        press(w->btnQuickAdd);
        EXPECT_FALSE(std::filesystem::exists(w->MonQuickSetupMgr.strFolder.parent_path() / "evil.MQS"));
        EXPECT_EQ(w->cbxMonQuickList->count(), 1);
    }
}

TEST_F(MonStateWindow, SetIntervalTakesOnlyTwoNumbers)
{
    Attach(sim::Profile::Tav);
    open();
    TMonThread& t = *dev.Get_Mon_Thread();
    ASSERT_TRUE(as_user::type_into(w->Edit1, "20"));
    ASSERT_TRUE(as_user::type_into(w->Edit2, "x"));
    press(w->btnSetTimer);
    EXPECT_EQ(t.nRoundInterval.load(), 10);
    EXPECT_EQ(t.nItemInterval.load(), 10);
    ASSERT_TRUE(as_user::type_into(w->Edit1, " 0 "));
    ASSERT_TRUE(as_user::type_into(w->Edit2, "0"));
    press(w->btnSetTimer);
    EXPECT_EQ(t.nRoundInterval.load(), 0);
    EXPECT_EQ(t.nItemInterval.load(), 0);
}

TEST_F(MonStateWindow, QuickSetupDeleteAndModifyAskFirst)
{
    Attach(sim::Profile::Tav);
    open();
    {
        SCOPED_TRACE("nothing chosen: the select texts");
        press(w->btnQuickDelete);
        EXPECT_EQ(rec.messages.back(), "Please select a quick setup to delete!");
        press(w->btnQuickModify);
        EXPECT_EQ(rec.messages.back(), "No quick setup is not selected! \n\nPlease use 'Add' button!");
    }
    rec.input_result = 1;
    rec.input_answer = "B";
    press(w->btnQuickAdd);
    rec.input_answer = "A";
    press(w->btnQuickAdd);
    ASSERT_EQ(w->cbxMonQuickList->count(), 2);
    ASSERT_EQ(w->cbxMonQuickList->currentText(), "A");   // the new setup is chosen, wherever it stands
    {
        SCOPED_TRACE("modify answered Yes stores the rows' ticks");
        ASSERT_TRUE(select_row(w->vNormalFrames[3], false));
        Scripted_Prompt script;
        script.expect_message(QMessageBox::Yes);
        press(w->btnQuickModify);
        EXPECT_EQ(rec.messages.back(), "OK!");
        std::vector<Mon_QS_Entry> entries;
        std::string err;
        ASSERT_TRUE(CMonQuickSetupManager::Read_File(w->MonQuickSetupMgr.strFolder / "A.MQS", entries, err)) << err;
        auto it = std::find_if(entries.begin(), entries.end(), [](const Mon_QS_Entry& e) { return e.ItemID == 3; });
        ASSERT_NE(it, entries.end());
        EXPECT_FALSE(it->Show);
    }
    {
        SCOPED_TRACE("delete answered No keeps the list and its choice");
        Scripted_Prompt script;
        script.expect_message(QMessageBox::No);
        press(w->btnQuickDelete);
        EXPECT_EQ(w->cbxMonQuickList->count(), 2);
        EXPECT_EQ(w->cbxMonQuickList->currentText(), "A");
    }
    {
        SCOPED_TRACE("delete answered Yes: the file goes and nothing is chosen");
        Scripted_Prompt script;
        script.expect_message(QMessageBox::Yes);
        press(w->btnQuickDelete);
        EXPECT_EQ(rec.messages.back(), "OK!");
        EXPECT_FALSE(std::filesystem::exists(w->MonQuickSetupMgr.strFolder / "A.MQS"));
        EXPECT_EQ(w->cbxMonQuickList->count(), 1);
        EXPECT_EQ(w->cbxMonQuickList->currentIndex(), -1);
    }
}
