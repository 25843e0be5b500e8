// The capture/compare window on an offscreen display, opened by the device's node in the
// project tree, against the simulated drive on a pseudo-terminal: the capture settings'
// writes in their order with bit 0 cleared and one report line each, refused values with
// nothing written, the compare word, the on-line mode that ends when the drive clears the
// enable bit or the link goes, the axis tabs of a Vez drive, and a file of another model
// opened or refused by the answer to the device question.
#include "tests/ui/support/As_User.h"
#include "Communication/BASE_COMM.h"
#include "Motion/Capcmp_ds.h"
#include "Motion/TCapCmp_F.h"
#include "app/ErrMsg.h"
#include "device/Device.h"
#include "device/Help_Topics.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TPara_Field_Container_F.h"
#include "param/TPara_Field_Frame_Edit_F.h"
#include "param/TParaM_Form_F.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/App_Fixture.h"
#include "tests/ui/Device_Node_Steps.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_capcmp_window {

using testsupport::Scripted_Prompt;

namespace {

// A button clicked as the person clicks it: scrolled into view, enabled and uncovered.
void click(QAbstractButton* b)
{
    ASSERT_TRUE(as_user::scroll_into_view(b));
    ASSERT_TRUE(as_user::click(b));
}

// A value typed into an edit as the person types it, the edit scrolled into view first.
void type(QLineEdit* e, const QString& text)
{
    ASSERT_TRUE(as_user::scroll_into_view(e));
    ASSERT_TRUE(as_user::type_into(e, text));
}

// A box ticked or cleared by a click, scrolled into view first.
void tick(QCheckBox* b, bool on)
{
    ASSERT_TRUE(as_user::scroll_into_view(b));
    ASSERT_TRUE(as_user::tick(b, on));
}

constexpr int kPort = 973;
constexpr int P5(int index) { return 0x0500 + 2 * index; }

struct Write {
    int reg;
    int32_t value;
    bool operator==(const Write&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Write& w) { return o << "{P5-" << (w.reg - 0x500) / 2 << " = " << w.value << "}"; }

// The field descriptions the window's hidden page loads: P5-59 by its fields, the other
// parameters undescribed (each then one edit of the whole value).
const char* const Field_Description = R"(<?xml version="1.0" encoding="utf-8"?>
<PFDD>
  <Content>
    <Para_Field2>
      <Group GID="5">
        <Para GID="5" PID="59">
          <Field name="X" vcl="Edit_Can" BitS="1" BitE="3"/>
          <Field name="Y" vcl="Edit_Can" BitS="4" BitE="7"/>
          <Field name="Z" vcl="Edit_Can" BitS="8" BitE="11"/>
          <Field name="U" vcl="Edit_Can" BitS="12" BitE="15"/>
          <Field name="CBA" vcl="Edit_Can" BitS="16" BitE="27"/>
        </Para>
        %EXTRA%
      </Group>
    </Para_Field2>
  </Content>
</PFDD>
)";

void write_field_description(const std::filesystem::path& prog, const std::string& extra = "")
{
    std::string xml = Field_Description;
    xml.replace(xml.find("%EXTRA%"), 7, extra);
    std::filesystem::create_directories(prog / "Data/PFDD");
    std::ofstream(prog / "Data/PFDD/PFDD_R12KP.xml") << xml;
}

// The device's parameter data set: axis 0, group 5 of 120 signed 32-bit parameters, each
// knowing its address, any value allowed unless a test narrows it.
std::unique_ptr<CParaM_Worker> make_data_set()
{
    auto ds = std::make_unique<CParaM_Worker>();
    auto* u = new CParaM_MUnit(ds.get());
    u->nStationID = 0;
    u->Setup_Group_Size(6, 0);
    for (int g = 0; g < 6; ++g) u->Setup_Group_Capacity(g, 120);
    for (int p = 0; p < 120; ++p) {
        CParaM_Item* it = u->Get_Para_By_GPID(5, p);
        it->Set_GPID(5, p);
        it->nConfigVer = 3;
        it->Get_sConfig()[6] = 0x0001;   // signed 32 bits
        it->Update_Cofig(INT32_MAX, INT32_MIN, 0);
    }
    ds->ModuleList.push_back(u);
    return ds;
}

class CapCmpWindow : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&rec);
        Main_F->show();
        drive.model().hook = &cmds;
        cmds.array_size_in_p5_010 = true;
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
            cmds.data_array.assign(100, 0);
        }
        write_field_description(prog.path());
        dev.Set_ParaM_Worker(ds.get());
        dev.Set_Form_Registry(&registry);
        ASSERT_TRUE(drive.start());
        platform::register_port_path(kPort, drive.path());
        ASSERT_TRUE(dev.CreateComm(1));
        dev.Set_Station(1);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 7;
        dev.SW_CAPCMP_NODE = 7;
        dev.Get_Comm()->ComInf.nPort = kPort;
        ASSERT_TRUE(dev.Get_Comm()->InitCom(kPort, 5, 6));
        // The device's model offers the Motion folder with the capture/compare node.
        dev.SW_MOTION_MAIN_NODE = true;
        ui_test::Show_In_Project(&dev);
    }
    void TearDown() override
    {
        ui_test::Leave_Project(&dev);
        if (w) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dev.Set_Form_Registry(nullptr);
        dev.Set_ParaM_Worker(nullptr);
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kPort);
        platform::set_ui(&ui);
        App_Fixture::TearDown();
    }
    // The page the user picks by its tab before working on it.
    void page(QWidget* p)
    {
        ASSERT_TRUE(as_user::choose_tab(w->pcPage->tabBar(), w->pcPage->tabText(w->pcPage->indexOf(p))));
    }
    // Opened as a person opens it, by the device's "Capture/Compare" node under "Motion" in
    // the project tree; the program activates the window it shows once the tree's change is
    // done.
    void open()
    {
        ASSERT_TRUE(ui_test::Click_Device_Node(&dev, "Capture/Compare", "Motion"));
        w = TCapCmp_F::Of_Device(&dev);
        ASSERT_FALSE(w.isNull());
        QApplication::processEvents();
        drive.clear_log();
    }
    // The parameter writes of group 5 the drive has seen since the last call.
    std::vector<Write> writes()
    {
        std::vector<Write> out;
        for (const auto& r : drive.requests()) {
            const auto& p = r.pdu;
            if (p.size() >= 11 && p[1] == 0x10) {
                const int reg = p[2] << 8 | p[3];
                const int32_t v = int32_t(uint32_t(p[7] << 8 | p[8]) | uint32_t(p[9] << 8 | p[10]) << 16);
                if ((reg & 0xFF00) == 0x0500) out.push_back({reg, v});
            }
        }
        drive.clear_log();
        return out;
    }
    void para(int index, int32_t v)
    {
        std::lock_guard lk(drive.lock());
        sim::set_axis_param(drive.model(), 1, 0, 5, index, v);
    }
    int32_t para(int index)
    {
        std::lock_guard lk(drive.lock());
        return sim::axis_param(drive.model(), 1, 0, 5, index);
    }
    static void pick(const CapCmp_Radio_Group& g, int i) { click(g.group->button(i)); }
    // A key of the keyboard for a character of a typed value.
    static int key_of(QChar c)
    {
        if (c.isDigit()) return Qt::Key_0 + c.digitValue();
        if (c.isLetter()) return Qt::Key_A + (c.toUpper().unicode() - 'A');
        return c == '-' ? Qt::Key_Minus : Qt::Key_Space;
    }
    // Values typed into the grid's value column from an address on, as a person does: a
    // value cell opens only when reached with the keyboard, so the person clicks the cell
    // beside it, goes left with the arrow key and types; Enter takes the value and the
    // down arrow goes on to the next address.
    void type_cells(int address, const std::vector<QString>& texts)
    {
        QTableWidget* g = w->sgDataAry;
        ASSERT_TRUE(as_user::click_entry(g, g->model()->index(address + 1, 2)));
        ASSERT_TRUE(as_user::press_key(w, Qt::Key_Left));
        for (size_t i = 0; i < texts.size(); ++i) {
            if (i) {
                ASSERT_TRUE(as_user::press_key(w, Qt::Key_Down));
            }
            ASSERT_EQ(g->currentRow(), address + 1 + int(i));
            ASSERT_TRUE(as_user::press_key(w, key_of(texts[i].at(0))));
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_TRUE(editor && g->isAncestorOf(editor)) << "no editor opened at address " << address + int(i);
            ASSERT_TRUE(as_user::type_into(editor, texts[i]));
            ASSERT_TRUE(as_user::press_key(w, Qt::Key_Return));
        }
    }
    // The tool bar's button of an action, clicked.
    void tool(QAction* a) { ASSERT_TRUE(as_user::click(w->ToolBar1->widgetForAction(a))); }

    testsupport::Recording_Ui rec;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 1};
    Device dev;
    std::unique_ptr<CParaM_Worker> ds = make_data_set();
    Qt_Form_Registry registry{dev};
    QPointer<TCapCmp_F> w;
    // The data set's value of P5.index (axis 0) and whether it is marked modified.
    int32_t ds_value(int index) { return ds->Get_Para_By_GPID(0, 5, index)->Get_Value_Int(); }
    bool ds_modified(int index) { return ds->Get_Para_By_GPID(0, 5, index)->Is_Modified(); }
    void ds_range(int index, int64_t min, int64_t max) { ds->Get_Para_By_GPID(0, 5, index)->Update_Cofig(max, min, 0); }
};

