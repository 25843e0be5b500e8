/*
 * Plays a user in the settings window and checks what the window shows, what it does to the main
 * window's scan timer and what it writes to APP.ini. A test queues its steps on a Scripted_Prompt,
 * then chooses the menu item; the steps run while that call is in progress, so they must be queued
 * first. A step has to end its window, by an OK button or close(), or the prompt reports it as
 * left open. Results that outlast the window are checked after the menu call returns.
 */
#include "App_Fixture.h"
#include "tests/ui/support/Setting_Menu.h"

#include "app/TAPP_Settings_F.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/Vcl_Timer.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using as_user::click;
using testsupport::Scripted_Prompt;

class SettingsWindow : public App_Fixture {
protected:
    // Both helpers dereference the global pointers at each call, so they may be used only while
    // those windows exist.
    TAPP_Settings_F& w() { return *APP_Settings_F; }
    Vcl_Timer& scan() { return *Main_F->Timer_Status_Scan; }
    // Opens the window from the main window's menu item and lets act play the user.
    void open(std::function<void(TAPP_Settings_F&)> act)
    {
        // Lives only for this call, so a window that never comes is reported when open() ends, not
        // in a later step of the test.
        Scripted_Prompt p;
        // The cast is unchecked and relies on the dialog name to select the right type.
        p.expect_dialog("APP_Settings_F", [&](QDialog& d) { act(static_cast<TAPP_Settings_F&>(d)); });
        ASSERT_TRUE(as_user::setting_menu("APP Settings"));
    }
};

TEST_F(SettingsWindow, AllPagesInEnglish)
{
    // A failed ASSERT inside the lambda leaves just the lambda. Here it would skip the OK click,
    // so a wrong language count also shows up as a window left open.
    open([](TAPP_Settings_F& f) {
        EXPECT_EQ(f.windowTitle(), "APP Settings");
        EXPECT_TRUE(f.PageControl1->tabBar()->isVisible());
        EXPECT_EQ(f.PageControl1->tabText(0), "Main APP");
        EXPECT_EQ(f.PageControl1->tabText(1), "Parameter");
        EXPECT_EQ(f.PageControl1->tabText(2), "Language");
        EXPECT_EQ(f.ckbAPP_BG_Mon->text(), "Enable Backgroup Status Monitoring");
        EXPECT_EQ(f.lbMonInterval->text(), "Backgroup monitor time interval (ms)");
        EXPECT_EQ(f.ckbParaProp_AutoLoad->text(), "Auto reload parameters from Servo when ON-LINE");
        const QStringList names = {"English", "Traditional Chinese", "Simplified Chinese", "Turkish",
                                   "Korean",  "Thai",                "German",             "Japanese"};
        ASSERT_EQ(f.cmbxLang->count(), 8);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(f.cmbxLang->itemText(i), names[i]);
        EXPECT_EQ(f.cmbxLang->currentIndex(), 0);
        click(f.btnMainOK);
    });
}

TEST_F(SettingsWindow, LanguageOnlyModeShowsTheLanguagePageAlone)
{
    w().Set_First_Open(1);
    open([](TAPP_Settings_F& f) {
        EXPECT_EQ(f.windowTitle(), "Langage");
        EXPECT_EQ(f.PageControl1->currentWidget(), f.tsLanguage);
        EXPECT_FALSE(f.PageControl1->tabBar()->isVisible());
        EXPECT_TRUE(f.btnLangOK->isVisible());
        EXPECT_FALSE(f.ckbAPP_BG_Mon->isVisible());
        f.close();
    });
    // The mode stays on the window object between openings, so the second opening proves that 0
    // brings the tabs and the normal title back.
    w().Set_First_Open(0);
    open([](TAPP_Settings_F& f) {
        EXPECT_EQ(f.windowTitle(), "APP Settings");
        EXPECT_TRUE(f.PageControl1->tabBar()->isVisible());
        f.close();
    });
}

TEST_F(SettingsWindow, StatusMonitoringFollowsTheCheckBoxAndTheInterval)
{
    // The later checks mean something only if scanning starts out on at 1000 ms.
    ASSERT_TRUE(scan().Enabled());
    ASSERT_EQ(scan().Interval(), 1000u);
    std::string shown;
    open([&](TAPP_Settings_F& f) {
        EXPECT_TRUE(f.ckbAPP_BG_Mon->isChecked());
        EXPECT_EQ(f.edAPP_Mon_Interval->text(), "1000");
        // Unticking acts at once; no button is pressed before the timer is checked.
        click(f.ckbAPP_BG_Mon);
        EXPECT_FALSE(scan().Enabled());
        EXPECT_EQ(Main_F->Status_Image(), 8);
        // The blanks around the number are accepted: "  250 " becomes 250.
        EXPECT_TRUE(as_user::type_into(f.edAPP_Mon_Interval, "  250 "));
        click(f.btnSetInterval);
        EXPECT_EQ(scan().Interval(), 250u);
        EXPECT_TRUE(as_user::type_into(f.edAPP_Mon_Interval, "0"));
        click(f.btnSetInterval);
        EXPECT_EQ(scan().Interval(), 0u);
        // -1 wraps to 2^32 - 1 = 4294967295 in the unsigned 32-bit interval.
        EXPECT_TRUE(as_user::type_into(f.edAPP_Mon_Interval, "-1"));
        click(f.btnSetInterval);
        EXPECT_EQ(scan().Interval(), 4294967295u);   // passed on unchanged, as the unsigned interval
        f.close();
    });
}

