#include "tests/ui/support/As_User.h"
#include "App_Fixture.h"
#include "tests/ui/support/Setting_Menu.h"

#include "app/App_Dialogs.h"
#include "app/TDlg_Input_form.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/TMSG_F.h"
#include "platform/Clock.h"
#include "tests/support/Temp_Dir.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest-spi.h>

#include <map>
#include <optional>
#include <thread>

using as_user::click;
using testsupport::Scripted_Prompt;

namespace {

// The program's own modal showing in place of the strict scripted seam: each window runs
// its own event loop, and the person acts from there, as at the screen.
struct Own_Showing {
    Qt_Modal_Prompt plain;
    Modal_Prompt* before = set_prompt(&plain);
    ~Own_Showing() { set_prompt(before); }
};

// The person at the screen while the program waits in a window's event loop: every few
// milliseconds `look` sees what lies in front and may act on it.
class Person_At_Screen {
public:
    explicit Person_At_Screen(std::function<void()> look)
    {
        QObject::connect(&eye_, &QTimer::timeout, std::move(look));
        eye_.start(5);
    }

private:
    QTimer eye_;
};

QWidget* shown_window(const std::function<bool(QWidget*)>& is)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && is(w)) return w;
    return nullptr;
}

} // namespace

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

TEST_F(SharedDialogs, AMessageThatComesWhileAnotherIsOpenIsShownAfterItInItsTurn)
{
    // A question is open when a failed step reports (its Detail empty) and the link's
    // notice asks a question of its own: both come from events of the open window's loop.
    struct Message {
        QString main, detail;
        const char* button;   // what the person presses
    };
    const Message first{"Write the changed parameters to the drive?", "P1-01 P1-02", "btnYES"};
    const Message failed{"Error! CMD_write_para():AX(0)Para(4, 5)ST(1): The COMM port is not open!", "", "btnOK"};
    const Message notice{"Unable to access device! Switch to off-line?", "Vadoz-Vel Vel-A (station 1)", "btnNO"};
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "the program's own showing" : "the scripted seam");
        std::optional<Own_Showing> plain;
        std::optional<Scripted_Prompt> scripted;
        if (own) {
            plain.emplace();
        } else {
            // Each window is played by the person below; the script only waits for its end.
            scripted.emplace();
            for (int i = 0; i < 3; ++i)
                scripted->expect_dialog("Dlg_Msg_Detail_F", [](QDialog& d) {
                    EXPECT_TRUE(as_user::wait_until([&] { return !d.isVisible(); }));
                });
        }
        bool failed_came = false, notice_came = false;
        int notice_answer = mr::None;
        std::vector<std::string> read;   // each window's main text and Detail, as the person read them
        const Message* order[] = {&first, &failed, &notice};
        size_t step = 0;
        Person_At_Screen person([&] {
            TDlg_Msg_Detail_F* w = Dlg_Msg_Detail_F;
            if (!w || !w->isVisible() || step >= std::size(order)) return;
            // The first message is read until both others have come.
            if (step == 0 && !(failed_came && notice_came)) return;
            read.push_back((w->stMsgMain->text() + " | " + w->stMsgDetail->text()).toStdString());
            QPushButton* b = w->findChild<QPushButton*>(order[step]->button);
            ++step;
            click(b);
            if (w->isVisible()) w->done(mr::Cancel);   // not reachable: ended, so that the test goes on
        });
        // The failure comes from a timer while the first is open, and the notice while the
        // failure waits.
        QTimer::singleShot(0, [&] {
            failed_came = true;
            QTimer::singleShot(0, [&] {
                notice_came = true;
                notice_answer = Dlg_Msg_Detail_YesNo(notice.main.toStdString(), notice.detail.toStdString());
            });
            MyShowMessage(failed.main.toStdString(), failed.detail.toStdString());
        });
        // Each call has its own answer, though the window's last one was NO.
        EXPECT_EQ(Dlg_Msg_Detail_YesNo(first.main.toStdString(), first.detail.toStdString()), mr::Yes);
        EXPECT_EQ(notice_answer, mr::No);
        std::vector<std::string> in_order;
        for (const Message* m : order) in_order.push_back((m->main + " | " + m->detail).toStdString());
        EXPECT_EQ(read, in_order);
        EXPECT_FALSE(Dlg_Msg_Detail_F->isVisible());
    }
}