TEST_F(CapCmpWindow, WriteCaptureSettingsInOrderWithTheEnableBitCleared)
{
    open();
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    for (auto [field, text] : {std::pair{w->edP5_36, "10"}, {w->edP5_37, "123"}, {w->edP5_38, "4"}, {w->edP539U, "5"}})
        ASSERT_TRUE(as_user::type_into(field, text));
    ASSERT_TRUE(as_user::tick(w->cbP539X1));
    ASSERT_TRUE(as_user::tick(w->cbP539X2, false));
    ASSERT_TRUE(as_user::tick(w->cbP539X3));
    ASSERT_TRUE(as_user::click(w->rgP539Y.group->button(3)));
    ASSERT_TRUE(as_user::click(w->rgP539Z.group->button(1)));
    ASSERT_TRUE(as_user::type_into(w->edP5_76, "7"));
    ASSERT_TRUE(as_user::click(w->bbWriteCAP));
    // Source 3 leaves P5-37 unwritten; X1 writes P5-76.
    EXPECT_EQ(writes(), (std::vector<Write>{{P5(36), 10}, {P5(38), 4}, {P5(39), 20794}, {P5(76), 7}, {P5(11), 10}}));
    EXPECT_EQ(w->pWorker->Cap1Para[0][3], 20794);   // 2 + 8 + 48 + 256 + 20480, bit 0 clear
    EXPECT_EQ(w->stInfo->text().toStdString(),
              "P5-36Download OK!\nP5-38Download OK!\nP5-39Download OK!\nP5-76Download OK!\n");
    EXPECT_EQ(w->stCapStatus->text(), "CAP Disabled");
    EXPECT_EQ(w->pWorker->pCap1Array[0].size(), 4u);
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(CapCmpWindow, RefusedCaptureValuesWriteNothing)
{
    dev.P_5_39_Y_RESERVED = true;
    open();
    struct Case {
        const char* name;
        const char* u;
        const char* n;
        const char* start;
        int source;
        const char* text;
        bool while_typing;   // refused as the key is typed: the edit keeps the value before it
    } cases[] = {
        {"U 16", "16", "4", "0", 0, "P5-39 U : Trigger Time Interval  Out of range!", false},
        {"no values", "0", "0", "0", 0, "P5-38 Out of range!  (1~800)", false},
        {"letters", "0", "4", "1O", 0, "'1O' is not a valid integer value", true},
        {"reserved source", "0", "4", "0", 1, "P5-39 Y : axle source : Reserved  \nDon't set P5.039.Y=1!", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        type(w->edP539U, k.u);
        type(w->edP5_38, k.n);
        rec.messages.clear();
        type(w->edP5_36, k.start);
        if (k.while_typing) {
            EXPECT_EQ(rec.messages, (std::vector<std::string>{k.text}));
            EXPECT_EQ(w->edP5_36->text(), QString(k.start).left(1));
            EXPECT_TRUE(writes().empty());
            continue;
        }
        pick(w->rgP539Y, k.source);
        rec.messages.clear();
        click(w->bbWriteCAP);
        EXPECT_TRUE(writes().empty());
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0], k.text);
        EXPECT_EQ(w->stInfo->text().toStdString(), k.text);
    }
}

TEST_F(CapCmpWindow, CompareWordAndItsRefusedPulseWidth)
{
    open();
    page(w->tbsCMP);
    type(w->edP5_56, "20");
    type(w->edP5_58, "3");
    type(w->edP5_57, "9");
    tick(w->cbP559X1, true);
    pick(w->rgP559Y, 2);
    pick(w->rgP559Z, 0);
    tick(w->cbP559U1, true);
    for (const char* cba : {"0", "4096"}) {
        type(w->edP559CBA, cba);
        click(w->bbWriteCMP);
        EXPECT_TRUE(writes().empty()) << cba;   // nothing before the check, not even P5-56 and P5-58
        EXPECT_NE(w->stInfo->text().indexOf("Out of range!"), -1);
    }
    type(w->edP559CBA, "100");
    click(w->bbWriteCMP);
    EXPECT_EQ(writes(), (std::vector<Write>{{P5(56), 20}, {P5(58), 3}, {P5(59), 0x641022}, {P5(57), 9}, {P5(11), 20}}));
    EXPECT_EQ(w->pWorker->CmpPara[0][3], 0x641022);
}

