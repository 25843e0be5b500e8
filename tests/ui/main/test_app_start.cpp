/*
 * Checks how the program starts, runs and ends, and two of the windows it makes on the way. The
 * start steps are called one at a time first: the splash, the title, then the sixteen forms with a
 * recorder that notes which global form variables are set after each creation. Later a whole run
 * goes through its own event loop and must end by itself. The forms live in global variables, so a
 * test that starts them itself first frees those the fixture made. The About box and message
 * window tests use the fixture's forms as they are.
 */
#include "App_Fixture.h"
#include "tests/ui/support/Setting_Menu.h"

#include "Scope/ScopeVel_Pages.h"
#include "Scope/Scope_ui_vch_editor.h"

#include "app/CAPP_BG_Thread.h"
#include "app/IniCfg_Caption.h"
#include "app/TAPP_About_F.h"
#include "app/TAPP_Settings_F.h"
#include "app/TMSG_F.h"
#include "device/TMainGod_F.h"
#include "app/TMessage_F.h"
#include "app/TWelcomeForm_F.h"
#include "app/Version_Info.h"
#include "main/TAddDevice_F.h"
#include "Scope/TScopeFFT_F.h"
#include "param/CPARAM_STORAGE.h"
#include "param/TPara_Field_UI_SP_Page_F.h"
#include "param/TPara_Field_View_F.h"
#include "param/TParaM_Form_F.h"
#include "param/TPara_Wizard_Base_F.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

using testsupport::click;

namespace {
// Returns the first top-level widget with this object name, or null. Qt lists hidden top-level
// widgets too, so null means that no such window exists, not merely that none is showing.
QWidget* top_level(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name) return w;
    return nullptr;
}
} // namespace

TEST(StartUp, SplashIsShownWhileWaitingAndGoneBeforeTheForms)
{
    // The checks sit inside the callback, so without this flag a splash step that never called it
    // would pass unnoticed. It is set before the first ASSERT, which on failure leaves only the
    // lambda and not the test.
    bool waited = false;
    App_Start::Show_Splash([&] {
        waited = true;
        auto* splash = qobject_cast<TWelcomeForm_F*>(top_level("WelcomeForm_F"));
        ASSERT_NE(splash, nullptr);
        EXPECT_TRUE(splash->isVisible());
        EXPECT_EQ(splash->size(), QSize(600, 418));
        EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_FALSE(splash->Image1->pixmap().isNull());
        EXPECT_TRUE(splash->Image1->hasScaledContents());
        EXPECT_EQ(Main_F, nullptr);
    });
    EXPECT_TRUE(waited);
    // Null here shows that the splash was destroyed, since a hidden one would still be found.
    EXPECT_EQ(top_level("WelcomeForm_F"), nullptr);
}

TEST(StartUp, TitleIsTheProductTitleAndTheVersion)
{
    App_Start::Set_App_Title();
    EXPECT_EQ(QApplication::applicationDisplayName().toStdString(), "Norvik Vadoz-Soft(V7)-" + Get_App_Version());
}

class StartUpForms : public App_Fixture {};

