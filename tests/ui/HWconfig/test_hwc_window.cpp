// The hardware configuration window on an offscreen display against the simulated modular
// drive on loopback TCP: the upload when opened on line, Upload off line, Download's three
// outcomes with the dialog's buttons, Download after Upload and after Save and Open, Save
// and Open with their failures, the device object's configuration, a borrowed
// configuration whose data set frees it, and the memo.
#include "tests/ui/support/As_User.h"
#include "Communication/BASE_COMM.h"
#include "HWconfig/THWconfig_F_Registration.h"
#include "HWconfig/HWconfig_Worker.h"
#include "HWconfig/THWconfig_F.h"
#include "HWconfig/TfrmHWworkSpace.h"
#include "app/ErrMsg.h"
#include "app/Modal_Prompt.h"
#include "device/Device.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_System.h"
#include "platform/AppPaths.h"
#include "tests/param/para_editor_fake.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/Program_Host.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using testsupport::Scripted_Prompt;

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kStation = 5;
const std::string CM = "0x0001002000080000", PM = "0x0002002000000000", DM_2 = "0x0003004100000100",
                  DM_1 = "0x0003004000000000", IOM = "0x0004001000000000", DM_44 = "0x0003004400000100",
                  DM_43 = "0x0003004300000000", PM_40 = "0x0002004000000000", CM_C = "0x00010020000C0000";

// Another model of the same kind and unit count.
std::string sibling(const std::string& code)
{
    if (code == DM_2) return DM_44;
    if (code == DM_1) return DM_43;
    if (code == PM) return PM_40;
    return CM_C;
}

std::vector<std::string> memo(const THWconfig_F& w)
{
    const QString t = w.meMsg->toPlainText();
    std::vector<std::string> out;
    if (t.isEmpty()) return out;
    for (const QString& l : t.split('\n')) out.push_back(l.toStdString());
    return out;
}

std::vector<std::string> codes(const HWconfig_Worker* c)
{
    std::vector<std::string> out;
    for (const auto& m : c->moduleList) out.push_back(m->QIPCode);
    return out;
}

int kind_of(const std::string& code) { return std::stoi(code.substr(2, 4), nullptr, 16); }

// The drive's module list in the conversion's reading (what Upload reads).
sim::Kip_HWC_Profile conversion_profile()
{
    sim::Kip_HWC_Profile p;
    p.modules = {{2, 0x200, PM, {{100, 0x201, 0}}},
                 {3, 0x300, DM_2, {{1, 0x301, 0}, {2, 0x302, 1}}},
                 {1, 0x100, CM, {{200, 0x101, 0}}},
                 {3, 0x400, DM_1, {{3, 0x401, 2}}}};
    return p;
}

// The same drive in the upload's reading (what Download reads), with the given codes.
sim::HWC_Files upload_files(const std::vector<std::string>& list)
{
    sim::Kip_HWC_Profile p;
    p.reading = sim::HWC_Reading::Upload;
    int station = 1;
    for (const std::string& code : list) {
        const int k = kind_of(code);
        std::vector<sim::HWC_Unit> units;
        const int n = code == DM_2 || code == DM_44 ? 2 : 1;
        for (int u = 0; u < n; ++u) units.push_back({k == 1 ? 200 : k == 2 ? 100 : station++, 0, u});
        p.modules.push_back({k, 0, code, units});
    }
    return sim::kip_hwc_files(p);
}

struct Temp_Program_Folders {
    Temp_Program_Folders()
    {
        const fs::path bin = VADOZ_BIN_DIR;
        fs::create_directories(prog / "Data");
        fs::copy_file(bin / "Data/HW Module Spec.csv", prog / "Data/HW Module Spec.csv");
        fs::create_directories(prog / "icons");
        fs::copy(bin / "icons/HW_Img", prog / "icons/HW_Img", fs::copy_options::recursive);
    }
    testsupport::Temp_Dir prog;
    testsupport::Folder_Scope folders{{.program = prog.path(), .user = prog.path(), .log = prog / "Log"}};
};

} // namespace

class HwcWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        Register_HWC_Forms();
        dev.Set_Form_Registry(&registry);
        {
            std::lock_guard lk(drive.lock());
            sim::apply_kip_hwc_profile(drive.model(), hwc, conversion_profile(), kStation);
            drive.model().extra_stations.insert({1, 2, 3});
        }
        ASSERT_TRUE(drive.start());
        ASSERT_TRUE(dev.CreateComm(5)) << dev.Get_Last_Error();
        dev.Set_Station(kStation);
        dev.DevInf.nDev0 = 3;
        dev.DevInf.nDev1 = 18;
        ASSERT_TRUE(dev.Get_Comm()->InitCom_TCP("127.0.0.1", drive.port()));
        // The program with the device in its project, the model's switch giving it the
        // "HW configuration" node.
        ASSERT_NO_FATAL_FAILURE(program.Start(prog.path()));
        dev.SW_HW_CFG_NODE = true;
        program.Add(dev);
    }
    void TearDown() override
    {
        if (w) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        program.Stop();
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        drive.stop();
        Qt_Form_Registry::Unregister(Device_Form_Kind::HWconfig);
    }
    // Opened as a person opens it, by the device's "HW configuration" node in the project
    // tree; the main window shows it in its work area.
    void open()
    {
        ASSERT_TRUE(program.Click_Node({"HW configuration"}));
        w = THWconfig_F::Of_Device(&dev);
        ASSERT_FALSE(w.isNull());
        ASSERT_TRUE(as_user::wait_until([this] { return w->isVisible(); }));
    }
    // Another window brought in front of this one (the device's information window from
    // the tree), then this one back by its tab: the main window activates it.
    void bring_back() { program.Bring_Back(w, {"Device Info"}); }
    // A tool bar button, clicked.
    void press(QAction* a)
    {
        QWidget* b = w->ToolBar1->widgetForAction(a);
        ASSERT_NE(b, nullptr) << a->objectName().toStdString();
        ASSERT_TRUE(as_user::click(b));
    }
    // The message memo's own menu: a right click and "Clear message".
    void clear_messages()
    {
        QWidget* vp = w->meMsg->viewport();
        ASSERT_TRUE(as_user::context_menu(vp, vp->rect().center(), "Clear message"));
    }
    void serve_upload(const std::vector<std::string>& list)
    {
        std::lock_guard lk(drive.lock());
        hwc.files = upload_files(list);
    }

    Temp_Program_Folders folders;
    const testsupport::Temp_Dir& prog = folders.prog;
    testsupport::Recording_Ui ui;
    sim::Sim_HWC_Files hwc;
    sim::Link_Drive drive{5, kStation};
    Device dev;
    Qt_Form_Registry registry{dev};
    ui_test::Program_Host program;
    QPointer<THWconfig_F> w;
};

TEST_F(HwcWindow, OpenedOnLineItUploadsAndSelectsTheLastModule)
{
    open();
    EXPECT_EQ(w->windowTitle(), "HW Configuration Editor");
    EXPECT_TRUE(w->Owns_Shown());
    ASSERT_EQ(w->Shown()->moduleList.size(), 4u);
    TfrmHWworkSpace* ws = w->WorkSpace();
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(ws->objectName(), "WorkSpaceFrame");
    EXPECT_EQ(ws->Selected(), 3);
    EXPECT_EQ(ws->lbModuleCountVal->text(), "4");
    ASSERT_EQ(ws->Pictures().size(), 4u);
    EXPECT_TRUE(ws->imgROI->isVisible());
    const QLabel* last = ws->Pictures().back();
    EXPECT_EQ(ws->imgROI->geometry(), last->geometry().adjusted(-2, -2, 2, 2));
    EXPECT_EQ(ws->Unit_Frames().size(), ws->Config()->moduleList[3]->unitList.size());
    // Download is offered while on line; nothing was written to the memo.
    EXPECT_TRUE(w->tbDownload->isEnabled());
    EXPECT_TRUE(memo(*w).empty());
    // Every request was a file-record read.
    for (const auto& r : drive.requests()) EXPECT_EQ(r.function, 0x14);
}