TEST_F(CapCmpWindow, OnLineModeEndsWhenTheDriveClearsTheEnableBitOrTheLinkGoes)
{
    open();
    para(39, 0x2000);
    click(w->bbCAPon);
    EXPECT_EQ(para(39), 0x2001);
    EXPECT_EQ(w->pWorker->Cap1Para[0][3], 0x2001);
    EXPECT_TRUE(w->cbCAPonline->isChecked());
    EXPECT_TRUE(w->tmrUpgrade->isActive());
    EXPECT_FALSE(w->bbWriteCAP->isEnabled());   // locked while on-line
    EXPECT_EQ(w->stCapStatus->text(), "CAP Enabled");
    // The drive completes the capture after two more reads of P5-39: 3 values at P5-36 = 5.
    para(36, 5);
    para(38, 3);
    {
        std::lock_guard lk(drive.lock());
        cmds.capture1 = {2, {-7, 8, 9}};
    }
    w->tmrUpgradeTimer();
    w->tmrUpgradeTimer();   // the drive still reported it on, then completed
    EXPECT_TRUE(w->cbCAPonline->isChecked());
    EXPECT_EQ(para(39), 0x2000);
    w->tmrUpgradeTimer();
    EXPECT_FALSE(w->cbCAPonline->isChecked());
    EXPECT_FALSE(w->tmrUpgrade->isActive());
    EXPECT_TRUE(w->bbWriteCAP->isEnabled());
    EXPECT_EQ(w->stCapStatus->text(), "CAP Disabled");
    EXPECT_EQ(w->pWorker->pCap1Array[0], (std::vector<int32_t>{0}));   // the refresh reads settings only
    type(w->edP5_38, "3");
    click(w->bbReadCAP);
    EXPECT_EQ(w->pWorker->pCap1Array[0], (std::vector<int32_t>{-7, 8, 9}));

    // A refused write leaves the worker's word as the drive holds it.
    {
        std::lock_guard lk(drive.lock());
        cmds.pw_protected = true;
    }
    click(w->bbCAPon);
    EXPECT_EQ(w->pWorker->Cap1Para[0][3], 0x2000);
    EXPECT_FALSE(w->cbCAPonline->isChecked());
    {
        std::lock_guard lk(drive.lock());
        cmds.pw_protected = false;
    }

    // On-line, then the link goes: the next tick ends both on-line modes.
    para(59, 0x640010);
    page(w->tbsCMP);
    click(w->bbCMPon);
    ASSERT_TRUE(w->cbCMPonline->isChecked());
    page(w->tsCAC);
    tick(w->cbCAPonline, true);
    ASSERT_TRUE(w->tmrUpgrade->isActive());
    dev.Get_Comm()->CloseCom();
    w->tmrUpgradeTimer();
    EXPECT_FALSE(w->cbCAPonline->isChecked());
    EXPECT_FALSE(w->cbCMPonline->isChecked());
    EXPECT_FALSE(w->tmrUpgrade->isActive());
}

TEST_F(CapCmpWindow, VezAxisTabsBeyondTheWorkersAxesAreDisabled)
{
    open();
    // The tab rule runs after every new data set; the Vez series is taken on then (a Vez
    // device has no axis without a hardware configuration, so none opens the window).
    dev.DevInf.nDev1 = 6;
    w->tbNewEditClick();   // "New" is a hidden tool bar action: no person reaches it
    for (QTabBar* t : {w->tcCAPAxis, w->tcCMPAxis, w->tcCAPAxis_B, w->tcAxis}) {
        EXPECT_FALSE(t->isHidden()) << t->objectName().toStdString();
        EXPECT_TRUE(t->isTabEnabled(0));
        EXPECT_FALSE(t->isTabEnabled(1));
        EXPECT_FALSE(t->isTabEnabled(2));
    }
    dev.DevInf.nDev1 = 7;
    w->tbNewEditClick();   // the hidden "New" action again
    EXPECT_TRUE(w->tcCAPAxis->isHidden());
}

TEST_F(CapCmpWindow, FileOfAnotherModelOpensOnlyWhenTheQuestionIsAnsweredYes)
{
    open();
    const std::string file = (prog / "other.cac").string();
    std::ofstream(file) << "[Header]\nFileCode=26928\nFileVer=4098\nDEV1=196619\nDEV2=0\nAxisNo=1\n"
                           "[PARA_AXIS0]\nP5-56=33\n[ARYVALS]\nnMain_DataArray_Size=2\n0=5\n1=6\n";
    {
        Scripted_Prompt script;
        script.expect_open_file(QString::fromStdString(file));
        script.expect_message(QMessageBox::No);
        ASSERT_TRUE(as_user::click(w->ToolBar1->widgetForAction(w->tbOpen)));
    }
    EXPECT_EQ(w->pWorker->CmpPara[0][0], 50);   // not opened
    {
        Scripted_Prompt script;
        script.expect_open_file(QString::fromStdString(file));
        script.expect_message(QMessageBox::Yes);
        ASSERT_TRUE(as_user::click(w->ToolBar1->widgetForAction(w->tbOpen)));
    }
    EXPECT_EQ(w->pWorker->CmpPara[0][0], 33);
    EXPECT_EQ(w->edP5_56->text(), "33");
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_EQ(rec.messages.back(), "Open File Ok!");
}

// The time the window sees: the real clock moved on by what a test adds, never back.
class Forward_Clock : public platform::Clock {
public:
    Forward_Clock() : prev_(platform::clock()) { platform::set_clock(this); }
    ~Forward_Clock() override { platform::set_clock(&prev_); }
    uint32_t tick_count() override { return prev_.tick_count() + offset.load(); }
    void sleep_ms(uint32_t ms) override { prev_.sleep_ms(ms); }
    bool wait_until_done(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint32_t ms,
                         const std::function<bool()>& done) override
    {
        return prev_.wait_until_done(cv, lk, ms, done);
    }
    std::atomic<uint32_t> offset{0};

private:
    platform::Clock& prev_;
};

std::vector<std::string> column1(const TCapCmp_F& w, int from, int to)
{
    std::vector<std::string> out;
    for (int a = from; a <= to; ++a) {
        const QTableWidgetItem* it = w.sgDataAry->item(a + 1, 1);
        out.push_back(it ? it->text().toStdString() : "");
    }
    return out;
}

