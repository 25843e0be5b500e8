// The parameter grid frame's edit box against the simulated Vel drive over RTU: Enter
// writes the typed value (the register pair group * 256 + index * 2), with the not-loaded
// warning, the range refusal, a refusal of the drive, the DI duplicate question, the
// restart notice, the status scan kept off while the serial settings change, the L model's
// link switch and the off-line connect of the frame's own device; leaving the box keeps
// the typed value in the data set. The boxes are scripted or recorded.
#include "Helper_Test_Fixture.h"
#include "tests/support/Setting_Scope.h"
#include "tests/ui/support/As_User.h"

#include "app/TDlg_Msg_Detail_F.h"
#include "app/Vcl_String_Grid.h"
#include "app/Vcl_Timer.h"
#include "param/CUDG_SETUP.h"
#include "param/Para_Grid_Host.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Grid_FrameF.h"
#include "platform/Clock.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_param_grid_edit {

namespace {

using namespace helper_test;

class Recording_Host : public Para_Grid_Host {
public:
    bool Is_UI_Busy() const override { return false; }
    QPixmap Grid_Icon(int) const override { return {}; }
    QPixmap Write_All_Icon() const override { return {}; }
    void Notify_Para_Changed(int station, int group, int index) override { notices.push_back({station, group, index}); }
    std::vector<std::vector<int>> notices;
};

constexpr int kLid = 0x10;

// A hook in front of the fixture's that notes whether the main window's status scan ran
// when the drive saw a write of P3.001 (the window waits for the reply meanwhile).
struct Scan_Watch : sim::Model_Hook {
    sim::Model_Hook* next = nullptr;
    std::atomic<int> seen{-1};   // -1 no such write; 0 scan off; 1 scan on
    bool answer(sim::Drive_Model& m, const std::vector<uint8_t>& req, std::vector<uint8_t>& ans) override
    {
        if (req.size() >= 4 && (req[1] == 0x06 || req[1] == 0x10) && (req[2] << 8 | req[3]) == 3 * 256 + 2)
            seen = Main_F->Timer_Status_Scan->Enabled() ? 1 : 0;
        return next ? next->answer(m, req, ans) : false;
    }
};

CUDG_GROUP Group(std::vector<std::pair<int, int>> paras)
{
    CUDG_GROUP g;
    g.strGroupCaption = "Mine";
    for (auto [gid, pid] : paras) g.Add_Para({gid, pid, ""});
    return g;
}

class GridEdit : public Helper_Fixture {
protected:
    int Port() const override { return 1000; }
    std::vector<Para_Def> Records() const override
    {
        // Group 1 from index 20: no parameter whose limits only warn.
        return {{1, 20, U16, 0, 0, 1000, 0},
                {1, 21, U16, REBOOT, 0, 1000, 0},
                {1, 22, U16, RO, 0, 1000, 0},
                {2, 10, U32 | HEX, 0, 0, 0xFFFF, 0},
                {2, 11, U32 | HEX, 0, 0, 0xFFFF, 0},
                {3, 1, U16, 0, 0, 100, 0},
                {3, 5, U16, 0, 0, 1, 0}};
    }
    void SetUp() override
    {
        Helper_Fixture::SetUp();
        if (HasFatalFailure()) return;
        bAppClosing = false;
        ds->ModuleList.front()->nLayoutID = kLid;
        ds->nParaLoadSrc = 1;   // read from the drive: no warning
        window.resize(1200, 440);
        frame = new TParaM_Grid_FrameF(&window);
        frame->setGeometry(0, 0, 1200, 400);
        beside = new QLineEdit(&window);
        beside->setGeometry(0, 410, 200, 24);
        window.show();
    }
    void TearDown() override
    {
        delete frame;
        frame = nullptr;
        Helper_Fixture::TearDown();
    }

