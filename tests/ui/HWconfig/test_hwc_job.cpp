// The hardware configuration window's job as a person does it with only the screen, on a
// Kip drive of the simulated drive with its modules on Modbus/TCP: the device chosen in the
// tree and switched on line with the head's switch, "HW configuration" opened from the tree
// (it reads the drive's modules), a module picked to see what it is, the configuration
// saved to a file (read back by an independent XML reader), a configuration in which one
// module differs opened, and Download, which compares it with what the drive holds and
// names the module that differs, and Upload, which shows the drive's own configuration
// again. The window reads the drive and never writes to it.
#include "App_Fixture.h"
#include "Kip_Link_Device.h"

#include "Communication/BASE_COMM.h"
#include "HWconfig/THWconfig_F_Registration.h"
#include "HWconfig/HWconfig_Worker.h"
#include "HWconfig/THWconfig_F.h"
#include "HWconfig/TfrmHWworkSpace.h"
#include "app/Vcl_Timer.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Kip_Control.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/support/Tree_Steps.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kHwcJobCM = 200;
const std::string kHwcJobDM2 = "0x0003004100000100", kHwcJobDM44 = "0x0003004400000100";

class HwcJob : public App_Fixture {
protected:
    void Prepare_Files() override
    {
        const fs::path bin = VADOZ_BIN_DIR;
        fs::copy(bin / "Data", prog / "Data", fs::copy_options::recursive);
        fs::create_directories(prog / "icons");
        fs::copy(bin / "icons/HW_Img", prog / "icons/HW_Img", fs::copy_options::recursive);
    }
    void SetUp() override
    {
        App_Fixture::SetUp();
        Main_F->Timer_Status_Scan->Set_Enabled(false);
        Register_HWC_Forms();
        {
            std::lock_guard lk(drive.lock());
            sim::serve_kip_drive(drive.model(), hwc, cmds, kip_test::Two_Axis_Modules());
        }
        ASSERT_TRUE(drive.start());
        dev = kip_test::Add_Kip_Device("Kip", drive.port(), kHwcJobCM);
        dev->Set_Dev_No(1);
        Main_F->resize(1500, 950);
        Main_F->show();
        ProjectTree_F->ReconstructTreeView();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    void TearDown() override
    {
        if (w) w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (currentProject) currentProject->ClearDevices();
        drive.stop();
        Qt_Form_Registry::Unregister(Device_Form_Kind::HWconfig);
        App_Fixture::TearDown();
    }
    QTreeWidget* Tree() const { return ProjectTree_F->projectTreeView; }
    QString Root() const { return Tree()->topLevelItem(0)->text(0); }
    bool Online() const { return dev->Get_Comm() && dev->Get_Comm()->Is_Open(); }
    // The device's node chosen, then the head's on/off-line switch.
    void Go_On_Line()
    {
        ASSERT_TRUE(tree_steps::choose_first_device(Tree()));
        ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
        ASSERT_TRUE(as_user::wait_until([&] { return Online(); })) << dev->Get_Last_Error();
    }
    QWidget* Button(QAction* a) const { return w->ToolBar1->widgetForAction(a); }
    // The modules a person counts in the workspace's row as the screen shows it: each
    // module's front, however many slots it takes, has one display window, the dark band
    // across its top (a picture's outline and the gaps between pictures are a pixel or two).
    static int Modules_Drawn(TfrmHWworkSpace* ws)
    {
        QWidget* row = ws->pnlWorkSpace;
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QPoint at = row->mapToGlobal(QPoint(0, TfrmHWworkSpace::Picture_Top + 15));
        int faces = 0, run = 0;
        for (int x = at.x(); x < at.x() + row->width(); ++x) {
            const QColor c = screen.pixelColor(x, at.y());
            const bool dark = std::max({c.red(), c.green(), c.blue()}) < 50;
            run = dark ? run + 1 : 0;
            if (run == 12) ++faces;
        }
        return faces;
    }
    // The module codes of a saved configuration, as Python's XML reader finds them in it.
    std::string Codes_In(const fs::path& file)
    {
        const char* reader = R"(import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
codes = [e.attrib.get('QIPCode') or (e.findtext('QIPCode') or '') for e in root.iter() if 'QIPCode' in e.attrib or e.find('QIPCode') is not None]
print(' '.join(c.strip() for c in codes))
)";
        const auto r = testsupport::run_program({"/usr/bin/python3", "-c", reader, file.string()});
        EXPECT_EQ(r.exit_code, 0) << r.describe;
        std::string out = r.out;
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    // The functions of the requests the drive took after the first `from`.
    std::vector<int> Functions_Seen(size_t from)
    {
        std::vector<int> out;
        const auto all = drive.requests();
        for (size_t i = from; i < all.size(); ++i) out.push_back(all[i].function);
        return out;
    }

    testsupport::Scripted_Prompt prompts;
    sim::Sim_Commands cmds;
    sim::Sim_HWC_Files hwc;
    sim::Link_Drive drive{5, kHwcJobCM};
    Device* dev = nullptr;
    QPointer<THWconfig_F> w;
};

} // namespace