TEST_F(CapCmpWindow, MoveCopyAndSwapOnTheGridWithTheirRangeChecks)
{
    open();
    page(w->tsAry);
    {
        std::vector<QString> values;
        for (int a = 0; a < 100; ++a) values.push_back(QString::number(a));
        type_cells(0, values);
    }
    // Move up 3..8 by 1: address 2 goes to 8, 3..8 to 2..7.
    type(w->edSrcS, "3");
    type(w->edSrcE, "8");
    type(w->edN, "1");
    click(w->bbUp);
    EXPECT_EQ(column1(*w, 1, 9), (std::vector<std::string>{"1", "3", "4", "5", "6", "7", "8", "2", "9"}));
    // Moves and copies that would leave the array change nothing.
    const auto before = column1(*w, 0, 99);
    struct Case {
        const char* name;
        QPushButton* TCapCmp_F::*button;
        int action;
        const char *s, *e, *n, *ds, *de;
        const char* text;
    } cases[] = {
        {"up past address 0", &TCapCmp_F::bbUp, 0, "0", "4", "1", "", "", "Out of range! (0~99)"},
        {"down past the end", &TCapCmp_F::bbDown, 0, "95", "99", "1", "", "", "Out of range! (0~99)"},
        {"copy of unequal lengths", &TCapCmp_F::bbOk, 1, "3", "8", "1", "13", "17",
         "The range of source and destination  are not the same!"},
        {"copy past the end", &TCapCmp_F::bbOk, 1, "3", "8", "1", "96", "101", "Out of range! (0~99)"},
        {"swap from a negative address", &TCapCmp_F::bbOk, 2, "-2", "3", "1", "10", "15", "Out of range! (0~99)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        pick(w->rgAction, k.action);
        QApplication::processEvents();
        // The person fills the fields the action shows.
        for (auto [e, text] : {std::pair{w->edSrcS, k.s}, {w->edSrcE, k.e}, {w->edN, k.n}, {w->edDetS, k.ds}, {w->edDetE, k.de}})
            if (e->isVisible() && e->isEnabled()) type(e, text);
        rec.messages.clear();
        click(w->*k.button);
        EXPECT_EQ(rec.messages, (std::vector<std::string>{k.text}));
        EXPECT_EQ(column1(*w, 0, 99), before);
    }
    pick(w->rgAction, 2);
    QApplication::processEvents();
    type(w->edSrcS, "0");
    type(w->edSrcE, "1");
    type(w->edDetS, "98");
    type(w->edDetE, "99");
    click(w->bbOk);
    EXPECT_EQ(column1(*w, 0, 1), (std::vector<std::string>{"98", "99"}));
    EXPECT_EQ(column1(*w, 98, 99), (std::vector<std::string>{"0", "1"}));
}

TEST_F(CapCmpWindow, WriteArrayWithLettersWritesNothing)
{
    open();
    page(w->tsAry);
    type_cells(4, {"12x"});
    click(w->bbDownAry);
    const std::string text = "Wirte Failed! \nData Array Input Error!";
    EXPECT_EQ(rec.messages, (std::vector<std::string>{text}));
    EXPECT_EQ(w->stInfo->text().toStdString(), text);
    EXPECT_TRUE(writes().empty());
    type_cells(4, {"-12"});
    click(w->bbDownAry);
    EXPECT_EQ(w->stInfo->text(), "Write OK!");
    {
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(cmds.data_array[4], -12);
        cmds.data_array[7] = 0x12345;
    }
    // "Reflah" reads the array back into the grid.
    click(w->bbReflashAry);
    EXPECT_EQ(w->stInfo->text(), "Read from Servo OK!");
    EXPECT_EQ(w->sgDataAry->item(8, 1)->text(), "0000074565");
    EXPECT_EQ(w->sgDataAry->item(8, 2)->text(), "0x00012345");
    EXPECT_EQ(w->sgDataAry->item(5, 1)->text(), "-000000012");
}

TEST_F(CapCmpWindow, BurnWaitsForTheDrivesAnswerWithTheWindowDisabled)
{
    open();
    page(w->tsAry);
    Forward_Clock clock;
    struct Case {
        int polls;
        const char* result;
    } cases[] = {{2, "Burn Data Array OK!"}, {-1, "Burn Data Array Failed! Time out=1"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.polls);
        {
            std::lock_guard lk(drive.lock());
            cmds.array_burn_polls = k.polls;
        }
        rec.messages.clear();
        {
            Scripted_Prompt script;
            script.expect_message(QMessageBox::Yes);
            click(w->bbBurnToROM);
        }
        EXPECT_TRUE(w->Timer2->isActive());
        EXPECT_FALSE(w->isEnabled());
        w->Timer2Timer();   // before 5 s: the drive is not asked
        EXPECT_FALSE(w->isEnabled());
        clock.offset += 5000;
        for (int tick = 0; tick < 6 && w->Timer2->isActive(); ++tick) {
            EXPECT_FALSE(w->isEnabled()) << tick;
            EXPECT_TRUE(rec.messages.empty());
            w->Timer2Timer();
        }
        if (k.polls < 0) {
            EXPECT_TRUE(w->Timer2->isActive());   // still waiting for 999
            clock.offset += 10000;
            w->Timer2Timer();
        }
        EXPECT_FALSE(w->Timer2->isActive());
        EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(rec.messages, (std::vector<std::string>{k.result}));
    }
    std::lock_guard lk(drive.lock());
    EXPECT_EQ(cmds.data_array_burns, 2);
}

TEST_F(CapCmpWindow, DataArrayRunsColouredOverlapsMarkedAndReported)
{
    open();
    page(w->tsAry);
    CCAPCMP_WORKER& k = *w->pWorker;
    ASSERT_TRUE(k.InitCAP1Ary(0, 3));
    ASSERT_TRUE(k.InitCMP1Ary(0, 2));
    k.Cap1Para[0][0] = 2;   // capture 2..4
    k.Cap1Para[0][2] = 3;
    k.CmpPara[0][0] = 4;    // compare 4..5
    k.CmpPara[0][2] = 2;
    k.EcamPara[0][0] = 10;  // E-CAM 10..11
    k.EcamPara[0][1] = 2;
    ASSERT_TRUE(w->ShowDataArray(false));
    QApplication::processEvents();
    // The colour of an address's cell as the screen shows it, the person scrolling the grid
    // to the address first.
    auto colour = [&](int address) {
        QTableWidget* g = w->sgDataAry;
        g->scrollToItem(g->item(address + 1, 1));   // the person scrolls the grid to the row
        QApplication::processEvents();
        const QImage img = g->viewport()->grab().toImage();
        const QRect r = g->visualItemRect(g->item(address + 1, 1));
        EXPECT_TRUE(img.rect().contains(r.bottomRight() - QPoint(3, 3))) << "address " << address << " out of view";
        return QColor(img.pixel(r.right() - 3, r.bottom() - 3));
    };
    auto column3 = [&](int address) { return w->sgDataAry->item(address + 1, 3)->text().toStdString(); };
    EXPECT_EQ(colour(2), QColor(220, 222, 135));
    EXPECT_EQ(colour(4), QColor(255, 0, 0));
    EXPECT_EQ(colour(5), QColor(209, 217, 187));
    EXPECT_EQ(colour(10), QColor(202, 206, 244));
    EXPECT_NE(colour(7), QColor(255, 0, 0));
    EXPECT_NE(colour(7), QColor(220, 222, 135));
    EXPECT_EQ(column3(4), "Overlap!");
    for (int a : {2, 3, 5, 7, 10}) EXPECT_EQ(column3(a), "") << a;

    // The written runs are reported, with the E-CAM heading when E-CAM takes part.
    struct Case {
        int32_t ecam;
        const char* tail;
    } cases[] = {
        {10, "Warning : \nThe range of data array for Capture and Compare are overlapped! \n"},
        {3, "Warning : \nThe start address of E-CAM data array(P5-81)=3, E-CAM area number(P5-82)=2\n"
            "The range of data array for Capture and E-CAM are overlapped! \n"
            "The range of data array for Capture and Compare are overlapped! \n"
            "The range of data array for E-CAM and Compare are overlapped!\n"},
    };
    page(w->tsCAC);
    type(w->edP5_36, "2");
    page(w->tbsCMP);
    type(w->edP5_56, "4");
    for (const Case& c : cases) {
        k.EcamPara[0][0] = c.ecam;
        w->Show_Info(1, "x");
        ASSERT_TRUE(w->Check_Array_Overlap(0));
        EXPECT_EQ(w->stInfo->text().toStdString(), std::string("x \n") + c.tail);
    }
}

TEST_F(CapCmpWindow, ModeWordsTakenFromThePagesTriggerListsAndCreate)
{
    dev.PR_Path_Max_Size = 63;
    open();
    w->pWorker->Cap1Para[0][3] = 1;   // enabled: the enable bit carries over
    tick(w->cbP539X1, true);
    tick(w->cbP539X2, false);
    tick(w->cbP539X3, true);
    pick(w->rgP539Y, 3);
    pick(w->rgP539Z, 1);
    type(w->edP539U, "5");
    ASSERT_TRUE(w->UI_Get_CAP_Settings(0)) << ErrMsg::Last_Msg_Text.get();
    EXPECT_EQ(w->pWorker->Cap1Para[0][3], 20794 + 1);
    type(w->edP539U, "16");
    EXPECT_FALSE(w->UI_Get_CAP_Settings(0));
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "P5-39:P5-39  Out of range!");

    page(w->tbsCMP);
    tick(w->cbP559X1, true);
    pick(w->rgP559Y, 2);
    pick(w->rgP559Z, 0);
    tick(w->cbP559U1, true);
    type(w->edP559CBA, "100");
    ASSERT_TRUE(w->UI_Get_CMP_Settings(0)) << ErrMsg::Last_Msg_Text.get();
    EXPECT_EQ(w->pWorker->CmpPara[0][3], 0x641022);
    for (const char* cba : {"0", "4096"}) {
        type(w->edP559CBA, cba);
        EXPECT_FALSE(w->UI_Get_CMP_Settings(0)) << cba;
    }

    // Trigger lists: PR# 0..63, items 50, 45 and 50 chosen, disabled.
    EXPECT_EQ(w->cmbCaptureTriggerPR->count(), 64);
    EXPECT_EQ(w->cmbCaptureTriggerPR->itemText(7), "PR# 7");
    EXPECT_EQ(w->cmbCaptureTriggerPR->itemText(12), "PR#12");
    EXPECT_EQ(w->cmbCaptureTriggerPR->currentIndex(), 50);
    EXPECT_EQ(w->cmbCompareTriggerPR->currentIndex(), 45);
    EXPECT_EQ(w->cmbCaptureTriggerPR_B->currentIndex(), 50);
    EXPECT_FALSE(w->cmbCompareTriggerPR->isEnabled());

    // Create re-sizes the compare values; a count past the bound changes nothing.
    type(w->edP5_58, "5");
    click(w->bbCMP_Creake);
    EXPECT_EQ(w->pWorker->pCmpArray[0].size(), 5u);
    EXPECT_EQ(w->sgCMP->rowCount(), 5);
    type(w->edP5_58, "1048577");
    click(w->bbCMP_Creake);
    EXPECT_EQ(w->pWorker->pCmpArray[0].size(), 5u);
    EXPECT_EQ(w->stP558->text(), "5");
    EXPECT_EQ(w->stInfo->text().toStdString(), "P5-58 Out of range! (0~1048576)");
    EXPECT_TRUE(writes().empty());
}