    void Page(int gid) { ASSERT_TRUE(frame->Setup_Grid_1G1A(&host, dev, ds.get(), kLid, gid)); }
    int Row(int pid) const { return pid + 1; }
    // The user clicks the value cell of the row: the edit box opens over it with its text.
    // A box already open over it is clicked into instead, as a person goes on typing there.
    void Select_Row(int row)
    {
        Vcl_String_Grid& g = *frame->strgPara;
        if (frame->InputEd->isVisible() && frame->nSelGriRow == row && frame->nSelGridCol == frame->nColValue) {
            ASSERT_TRUE(as_user::click(frame->InputEd));
            return;
        }
        ASSERT_TRUE(as_user::click_entry(&g, g.model()->index(row, frame->nColValue)));
        ASSERT_TRUE(frame->InputEd->isVisible());
        ASSERT_EQ(frame->InputEd->text(), g.Cells(frame->nColValue, row));
        ASSERT_FALSE(frame->InputEd->isModified());
    }
    void Select(int pid) { Select_Row(Row(pid)); }
    // The user types over the box's text and presses Enter.
    void Type(const QString& text) { ASSERT_TRUE(as_user::type_into(frame->InputEd, text)); }
    void Enter() { ASSERT_TRUE(as_user::press_key(frame->InputEd, Qt::Key_Return)); }
    // The user leaves the box by clicking the field beside the grid, from inside the box
    // (clicked into again when the focus is elsewhere).
    void Leave()
    {
        if (!frame->InputEd->hasFocus()) {
            ASSERT_TRUE(as_user::click(frame->InputEd));
        }
        ASSERT_TRUE(as_user::click(beside));
        ASSERT_FALSE(frame->InputEd->hasFocus());
    }
    std::string Cell(int c, int r) const { return frame->strgPara->Cells(c, r).toStdString(); }
    std::string Value_Cell(int pid) const { return Cell(frame->nColValue, Row(pid)); }
    std::string Mark(int pid) const { return Cell(frame->nColMark, Row(pid)); }
    std::string Box() const { return frame->InputEd->text().toStdString(); }
    std::vector<std::vector<int>> Notice(int g, int i) const { return {{0, g, i}}; }
    // Whether the drive saw a write of the parameter since its log was cleared.
    bool Wrote(int g, int i)
    {
        const auto w = Writes();
        return std::find(w.begin(), w.end(), std::make_pair(g, i)) != w.end();
    }

