// The parameter editor's compare, run as the user runs it: the tool bar button, the
// compare dialog answered, the worker thread's action behind the wait window (answered by
// pumping events until the result handler closes it), then the result lines in the Message
// window and, for a Kip-family drive, the one "Compare Result" page.
//
// A Vel drive of the simulated drive over Modbus RTU compares the work area with the
// drive's values and with its own defaults. A Kip drive over loopback Modbus/TCP (stations
// 1, 2, 5 plus 100 and 200) compares the work area with parameter files, either side
// being the base: with a file as base side the compare marks a data set of its own, and
// the page shows a copy of it that goes only with the page's frame.
#include "Editor_Compare_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "Ui_Sim_Vel.h"

#include "app/TDlg_Msg_Detail_F.h"
#include "param/TParaM_Form_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Param_Table.h"

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_param_editor_compare {

using namespace editor_compare;

// ---------------- without parameters ----------------

class EditorCompareEmpty : public editor_test::Editor_Fixture {};

TEST_F(EditorCompareEmpty, WithoutParametersOnlyTheMessageShowsAndNothingStarts)
{
    for (const int series : {7, 18}) {
        SCOPED_TRACE(series);
        Open(series);
        editor->show();
        rec.messages.clear();
        {
            // Any dialog (the compare dialogs, the wait window) would be unexpected.
            testsupport::Scripted_Prompt script;
            testsupport::click(editor->tbCmpaPara);
        }
        EXPECT_EQ(rec.messages, std::vector<std::string>{"No Parameters Opened !"});
        EXPECT_FALSE(editor->bUI_Busy);
        EXPECT_EQ(editor->CMP_UI_Page_Index(), -1);
    }
}

// ---------------- single-axis: a Vel drive over RTU ----------------

class EditorCompareVel : public editor_test::Editor_On_Line_Fixture {
protected:
    EditorCompareVel() : Editor_On_Line_Fixture(1073) {}
    void SetUp() override
    {
        Editor_On_Line_Fixture::SetUp();
        if (HasFatalFailure()) return;
        // Only the compare talks to the drive: its requests are counted.
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        editor->show();
        {
            testsupport::Scripted_Prompt script;
            Answer_Wait_Window(script);
            ASSERT_TRUE(as_user::click(editor->tbReadPara));
        }
        ASSERT_TRUE(editor->ParaMWorker.Is_Loaded_From_Drive());
        rec.messages.clear();
    }
    // The compare dialog answered with the item (OK), or cancelled (item -1).
    void Answer_Compare_Dialog(testsupport::Scripted_Prompt& script, int item)
    {
        script.expect_dialog("ParaM_Form_F", [item](QDialog& d) {
            auto& f = static_cast<TParaM_Form_F&>(d);
            if (item < 0) {
                testsupport::click(f.CancelBtn);
                return;
            }
            f.rgCmpType->Set_ItemIndex(item);
            testsupport::click(f.OKBtn);
        });
    }
    CParaM_Item* Item(int group, int index)
    {
        CParaM_MUnit* u = editor->ParaMWorker.Get_MUnit_By_Index(0);
        return u ? u->Get_Para_By_GPID(group, index) : nullptr;
    }
    size_t Drive_Requests() { return drive.requests().size(); }

};

TEST_F(EditorCompareVel, TheDialogsChoiceComparesTheWorkAreaAndTheResultGoesToTheMessageWindow)
{
    // A changed value: neither the drive's nor the default, changed as a person changes it
    // (marked, not written), so that the compares' reads of the drive leave it in place.
    CParaM_Item* item = Item(1, 3);
    ASSERT_NE(item, nullptr);
    const int64_t drive_value = item->Get_Value_Raw();
    const std::string drive_text = item->Get_Value_Text();
    int64_t changed = item->Get_Default() + 1;
    if (changed == drive_value) ++changed;
    item->Set_Value_Raw(int32_t(changed), 0);
    item->Set_Modified(true);
    const std::string name = item->Get_Name_Text(true, 0);
    const std::string changed_text = item->Get_Value_Text();
    const std::string default_text = item->Get_Default_Text();

    struct Case {
        int item;
        bool reads_drive;
        std::string other_text;   // the compared side's text of the changed parameter
    };
    const Case cases[] = {
        {0, true, default_text},    // the drive's defaults
        {1, true, drive_text},      // the drive's current values
        {2, false, default_text},   // the work area's own defaults
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Clear_Message_Window();
        rec.messages.clear();
        const size_t before = Drive_Requests();
        bool waited = false;
        {
            testsupport::Scripted_Prompt script;
            Answer_Compare_Dialog(script, c.item);
            Answer_Wait_Window(script, &waited);
            testsupport::click(editor->tbCmpaPara);
        }
        EXPECT_TRUE(waited);
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
        EXPECT_FALSE(editor->bUI_Busy);
        const std::vector<std::string> lines = Message_Window_Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "Parameters Compare Finished !");
        EXPECT_TRUE(Has_Line_With(lines, name + " :  " + changed_text, "<==>  " + c.other_text))
            << "no result line names " << name;
        EXPECT_EQ(Drive_Requests() > before, c.reads_drive);
        // The work area is always the base side, its current values.
        EXPECT_EQ(editor->CmpSet.stBase.nSrcType, 1);
        EXPECT_EQ(editor->CmpSet.stBase.pWorker, &editor->ParaMWorker);
        EXPECT_EQ(editor->CMP_UI_Page_Index(), -1) << "a single-axis compare makes no result page";
    }

    // A file without a name: handed over as it is, and the compare's failure is shown.
    QString main, detail;
    {
        testsupport::Scripted_Prompt script;
        script.expect_dialog("ParaM_Form_F", [](QDialog& d) {
            auto& f = static_cast<TParaM_Form_F&>(d);
            f.rgCmpType->Set_ItemIndex(3);
            f.edFile->clear();
            testsupport::click(f.OKBtn);
        });
        Answer_Wait_Window(script);
        script.expect_dialog("Dlg_Msg_Detail_F", [&](QDialog& d) {
            auto& w = static_cast<TDlg_Msg_Detail_F&>(d);
            main = w.stMsgMain->text();
            detail = w.stMsgDetail->text();
            testsupport::click(w.btnOK);
        });
        testsupport::click(editor->tbCmpaPara);
    }
    EXPECT_EQ(editor->CmpSet.stTarget.nSrcType, 3);
    EXPECT_EQ(editor->CmpSet.stTarget.sFileName, "");
    EXPECT_EQ(main.toStdString(), "Compare failed!");
    EXPECT_FALSE(detail.isEmpty()) << "the compare's own reason below";
    EXPECT_FALSE(editor->bUI_Busy);

    // Cancelled: no action, no wait window, the set as the last compare left it.
    Clear_Message_Window();
    const std::vector<std::string> result = editor->CmpSet.lstResult;
    const size_t before = Drive_Requests();
    {
        testsupport::Scripted_Prompt script;
        Answer_Compare_Dialog(script, -1);
        testsupport::click(editor->tbCmpaPara);
    }
    EXPECT_TRUE(Message_Window_Lines().empty());
    EXPECT_EQ(editor->CmpSet.lstResult, result);
    EXPECT_EQ(editor->CmpSet.stTarget.nSrcType, 3);
    EXPECT_EQ(Drive_Requests(), before);
    EXPECT_FALSE(editor->bUI_Busy);
}