TEST_F(CapCmpWindow, SecondCapturePageWritesItsSettingsAndSwitchesItsCapture)
{
    {
        std::lock_guard lk(drive.lock());
        cmds.group_capacity[5] = 120;   // the drive has the second capture
    }
    open();
    tool(w->tbLoadFromDrv);
    ASSERT_TRUE(w->pWorker->Is_Exist_CAP2()) << w->stInfo->text().toStdString();
    page(w->tbsCAP_2);
    type(w->edP5_107, "30");
    type(w->edP5_108, "4");
    type(w->edP5_109, "2");
    type(w->edP5110U, "1");
    tick(w->cbP5110X1, false);
    pick(w->rgP5110Y, 2);
    pick(w->rgP5110Z, 1);
    drive.clear_log();
    click(w->bbWriteCAP_B);
    const int32_t v = 2 * 16 + 256 + 4096;
    EXPECT_EQ(writes(), (std::vector<Write>{{P5(107), 30}, {P5(109), 2}, {P5(110), v}, {P5(108), 4}, {P5(11), 30}}));
    EXPECT_EQ(w->stInfo->text().toStdString(),
              "P5-107Download OK!\nP5-109Download OK!\nP5-110Download OK!\nP5-108Download OK!\n \n"
              "Warning : \nThe start address of data array for Capture and Compare are the same!\n");   // both 0 on the drive
    type(w->edP5110U, "16");
    click(w->bbWriteCAP_B);
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(rec.messages.back(), "P5.110  Out of range!");

    click(w->bbCAPon_B);
    EXPECT_EQ(para(110), v | 1);
    EXPECT_EQ(w->pWorker->Cap2Para[0][3], v | 1);
    EXPECT_TRUE(w->cbCAPonline_B->isChecked());
    EXPECT_FALSE(w->bbWriteCAP_B->isEnabled());
    // Only the second capture's box: the first tick stops the timer, its controls stay locked.
    w->tmrUpgradeTimer();
    EXPECT_FALSE(w->tmrUpgrade->isActive());
    EXPECT_FALSE(w->bbWriteCAP_B->isEnabled());
}

} // namespace