    QWidget window;
    QLineEdit* beside = nullptr;   // a field of the window beside the grid, where the focus goes on leaving
    TParaM_Grid_FrameF* frame = nullptr;
    Recording_Host host;
};

TEST_F(GridEdit, EnterWritesTheRegisterPairAndShowsTheDataSet)
{
    ASSERT_TRUE(Go_On_Line());
    Page(1);
    Select(20);
    Type("700");
    EXPECT_TRUE(frame->InputEd->isModified());
    Enter();

    EXPECT_EQ(Drive(1, 20), 700);
    EXPECT_EQ(Writes(), (std::vector<std::pair<int, int>>{{1, 20}}));
    EXPECT_EQ(Value(1, 20), 700);
    EXPECT_FALSE(Item(1, 20)->Is_Modified());
    EXPECT_EQ(Value_Cell(20), "700");
    EXPECT_EQ(Mark(20), "");
    EXPECT_EQ(Box(), "700");
    EXPECT_FALSE(frame->InputEd->isModified());
    EXPECT_EQ(host.notices, Notice(1, 20));
    // Leaving afterwards stores nothing more and sends no second notice.
    Leave();
    EXPECT_EQ(host.notices, Notice(1, 20));
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
    EXPECT_TRUE(rec.error_boxes.empty());
}

TEST_F(GridEdit, RefusalsShowTheDataSetAndOneBox)
{
    ASSERT_TRUE(Go_On_Line());
    Page(1);
    Set(1, 20, 5);
    Set_Drive(1, 20, 5);
    missing.refuse(-1, 1, 21, sim::Sim_Missing::Write);
    struct Case {
        const char* what;
        int pid;
        bool enter;
        int64_t stored;
        bool modified;
        const char* box_start;
    };
    const Case cases[] = {
        // Out of range: the data layer refuses before storing, with Enter or by leaving.
        {"range, Enter", 20, true, 5, false, "P1.020:Value Exceeds Min or Max Limit !"},
        {"range, leave", 20, false, 5, false, "P1.020:Value Exceeds Min or Max Limit !"},
        // The drive refuses: the value is kept, marked to be written, after the leave too.
        {"drive refuses", 21, true, 500, true, "The parameter value is updated, but writing to Servo failed!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec.messages.clear();
        rec.error_boxes.clear();
        host.notices.clear();
        drive.clear_log();
        frame->Flash_Para_From_DS(-1, 1, c.pid);
        Select(c.pid);
        Type(c.pid == 20 ? "2000" : "500");
        if (c.enter) Enter();
        Leave();
        EXPECT_TRUE(Writes().size() == (c.pid == 21 ? 1u : 0u));
        EXPECT_EQ(Value(1, c.pid), c.stored);
        EXPECT_EQ(Item(1, c.pid)->Is_Modified(), c.modified);
        EXPECT_EQ(Value_Cell(c.pid), std::to_string(c.stored));
        EXPECT_EQ(Mark(c.pid), c.modified ? "*" : "");
        // One box: Enter's error box, or the leave's message.
        const auto& boxes = c.enter ? rec.error_boxes : rec.messages;
        ASSERT_EQ(rec.error_boxes.size() + rec.messages.size(), 1u);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind(c.box_start, 0), 0u) << boxes[0];
        EXPECT_EQ(host.notices, Notice(1, c.pid));
        if (c.enter) {
            EXPECT_EQ(Box(), std::to_string(c.stored));
        }
    }
}

TEST_F(GridEdit, LeavingWithoutEnterKeepsTheTypedValueUnwritten)
{
    ASSERT_TRUE(Go_On_Line());
    Page(1);
    Set(1, 20, 5);
    frame->Flash_Para_From_DS(-1, 1, 20);
    Select(20);
    Type("42");
    Leave();
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(Value(1, 20), 42);
    EXPECT_TRUE(Item(1, 20)->Is_Modified());
    EXPECT_EQ(Value_Cell(20), "42");
    EXPECT_FALSE(frame->InputEd->isModified());
    EXPECT_EQ(host.notices, Notice(1, 20));
    // Left again untouched: nothing more.
    Leave();
    EXPECT_EQ(host.notices, Notice(1, 20));
}

TEST_F(GridEdit, NotLoadedWarnsThenWritesAndASecondEnterSoonAfterDoesNothing)
{
    platform::ManualClock clock(20);   // just after the tick counter wrapped
    testsupport::Clock_Scope clock_in_use(clock);
    ASSERT_TRUE(Go_On_Line());
    ds->nParaLoadSrc = 0;
    Page(1);
    Select(20);
    Type("300");
    Enter();
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].find("The current parameters are not loaded formally!"), 0u) << rec.messages[0];
    EXPECT_NE(rec.messages[0].find("Please load parameters from the Servo or from a file firstly!"),
              std::string::npos);
    EXPECT_EQ(Drive(1, 20), 300);

    // The key that closed the box comes back within 300 ms: no warning, no write.
    clock.advance(100);
    drive.clear_log();
    Type("301");
    Enter();
    EXPECT_EQ(rec.messages.size(), 1u);
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(Drive(1, 20), 300);

    // Later, the next Enter warns and writes again.
    clock.advance(300);
    Type("302");
    Enter();
    EXPECT_EQ(rec.messages.size(), 2u);
    EXPECT_EQ(Drive(1, 20), 302);
}

