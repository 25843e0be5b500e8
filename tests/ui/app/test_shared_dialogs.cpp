#include "tests/ui/support/As_User.h"
#include "App_Fixture.h"
#include "tests/ui/support/Setting_Menu.h"

#include "app/App_Dialogs.h"
#include "app/TDlg_Input_form.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "tests/support/Temp_Dir.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <gtest/gtest-spi.h>

using as_user::click;
using testsupport::Scripted_Prompt;

class SharedDialogs : public App_Fixture {
protected:
    // The shared message window is made on first use: one an earlier test left would carry
    // its flavour and texts into these tests.
    void SetUp() override
    {
        App_Fixture::SetUp();
        delete Dlg_Msg_Detail_F;   // its destructor clears the pointer
    }
};

TEST_F(SharedDialogs, InputTextKeepsTheEditedTextOnlyAfterOK)
{
    struct Case {
        const char* how;
        std::function<void(TDlg_Input_form&)> end;
        int result;
        std::string text;
    };
    const Case cases[] = {
        {"OK", [](TDlg_Input_form& f) { click(f.btnOK); }, mr::Ok, "typed"},
        {"Cancel", [](TDlg_Input_form& f) { click(f.btnCancel); }, mr::Cancel, ""},
        {"close box", [](TDlg_Input_form& f) { f.close(); }, mr::Cancel, ""},
    };
    for (const Case& c : cases) {
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Input_form", [&](QDialog& d) {
            auto& f = static_cast<TDlg_Input_form&>(d);
            EXPECT_EQ(f.windowTitle(), App_Title());
            EXPECT_EQ(f.lbTitle->text(), "Group name?");
            EXPECT_EQ(f.edInput->text(), "initial");
            ASSERT_TRUE(as_user::type_into(f.edInput, "typed"));
            c.end(f);
        });
        std::string result = "stale";
        EXPECT_EQ(Dlg_Input_Text("Group name?", "initial", result), c.result) << c.how;
        EXPECT_EQ(result, c.text) << c.how;
    }
}

TEST_F(SharedDialogs, StandardBoxesAnswerWithTheirModalResults)
{
    Scripted_Prompt p;
    p.expect_message(QMessageBox::Yes);
    p.expect_message(QMessageBox::No);
    p.expect_message(QMessageBox::Ok);
    EXPECT_EQ(Dlg_YesNo_Box("Save?<BR>Now"), mr::Yes);
    EXPECT_EQ(Dlg_YesNo_Box("Save?"), mr::No);
    EXPECT_EQ(Dlg_OK_Box("Done<br>really"), mr::Ok);
    ASSERT_EQ(p.seen.size(), 3u);
    EXPECT_EQ(p.seen[0].text, "Save?\nNow");
    EXPECT_EQ(p.seen[0].title, App_Title());
    EXPECT_EQ(p.seen[2].text, "Done\nreally");
}

TEST_F(SharedDialogs, MessageWindowFlavoursSetTheirButtonsAndResults)
{
    ASSERT_EQ(Dlg_Msg_Detail_F, nullptr);   // created on first use
    Scripted_Prompt p;
    // A question first: YES and NO only.
    p.expect_dialog("Dlg_Msg_Detail_F", [](QDialog& d) {
        auto& w = static_cast<TDlg_Msg_Detail_F&>(d);
        EXPECT_FALSE(w.btnOK->isVisible());
        EXPECT_TRUE(w.btnYES->isVisible());
        EXPECT_TRUE(w.btnNO->isVisible());
        EXPECT_FALSE(w.panWarning->isVisible());
        click(w.btnYES);
    });
    // A warning: the strip and a single OK.
    p.expect_dialog("Dlg_Msg_Detail_F", [](QDialog& d) {
        auto& w = static_cast<TDlg_Msg_Detail_F&>(d);
        EXPECT_TRUE(w.panWarning->isVisible());
        EXPECT_TRUE(w.btnOK->isVisible());
        EXPECT_FALSE(w.btnYES->isVisible());
        EXPECT_FALSE(w.btnNO->isVisible());
        click(w.btnOK);
    });
    // Information after both: only OK, no strip; the texts with their line breaks.
    p.expect_dialog("Dlg_Msg_Detail_F", [](QDialog& d) {
        auto& w = static_cast<TDlg_Msg_Detail_F&>(d);
        EXPECT_TRUE(w.btnOK->isVisible());
        EXPECT_FALSE(w.btnYES->isVisible());
        EXPECT_FALSE(w.btnNO->isVisible());
        EXPECT_FALSE(w.panWarning->isVisible());
        EXPECT_EQ(w.stMsgMain->text(), "one\ntwo\nthree");
        EXPECT_EQ(w.stMsgDetail->text(), "d1\nd2");
        d.close();   // the close box
    });
    p.expect_dialog("Dlg_Msg_Detail_F", [](QDialog& d) { click(static_cast<TDlg_Msg_Detail_F&>(d).btnNO); });
    p.expect_dialog("Dlg_Msg_Detail_F", [](QDialog& d) { d.close(); });

    EXPECT_EQ(Dlg_Msg_Detail_YesNo("Sure?", ""), mr::Yes);
    ASSERT_NE(Dlg_Msg_Detail_F, nullptr);
    EXPECT_EQ(Dlg_Msg_Detail_F->parentWidget(), Main_F);
    Dlg_Msg_Detail_Warning("Careful", "");
    EXPECT_EQ(Dlg_Msg_Detail_Info("one<br>two<BR>three", "d1<Br>d2"), mr::Ok);   // 1 even when closed
    EXPECT_EQ(Dlg_Msg_Detail_YesNo("Sure?", ""), mr::No);
    EXPECT_EQ(Dlg_Msg_Detail_YesNo("Sure?", ""), mr::Cancel);
}

