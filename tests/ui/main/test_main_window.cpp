#include "app/CAPP_BG_Thread.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Qt_UI_Service.h"
#include "device/SupportDevices.h"
#include "device/Qt_Form_Registry.h"
#include "main/TMain_F.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace fs = std::filesystem;

namespace {
// The runtime data the program ships beside it, laid into a program folder of the test's.
void lay_shipped_data(const testsupport::Temp_Dir& prog)
{
    const fs::path bin = VADOZ_BIN_DIR;
    fs::copy(bin / "Language", prog / "Language", fs::copy_options::recursive);
    fs::copy_file(bin / "APP.ini", prog / "APP.ini");
    fs::copy_file(bin / "SupportDevices.ini", prog / "SupportDevices.ini");
}
} // namespace

// Vadoz_Soft's start and end as the program runs them: the shipped runtime data, the Qt
// UI service, the main window created, shown, closed and destroyed.
TEST(MainWindow, StartsAndStopsCleanly)
{
    testsupport::Temp_Dir prog;
    lay_shipped_data(prog);
    testsupport::Folder_Scope folders{{.program = prog.path(), .user = prog.path(), .log = prog / "Log"}};
    Qt_UI_Service ui;
    testsupport::Ui_Scope ui_in_use(ui);
    QApplication::setApplicationDisplayName("Norvik Vadoz-Soft(V7)-V7.2.2.0");

    auto* w = new TMain_F({});
    EXPECT_EQ(Main_F, w);
    EXPECT_EQ(w->objectName(), "Main_F");
    EXPECT_EQ(w->windowTitle(), "Norvik Vadoz-Soft(V7)-V7.2.2.0");
    ASSERT_NE(MainApp_BG_Thrd, nullptr);
    EXPECT_EQ(MainApp_BG_Thrd->nState, 2u);
    EXPECT_NE(IniCfg::pAppIni, nullptr);
    std::vector<std::string> series;
    SupportDevices_Get_All_Series(series);   // the shipped list was loaded at start-up
    EXPECT_FALSE(series.empty());
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->meErrMsg->toPlainText().contains(":Version :V"));   // the start line in the pane
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(IniCfg::Locks_Created());
    EXPECT_EQ(static_cast<QWidget*>(Qt_Form_Registry::Host().owner), w);
    delete w;

    EXPECT_EQ(Main_F, nullptr);
    // The window registries keep the host the window installed: the windows they make
    // from now on get no owner instead of the freed window.
    EXPECT_EQ(static_cast<QWidget*>(Qt_Form_Registry::Host().owner), nullptr);
    EXPECT_EQ(MainApp_BG_Thrd, nullptr);
    EXPECT_EQ(IniCfg::pAppIni, nullptr);
    EXPECT_FALSE(ErrMsg::Is_Open());
    std::string log = testsupport::read_bytes(ErrMsg::Log_File_Path());
    auto pos = [&](const std::string& s) { return log.find(s); };
    ASSERT_NE(pos("=[APPOPEN]"), std::string::npos);
    EXPECT_NE(pos(" : Vadoz_Soft Version :V"), std::string::npos);
    EXPECT_NE(pos("PC="), std::string::npos);
    EXPECT_LT(pos("CAPP_BG_Thread thread end."), pos("AppEnd-"));
    EXPECT_LT(pos("AppEnd-"), pos("=[/APPOPEN]"));
    EXPECT_EQ(log.find("AutoNew-"), std::string::npos);   // nothing logged after the end

    platform::IniFile app(prog / "APP.ini");
    EXPECT_EQ(app.ReadInteger("RWERR", "OpenToday", 0), 1);
    EXPECT_EQ(app.ReadInteger("DEBUG", "count", 0), 1);
    EXPECT_FALSE(app.ReadString("DEBUG", "DATE", "").empty());
}

// The start counters in APP.ini are the user's file: at the largest number they stay
// there when the program ends, instead of turning negative.
TEST(MainWindow, StartCountersAtTheLargestNumberStayThere)
{
    testsupport::Temp_Dir prog;
    lay_shipped_data(prog);
    constexpr int kMost = std::numeric_limits<int>::max();
    {
        platform::IniFile app(prog / "APP.ini");
        app.WriteInteger("RWERR", "OpenToday", kMost);
        app.WriteString("DEBUG", "DATE",
                        QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString());
        app.WriteInteger("DEBUG", "count", kMost);
        ASSERT_TRUE(app.UpdateFile());
    }
    testsupport::Folder_Scope folders{{.program = prog.path(), .user = prog.path(), .log = prog / "Log"}};
    Qt_UI_Service ui;
    testsupport::Ui_Scope ui_in_use(ui);
    auto* w = new TMain_F({});
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->close());
    delete w;

    platform::IniFile app(prog / "APP.ini");
    EXPECT_EQ(app.ReadInteger("RWERR", "OpenToday", 0), kMost);
    EXPECT_EQ(app.ReadInteger("DEBUG", "count", 0), kMost);
}