TEST_F(GridEdit, DuplicateDiFunctionAsksFirst)
{
    ASSERT_TRUE(Go_On_Line());
    dev->DI_Para_List = {{0, 2, 10, "DI1"}, {1, 2, 11, "DI2"}};
    Page(2);
    Set(2, 10, 0x0114);
    Set(2, 11, 0x0001);
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        drive.clear_log();
        host.notices.clear();
        QString main, detail;
        prompt.expect_dialog("Dlg_Msg_Detail_F", [&](QDialog& d) {
            auto& w = static_cast<TDlg_Msg_Detail_F&>(d);
            main = w.stMsgMain->text();
            detail = w.stMsgDetail->text();
            testsupport::click(yes ? w.btnYES : w.btnNO);
        });
        frame->Flash_Para_From_DS(-1, 2, 11);
        Select(11);
        Type("0x0014");
        Enter();
        Leave();
        EXPECT_TRUE(prompt.all_answered());
        EXPECT_NE(main.toStdString().find("The new setting is same with others!"), std::string::npos);
        EXPECT_NE(main.toStdString().find("Do you still want to write?"), std::string::npos);
        EXPECT_NE(detail.toStdString().find("DI#2 and DI#1 are the same settings."), std::string::npos)
            << detail.toStdString();
        // No: nothing stored, not even by the leave; Yes: written without the check.
        EXPECT_EQ(Value(2, 11), yes ? 0x14 : 0x01);
        EXPECT_FALSE(Item(2, 11)->Is_Modified());
        EXPECT_EQ(Writes().size(), yes ? 1u : 0u);
        EXPECT_EQ(Mark(11), "");
        EXPECT_EQ(host.notices, Notice(2, 11));
    }
    EXPECT_EQ(Drive(2, 11), 0x14);
    EXPECT_TRUE(rec.error_boxes.empty());
}

TEST_F(GridEdit, RestartNoticeAfterAParameterThatNeedsIt)
{
    ASSERT_TRUE(Go_On_Line());
    Page(1);
    Select(21);
    Type("9");
    Enter();
    EXPECT_EQ(Drive(1, 21), 9);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Please to restart the Servo to enable new setting! "});
}

TEST_F(GridEdit, ReadOnlyBoxIsGreyAndDisabledAndEnterWritesNothing)
{
    ASSERT_TRUE(Go_On_Line());
    Page(1);
    Select(22);
    EXPECT_FALSE(frame->InputEd->isEnabled());
    EXPECT_NE(frame->InputEd->styleSheet().indexOf("#A4A0A0"), -1);
    EXPECT_FALSE(as_user::can_use(frame->InputEd));
    as_user::press_key(&window, Qt::Key_Return);
    frame->InputEd->setText("5");   // the disabled box's text, which no person can type
    frame->InputEdKeyUp(13);        // its Enter, which no person's key reaches: the box itself refuses
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(rec.messages.empty() && rec.error_boxes.empty());
    EXPECT_TRUE(host.notices.empty());
}

TEST_F(GridEdit, SerialSettingIsWrittenWithTheStatusScanOffAndRestored)
{
    Scan_Watch watch;
    {
        std::lock_guard lk(drive.lock());
        watch.next = drive.model().hook;
        drive.model().hook = &watch;
    }
    ASSERT_TRUE(Go_On_Line());
    ASSERT_TRUE(dev->Is_Modbus_Serial_Link());
    Main_F->Timer_Status_Scan->Set_Enabled(true);
    Page(3);
    Select(1);
    Type("5");
    Enter();
    {
        std::lock_guard lk(drive.lock());
        drive.model().hook = watch.next;
        EXPECT_EQ(cmds.serial_writes, (std::vector<std::pair<int, int32_t>>{{1, 5}}));
    }
    EXPECT_EQ(watch.seen, 0);   // off while the drive took it
    EXPECT_TRUE(Main_F->Timer_Status_Scan->Enabled());
    Main_F->Timer_Status_Scan->Set_Enabled(false);
}