TEST_F(SharedDialogs, MessageWindowShowsDetailsEachTimeAndFoldsThemOnDetail)
{
    Scripted_Prompt p;
    auto fold_and_close = [](QDialog& d) {
        auto& w = static_cast<TDlg_Msg_Detail_F&>(d);
        EXPECT_TRUE(w.Detail_Shown());
        EXPECT_TRUE(w.stMsgDetail->isVisible());
        EXPECT_EQ(w.height(), 360);
        click(w.btnDetail);
        EXPECT_FALSE(w.stMsgDetail->isVisible());
        EXPECT_EQ(w.height(), 220);
        click(w.btnOK);
    };
    p.expect_dialog("Dlg_Msg_Detail_F", fold_and_close);
    p.expect_dialog("Dlg_Msg_Detail_F", fold_and_close);
    Dlg_Msg_Detail_Info("a", "b");
    Dlg_Msg_Detail_Info("a", "b");
}

TEST_F(SharedDialogs, MessageWindowLayoutHeights)
{
    EXPECT_EQ(TDlg_Msg_Detail_F::Layout_Height(110, 40, 160, true), 360);
    EXPECT_EQ(TDlg_Msg_Detail_F::Layout_Height(200, 40, 160, true), 450);
    EXPECT_EQ(TDlg_Msg_Detail_F::Layout_Height(110, 40, 160, false), 220);
    EXPECT_EQ(TDlg_Msg_Detail_F::Layout_Height(200, 40, 160, false), 290);
}

TEST_F(SharedDialogs, MessageWindowStatusNamesTheDeviceAndTheTime)
{
    EXPECT_EQ(TDlg_Msg_Detail_F::Status_Text("", "20260102.030405.006", 77), "   @20260102.030405.006.77");
    EXPECT_EQ(TDlg_Msg_Detail_F::Status_Text("ModelX : V1.2", "20260102.030405.006", 77),
              "ModelX : V1.2   @20260102.030405.006.77");

    Scripted_Prompt p;
    QString shown;
    p.expect_dialog("Dlg_Msg_Detail_F", [&](QDialog& d) {
        auto& w = static_cast<TDlg_Msg_Detail_F&>(d);
        shown = w.StatusPanel0->text();
        EXPECT_EQ(w.windowTitle(), App_Title());
        click(w.btnOK);
    });
    TDlg_Msg_Detail_F::Active_Device_Text = [] { return std::string("ModelX : V1.2"); };
    Dlg_Msg_Detail_Info("x", "");
    TDlg_Msg_Detail_F::Active_Device_Text = nullptr;
    EXPECT_TRUE(shown.startsWith("ModelX : V1.2   @")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QRegularExpression(R"(@\d{8}\.\d{6}\.\d{3}\.\d+$)"))) << shown.toStdString();
}

TEST_F(SharedDialogs, ProgramMessagesGoToTheInformationFlavour)
{
    Scripted_Prompt p;
    p.expect_dialog("Dlg_Msg_Detail_F", [](QDialog& d) {
        auto& w = static_cast<TDlg_Msg_Detail_F&>(d);
        EXPECT_EQ(w.stMsgMain->text(), "Open failed\nretry");
        EXPECT_EQ(w.stMsgDetail->text(), "because");
        EXPECT_FALSE(w.btnYES->isVisible());
        click(w.btnOK);
    });
    MyShowMessage("Open failed<br>retry", "because");
    EXPECT_NE(testsupport::read_bytes(ErrMsg::Log_File_Path()).find("new TDlg_Msg_Detail_F"), std::string::npos);
}

TEST_F(SharedDialogs, MessageWindowIsCaptionedFromItsSectionInEveryLanguage)
{
    Write_Language_3("[Dlg_Msg_Detail_F]\nbtnDetail.Cap.3=Ayrinti\nbtnOK.Cap.3=Tamam\n");
    Scripted_Prompt p;
    p.expect_dialog("Dlg_Msg_Detail_F", [](QDialog& d) {
        auto& w = static_cast<TDlg_Msg_Detail_F&>(d);
        EXPECT_EQ(w.btnDetail->text(), "Detail");
        EXPECT_EQ(w.btnOK->text(), "OK");
        click(w.btnOK);
    });
    p.expect_dialog("Dlg_Msg_Detail_F", [](QDialog& d) {
        auto& w = static_cast<TDlg_Msg_Detail_F&>(d);
        EXPECT_EQ(w.btnDetail->text(), "Ayrinti");
        EXPECT_EQ(w.btnOK->text(), "Tamam");
        EXPECT_EQ(w.btnYES->text(), "YES");   // no entry: unchanged
        click(w.btnOK);
    });
    Dlg_Msg_Detail_Info("a", "");
    ASSERT_TRUE(as_user::choose_language("Turkish"));
    Dlg_Msg_Detail_Info("a", "");
}

TEST(PromptSeam, AnUnexpectedModalFailsTheTestInsteadOfWaiting)
{
    EXPECT_NONFATAL_FAILURE(
        {
            Scripted_Prompt p;
            EXPECT_EQ(Dlg_OK_Box("nobody expects this"), mr::Ok);
        },
        "unexpected modal message: nobody expects this");
    EXPECT_NONFATAL_FAILURE(
        {
            Scripted_Prompt p;
            p.expect_message(QMessageBox::Ok);
        },
        "expected prompt never came");
    EXPECT_NONFATAL_FAILURE(
        {
            Scripted_Prompt p;
            p.expect_dialog("Dlg_Input_form", [](QDialog&) {});   // leaves it open
            std::string r;
            EXPECT_EQ(Dlg_Input_Text("q", "", r), mr::Cancel);
        },
        "the script left Dlg_Input_form open");
}
