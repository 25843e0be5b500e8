// The window gallery's fixture: the program as it starts in a copy of its folder, the
// simulated Vel and Kip drives, the walk through the trees as a person opens each window,
// the pictures of the screen and their verdicts (tests/ui/gallery_windows.cpp runs the walk,
// tests/ui/gallery_verdict_tests.cpp feeds the verdict windows planted with its faults).
#pragma once
#include <QtWidgets>   // the headers the window tests' fixtures take for granted

#include "App_Fixture.h"
#include "Gallery_Checks.h"
#include "Gallery_Plot_Texts.h"
#include "Gallery_Prompt.h"
#include "Gallery_Reach.h"
#include "Gallery_Reading.h"
#include "Gallery_Test_Windows.h"
#include "Gallery_Screen.h"
#include "Gallery_Verdict.h"
#include "Gallery_Work_Area.h"
#include "Gallery_XY_Chart.h"
#include "Kip_Ftp_Drive.h"
#include "Kip_Link_Device.h"
#include "Scope_User_Steps.h"
#include "support/As_User.h"

#include "Communication/BASE_COMM.h"
#include "GainTuning/TGainAutoTuning_F.h"
#include "GainTuning/TGainControl_F.h"
#include "Motion/Ecam.h"
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Pages.h"
#include "Scope/ScopeVel_XY.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/Scope_graph_scope.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_spec_factory.h"
#include "app/Modal_Prompt.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/TMSG_F.h"
#include "app/IniCfg_Caption.h"
#include "app/Vcl_String_Grid.h"
#include "device/TMainGod_F.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "tools/TDIO_F.h"
#include "tools/TDIO_Item_Frame_Frame.h"
#include "tools/TMonState_F.h"
#include "param/CParaM_Worker.h"
#include "param/DiagramImage.h"
#include "device/Selected_Device.h"
#include "main/TMain_F.h"
#include "main/MyTreeNode.h"
#include "main/TMsg_Pane.h"
#include "main/TProjectTree_F.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_DIO.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/support/Temp_Dir.h"
#include "tests/sim/Sim_HWC_Files.h"
#include "tests/sim/Sim_Kip_Par_File.h"
#include "tests/sim/Sim_Kip_Control.h"
#include "tests/sim/Sim_Link_Drive.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/sim/Sim_Tuning.h"
#include "tests/support/Held_Dialog.h"

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTextBlock>
#include <QScreen>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Windows whose faults are known and not mended here: window name pattern -> the faults
// expected of it (each a pattern matched against the fault's line) and why. A window passes
// with faults that its rows expect and no others; both screen sizes share the rows. Drop a
// row once its window is mended, so that the fault cannot come back unseen.
inline const std::vector<gallery::Known_Failure>& known_failures()
{
    static const std::vector<gallery::Known_Failure> table = {};
    return table;
}

// The boxes a window opens on purpose, and the error lines its design writes to the log
// pane, and why; any other box, and any other error line, fails the window.
inline const std::vector<gallery::Expected_Report>& expected_reports()
{
    static const std::vector<gallery::Expected_Report> table = {
        {"(Vel|Kip)-Connect", "^Read from Driver OK !$", "the person's read of the parameters tells its end"},
        {"Kip-Tree with every node", "^The axis doesn't exist!$",
         "the command-source and position-loop nodes, under the Setting folder that the walk shows though a Kip's "
         "own switches leave it off, ask the control mode of axis 0 as for every drive outside the Vez family, and a "
         "Kip's data set has no unit of station 0"},
        {"Vel-Auto Tuning", "emergency brake", "the safety notice before the motor moves"},
        {"Vel-Auto Tuning", "start auto tuning process", "the notice before the tuning run starts"},
        {"Vel-Auto Tuning", "^Automatic gain tuning completed$", "the run's end, told before its results"},
        {"(Vel|Kip)-Digital IO / Jog Control", "STOP automatically after one second",
         "the safety notice of the software jog, as the window opens"},
        {"(Vel-Auto Tuning|Vel-Inertia Evaluation|Kip-Inertia Evaluation)", "^MMGT : nAxis <0 !$",
         "the inertia panel has no axis until its OK starts it, and says so as it opens"},
        // Picture controls that show one colour as they are meant to.
        {".*", "^QLabel Image[1-5] 16x16 of TParaM_Editor_F .*draws nothing$",
         "the parameter editor's picture strip: five pictures beside its static texts that nothing fills"},
        {"(Vel|Kip)-Ballbar", "^QLabel imgBallBar .* all #ffffff$",
         "until a capture of the scope is bound to it, the ball-bar drawing only clears its image"},
        {"Kip-HW configuration", "^QLabel imgROI .* all #00ff00$", "the selection frame round the chosen module, a lime outline"},
    };
    return table;
}

inline constexpr int kVelPort = 951;

inline constexpr uint8_t kKipCM = 200;

inline std::string screen_size_text()
{
    const QSize s = QGuiApplication::primaryScreen()->geometry().size();
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

inline std::filesystem::path gallery_dir()
{
    if (const char* d = std::getenv("VADOZ_GALLERY_DIR"); d && *d) return d;
    return std::filesystem::path(VADOZ_BIN_DIR).parent_path() / "gallery" / screen_size_text();
}

// The pictures of the verdict's own test windows, apart from the program's.
inline std::filesystem::path verdict_test_dir() { return gallery_dir() / "verdict_tests"; }

inline std::string file_name_of(const std::string& window)
{
    std::string out;
    for (char c : window) out += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
    return out;
}

// Every shown window a person could look at: the top-level windows and the windows inside
// the main window's work area.
inline std::set<QWidget*> shown_windows()
{
    std::set<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu*>(w)) out.insert(w);
    if (Main_F && Main_F->MdiArea)
        for (QMdiSubWindow* s : Main_F->MdiArea->subWindowList())
            if (s->isVisible() && !s->isMinimized()) out.insert(s);
    return out;
}