TEST_F(CapCmpWindow, HiddenPageFramesShowTheirParametersAndADescriptionWithoutFieldsStopsTheWindow)
{
    open();
    EXPECT_EQ(w->pcPage->isTabVisible(w->pcPage->indexOf(w->TabSheet1)), false);
    const std::pair<TPara_Field_Frame_Edit_F*, int> frames[] = {
        {w->pfedP5_10, 10}, {w->pfedP5_11, 11}, {w->pfedP5_12, 12}, {w->pfedP5_13, 13},
        {w->pfedP5_36, 36}, {w->pfedP5_38, 38}, {w->pfedP5_56, 56}, {w->pfedP5_58, 58},
        {w->pfedP5_81, 81}, {w->pfedP5_82, 82}, {w->pfedP5_107, 107}, {w->pfedP5_109, 109}};
    for (const auto& [frame, index] : frames) {
        SCOPED_TRACE(index);
        EXPECT_EQ(frame->Get_Field_Obj().Field_Item.pid, index);
        EXPECT_EQ(frame->Get_Field_Obj().Field_Item.name, "ALL");
    }
    // The frames show the data set's values (the window's new data set mirrored into it).
    EXPECT_EQ(ds_value(38), 1);
    EXPECT_EQ(w->pfedP5_38->Edit1->text(), "1");
    // P5-59 field by field, its value in the container's box.
    ASSERT_EQ(w->pfFP5_59->Get_Frames().size(), 5u);
    EXPECT_EQ(w->pfFP5_59->Get_Para_Field().PID, 59);
    EXPECT_EQ(w->pfFP5_59->edVal->text().toStdString(), ds->Get_Para_By_GPID(0, 5, 59)->Get_Value_Text());
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A parameter described without any field: no window, the opener says why.
    write_field_description(prog.path(), R"(<Para GID="5" PID="38"/>)");
    // A second device of the project, its node clicked as the first one's.
    Device other;
    other.Set_Dev_No(2);
    other.Set_ParaM_Worker(ds.get());
    other.SW_MOTION_MAIN_NODE = true;
    other.SW_CAPCMP_NODE = 7;
    struct Gone {
        Device& d;
        ~Gone()
        {
            ui_test::Leave_Project(&d);
            ProjectTree_F->ReconstructTreeView();
            d.Set_ParaM_Worker(nullptr);
        }
    } gone{other};
    ui_test::Show_In_Project(&other);
    rec.messages.clear();
    ASSERT_TRUE(ui_test::Click_Device_Node(&other, "Capture/Compare", "Motion"));
    EXPECT_EQ(TCapCmp_F::Of_Device(&other), nullptr);
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_NE(rec.messages.back().find("P5-38: the field description has no field!"), std::string::npos)
        << rec.messages.back();
}

TEST_F(CapCmpWindow, DataArrayFieldListFollowsTheDrivesFunctions)
{
    open();
    page(w->tsAry);
    QTreeWidgetItem* cat = w->cbAry->topLevelItem(0);
    ASSERT_EQ(cat->childCount(), 17);
    const std::pair<int, QLineEdit*> rows[] = {{0, w->edPP510},  {1, w->edPP511},  {2, w->edPP512},
                                               {3, w->edPP513},  {5, w->edPP536},  {6, w->edPP538},
                                               {8, w->edPP556},  {9, w->edPP558},  {11, w->edPP581},
                                               {12, w->edPP582}, {14, w->edPP5107}, {15, w->edPP5109}};
    for (const auto& [item, edit] : rows)
        EXPECT_EQ(w->cbAry->itemWidget(cat->child(item), 1), edit->parentWidget()) << item;
    EXPECT_EQ(cat->child(0)->text(0), "P5-10 Data Array No");
    EXPECT_EQ(cat->child(8)->text(0), "P5-56 CMP ADR");
    // The drive's array size, the runs of the axis; the window-register edits only show.
    EXPECT_EQ(w->edPP510->text(), "100");
    EXPECT_FALSE(w->edPP510->isEnabled());
    EXPECT_EQ(w->edPP556->text(), "50");
    EXPECT_EQ(w->edPP558->text(), "1");
    // No second capture on this drive: its rows are hidden and blank.
    EXPECT_TRUE(w->edPP5107->isHidden());
    EXPECT_TRUE(w->bbGo4->isHidden());
    EXPECT_EQ(cat->child(14)->text(0), "");
    EXPECT_FALSE(w->edPP556->isHidden());
    // The list stays open, whether its heading is double-clicked or the Left key pressed on it.
    ASSERT_TRUE(as_user::click_entry(w->cbAry, w->cbAry->model()->index(0, 0), true));
    EXPECT_TRUE(cat->isExpanded());
    ASSERT_TRUE(as_user::press_key(w->cbAry, Qt::Key_Left));
    EXPECT_TRUE(cat->isExpanded());

    // Capture and data array without compare: the compare and E-CAM rows go.
    // The window follows them when the person comes back to it and it is activated again.
    dev.SW_CAPCMP_NODE = 5;
    ASSERT_TRUE(ui_test::Come_Back_By_Tab(&dev, w));
    for (QWidget* c : std::initializer_list<QWidget*>{w->edPP556, w->edPP558, w->bbGo2, w->edPP581, w->edPP582, w->bbGo3})
        EXPECT_TRUE(c->isHidden()) << c->objectName().toStdString();
    for (int i : {8, 9, 11, 12}) EXPECT_EQ(cat->child(i)->text(0), "") << i;
    EXPECT_EQ(cat->child(5)->text(0), "P5-36 CAM ADR");
    EXPECT_FALSE(w->edPP536->isHidden());
    EXPECT_FALSE(w->pcPage->isTabVisible(w->pcPage->indexOf(w->tbsCMP)));
}

TEST_F(CapCmpWindow, ToolBarHelpPasswordPageAndTheStatusLinesTimerQuery)
{
    open();
    EXPECT_FALSE(w->tbHelp->isEnabled());
    w->tbHelpClick();   // the help action is disabled on the bar: only code reaches its topic
    EXPECT_EQ(rec.helps, (std::vector<std::string>{Help_Topic_Address(525)}));

    // The program's setting dialog (made here when no earlier window left one behind).
    std::unique_ptr<TParaM_Form_F> form;
    if (!ParaM_Form_F) form = std::make_unique<TParaM_Form_F>(nullptr);
    {
        Scripted_Prompt script;
        script.expect_dialog("ParaM_Form_F", [](QDialog& d) {
            EXPECT_EQ(static_cast<TParaM_Form_F&>(d).Current_Type(), 110);
            d.reject();
        });
        tool(w->tbPW);
    }

    rec.messages.clear();
    ASSERT_TRUE(as_user::double_click(w->stInfo));
    w->tmrUpgrade->start();
    ASSERT_TRUE(as_user::double_click(w->stInfo));
    w->tmrUpgrade->stop();
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"tmrUpgrade=0", "tmrUpgrade=1"}));
}

