/*
 * Works the options window as a person does, typing the code, picking pages and clicking boxes,
 * and checks the effect on the global switches, the main window's menus, the selected device's
 * link and the exported files. Some tests show the window directly; others open it with the main
 * window's shortcuts, after a Scripted_Prompt has been given the steps to take inside it. The same
 * window object is used throughout a test, so an unlock done beforehand still holds when a
 * shortcut opens it later.
 */
#include "App_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Setting_Menu.h"

#include "Communication/BASE_COMM.h"
#include "app/God_Switches.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/Device.h"
#include "device/Selected_Device.h"
#include "device/TMainGod_F.h"
#include "app/Vcl_Timer.h"
#include "tests/support/Recording_Ui.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

using as_user::click;
using testsupport::Scripted_Prompt;

// Reaches the window through MainGod_F and groups the steps the tests share. A test that wants the
// advanced pages or boxes has to call unlock() while the window is showing, since they start
// hidden.
class DevOptions : public App_Fixture {
protected:
    // The switches are globals and would carry over into the next test, so they go back to their
    // starting values here.
    void TearDown() override
    {
        TMain_F::God_Permitted = nullptr;
        // May still point at a Device that was local to the test body and is gone by now, so it is
        // cleared before the base class tears down the rest.
        selectedDevice = nullptr;
        for (auto* s : {&bGod_Hidden, &bGod_DbgScope, &bGod_Burn, &bGod_PRByteCode, &bGod_OneTouch, &bDetailDebug,
                        &bGod_Confirmed})
            *s = false;
        // Unlike the switches above, this one starts on.
        bShowDegErr = true;
        App_Fixture::TearDown();
    }
    TMainGod_F& w() { return *MainGod_F; }
    // Asks for the tab, not the page: a page can belong to a visible tab and still be hidden
    // because another one is current.
    bool tab_shown(QWidget* page) { return w().PageControl1->isTabVisible(w().PageControl1->indexOf(page)); }
    // A page, by its tab as a person picks it.
    void page(QWidget* p) { ASSERT_TRUE(as_user::choose_tab(w().PageControl1->tabBar(), w().PageControl1->tabText(w().PageControl1->indexOf(p)))); }
    // The hidden shortcuts of the main window that open the options: Ctrl+Alt+H and Alt+G.
    void press_ctrl_alt_h()
    {
        // The key goes to the main window, so that is shown first.
        Main_F->show();
        ASSERT_TRUE(as_user::press_key(Main_F, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier));
    }
    void press_alt_g()
    {
        Main_F->show();
        ASSERT_TRUE(as_user::press_key(Main_F, Qt::Key_G, Qt::AltModifier));
    }
    // Types a code and presses "unlock Advance"; returns the message shown, if any.
    std::string unlock(const QString& code)
    {
        std::string shown;
        Scripted_Prompt p;
        EXPECT_TRUE(as_user::type_into(w().edPWLock, code));
        // A message is expected only for a wrong number. Text that is no number gives 0 from
        // toInt() and is ignored without a message, as is the right code with blanks around it.
        // The helper knows only the default code, so a test with another one scripts its own
        // prompt.
        if (code.trimmed() != "4719" && code.trimmed().toInt() != 0)
            p.expect_dialog("Dlg_Msg_Detail_F", [&](QDialog& d) {
                // Read while the message is open; the click below returns after this has run, so
                // the text is there to be returned.
                shown = static_cast<TDlg_Msg_Detail_F&>(d).stMsgMain->text().toStdString();
                d.accept();
            });
        click(w().Button2);
        return shown;
    }
};