// A message that waits behind an open one shows, in its status line, the time it was
// given, not the time it came on screen: a failed step of the window's own loop, and a
// link's notice given on another thread, both while the first window is read.
TEST_F(SharedDialogs, AMessageThatWaitedShowsTheTimeItWasGivenAt)
{
    Own_Showing plain;
    struct Given {
        QDateTime from, to;
        uint32_t tick_from = 0, tick_to = 0;
    };
    std::map<QString, Given> given;
    std::map<QString, QString> status;   // each waiting message's status line, as shown
    bool both_given = false;
    QDateTime first_ended;
    const QString first = "Write the changed parameters to the drive?";
    Person_At_Screen person([&] {
        TDlg_Msg_Detail_F* w = Dlg_Msg_Detail_F;
        if (!w || !w->isVisible()) return;
        const QString text = w->stMsgMain->text();
        if (text == first) {
            // Read until both others were given and the clock has gone on: a time taken
            // at the showing would be later than either of theirs.
            if (!both_given || QDateTime::currentDateTime() <= given["Write failed"].to.addMSecs(20) ||
                QDateTime::currentDateTime() <= given["The link is lost"].to.addMSecs(20))
                return;
            first_ended = QDateTime::currentDateTime();
        } else {
            status[text] = w->StatusPanel0->text();
        }
        click(w->btnOK);
    });
    const auto give = [&](const QString& text, auto call) {
        Given& g = given[text];
        g.from = QDateTime::currentDateTime();
        g.tick_from = platform::tick_count();
        call();
        g.to = QDateTime::currentDateTime();
        g.tick_to = platform::tick_count();
    };
    QTimer::singleShot(0, [&] {
        std::thread link([&] { give("The link is lost", [] { MyShowMessage("The link is lost", ""); }); });
        link.join();
        // Its message waits for this thread's loop, which comes to it only after the clock
        // has gone on.
        const QDateTime link_given = given["The link is lost"].to;
        while (QDateTime::currentDateTime() <= link_given.addMSecs(20)) std::this_thread::yield();
        // Given in the loop, the failure's call returns only once it is answered, so its
        // bounds are its call's start and its return; the stamp's being earlier than the
        // first window's end is what tells the time given from the time shown. (Both bounds
        // at the start failed whenever the clock's millisecond turned inside the call.)
        Given& g = given["Write failed"];
        g.from = QDateTime::currentDateTime();
        g.tick_from = platform::tick_count();
        g.to = g.from;
        g.tick_to = g.tick_from;
        both_given = true;
        MyShowMessage("Write failed", "");
        g.to = QDateTime::currentDateTime();
        g.tick_to = platform::tick_count();
    });
    Dlg_Msg_Detail_Info(first.toStdString(), "");
    ASSERT_TRUE(as_user::wait_until([&] { return status.size() == 2; })) << status.size();
    const QRegularExpression stamp(R"(@(\d{8}\.\d{6}\.\d{3})\.(\d+)$)");
    for (const auto& [text, line] : status) {
        SCOPED_TRACE(text.toStdString());
        const QRegularExpressionMatch m = stamp.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        const QDateTime at = QDateTime::fromString(m.captured(1), "yyyyMMdd.hhmmss.zzz");
        const Given& g = given[text];
        EXPECT_GE(at, g.from) << line.toStdString();
        EXPECT_LE(at, g.to) << line.toStdString();
        EXPECT_LT(at, first_ended) << line.toStdString();
        const uint32_t tick = m.captured(2).toUInt();
        EXPECT_GE(tick, g.tick_from);
        EXPECT_LE(tick, g.tick_to);
    }
}

TEST_F(SharedDialogs, ModalWindowsOpenInFrontOfTheMainWindowWithTheKeys)
{
    Main_F->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main_F));
    Own_Showing plain;
    struct Case {
        const char* what;
        std::function<void()> open;   // from a timer, not from a click of the person
        std::function<QWidget*()> window;   // once it shows what was opened
        std::function<QAbstractButton*(QWidget*)> end;
        bool wait_window_running = false;   // on the screen before the person works in the main window
    };
    const Case cases[] = {
        {"the shared message window", [] { MyShowMessage("The device has no DM modules!", ""); },
         [] { return static_cast<QWidget*>(Dlg_Msg_Detail_F); },
         [](QWidget* w) -> QAbstractButton* { return static_cast<TDlg_Msg_Detail_F*>(w)->btnOK; }},
        {"the input prompt",
         [] {
             std::string name;
             Dlg_Input_Text("Group name?", "", name);
         },
         [] { return shown_window([](QWidget* w) { return w->objectName() == "Dlg_Input_form"; }); },
         [](QWidget* w) -> QAbstractButton* { return static_cast<TDlg_Input_form*>(w)->btnOK; }},
        {"a standard box", [] { Dlg_OK_Box("Done"); },
         [] { return shown_window([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; }); },
         [](QWidget* w) -> QAbstractButton* { return static_cast<QMessageBox*>(w)->button(QMessageBox::Ok); }},
        // The offscreen platform gives every window it newly shows the keys by itself; one
        // already on the screen (the running wait window asking) gets them only when asked.
        {"the wait window's question", [] { MSG_F->Ask_Msg("Overwrite?"); },
         [] { return MSG_F->PageControl1->currentWidget() == MSG_F->tabMsg ? MSG_F : nullptr; },
         [](QWidget* w) -> QAbstractButton* { return static_cast<TMSG_F*>(w)->btnOK; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.wait_window_running) MSG_F->Start(3, false);
        ASSERT_TRUE(as_user::click(Main_F->meErrMsg));
        ASSERT_EQ(QApplication::activeWindow(), Main_F);
        bool opened = false, closed = false;
        Person_At_Screen person([&] {
            QWidget* w = c.window();
            if (opened || !w || !w->isVisible()) return;
            opened = true;
            EXPECT_TRUE(as_user::wait_until([&] { return QApplication::activeWindow() == w; }));
            EXPECT_TRUE(as_user::can_use(c.end(w)));
            click(c.end(w));
            // A window the person could not reach is ended for them, so that the test goes on.
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(mr::Cancel);
        });
        QTimer::singleShot(0, [&] {
            c.open();
            closed = true;
        });
        EXPECT_TRUE(as_user::wait_until([&] { return closed; }));
        EXPECT_TRUE(opened);
        if (c.wait_window_running) MSG_F->Stop();
    }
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
