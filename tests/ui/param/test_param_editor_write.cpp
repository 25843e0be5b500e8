// The parameter editor's write command and the ends of its thread actions, on a Vel drive
// of the simulated drive over RTU after the editor has read the whole set: the changed
// values typed into the grids go out and nothing else; a set of another firmware version
// is written only after the version question, converted and shown first; a drive whose
// identity cannot be read, a drive of another series and a modular drive with no axis
// chosen refuse the write before anything goes out; a protected drive refuses every value,
// which the Message window lists. A read-all or a configuration load that fails leaves the
// pages on the set as it stands, a resume that fails opens no wait window, and every
// action's result ends the busy state. The boxes are scripted; the wait window is pumped
// until the result handler closes it.
#include "tests/ui/support/As_User.h"
#include "Editor_Drive_Fixture.h"
#include "Editor_Test_Fixture.h"

#include "app/TMessage_F.h"
#include "app/Vcl_String_Grid.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Thread.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Form_F.h"
#include "param/TParaM_Grid_FrameF.h"
#include "platform/Error.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <chrono>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using editor_test::Message_Window_Lines;

using Para = std::pair<int, int>;   // group, index

// The parameters the drive was asked to write since its log was cleared, in order, each
// write once (a pair written word by word is one write); the command register left out.
std::vector<Para> Param_Writes(sim::Sim_Drive& drive)
{
    std::vector<Para> out;
    for (const sim::Logged_Request& r : drive.requests()) {
        if ((r.function != 0x06 && r.function != 0x10) || r.pdu.size() < 4) continue;
        const unsigned a = unsigned(r.pdu[2] << 8 | r.pdu[3]) & 0x1FFFu;
        if ((a & ~1u) == 0x0210u) continue;   // P2.008
        int g = int(a >> 8);
        if (g >= 0x18) g -= 0x20;   // the hidden groups -8 .. -1
        const Para p{g, int(a & 0xFF) / 2};
        if (out.empty() || out.back() != p) out.push_back(p);
    }
    return out;
}

constexpr const char* kSummary = "Writing actions is done!\nSome parameter values are failed to write!\n"
                                 "Please check again!\nPlease see the message box!";

} // namespace