TEST_F(DevOptions, StartsLockedWithTheAdvancedPagesAndBoxesHidden)
{
    w().show();
    EXPECT_EQ(w().windowTitle(), "God Mode Setting");
    EXPECT_TRUE(tab_shown(w().tsRD));
    EXPECT_FALSE(tab_shown(w().tsSW));
    EXPECT_FALSE(tab_shown(w().tsAdvSW));
    EXPECT_FALSE(w().cbPRByteCode->isVisible());
    EXPECT_FALSE(w().cbSystemPrediction->isVisible());
    EXPECT_FALSE(w().cbEncRW->isVisible());
    EXPECT_EQ(w().edPWLock->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(w().Unlocked());
}

TEST_F(DevOptions, TheAccessCodeUnlocksWrongCodesAreRefused)
{
    w().show();
    EXPECT_EQ(unlock("abc"), "");   // no number: nothing at all
    EXPECT_EQ(unlock("1234"), "Wrong Unlock Code!");
    EXPECT_FALSE(w().Unlocked());
    EXPECT_FALSE(tab_shown(w().tsSW));
    EXPECT_FALSE(Main_F->muSetting->menuAction()->isVisible());

    // No page shown, set from code (a person always has one): the unlock then shows its own.
    w().PageControl1->setCurrentIndex(-1);   // no page at all: no person can leave the window so
    EXPECT_EQ(unlock("  4719 "), "");   // blanks around it are accepted
    EXPECT_TRUE(w().Unlocked());
    EXPECT_TRUE(tab_shown(w().tsSW));
    EXPECT_TRUE(tab_shown(w().tsAdvSW));
    EXPECT_TRUE(w().cbPRByteCode->isVisible());
    EXPECT_TRUE(w().cbSystemPrediction->isVisible());
    EXPECT_TRUE(w().cbEncRW->isVisible());
    EXPECT_TRUE(Main_F->muSetting->menuAction()->isVisible());
    // With no current page before the unlock, the window has to pick one, and it picks this.
    EXPECT_EQ(w().PageControl1->currentWidget(), w().tsRD);
    // The code is never written to the log.
    EXPECT_EQ(testsupport::read_bytes(ErrMsg::Log_File_Path()).find("4719"), std::string::npos);
}

// Puts a code of its own into the settings, to show that the window does not insist on the
// default.
class DevOptionsCodeSetting : public DevOptions {
protected:
    void Prepare_Files() override
    {
        // The file is read and written back with the section appended, so its other settings stay.
        std::string app = testsupport::read_bytes(prog / "APP.ini");
        testsupport::write_bytes(prog / "APP.ini", app + "\n[Access]\nDevOptions_Code=2468\n");
    }
};

TEST_F(DevOptionsCodeSetting, TheCodeComesFromTheSetting)
{
    w().show();
    std::string shown;
    {
        // unlock() would take the default code for the right one and expect no message, so the
        // prompt is scripted here. The block ends it before the code from the setting is tried.
        Scripted_Prompt p;
        p.expect_dialog("Dlg_Msg_Detail_F", [&](QDialog& d) {
            shown = static_cast<TDlg_Msg_Detail_F&>(d).stMsgMain->text().toStdString();
            d.accept();
        });
        ASSERT_TRUE(as_user::type_into(w().edPWLock, "4719"));
        click(w().Button2);
    }
    EXPECT_EQ(shown, "Wrong Unlock Code!");
    EXPECT_FALSE(w().Unlocked());
    ASSERT_TRUE(as_user::type_into(w().edPWLock, "2468"));
    click(w().Button2);
    EXPECT_TRUE(w().Unlocked());
}

// Two ways to be refused: the first press has no selected device and no permission function set by
// the test, the second has one that says no.
TEST_F(DevOptions, OpensOnlyWhenPermitted)
{
    press_ctrl_alt_h();   // no device: nothing opens (the strict seam would fail)
    TMain_F::God_Permitted = [] { return false; };
    press_alt_g();
}

TEST_F(DevOptions, OKCopiesTheSwitchesCancelKeepsThem)
{
    TMain_F::God_Permitted = [] { return true; };
    w().show();
    // The boxes clicked later are hidden until the unlock. The window is hidden again afterwards
    // so that the shortcut can open it as a dialog.
    unlock("4719");
    w().hide();
    {
        // The script is set before the key press, because the window opens and closes within that
        // press.
        Scripted_Prompt p;
        p.expect_dialog("MainGod_F", [](QDialog& d) {
            auto& g = static_cast<TMainGod_F&>(d);
            EXPECT_FALSE(g.ckHidden->isChecked());
            click(g.ckHidden);
            click(g.ckBurn);
            click(g.cbPRByteCode);
            click(g.cbSystemPrediction);
            click(g.cbCoggingTable);
            click(g.BitBtn2);
        });
        press_ctrl_alt_h();
    }
    EXPECT_TRUE(bGod_Hidden);
    EXPECT_FALSE(bGod_DbgScope);
    EXPECT_TRUE(bGod_Burn);
    EXPECT_TRUE(bGod_PRByteCode);
    EXPECT_TRUE(bGod_OneTouch);
    EXPECT_TRUE(Main_F->muVUZerod->menuAction()->isVisible());
    EXPECT_TRUE(Main_F->muBurn->menuAction()->isVisible());
    EXPECT_TRUE(Main_F->muEncoderUpdateTool->isVisible());
    EXPECT_TRUE(Main_F->muCoggingTable->isVisible());

    // Cancel: the switches stay, the menus follow them and the special table's box.
    {
        Scripted_Prompt p;
        p.expect_dialog("MainGod_F", [](QDialog& d) {
            auto& g = static_cast<TMainGod_F&>(d);
            EXPECT_TRUE(g.ckHidden->isChecked());   // shown from the switch
            // Both of these clicks would turn a switch off; Cancel must drop them. The click on
            // cbCoggingTable is different: it acts on the menu item although the window is
            // cancelled.
            click(g.ckHidden);
            click(g.ckBurn);
            click(g.cbCoggingTable);
            click(g.BitBtn1);
        });
        press_alt_g();
    }
    EXPECT_TRUE(bGod_Hidden);
    EXPECT_TRUE(bGod_Burn);
    EXPECT_FALSE(Main_F->muCoggingTable->isVisible());

    // OK with burning off: the Burn menu stays, its encoder item goes.
    {
        Scripted_Prompt p;
        p.expect_dialog("MainGod_F", [](QDialog& d) {
            auto& g = static_cast<TMainGod_F&>(d);
            EXPECT_TRUE(g.ckBurn->isChecked());
            click(g.ckBurn);
            click(g.BitBtn2);
        });
        press_ctrl_alt_h();
    }
    EXPECT_FALSE(bGod_Burn);
    EXPECT_TRUE(Main_F->muBurn->menuAction()->isVisible());
    EXPECT_FALSE(Main_F->muEncoderUpdateTool->isVisible());
}

// The two scripts are used in order, one for each press. The first turns the box off and confirms,
// the second sees it off when the window opens again.
TEST_F(DevOptions, ShowDegErrTxtIsSetByOKAndShownNextTime)
{
    TMain_F::God_Permitted = [] { return true; };
    bShowDegErr = true;
    Scripted_Prompt p;
    p.expect_dialog("MainGod_F", [](QDialog& d) {
        auto& g = static_cast<TMainGod_F&>(d);
        EXPECT_TRUE(g.cbShowDegErrTxt->isChecked());
        click(g.cbShowDegErrTxt);
        click(g.BitBtn2);
    });
    p.expect_dialog("MainGod_F", [](QDialog& d) {
        auto& g = static_cast<TMainGod_F&>(d);
        EXPECT_FALSE(g.cbShowDegErrTxt->isChecked());
        click(g.BitBtn1);
    });
    press_ctrl_alt_h();
    EXPECT_FALSE(bShowDegErr);
    press_ctrl_alt_h();
}

// Nothing here presses OK: each click has to show its effect straight away. Boxes are clicked only
// after their page has been picked.
TEST_F(DevOptions, SwitchesThatActAtOnce)
{
    w().show();
    unlock("4719");
    page(w().tsAdvSW);
    click(w().CheckBox5);   // the whole VUZerod menu
    EXPECT_TRUE(Main_F->muVUZerod->menuAction()->isVisible());
    // The menu's entry being visible is not enough, since its items have their own visibility.
    for (QAction* a : Main_F->muVUZerod->actions()) EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
    click(w().CheckBox5);
    EXPECT_FALSE(Main_F->muVUZerod->menuAction()->isVisible());
    EXPECT_FALSE(Main_F->COMMTool1->isVisible());
    click(w().cbxEnableCommTool);
    EXPECT_TRUE(Main_F->COMMTool1->isVisible());
    click(w().CheckBox2);
    EXPECT_TRUE(Main_F->LogTool1->isVisible());
    click(w().cbkEnableDetailDebug);
    EXPECT_TRUE(bDetailDebug);
    page(w().tsRD);
    click(w().cbEnableEncoderTool);
    EXPECT_TRUE(Main_F->EncoderTool1->isVisible());
    // One box drives two things, the menu item and the timer, so both are checked in each
    // direction.
    click(w().CheckBox3);   // checked: APP settings item and the status scan on
    EXPECT_TRUE(Main_F->APPSettings1->isVisible());
    EXPECT_TRUE(Main_F->Timer_Status_Scan->Enabled());
    click(w().CheckBox3);
    EXPECT_FALSE(Main_F->APPSettings1->isVisible());
    EXPECT_FALSE(Main_F->Timer_Status_Scan->Enabled());
}

// "Enable COM log" shows the selected device's frame log as the window opens and switches
// it; without a device (or one without a link) it is shown off and switches nothing.
TEST_F(DevOptions, TheCOMLogBoxFollowsTheSelectedDevicesLink)
{
    TMain_F::God_Permitted = [] { return true; };
    w().show();
    unlock("4719");
    w().hide();
    // Opens the window by its shortcut, runs the given steps on the advanced page and leaves with
    // Cancel. What remains changed afterwards was therefore done by the click itself.
    const auto open_and = [this](const std::function<void(TMainGod_F&)>& act) {
        Scripted_Prompt p;
        p.expect_dialog("MainGod_F", [&](QDialog& d) {
            auto& g = static_cast<TMainGod_F&>(d);
            page(g.tsAdvSW);
            act(g);
            click(g.BitBtn1);
        });
        press_ctrl_alt_h();
    };

    // Has no link until CreateComm is called, which gives the first case its device without one.
    Device dev;
    selectedDevice = &dev;
    open_and([](TMainGod_F& g) {   // a device without a link
        EXPECT_FALSE(g.CheckBox1->isChecked());
        click(g.CheckBox1);
    });
    // Asserted, since the lines below use the pointer from Get_Comm() directly.
    ASSERT_TRUE(dev.CreateComm(1));
    // Set on the link itself, so the box can only be checked if the window reads the link as it
    // opens.
    dev.Get_Comm()->bEnableLogTxRx = true;
    open_and([&](TMainGod_F& g) {
        EXPECT_TRUE(g.CheckBox1->isChecked());
        click(g.CheckBox1);
        EXPECT_FALSE(dev.Get_Comm()->bEnableLogTxRx);
        click(g.CheckBox1);
        EXPECT_TRUE(dev.Get_Comm()->bEnableLogTxRx);
        // The third click: on, off, on, and now off, which is the state the next opening has to
        // show.
        click(g.CheckBox1);
    });
    EXPECT_FALSE(dev.Get_Comm()->bEnableLogTxRx);   // the switch acts at once, Cancel keeps it
    open_and([](TMainGod_F& g) { EXPECT_FALSE(g.CheckBox1->isChecked()); });
}

// The first case writes both files. The second names a folder that does not exist, so the INI step
// fails and the CSV step reports nothing. In the third the INI file is written, but a folder
// already has the name of the table.
TEST_F(DevOptions, SpecificationExportWritesTheINIAndCSVFilesAndReportsEachStep)
{
    namespace fs = std::filesystem;
    EXPECT_EQ(w().Edit1->text().toStdString(), (prog / "Dev_Spec.ini").string());   // the export setting's default
    w().show();
    unlock("4719");
    page(w().tsSW);
    struct Case {
        std::string ini;
        bool csv_blocked;
        std::vector<std::string> pane, messages;
    };
    const Case cases[] = {
        {(prog / "out/Spec.ini").string(), false, {"Save as spec files OK!", "Save as CSV spec files OK!"}, {}},
        {(prog / "missing/Spec.ini").string(), false, {}, {"Save as spec files failed!"}},
        {(prog / "out/Blocked.ini").string(), true, {"Save as spec files OK!"}, {"Save as CSV spec files failed!"}},
    };
    fs::create_directories(prog / "out");
    fs::create_directories(prog / "out/Blocked.ini.csv");   // a folder where the table should go
    for (const Case& c : cases) {
        // A new recorder for each case, so that lines and messages do not add up over the loop.
        testsupport::Recording_Ui rec;   // the pane and messages, recorded
        ASSERT_TRUE(as_user::type_into(w().Edit1, QString::fromStdString(c.ini)));
        click(w().Button10);
        std::vector<std::string> pane;
        // Drops the front of the line up to and including "]:", leaving the message alone to
        // compare.
        for (const std::string& l : rec.pane_lines()) pane.push_back(l.substr(l.find("]:") + 2));
        EXPECT_EQ(pane, c.pane) << c.ini;
        EXPECT_EQ(rec.messages, c.messages) << c.ini;
        if (!c.pane.empty()) {
            EXPECT_GT(fs::file_size(c.ini), 0u);
        }
        // Two lines mean both steps succeeded, so the table has to be there too, under the INI
        // file's name with ".csv" added.
        if (c.pane.size() == 2) {
            EXPECT_GT(fs::file_size(c.ini + ".csv"), 0u);
        }
    }
}

// A value counts days from the epoch, with the time of day as a fraction: noon on 1 January 1900
// is two days and a half, 2.5. Before the epoch the fraction counts away from zero, so 6:00 on the
// day before is -1.25 and not -0.75. The way back is compared exactly, so the minute must survive
// a fraction such as 677/1440 that a double cannot hold exactly.
TEST_F(DevOptions, DateTimeValues)
{
    const QDate epoch(1899, 12, 30);
    struct Case {
        QDateTime t;
        double v;
    };
    const Case cases[] = {
        {QDateTime(epoch, QTime(0, 0)), 0.0},
        {QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
        {QDateTime(QDate(2024, 11, 21), QTime(11, 17)), 45617.0 + (11 * 60 + 17) / 1440.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(TMainGod_F::DateTime_To_Value(c.t), c.v) << c.t.toString().toStdString();
        EXPECT_EQ(TMainGod_F::Value_To_DateTime(c.v), c.t) << c.v;
    }
}

TEST_F(DevOptions, DateTimeButtons)
{
    w().show();
    unlock("4719");
    page(w().tsAdvSW);
    testsupport::Recording_Ui rec;
    click(w().Button5);
    const double v = w().Edit3->text().toDouble();
    // The clock is read again here, later than at the click, so the values may differ; 1/24 of a
    // day allows an hour.
    EXPECT_NEAR(v, TMainGod_F::DateTime_To_Value(QDateTime::currentDateTime()), 1.0 / 24);
    // Asserted because the next lines index both entries: the first holds the number, the second
    // the written date.
    ASSERT_EQ(rec.pane_lines().size(), 2u);
    EXPECT_NE(rec.pane_lines()[0].find(w().Edit3->text().toStdString()), std::string::npos);
    EXPECT_NE(rec.pane_lines()[1].find(w().Edit2->text().toStdString()), std::string::npos);

    ASSERT_TRUE(as_user::type_into(w().Edit3, "2.5"));
    click(w().Button6);
    // Built from the system's own short date format, so the test does not depend on the locale it
    // runs in.
    EXPECT_EQ(w().Edit2->text(), QLocale::system().toString(QDateTime(QDate(1900, 1, 1), QTime(12, 0)),
                                                            QLocale::system().dateFormat(QLocale::ShortFormat) +
                                                                " hh:mm:ss"));
    // No number, so the button must answer with one error box that quotes the text.
    ASSERT_TRUE(as_user::type_into(w().Edit3, "noon"));
    click(w().Button6);
    ASSERT_EQ(rec.error_boxes.size(), 1u);
    EXPECT_NE(rec.error_boxes[0].find("noon"), std::string::npos);
}

TEST_F(DevOptions, CaptionedInEnglishAndRecaptionedWhileShowing)
{
    // There is no entry for BitBtn2, which is how the last check can expect its "OK" to stay.
    Write_Language_3("[MainGod_F]\nCap.3=Gelistirici\nButton2.Cap.3=Kilidi ac\nBitBtn1.Cap.3=Vazgec\n");
    w().show();
    EXPECT_EQ(w().Button2->text(), "unlock Advance");
    EXPECT_EQ(w().ckHidden->text(), "Enable Hidden Parameters");
    EXPECT_EQ(w().PageControl1->tabText(2), "Advanced SW");
    // The window stays open during the switch, so the new texts have to reach it without being
    // shown again.
    ASSERT_TRUE(as_user::choose_language("Turkish"));
    EXPECT_EQ(w().windowTitle(), "Gelistirici");
    EXPECT_EQ(w().Button2->text(), "Kilidi ac");
    EXPECT_EQ(w().BitBtn1->text(), "Vazgec");
    EXPECT_EQ(w().BitBtn2->text(), "OK");
}