TEST_F(GridEdit, DashboardFrameWritesWithoutAHost)
{
    ASSERT_TRUE(Go_On_Line());
    ASSERT_TRUE(frame->Setup_Grid_Dashboard(nullptr, dev, ds.get(), kLid, Group({{1, 20}})));
    Select_Row(1);
    Type("77");
    Enter();
    EXPECT_EQ(Drive(1, 20), 77);
    EXPECT_EQ(Cell(frame->nColValue, 1), "77");
    Leave();
    EXPECT_TRUE(host.notices.empty());
    EXPECT_EQ(Writes().size(), 1u);
}

TEST_F(GridEdit, KeysOtherThanArrowsAndEnterMarkTheBoxModified)
{
    Page(1);
    struct Case {
        Qt::Key key;
        bool modified;
    };
    // Keys that change no text: only the release marks the box.
    for (const Case c : {Case{Qt::Key_Left, false}, Case{Qt::Key_Right, false}, Case{Qt::Key_Up, false},
                         Case{Qt::Key_Down, false}, Case{Qt::Key_Shift, true}, Case{Qt::Key_F5, true}}) {
        SCOPED_TRACE(int(c.key));
        Select(20);
        as_user::press_key(frame->InputEd, c.key);
        EXPECT_EQ(frame->InputEd->isModified(), c.modified);
    }
    EXPECT_TRUE(Writes().empty());
}

TEST_F(GridEdit, DoubleClickOnTheBoxOpensTheHelperForTheParameter)
{
    IniCfg::pAppIni->WriteBool("Para_Property", "UseOldParHelper", true);
    Page(1);
    Select(20);
    prompt.expect_dialog("ParaM_PHelper_F", [&](QDialog& d) { d.done(mr::Cancel); });
    as_user::double_click(frame->InputEd);
    EXPECT_TRUE(prompt.all_answered());
    // Whatever the helper returned, the row shows the data set.
    EXPECT_EQ(Value_Cell(20), "0");
    IniCfg::pAppIni->WriteBool("Para_Property", "UseOldParHelper", false);
}

// The main window's host with a switch of the test's own, restored afterwards.
class Host_Switch {
public:
    explicit Host_Switch(std::function<bool(DEVICE_APP*)> connect, std::function<void(DEVICE_APP*)> disconnect = {})
        : saved(Qt_Form_Registry::Host())
    {
        Form_Host h = saved;
        h.connect_device = std::move(connect);
        if (disconnect) h.disconnect_device = std::move(disconnect);
        Qt_Form_Registry::Install(h);
    }
    ~Host_Switch() { Qt_Form_Registry::Install(saved); }

private:
    Form_Host saved;
};

TEST_F(GridEdit, OffLineEnterConnectsTheFramesOwnDeviceAndWritesNothing)
{
    // Another device, on-line, is the one selected in the project.
    sim::Sim_Commands cmds2;
    sim::Sim_Drive drive2{sim::Mode::RTU, kStation};
    ASSERT_TRUE(ui_test::Start_Vel_Drive(drive2, &cmds2, 1001));
    Device* other = ui_test::New_Vel_Device(1001);
    currentProject->DevVector.push_back(other);
    ASSERT_TRUE(other->Connect());

    for (const bool connects : {false, true}) {
        SCOPED_TRACE(connects);
        std::vector<DEVICE_APP*> asked;
        Host_Switch sw([&](DEVICE_APP* d) {
            asked.push_back(d);
            return connects && dynamic_cast<Device*>(d)->Connect();
        });
        Page(1);
        Select(20);
        Type("55");
        drive.clear_log();
        rec.error_boxes.clear();
        Enter();
        EXPECT_EQ(asked, std::vector<DEVICE_APP*>{dev});
        EXPECT_EQ(dev->Is_Online(), connects);
        EXPECT_TRUE(other->Is_Online());
        EXPECT_FALSE(Wrote(1, 20));
        EXPECT_EQ(Value(1, 20), 0);
        EXPECT_EQ(Mark(20), "");
        // Still off-line: the handler's own box; on-line: nothing until Enter again.
        if (connects) {
            EXPECT_TRUE(rec.error_boxes.empty());
        } else {
            EXPECT_EQ(rec.error_boxes, std::vector<std::string>{"It's Off-Line now! Please Set it On-Line!"});
        }
    }
    // Enter again writes.
    Enter();
    EXPECT_EQ(Drive(1, 20), 55);
    other->DisConnect(0);
    platform::unregister_port_path(1001);
}

