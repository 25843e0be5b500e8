// The window gallery: the program's windows opened one by one as a person opens them (the
// main window and the windows of its menus, then every node of the project tree of a Vel
// drive on the drive's USB link and of a Kip drive with its modules on Modbus/TCP, both the
// simulated drive), each after its first read, and every dialog one of them raises on the
// way. (The Burn menu's items start programs of their own: nothing to picture here.) Each time the whole screen is saved to
// <gallery folder>/<window>.png (VADOZ_GALLERY_DIR, else build/gallery/<width>x<height>)
// and checked by machine (tests/ui/Gallery_Checks.h); one verdict line per window is
// printed, "gallery: <window> <size>: ok" or its faults, and any fault fails, except those
// the table of known failures below expects of a window not mended yet.
// The screen is the offscreen display's, sized by VADOZ_SCREEN (default 1600x1000):
// `make gallery` runs the program at 1600 x 1000 and at 1366 x 768. Look at the pictures:
// the machine does not see a curve drawn over its legend.
#include <QtWidgets>   // the headers the window tests' fixtures take for granted

#include "App_Fixture.h"
#include "Gallery_Checks.h"
#include "Helper_Test_Fixture.h"
#include "Kip_Link_Device.h"
#include "Scope_Window_Data.h"
#include "support/As_User.h"

#include "Communication/BASE_COMM.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_spec_factory.h"
#include "HWconfig/HWconfig_Worker.h"
#include "app/Modal_Prompt.h"
#include "app/TMainGod_F.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Project.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "device/Selected_Device.h"
#include "main/TMain_F.h"
#include "main/TProjectTree_F.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Serial_Scope.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// Windows whose faults are known and not mended here: window name pattern -> the faults
// expected of it (each a pattern matched against the fault's line) and why. A window passes
// with faults that its rows expect and no others; both screen sizes share the rows. Drop a
// row once its window is mended, so that the fault cannot come back unseen.
struct Known_Failure {
    const char* window;
    std::vector<std::string> faults;
    const char* reason;
};
const std::vector<Known_Failure>& known_failures()
{
    static const std::vector<Known_Failure> table = {
        // Empty: every window passes at both sizes.
    };
    return table;
}

constexpr int kVelPort = 951;
constexpr uint8_t kKipCM = 200, kKipPM = 100;

std::string screen_size_text()
{
    const QSize s = QGuiApplication::primaryScreen()->geometry().size();
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

std::filesystem::path gallery_dir()
{
    if (const char* d = std::getenv("VADOZ_GALLERY_DIR"); d && *d) return d;
    return std::filesystem::path(VADOZ_BIN_DIR).parent_path() / "gallery" / screen_size_text();
}

std::string file_name_of(const std::string& window)
{
    std::string out;
    for (char c : window) out += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
    return out;
}

// Every shown window a person could look at: the top-level windows and the windows inside
// the main window's work area.
std::set<QWidget*> shown_windows()
{
    std::set<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu*>(w)) out.insert(w);
    if (Main_F && Main_F->MdiArea)
        for (QMdiSubWindow* s : Main_F->MdiArea->subWindowList())
            if (s->isVisible() && !s->isMinimized()) out.insert(s);
    return out;
}