TEST_F(HwcJob, FromTheTreeTheModulesAreReadSavedAndAChangedConfigurationIsComparedWithTheDrive)
{
    ASSERT_NO_FATAL_FAILURE(Go_On_Line());
    ASSERT_TRUE(as_user::tree_node(Tree(), Root(), "Kip", "HW configuration"));
    w = THWconfig_F::Of_Device(dev);
    ASSERT_FALSE(w.isNull());
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));
    TfrmHWworkSpace* ws = w->WorkSpace();
    ASSERT_NE(ws, nullptr);
    // The drive's three modules, read when the window opened.
    ASSERT_EQ(ws->Pictures().size(), 3u);
    EXPECT_TRUE(as_user::sees(w, "Module Count:"));
    EXPECT_EQ(ws->lbModuleCountVal->text(), "3");
    // The power module takes two slots: it is still one module to the eye.
    EXPECT_EQ(Modules_Drawn(ws), ws->lbModuleCountVal->text().toInt());

    // The drive module with its two axes, picked to see what it is.
    int dm = -1;
    for (size_t i = 0; i < ws->Config()->moduleList.size(); ++i)
        if (ws->Config()->moduleList[i]->QIPCode == kHwcJobDM2) dm = int(i);
    ASSERT_GE(dm, 0);
    ASSERT_TRUE(as_user::click(ws->Pictures()[size_t(dm)]));
    EXPECT_EQ(ws->Selected(), dm);
    EXPECT_TRUE(as_user::sees(w, QString::fromStdString(kHwcJobDM2)));
    EXPECT_EQ(ws->Unit_Frames().size(), 2u);

    // Saved through the tool bar, and read back by another reader.
    const fs::path file = prog / "kip.xml";
    prompts.expect_save_file(QString::fromStdString(file.string()));
    ASSERT_TRUE(as_user::click(Button(w->tbSave)));
    ASSERT_TRUE(prompts.all_answered());
    EXPECT_TRUE(as_user::sees(w, "Save OK!"));
    const std::string saved = Codes_In(file);
    EXPECT_NE(saved.find(kHwcJobDM2), std::string::npos) << saved;

    // A configuration made for another drive: the same file with another drive module model.
    std::string text = testsupport::read_bytes(file);
    const size_t at = text.find(kHwcJobDM2);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, kHwcJobDM2.size(), kHwcJobDM44);
    const fs::path other = prog / "other.xml";
    testsupport::write_bytes(other, text);
    prompts.expect_open_file(QString::fromStdString(other.string()));
    ASSERT_TRUE(as_user::click(Button(w->tbOpen)));
    ASSERT_TRUE(prompts.all_answered());
    ws = w->WorkSpace();
    ASSERT_EQ(ws->Pictures().size(), 3u);
    ASSERT_TRUE(as_user::click(ws->Pictures()[size_t(dm)]));
    EXPECT_TRUE(as_user::sees(w, QString::fromStdString(kHwcJobDM44)));

    // Download compares it with the drive's and names the module that differs; More Info
    // shows the drive's configuration with that module picked.
    const size_t before_download = drive.requests().size();
    QString info;
    int info_selected = -1;
    prompts.expect_dialog("HWDownload_F", [&](QDialog& d) {
        auto& f = static_cast<THWDownload_F&>(d);
        info = f.lbInfo->text();
        as_user::click(f.btnInfo);
    });
    prompts.expect_dialog(THWconfig_F::Info_Form_Name, [&](QDialog& d) {
        auto* f = d.findChild<TfrmHWworkSpace*>("WorkSpaceFrame");
        info_selected = f ? f->Selected() : -2;
        EXPECT_TRUE(as_user::sees(&d, QString::fromStdString(kHwcJobDM2)));
        as_user::press_key(&d, Qt::Key_Escape);
    });
    ASSERT_TRUE(w->tbDownload->isEnabled());
    ASSERT_TRUE(as_user::click(Button(w->tbDownload)));
    ASSERT_TRUE(prompts.all_answered());
    EXPECT_EQ(info.toStdString(), "Module [" + std::to_string(dm) + "] is different.");
    EXPECT_EQ(info_selected, dm);
    // What the drive holds is its own: it was only read (file records), never written.
    const auto functions = Functions_Seen(before_download);
    ASSERT_FALSE(functions.empty());
    for (int f : functions) EXPECT_EQ(f, 0x14);

    // Upload puts the drive's own configuration back in place of the opened file's, read
    // from the drive again.
    const size_t before_upload = drive.requests().size();
    ASSERT_TRUE(as_user::click(Button(w->tbUpload)));
    ws = w->WorkSpace();
    ASSERT_EQ(ws->Pictures().size(), 3u);
    EXPECT_EQ(ws->lbModuleCountVal->text(), "3");
    ASSERT_TRUE(as_user::click(ws->Pictures()[size_t(dm)]));
    EXPECT_TRUE(as_user::sees(w, QString::fromStdString(kHwcJobDM2)));
    EXPECT_EQ(ws->Config()->moduleList[size_t(dm)]->QIPCode, kHwcJobDM2);
    const auto read_again = Functions_Seen(before_upload);
    ASSERT_FALSE(read_again.empty());
    for (int f : read_again) EXPECT_EQ(f, 0x14);
}