TEST_F(CapCmpWindow, WriteToDataArrayWritesTheRunsOfTheAxisAndReadsThemBack)
{
    dev.SW_ECAM_NODE = 1;
    open();
    page(w->tsAry);
    type(w->edPP536, " 10");
    type(w->edPP538, "4");
    type(w->edPP556, "20");
    type(w->edPP558, "3");
    type(w->edPP581, "30");
    type(w->edPP582, "2");
    click(w->bbWriteAry);
    // Each start and count, then the read of that function back (its values by the window).
    EXPECT_EQ(writes(), (std::vector<Write>{{P5(36), 10}, {P5(38), 4}, {P5(11), 10}, {P5(56), 20}, {P5(58), 3},
                                           {P5(11), 20}, {P5(81), 30}, {P5(82), 2}}));
    EXPECT_EQ(w->stInfo->text().toStdString(), "P5-36Download OK!\nP5-38Download OK!\nP5-56Download OK!\n"
                                               "P5-58Download OK!\nP5-81Download OK!\nP5-82Download OK!\n");
    EXPECT_EQ(w->pWorker->pCap1Array[0].size(), 4u);
    EXPECT_EQ(w->pWorker->pCmpArray[0].size(), 3u);
    EXPECT_EQ(w->pWorker->EcamPara[0][0], 30);
    // The grid's marks follow the new runs.
    EXPECT_EQ(w->Array_Run_Mark(13), 1);
    EXPECT_EQ(w->Array_Run_Mark(22), 2);
    EXPECT_EQ(w->Array_Run_Mark(31), 4);
    EXPECT_TRUE(rec.messages.empty());

    // Any refused text writes nothing at all.
    ds_range(81, 0, 99);
    struct Case {
        const char* name;
        QLineEdit* TCapCmp_F::*edit;
        const char* text;
        const char* message;
    } cases[] = {
        {"letters in the last count", &TCapCmp_F::edPP582, "2x", "P5-82: '2x' is not a valid integer value"},
        {"a count past the bound", &TCapCmp_F::edPP558, "1048577", "P5-58 Out of range! (0~1048576)"},
        {"a negative count", &TCapCmp_F::edPP538, "-1", "P5-38 Out of range! (0~1048576)"},
        {"outside the parameter's range", &TCapCmp_F::edPP581, "100", "P5-81 Out of range! (0 ~ 99)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString kept = (w->*k.edit)->text();
        type(w->*k.edit, k.text);
        rec.messages.clear();
        click(w->bbWriteAry);
        EXPECT_TRUE(writes().empty());
        EXPECT_EQ(rec.messages, (std::vector<std::string>{k.message}));
        EXPECT_EQ(w->stInfo->text().toStdString(), k.message);
        type(w->*k.edit, kept);
    }
}

TEST_F(CapCmpWindow, GoButtonsJumpAndOnlyKeyboardEditsMarkTheirRow)
{
    open();
    w->resize(900, 640);
    w->show();
    w->activateWindow();
    page(w->tsAry);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    type(w->edPP536, "40 ");
    click(w->bbGo1);
    EXPECT_EQ(w->sgDataAry->rowAt(0), 41);
    type(w->edPP556, "x");
    click(w->bbGo2);
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"'x' is not a valid integer value"}));
    EXPECT_EQ(w->sgDataAry->rowAt(0), 41);

    // A value cell reached with the keyboard opens on the first key; its row is marked.
    ASSERT_TRUE(as_user::click_entry(w->sgDataAry, w->sgDataAry->model()->index(42, 2)));
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_Left));
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_7));   // opens the editor with the key
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, w->sgDataAry);
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_7));
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_Return));
    QApplication::processEvents();   // the grid takes an editor's value after the key
    EXPECT_EQ(w->sgDataAry->item(42, 1)->text().toStdString(), "77");
    EXPECT_EQ(w->sgDataAry->item(42, 0)->text(), "[041]*");
    // One clicked with the mouse is only selected: typing neither edits nor marks it.
    ASSERT_TRUE(as_user::click_entry(w->sgDataAry, w->sgDataAry->model()->index(44, 1)));
    ASSERT_EQ(w->sgDataAry->currentRow(), 44);
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_5));
    EXPECT_EQ(w->sgDataAry->item(44, 1)->text(), "0000000000");
    EXPECT_EQ(w->sgDataAry->item(44, 0)->text(), "[043]");
    // A rebuild of the grid clears the marks.
    w->tcAxisChange();   // the axis tabs are hidden on a single-axis drive: the rebuild is called
    EXPECT_EQ(w->sgDataAry->item(42, 0)->text(), "[041]");
}

TEST_F(CapCmpWindow, StartAddressEditsCheckTheArrayAndKeepTheirOwnParameter)
{
    {
        std::lock_guard lk(drive.lock());
        cmds.group_capacity[5] = 120;   // the drive has the second capture
    }
    open();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    tool(w->tbLoadFromDrv);
    ASSERT_TRUE(w->pWorker->Is_Exist_CAP2());
    page(w->tsCAC);
    click(w->cbP539X1);   // X1 opens the trigger PR edits
    page(w->tbsCAP_2);
    click(w->cbP5110X1);
    const std::string balloon = "Warning\nthe input value is out of bound!!\nvalue range :0~99\n";
    const int32_t size_before = ds_value(10);
    struct Case {
        QWidget* page;
        QLineEdit* edit;
        int index;
    } cases[] = {{w->tsCAC, w->edP5_36, 36},
                 {w->tsCAC, w->edP5_76, 76},
                 {w->tbsCMP, w->edP5_56, 56},
                 {w->tbsCAP_2, w->edP5_107, 107},
                 {w->tbsCAP_2, w->edP5_111, 111}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.index);
        page(k.page);
        // 10, then a 0 typed after it: 100, one past the array's 100 values.
        type(k.edit, "10");
        const int32_t before = ds_value(k.index);
        ASSERT_TRUE(as_user::press_key(w, Qt::Key_0));
        EXPECT_TRUE(w->BalloonHint1->isVisible());
        EXPECT_EQ(w->BalloonHint1->text().toStdString(), balloon);
        EXPECT_EQ(ds_value(k.index), before);
        type(k.edit, "99");
        EXPECT_FALSE(w->BalloonHint1->isVisible());
        EXPECT_EQ(ds_value(k.index), 99);
        EXPECT_TRUE(ds_modified(k.index));
    }
    EXPECT_EQ(ds_value(10), size_before);   // the array size is none of theirs
    EXPECT_FALSE(ds_modified(10));
    EXPECT_TRUE(rec.messages.empty());

    // Leaving: out of range takes the focus back; empty gets the data set's value.
    page(w->tsCAC);
    // Typed key by key, 150 passes through 1 and 15, which the data set takes; 150 it does not.
    type(w->edP5_36, "150");
    ASSERT_TRUE(as_user::click(w->edP5_37));
    EXPECT_EQ(QApplication::focusWidget(), w->edP5_36);
    EXPECT_TRUE(w->BalloonHint1->isVisible());
    EXPECT_EQ(ds_value(36), 15);
    type(w->edP5_36, "");
    ASSERT_TRUE(as_user::click(w->edP5_37));
    EXPECT_EQ(w->edP5_36->text(), "15");
    type(w->edP5_36, "42");
    ASSERT_TRUE(as_user::click(w->edP5_37));
    EXPECT_EQ(ds_value(36), 42);
    // Letters give the edit the data set's value again and say why.
    // A click into the field puts the cursor after its short text.
    ASSERT_TRUE(as_user::click(w->edP5_36));
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_X));
    EXPECT_EQ(w->edP5_36->text(), "42");
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"'42x' is not a valid integer value"}));
}