class EditorWrite : public editor_test::Editor_Drive_Fixture {
protected:
    int Port() const override { return 1061; }
    void SetUp() override
    {
        Editor_Drive_Fixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(Message_F, nullptr);
        Main_F->show();   // the grids' edit boxes show on a shown window only
        e = Open_And_Read();
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->pActiveMUnit, nullptr);
        ASSERT_FALSE(e->ParaGroupUIList.empty());
        rec.messages.clear();
        Message_F->MemoMSG->clear();
        drive.clear_log();
    }
    CParaM_Item* Item(int group, int index)
    {
        CParaM_MUnit* unit = e->ParaMWorker.Get_MUnit_By_Index(0);
        return unit ? unit->Get_Para_By_GPID(group, index) : nullptr;
    }
    int32_t Drive_Value(int group, int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(3, group, index);
    }
    TParaM_Grid_FrameF* Frame(int page) const { return e->ParaGroupUIList.at(size_t(page))->pGridFrame; }
    // The user types the value over the parameter's cell on its group's page and leaves
    // the box: the value is in the set, marked to be written.
    void Edit(int group, int index, int value)
    {
        ASSERT_TRUE(as_user::choose_tab(e->pgctlPara->tabBar(), e->pgctlPara->tabText(group)));
        TParaM_Grid_FrameF* f = Frame(group);
        ASSERT_TRUE(as_user::click_entry(f->strgPara, f->strgPara->model()->index(index + 1, f->nColValue)));
        ASSERT_TRUE(f->InputEd->isVisible());
        ASSERT_TRUE(as_user::type_into(f->InputEd, QString::number(value)));
        // Leaving the box: a click on the parameter's name cell.
        ASSERT_TRUE(as_user::click_entry(f->strgPara, f->strgPara->model()->index(index + 1, f->nColDesc)));
        ASSERT_NE(Item(group, index), nullptr);
        ASSERT_TRUE(Item(group, index)->Is_Modified());
        ASSERT_EQ(Item(group, index)->Get_Value_Int(), value);
    }
    // Page 20 of the option dialog answered with the write choice.
    static void Answer_Write_Page(testsupport::Scripted_Prompt& p, int choice)
    {
        p.expect_dialog("ParaM_Setting_F", [choice](QDialog& d) {
            auto& w = static_cast<TParaM_Setting_F&>(d);
            EXPECT_EQ(w.Action(), TParaM_Setting_F::Write);
            w.rdgpOption->Set_Item_Index(choice);
            as_user::click(w.btnOk);
        });
    }
    bool Pane_Has(const std::string& text) const
    {
        for (const std::string& l : rec.pane)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // What the user does next, on whatever the pages are: brings the window to the front
    // again by the device's "Parameter Editor" node, has it painted and clicks a value cell
    // (or the empty page control). Nothing fails but the activation's note that no unit is
    // shown.
    void Use_The_Window_Again()
    {
        const size_t boxes = rec.messages.size(), pane = rec.pane.size();
        // The activation shows itself by the what's-new page it opens while that is unseen.
        IniCfg::pAppIni->WriteInteger("WhatNew", "showed", 0);
        const size_t helps = rec.helps.size();
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        ASSERT_GT(tree->topLevelItemCount(), 0);
        ASSERT_TRUE(as_user::tree_node(tree, {tree->topLevelItem(0)->text(0), "Device#", "Parameter Editor"}));
        ASSERT_TRUE(as_user::wait_until([&] { return rec.helps.size() > helps; })) << "the node activated the editor";
        EXPECT_EQ(rec.helps.size(), helps + 1);
        (void)e->grab();
        if (!e->ParaGroupUIList.empty()) {
            TParaM_Grid_FrameF* f = Frame(e->pgctlPara->currentIndex() < 0 ? 0 : e->pgctlPara->currentIndex());
            f->strgParaSelectCell(f->nColValue, 1);
            (void)f->grab();
        } else {
            QTest::mouseClick(e->pgctlPara, Qt::LeftButton);
        }
        QApplication::processEvents();
        EXPECT_EQ(rec.messages.size(), boxes) << rec.messages.back();
        for (size_t i = pane; i < rec.pane.size(); ++i)
            if (rec.pane[i].find("pAcive_ParaM_Module is NULL!TParaM_Editor_F::UI_Show_Hidden_Group_Visible") ==
                std::string::npos) {
                EXPECT_EQ(rec.pane[i].find("():#L"), std::string::npos) << rec.pane[i];
            }
    }

    TParaM_Editor_F* e = nullptr;
};

TEST_F(EditorWrite, WriteChangedSendsExactlyTheValuesEditedInTheGrids)
{
    Edit(1, 20, 4242);
    Edit(1, 30, 4343);
    Edit(2, 10, 4444);
    EXPECT_TRUE(Param_Writes(drive).empty()) << "leaving a cell writes nothing";
    bool busy = false;
    {
        testsupport::Scripted_Prompt p;
        Answer_Write_Page(p, 0);
        Wait_For_Result(p, &busy);
        EXPECT_TRUE(as_user::click(e->tbWritePara));
    }
    EXPECT_TRUE(busy);
    EXPECT_FALSE(e->bUI_Busy);
    EXPECT_EQ(Param_Writes(drive), (std::vector<Para>{{1, 20}, {1, 30}, {2, 10}}));
    EXPECT_EQ(Drive_Value(1, 20), 4242);
    EXPECT_EQ(Drive_Value(1, 30), 4343);
    EXPECT_EQ(Drive_Value(2, 10), 4444);
    for (const auto& [g, i] : {Para{1, 20}, Para{1, 30}, Para{2, 10}}) EXPECT_FALSE(Item(g, i)->Is_Modified());
    EXPECT_EQ(rec.messages, std::vector<std::string>{"OK!"});
}

TEST_F(EditorWrite, AProtectedDriveRefusesEachValueWhichTheMessageWindowListsBeforeTheSummary)
{
    Edit(1, 20, 4242);
    Edit(1, 30, 4343);
    Edit(2, 10, 4444);
    {
        std::lock_guard lk(drive.lock());
        cmds.pw_protected = true;
    }
    QString main, detail;
    {
        testsupport::Scripted_Prompt p;
        Answer_Write_Page(p, 0);
        Wait_For_Result(p, nullptr);
        p.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        EXPECT_TRUE(as_user::click(e->tbWritePara));
    }
    // The warning first; the write still starts.
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Password protection has been enabled!\n"
                                                     "Write parameters to Drive would fail!"});
    EXPECT_EQ(Param_Writes(drive), (std::vector<Para>{{1, 20}, {1, 30}, {2, 10}}));
    std::vector<std::string> failed;
    for (const std::string& l : Message_Window_Lines())
        if (l.find(" Write failed!") != std::string::npos) failed.push_back(l.substr(0, l.find(" Write failed!")));
    EXPECT_EQ(failed, (std::vector<std::string>{"P1.020", "P1.030", "P2.010"}));
    EXPECT_EQ(main.toStdString(), kSummary);
    EXPECT_EQ(Drive_Value(1, 20), 120);
    EXPECT_TRUE(Item(1, 20)->Is_Modified()) << "a refused value stays to be written";
    EXPECT_FALSE(e->bUI_Busy);
}

