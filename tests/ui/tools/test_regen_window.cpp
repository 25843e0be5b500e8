// The regenerative-resistor calculator window on an offscreen display, opened from the
// device's tree node after the access code: archives chosen in the multi-file dialog
// (through the modal seam), rows deleted and renumbered, Go on archives written by our own
// writers with the result header and memo, a failed run with its box and marks, and a debug
// log that cannot be written, which never stops the calculation.
#include "tests/ui/support/As_User.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "device/Selected_Device.h"
#include "platform/IniFile.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"
#include "tests/tools/regen_archives.h"
#include "tests/ui/Program_Host.h"
#include "tests/ui/Test_Log_Folder.h"
#include "tools/regen/TRegenerative_Resistor_F.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using as_user::click;
using testsupport::Scripted_Prompt;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> rows(const TRegenerative_Resistor_F& w)
{
    std::vector<std::string> out;
    for (int r = 0; r < w.strgFiles->rowCount(); ++r) {
        std::string line;
        for (int c = 0; c < 3; ++c) {
            const QTableWidgetItem* it = w.strgFiles->item(r, c);
            line += (c ? "|" : "") + (it ? it->text().toStdString() : std::string());
        }
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> memo(const TRegenerative_Resistor_F& w)
{
    std::vector<std::string> out;
    for (const QString& l : w.Memo_Rlt->toPlainText().split('\n')) out.push_back(l.toStdString());
    return out;
}

// Clicks the grid's cell as a person does.
void click_cell(QTableWidget* g, int row, int col)
{
    ASSERT_TRUE(as_user::click_entry(g, g->model()->index(row, col)));
}

class RegenWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static testsupport::Temp_Dir root;
        const fs::path run = root / "run";
        fs::create_directories(run);
        fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
        runtime_dir().emplace("XDG_RUNTIME_DIR", run.c_str());
    }
    // Put back after the suite, before the folder goes.
    static std::optional<testsupport::Env_Scope>& runtime_dir()
    {
        static std::optional<testsupport::Env_Scope> scope;
        return scope;
    }
    static void TearDownTestSuite() { runtime_dir().reset(); }
    void SetUp() override
    {
        // The program with the access code set in its APP.ini, and the device in its
        // project: a Kip drive, whose tree shows the "Regenerative value" node.
        ASSERT_NO_FATAL_FAILURE(program.Start(prog.path(), "[Access]\nRegeCalc_Code=abcd\n"));
        platform::set_ui(&ui);
        dev = std::make_unique<Device>();
        dev->DevInf.nDev0 = 3;
        dev->DevInf.nDev1 = 18;
        TRegenerative_Resistor_F::Register_Form();
        registry = std::make_unique<Qt_Form_Registry>(*dev);
        dev->Set_Form_Registry(registry.get());
        program.Add(*dev);
    }
    void TearDown() override
    {
        if (w) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        program.Stop();
        if (dev) dev->Set_Form_Registry(nullptr);
        registry.reset();
        dev.reset();
        platform::set_ui(nullptr);
    }
    // Opened as a person opens it: the device's "Regenerative value" node in the project
    // tree, which asks for the access code first; the main window shows the window in its
    // work area and activates it.
    void open(const std::string& code = "abcd")
    {
        ui.input_result = 1;
        ui.input_answer = code;
        ASSERT_TRUE(program.Click_Node({"Regenerative value"}));
        w = TRegenerative_Resistor_F::Of_Device(dev.get());
        if (w) {
            ASSERT_TRUE(as_user::wait_until([this] { return w->isVisible(); }));
        }
    }
    void add_files(const QStringList& files)
    {
        Scripted_Prompt script;
        script.expect_open_files(files);
        click(w->btnAddFile);
        EXPECT_TRUE(script.all_answered());
    }
    // One axis braking for 10,000 samples of 0.1 ms (1 s): E_re = 218.338 J, Ec 6.08 of
    // the module, 212.26 W; 136900 / 212.26 ohm is above VP0.052's maximum of 100.
    std::string braking_archive(const std::string& name)
    {
        regen_test::Archive a;
        a.chans = regen_test::axis_chans(1, 10050, 50, 1, 1390, -3000);
        a.axes = {{1, 0, 100}};
        a.vp_min = 40;
        a.vp_max = 100;
        return regen_test::write_archive(prog.path(), name, a);
    }

    ui_test::Temp_Program_Folders folders;
    const testsupport::Temp_Dir& prog = folders.prog;
    testsupport::Recording_Ui ui;
    std::unique_ptr<Device> dev;
    std::unique_ptr<Qt_Form_Registry> registry;
    ui_test::Program_Host program;
    QPointer<TRegenerative_Resistor_F> w;
};

TEST_F(RegenWindow, AWrongAccessCodeOpensNothing)
{
    open("nope");
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Input error!"});
    open();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), "Regenerative Resistor Calculator");
    // The captions its activation loads from the program's caption file.
    EXPECT_EQ(w->CategoryPanel1->title(), "Select a file (*.parscp only)");
    EXPECT_FALSE(w->CategoryPanel2->isChecked());   // the result panel starts collapsed
    EXPECT_TRUE(w->Button2->isHidden());
    EXPECT_TRUE(w->Button3->isHidden());
    EXPECT_EQ(rows(*w), (std::vector<std::string>{"|File|Delete", "||"}));
}

