// The Help menu's pages and documents as the program opens them: help pages in the help
// window, PDFs and the support page with the desktop's viewer, over the shipped settings.
#include "App_Fixture.h"

#include "app/Help_Service.h"
#include "device/Device_base.h"
#include "device/Help_Topics.h"

#include "device/Selected_Device.h"
#include "device/Device.h"
#include "tests/ui/support/As_User.h"

#include <QPlainTextEdit>
#include <QTextBrowser>

namespace {

class Help_Menu_Window : public App_Fixture {
protected:
    void Prepare_Files() override
    {
        testsupport::write_bytes(prog / "Document/HELP_Dov_ENG/index.html",
                                 "<html><body><p>Dov parameter help start</p></body></html>");
        testsupport::write_bytes(prog / "Document/EngHtml/Functions/505OneTouchTune.html",
                                 "<html><body><p>One touch tuning</p></body></html>");
        testsupport::write_bytes(prog / "Document/SW_Manual-ENG.pdf", "%PDF-1.4\n");
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        desktop_open = Help_Service::Desktop_Open;
        Help_Service::Desktop_Open = [this](const QUrl& u) {
            opened.push_back(u);
            return open_result;
        };
    }
    void TearDown() override
    {
        Help_Service::Desktop_Open = desktop_open;
        App_Fixture::TearDown();
    }
    QString help_text() const
    {
        return Help_Service::Window_Browser() ? Help_Service::Window_Browser()->toPlainText() : QString();
    }
    std::string p(const std::string& rel) const { return (prog.path() / rel).string(); }

    std::function<bool(const QUrl&)> desktop_open;
    std::vector<QUrl> opened;
    bool open_result = true;
};

class Help_Menu_Support_Set : public Help_Menu_Window {
protected:
    void Prepare_Files() override
    {
        Help_Menu_Window::Prepare_Files();
        testsupport::write_bytes(prog / "APP.ini", "[Global]\nLangSW=0\n[Help]\nSupport_URL_ENG=https://example.com/en\n");
    }
};

} // namespace

TEST_F(Help_Menu_Window, HelpPagesShowInTheHelpWindowAndDocumentsGoToTheDesktop)
{
    EXPECT_TRUE(Show_Help_Topic(0x505));
    ASSERT_NE(Help_Service::Window(), nullptr);
    EXPECT_TRUE(help_text().contains("One touch tuning")) << help_text().toStdString();
    // The message pane names the help as the program folder holds it, not by the folder.
    const QString pane = Main_F->meErrMsg->toPlainText();
    EXPECT_TRUE(pane.contains("]:Document/EngHtml.chm::/Functions/505OneTouchTune.html")) << pane.toStdString();
    EXPECT_FALSE(pane.contains(QString::fromStdString(prog.path().string()))) << pane.toStdString();

    // The parameter help names the help file only: its start page opens.
    DEV_INF dov;
    dov.Set_Dev_ID(3, 16, 0);
    Help_Menu::muParaHelpClick(&dov);
    EXPECT_TRUE(help_text().contains("Dov parameter help start")) << help_text().toStdString();

    // The Help menu keeps its "Topic" entry hidden: no person reaches it.
    Help_Menu::muTopicClick();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(p("Document/SW_Manual-ENG.pdf"))));
}

// The parameter help chosen from the menu over the maximised main window: the help window
// comes in front of it, whole on the screen, ready to be read and scrolled.
TEST_F(Help_Menu_Window, TheHelpWindowOpensInFrontAndOnTheScreen)
{
    Device dev;
    dev.DevInf.Set_Dev_ID(3, 16, 0);
    selectedDevice = &dev;
    Main_F->showMaximized();   // the program's start shows it so, not a person's act
    ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    ASSERT_TRUE(as_user::menu(Main_F, "Help", "Parameter"));
    ASSERT_NE(Help_Service::Window(), nullptr);
    QWidget* w = Help_Service::Window();
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    EXPECT_TRUE(w->screen()->availableGeometry().contains(w->frameGeometry()))
        << w->frameGeometry().x() << "," << w->frameGeometry().y() << " " << w->frameGeometry().width() << "x"
        << w->frameGeometry().height();
    EXPECT_TRUE(as_user::can_use(Help_Service::Window_Browser()));
    EXPECT_TRUE(as_user::sees(w, "Dov parameter help start"));

    // Dragged mostly off the screen and closed, it comes back whole the next time.
    const QRect avail = w->screen()->availableGeometry();
    w->move(avail.right() - 100, avail.bottom() - 80);
    w->close();
    ASSERT_TRUE(as_user::menu(Main_F, "Help", "Parameter"));
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    EXPECT_TRUE(avail.contains(w->frameGeometry()))
        << w->frameGeometry().x() << "," << w->frameGeometry().y() << " " << w->frameGeometry().width() << "x"
        << w->frameGeometry().height();
    EXPECT_TRUE(as_user::can_use(Help_Service::Window_Browser()));
    selectedDevice = nullptr;
}

TEST_F(Help_Menu_Window, ShippedSupportAddressesAreEmptySoNothingOpens)
{
    Main_F->show();
    ASSERT_TRUE(as_user::menu(Main_F, "Help", "Support"));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(Help_Service::Window(), nullptr);
    EXPECT_TRUE(Main_F->meErrMsg->toPlainText().endsWith("]:No support page is set for this language."));
}

TEST_F(Help_Menu_Support_Set, SupportPageGoesToTheDesktopBrowser)
{
    Main_F->show();
    ASSERT_TRUE(as_user::menu(Main_F, "Help", "Support"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("https://example.com/en"));

    // Where no browser takes it, the help window says so.
    open_result = false;
    ASSERT_TRUE(as_user::menu(Main_F, "Help", "Support"));
    ASSERT_NE(Help_Service::Window(), nullptr);
    EXPECT_TRUE(help_text().contains("No program could open the document:")) << help_text().toStdString();
    EXPECT_TRUE(help_text().contains("https://example.com/en"));
}
