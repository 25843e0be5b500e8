// The tools of the main window's Burn and Tools menus as a person reaches them: with a Vel
// device on line on the simulated drive (connected from its tree node's menu), each tool
// chosen through the menu bar does its one job once. A firmware tool takes every device off
// line (it opens the drives' ports itself) and starts with its arguments; the Kip tool
// leaves the devices on line; a tool that is not installed is named in a box with the
// reason; a guide opens in the desktop's viewer, or the help window says it is not
// installed; the Encoder tool, offered once the developer options allow burning, starts in
// its own folder. The Tools menu's per-device parameter items are offered greyed.
#include "App_Fixture.h"
#include "Ui_Sim_Vel.h"

#include "Communication/BASE_COMM.h"
#include "app/Help_Service.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "device/TMainGod_F.h"
#include "device/Project.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "platform/SerialPort.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest-spi.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kToolsJobPort = 1084;

// A program at a tool's place that writes its working folder and then its arguments, one
// a line, to record.txt beside itself once it has run.
void Lay_Recording_Tool(const fs::path& program)
{
    fs::create_directories(program.parent_path());
    testsupport::write_bytes(program, "#!/bin/sh\n"
                                      "d=$(dirname \"$0\")\n"
                                      "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$d/rec.tmp\"\n"
                                      "mv \"$d/rec.tmp\" \"$d/record.txt\"\n");
    fs::permissions(program, fs::perms::owner_all);
}

class ToolsMenuJob : public App_Fixture {
protected:
    void Prepare_Files() override
    {
        for (const char* tool : {"Burn/GVelBurn/Firmware_Update_Tool", "Burn/GVelBurn_NEW/Firmware_Update_Tool",
                                 "Burn/Encoder/encfwtool"})
            Lay_Recording_Tool(prog / tool);
        // The first generation's guide is installed; the Kip tool is not.
        fs::create_directories(prog / "Burn/GVelBurn/Manual");
        testsupport::write_bytes(prog / "Burn/GVelBurn/Manual/V3_0Firmware_Update_Guide_CHT.pdf", "%PDF-1.4\n");
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        saved_open_ = Help_Service::Desktop_Open;
        Help_Service::Desktop_Open = [this](const QUrl& url) {
            opened.push_back(url.toLocalFile().toStdString());
            return true;
        };
        ASSERT_TRUE(ui_test::Start_Vel_Drive_With_Table(drive, cmds, kToolsJobPort));
        Main_F->resize(1500, 950);
        Main_F->show();
        dev = ui_test::New_Vel_Device(kToolsJobPort);
        dev->Set_Dev_No(1);
        currentProject->DevVector.push_back(dev);
        // What adding the device from File > Add New Device leaves: its tree and its menus.
        ProjectTree_F->ReconstructTreeView();
        Main_F->Rebuild_Tools_Menu();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        Help_Service::Desktop_Open = saved_open_;
        if (QWidget* help = Help_Service::Window()) help->close();
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        platform::unregister_port_path(kToolsJobPort);
        App_Fixture::TearDown();
    }
    QTreeWidget* Tree() const { return ProjectTree_F->projectTreeView; }
    bool Online() const { return dev->Get_Comm() && dev->Get_Comm()->Is_Open(); }
    // The device's node chosen (the menus follow the chosen device), then its menu's Connect.
    void Connect()
    {
        ASSERT_TRUE(tree_steps::connect_first_device(Tree(), dev, true));
    }
    // What the tool at `program` recorded once it ran: its working folder, then its arguments.
    struct Run {
        std::string folder, args;
    };
    Run Record_Of(const char* program)
    {
        const fs::path rec = (prog / program).parent_path() / "record.txt";
        // The tool is no child of ours: the wait is only a safety net.
        if (!as_user::wait_until([&] { return fs::exists(rec); }, 20000)) return {"(not run)", ""};
        const std::string all = testsupport::read_bytes(rec);
        const size_t nl = all.find('\n');
        return {all.substr(0, nl), nl == std::string::npos ? std::string() : all.substr(nl + 1)};
    }
    // The developer options opened with their keys and code, burning allowed.
    void Allow_Burning()
    {
        dev->SW_TOOL_MAIN_GOD = true;
        prompts.expect_dialog("MainGod_F", [](QDialog& d) {
            auto& god = static_cast<TMainGod_F&>(d);
            ASSERT_TRUE(as_user::type_into(god.edPWLock, "4719"));
            ASSERT_TRUE(as_user::click(god.Button2));
            ASSERT_TRUE(as_user::tick(god.ckBurn));
            ASSERT_TRUE(as_user::click(god.BitBtn2));
        });
        ASSERT_TRUE(as_user::press_key(Main_F, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier));
        ASSERT_TRUE(prompts.all_answered());
    }

    testsupport::Scripted_Prompt prompts;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::RTU, 3};
    Device* dev = nullptr;
    std::vector<std::string> opened;   // what went to the desktop's viewer

private:
    std::function<bool(const QUrl&)> saved_open_;
};

const char* const kGen3 = "Firmware Update Tool (for file extension of .Vel3 / .Wik3 / .Dov3 / .Bry3)";
const char* const kGen6 = "Firmware Update Tool (for file extension of .Vel6 / .Wik6 / .Dov6 / .Bry6)";

} // namespace