inline void settle_for(int ms)
{
    as_user::wait_until([] { return false; }, ms);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

using gallery::Gallery_Prompt;

} // namespace

class Gallery : public App_Fixture {
protected:
    // The program folder as the build lays it: every runtime file beside the program (its
    // data, languages, pictures and settings, and the libraries it loads with their
    // settings), not the build's programs. What the start already copied stays.
    void Prepare_Files() override
    {
        namespace fs = std::filesystem;
        const fs::path bin = VADOZ_BIN_DIR;
        std::set<std::string> laid;
        for (const auto& e : fs::directory_iterator(fs::path(VADOZ_SOURCE_DIR) / "data"))
            laid.insert(e.path().filename().string());
        for (const auto& e : fs::directory_iterator(bin)) {
            const std::string name = e.path().filename().string();
            const bool library = name.find(".so") != std::string::npos && e.is_regular_file();
            const bool settings = e.path().extension() == ".ini" && e.is_regular_file();
            if (!laid.count(name) && !library && !settings) continue;
            if (fs::exists(prog / name)) continue;
            fs::copy(e.path(), prog / name, fs::copy_options::recursive);
        }
    }
    Gallery() { keep_para_editor = true; }
    void SetUp() override
    {
        // The scope plots' canvases, as the program's start installs them.
        Scope_Qt_Canvas::Install_Factory();
        App_Fixture::SetUp();
        // An earlier run's pictures of a window or box that no longer shows would pass for
        // this run's: the folder holds only what this run pictured, every test's of it. A
        // run that CTest splits into one program per part keeps the folder, which its setup
        // step emptied once before the parts (VADOZ_GALLERY_KEEP).
        static const bool emptied = [] {
            std::filesystem::create_directories(verdict_test_dir());
            if (const char* keep = std::getenv("VADOZ_GALLERY_KEEP"); keep && *keep == '1') return true;
            for (const auto& dir : {gallery_dir(), verdict_test_dir()})
                for (const auto& e : std::filesystem::directory_iterator(dir))
                    if (e.is_regular_file() && e.path().extension() == ".png") std::filesystem::remove(e.path());
            return true;
        }();
        (void)emptied;
        prompt_ = std::make_unique<Gallery_Prompt>();
        prompt_->on_dialog = [this](QDialog& dlg) {
            picture(current_ + "-" + (dlg.objectName().isEmpty() ? std::string("dialog") : dlg.objectName().toStdString()),
                    {&dlg});
            // A dialog the walk goes through (the developer options) is answered as a
            // person answers it; any other is cancelled once pictured.
            if (auto act = dialog_acts_.find(dlg.objectName().toStdString()); act != dialog_acts_.end()) act->second(dlg);
        };
        stack_ = std::make_unique<gallery::Window_Stack>();
        Main_F->showMaximized();   // the program's start shows it so, not a person's act
        settle_for(200);
    }
    void TearDown() override
    {
        for (QWidget* w : shown_windows())
            if (w != Main_F && w != ProjectTree_F) w->close();
        settle_for(50);
        selectedDevice = nullptr;
        if (currentProject) currentProject->ClearDevices();
        if (scope_) scope_->stop();
        scope_.reset();
        vel_.stop();
        kip_.stop();
        kip_ftp_.reset();   // its file handshake served the drive until now
        platform::unregister_port_path(kVelPort);
        prompt_.reset();
        stack_.reset();
        App_Fixture::TearDown();
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        treeChangeDone = false;
    }

    // Saves the screen as the window's picture and checks every shown window (`opened` are
    // the windows this step opened: those inside the main window's area are checked
    // against it; `found` are the step's own faults). Prints the verdict and fails on a
    // fault the table does not expect. The checks change nothing they judge: a window that
    // opens while they read the windows is a fault.
    void picture(const std::string& window, const std::vector<QWidget*>& opened, std::vector<std::string> found = {})
    {
        wait_for_work_end(window, opened);
        QScreen* screen = QGuiApplication::primaryScreen();
        const std::string name = save_picture(window, stack_->picture(screen));
        const std::set<QWidget*> shown_before = shown_windows();
        std::vector<std::string> faults = std::move(found);
        for (QWidget* w : opened)
            if (w->isWindow())
                for (std::string& f : stack_->covered_faults(w)) faults.push_back(std::move(f));
        for (QWidget* w : shown_windows())
            if (w->isWindow()) {
                for (std::string& f : gallery::faults_of(w, screen->availableGeometry(), IniCfg::LangSW == 0))
                    faults.push_back(std::move(f));
                for (std::string& f : gallery::reading_faults(w)) faults.push_back(std::move(f));
                for (std::string& f : gallery::xy_chart_faults(w)) faults.push_back(std::move(f));
                for (std::string& f : gallery::plot_text_faults(w)) faults.push_back(std::move(f));
                for (std::string& f : gallery::reach_faults(w, screen->availableGeometry())) faults.push_back(std::move(f));
                for (std::string& f : gallery::work_area_faults(w)) faults.push_back(std::move(f));
            }
        for (QWidget* w : opened)
            if (!w->isWindow() && Main_F->MdiArea)
                for (std::string& f :
                     gallery::frame_faults(w, QRect(Main_F->MdiArea->viewport()->mapToGlobal(QPoint(0, 0)),
                                                    Main_F->MdiArea->viewport()->size())))
                    faults.push_back(std::move(f));
        for (QWidget* w : shown_windows())
            if (!shown_before.count(w) && w->windowType() != Qt::ToolTip)   // the tip it read, going
                faults.push_back("another window opened: " + gallery::name_of(w) + " '" + w->windowTitle().toStdString() +
                                 "' while the verdict read the windows");
        std::sort(faults.begin(), faults.end());
        faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
        verdict(window, faults, name);
    }