TEST_F(SettingsWindow, ABadIntervalShowsTheErrorAndKeepsTheOldOne)
{
    // Doesn't use open(), because two windows nest here: the error message comes up while the
    // settings window's step is still running, so both steps must be queued, in this order, before
    // the menu is chosen.
    Scripted_Prompt p;
    std::string shown;
    p.expect_dialog("APP_Settings_F", [&](QDialog& d) {
        auto& f = static_cast<TAPP_Settings_F&>(d);
        EXPECT_TRUE(as_user::type_into(f.edAPP_Mon_Interval, "12a"));
        click(f.btnSetInterval);   // brings up the message window, answered by the next step
        // Reached once the message has been answered; the rejected "12a" has left the timer at
        // 1000.
        EXPECT_EQ(scan().Interval(), 1000u);
        f.close();
    });
    p.expect_dialog("Dlg_Msg_Detail_F", [&](QDialog& d) {
        auto& m = static_cast<TDlg_Msg_Detail_F&>(d);
        shown = m.stMsgMain->text().toStdString();
        click(m.btnOK);
    });
    ASSERT_TRUE(as_user::setting_menu("APP Settings"));
    EXPECT_EQ(shown, "Input error! :\n'12a' is not a valid integer value");
}

TEST_F(SettingsWindow, PauseAndRestoreTheStatusScan)
{
    // Pause_Status_Scan remembers whether the timer is on and then sets it to its argument, so
    // true switches scanning on. Restore_Status_Scan puts the remembered state back.
    w().Restore_Status_Scan();   // nothing remembered: off
    EXPECT_FALSE(scan().Enabled());
    w().Pause_Status_Scan(true);   // remembers off
    EXPECT_TRUE(scan().Enabled());
    w().Restore_Status_Scan();
    EXPECT_FALSE(scan().Enabled());
    scan().Set_Enabled(true);
    w().Pause_Status_Scan(false);   // remembers on
    EXPECT_FALSE(scan().Enabled());
    w().Restore_Status_Scan();
    EXPECT_TRUE(scan().Enabled());
}

TEST_F(SettingsWindow, ParameterPageReadsAndWritesAPPini)
{
    open([](TAPP_Settings_F& f) {
        // Stale ticks on the page not shown, which no person makes: opening the page reads the file again.
        f.ckbParaProp_AutoLoad->setChecked(false);   // a stale tick on a page not shown: no person makes it
        f.ckbParaProp_Ask->setChecked(false);   // a stale tick on a page not shown: no person makes it
        ASSERT_TRUE(as_user::choose_tab(f.PageControl1->tabBar(), "Parameter"));   // no [Para_Property]: both on
        EXPECT_TRUE(f.ckbParaProp_AutoLoad->isChecked());
        EXPECT_TRUE(f.ckbParaProp_Ask->isChecked());
        EXPECT_TRUE(as_user::tick(f.ckbParaProp_Ask, false));
        click(f.btnParaSet);
        f.close();
    });
    platform::IniFile ini(prog / "APP.ini");
    // Each default is the opposite of the expected value, so a key that was never written fails
    // the check.
    EXPECT_TRUE(ini.ReadBool("Para_Property", "Auto_Load_In_OnLine", false));
    EXPECT_FALSE(ini.ReadBool("Para_Property", "Auto_Load_Ask", true));
    open([](TAPP_Settings_F& f) {
        // Starts from another page, so that choosing Parameter is a real page change, which is
        // what reloads the ticks.
        ASSERT_TRUE(as_user::choose_tab(f.PageControl1->tabBar(), "Main APP"));
        // A stale tick on the page not shown, which no person makes.
        f.ckbParaProp_Ask->setChecked(true);   // a stale tick on a page not shown: no person makes it
        ASSERT_TRUE(as_user::choose_tab(f.PageControl1->tabBar(), "Parameter"));
        // The file's false replaces the stale tick set above.
        EXPECT_FALSE(f.ckbParaProp_Ask->isChecked());
        f.close();
    });
}

TEST_F(SettingsWindow, LanguageOKSwitchesTheProgramsLanguage)
{
    // The number 3 is Turkish's index in the language list. [Lang] names only entries 0 and 3, and
    // tabs 0 and 1 get no caption, so the reopened window also shows how gaps are handled.
    Write_Language_3("[Main_F]\nHelpAbout1.Cap.3=&Hakkinda...\n"
                     "[APP_Setting]\nCap.3=Uygulama Ayarlari\ntsLanguage.Cap.3=Dil\nbtnLangOK.Cap.3=Tamam\n"
                     "[Lang]\n0=Ingilizce\n3=Turkce\n");
    open([](TAPP_Settings_F& f) {
        EXPECT_TRUE(as_user::choose_tab(f.PageControl1->tabBar(), "Language"));
        EXPECT_TRUE(as_user::choose(f.cmbxLang, "Turkish"));
        // This button ends the window itself, so no close() follows.
        click(f.btnLangOK);
    });
    EXPECT_EQ(IniCfg::LangSW, 3);
    // The default -1 tells a missing entry from a stored language.
    EXPECT_EQ(platform::IniFile(prog / "APP.ini").ReadInteger("Global", "LangSW", -1), 3);
    EXPECT_EQ(Main_F->HelpAbout1->text(), "&Hakkinda...");
    open([](TAPP_Settings_F& f) {
        EXPECT_EQ(f.windowTitle(), "Uygulama Ayarlari");
        EXPECT_EQ(f.PageControl1->tabText(2), "Dil");
        EXPECT_EQ(f.btnLangOK->text(), "Tamam");
        EXPECT_EQ(f.PageControl1->tabText(0), "Main APP");   // no entry: unchanged
        EXPECT_EQ(f.cmbxLang->itemText(3), "Turkce");
        EXPECT_EQ(f.cmbxLang->itemText(1), "");   // a missing name is empty
        EXPECT_EQ(f.cmbxLang->currentIndex(), 3);
        f.close();
    });
}