TEST_F(ToolsMenuJob, EachFirmwareToolOfTheBurnMenuTakesTheDevicesOffLineAndStarts)
{
    struct Case {
        const char* item;
        const char* program;
    };
    for (const Case& c : {Case{kGen3, "Burn/GVelBurn/Firmware_Update_Tool"},
                          Case{kGen6, "Burn/GVelBurn_NEW/Firmware_Update_Tool"}}) {
        SCOPED_TRACE(c.item);
        ASSERT_NO_FATAL_FAILURE(Connect());
        ASSERT_TRUE(as_user::menu(Main_F, "Burn", c.item));
        // The tool opens the drive's port itself: the program has let go of it.
        EXPECT_FALSE(Online());
        EXPECT_FALSE(dev->Is_Online());
        const Run run = Record_Of(c.program);
        EXPECT_NE(run.folder, "(not run)");
        EXPECT_EQ(run.args, "") << "these tools take no arguments";
    }
}

TEST_F(ToolsMenuJob, TheKipToolThatIsNotInstalledIsNamedWithTheReasonAndTheDeviceStaysOnLine)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    QString text;
    prompts.expect_dialog("Dlg_Msg_Detail_F", [&text](QDialog& d) {
        auto& m = static_cast<TDlg_Msg_Detail_F&>(d);
        text = m.stMsgMain->text();
        as_user::click(m.btnOK);
    });
    ASSERT_TRUE(as_user::menu(Main_F, "Burn", "Firmware Update Too (for Kip)"));
    ASSERT_TRUE(prompts.all_answered());
    EXPECT_TRUE(text.contains("Vadoz-Kip Firmware Upgrade Tool could not be started")) << text.toStdString();
    EXPECT_TRUE(text.contains("No such file or directory")) << text.toStdString();
    EXPECT_TRUE(Online());
}

TEST_F(ToolsMenuJob, TheKipToolOnceInstalledStartsWithoutArgumentsAndTheDeviceStaysOnLine)
{
    Lay_Recording_Tool(prog / "Burn/KipBurn/Vadoz-Kip Firmware Upgrade Tool");
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(as_user::menu(Main_F, "Burn", "Firmware Update Too (for Kip)"));
    const Run run = Record_Of("Burn/KipBurn/Vadoz-Kip Firmware Upgrade Tool");
    EXPECT_NE(run.folder, "(not run)");
    EXPECT_EQ(run.args, "");
    // Unlike the drive-firmware tools, the Kip tool takes no device off line.
    EXPECT_TRUE(Online());
    EXPECT_TRUE(dev->Is_Online());
}

TEST_F(ToolsMenuJob, AGuideOpensInTheViewerAndOneNotInstalledIsSaidSoInTheHelpWindow)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(as_user::menu(Main_F, "Burn", "Firmware Update Tool User Guide"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (prog / "Burn/GVelBurn/Manual/V3_0Firmware_Update_Guide_CHT.pdf").string());
    EXPECT_TRUE(Online()) << "a guide leaves the devices as they are";

    // The second generation's guide is not installed.
    fs::remove_all(prog / "Burn/GVelBurn_NEW/Manual");
    QAction* second = Main_F->FirmwareUpdateToolforfileextensionofVel6Wik6Dov62;
    ASSERT_TRUE(second->isVisible());
    // Its text is the first guide's: it is told apart by its place under its own tool.
    // One line: the menu helper picks items by their texts, which both share.
    second->trigger();   // the menu step picks by text, which two items share
    EXPECT_EQ(opened.size(), 1u);
    QWidget* help = Help_Service::Window();
    ASSERT_NE(help, nullptr);
    // The window comes up in front of the main window, as the window system makes it active.
    ASSERT_TRUE(as_user::wait_until([&] { return help->isVisible() && QApplication::activeWindow() == help; }));
    EXPECT_TRUE(as_user::sees(help, "The document is not installed:"));
    // Named by its file in the program folder, and why it is missing.
    EXPECT_TRUE(as_user::sees(help, "Burn/GVelBurn_NEW/Manual/"));
    EXPECT_TRUE(as_user::sees(help, "The user documentation is not shipped with this program."));
    EXPECT_FALSE(as_user::sees(help, QString::fromStdString(prog.path().string())));
}

TEST_F(ToolsMenuJob, TheEncoderToolIsOfferedOnceBurningIsAllowedAndStartsInItsFolder)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    EXPECT_FALSE(Main_F->muEncoderUpdateTool->isVisible());
    ASSERT_NO_FATAL_FAILURE(Allow_Burning());
    ASSERT_TRUE(as_user::menu(Main_F, "Burn", "Encoder ASIC Firmware Update"));
    const Run run = Record_Of("Burn/Encoder/encfwtool");
    EXPECT_EQ(run.folder, (prog / "Burn/Encoder").string());
    EXPECT_EQ(run.args, "");
    // The encoder tool talks to the drive through the drive's own port: the device keeps its.
    EXPECT_TRUE(Online());
}

TEST_F(ToolsMenuJob, TheToolsMenuOffersEachDevicesParameterItemsGreyed)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Neither does anything yet: a person finds them greyed, never one that silently fails.
    EXPECT_NONFATAL_FAILURE(as_user::menu(Main_F, "Tools", "Vel", "Save Parameter"), "is disabled");
    EXPECT_NONFATAL_FAILURE(as_user::menu(Main_F, "Tools", "Vel", "Load Parameter"), "is disabled");
    EXPECT_TRUE(Online());
}