TEST_F(EditorWrite, WriteAllOfAnotherVersionAsksAndOnYesConvertsShowsAndWritesTheConvertedSet)
{
    const DEV_INF drive_inf = dev->Get_Read_DevInf();
    e->ParaMWorker.DevInf.nVer = drive_inf.nVer + 1;
    Edit(1, 20, 4242);
    drive.clear_log();

    // No: nothing is converted or written.
    {
        testsupport::Scripted_Prompt p;
        Answer_Write_Page(p, 1);
        p.expect_message(QMessageBox::No);
        EXPECT_TRUE(as_user::click(e->tbWritePara));
        ASSERT_EQ(p.seen.size(), 2u);
        EXPECT_EQ(p.seen[1].title.toStdString(), "Write Parameters");
        const std::string q = p.seen[1].text.toStdString();
        EXPECT_NE(q.find("Workspace is :" + e->ParaMWorker.DevInf.Get_Version_Text()), std::string::npos) << q;
        EXPECT_NE(q.find("Driver is :" + drive_inf.Get_Version_Text()), std::string::npos) << q;
    }
    EXPECT_TRUE(Param_Writes(drive).empty());
    EXPECT_EQ(e->ParaMWorker.DevInf.nVer, drive_inf.nVer + 1);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    EXPECT_FALSE(e->bUI_Busy);

    // Yes: the converted set is adopted and shown before the write starts.
    QPointer<TParaM_Grid_FrameF> old_frame = Frame(1);
    bool converted_shown = false;
    std::string cell;
    {
        testsupport::Scripted_Prompt p;
        Answer_Write_Page(p, 1);
        p.expect_message(QMessageBox::Yes);
        p.expect_dialog("MSG_F", [&](QDialog& d) {
            converted_shown = e->ParaMWorker.DevInf.Is_Same_Version(drive_inf) && (!old_frame || old_frame->Is_Retired()) &&
                              e->pActiveMUnit == e->ParaMWorker.Get_MUnit_By_Index(0);
            if (e->ParaGroupUIList.size() > 1) cell = Frame(1)->strgPara->Cells(Frame(1)->nColValue, 21).toStdString();
            ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); }));
        });
        EXPECT_TRUE(as_user::click(e->tbWritePara));
    }
    EXPECT_TRUE(converted_shown);
    EXPECT_EQ(cell, "4242");
    EXPECT_EQ(rec.messages, std::vector<std::string>{"OK!"});
    EXPECT_EQ(Drive_Value(1, 20), 4242);
    const std::vector<Para> written = Param_Writes(drive);
    EXPECT_NE(std::find(written.begin(), written.end(), Para{1, 20}), written.end());
    EXPECT_GT(written.size(), 100u) << "every group is written";
    EXPECT_TRUE(e->ParaMWorker.DevInf.Is_Same_Version(drive_inf));
    EXPECT_FALSE(e->bUI_Busy);
}

TEST_F(EditorWrite, TheConvertedSetStaysShownWhenTheWriteFails)
{
    const DEV_INF drive_inf = dev->Get_Read_DevInf();
    e->ParaMWorker.DevInf.nVer = drive_inf.nVer + 1;
    {
        std::lock_guard lk(drive.lock());
        cmds.pw_protected = true;
    }
    QString main, detail;
    {
        testsupport::Scripted_Prompt p;
        Answer_Write_Page(p, 1);
        p.expect_message(QMessageBox::Yes);
        Wait_For_Result(p, nullptr);
        p.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        EXPECT_TRUE(as_user::click(e->tbWritePara));
    }
    EXPECT_EQ(main.toStdString(), kSummary);
    EXPECT_TRUE(e->ParaMWorker.DevInf.Is_Same_Version(drive_inf));
    EXPECT_EQ(e->pActiveMUnit, e->ParaMWorker.Get_MUnit_By_Index(0));
    EXPECT_FALSE(e->ParaGroupUIList.empty());
    EXPECT_FALSE(e->bUI_Busy);
}