TEST_F(HwcWindow, UploadOffLineAddsOneLineAndKeepsTheConfiguration)
{
    open();
    const HWconfig_Worker* before = w->Shown();
    dev.Get_Comm()->CloseCom();
    press(w->tbUpload);
    EXPECT_EQ(memo(*w), (std::vector<std::string>{"It's Off-Line now! Please Set it On-Line!"}));
    EXPECT_EQ(w->Shown(), before);
    EXPECT_EQ(w->Shown()->moduleList.size(), 4u);
    ASSERT_NO_FATAL_FAILURE(bring_back());
    EXPECT_FALSE(w->tbDownload->isEnabled());
    // The memo's menu empties it.
    clear_messages();
    EXPECT_TRUE(memo(*w).empty());
}

TEST_F(HwcWindow, DownloadComparesTheQipCodesInListOrder)
{
    open();
    // The window shows the drive's list in the order the module-list upload reads it.
    const std::vector<std::string> served = {DM_1, DM_2, PM, CM};
    serve_upload(served);
    {
        HWconfig_Worker read;
        ASSERT_TRUE(w->Get_Online_HWC(read));
        w->Shown()->Assign(read);
        ASSERT_TRUE(w->Show_WorkSpace(w->Shown()));
        clear_messages();
    }
    const std::vector<std::string> shown = codes(w->Shown());
    ASSERT_EQ(shown.size(), 4u);
    std::vector<std::string> third_differs = served;
    for (std::string& code : third_differs)
        if (code == shown[2]) code = sibling(code);
    std::vector<std::string> one_more = served;
    one_more.push_back(IOM);

    struct Case {
        const char* name;
        std::vector<std::string> drive;
        const char* text;   // the dialog's information, or null: no dialog
        int info_selected;  // the information window's selection after More Info...
    };
    const Case cases[] = {
        {"same", served, nullptr, -1},
        {"one module more", one_more, "Module number is different.", -1},
        {"third differs", third_differs, "Module [2] is different.", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve_upload(c.drive);
        Scripted_Prompt script;
        int info_selected = -99;
        QString info_text;
        if (!c.text) {
            script.expect_message(QMessageBox::Ok);
        } else {
            script.expect_dialog("HWDownload_F", [&](QDialog& d) {
                info_text = static_cast<THWDownload_F&>(d).lbInfo->text();
                EXPECT_TRUE(as_user::click(static_cast<THWDownload_F&>(d).btnInfo));
            });
            script.expect_dialog(THWconfig_F::Info_Form_Name, [&](QDialog& d) {
                auto* f = d.findChild<TfrmHWworkSpace*>("WorkSpaceFrame");
                info_selected = f ? f->Selected() : -98;
                EXPECT_FALSE(f && f->Editable());
                EXPECT_EQ(d.windowTitle(), "HW Configuration Information.");
                d.done(mr::Cancel);
            });
        }
        press(w->tbDownload);
        ASSERT_TRUE(script.all_answered());
        if (!c.text) {
            ASSERT_EQ(script.seen.size(), 1u);
            EXPECT_EQ(script.seen[0].text.toStdString(), "Module are the same.");
        } else {
            EXPECT_EQ(info_text.toStdString(), c.text);
            EXPECT_EQ(info_selected, c.info_selected);
            if (c.info_selected >= 0) {
                EXPECT_EQ(w->WorkSpace()->Selected(), c.info_selected);
            }
        }
        EXPECT_EQ(w->Device_Config()->moduleList.size(), c.drive.size());
        // The shown configuration is untouched.
        EXPECT_EQ(codes(w->Shown()), shown);
    }
}

TEST_F(HwcWindow, UploadInTheDownloadDialogReadsTheDrivesConfiguration)
{
    open();
    auto before = codes(w->Shown());
    serve_upload({CM, PM});
    Scripted_Prompt script;
    script.expect_dialog("HWDownload_F", [](QDialog& d) { EXPECT_TRUE(as_user::click(static_cast<THWDownload_F&>(d).btnOK)); });
    // Upload reads in the conversion's reading, which the drive no longer serves.
    press(w->tbDownload);
    ASSERT_TRUE(script.all_answered());
    EXPECT_EQ(script.seen[0].result, mr::Ok);
    EXPECT_TRUE(w->Owns_Shown());
    EXPECT_NE(codes(w->Shown()), before);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), "Reading Hardware configuration failed!");
}