TEST_F(CapCmpWindow, PageChangeRefreshesCountLabelsAndTheFontTest)
{
    open();
    w->pWorker->Cap1Para[0][0] = 12;
    w->pWorker->CmpPara[0][2] = 7;
    page(w->tsAry);
    EXPECT_EQ(w->edPP536->text(), "12");
    EXPECT_EQ(w->edPP558->text(), "7");
    page(w->tsCAC);
    EXPECT_EQ(w->edP5_36->text(), "12");
    EXPECT_EQ(w->edP5_58->text(), "7");   // the compare page too
    // Leaving for the compare page refreshes nothing.
    w->pWorker->CmpPara[0][0] = 33;
    page(w->tbsCMP);
    EXPECT_EQ(w->edP5_56->text(), "50");

    // The count labels show the held counts again when clicked.
    page(w->tsCAC);
    w->stP538->setText("9");   // a stale count (a label takes no typing)
    ASSERT_TRUE(as_user::click(w->stP538));
    page(w->tbsCMP);
    w->stP558->setText("9");   // as above
    ASSERT_TRUE(as_user::click(w->stP558));
    EXPECT_EQ(w->stP538->text(), "1");
    EXPECT_EQ(w->stP558->text(), "1");

    w->Edit1->setText("Hello");   // on the hidden page TabSheet1, as the test below
    w->Edit2->setText("10");      // as above
    w->Button1Click();   // the font test sits on the hidden page TabSheet1
    const int width = w->CheckBox1->width(), rows = 50 / width + 1;
    EXPECT_EQ(w->CheckBox1->text(), "Hello");
    EXPECT_EQ(w->CheckBox1->height(), rows * 17);
    ASSERT_FALSE(rec.pane.empty());
    const std::string tail = "word len=5, Font size=10, CBX Width=" + std::to_string(width) +
                             ", nSumSize=50, nLL=50, row=" + std::to_string(rows);
    EXPECT_EQ(rec.pane.back().substr(rec.pane.back().size() - tail.size()), tail);
}

TEST_F(CapCmpWindow, SettingsWritesRefuseAValueOutsideItsParametersRange)
{
    {
        std::lock_guard lk(drive.lock());
        cmds.group_capacity[5] = 120;   // the drive has the second capture
    }
    open();
    tool(w->tbLoadFromDrv);
    ds_range(37, 0, 50);
    ds_range(57, 0, 50);
    ds_range(108, 0, 50);
    struct Case {
        const char* name;
        QWidget* page;
        QLineEdit* edit;
        QPushButton* write;
        const char* message;
    } cases[] = {
        {"capture", w->tsCAC, w->edP5_37, w->bbWriteCAP, "P5-37 Out of range! (0 ~ 50)"},
        {"compare", w->tbsCMP, w->edP5_57, w->bbWriteCMP, "P5-57 Out of range! (0 ~ 50)"},
        {"second capture", w->tbsCAP_2, w->edP5_108, w->bbWriteCAP_B, "P5-108 Out of range! (0 ~ 50)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        page(k.page);
        // The page's other settings made valid first.
        if (k.page == w->tsCAC) {
            type(w->edP539U, "0");
            type(w->edP5_38, "4");
            pick(w->rgP539Y, 0);
        } else if (k.page == w->tbsCMP) {
            pick(w->rgP559Y, 2);
            type(w->edP559CBA, "100");
        } else {
            pick(w->rgP5110Y, 0);
            type(w->edP5_109, "4");
            type(w->edP5110U, "0");
        }
        type(k.edit, "51");
        rec.messages.clear();
        drive.clear_log();
        click(k.write);
        EXPECT_TRUE(writes().empty());
        EXPECT_EQ(w->stInfo->text().toStdString(), k.message);
        type(k.edit, "50");
        click(k.write);
        EXPECT_FALSE(writes().empty());
    }
}

TEST_F(CapCmpWindow, ModeWordEditorsKeepTheDataSetCurrent)
{
    open();
    w->show();
    page(w->tsCAC);
    // Start from a page with every box clear.
    for (QCheckBox* c : {w->cbP539X1, w->cbP539X2, w->cbP539X3}) tick(c, false);
    type(w->edP539U, "0");
    click(w->cbP539X1);
    click(w->cbP539X3);
    pick(w->rgP539Y, 3);
    pick(w->rgP539Z, 1);
    type(w->edP539U, "5");
    EXPECT_EQ(ds_value(39), 20794);   // 2 + 8 + 48 + 256 + 20480, bit 0 clear
    EXPECT_TRUE(ds_modified(39));

    page(w->tbsCMP);
    for (QCheckBox* c : {w->cbP559X1, w->cbP559X2, w->cbP559X3, w->cbP559U1}) tick(c, false);
    type(w->edP559CBA, "1");
    click(w->cbP559X1);
    pick(w->rgP559Y, 2);
    pick(w->rgP559Z, 0);
    click(w->cbP559U1);
    type(w->edP559CBA, "100");
    EXPECT_EQ(ds_value(59), 0x641022);
    // A text that is no number sets nothing and says why: x typed after the value.
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_X));
    EXPECT_EQ(ds_value(59), 0x641022);
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"'100x' is not a valid integer value"}));
}

} // namespace test_capcmp_window