    // Saves a picture of the window under its name; where the run has a picture of that
    // name already (a second box of one window, the connect that every part makes), under
    // the first free "<window>-<n>". The name it took.
    std::string save_picture(const std::string& window, const QImage& shot)
    {
        const std::filesystem::path dir = judge_only_ ? verdict_test_dir() : gallery_dir();
        for (int n = 1; n < 1000; ++n) {
            const std::string name = n == 1 ? window : window + "-" + std::to_string(n);
            QFile file(QString::fromStdString((dir / (file_name_of(name) + ".png")).string()));
            // The name is taken whole by one program: the parts that CTest runs side by side
            // write into one folder.
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) continue;
            EXPECT_TRUE(shot.save(&file, "PNG")) << file.fileName().toStdString();
            return name;
        }
        ADD_FAILURE() << "no free name for a picture of " << window << " in " << dir;
        return window;
    }

    // Prints the window's verdict line and fails on what no table row expects; the
    // boxes and log lines since the step began go with it.
    bool verdict(const std::string& window, const std::vector<std::string>& faults, const std::string& picture = {})
    {
        const gallery::Verdict v = gallery::judge(window, screen_size_text(), faults, prompt_->boxes, pane_lines_since(),
                                                  known_failures(), expected_reports_, picture);
        prompt_->boxes.clear();
        pane_mark_ = pane_line_count();
        verdicts_.emplace_back(window, v.passed);
        verdict_lines_.push_back(v.line);
        std::printf("%s\n", v.line.c_str());
        std::fflush(stdout);
        if (judge_only_) return v.passed;
        EXPECT_TRUE(v.passed) << "faults not expected of " << window << " (above)";
        return v.passed;
    }

    // The log pane's lines, and those written since the step began.
    static QPlainTextEdit* pane() { return Main_F && Main_F->msgPane ? Main_F->msgPane->meErrMsg : nullptr; }
    static int pane_line_count() { return pane() ? pane()->document()->blockCount() : 0; }
    std::vector<std::string> pane_lines_since() const
    {
        std::vector<std::string> out;
        if (!pane()) return out;
        for (QTextBlock b = pane()->document()->findBlockByNumber(pane_mark_); b.isValid(); b = b.next())
            if (!b.text().trimmed().isEmpty()) out.push_back(b.text().toStdString());
        return out;
    }

    // The program has ended the work of the windows shown: each running timer of the
    // windows just opened (their refresh, their first read) has ticked once, the status
    // panel's read is shown, no wait window stands, no thread is inside or waiting for a
    // device's link, and that has held over several passes of the event loop (each pass
    // delivers every event posted to the window thread). Bounded; a window that never ends
    // its work is pictured as it is then, with a note.
    static bool program_quiet()
    {
        if (ProjectTree_F && ProjectTree_F->Status_Read_Pending()) return false;
        if (MSG_F && MSG_F->isVisible() && MSG_F->PageControl1->currentWidget() != MSG_F->tabMsg) return false;
        if (currentProject)
            for (Device* d : currentProject->DevVector)
                if (BASE_COMM* c = d->Get_Comm(); c && c->Link_Lock.Users() > 0) return false;
        return true;
    }
    void wait_for_work_end(const std::string& window, const std::vector<QWidget*>& opened = {})
    {
        // A timer of a second or less: a window's refresh or its delayed first read, not a
        // long-period check.
        std::vector<QMetaObject::Connection> ticks;
        auto untick = std::make_shared<std::set<Vcl_Timer*>>();
        std::vector<Vcl_Timer*> timers;
        for (QWidget* w : opened)
            for (Vcl_Timer* t : w->findChildren<Vcl_Timer*>()) timers.push_back(t);
        // While a drive comes on line, the status panel shows it as the status scan's next
        // tick reads it (its modules' axes, its lamps).
        if (connecting_ && Main_F) timers.push_back(Main_F->Timer_Status_Scan);
        for (Vcl_Timer* t : timers)
            if (t && t->Running() && t->Interval() <= 1000 && untick->insert(t).second)
                ticks.push_back(QObject::connect(t, &Vcl_Timer::Timer, t, [untick, t] { untick->erase(t); }));
        as_user::wait_until([&] { return untick->empty(); }, 5000);
        for (const auto& c : ticks) QObject::disconnect(c);
        int quiet_passes = 0;
        const bool ended = as_user::wait_until(
            [&] {
                quiet_passes = program_quiet() ? quiet_passes + 1 : 0;
                return quiet_passes >= 8;
            },
            20000);
        if (!ended) std::printf("gallery: %s: its work did not end within 20 s\n", window.c_str());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        as_user::detail::lay_out();
    }

    // The boxes and error lines since the last verdict, once the program's work has ended,
    // judged under a name of their own when there are any.
    void judge_unpictured(const std::string& name)
    {
        wait_for_work_end(name);
        const std::vector<std::string> lines = pane_lines_since();
        if (!prompt_->boxes.empty() || std::any_of(lines.begin(), lines.end(), gallery::is_error_line))
            verdict(name, {});
        prompt_->boxes.clear();
        pane_mark_ = pane_line_count();
    }

    // The window a node of the device's tree opens: its kind, for the device.
    struct Node_Window {
        Device* dev = nullptr;
        Device_Form_Kind kind{};
    };
    // The step's windows when none of them is of the kind its node opens: the picture would
    // show another window under the node's name. A node's window may come with one of
    // another kind (the ball-bar test with the scope it draws on).
    static std::vector<std::string> other_kind_faults(const std::vector<QWidget*>& opened, const Node_Window& node)
    {
        std::vector<std::string> others;
        for (QWidget* w : opened)
            for (int k = 0; k < Device_Form_Kind_Count; ++k) {
                QWidget* f = Qt_Form_Registry::Window_Of(node.dev, Device_Form_Kind(k));
                if (!f || (f != w && !w->isAncestorOf(f))) continue;
                if (Device_Form_Kind(k) == node.kind) return {};
                others.push_back("another window opened: " + gallery::name_of(w) + " '" + w->windowTitle().toStdString() +
                                 "' (" + Kind_Name(Device_Form_Kind(k)) + "), where the node opens " + Kind_Name(node.kind));
            }
        return others;
    }

    // Runs a person's step that opens windows, waits for the first of them and for its
    // first read, pictures the screen and closes what the step opened. A step on a node of
    // the tree names the window the node opens.
    bool open_and_picture(const std::string& window, const std::function<bool()>& step, int wait_ms = 1500,
                          std::optional<Node_Window> node = std::nullopt)
    {
        // Each picture shows the one window (and what it raised) over the main window.
        for (QWidget* w : shown_windows())
            if (w != Main_F && w != ProjectTree_F) w->close();
        settle_for(50);
        // What came after the last picture (a box or an error line of a closing window, of
        // the connect) has its verdict before this step's own begin.
        judge_unpictured(current_ + "-after its picture");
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
        wait_for_work_end(window, opened);
        collect();
        picture(window, opened, node ? other_kind_faults(opened, *node) : std::vector<std::string>{});
        for (QWidget* w : opened) w->close();
        settle_for(100);
        return true;
    }

    // The window of a case of the verdict's own tests, named and placed, and judged apart
    // from the cases before it.
    void begin_case(QWidget& window, const char* name, const QRect& at)
    {
        verdicts_.clear();
        verdict_lines_.clear();
        window.setWindowTitle(name);
        window.setGeometry(at);
    }

    // A window of the verdict's own tests: built, pictured and judged alone.
    struct Test_Window {
        const char* window;
        std::function<void(QWidget&)> build;
        const char* named;   // what the verdict names; none: the window passes
    };
    void judge_test_windows(const std::vector<Test_Window>& cases)
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        for (const Test_Window& c : cases) {
            SCOPED_TRACE(c.window);
            verdicts_.clear();
            verdict_lines_.clear();
            QWidget window;
            window.setWindowTitle(c.window);
            window.resize(300, 200);
            window.move(screen.topLeft() + QPoint(100, 100));
            c.build(window);
            ASSERT_TRUE(open_and_picture(c.window, [&] {
                window.show();
                return true;
            }));
            ASSERT_EQ(verdicts_.size(), 1u);
            EXPECT_EQ(verdicts_[0].second, c.named == nullptr) << verdict_lines_[0];
            if (c.named) {
                EXPECT_NE(verdict_lines_[0].find(c.named), std::string::npos) << verdict_lines_[0];
            }
        }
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

    // The device on line as a person puts it: its node chosen, then the on/off switch. The
    // connect makes the device's parameter editor, which asks whether to read the drive's
    // parameters: the person reads them now (and is not asked again); the wait window is
    // waited out, and the other windows use the set read.
    void go_on_line(Device* dev)
    {
        current_ = dev->Get_Dev_Name() + "-Connect";
        dialog_acts_["ParaM_Setting_F"] = [](QDialog& d) {
            auto& w = static_cast<TParaM_Setting_F&>(d);
            // The editor's first activation opened its help behind the question, which the
            // person answers first.
            as_user::wait_until([&] { return bool(as_user::can_use(w.ckbParaProp_AutoLoad)); });
            ASSERT_TRUE(as_user::tick(w.ckbParaProp_AutoLoad));
            ASSERT_TRUE(as_user::tick(w.ckbParaProp_Ask, false));
            ASSERT_TRUE(as_user::click(w.btnOk));
        };
        ProjectTree_F->ReconstructTreeView();
        settle_for(50);
        QTreeWidgetItem* node = device_node(dev);
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(click_path(path_to(node, QString("[Device#0%1]").arg(dev->Get_Dev_No()))));
        settle_for(100);
        connecting_ = true;
        ASSERT_TRUE(as_user::click(Main_F->imgOnOff));
        ASSERT_TRUE(as_user::wait_until([dev] { return dev->Get_Comm() && dev->Get_Comm()->Is_Open(); }))
            << dev->Get_Last_Error();
        dialog_acts_.erase("ParaM_Setting_F");
        wait_for_work_end(current_);
        connecting_ = false;
        ASSERT_NE(dev->Get_ParaM_Worker(), nullptr);
        EXPECT_NE(dev->Get_ParaM_Worker()->Get_MUnit_By_Index(0), nullptr) << "the read left the drive's set";
    }

    // Every step of the auto-tuning wizard, as a person goes through them: its selection
    // (pictured as it opens), the drive-moves path with its inertia panel and back, the
    // controller path, the run and its end. The wizard is then cancelled as every dialog.
    void walk_tuning_wizard(TGainAutoTuning_F& w)
    {
        const std::string name = current_;
        ASSERT_TRUE(as_user::click(w.bbSelfServo));
        ASSERT_TRUE(as_user::wait_until([&] { return w.nowTuneStep == TGainAutoTuning_F::StepSelfServoOn; }));
        picture(name + "-step 2 the drive moves", {&w});
        ASSERT_TRUE(as_user::click(w.btnPrev));
        ASSERT_TRUE(as_user::wait_until([&] { return w.nowTuneStep == TGainAutoTuning_F::StepSelection; }));
        ASSERT_TRUE(as_user::click(w.bbCtrlServo));
        ASSERT_TRUE(as_user::wait_until([&] { return w.nowTuneStep == TGainAutoTuning_F::StepCtrlServoOn; }));
        picture(name + "-step 3 the controller moves", {&w});
        ASSERT_TRUE(as_user::click(w.btnNext));
        ASSERT_TRUE(as_user::wait_until([&] { return w.nowTuneStep == TGainAutoTuning_F::StepProgress; }));
        picture(name + "-step 4 the run", {&w});
        ASSERT_TRUE(as_user::wait_until([&] { return w.nowTuneStep == TGainAutoTuning_F::StepFinish; }, 30000))
            << w.Tune.strLastErr;
        picture(name + "-step 5 the end", {&w});
    }

    // The auto-tuning run held at its end by the drive until the person presses its
    // emergency stop, pictured running and stopped; the person then leaves by Exit, which
    // puts the gains back.
    void stop_tuning_run(TGainAutoTuning_F& w, Device* dev)
    {
        const std::string name = current_;
        // The emergency stop is at hand while the drive itself moves the motor: the inertia
        // panel's two points set a stroke of four turns, its run estimates the inertia,
        // and Next starts the tuning.
        ASSERT_TRUE(as_user::click(w.bbSelfServo));
        TGainControl_F* p = TGainControl_F::Of_Device(dev);
        ASSERT_TRUE(p && w.isAncestorOf(p)) << w.Tune.strLastErr;
        ASSERT_TRUE(as_user::wait_until([&] { return p->bbPt1->isEnabled(); }));
        const auto motor_at = [&](int64_t pos) {
            {
                std::lock_guard lk(vel_.lock());
                vel_tuning_.motions[1].pos = pos;
            }
            ASSERT_TRUE(as_user::wait_until([&] { return p->stNowRev->text() == QString::number(pos); }));
        };
        ASSERT_NO_FATAL_FAILURE(motor_at(0));
        ASSERT_TRUE(as_user::click(p->bbPt1));
        ASSERT_NO_FATAL_FAILURE(motor_at(4 * 16777216));
        ASSERT_TRUE(as_user::click(p->bbPt2));
        ASSERT_TRUE(as_user::wait_until([&] { return p->bbPrStart->isEnabled() && p->edEstiSpd->isVisible(); }));
        ASSERT_TRUE(as_user::type_into(p->edJogSpd2, "500"));
        ASSERT_TRUE(as_user::type_into(p->edEstiSpd, "500"));
        ASSERT_TRUE(as_user::click(p->bbDnPara));   // the estimation's speed to the drive
        ASSERT_TRUE(as_user::click(p->bbPrStart));
        ASSERT_TRUE(as_user::wait_until([&] { return w.btnNext->isEnabled(); }, 30000));
        ASSERT_TRUE(as_user::click(w.btnNext));
        ASSERT_TRUE(as_user::wait_until([&] { return w.nowTuneStep == TGainAutoTuning_F::StepProgress; }));
        ASSERT_TRUE(as_user::wait_until([&] { return !w.edSettingTime->text().isEmpty(); }, 30000));
        picture(name + "-the run", {&w});
        ASSERT_TRUE(as_user::click(w.btnEmergecyStop));
        ASSERT_TRUE(as_user::wait_until([&] { return w.bEmergencyStopped; }));
        picture(name + "-its emergency stop", {&w});
        ASSERT_TRUE(as_user::click(w.btnExit));
    }

    // The texts a person follows to the device's node of that text; empty when none is.
    std::vector<QString> node_path(Device* dev, const QString& text)
    {
        std::function<QTreeWidgetItem*(QTreeWidgetItem*)> find = [&](QTreeWidgetItem* n) -> QTreeWidgetItem* {
            if (n->text(0) == text) return n;
            for (int i = 0; i < n->childCount(); ++i)
                if (QTreeWidgetItem* f = find(n->child(i))) return f;
            return nullptr;
        };
        QTreeWidgetItem* root = device_node(dev);
        QTreeWidgetItem* node = root ? find(root) : nullptr;
        return node ? path_to(node, QString("[Device#0%1]").arg(dev->Get_Dev_No())) : std::vector<QString>{};
    }

    // What a person opens inside the scope window, each after a capture of two channels: the
    // X-Y chart (its tab, "Enable XY-Chart" ticked, its first set drawn over the capture) and
    // the FFT window (FFT ticked on the stop-condition page and a band dragged over the
    // plot); and the auto-tuning run with its emergency stop.
    void picture_scope_panes_and_tuning_stop(Device* dev, const std::string& device_name)
    {
        const std::vector<QString> scope_node = node_path(dev, "Data Scope");
        ASSERT_FALSE(scope_node.empty());
        const auto scope = [&]() -> TScopeVel_F* {
            if (!click_path(scope_node)) return nullptr;
            auto* w = qobject_cast<TScopeVel_F*>(Qt_Form_Registry::Window_Of(dev, Device_Form_Kind::Scope));
            return w && as_user::wait_until([&] { return w->isVisible(); }) ? w : nullptr;
        };
        // A capture of two channels while the motor jogs, run and stopped as a person runs
        // it, the whole of it shown. For the X-Y chart the two are positions, the command
        // and the feedback, which are 32-bit items: CH1 and CH2 get their items chosen, then
        // "32 bit" ticked, as a person sets a channel up; each tick takes the channel two
        // after it as its high half, which takes the item its low half names then.
        // The scope keeps the ticks when it opens again.
        const auto capture = [&](TScopeVel_F* w, bool positions = false) {
            const QString items[] = {"Position command [PUU]", "Motor feedback position [PUU]"};
            for (int c = 0; c < 2; ++c) {
                TCH_Frame* f = w->CH_Frames().at(size_t(c));
                if (positions ? !ui_test::choose_in_view(f->cmbMonItem, items[c]) || !ui_test::tick_in_view(f->cbxCH_32Bit)
                              : !ui_test::choose_entry(f->cmbMonItem, c + 1))
                    return false;
            }
            // The high halves name their own items.
            if (positions)
                for (int c = 0; c < 2; ++c)
                    if (w->CH_Frames().at(size_t(c) + 2)->cmbMonItem->currentText() != items[c]) {
                        ADD_FAILURE() << "CH" << c + 3 << " names '"
                                      << w->CH_Frames().at(size_t(c) + 2)->cmbMonItem->currentText().toStdString()
                                      << "' as the high half of CH" << c + 1;
                        return false;
                    }
            start_jog();
            if (!ui_test::click_in_view(w->bbRun)) return false;
            if (!as_user::wait_until([&] { return w->Got_Data_Size() >= 3000; }, 30000)) return false;
            const bool stopped = ui_test::click_in_view(w->bbRun);
            stop_jog();
            return stopped && ui_test::click_tool(w->ToolBar1, w->tbShowALL);
        };
        EXPECT_TRUE(open_and_picture(device_name + "-Data Scope-X-Y chart", [&] {
            TScopeVel_F* w = scope();
            if (!w || !capture(w, true) || !ui_test::choose_sheet(w->PageControl2, w->tsXYChart)) return false;
            TScope_Page_XYchart_F* page = w->XYchart_Page();
            if (!page || !ui_test::tick_in_view(page->cbxEnableXY)) return false;
            // The first set, CH1 against CH2, drawn over the whole capture.
            TScope_XYChart_CH_UI_Frame* set = page->XY_Set_UI_Frame_Count() > 0 ? page->Get_XY_Set_UI_Frame(0) : nullptr;
            return set && ui_test::type_in_view(set->edChartEnd_Y, "-1") && ui_test::click_in_view(set->bbSetXYchatSE);
        }));
        EXPECT_TRUE(open_and_picture(device_name + "-Data Scope-FFT", [&] {
            TScopeVel_F* w = scope();
            if (!w || !capture(w)) return false;
            TScope_Page_StopCondition_F* page = w->StopCondition_Page();
            if (!page || !ui_test::tick_in_view(page->ckFFT)) return false;
            const Scope_Rect rc = w->Get_Time_Plot()->SCRLOC;
            return as_user::drag(w->imgScope, QPoint(rc.L + (rc.R - rc.L) / 4, rc.T + 10),
                                 QPoint(rc.L + (rc.R - rc.L) / 2, rc.B - 10));
        }));
        const std::vector<QString> tuning_node = node_path(dev, "Auto Tuning");
        ASSERT_FALSE(tuning_node.empty());
        dialog_acts_["GainAutoTuning_F"] = [this, dev](QDialog& d) { stop_tuning_run(static_cast<TGainAutoTuning_F&>(d), dev); };
        {
            std::lock_guard lk(vel_.lock());
            vel_tuning_.stall_at_99 = true;   // the run goes on until the person stops it
            // The drive moves the motor between the two points and estimates its inertia;
            // its servo is on again (the walk's windows turned it off), in position mode.
            vel_tuning_.estimate_x10 = 123;
            vel_tuning_.pass_ms = 300;
            vel_tuning_.motions[1].mode = 0x0102;
            vel_.model().set_param(1, 1, 1, 0x0102);
            vel_.model().set_param(1, 0, 46, 2);
            vel_cmds.stations[1].monitor_sel = 0;
        }
        EXPECT_TRUE(open_and_picture(device_name + "-Auto Tuning-emergency stop", [&] { return click_path(tuning_node); }));
        {
            std::lock_guard lk(vel_.lock());
            vel_tuning_.stall_at_99 = false;
        }
        dialog_acts_.erase("GainAutoTuning_F");
    }

    // The program's optional windows: the node of each is shown.
    static void show_every_node(Device* dev)
    {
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
    }

    // Every node of the device's tree in turn, or the part `part` of `parts` nearly equal
    // runs of them (a run of the gallery is split into programs that CTest runs side by side).
    void walk_tree(Device* dev, const std::string& device_name, size_t part = 0, size_t parts = 1)
    {
        // The tree's rebuild with every node has its verdict apart from the connect's.
        judge_unpictured(current_ + "-after its picture");
        current_ = device_name + "-Tree with every node";
        show_every_node(dev);
        judge_unpictured(current_);
        const QString key = QString("[Device#0%1]").arg(dev->Get_Dev_No());
        QTreeWidgetItem* root = device_node(dev);
        ASSERT_NE(root, nullptr);
        // The nodes as paths of texts, since a window may rebuild the tree, each with the
        // kind of window it opens.
        struct Node {
            std::vector<QString> path;
            bool folder;
            std::optional<Device_Form_Kind> kind;
        };
        std::vector<Node> nodes;
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* n) {
            const auto* own = n->type() == MyTreeNode::Type ? static_cast<const MyTreeNode*>(n) : nullptr;
            nodes.push_back({path_to(n, key), n != root && n->childCount() > 0, own ? own->kind : std::nullopt});
            for (int i = 0; i < n->childCount(); ++i) walk(n->child(i));
        };
        walk(root);
        const size_t from = nodes.size() * part / parts, to = nodes.size() * (part + 1) / parts;
        for (size_t i = from; i < to; ++i) {
            const auto& [path, folder, kind] = nodes[i];
            const std::string name = device_name + "-" + (path.back() == key ? "Device" : path.back().toStdString());
            // The device's own node is the current one since the connect, and a click on the
            // current node changes nothing (its window, the device information, has a node
            // of its own). A folder mostly opens nothing ("Data Scope" opens the scope): it is
            // given a short wait and no verdict when nothing comes.
            if (path.back() == key) continue;
            const bool opened = open_and_picture(
                name, [&] { return click_path(path) && act_in_window(dev, path.back()); }, folder ? 400 : 1500,
                kind ? std::optional<Node_Window>(Node_Window{dev, *kind}) : std::nullopt);
            if (path.back() == "Status Monitor" && !dev->DevInf.Is_Kip_Family()) stop_jog();
            if (!opened && !folder && !HasFailure()) verdict(name, {"no window opened"});
            ASSERT_NE(device_node(dev), nullptr);
        }
    }

    // What a person does first in the window a node opens, before its picture: E-CAM's list
    // of the ways to make a table shows nothing until a way is chosen, and a person's first
    // act there is to choose one; the status monitor shows values once it runs; the
    // digital I/O window shows the outputs once it has read them.
    bool act_in_window(Device* dev, const QString& node)
    {
        if (node == "Status Monitor") return run_status_monitor(dev);
        if (node == "Digital IO / Jog Control") return outputs_shown(dev);
        if (node != "E-CAM") return true;
        TECAM_F* w = TECAM_F::Of_Device(dev);
        return w && as_user::wait_until([&] { return w->isVisible(); }) && as_user::choose(w->cbCreateTable, "Profile1");
    }

    // The digital I/O window shows the outputs as the drive's motor drives them: DO1, servo
    // ready, is on while no alarm stands (on both drives, the Kip's axis with its servo off).
    bool outputs_shown(Device* dev)
    {
        TDIO_F* w = TDIO_F::Of_Device(dev);
        if (!w || !as_user::wait_until([&] { return w->isVisible() && !w->vDO_Frames.empty(); })) return false;
        QLabel* ready = w->vDO_Frames[0]->stStatus;
        const bool on = as_user::wait_until([&] { return ready->text() == "ON"; }, 5000);
        EXPECT_TRUE(on) << "DO1 (servo ready) shows '" << ready->text().toStdString() << "'";
        return on;
    }

    // The status monitor run by its button while the Vel's simulated motor jogs at 300 rpm
    // (the Kip's motors stand): pictured once the motor's speed, or on the Kip the axis's
    // load inertia ratio (P1.037 from the factory, 1.0), is shown.
    bool run_status_monitor(Device* dev)
    {
        TMonState_F* w = TMonState_F::Of_Device(dev);
        if (!w || !as_user::wait_until([&] { return w->isVisible(); })) return false;
        const bool jogs = !dev->DevInf.Is_Kip_Family();
        if (jogs) start_jog();
        if (!as_user::click(w->bbStop)) return false;
        // The value of the row of an item ("[7]" the motor speed), empty while none is shown.
        const auto value_of = [&](const QString& item) {
            for (int r = 0; r < w->sgMon->rowCount(); ++r)
                if (w->sgMon->item(r, 1) && w->sgMon->item(r, 1)->text().startsWith(item) && w->sgMon->item(r, 2))
                    return w->sgMon->item(r, 2)->text();
            return QString();
        };
        // A whole cycle shown: its first item and, while the motor turns, its speed, else the
        // inertia ratio the drive's motor model gives.
        const QString item = jogs ? "[7]" : "[15]";
        const bool shown =
            as_user::wait_until([&] { return !value_of("[0]").isEmpty() && value_of(item).toDouble() != 0; }, 10000);
        EXPECT_TRUE(shown) << "the monitor's item " << item.toStdString() << " shows '" << value_of(item).toStdString()
                           << "'";
        return shown;
    }

    // The Vel's simulated motor jogs at 300 rpm from now on.
    void start_jog()
    {
        std::lock_guard lk(vel_.lock());
        vel_tuning_.motions[1].jog_speed = 300;
        vel_tuning_.motions[1].jog_dir = 1;
        vel_tuning_.motions[1].last_update = platform::tick_count();   // it starts turning now
    }

    // The jog of the Vel's motor ends, the drive showing it at rest before the next step.
    void stop_jog()
    {
        {
            std::lock_guard lk(vel_.lock());
            if (vel_tuning_.motions[1].jog_dir == 0) return;
            vel_tuning_.motions[1].jog_dir = 0;
        }
        EXPECT_TRUE(as_user::wait_until([&] {
            std::lock_guard lk(vel_.lock());
            return vel_cmds.station_monitor[1][7] == 0;   // the motor speed, read by the status panel's next tick
        }));
    }

    // The Kip drive of the simulated drive with two drive modules on Modbus/TCP, on line,
    // its parameters read at the connect as the file its control module prepares.
    Device* Kip_On_Line()
    {
        const sim::Kip_HWC_Profile modules = kip_test::Two_Axis_Modules();
        std::string file, why;
        {
            std::lock_guard lk(kip_.lock());
            sim::serve_kip_drive(kip_.model(), kip_hwc, kip_cmds, modules);
            sim::serve_kip_control_module(kip_.model(), kip_cmds);
            // Every unit at the values a drive of the family holds from the factory, and
            // the monitor items a drive on line answers.
            sim::install_kip_defaults(kip_.model(), modules);
            sim::hold_monitor_items(kip_cmds);
            file = sim::kip_parameter_file(kip_.model(), modules, kip_hwc.files, why);
        }
        // The whole read at the connect: the control module prepares its file (the drive's
        // values as they stand) on the drive's file handshake and the program fetches it by
        // FTP from a server on loopback.
        kip_ftp_ = std::make_unique<grid_kip::Kip_Ftp_Drive>(kip_cmds);
        const bool serves = !file.empty() && kip_ftp_->Start(kip_, kip_hwc, file);
        if (serves) {
            // Behind the file handshake, each unit's motor model in front of the commands,
            // as on the standalone drive: every axis's monitor and outputs follow its motor.
            std::lock_guard lk(kip_.lock());
            kip_motors_.next = &kip_cmds;
            kip_motors_.motion = true;
            kip_ftp_->kip.next = &kip_motors_;
        }
        if (!serves || !kip_.start()) {
            ADD_FAILURE() << "the simulated Kip or its file server did not start: " << why;
            return nullptr;
        }
        Device* dev = kip_test::Add_Kip_Device("Kip", kip_.port(), kKipCM);
        dev->Set_Dev_No(1);
        go_on_line(dev);
        if (HasFatalFailure()) return nullptr;
        // The set read holds a working drive's values: an axis's maximum speed, its first
        // input's function, its loop gain.
        const CParaM_MUnit* axis = dev->Get_ParaM_Worker()->Get_MUnit_By_StationID(1);
        EXPECT_NE(axis, nullptr);
        if (axis)
            for (const auto& [g, i, v] : {std::tuple{1, 55, sim::kip_default(1, 55)}, std::tuple{2, 10, sim::kip_default(2, 10)},
                                          std::tuple{2, 4, sim::kip_default(2, 4)}}) {
                const CParaM_Item* it = axis->Get_Para_By_GPID(g, i);
                EXPECT_TRUE(it && it->Get_Value() == v && v != 0) << dev->Get_Para_Name_Text(g, i) << " of axis 1";
            }
        return dev;
    }

    // The Vel drive of the simulated drive on the drive's USB link (streaming serial), on
    // line, its parameters read as a person reads them at the connect.
    Device* Vel_On_Line()
    {
        {
            std::lock_guard lk(vel_.lock());
            sim::apply_profile(vel_, vel_cmds, sim::Profile::Vel, 1);
            sim::install_param_table(vel_.model(), vel_cmds, 1, sim::profile_param_table(sim::Profile::Vel));
            // The inputs and outputs carry functions of the model, as a drive's do (the
            // table's made-up values are no function codes), contact A.
            DEVICE_SPEC vel_spec;
            vel_spec.Spec_Setup_Vel();
            const auto functions = [&](const std::vector<ST_PARA_ID>& list, std::vector<int32_t> codes) {
                std::vector<sim::Dio_Param> params;
                for (const ST_PARA_ID& p : list) params.push_back({p.nGroup, p.nIdx});
                codes.resize(params.size(), 0);
                for (int32_t& c : codes) c |= 0x100;
                sim::set_dio_settings(vel_.model(), 1, 0, params, codes);
            };
            functions(vel_spec.DI_Para_List, {0x01, 0x02, 0x09, 0x10, 0x14, 0x15, 0x16, 0x45, 0x43, 0x44});
            functions(vel_spec.DO_Para_List, {0x01, 0x02, 0x03, 0x08, 0x07});
            vel_cmds.monitor[-143] = 0;
            vel_cmds.station_monitor[1][-143] = 0;
            // The drive's commands, behind its side of gain tuning: a run climbs to its end
            // in a second and a half. The servo is on, as auto-tuning needs it. The motor
            // model runs from the start, as the standalone drive's does: the outputs,
            // the monitor and the scope follow the motor, standing or jogging.
            vel_tuning_.next = &vel_cmds;
            vel_tuning_.motion = true;
            vel_tuning_.run_ms = 1500;
            vel_tuning_.tunes_plant = true;
            vel_.model().hook = &vel_tuning_;
            vel_.model().set_param(1, 0, 46, 2);
            sim::hold_monitor_items(vel_cmds);
            vel_cmds.data_array.assign(size_t(vel_.model().param(1, 5, 10)), 0);
        }
        if (!vel_.start()) return nullptr;
        IniCfg::pAppIni->WriteString("PortMap", std::to_string(kVelPort), vel_.path());
        // The scope's channels carry the motor's items, as the monitor reads them.
        scope_ = std::make_unique<sim::Sim_Serial_Scope>(vel_);
        scope_->sample_hook = vel_tuning_.motor_source(1);
        scope_->word_hook = vel_tuning_.motor_source(1);
        scope_->start();
        auto* dev = new Device;
        DEV_INF inf;
        inf.Set_Dev_ID(3, 7, 1);   // the model the drive's identity names (Vel-E)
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
        return dev;
    }

    std::unique_ptr<Gallery_Prompt> prompt_;
    std::unique_ptr<gallery::Window_Stack> stack_;
    std::vector<gallery::Expected_Report> expected_reports_ = expected_reports();
    int pane_mark_ = 0;
    std::vector<std::pair<std::string, bool>> verdicts_;   // window, passed
    std::vector<std::string> verdict_lines_;
    bool judge_only_ = false;   // the verdict's own test: the verdict is returned, not asserted
    bool connecting_ = false;   // a drive is being put on line: its pictures wait for the status scan
    std::map<std::string, std::function<void(QDialog&)>> dialog_acts_;
    std::string current_;
    sim::Sim_Commands vel_cmds;
    sim::Sim_Tuning vel_tuning_;
    sim::Sim_Drive vel_{sim::Mode::HCTL, 1};
    std::unique_ptr<sim::Sim_Serial_Scope> scope_;
    sim::Sim_Commands kip_cmds;
    sim::Sim_Tuning kip_motors_;
    sim::Sim_HWC_Files kip_hwc;
    sim::Link_Drive kip_{5, kKipCM};
    std::unique_ptr<grid_kip::Kip_Ftp_Drive> kip_ftp_;
};