TEST_F(RegenWindow, FilesAreListedDeletedAndRenumbered)
{
    open();
    ASSERT_FALSE(w.isNull());
    add_files({"/a/one.parscp", "/a/two.parscp", "/a/three.parscp"});
    EXPECT_EQ(w->nFileCnt, 3);
    EXPECT_EQ(rows(*w), (std::vector<std::string>{"|File|Delete", "#1|/a/one.parscp|-", "#2|/a/two.parscp|-",
                                                  "#3|/a/three.parscp|-"}));
    add_files({});   // cancelled: nothing changes
    EXPECT_EQ(w->nFileCnt, 3);
    for (auto [r, c] : {std::pair{2, 0}, {2, 1}, {0, 2}, {2, 3}}) click_cell(w->strgFiles, r, c);
    EXPECT_EQ(w->nFileCnt, 3);
    click_cell(w->strgFiles, 2, 2);
    EXPECT_EQ(w->nFileCnt, 2);
    EXPECT_EQ(rows(*w), (std::vector<std::string>{"|File|Delete", "#1|/a/one.parscp|-", "#2|/a/three.parscp|-"}));

    click(w->btnClearFiles);
    EXPECT_EQ(w->nFileCnt, 0);
    EXPECT_EQ(rows(*w), (std::vector<std::string>{"|File|Delete", "||"}));
    click_cell(w->strgFiles, 1, 2);   // the empty row left by the clearing goes the same way
    EXPECT_EQ(rows(*w), (std::vector<std::string>{"|File|Delete"}));
    // The "- file" button, which logs the file count, is hidden by the window: no person reaches it.
    w->Button2Click();
    EXPECT_NE(ui.pane_lines().back().find("nFileCnt=0"), std::string::npos);
}

TEST_F(RegenWindow, GoShowsTheSuggestedResistorAndTheCalculationLines)
{
    open();
    ASSERT_FALSE(w.isNull());
    IniCfg::pAppIni->WriteString("RegeCalc", "Debug_Log", "trace/rc.ini");
    fs::create_directories(prog / "trace");
    add_files({QString::fromStdString(braking_archive("brake"))});
    click(w->btnGo);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(w->CategoryPanel2->isChecked());
    EXPECT_FALSE(w->Image_Done->isHidden());
    EXPECT_TRUE(w->Image_Fail->isHidden());
    const std::string head = "Regenerative resistor :40 ~ 100 ohm  \nRegenerative resistor watt :213 W";
    EXPECT_EQ(w->stRltInf->text().toStdString(), head);
    const auto m = memo(*w);
    ASSERT_GE(m.size(), 5u);
    EXPECT_EQ(m[0], "The suggested Regenerative resistor value :");
    EXPECT_EQ(m[1], "      Regenerative resistor :40 ~ 100 ohm  ");
    EXPECT_EQ(m[2], "Regenerative resistor watt :213 W");
    EXPECT_EQ(m[3], std::string(53, '='));
    EXPECT_EQ(m.back().rfind("  suggested range 40.000000~100.000000, (E_re=218.33", 0), 0u) << m.back();
    // The run's trace reached the log set in APP.ini.
    const std::string log = testsupport::read_bytes(prog / "trace/rc.ini");
    EXPECT_NE(log.find("=Enter:Regenerative_Worker::Start_Calc_Action"), std::string::npos);
    EXPECT_NE(log.find("=Leave:Regenerative_Worker::Start_Calc_Action"), std::string::npos);

    // A log that cannot be written is reported once in the pane; the result still shows.
    IniCfg::pAppIni->WriteString("RegeCalc", "Debug_Log", "no/such/folder/rc.ini");
    click(w->btnGo);
    EXPECT_EQ(w->stRltInf->text().toStdString(), head);
    const std::string unable = "Unable to write to " + (prog / "no/such/folder/rc.ini").string();
    const auto pane = ui.pane_lines();
    EXPECT_EQ(std::count_if(pane.begin(), pane.end(),
                            [&](const std::string& l) { return l.find(unable) != std::string::npos; }),
              1);
}

TEST_F(RegenWindow, AFailedRunShowsItsReasonAndTheFailureMark)
{
    open();
    ASSERT_FALSE(w.isNull());
    click(w->btnGo);   // one empty row: one empty file name
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].rfind("Loading SCP files failed! :", 0), 0u) << ui.messages[0];
    EXPECT_TRUE(w->Image_Done->isHidden());
    EXPECT_FALSE(w->Image_Fail->isHidden());
    EXPECT_EQ(w->stRltInf->text().toStdString(), "Failed to calculate Regenerative resistor value!!");
    const auto m = memo(*w);
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[1], "      Failed to calculate Regenerative resistor value!!");
    EXPECT_EQ(m[3], "ERR: " + ui.messages[0]);
    EXPECT_EQ(m[4], m[3]);

    // The device has left the project: Go hands the worker none.
    ui.messages.clear();
    add_files({QString::fromStdString(braking_archive("gone"))});
    auto& devs = currentProject->DevVector;
    devs.erase(std::remove(devs.begin(), devs.end(), dev.get()), devs.end());
    click(w->btnGo);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"No device is set!"});
    devs.push_back(dev.get());
}

} // namespace