// ---------------- multi-axis: a Kip drive over Modbus/TCP ----------------

class EditorCompareKip : public Kip_Compare_Fixture {};

TEST_F(EditorCompareKip, OneResultPageShowsTheSetTheCompareMarkedAndGoesWithItsFrame)
{
    // The work area differs from the first file in P1.003 of station 1.
    const std::string equal_file = Save_File("equal.par", 1, 3, 0);
    Work(1, 1, 3)->Set_Value(7);
    EXPECT_FALSE(Popup_Offers_Close()) << "no page, nothing to close";
    const int normal_pages = int(editor->ParaGroupUIList.size());

    // Work area as base side: the page shows the work area, marked.
    Compare({0, ""}, {2, equal_file});
    ASSERT_NE(Cmp_Page(), nullptr);
    EXPECT_EQ(editor->CMP_UI_Page_Index(), normal_pages) << "appended behind the pages that were there";
    EXPECT_EQ(editor->pgctlPara->currentWidget(), Cmp_Page()->pTabSheet);
    EXPECT_EQ(Cmp_Page()->pGridFrame->pWorker, &editor->ParaMWorker);
    EXPECT_EQ(Page_Rows(), std::vector<std::string>{Name(1, 3)});
    EXPECT_EQ(Work(1, 1, 3)->Get_UI_OP(), kDiffers);

    // A file as base side, differing from the work area in P1.005 only: the compare marks
    // its own set, and the same page shows a copy of that set, not the work area (whose
    // marks are the first compare's).
    const std::string base_file = Save_File("base.par", 1, 5, 9);
    Compare({2, base_file}, {0, ""});
    ASSERT_NE(Cmp_Page(), nullptr);
    EXPECT_EQ(Tabs_Captioned("Compare Result"), 1) << "two compares, one page";
    EXPECT_EQ(int(editor->ParaGroupUIList.size()), normal_pages + 1);
    TParaM_Grid_FrameF* frame = Cmp_Page()->pGridFrame;
    CParaM_Worker* shown = frame->pWorker;
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, &editor->ParaMWorker);
    EXPECT_NE(shown, editor->pParaThread->CmpMaOpt.Source.pWorker) << "never the thread's own record";
    EXPECT_EQ(Page_Rows(), std::vector<std::string>{Name(1, 5)});
    EXPECT_EQ(shown->Get_MUnit_By_StationID(1)->Get_Para_By_GPID(1, 5)->Get_UI_OP(), kDiffers);
    EXPECT_EQ(shown->Get_MUnit_By_StationID(1)->Get_Para_By_GPID(1, 3)->Get_UI_OP(), kEqual);
    // The next compare's dialog resets the thread's record; the page keeps its copy.
    editor->pParaThread->CmpMaOpt.Reset();
    editor->UI_Update_Para_OP_Status();
    EXPECT_EQ(Page_Rows(), std::vector<std::string>{Name(1, 5)});

    // A user-defined group page behind the result page; the popup closes the result page
    // and the pages behind it keep their order.
    CUDG_GROUP group;
    group.strGroupCaption = "Mine";
    group.Add_Para({1, 0, "P1.000"});
    ASSERT_TRUE(editor->UDG_Show_Group_To_StringGrid(&group));
    ASSERT_EQ(editor->CMP_UI_Page_Index(), normal_pages);
    std::vector<ST_GROUP_UI*> kept = editor->ParaGroupUIList;
    kept.erase(kept.begin() + normal_pages);
    QPointer<TParaM_Grid_FrameF> closed_frame = frame;
    QPointer<QObject> copy_owner = Copy_Owner();
    ASSERT_NE(copy_owner, nullptr);
    ASSERT_TRUE(Popup_Offers_Close());
    ASSERT_TRUE(as_user::context_menu(editor->pgctlPara, QPoint(10, 10), "Close Cmp. Result Page"));
    EXPECT_EQ(editor->CMP_UI_Page_Index(), -1);
    EXPECT_EQ(editor->ParaGroupUIList, kept);
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(editor->pgctlPara->indexOf(kept[i]->pTabSheet), int(i));
    EXPECT_EQ(Tabs_Captioned("Compare Result"), 0);
    EXPECT_FALSE(Popup_Offers_Close());
    EXPECT_TRUE(editor->CMP_UI_Close_CMP_Page()) << "closing without a page changes nothing";
    // The frame is freed later; its copy stays readable as long as the frame is there.
    ASSERT_NE(closed_frame, nullptr);
    EXPECT_TRUE(closed_frame->Is_Retired());
    EXPECT_NE(copy_owner, nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(closed_frame, nullptr);
    EXPECT_EQ(copy_owner, nullptr);

    // The next compare appends a new page, which a language change re-captions.
    Compare({2, base_file}, {0, ""});
    ASSERT_NE(Cmp_Page(), nullptr);
    EXPECT_EQ(editor->CMP_UI_Page_Index(), int(editor->ParaGroupUIList.size()) - 1);
    IniCfg::pMessageIni->WriteString("ParaList_F", "63.1", "Vergleich");
    IniCfg::Set_LangSW(1);
    IniCfg::LangSW = 1;
    editor->Update_Language(0);
    EXPECT_EQ(editor->pgctlPara->tabText(editor->pgctlPara->indexOf(Cmp_Page()->pTabSheet)), "Vergleich");

    // Another axis: the pages are built anew, without a result page; the copy again goes
    // only with the frame.
    closed_frame = Cmp_Page()->pGridFrame;
    copy_owner = Copy_Owner();
    ASSERT_NE(copy_owner, nullptr);
    QTreeWidgetItem* axis2 = nullptr;
    for (int c = 0; c < editor->catbnAxList->topLevelItemCount() && !axis2; ++c)
        for (int b = 0; b < editor->catbnAxList->topLevelItem(c)->childCount(); ++b)
            if (editor->catbnAxList->topLevelItem(c)->child(b)->text(0).contains("[2]"))
                axis2 = editor->catbnAxList->topLevelItem(c)->child(b);
    ASSERT_NE(axis2, nullptr);
    editor->catbnAxList->scrollToItem(axis2);
    ASSERT_TRUE(as_user::click(editor->catbnAxList->viewport(), editor->catbnAxList->visualItemRect(axis2).center()));
    EXPECT_EQ(editor->pActiveMUnit, editor->ParaMWorker.Get_MUnit_By_StationID(2));
    EXPECT_EQ(editor->CMP_UI_Page_Index(), -1);
    EXPECT_EQ(Tabs_Captioned("Vergleich"), 0);
    EXPECT_TRUE(closed_frame && closed_frame->Is_Retired());
    EXPECT_NE(copy_owner, nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(copy_owner, nullptr);
}

TEST_F(EditorCompareKip, ACancelledOptionDialogStartsNothing)
{
    {
        testsupport::Scripted_Prompt script;
        script.expect_dialog("ParaM_Setting_F", [](QDialog& d) { d.reject(); });
        testsupport::click(editor->tbCmpaPara);
    }
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_FALSE(editor->bUI_Busy);
    EXPECT_EQ(editor->CMP_UI_Page_Index(), -1);
    EXPECT_TRUE(editor->pParaThread->CmpMaOpt.Source.AxisList.empty());
}

} // namespace test_param_editor_compare