TEST_F(StartUpForms, AreCreatedInTheirOrderAndFreedMainFormLast)
{
    App_Start::Free_Auto_Forms();   // the fixture's start, repeated below with a recorder
    ASSERT_EQ(Main_F, nullptr);

    // A snapshot taken at one creation: the form's class, and which form variables were set at
    // that moment. The field wait stands for MSG_F and setting_dlg for ParaM_Form_F.
    struct Created {
        QString cls;
        bool main, add, fft, base, god, settings, wait, vch_editor, about, setting_dlg, sp_page, view;
        int scope_pages;   // the scope's capture pages made so far
    };
    std::vector<Created> order;
    App_Start::Create_Auto_Forms({}, [&](QWidget* w) {
        // The values go in by position. Twelve bools in a row would let a swapped pair compile, so
        // this list and the fields of Created must change together.
        order.push_back({vcl::vcl_class(w), Main_F != nullptr, AddDevice_F != nullptr, !ScopeFFT_F.isNull(),
                         Para_Wizard_Base_F != nullptr, MainGod_F != nullptr, APP_Settings_F != nullptr,
                         MSG_F != nullptr, !Scope_UI_VCH_Editor_F.isNull(), APP_About_F != nullptr,
                         ParaM_Form_F != nullptr, !Para_Field_UI_SP_Page_F.isNull(), !Para_Field_View_F.isNull(),
                         int(!Scope_Page_FineTune_F.isNull()) + int(!Scope_Page_Interpolation_F.isNull()) +
                             int(!Scope_Page_StopCondition_F.isNull()) + int(!Scope_Page_SP_Funt_F.isNull())});
    });
    // Has to stop the test on a mismatch: the loop below indexes the sixteen expected names by the
    // size of order, and the later checks reach up to order[15].
    ASSERT_EQ(order.size(), 16u);
    const char* expected[] = {"TMain_F",
                              "TAddDevice_F",
                              "TScopeFFT_F",
                              "TPara_Wizard_Base_F",
                              "TScope_Page_FineTune_F",
                              "TScope_Page_Interpolation_F",
                              "TScope_Page_StopCondition_F",
                              "TScope_Page_SP_Funt_F",
                              "TMainGod_F",
                              "TAPP_Settings_F",
                              "TMSG_F",
                              "TScope_UI_VCH_Editor_F",
                              "TAPP_About_F",
                              "TParaM_Form_F",
                              "TPara_Field_UI_SP_Page_F",
                              "TPara_Field_View_F"};
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i].cls, expected[i]) << i;
    // Each form exists in its variable from its creation on, and the later ones not yet.
    EXPECT_TRUE(order[0].main && !order[0].add);
    // Each pair of checks pins one step: the form just made is set and its successor is not. A
    // variable filled too early or too late therefore fails at the exact index.
    EXPECT_TRUE(order[1].add && !order[1].fft);
    EXPECT_TRUE(order[2].fft && !order[2].base);
    EXPECT_TRUE(order[3].base && order[3].scope_pages == 0);
    // The four capture pages take indexes 4 to 7, so the count grows with them: k = 1 reads
    // order[4] and expects 1 page, k = 4 reads order[7] and expects all 4.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(order[size_t(3 + k)].scope_pages, k) << k;
    EXPECT_TRUE(!order[7].god);
    EXPECT_TRUE(order[8].god && !order[8].settings);
    EXPECT_TRUE(order[9].settings && !order[9].wait);
    EXPECT_TRUE(order[10].wait && !order[10].vch_editor);
    EXPECT_TRUE(order[11].vch_editor && !order[11].about);
    EXPECT_TRUE(order[12].about && !order[12].setting_dlg);
    EXPECT_TRUE(order[13].setting_dlg && !order[13].sp_page);
    EXPECT_TRUE(order[14].sp_page && !order[14].view);
    EXPECT_TRUE(order[15].view);
    EXPECT_EQ(App_Start::Application_Forms().first(), Main_F);
    EXPECT_EQ(App_Start::Auto_Forms().size(), 16u);
    // The FFT window made at start is the modal one, owned by the main window, not shown.
    ASSERT_FALSE(ScopeFFT_F.isNull());
    EXPECT_EQ(ScopeFFT_F->Mode(), 0);
    EXPECT_EQ(ScopeFFT_F->parent(), Main_F);
    EXPECT_TRUE(ScopeFFT_F->isHidden());
    // The pages made at start are bound to nothing and never shown.
    ASSERT_FALSE(Scope_Page_StopCondition_F.isNull());
    EXPECT_EQ(Scope_Page_StopCondition_F->pScope_Worker, nullptr);
    EXPECT_TRUE(Scope_Page_StopCondition_F->isHidden());
    // Made but never shown: nothing uses it.
    EXPECT_TRUE(Para_Wizard_Base_F->isHidden());
    EXPECT_EQ(Para_Wizard_Base_F->pDevice, nullptr);
    ASSERT_NE(MainApp_BG_Thrd, nullptr);

    std::vector<QString> destroyed;
    // The name is copied when connecting, because destroyed is emitted from the QObject
    // destructor, when the form's own part is already gone. The lambda writes to a local vector,
    // so the forms must be freed before this test returns; an ASSERT between here and the freeing
    // could leave it dangling.
    for (QWidget* f : App_Start::Application_Forms())
        QObject::connect(f, &QObject::destroyed, [&destroyed, n = f->objectName()] { destroyed.push_back(n); });
    App_Start::Free_Auto_Forms();
    // The exact mirror of the creation order, by object name instead of class name. The main form
    // has to come last because it owns others, such as the FFT window, and a Qt parent deletes its
    // children with it.
    const std::vector<QString> reverse = {"Para_Field_View_F", "Para_Field_UI_SP_Page_F", "ParaM_Form_F", "APP_About_F",
                                          "Scope_UI_VCH_Editor_F", "MSG_F", "APP_Settings_F",
                                          "MainGod_F", "Scope_Page_SP_Funt_F", "Scope_Page_StopCondition_F",
                                          "Scope_Page_Interpolation_F", "Scope_Page_FineTune_F", "Para_Wizard_Base_F",
                                          "ScopeFFT_F", "AddDevice_F", "Main_F"};
    EXPECT_EQ(destroyed, reverse);
    EXPECT_EQ(Main_F, nullptr);
    EXPECT_EQ(MainGod_F, nullptr);
    EXPECT_EQ(APP_About_F, nullptr);
    EXPECT_EQ(AddDevice_F, nullptr);
    EXPECT_TRUE(ScopeFFT_F.isNull());
    EXPECT_EQ(Para_Wizard_Base_F, nullptr);
    EXPECT_TRUE(Para_Field_UI_SP_Page_F.isNull());
    EXPECT_TRUE(Para_Field_View_F.isNull());
    EXPECT_TRUE(Scope_Page_FineTune_F.isNull());
    EXPECT_TRUE(Scope_Page_SP_Funt_F.isNull());
    EXPECT_EQ(ParaM_Form_F, nullptr);
    // Freeing the forms also takes down the background thread object and closes the error log, so
    // neither outlives the windows.
    EXPECT_EQ(MainApp_BG_Thrd, nullptr);
    EXPECT_FALSE(ErrMsg::Is_Open());
}