TEST_F(HwcWindow, SaveAndOpenWithTheirFailures)
{
    open();
    const fs::path file = prog / "hw.xml";
    {
        Scripted_Prompt script;
        script.expect_save_file(QString::fromStdString((prog / "hw").string()));   // the extension is added
        script.expect_save_file(QString::fromStdString((prog / "missing" / "hw.xml").string()));
        script.expect_save_file({});
        press(w->tbSave);
        press(w->tbSave);
        press(w->tbSave);
    }
    EXPECT_EQ(memo(*w), (std::vector<std::string>{"Save OK!", "Save failed!"}));
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(prog / "missing"));

    // Open: the file's modules are shown and listed.
    const auto saved = codes(w->Shown());
    clear_messages();
    dev.Get_Comm()->CloseCom();
    {
        Scripted_Prompt script;
        script.expect_open_file(QString::fromStdString(file.string()));
        press(w->tbOpen);
    }
    EXPECT_EQ(codes(w->Shown()), saved);
    const auto lines = memo(*w);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("< Module-1 QIPCode =" + saved[0] + " ModelName =", 0), 0u) << lines[0];

    // A file that fails to load still replaces the configuration.
    const fs::path bad = prog / "bad.xml";
    testsupport::write_bytes(bad, "<HWConfig><Module_Info>");
    clear_messages();
    {
        Scripted_Prompt script;
        script.expect_open_file(QString::fromStdString(bad.string()));
        press(w->tbOpen);
    }
    EXPECT_EQ(memo(*w), (std::vector<std::string>{bad.string(), "Open file failed"}));
    EXPECT_TRUE(w->Owns_Shown());
    EXPECT_TRUE(w->Shown()->moduleList.empty());
    EXPECT_EQ(w->WorkSpace()->Pictures().size(), 0u);
}

TEST_F(HwcWindow, TheFifthButtonShowsTheDeviceObjectsConfiguration)
{
    open();
    HWconfig_Worker held;
    int index = 0;
    ASSERT_TRUE(held.AddNewModuleAuto(CM, index));
    ASSERT_TRUE(held.AddNewModuleAuto(IOM, index));
    ASSERT_TRUE(dev.HWC_Set_Info(&held));
    const HWconfig_Worker* before = w->Shown();
    const size_t requests = drive.requests().size();
    press(w->ToolButton1);
    EXPECT_EQ(w->Shown(), before);   // copied into the shown one
    EXPECT_EQ(codes(w->Shown()), codes(dev.Get_HWC_Worker()));
    EXPECT_EQ(w->WorkSpace()->Pictures().size(), 2u);
    EXPECT_EQ(drive.requests().size(), requests);
}

// The data set's configuration is shown borrowed; whichever way the data set lets go of
// it, the window drops it and shows an empty configuration of its own.
TEST_F(HwcWindow, ABorrowedConfigurationIsDroppedWhenItsDataSetFreesIt)
{
    struct Case {
        const char* name;
        void (*end)(CParaM_Worker&);
    };
    const Case cases[] = {
        {"freed", [](CParaM_Worker& ds) { ds.Free_HWC(); }},
        {"made anew", [](CParaM_Worker& ds) { ds.Create_HWC(); }},
    };
    dev.Get_Comm()->CloseCom();
    open();
    param_test::Recording_Para_Editor* editor = nullptr;
    Qt_Form_Registry::Register_Para_Editor([&](DEVICE_APP&) {
        auto e = std::make_unique<param_test::Recording_Para_Editor>();
        editor = e.get();
        return e;
    });
    ASSERT_TRUE(dev.Para_System().Create_ParaSys(&dev));
    ASSERT_NE(editor, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(editor->ds.Create_HWC());
        int index = 0;
        ASSERT_TRUE(editor->ds.mptr_HWC->AddNewModuleAuto(CM, index));
        ASSERT_TRUE(editor->ds.mptr_HWC->AddNewModuleAuto(DM_2, index));

        ASSERT_TRUE(w->Show_Device_HWC());
        EXPECT_EQ(w->Shown(), editor->ds.mptr_HWC.get());
        EXPECT_FALSE(w->Owns_Shown());
        EXPECT_EQ(w->WorkSpace()->Pictures().size(), 2u);

        c.end(editor->ds);
        EXPECT_TRUE(w->Owns_Shown());
        EXPECT_TRUE(w->Shown()->moduleList.empty());
        EXPECT_EQ(w->WorkSpace()->Pictures().size(), 0u);
        EXPECT_EQ(w->WorkSpace()->Config(), w->Shown());
        // The window works on its own configuration afterwards.
        press(w->ToolButton1);
        EXPECT_EQ(w->Shown()->moduleList.size(), dev.Get_HWC_Worker()->moduleList.size());
    }
    dev.Para_System().Free_Para_Form();
    dev.Para_System().Free_Para_Helper_Form();
    Qt_Form_Registry::Register_Para_Editor({});
}