// Refusals before anything goes out: the command's own report (a box, the pane line), no
// wait window, the set as it was.
TEST_F(EditorWrite, TheDrivesIdentityItsSeriesAndAnEmptyAxisListRefuseTheWrite)
{
    const DEV_INF drive_inf = dev->Get_Read_DevInf();
    struct Case {
        const char* what;
        int choice;
        std::function<void()> prepare, undo;
        std::function<std::string()> text;   // the whole box, or its beginning when `prefix`
        bool prefix;
    };
    const DEV_INF set_inf = e->ParaMWorker.DevInf;
    DEV_INF other = set_inf;
    other.Set_Dev_ID(3, 16, 0);
    const Case cases[] = {
        {"identity",
         1,
         [&] {
             std::lock_guard lk(drive.lock());
             fault.fail_at(0x03, 0x0000);   // P0.000, the firmware version
         },
         [&] {
             std::lock_guard lk(drive.lock());
             fault.clear();
         },
         [] { return std::string("Reading the drive's identity failed!\nReading P0.00 failed!"); },
         true},
        {"series",
         1,
         [&] { e->ParaMWorker.DevInf = other; },
         [&] { e->ParaMWorker.DevInf = set_inf; },
         [&] {
             return "The drive is not of the series of the parameters!\nWorkspace is :" + other.Get_Product_Name() +
                    "\nDriver is :" + drive_inf.Get_Product_Name();
         },
         false},
        // A modular drive's write page lists the set's axes: this set has none to check.
        {"no axis", 0, [&] { dev->DevInf.nDev1 = 18; }, [&] { dev->DevInf.nDev1 = 7; },
         [] { return std::string("Please select at least one axis!"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec.messages.clear();
        rec.pane.clear();
        drive.clear_log();
        const int pages = int(e->ParaGroupUIList.size());
        c.prepare();
        {
            testsupport::Scripted_Prompt p;
            Answer_Write_Page(p, c.choice);
            EXPECT_TRUE(as_user::click(e->tbWritePara));
        }
        c.undo();
        ASSERT_EQ(rec.messages.size(), 1u);
        if (c.prefix)
            EXPECT_EQ(rec.messages[0].rfind(c.text(), 0), 0u) << rec.messages[0];
        else
            EXPECT_EQ(rec.messages[0], c.text());
        EXPECT_GT(rec.messages[0].size(), c.text().size() * (c.prefix ? 1 : 0)) << "the reason follows";
        // The log line names the handler that reported; nothing is called here.
        EXPECT_TRUE(Pane_Has("TParaM_Editor_F::tbWriteParaClick():#L"));
        EXPECT_TRUE(Param_Writes(drive).empty());
        EXPECT_FALSE(e->bUI_Busy);
        EXPECT_EQ(int(e->ParaGroupUIList.size()), pages);
    }
}

// A read-all that fails at a chosen request has emptied or half-filled the set: the pages
// follow it before the failure is shown, and the window is fit for use afterwards. A
// configuration load that fails on the emptied set leaves it so.
TEST_F(EditorWrite, AFailedReadAllOrConfigurationLoadLeavesThePagesOnTheSetAsItStands)
{
    struct Case {
        const char* what;
        uint8_t function;
        uint16_t reg;
        bool unit_left;
    };
    const Case cases[] = {
        {"half read: a value block of P1", 0x03, 0x0100 + 2 * 20, true},
        {"identity: P0.000", 0x03, 0x0000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<TParaM_Grid_FrameF> old_frame = Frame(0);
        e->pParaThread->Action_Test_Hook = [&](int32_t) {
            std::lock_guard lk(drive.lock());
            fault.fail_at(c.function, c.reg);
        };
        QString main, detail;
        bool pages_first = false;
        {
            testsupport::Scripted_Prompt p;
            Wait_For_Result(p, nullptr);
            p.expect_dialog("Dlg_Msg_Detail_F", [&](QDialog& d) {
                pages_first = (!old_frame || old_frame->Is_Retired()) &&
                              e->pActiveMUnit == (c.unit_left ? e->ParaMWorker.Get_MUnit_By_Index(0) : nullptr);
                ui_test::answer(main, detail, "OK")(d);
            });
            EXPECT_TRUE(as_user::click(e->tbReadPara));
        }
        e->pParaThread->Action_Test_Hook = nullptr;
        {
            std::lock_guard lk(drive.lock());
            fault.clear();
        }
        EXPECT_TRUE(pages_first) << "the pages followed the set before the box";
        EXPECT_EQ(main.toStdString(), "Reading all parameters from the drive failed!");
        EXPECT_FALSE(detail.isEmpty());
        EXPECT_FALSE(e->bUI_Busy);
        EXPECT_TRUE(!old_frame || old_frame->Is_Retired());
        if (c.unit_left) {
            ASSERT_NE(e->ParaMWorker.Get_MUnit_By_Index(0), nullptr);
            EXPECT_EQ(e->pActiveMUnit, e->ParaMWorker.Get_MUnit_By_Index(0));
            EXPECT_FALSE(e->ParaGroupUIList.empty());
        } else {
            EXPECT_EQ(e->ParaMWorker.Get_MUnit_Count(), 0);
            EXPECT_EQ(e->pActiveMUnit, nullptr);
            EXPECT_TRUE(e->ParaGroupUIList.empty());
            EXPECT_EQ(e->pgctlPara->count(), 0);
        }
        Use_The_Window_Again();
    }

    // The configuration from the drive, failing at the record of P1.020.
    QString main, detail;
    {
        std::lock_guard lk(drive.lock());
        fault.fail_at(0xF0, 0x0100 + 20);
    }
    {
        testsupport::Scripted_Prompt p;
        p.expect_dialog("ParaM_Form_F", [](QDialog& d) {
            auto& f = static_cast<TParaM_Form_F&>(d);
            as_user::tick(f.rbServo);
            testsupport::click(f.bbCfgLoad);
        });
        Wait_For_Result(p, nullptr);
        p.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        EXPECT_TRUE(as_user::click(e->tbConfig));
    }
    {
        std::lock_guard lk(drive.lock());
        fault.clear();
    }
    EXPECT_EQ(main.toStdString(), "Loading parameter config. failed!");
    EXPECT_FALSE(detail.isEmpty());
    EXPECT_FALSE(e->bUI_Busy);
    EXPECT_EQ(e->pActiveMUnit, nullptr);
    EXPECT_TRUE(e->ParaGroupUIList.empty());
    Use_The_Window_Again();
}

// By the time the result is handled the set may be another window's (that window's
// thread waited for it): the pages cannot follow the set then and are freed, so none is
// left over the units the failed read freed.
TEST_F(EditorWrite, AFailedReadAllWhoseSetIsBusyByThenLeavesNoPageOverTheFreedUnits)
{
    std::promise<void> taken, release;
    std::future<void> taken_f = taken.get_future();
    std::shared_future<void> released = release.get_future().share();
    std::thread other;
    e->pParaThread->Action_Test_Hook = [&](int32_t) {
        std::lock_guard lk(drive.lock());
        fault.fail_at(0x03, 0x0100 + 2 * 20);   // half-way through the values
    };
    e->pParaThread->After_Result_Test_Hook = [&](int32_t) {
        other = std::thread([&, released] {
            std::unique_lock lk(e->ParaMWorker.Action_Lock());
            taken.set_value();
            released.wait();
        });
    };
    bool no_page = false;
    QString main, detail;
    {
        testsupport::Scripted_Prompt p;
        p.expect_dialog("MSG_F", [&](QDialog& d) {
            ASSERT_EQ(taken_f.wait_for(std::chrono::seconds(60)), std::future_status::ready);
            ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); }));
        });
        p.expect_dialog("Dlg_Msg_Detail_F", [&](QDialog& d) {
            no_page = e->ParaGroupUIList.empty() && e->pActiveMUnit == nullptr;
            ui_test::answer(main, detail, "OK")(d);
        });
        EXPECT_TRUE(as_user::click(e->tbReadPara));
    }
    release.set_value();
    if (other.joinable()) other.join();
    e->pParaThread->Action_Test_Hook = nullptr;
    e->pParaThread->After_Result_Test_Hook = nullptr;
    {
        std::lock_guard lk(drive.lock());
        fault.clear();
    }
    EXPECT_TRUE(no_page);
    EXPECT_EQ(main.toStdString(), "Reading all parameters from the drive failed!");
    EXPECT_FALSE(e->bUI_Busy);
    Use_The_Window_Again();
    // The set free again, the display follows it.
    EXPECT_TRUE(e->UI_Show_ParaM_Worker());
    EXPECT_EQ(e->pActiveMUnit, e->ParaMWorker.Get_MUnit_By_Index(0));
}