void settle_for(int ms)
{
    as_user::wait_until([] { return false; }, ms);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The modal seam of the gallery: every dialog is shown, pictured and cancelled; every
// message box answered with its most careful button and its text reported with the window.
class Gallery_Prompt : public Modal_Prompt {
public:
    std::function<void(QDialog&)> on_dialog;
    std::vector<std::string> messages;
    int dialogs_shown = 0;

    Gallery_Prompt() { prev_ = set_prompt(this); }
    ~Gallery_Prompt() override { set_prompt(prev_); }

    int exec_dialog(QDialog& dlg) override
    {
        dlg.setResult(mr::None);
        dlg.show();
        settle_for(150);
        ++dialogs_shown;
        if (on_dialog) on_dialog(dlg);
        if (dlg.isVisible()) dlg.done(mr::Cancel);
        return dlg.result();
    }
    QMessageBox::StandardButton message_box(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
                                            QMessageBox::StandardButtons buttons) override
    {
        messages.push_back(text.toStdString());
        for (auto b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok})
            if (buttons.testFlag(b)) return b;
        return QMessageBox::NoButton;
    }
    QString open_file_name(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString save_file_name(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString existing_directory(QWidget*, const QString&, const QString&) override { return {}; }
    QStringList open_file_names(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString save_file_name_unconfirmed(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    bool print_dialog(QWidget*, QPrinter&, bool) override { return false; }

private:
    Modal_Prompt* prev_ = nullptr;
};

} // namespace

class Gallery : public App_Fixture {
protected:
    void Prepare_Files() override
    {
        ui_test::Copy_Scope_Window_Data(ui_test::Scope_Data_Source());
        kip_test::Copy_Module_Spec(prog);
    }
    Gallery() { keep_para_editor = true; }
    void SetUp() override
    {
        // The scope plots' canvases, as the program's start installs them.
        Scope_Qt_Canvas::Install_Factory();
        App_Fixture::SetUp();
        std::filesystem::create_directories(gallery_dir());
        prompt_ = std::make_unique<Gallery_Prompt>();
        prompt_->on_dialog = [this](QDialog& dlg) {
            picture(current_ + "-" + (dlg.objectName().isEmpty() ? std::string("dialog") : dlg.objectName().toStdString()),
                    {&dlg});
            // A dialog the walk goes through (the developer options) is answered as a
            // person answers it; any other is cancelled once pictured.
            if (auto act = dialog_acts_.find(dlg.objectName().toStdString()); act != dialog_acts_.end()) act->second(dlg);
        };
        Main_F->showMaximized();   // the program's start shows it so, not a person's act
        settle_for(200);
    }
    void TearDown() override
    {
        for (QWidget* w : shown_windows())
            if (w != Main_F && w != ProjectTree_F) w->close();
        settle_for(50);
        selectedDevice = nullptr;
        if (currentProject)
            for (Device* d : currentProject->DevVector) d->Set_ParaM_Worker(nullptr);
        if (currentProject) currentProject->ClearDevices();
        vel_set_.reset();
        kip_set_.reset();
        if (scope_) scope_->stop();
        scope_.reset();
        vel_.stop();
        kip_.stop();
        platform::unregister_port_path(kVelPort);
        prompt_.reset();
        App_Fixture::TearDown();
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        treeChangeDone = false;
    }

    // Saves the screen as the window's picture and checks every shown window (`opened` are
    // the windows this step opened: those inside the main window's area are checked
    // against it). Prints the verdict and fails on a fault the table does not expect.
    void picture(const std::string& window, const std::vector<QWidget*>& opened)
    {
        // The status panel shows the drive's state once its status thread has read it.
        as_user::wait_until([] { return !ProjectTree_F || !ProjectTree_F->Status_Read_Pending(); });
        settle_for(50);
        QScreen* screen = QGuiApplication::primaryScreen();
        const std::filesystem::path file = gallery_dir() / (file_name_of(window) + ".png");
        EXPECT_TRUE(screen->grabWindow(0).save(QString::fromStdString(file.string()), "PNG")) << file;
        std::vector<std::string> faults;
        for (QWidget* w : shown_windows())
            if (w->isWindow())
                for (std::string& f : gallery::faults_of(w, screen->geometry(), IniCfg::LangSW == 0))
                    faults.push_back(std::move(f));
        for (QWidget* w : opened)
            if (!w->isWindow() && Main_F->MdiArea)
                for (std::string& f :
                     gallery::frame_faults(w, QRect(Main_F->MdiArea->viewport()->mapToGlobal(QPoint(0, 0)),
                                                    Main_F->MdiArea->viewport()->size())))
                    faults.push_back(std::move(f));
        std::sort(faults.begin(), faults.end());
        faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
        verdict(window, faults);
    }

    void verdict(const std::string& window, const std::vector<std::string>& faults)
    {
        const std::string head = "gallery: " + window + " " + screen_size_text() + ": ";
        std::vector<const Known_Failure*> rows;
        for (const Known_Failure& k : known_failures())
            if (std::regex_match(window, std::regex(k.window))) rows.push_back(&k);
        std::vector<std::string> unexpected;
        std::set<std::string> reasons;
        for (const std::string& f : faults) {
            bool expected = false;
            for (const Known_Failure* k : rows)
                for (const std::string& pattern : k->faults)
                    if (std::regex_search(f, std::regex(pattern))) {
                        expected = true;
                        reasons.insert(k->reason);
                    }
            if (!expected) unexpected.push_back(f);
        }
        std::string line = head;
        if (faults.empty()) line += "ok";
        else if (unexpected.empty()) {
            line += "known failure";
            for (const std::string& r : reasons) line += " (" + r + ")";
        }
        for (const std::string& f : faults) line += "\n    " + f;
        for (const std::string& m : prompt_->messages) line += "\n    message box: " + m;
        prompt_->messages.clear();
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        EXPECT_TRUE(unexpected.empty()) << "faults not expected of " << window << " (above)";
    }

    // Runs a person's step that opens windows, waits for the first of them and for its
    // first read, pictures the screen and closes what the step opened.
    bool open_and_picture(const std::string& window, const std::function<bool()>& step, int wait_ms = 1500)
    {
        // Each picture shows the one window (and what it raised) over the main window.
        for (QWidget* w : shown_windows())
            if (w != Main_F && w != ProjectTree_F) w->close();
        settle_for(50);
        const std::set<QWidget*> before = shown_windows();
        current_ = window;
        const int dialogs_before = prompt_->dialogs_shown;
        if (!step()) return false;
        std::vector<QWidget*> opened;
        auto collect = [&] {
            opened.clear();
            for (QWidget* w : shown_windows())
                if (!before.count(w)) opened.push_back(w);
            return !opened.empty();
        };
        // A modal window has been pictured while it was open, and is closed again.
        const bool any = as_user::wait_until(collect, wait_ms);
        if (!any) return prompt_->dialogs_shown > dialogs_before;
        settle_for(400);   // the window's first read and its drawing
        collect();
        picture(window, opened);
        for (QWidget* w : opened) w->close();
        settle_for(100);
        return true;
    }

    QTreeWidget* tree() { return ProjectTree_F->findChild<QTreeWidget*>("projectTreeView"); }

    // The device's node of the project tree (under "Device List"), by the device's number.
    QTreeWidgetItem* device_node(Device* dev)
    {
        const QString key = QString("[Device#0%1]").arg(dev->Get_Dev_No());
        std::function<QTreeWidgetItem*(QTreeWidgetItem*)> find = [&](QTreeWidgetItem* n) -> QTreeWidgetItem* {
            if (n->text(0).contains(key)) return n;
            for (int i = 0; i < n->childCount(); ++i)
                if (QTreeWidgetItem* f = find(n->child(i))) return f;
            return nullptr;
        };
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* f = find(tree()->topLevelItem(i))) return f;
        return nullptr;
    }
    // The texts a person follows from the top of the tree to `node`; the device's own node
    // by its number, since its text carries its state.
    static std::vector<QString> path_to(QTreeWidgetItem* node, const QString& device_key)
    {
        std::vector<QString> out;
        for (QTreeWidgetItem* n = node; n; n = n->parent())
            out.insert(out.begin(), n->text(0).contains(device_key) ? device_key : n->text(0));
        return out;
    }
    bool click_path(const std::vector<QString>& p)
    {
        switch (p.size()) {
        case 1: return as_user::tree_node(tree(), {p[0]});
        case 2: return as_user::tree_node(tree(), {p[0], p[1]});
        case 3: return as_user::tree_node(tree(), {p[0], p[1], p[2]});
        case 4: return as_user::tree_node(tree(), {p[0], p[1], p[2], p[3]});
        default: return as_user::tree_node(tree(), {p[0], p[1], p[2], p[3], p[4]});
        }
    }

    // The device on line as a person puts it: its node chosen, then the on/off switch.
    void go_on_line(Device* dev)
    {
        current_ = dev->Get_Dev_Name() + "-Connect";
        ProjectTree_F->ReconstructTreeView();
        settle_for(50);
        QTreeWidgetItem* node = device_node(dev);
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(click_path(path_to(node, QString("[Device#0%1]").arg(dev->Get_Dev_No()))));
        settle_for(100);
        ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
        ASSERT_TRUE(as_user::wait_until([dev] { return dev->Get_Comm() && dev->Get_Comm()->Is_Open(); }))
            << dev->Get_Last_Error();
        settle_for(300);
    }

    // Every node of the device's function tree, opened in turn.
    void walk_tree(Device* dev, const std::string& device_name)
    {
        // The program's optional windows: the node of each is shown.
        dev->SW_PAR_MAIN_NODE = true;
        dev->SW_HW_CFG_NODE = dev->DevInf.Is_Kip_Family();
        dev->SW_SCOPE_CONTOUR_NODE = true;
        dev->SW_DIO_NODE = true;
        dev->SW_ALARM_NODE = true;
        dev->SW_MONITOR_NODE = true;
        dev->SW_EDS_NODE = true;
        dev->SW_TUNE_MAIN_NODE = true;
        dev->SW_GAIN_TUNE_NODE = 3;
        dev->SW_GAIN_AUTO_NODE = true;
        dev->SW_GAIN_INERTIA_NODE = true;
        dev->SW_SYSDIST_NODE = true;
        dev->SW_ONE_TOUCH_NODE = true;
        dev->SW_MOTION_MAIN_NODE = true;
        dev->SW_PR_MODE_NODE = true;
        dev->SW_ECAM_NODE = true;
        dev->SW_CAPCMP_NODE = 3;
        dev->SW_MOTOR_WIZARD_NODE = true;
        dev->SW_ECAT_DIAG_NODE = true;
        dev->SW_TOOL_ENCODER_BURNER = true;
        ProjectTree_F->ReconstructTreeView();
        settle_for(50);
        const QString key = QString("[Device#0%1]").arg(dev->Get_Dev_No());
        QTreeWidgetItem* root = device_node(dev);
        ASSERT_NE(root, nullptr);
        // The nodes as paths of texts, since a window may rebuild the tree.
        std::vector<std::pair<std::vector<QString>, bool>> nodes;   // path, is a folder
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* n) {
            nodes.emplace_back(path_to(n, key), n != root && n->childCount() > 0);
            for (int i = 0; i < n->childCount(); ++i) walk(n->child(i));
        };
        walk(root);
        for (const auto& [path, folder] : nodes) {
            const std::string name = device_name + "-" + (path.back() == key ? "Device" : path.back().toStdString());
            // The device's own node is the current one since the connect, and a click on the
            // current node changes nothing (its window, the device information, has a node
            // of its own). A folder mostly opens nothing ("Data Scope" opens the scope): it is
            // given a short wait and no verdict when nothing comes.
            if (path.back() == key) continue;
            const bool opened = open_and_picture(name, [&] { return click_path(path); }, folder ? 400 : 1500);
            if (!opened && !folder && !HasFailure()) verdict(name, {"no window opened"});
            ASSERT_NE(device_node(dev), nullptr);
        }
    }

    // The Vel drive of the simulated drive on the drive's USB link (streaming serial), on
    // line with its parameter data set.
    Device* Vel_On_Line()
    {
        {
            std::lock_guard lk(vel_.lock());
            sim::apply_profile(vel_, vel_cmds, sim::Profile::Vel, 1);
            vel_cmds.monitor[-143] = 0;
            vel_cmds.station_monitor[1][-143] = 0;
        }
        if (!vel_.start()) return nullptr;
        IniCfg::pAppIni->WriteString("PortMap", std::to_string(kVelPort), vel_.path());
        scope_ = std::make_unique<sim::Sim_Serial_Scope>(vel_);
        scope_->start();
        auto* dev = new Device;
        DEV_INF inf;
        inf.Set_Dev_ID(3, 7, 0);
        dev->SetDevInf(inf);
        dev->Set_Dev_Name("Vel");
        dev->ComInf.nCOMM_Type = 4;
        dev->ComInf.nPort = kVelPort;
        dev->ComInf.nBaud = 5;
        dev->ComInf.nPtrl = 6;
        dev->ComInf.nStat = 1;
        dev->Set_Dev_No(1);
        currentProject->DevVector.push_back(dev);
        go_on_line(dev);
        if (HasFatalFailure()) return nullptr;
        // The parameter data set as the editor's first read leaves it.
        vel_set_ = helper_test::Make_Set();
        dev->Set_ParaM_Worker(vel_set_.get());
        return dev;
    }

    std::unique_ptr<Gallery_Prompt> prompt_;
    std::map<std::string, std::function<void(QDialog&)>> dialog_acts_;
    std::unique_ptr<CParaM_Worker> vel_set_, kip_set_;
    std::string current_;
    sim::Sim_Commands vel_cmds;
    sim::Sim_Drive vel_{sim::Mode::HCTL, 1};
    std::unique_ptr<sim::Sim_Serial_Scope> scope_;
    sim::Sim_Commands kip_cmds;
    sim::Sim_HWC_Files kip_hwc;
    sim::Link_Drive kip_{5, kKipCM};
};

TEST_F(Gallery, MainWindow)
{
    picture("Main window", {Main_F});
}

TEST_F(Gallery, VelOnTheUsbLink)
{
    Device* dev = Vel_On_Line();
    ASSERT_NE(dev, nullptr);
    walk_tree(dev, "Vel");
}

// The main window's menus and the tool windows and dialogs they open, the developer
// options unlocked as a developer unlocks them (their key, their code).
TEST_F(Gallery, MainWindowMenusAndTools)
{
    Device* dev = Vel_On_Line();
    ASSERT_NE(dev, nullptr);
    dev->SW_TOOL_MAIN_GOD = true;
    dialog_acts_["MainGod_F"] = [](QDialog& dlg) {
        auto& god = static_cast<TMainGod_F&>(dlg);
        ASSERT_TRUE(as_user::type_into(god.edPWLock, "4719"));
        ASSERT_TRUE(as_user::click(god.Button2));
        ASSERT_TRUE(as_user::tick(god.cbCoggingTable));
        ASSERT_TRUE(as_user::click(god.BitBtn2));
    };
    struct Step {
        const char* window;
        std::function<bool()> act;
    };
    const std::vector<Step> steps = {
        {"Add New Device", [] { return as_user::menu(Main_F, "File", "Add New Device"); }},
        {"Search Device", [] { return as_user::menu(Main_F, "File", "Search Device"); }},
        {"About", [] { return as_user::menu(Main_F, "Help", "About..."); }},
        {"Developer options", [] { return as_user::press_key(Main_F, Qt::Key_H, Qt::ControlModifier | Qt::AltModifier); }},
        {"Cogging Table", [] { return as_user::menu(Main_F, "VUZerod", "Cogging Table"); }},
    };
    for (const Step& step : steps)
        if (!open_and_picture(step.window, step.act) && !HasFailure()) verdict(step.window, {"no window opened"});
}

TEST_F(Gallery, KipWithModulesOnModbusTcp)
{
    sim::Kip_HWC_Profile modules;
    modules.modules = {{2, 0x200, "0x0002002000000000", {{kKipPM, 0x201, 0}}},
                       {3, 0x300, "0x0003004100000100", {{1, 0x301, 0}, {2, 0x302, 1}}},
                       {1, 0x100, "0x0001002000080000", {{kKipCM, 0x101, 0}}}};
    {
        std::lock_guard lk(kip_.lock());
        sim::apply_kip_hwc_profile(kip_.model(), kip_hwc, modules, kKipCM);
        sim::apply_profile(kip_.model(), kip_cmds, sim::Profile::Kip, kKipCM);
        for (int st : {1, 2, int(kKipPM)}) kip_.model().extra_stations.insert(uint8_t(st));
        kip_hwc.next = &kip_cmds;
        kip_.model().hook = &kip_hwc;
    }
    ASSERT_TRUE(kip_.start());
    Device* dev = kip_test::Add_Kip_Device("Kip", kip_.port(), kKipCM);
    dev->Set_Dev_No(1);
    // The axes' parameter data set as the editor's first read leaves it.
    kip_set_ = std::make_unique<CParaM_Worker>();
    for (int st : {1, 2}) {
        auto* u = new CParaM_MUnit(kip_set_.get());
        u->nStationID = st;
        u->Setup_Group_Size(9, 0);
        for (int g = 0; g < 9; ++g) u->Setup_Group_Capacity(g, 120);
        kip_set_->ModuleList.push_back(u);
    }
    ASSERT_NO_FATAL_FAILURE(go_on_line(dev));
    // The drive's modules, as the hardware configuration's first read finds them.
    HWconfig_Worker modules_read;
    ASSERT_TRUE(dev->HWC_Read_Info(modules_read)) << dev->Get_Last_Error();
    ASSERT_TRUE(dev->HWC_Set_Info(&modules_read));
    dev->Set_ParaM_Worker(kip_set_.get());
    walk_tree(dev, "Kip");
}