TEST_F(GridEdit, ConnectThatRebuildsThePageEndsTheHandlerBeforeTheFrameGoes)
{
    QTabWidget pages(&window);
    ST_GROUP_UI page;
    ASSERT_TRUE(page.Create_UI(1, &window, &pages));
    ASSERT_TRUE(page.Setup_UI_Page(&host, dev, ds.get(), 0, kLid, 1));
    // The page's tab on the screen in the fixture's frame's place.
    frame->hide();
    pages.setGeometry(0, 0, 1200, 400);
    pages.show();
    QPointer<TParaM_Grid_FrameF> f = page.pGridFrame.data();
    ASSERT_TRUE(f);
    // The page's frame stands in for the fixture's while the test runs.
    struct Swap {
        TParaM_Grid_FrameF*& slot;
        TParaM_Grid_FrameF* own;
        ~Swap() { slot = own; }
    } swap{frame, frame};
    frame = f;
    bool alive_in_connect = false;
    Host_Switch sw([&](DEVICE_APP* d) {
        // The on-line notice rebuilds the editor's pages: this frame's page goes.
        page.Free_UI();
        alive_in_connect = !f.isNull();
        return dynamic_cast<Device*>(d)->Connect();
    });
    Select(20);
    Type("66");
    Enter();
    EXPECT_TRUE(alive_in_connect);
    ASSERT_FALSE(f.isNull());   // deleted only after the handler returned
    EXPECT_TRUE(f->Is_Retired());
    EXPECT_TRUE(dev->Is_Online());
    EXPECT_FALSE(Wrote(1, 20));
    EXPECT_EQ(Value(1, 20), 0);
    EXPECT_TRUE(host.notices.empty());
    EXPECT_TRUE(rec.error_boxes.empty());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
}

TEST_F(GridEdit, LModelLinkSwitchAsksWritesAndGoesOffLine)
{
    std::vector<DEVICE_APP*> dropped;
    Host_Switch sw([](DEVICE_APP*) { return false; },
                   [&](DEVICE_APP* d) {
                       dropped.push_back(d);
                       d->DisConnect(discon_caller::Main_Offline);
                   });
    ASSERT_TRUE(Go_On_Line()) << dev->Get_Last_Error();
    // The drive on the link is an L model: P3.005 = 1 switches it to its streaming link.
    {
        std::lock_guard lk(drive.lock());
        sim::apply_profile(drive, cmds, sim::Profile::DovL, kStation);
    }
    dev->DevInf.Set_Dev_ID(3, 16, 3);
    ASSERT_TRUE(dev->Is_L_Model());
    Page(3);
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        drive.clear_log();
        prompt.expect_message(yes ? QMessageBox::Yes : QMessageBox::No);
        Select(5);
        Type("1");
        Enter();
        ASSERT_TRUE(prompt.all_answered());
        const auto& seen = prompt.seen.back();
        EXPECT_NE(seen.text.toStdString().find("The connection will disconnedte!?"), std::string::npos);
        EXPECT_NE(seen.text.toStdString().find("Continue"), std::string::npos);
        EXPECT_EQ(Writes().size(), yes ? 1u : 0u);
        EXPECT_EQ(dev->Is_Online(), !yes);
        EXPECT_EQ(dropped.size(), yes ? 1u : 0u);
    }
    EXPECT_EQ(Drive(3, 5), 1);
    EXPECT_EQ(dropped, std::vector<DEVICE_APP*>{dev});
}

} // namespace

} // namespace test_param_grid_edit