// A request the thread could not take: the command's error with the thread's reason, no
// wait window, nothing busy.
TEST_F(EditorWrite, AResumeThatFailsShowsTheThreadsReasonAndNoWaitWindow)
{
    e->pParaThread->Resume_Test_Hook = [](int32_t) { throw platform::app_error("No room for the request!"); };
    struct Case {
        const char* method;
        std::function<void(testsupport::Scripted_Prompt&)> script;
        std::function<void()> click;
    };
    const Case cases[] = {
        {"Do_Read_Whole_Para", [](testsupport::Scripted_Prompt&) {}, [&] { EXPECT_TRUE(as_user::click(e->tbReadPara)); }},
        {"tbWriteParaClick", [](testsupport::Scripted_Prompt& p) { Answer_Write_Page(p, 0); },
         [&] { EXPECT_TRUE(as_user::click(e->tbWritePara)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        rec.messages.clear();
        {
            testsupport::Scripted_Prompt p;   // a wait window would be an unexpected prompt
            c.script(p);
            c.click();
        }
        EXPECT_EQ(rec.messages, std::vector<std::string>{"No room for the request!"});
        EXPECT_TRUE(Pane_Has(std::string("No room for the request!TParaM_Editor_F::") + c.method + "():#L"));
        EXPECT_FALSE(e->bUI_Busy);
    }
    e->pParaThread->Resume_Test_Hook = nullptr;
    EXPECT_TRUE(Param_Writes(drive).empty());
}

// Every action's failure ends the busy state and shows its own text over the thread's.
TEST_F(EditorWrite, EveryActionsFailureEndsTheBusyStateWithItsOwnText)
{
    e->pParaThread->Action_Test_Hook = [](int32_t) { throw platform::app_error("Held up!"); };
    const std::pair<int32_t, const char*> cases[] = {
        {CParaM_Thread::ACT_WRITE_MODIFIED, kSummary},
        {CParaM_Thread::ACT_WRITE_ALL, kSummary},
        {CParaM_Thread::ACT_WRITE_PM, kSummary},
        {CParaM_Thread::ACT_WRITE_NORMAL, kSummary},
        {CParaM_Thread::ACT_READ_WHOLE, "Reading all parameters from the drive failed!"},
        {CParaM_Thread::ACT_COMPARE_SA, "Compare failed!"},
        {CParaM_Thread::ACT_CONVERT, "Convert failed!"},
        {CParaM_Thread::ACT_COMPARE_MA, "Compare values failed! "},
        {CParaM_Thread::ACT_COPY_BY_AXIS, "Copy values failed! \n"},
        {CParaM_Thread::ACT_READ_BY_OPTION, "Reading parameters failed!"},
        {CParaM_Thread::ACT_LOAD_CONFIG, "Loading parameter config. failed!"},
        {CParaM_Thread::ACT_MANUAL_BK_FILE, "Generating Manual BK File failed!"},
    };
    for (const auto& [action, text] : cases) {
        SCOPED_TRACE(action);
        QString main, detail;
        bool busy = false;
        {
            testsupport::Scripted_Prompt p;
            Wait_For_Result(p, &busy);
            p.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
            ASSERT_TRUE(e->Thrd_Resume(action));
            e->UI_Show_Busy_Window(true, "");
        }
        EXPECT_TRUE(busy);
        EXPECT_FALSE(e->bUI_Busy);
        EXPECT_EQ(main.toStdString(), text);
        EXPECT_EQ(detail.toStdString(), "Held up!");
    }
    e->pParaThread->Action_Test_Hook = nullptr;
    EXPECT_TRUE(Param_Writes(drive).empty());
}

// A read-all during which the drive stops answering: the box's detail says so first, before
// the operations' own text, and says their "Reading failed!" once.
TEST_F(EditorWrite, AReadAllTheDriveStopsAnsweringSaysSoFirstInTheBoxsDetail)
{
    e->pParaThread->Action_Test_Hook = [&](int32_t) {
        sim::Fault_Spec silent;
        silent.kind = sim::Fault::No_Answer;
        silent.count = 3;   // every attempt of the next request
        drive.inject(silent);
    };
    QString main, detail;
    {
        testsupport::Scripted_Prompt p;
        // The wait window stays while the link waits out its time-outs.
        p.expect_dialog("MSG_F", [](QDialog& d) { ASSERT_TRUE(as_user::wait_until([&] { return !d.isVisible(); }, 120000)); });
        p.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        EXPECT_TRUE(as_user::click(e->tbReadPara));
    }
    e->pParaThread->Action_Test_Hook = nullptr;
    drive.inject(sim::Fault_Spec{});
    EXPECT_EQ(main.toStdString(), "Reading all parameters from the drive failed!");
    EXPECT_TRUE(detail.startsWith("The drive did not answer.\n")) << detail.toStdString();
    EXPECT_EQ(detail.count("The drive did not answer."), 1) << detail.toStdString();
    EXPECT_FALSE(detail.contains("Reading failed! :Reading failed!")) << detail.toStdString();
    EXPECT_TRUE(detail.contains("CERR#")) << detail.toStdString();
}

// A write whose action still holds the set when the result handler's wait for it runs out
// (it goes on after its result and changes the set): the editor says so and stays busy,
// its tool bar out of the user's reach, and a redraw the device asks for meanwhile waits.
// Once the action has ended the tool bar is back and the redraw shows the set as the
// action left it.
TEST_F(EditorWrite, AnActionThatOutlastsTheWaitKeepsTheEditorBusyUntilItEndsAndThenRedraws)
{
    Edit(1, 20, 4242);
    auto cell = [this] { return Frame(1)->strgPara->Cells(Frame(1)->nColValue, 31).toStdString(); };   // P1.030
    const std::string before = cell();
    ASSERT_NE(before, "4343");
    e->nActionEndWait = std::chrono::milliseconds(0);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool let_go = false;
    auto Let_Go = [&] {
        if (!let_go) release.set_value();
        let_go = true;
    };
    // However the test ends, the action ends with it.
    std::shared_ptr<void> at_end(nullptr, [&](void*) { Let_Go(); });
    e->pParaThread->After_Result_Test_Hook = [this, released](int32_t) {
        released.wait();
        Item(1, 30)->Set_Value(4343);
    };
    {
        testsupport::Scripted_Prompt p;
        Answer_Write_Page(p, 0);
        Wait_For_Result(p, nullptr);
        EXPECT_TRUE(as_user::click(e->tbWritePara));
    }
    EXPECT_EQ(rec.messages, std::vector<std::string>{
                                "The parameter action did not end in time: the parameters are left as they are. "
                                "Please try again."});
    EXPECT_EQ(Drive_Value(1, 20), 4242);
    for (QWidget* b : {static_cast<QWidget*>(e->tbReadPara), static_cast<QWidget*>(e->tbWritePara),
                       static_cast<QWidget*>(e->tbOpen), static_cast<QWidget*>(e->tbConfig)})
        EXPECT_FALSE(as_user::can_use(b)) << b->objectName().toStdString() << " while the action holds the set";
    // The device asks its editor to show the set again (as the PR editor does after its
    // read): not while the action holds it.
    dev->Refresh_Para_System();
    QApplication::processEvents();
    EXPECT_EQ(cell(), before);
    for (QWidget* b : {static_cast<QWidget*>(e->tbReadPara), static_cast<QWidget*>(e->tbWritePara)})
        EXPECT_FALSE(as_user::can_use(b)) << b->objectName().toStdString() << " after the redraw was asked";

    Let_Go();
    EXPECT_TRUE(as_user::wait_until([&] { return bool(as_user::can_use(e->tbReadPara)); }, 60000))
        << "the tool bar is back once the action has ended";
    for (QWidget* b : {static_cast<QWidget*>(e->tbWritePara), static_cast<QWidget*>(e->tbOpen),
                       static_cast<QWidget*>(e->tbConfig)})
        EXPECT_TRUE(as_user::can_use(b)) << b->objectName().toStdString();
    EXPECT_EQ(cell(), "4343") << "the redraw asked for meanwhile was done";
    e->pParaThread->After_Result_Test_Hook = nullptr;
    e->nActionEndWait = std::chrono::seconds(30);
    rec.messages.clear();
    Use_The_Window_Again();
}