// Qt by default ends the event loop when the last window closes. The second window stays open
// here, so the run can end only if closing the main form is itself enough.
TEST_F(StartUpForms, TheRunEndsWhenTheMainFormClosesWhileAnotherWindowShows)
{
    App_Start::Free_Auto_Forms();   // the run creates them itself
    QWidget notice;                 // a notice or tool window the user left open
    // The start-up dialog, should the main form's start step come first, shows nothing.
    TMain_F::Add_Device_Window.Create = [](QWidget*) -> QWidget* { return nullptr; };
    // The hook is static and would otherwise stay replaced for later tests; the destructor puts
    // the default back however this scope is left.
    struct Restore {
        ~Restore() { TMain_F::Add_Device_Window = {}; }
    } restore;
    bool closed = false;
    bool storage_during_run = false;
    // Closes the main form once the run shows it (the splash runs events before that).
    std::function<void()> close_main = [&] {
        // Until the main form exists and is visible, the function queues itself again for the next
        // pass of the event loop. The notice widget is the timer's context, so a call still
        // pending is dropped once that widget is gone.
        if (!Main_F || !Main_F->isVisible()) {
            QTimer::singleShot(0, &notice, close_main);
            return;
        }
        // Shown before the main form closes, so that there is no moment without a visible window.
        // The storage is sampled here too, while the run is still going.
        notice.show();
        storage_during_run = Program_Param_Storage::Get() != nullptr;
        // True only if the main form accepted the close and the other window was still showing
        // afterwards.
        closed = Main_F->close() && notice.isVisible();
    };
    // Queued before the run starts, because Run does not return until its event loop has ended.
    QTimer::singleShot(0, &notice, close_main);
    bool stopped = false;   // a safety net only: a run that goes on is ended to report it
    QTimer net;
    net.setSingleShot(true);
    QObject::connect(&net, &QTimer::timeout, [&] {
        // quit() ends the loop with code 0 as well, so the return value could not tell a forced
        // end from a normal one; this flag does.
        stopped = true;
        QApplication::quit();
    });
    // Thirty seconds, in milliseconds.
    net.start(30000);

    EXPECT_EQ(App_Start::Run({}), 0);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(stopped) << "the run went on after its main form had closed";
    EXPECT_EQ(Main_F, nullptr);   // the forms are freed at the end of the run
    EXPECT_FALSE(ErrMsg::Is_Open());
    // The program-wide parameter storage lives exactly as long as the run.
    EXPECT_TRUE(storage_during_run);
    EXPECT_EQ(Program_Param_Storage::Get(), nullptr);
}

class AboutBox : public App_Fixture {};

