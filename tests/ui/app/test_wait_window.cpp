/*
 * Drives the program's one wait and message window through the global MSG_F and checks its widgets
 * after each call. Start puts the window up with a running timer and Stop takes both down. Start
 * with false returns at once, so those tests check the window directly. Start with true, Ask_Msg
 * and Show_Msg hold the caller until the window ends, so their checks and clicks sit in a
 * Scripted_Prompt handler that must be registered before the call.
 */
#include "App_Fixture.h"
#include "tests/support/Setting_Scope.h"
#include "tests/ui/support/Setting_Menu.h"

#include "app/App_Dialogs.h"
#include "app/TMSG_F.h"
#include "platform/Clock.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

using testsupport::click;
using testsupport::Scripted_Prompt;

class WaitWindow : public App_Fixture {
protected:
    // Reads MSG_F anew at each call and dereferences it unchecked; only the first test asserts
    // that it is not null.
    TMSG_F& w() { return *MSG_F; }
};

TEST_F(WaitWindow, StartsHiddenOnTheFirstPageWithTheApplicationTitle)
{
    ASSERT_NE(MSG_F, nullptr);
    EXPECT_FALSE(w().isVisible());
    EXPECT_EQ(w().windowTitle(), App_Title());
    EXPECT_EQ(w().PageControl1->currentWidget(), w().tabFirstTimeExec);
    EXPECT_TRUE(w().stTime->text().isEmpty());
    EXPECT_FALSE(w().Timer1->isActive());
    EXPECT_EQ(w().Timer1->interval(), 100);
    EXPECT_TRUE(w().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(WaitWindow, TimerTextIsTheElapsedTimeSinceTheStartAcrossTheTickWrap)
{
    // The clock starts 256 ms before the 32-bit count wraps: 0xFFFFFF00 + 1500 comes out as 1244,
    // smaller than the start, and the text must still say 1500ms.
    platform::ManualClock clock(0xFFFFFF00u);
    testsupport::Clock_Scope clock_in_use(clock);
    w().Set_Function_Caption("Read all parameters");
    w().Start(4, false);
    EXPECT_TRUE(w().isVisible());
    EXPECT_TRUE(w().Timer1->isActive());
    EXPECT_EQ(w().stFunctionCap->text(), "Read all parameters");
    clock.advance(1500);   // the tick count wraps past zero meanwhile
    // Called directly, so that the text is refreshed at a known clock value without waiting for
    // the timer's real 100 ms interval.
    w().Timer1Timer();
    EXPECT_EQ(w().stTime->text(), "1500ms");
    clock.advance(25);
    w().Timer1Timer();
    EXPECT_EQ(w().stTime->text(), "1525ms");
    w().Stop();
    EXPECT_FALSE(w().Timer1->isActive());
    EXPECT_FALSE(w().isVisible());
    EXPECT_EQ(TMSG_F::Elapsed_Text(100, 100), "0ms");
}

TEST_F(WaitWindow, MessageTypesSizeTheWindowAndChooseItsPageAndLabel)
{
    struct Case {
        int type;
        QSize size;
        QWidget* page;
        QLabel* label;   // the one shown on the page
        QLabel* other;   // the one hidden
        bool bar, close_box;
    };
    // A child of a hidden window reports isVisible() false, so the label and bar checks below need
    // the window shown.
    w().show();
    // Types 1 and 2 share one page and 3 and 4 another, so only the label tells them apart. Type 0
    // comes last and must bring back the bar and the close box that type 4 took away.
    const Case cases[] = {
        {1, {420, 150}, w().tabLoadPara, w().lbLoadPara, w().lbWritePara, false, false},
        {2, {420, 150}, w().tabLoadPara, w().lbWritePara, w().lbLoadPara, false, false},
        {3, {450, 150}, w().tabComputing, w().lbComputing, w().lbProcessing, false, false},
        {4, {450, 150}, w().tabComputing, w().lbProcessing, w().lbComputing, false, false},
        {0, {420, 420}, w().tabFirstTimeExec, nullptr, nullptr, true, true},
    };
    for (const Case& c : cases) {
        // Shown first, so that NO being hidden afterwards is the work of Set_Msg_Type and not left
        // from the round before.
        w().btnNo->show();
        w().Set_Msg_Type(c.type);
        EXPECT_EQ(w().size(), c.size) << c.type;
        EXPECT_EQ(w().PageControl1->currentWidget(), c.page) << c.type;
        if (c.label) {
            EXPECT_TRUE(c.label->isVisible()) << c.type;
            EXPECT_FALSE(c.other->isVisible()) << c.type;
        }
        EXPECT_EQ(w().Panel1->isVisible(), c.bar) << c.type;
        EXPECT_EQ(w().windowFlags().testFlag(Qt::WindowCloseButtonHint), c.close_box) << c.type;
        EXPECT_FALSE(w().btnNo->isVisible()) << c.type;
    }
    // Any other type only resizes the window (and hides NO).
    w().Set_Msg_Type(4);
    w().btnNo->show();
    w().Set_Msg_Type(7);
    EXPECT_EQ(w().size(), QSize(320, 420));
    EXPECT_EQ(w().PageControl1->currentWidget(), w().tabComputing);
    EXPECT_FALSE(w().Panel1->isVisible());
    EXPECT_FALSE(w().btnNo->isVisible());
    EXPECT_FALSE(w().windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(WaitWindow, ALoadingShowingEndsOnlyThroughStop)
{
    Scripted_Prompt p;
    p.expect_dialog("MSG_F", [](QDialog& d) {
        auto& m = static_cast<TMSG_F&>(d);
        EXPECT_FALSE(m.Panel1->isVisible());
        EXPECT_FALSE(m.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // Neither closing nor Esc may end a loading showing; the Stop below is what lets the
        // blocked Start return.
        m.close();
        m.reject();   // Esc
        EXPECT_TRUE(m.isVisible());
        m.Stop();
    });
    w().Start(1, true);   // returns when the window is closed
    EXPECT_FALSE(w().isVisible());
    EXPECT_FALSE(w().Timer1->isActive());
}

TEST_F(WaitWindow, TheXButtonStops)
{
    Scripted_Prompt p;
    p.expect_dialog("MSG_F", [](QDialog& d) { click(static_cast<TMSG_F&>(d).btnClose); });
    w().Start(3, true);
    EXPECT_FALSE(w().Timer1->isActive());
}

TEST_F(WaitWindow, ProgressShowsPercentAndBar)
{
    for (int pct : {0, 42, 100}) {
        w().Set_Progress(pct);
        EXPECT_EQ(w().stPercent->text(), QString::number(pct) + "%");
        EXPECT_EQ(w().ProgressBar1->value(), pct);
    }
}

TEST_F(WaitWindow, AskAndShowMessages)
{
    struct Case {
        const char* how;
        std::function<void(TMSG_F&)> end;
        int result;
    };
    // Here the close box does end the window and counts as Cancel, unlike in a loading showing,
    // where it is ignored.
    const Case cases[] = {
        {"OK", [](TMSG_F& m) { click(m.btnOK); }, mr::Ok},
        {"NO", [](TMSG_F& m) { click(m.btnNo); }, mr::No},
        {"close box", [](TMSG_F& m) { m.close(); }, mr::Cancel},
    };
    for (const Case& c : cases) {
        Scripted_Prompt p;
        // Capturing by reference holds because the handler runs inside Ask_Msg, while this round's
        // case is still alive.
        p.expect_dialog("MSG_F", [&](QDialog& d) {
            auto& m = static_cast<TMSG_F&>(d);
            EXPECT_EQ(m.size(), QSize(420, 260));
            EXPECT_EQ(m.PageControl1->currentWidget(), m.tabMsg);
            EXPECT_EQ(m.stMsg->text(), "Overwrite?");
            EXPECT_TRUE(m.btnNo->isVisible());
            c.end(m);
        });
        EXPECT_EQ(w().Ask_Msg("Overwrite?"), c.result) << c.how;
    }

    // The last question left the window set up with NO, so this also checks that Show_Msg takes
    // the button away again.
    Scripted_Prompt p;
    p.expect_dialog("MSG_F", [](QDialog& d) {
        auto& m = static_cast<TMSG_F&>(d);
        EXPECT_EQ(m.stMsg->text(), "Finished");
        EXPECT_FALSE(m.btnNo->isVisible());
        EXPECT_TRUE(m.btnOK->isVisible());
        click(m.btnOK);
    });
    w().Show_Msg("Finished");
    EXPECT_TRUE(w().Timer1->isActive());   // Show_Msg leaves the timer running
}

TEST_F(WaitWindow, MemoAppearsWithItsFirstLine)
{
    // With the window shown, an invisible Memo1 means that the memo itself is hidden.
    w().show();
    EXPECT_FALSE(w().Memo1->isVisible());
    EXPECT_TRUE(w().Add_Memo_Line("step 1"));
    EXPECT_TRUE(w().Add_Memo_Line("step 2"));
    EXPECT_TRUE(w().Memo1->isVisible());
    EXPECT_EQ(w().Memo1->toPlainText(), "step 1\nstep 2");
}

TEST_F(WaitWindow, IsCaptionedOnActivationInEnglishAndAfterALanguageSwitch)
{
    // The entries exist before the first Start, which must still give English captions.
    // lbComputing gets no entry on purpose, to show that a missing one keeps the text.
    Write_Language_3("[MSG_F]\nlbProcessing.Cap.3=Isleniyor...\nbtnOK.Cap.3=Tamam\n");
    w().Start(4, false);
    EXPECT_EQ(w().lbProcessing->text(), "Processing...");
    EXPECT_EQ(w().lbComputing->text(), "Calculating");
    EXPECT_EQ(w().btnOK->text(), "OK");
    EXPECT_EQ(w().windowTitle(), App_Title());
    w().Stop();
    ASSERT_TRUE(as_user::choose_language("Turkish"));
    // Captions are checked after a fresh Start, as they are set when the window is activated;
    // nothing here checks a window that stays open through the switch.
    w().Start(4, false);
    EXPECT_EQ(w().lbProcessing->text(), "Isleniyor...");
    EXPECT_EQ(w().btnOK->text(), "Tamam");
    EXPECT_EQ(w().lbComputing->text(), "Calculating");   // no entry: unchanged
    w().Stop();
}