TEST_F(HwcWindow, AfterUploadTheDataSetsConfigurationStaysIntact)
{
    param_test::Recording_Para_Editor* editor = nullptr;
    Qt_Form_Registry::Register_Para_Editor([&](DEVICE_APP&) {
        auto e = std::make_unique<param_test::Recording_Para_Editor>();
        editor = e.get();
        return e;
    });
    open();
    ASSERT_TRUE(dev.Para_System().Create_ParaSys(&dev));
    ASSERT_TRUE(editor->ds.Create_HWC());
    int index = 0;
    ASSERT_TRUE(editor->ds.mptr_HWC->AddNewModuleAuto(IOM, index));
    ASSERT_TRUE(w->Show_Device_HWC());
    press(w->tbUpload);
    EXPECT_TRUE(w->Owns_Shown());
    EXPECT_EQ(w->Shown()->moduleList.size(), 4u);
    EXPECT_EQ(codes(editor->ds.mptr_HWC.get()), (std::vector<std::string>{IOM}));
    // Cancelling Open leaves the data set's configuration shown.
    {
        Scripted_Prompt script;
        script.expect_open_file({});
        press(w->tbOpen);
    }
    EXPECT_EQ(w->Shown(), editor->ds.mptr_HWC.get());
    dev.Para_System().Free_Para_Form();
    dev.Para_System().Free_Para_Helper_Form();
    Qt_Form_Registry::Register_Para_Editor({});
}

// The simulated multi-axis drive serves its files in the conversion's reading, as a device
// reads its configuration: Download finds the configuration that Upload read, and the
// one saved and opened again, the same as the drive's (the workspace shows them in
// layout order, not in the order of File 2).
TEST_F(HwcWindow, DownloadAfterUploadAndAfterSaveAndOpenFindsTheSameModules)
{
    open();
    ASSERT_EQ(w->Shown()->moduleList.size(), 4u);
    EXPECT_EQ(codes(w->Shown()), (std::vector<std::string>{DM_1, DM_2, PM, CM}));
    const std::vector<std::string> uploaded = codes(w->Shown());
    auto download = [&](const char* step) {
        SCOPED_TRACE(step);
        clear_messages();
        Scripted_Prompt script;
        script.expect_message(QMessageBox::Ok);
        press(w->tbDownload);
        ASSERT_TRUE(script.all_answered());
        ASSERT_EQ(script.seen.size(), 1u);
        EXPECT_EQ(script.seen[0].text.toStdString(), "Module are the same.");
        EXPECT_EQ(codes(w->Device_Config()), uploaded);
        for (const std::string& line : memo(*w)) EXPECT_EQ(line.find("Upload failed"), std::string::npos) << line;
    };
    download("after Upload");

    const fs::path file = prog / "drive.xml";
    {
        Scripted_Prompt script;
        script.expect_save_file(QString::fromStdString(file.string()));
        press(w->tbSave);
    }
    ASSERT_TRUE(fs::exists(file));
    {
        Scripted_Prompt script;
        script.expect_open_file(QString::fromStdString(file.string()));
        press(w->tbOpen);
    }
    EXPECT_EQ(codes(w->Shown()), uploaded);
    ASSERT_NO_FATAL_FAILURE(bring_back());
    ASSERT_TRUE(w->tbDownload->isEnabled());
    download("after Save and Open");
}