TEST_F(AboutBox, OpensModallyFromTheHelpMenuAndClosesWithOK)
{
    EXPECT_TRUE(Main_F->muHelp->menuAction()->isVisible());
    EXPECT_EQ(Main_F->HelpAbout1->text(), "&About...");
    testsupport::Scripted_Prompt p;
    // The handler is set up before the menu is used, because the modal dialog holds the menu call
    // until something closes it. The click on OK at the end of the handler lets the call return.
    p.expect_dialog("APP_About_F", [](QDialog& d) {
        auto& a = static_cast<TAPP_About_F&>(d);
        EXPECT_EQ(a.windowTitle(), "Norvik Vadoz_Soft");
        EXPECT_EQ(a.lbProductName->text(), "Vadoz_Soft V7");
        EXPECT_EQ(a.lbVersionType->text(), "Version : V7 Series");
        EXPECT_EQ(a.stVersion->text().toStdString(), "Version :" + Get_App_Version());   // the English prefix
        EXPECT_EQ(a.stBuild->text().toStdString(), Get_App_Build_Date());
        EXPECT_EQ(a.stUSBDriverCap->text(), "USB Driver");
        EXPECT_FALSE(a.stLegal->text().isEmpty());
        click(a.OKButton);
    });
    Main_F->show();
    ASSERT_TRUE(as_user::menu(Main_F, "Help", "About..."));
    // Stops the test unless exactly one dialog was seen, so that seen[0] below exists.
    ASSERT_EQ(p.seen.size(), 1u);
    EXPECT_EQ(p.seen[0].result, mr::Ok);
    // The form made at start is hidden by OK, not deleted, so its variable can still be used here.
    EXPECT_FALSE(APP_About_F->isVisible());
}

TEST_F(AboutBox, IsRecaptionedWhenShowingDuringALanguageSwitch)
{
    // The entries must be in place before the switch reads them. Cap.3 alone captions the form
    // itself, while a control's entry carries its name in front, as in OKButton.Cap.3.
    Write_Language_3("[APP_About_F]\nCap.3=Hakkinda\nOKButton.Cap.3=Tamam\n");
    // Shown without a modal loop, so that the test can go on to the language menu while the box is
    // open.
    APP_About_F->show();
    ASSERT_TRUE(as_user::choose_language("Turkish"));
    EXPECT_EQ(APP_About_F->windowTitle(), "Hakkinda");
    EXPECT_EQ(APP_About_F->OKButton->text(), "Tamam");
    EXPECT_EQ(APP_About_F->lbProductName->text(), "Vadoz_Soft V7");   // no entry: unchanged
}

class MessageWindow : public App_Fixture {};

TEST_F(MessageWindow, IsDockedCollectsLinesAndCleans)
{
    ASSERT_NE(Message_F, nullptr);
    EXPECT_EQ(Message_F->parentWidget(), Main_F);
    EXPECT_EQ(Main_F->dockWidgetArea(Message_F), Qt::LeftDockWidgetArea);
    EXPECT_EQ(Message_F->windowTitle(), "Message");
    EXPECT_EQ(Message_F->btnClear->text(), "clean");
    EXPECT_TRUE(Message_F->MemoMSG->isReadOnly());
    Message_F->Add_Msg("first");
    // An empty message still takes a line of its own, hence the two line breaks in a row in the
    // expected text.
    Message_F->Add_Msg("");
    Message_F->Add_Msg("third");
    EXPECT_EQ(Message_F->MemoMSG->toPlainText(), "first\n\nthird");
    // The lines above were collected before any window was shown. The click needs a visible
    // button, and a docked window is visible only while the main window is.
    Main_F->show();
    Message_F->show();
    click(Message_F->btnClear);
    EXPECT_TRUE(Message_F->MemoMSG->toPlainText().isEmpty());
    Message_F->close();
    EXPECT_FALSE(Message_F->isVisible());   // closing only hides it
    // The main window still owns the same object after the close, so lines can go on being added
    // to it.
    EXPECT_EQ(Message_F, Main_F->findChild<TMessage_F*>());
}

TEST_F(MessageWindow, FollowsALanguageSwitch)
{
    // Unlike the About box case, this test does not show the window before the switch: the new
    // captions must reach it all the same.
    Write_Language_3("[Message_F]\nCap.3=Mesaj\nbtnClear.Cap.3=temizle\n");
    ASSERT_TRUE(as_user::choose_language("Turkish"));
    EXPECT_EQ(Message_F->windowTitle(), "Mesaj");
    EXPECT_EQ(Message_F->btnClear->text(), "temizle");
}
