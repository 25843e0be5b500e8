// The scope window's save button, printed page and exports, used as the user does (tool
// button, plot menu, the setting dialog's save-preference page, file dialogs and the
// printer dialog answered through the scripted prompts) on a window opened for the
// simulated Vel drive on its streaming serial link. What was written is read back by
// independent readers: the Python scope-file reference, the 7z program, Python's struct
// and openpyxl, and poppler's pdftotext and pdftoppm for the printed page.
#include "tests/ui/App_Fixture.h"

#include "Communication/BASE_COMM.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Pages.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_spec_factory.h"
#include "app/IniCfg.h"
#include "app/TMSG_F.h"
#include "device/Device.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_Function.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/File_API.h"
#include "param/TParaM_Form_F.h"
#include "platform/AppPaths.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
#include "tests/Scope/worker_rig.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Param_Table.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/support/File_Size_Limit.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/Scope_Open_From_Tree.h"
#include "tests/ui/Scope_User_Steps.h"
#include "tests/ui/Scope_Window_Data.h"
#include "tests/ui/Test_Log_Folder.h"
#include "tests/ui/Ui_Waits.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QImageReader>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include "tests/ui/support/As_User.h"
#include "main/Built_In_Forms.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_scope_save_print {

namespace scope_save_print_test {

namespace fs = std::filesystem;
using testsupport::run_program;
constexpr int kSavePort = 1156;
const std::string kPython = "/usr/bin/python3";

fs::path src_dir()
{
    const char* src = std::getenv("VADOZ_SOURCE_DIR");
    return src && *src ? fs::path(src) : fs::path(VADOZ_SOURCE_DIR);
}

// The Python scope-file reference's fields of a file ("key" -> value); empty when it
// refused the file.
std::map<std::string, std::string> read_scope_file(const fs::path& file)
{
    const auto r = run_program({kPython, (src_dir() / "tests/Scope/scope_file_reference.py").string(), "read",
                                file.string()});
    std::map<std::string, std::string> out;
    if (r.exit_code != 0) {
        ADD_FAILURE() << "the reference refused " << file << ": " << r.err << r.describe;
        return out;
    }
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        if (const auto tab = line.find('\t'); tab != std::string::npos) out[line.substr(0, tab)] = line.substr(tab + 1);
    return out;
}

std::string hex_of(const std::string& s)
{
    static const char* d = "0123456789abcdef";
    std::string h;
    for (unsigned char c : s) h += {d[c >> 4], d[c & 15]};
    return h;
}

class ScopeSavePrint : public App_Fixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(App_Fixture::SetUp());
        // The boxes and the message pane are recorded.
        platform::set_ui(&ui);
        ui_test::Copy_Scope_Window_Data(src_dir());
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
        Scope_Qt_Canvas::Install_Factory();
        program_ini = IniCfg::pAppIni;
        IniCfg::pAppIni = &app_ini;
        if (!ParaM_Form_F) own_form.reset(new TParaM_Form_F(nullptr));
        if (!MSG_F) {
            own_wait.reset(new TMSG_F(nullptr));
            MSG_F = own_wait.get();
        }
        {
            std::lock_guard lk(drive.lock());
            sim::apply_profile(drive, cmds, sim::Profile::Vel, 1);
            cmds.monitor[-143] = 0;
            cmds.station_monitor[1][-143] = 0;
            // The configuration records and values a whole parameter read asks for.
            sim::install_param_table(drive.model(), cmds, 1, sim::profile_param_table(sim::Profile::Vel));
            drive.model().hook = &cmds;
        }
        Register_Built_In_Forms();
        dev.Set_Form_Registry(&registry);
        ASSERT_TRUE(drive.start());
        ASSERT_NO_FATAL_FAILURE(worker_rig::connect_streaming_serial(dev, kSavePort, drive.path()));
        dev.SetDevInf(dev.DevInf);
        scope = std::make_unique<sim::Sim_Serial_Scope>(drive);
        scope->start();
        // Opened as a person opens it, by the device's scope node in the project tree.
        ASSERT_NO_FATAL_FAILURE(ui_test::Put_Device_On_Main_Window(dev));
        ASSERT_NO_FATAL_FAILURE(ui_test::Open_Scope_By_Node(dev, w));
        dir = platform::AppPaths::user_dir() / "out";
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        if (w && dev.Get_Comm()) dev.Get_Comm()->Set_Scope_Run(0);
        if (w) w->close();
        registry.Close_All();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (dev.Get_Comm()) dev.Set_Link_Receiver(platform::NO_TARGET, 0);
        if (scope) scope->stop();
        scope.reset();
        dev.Set_Form_Registry(nullptr);
        dev.FreeComm();
        drive.stop();
        platform::unregister_port_path(kSavePort);
        if (own_wait) MSG_F = nullptr;
        own_wait.reset();
        own_form.reset();
        ui_test::Take_Device_Off_Main_Window(dev);
        IniCfg::pAppIni = program_ini;
        App_Fixture::TearDown();
        CSCOPE_SPEC_FACTORY::Free_All_Spec();
        Scope_MonItem_Factory::Free_All_MonItem_Sets();
    }

    CSCOPE_WORKER* worker() const { return w->Get_Scope_Worker(); }

    // A capture from the drive (a safety net of some seconds, never a measured time).
    void capture_from_drive()
    {
        ASSERT_NO_FATAL_FAILURE(run_stop());
        ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
        ASSERT_TRUE(ui_test::until([&] { return w->Got_Data_Size() >= 300; }));
        ASSERT_NO_FATAL_FAILURE(run_stop());
        ASSERT_FALSE(dev.Is_Comm_Scope_Running());
        ASSERT_TRUE(worker()->Get_CH(0)->Is_Data_Exist());
        ui.messages.clear();
    }

    // A capture of our own: channel i holds data[i] (the others unused), its view all of
    // them, its range [lo, hi].
    void fill(const std::vector<std::vector<double>>& data, double lo, double hi)
    {
        CSCOPE_WORKER* wk = worker();
        for (int32_t i = 0; i < wk->Get_CH_Count(); ++i) {
            CSCP_CHITEM_II* ch = wk->Get_CH(i);
            ch->Used = i < int32_t(data.size());
            ch->Show = ch->Used;
            ch->DataQue->Reset();
        }
        for (size_t i = 0; i < data.size(); ++i) {
            CSCP_CHITEM_II* ch = wk->Get_CH(int32_t(i));
            const int need = int(std::max<size_t>(data[i].size(), 16));
            if (!ch->DataQue->bAllocated || ch->DataQue->nSize < need) {
                ASSERT_TRUE(ch->DataQue->Create_Buffer(need));
            }
            ch->DataQue->Push_Array(data[i].data(), int(data[i].size()));
            ch->start = 0;
            ch->end = int32_t(data[i].size()) - 1;
            ch->Max = hi;
            ch->min = lo;
        }
    }

    // The save button with the preference page answered: scope only (or with parameters),
    // "do not ask again" ticked or not.
    void expect_save_page(bool scope_only, bool dont_ask)
    {
        prompt.expect_dialog("ParaM_Form_F", [=](QDialog& d) {
            auto& f = static_cast<TParaM_Form_F&>(d);
            EXPECT_TRUE(as_user::click(scope_only ? f.rbSaveScpOnly : f.rbSaveScpAndParaFile));
            EXPECT_TRUE(as_user::tick(f.cbScopeSaveOptionFlag, dont_ask));
            EXPECT_TRUE(as_user::click(f.btnSaveScpOptionOk));
        });
    }
    // The wait window, left by the window itself once the read has ended.
    void expect_wait_window()
    {
        prompt.expect_dialog("MSG_F", [](QDialog& d) {
            EXPECT_TRUE(ui_test::until([&] { return !d.isVisible(); })) << "the wait window stayed";
            if (d.isVisible()) d.done(2);
        });
    }
    void set_preferences(int ask, int option)
    {
        app_ini.WriteInteger("ScopePVel", "AskScopeSaveOption", ask);
        app_ini.WriteInteger("ScopePVel", "ScopeSaveOption", option);
    }
    QAction* menu_item(const char* name) const { return w->findChild<QAction*>(name); }
    // The window's controls as a person works them: Run/Stop, a tool bar button, an item of
    // the plot's menu, the title field of the properties.
    void run_stop() { ASSERT_TRUE(as_user::click(w->bbRun)); }
    void tool(QAction* a) { ASSERT_TRUE(ui_test::click_tool(w->ToolBar1, a)); }
    void plot_menu(const char* name)
    {
        ASSERT_NE(menu_item(name), nullptr) << name;
        ASSERT_TRUE(as_user::context_menu(w->imgScope, w->imgScope->rect().center(), as_user::plain(menu_item(name)->text())));
    }
    // The title field sits on a properties sheet that the engineering key Alt+D shows.
    void type_title(const QString& text)
    {
        if (!w->PageControl1->isTabVisible(w->PageControl1->indexOf(w->tabProp2))) {
            ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier));
        }
        ASSERT_TRUE(ui_test::type_in_view(w->edTitle, text));
    }

    platform::IniFile* program_ini = nullptr;
    platform::IniFile app_ini{platform::AppPaths::user_dir() / "APP.ini"};
    testsupport::Recording_Ui ui;
    testsupport::Scripted_Prompt prompt;
    sim::Sim_Commands cmds;
    sim::Sim_Drive drive{sim::Mode::HCTL, 1};
    Device dev;
    Qt_Form_Registry registry{dev};
    std::unique_ptr<sim::Sim_Serial_Scope> scope;
    std::unique_ptr<TParaM_Form_F> own_form;
    std::unique_ptr<TMSG_F> own_wait;
    QPointer<TScopeVel_F> w;
    fs::path dir;
};

// ---------------------------------------------------------------- the save button

TEST_F(ScopeSavePrint, TheFirstSaveAsksThePreferenceAndEachExtensionWritesItsKind)
{
    fill({{1, 2, 3, 4, 5, 6}, {10, 20, 30, 40, 50, 60}}, 0, 100);
    ASSERT_NO_FATAL_FAILURE(tool(w->tbShowALL));
    ASSERT_NO_FATAL_FAILURE(type_title("bench A"));

    // No preference stored: the page comes; scope only, do not ask again.
    expect_save_page(true, true);
    prompt.expect_save_file(QString::fromStdString((dir / "first").string()));
    ASSERT_NO_FATAL_FAILURE(tool(w->tbSave));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Scope Data File Save OK !"}));
    EXPECT_FALSE(w->cbScopeSaveOptionFlag->isChecked());
    // The name typed without extension takes the dialog's "scp".
    ASSERT_TRUE(fs::exists(dir / "first.scp"));
    auto f = read_scope_file(dir / "first.scp");
    EXPECT_EQ(f["s21.title"], hex_of("bench A"));
    EXPECT_EQ(worker()->asTitle, "bench A");

    // From now on no page: the extension, trimmed and lower-cased, chooses the kind.
    struct Row {
        const char* name;
        bool bitmap;
    } rows[] = {{"cap.TXT", false}, {"cap.scp ", false}, {"cap.dat", false}, {"plot.BMP", true}, {"plot.bmp", true}};
    for (const Row& r : rows) {
        ui.messages.clear();
        const fs::path file = dir / r.name;
        prompt.expect_save_file(QString::fromStdString(file.string()));
        ASSERT_NO_FATAL_FAILURE(tool(w->tbSave));
        EXPECT_EQ(ui.messages, (std::vector<std::string>{"Scope Data File Save OK !"})) << r.name;
        const std::string bytes = testsupport::read_bytes(file);
        ASSERT_GE(bytes.size(), 4u) << r.name;
        if (r.bitmap) {
            EXPECT_EQ(bytes.substr(0, 2), "BM") << r.name;
        } else {
            EXPECT_EQ(uint8_t(bytes[2]) | uint8_t(bytes[3]) << 8, 0x2001) << r.name;
            auto g = read_scope_file(file);
            EXPECT_EQ(g["ch.1.samples"], f["ch.1.samples"]) << r.name;
        }
    }
    EXPECT_TRUE(prompt.all_answered());
}

// "Auto make up file name" on the SP Function page: ticked, the save dialog offers the
// device's model, the capture's rate and each used channel's source; unticked, no name.
TEST_F(ScopeSavePrint, TheAutoNameTickOffersTheDeviceAndCaptureAsTheFileName)
{
    capture_from_drive();
    set_preferences(0, 1);
    TScope_Page_SP_Funt_F* page = w->SP_Funt_Page();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->cbxAutoScpName->isChecked());
    // The "SP Funct" tab shows after the engineering key Alt+D.
    if (!w->PageControl2->isTabVisible(w->PageControl2->indexOf(w->tabSPFunt))) {
        ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier));
    }
    ASSERT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tabSPFunt));
    ASSERT_TRUE(ui_test::choose_sheet(page->PageControl1, page->PageControl1->findChild<QWidget*>("tabSPFunction")));

    const std::string model = dev.DevInf.Get_Model_Text();
    // The drive's capture: 10 kHz, four 32-bit channels of the first Normal item.
    const std::string auto_name =
        model + "-10K_CH0-32B_NOR_0x0000_CH1-32B_NOR_0x0000_CH4-32B_NOR_0x0000_CH5-32B_NOR_0x0000";
    struct Row {
        bool ticked, scope_only;
        std::string offered;
    } rows[] = {{false, true, ""}, {true, true, auto_name}, {true, false, auto_name}, {false, false, ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.ticked ? "ticked" : "unticked") + (r.scope_only ? ", scope" : ", parscp"));
        ASSERT_TRUE(ui_test::tick_in_view(page->cbxAutoScpName, r.ticked));
        set_preferences(0, r.scope_only ? 1 : 0);
        prompt.seen.clear();
        prompt.expect_save_file("");
        ASSERT_NO_FATAL_FAILURE(tool(w->tbSave));
        ASSERT_EQ(prompt.seen.size(), 1u);
        EXPECT_EQ(prompt.seen[0].dir.toStdString(), r.offered);
    }
    EXPECT_TRUE(ui.messages.empty());

    // The offered name taken as it stands gets the dialog's extension.
    set_preferences(0, 1);
    ASSERT_TRUE(ui_test::click_in_view(page->cbxAutoScpName));
    ASSERT_TRUE(page->cbxAutoScpName->isChecked());
    prompt.expect_save_file(QString::fromStdString((dir / auto_name).string()));
    ASSERT_NO_FATAL_FAILURE(tool(w->tbSave));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Scope Data File Save OK !"}));
    EXPECT_TRUE(fs::exists(dir / (auto_name + ".scp")));

    // A capture whose type has no rate name cannot be named: the save fails, no dialog.
    worker()->ScpType = 999;
    ui.messages.clear();
    QString main, detail;
    prompt.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
    ASSERT_NO_FATAL_FAILURE(tool(w->tbSave));
    EXPECT_EQ(main, "Failed to save the scope file!");
    EXPECT_EQ(detail, "Get the scope spec type name failed!");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(prompt.all_answered());
}

TEST_F(ScopeSavePrint, ACancelledPageOrAnswerNoWritesNothing)
{
    fill({{1, 2, 3}}, 0, 10);
    const fs::path file = dir / "keep.scp";
    testsupport::write_bytes(file, "old");
    // The page cancelled: nothing, and the tick shows the stored preference.
    set_preferences(1, 1);
    w->cbScopeSaveOptionFlag->setChecked(false);   // unlike the stored preference: a click would store it
    prompt.expect_dialog("ParaM_Form_F", [](QDialog& d) {
        EXPECT_TRUE(as_user::click(static_cast<TParaM_Form_F&>(d).btnSaveScpOptionCancel));
    });
    ASSERT_NO_FATAL_FAILURE(tool(w->tbSave));
    EXPECT_TRUE(w->cbScopeSaveOptionFlag->isChecked());
    // The file dialog cancelled, then No to the overwrite question.
    set_preferences(0, 1);
    prompt.expect_save_file("");
    ASSERT_NO_FATAL_FAILURE(tool(w->tbSave));
    prompt.expect_save_file(QString::fromStdString(file.string()));
    prompt.expect_message(QMessageBox::No);
    ASSERT_NO_FATAL_FAILURE(tool(w->tbSave));
    EXPECT_EQ(testsupport::read_bytes(file), "old");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(w->cbScopeSaveOptionFlag->isChecked());

    // A write cut short (the file size limit) fails and leaves the old file whole.
    fill({std::vector<double>(4000, 3.0)}, 0, 10);
    prompt.expect_save_file(QString::fromStdString(file.string()));
    prompt.expect_message(QMessageBox::Yes);
    {
        testsupport::File_Size_Limit limit(2048);
        ASSERT_NO_FATAL_FAILURE(tool(w->tbSave));
    }
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Save as SCP FV2001 failed!"}));
    EXPECT_EQ(testsupport::read_bytes(file), "old");
    ui.messages.clear();

    // While a capture streams the button does nothing (no prompt at all).
    capture_from_drive();
    ASSERT_NO_FATAL_FAILURE(run_stop());
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    ASSERT_NO_FATAL_FAILURE(tool(w->tbSave));
    ASSERT_NO_FATAL_FAILURE(run_stop());
    EXPECT_EQ(testsupport::read_bytes(file), "old");
}

TEST_F(ScopeSavePrint, TheCombinedSaveReadsTheDriveBehindTheWaitWindowAndPacksBothParts)
{
    {
        std::lock_guard lk(drive.lock());
        drive.model().set_param(1, 1, 0, 4321);
    }
    capture_from_drive();
    const int64_t held = worker()->Get_CH(0)->DataQue->nCount.load();
    set_preferences(1, 0);
    const fs::path archive = dir / "both.parscp";
    expect_save_page(false, false);
    prompt.expect_save_file(QString::fromStdString((dir / "both").string()));
    expect_wait_window();
    ASSERT_NO_FATAL_FAILURE(tool(w->tbSave));
    ASSERT_EQ(ui.messages, (std::vector<std::string>{"Scope Data File Save OK !"}));
    EXPECT_TRUE(prompt.all_answered());

    // Both parts at the archive's root, as 7z lists them.
    const std::string seven = File_API::Find_Archiver();
    ASSERT_FALSE(seven.empty());
    const auto listing = run_program({seven, "l", "-slt", archive.string()});
    ASSERT_EQ(listing.exit_code, 0) << listing.out << listing.err;
    EXPECT_NE(listing.out.find("Path = parTemp.par"), std::string::npos) << listing.out;
    EXPECT_NE(listing.out.find("Path = scpTemp.scp"), std::string::npos) << listing.out;
    const fs::path parts = dir / "parts";
    fs::create_directories(parts);
    ASSERT_EQ(run_program({seven, "e", "-y", "-o" + parts.string(), archive.string()}).exit_code, 0);
    // The scope part holds the capture; the parameter part the drive's values.
    auto f = read_scope_file(parts / "scpTemp.scp");
    ASSERT_FALSE(f["ch.1.samples"].empty());
    EXPECT_EQ(int64_t(std::count(f["ch.1.samples"].begin(), f["ch.1.samples"].end(), ',')) + 1, held);
    CParaM_Worker back;
    CParaM_Function fn;
    ASSERT_TRUE(fn.API_Load_Para_From_File(&back, archive.string())) << fn.Get_Last_Error();
    ASSERT_GE(back.Get_MUnit_Count(), 1);
    CParaM_MUnit* unit = back.Get_MUnit_By_Index(0);
    const CParaM_Item* p = unit->Get_Para_By_GPID(1, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Get_Value_Raw(), 4321);
}

TEST_F(ScopeSavePrint, OffLineTheCombinedSaveIsRefusedAndWritesNothing)
{
    fill({{1, 2, 3}}, 0, 10);
    dev.Get_Comm()->CloseCom();
    // The page offers only the scope off line.
    set_preferences(1, 0);
    prompt.expect_dialog("ParaM_Form_F", [](QDialog& d) {
        auto& f = static_cast<TParaM_Form_F&>(d);
        EXPECT_TRUE(f.rbSaveScpOnly->isChecked());
        EXPECT_FALSE(f.rbSaveScpAndParaFile->isEnabled());
        EXPECT_TRUE(as_user::click(f.btnSaveScpOptionCancel));
    });
    w->resize(1200, 800);
    w->show();
    QWidget* save = w->ToolBar1->widgetForAction(w->tbSave);
    ASSERT_TRUE(as_user::click(save));
    // Not asking, with parameters: the read fails and nothing of the archive is written; the
    // capture in memory is offered as a scope file of its own, marked as saved without the
    // drive's parameters, and written only when the user says yes.
    set_preferences(0, 0);
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "saved alone" : "refused");
        const fs::path archive = dir / (yes ? "off_yes.parscp" : "off_no.parscp");
        const fs::path alone = fs::path(archive).replace_extension(".scp");
        QString main, detail;
        prompt.expect_save_file(QString::fromStdString(archive.string()));
        expect_wait_window();
        prompt.expect_message(yes ? QMessageBox::Yes : QMessageBox::No);
        if (!yes) prompt.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        ui.messages.clear();
        ASSERT_TRUE(as_user::click(save));
        EXPECT_FALSE(fs::exists(archive));
        ASSERT_FALSE(prompt.seen.empty());
        const auto asked = std::find_if(prompt.seen.rbegin(), prompt.seen.rend(), [](const auto& p) { return p.kind == "message"; });
        ASSERT_NE(asked, prompt.seen.rend());
        EXPECT_TRUE(asked->text.startsWith("The drive's parameters could not be read:\nReading failed! :")) << asked->text.toStdString();
        EXPECT_TRUE(asked->text.contains(QString::fromStdString(alone.string())));
        if (!yes) {
            EXPECT_EQ(main, "Failed to save the scope file!");
            EXPECT_TRUE(detail.startsWith("Reading failed! :")) << detail.toStdString();
            EXPECT_FALSE(fs::exists(alone));
            continue;
        }
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages.back(), "Scope Data File Save OK !");
        ui.messages.clear();
        ASSERT_TRUE(fs::exists(alone));
        // The file opens again with its mark in the title.
        prompt.expect_open_file(QString::fromStdString(alone.string()));
        ASSERT_TRUE(as_user::click(w->ToolBar1->widgetForAction(w->tbOpen)));
        EXPECT_NE(worker()->asTitle.find("[drive parameters not read]"), std::string::npos) << worker()->asTitle;
    }
    EXPECT_TRUE(ui.messages.empty());
}

// ---------------------------------------------------------------- exports

TEST_F(ScopeSavePrint, TheTableOfTheSamplesOnScreenIsReadBackByPython)
{
    std::vector<double> a(1001), b(600);
    for (int i = 0; i < 1001; ++i) a[size_t(i)] = i * 0.25 - 7;
    for (int i = 0; i < 600; ++i) b[size_t(i)] = 3 * i;
    fill({a, b}, -10, 2000);
    worker()->Get_CH(1)->Scaler = 0.5;
    const fs::path file = dir / "view.txt";
    prompt.expect_save_file(QString::fromStdString((dir / "view").string()));
    ASSERT_NO_FATAL_FAILURE(plot_menu("acSaveDataOnlyNow"));
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    const std::string check = R"(
import sys
data = open(sys.argv[1], 'rb').read()
first, rest = data.split(b'\n', 1)
assert not first.endswith(b'\r'), 'the first line ends in a line feed alone'
assert first.startswith(b'Ver'), first
lines = rest.split(b'\r\n')
assert lines[-1] == b'', 'the last line ends in CR LF'
lines = lines[:-1]
assert all(b'\n' not in l for l in lines)
print(1 + len(lines))
head = lines[2]
assert head == b'%35s%35s' % (b'CH1', b'CH2'), head
rows = lines[3:]
for r, l in enumerate(rows):
    assert len(l) == 70, (r, l)
    a = float(l[:35])
    assert abs(a - (r * 0.25 - 7)) < 1e-6, (r, l)
    if r < 600:
        assert abs(float(l[35:]) - 1.5 * r) < 1e-6, (r, l)
        assert l[35:] == (b'%35f' % (1.5 * r)), l
    else:
        assert l[35:] == b' ' * 35, (r, l)
print('ok')
)";
    const auto r = run_program({kPython, "-c", check, file.string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "1005\nok\n");

    // A failed write leaves the old file whole; no used channel with samples writes none.
    const std::string before = testsupport::read_bytes(file);
    prompt.expect_save_file(QString::fromStdString(file.string()));
    prompt.expect_message(QMessageBox::Yes);
    {
        testsupport::File_Size_Limit limit(4096);
        ASSERT_NO_FATAL_FAILURE(plot_menu("acSaveDataOnlyNow"));
    }
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Writing SCP Code Error !"}));
    EXPECT_EQ(testsupport::read_bytes(file), before);
    fill(std::vector<std::vector<double>>(2), 0, 1);
    ui.messages.clear();
    prompt.expect_save_file(QString::fromStdString((dir / "none.txt").string()));
    ASSERT_NO_FATAL_FAILURE(plot_menu("acSaveDataOnlyNow"));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"No data CH !"}));
    EXPECT_FALSE(fs::exists(dir / "none.txt"));
}

TEST_F(ScopeSavePrint, TheWholeCaptureAsTextOrWorkbookAndTheBitmapOfThePlot)
{
    fill({{5, 6, 7, 8}, {1, 2, 3, 4}}, 0, 10);
    ASSERT_NO_FATAL_FAILURE(tool(w->tbShowALL));
    // Whole-capture text, then the spreadsheet under the names the last save left.
    prompt.expect_save_file(QString::fromStdString((dir / "all.txt").string()));
    ASSERT_NO_FATAL_FAILURE(plot_menu("mpDataTxt"));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Scope Data File Save OK !"}));
    const std::string text = testsupport::read_bytes(dir / "all.txt");
    EXPECT_NE(text.find(std::string(32, ' ') + "CH1" + std::string(32, ' ') + "CH2\r\n"), std::string::npos);

    ASSERT_FALSE(menu_item("SaveasExcel1")->isVisible());
    struct Row {
        const char* name;
        const char* message;
        bool written;
    } rows[] = {{"book.xls", "Scope Data File Save OK !", true},
                {"book.txt", "Scope Data File Save OK !", true},
                {"book.xlsx", "Don't support this file format!", false},
                {"book.csv", "Don't support this file format!", false}};
    for (const Row& r : rows) {
        ui.messages.clear();
        prompt.expect_save_file(QString::fromStdString((dir / r.name).string()));
        w->SaveasExcel1Click();   // a developer command: the menu keeps this item hidden
        EXPECT_EQ(ui.messages, (std::vector<std::string>{r.message})) << r.name;
        EXPECT_EQ(fs::exists(dir / r.name), r.written) << r.name;
    }
    const auto book = run_program({kPython, "-c",
                                   "import io,openpyxl,sys\nb=openpyxl.load_workbook(io.BytesIO(open(sys.argv[1],'rb').read()))\n"
                                   "print(len(b.sheetnames))",
                                   (dir / "book.xls").string()});
    EXPECT_EQ(book.exit_code, 0) << book.err;
    EXPECT_GE(std::atoi(book.out.c_str()), 2) << book.out;

    // The bitmap, read by struct, holds the plot as the window shows it.
    ui.messages.clear();
    const fs::path bmp = dir / "plot.bmp";
    testsupport::write_bytes(bmp, "old");
    prompt.expect_save_file(QString::fromStdString(bmp.string()));
    prompt.expect_message(QMessageBox::No);
    ASSERT_NO_FATAL_FAILURE(plot_menu("pmSaveBMP"));
    EXPECT_EQ(testsupport::read_bytes(bmp), "old");
    EXPECT_EQ(prompt.seen.back().title, "Write BMP file");
    EXPECT_EQ(prompt.seen.back().text, "File Existed,Overwrite it ?");
    prompt.expect_save_file(QString::fromStdString(bmp.string()));
    prompt.expect_message(QMessageBox::Yes);
    ASSERT_NO_FATAL_FAILURE(plot_menu("pmSaveBMP"));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Scope Data File Save OK !"}));
    const std::string reader = R"(
import hashlib, struct, sys
d = open(sys.argv[1], 'rb').read()
assert d[:2] == b'BM'
off, = struct.unpack_from('<I', d, 10)
w, h, planes, bpp = struct.unpack_from('<iiHH', d, 18)
assert bpp in (24, 32), bpp
step = ((w * bpp // 8) + 3) // 4 * 4
rows = range(h - 1, -1, -1) if h > 0 else range(-h)
out = bytearray()
for y in rows:
    r = d[off + y * step: off + y * step + w * bpp // 8]
    for x in range(w):
        b, g, rr = r[x * bpp // 8: x * bpp // 8 + 3]
        out += bytes((rr, g, b))
print(w, abs(h), hashlib.sha256(out).hexdigest())
)";
    const auto r = run_program({kPython, "-c", reader, bmp.string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const QImage shown = w->imgScope->pixmap().toImage().convertToFormat(QImage::Format_RGB888);
    QByteArray rgb;
    for (int y = 0; y < shown.height(); ++y)
        rgb.append(reinterpret_cast<const char*>(shown.constScanLine(y)), shown.width() * 3);
    const std::string want = std::to_string(shown.width()) + " " + std::to_string(shown.height()) + " " +
                             QCryptographicHash::hash(rgb, QCryptographicHash::Sha256).toHex().toStdString() + "\n";
    EXPECT_EQ(r.out, want);
}

TEST_F(ScopeSavePrint, ExportsDoNothingWhileTheCaptureStreams)
{
    capture_from_drive();
    ASSERT_NO_FATAL_FAILURE(run_stop());
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    // No prompt is expected: any would fail the test.
    for (const char* item : {"mpDataTxt", "acSaveDataOnlyNow"}) ASSERT_NO_FATAL_FAILURE(plot_menu(item));
    w->SaveasExcel1Click();   // a developer command: the menu keeps this item hidden
    ASSERT_NO_FATAL_FAILURE(tool(w->tbPrinter));
    ASSERT_NO_FATAL_FAILURE(run_stop());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(fs::is_empty(dir));
}

// ---------------------------------------------------------------- printing

// pdftotext's words of the page: text, left and top in points.
struct Word {
    std::string text;
    double x = 0, y = 0;
};
std::vector<Word> pdf_words(const fs::path& pdf)
{
    const fs::path html = pdf.parent_path() / "words.html";
    const auto r = run_program({"/usr/bin/pdftotext", "-bbox", pdf.string(), html.string()});
    EXPECT_EQ(r.exit_code, 0) << r.err << r.describe;
    std::vector<Word> out;
    static const QRegularExpression re(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re");
    const QString text = QString::fromStdString(testsupport::read_bytes(html));
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        QString t = m.captured(3);
        t.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
        out.push_back({t.toStdString(), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return out;
}

TEST_F(ScopeSavePrint, ThePrintedPageFollowsThePrintersUnits)
{
    // Four used and shown channels of 6 samples on screen (5 time divisions); channel 2's
    // range of 4 lowers the value divisions to 4; channel 3 with an empty format and
    // channel 4 with one that is no number's format are labelled with "%0.2f".
    fill({{10, 20, 30, 40, 50, 60}, {0, 1, 2, 3, 4, 4}, {5, 5, 5, 5, 5, 5}, {1, 1, 1, 1, 1, 1}}, 0, 100);
    CSCOPE_WORKER* wk = worker();
    wk->Get_CH(1)->Max = 4;
    wk->Get_CH(1)->min = 0;
    for (int i = 0; i < 4; ++i) wk->Get_CH(i)->dHZ_Tms = 0.5;
    wk->Get_CH(0)->asFormat = "%0.1f";
    wk->Get_CH(1)->asFormat = "%0.3f";
    wk->Get_CH(2)->asFormat = "";
    wk->Get_CH(3)->asFormat = "%s%n";
    ASSERT_NO_FATAL_FAILURE(type_title("PageTitle"));
    const fs::path pdf = dir / "page.pdf";
    prompt.expect_print([&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(pdf.string()));
        p.setPageSize(QPageSize(QPageSize::A4));
        return true;
    });
    ASSERT_NO_FATAL_FAILURE(tool(w->tbPrinter));
    ASSERT_TRUE(fs::exists(pdf)) << (ui.messages.empty() ? "" : ui.messages.front());
    EXPECT_EQ(prompt.seen.back().name, "to_file");
    // The three time lines follow the print.
    ASSERT_GE(ui.pane.size(), 3u);
    EXPECT_NE(ui.pane[ui.pane.size() - 3].find("start time :"), std::string::npos);
    EXPECT_NE(ui.pane[ui.pane.size() - 1].find("baseX0time :"), std::string::npos);

    // The page as the printer had it: landscape A4 at 1200 dots an inch.
    QPrinter same(QPrinter::HighResolution);
    same.setOutputFormat(QPrinter::PdfFormat);
    same.setPageSize(QPageSize(QPageSize::A4));
    same.setPageOrientation(QPageLayout::Landscape);
    const QRect area = same.pageLayout().paintRectPixels(same.resolution());
    const QRectF area_pt = same.pageLayout().paintRect(QPageLayout::Point);
    const double k = 72.0 / same.resolution();
    const int W = area.width(), H = area.height();
    const int left = 300, top = 150, right = W - 300, bottom = H - 450;
    const auto pt_x = [&](double x) { return area_pt.left() + x * k; };
    const auto pt_y = [&](double y) { return area_pt.top() + y * k; };
    const auto words = pdf_words(pdf);
    const auto find = [&](const std::string& t) {
        std::vector<Word> out;
        for (const Word& wd : words)
            if (wd.text == t) out.push_back(wd);
        return out;
    };
    const auto near = [](double a, double b, double tol) { return std::abs(a - b) <= tol; };
    // A text's cell; a number right-aligned in its format starts up to `lead` points
    // further right.
    struct Place {
        std::string text;
        double x, y;
        double lead = 0;
    };
    std::vector<Place> want = {{"PageTitle", double(W / 2 + left), double(top - 50)},
                               {"(value)", double(left), double(top - 80)},
                               {"(ms)", double(right), double(bottom + 150)}};
    // Value labels: 4 divisions; channels 1 and 2 ten units above the lines, 3 and 4 on
    // them; odd channels left, even ones right.
    const double u = double(H - 600) / 4;
    // The right-hand labels start 50 units right of the plot and run off the page's edge,
    // which cuts them after "[ScpInf-".
    const char* first_label[4] = {"[ScpInf->CH1]100.0", "[ScpInf-", "[ScpInf->CH3]100.00", "[ScpInf-"};
    for (int h = 0; h < 4; ++h)
        want.push_back({first_label[h], double(h % 2 == 0 ? left - 200 : right + 50), double(int(top + (h / 2) * 10 - 10))});
    want.push_back({"[ScpInf-", double(right + 50), double(int(top + 4 * u - 10))});
    want.push_back({"[ScpInf->CH1]0.0", double(left - 200), double(int(top + 4 * u - 10))});
    want.push_back({"[ScpInf->CH3]0.00", double(left - 200), double(int(top + 4 * u))});
    // Time labels of the first channel: 5 divisions, k = 0 to 5 (0.5 ms a sample).
    const double tu = double(W - 600) / 5;
    for (int t = 0; t <= 5; ++t) {
        char b[16];
        std::snprintf(b, sizeof b, "%.1f", t * 0.5);
        want.push_back({b, double(int(left + t * tu - 5)), double(bottom + 107), 3.0});
    }
    for (const Place& p : want) {
        const auto found = find(p.text);
        bool at = false;
        for (const Word& wd : found)
            at = at || (wd.x >= pt_x(p.x) - 2.0 && wd.x <= pt_x(p.x) + p.lead + 2.0 && near(wd.y, pt_y(p.y), 4.0));
        EXPECT_TRUE(at) << p.text << " not at " << pt_x(p.x) << "," << pt_y(p.y)
                        << (found.empty() ? " (missing)" : " but at " + std::to_string(found[0].x) + "," +
                                                               std::to_string(found[0].y));
    }
    // Channels 3 and 4 sit 10 units below channels 1 and 2.
    const auto ch1 = find(first_label[0]), ch3 = find(first_label[2]);
    ASSERT_EQ(ch1.size(), 1u);
    ASSERT_EQ(ch3.size(), 1u);
    EXPECT_NEAR(ch3[0].y - ch1[0].y, 10 * k, 0.05);
    EXPECT_EQ(find("[ScpInf->CH1]75.0").size(), 1u);   // 100 - 25: four steps, not ten
    EXPECT_TRUE(find("[ScpInf->CH1]90.0").empty());

    // The plot's fill, the white margins and a curve, as pdftoppm draws the page at 72 dots
    // an inch.
    const auto r = run_program({"/usr/bin/pdftoppm", "-r", "72", "-png", "-singlefile", pdf.string(), (dir / "page").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    QImage img((dir / "page.png").string().c_str());
    ASSERT_FALSE(img.isNull());
    const double s = 1.0;
    const auto px = [&](double x, double y) { return img.pixelColor(int(pt_x(x) * s), int(pt_y(y) * s)); };
    EXPECT_EQ(px(left + 0.25 * (W - 600), top + 0.1 * (H - 600)), QColor(0xF0, 0xF0, 0xB4));
    EXPECT_EQ(px(right - 0.1 * (W - 600), top + 0.5 * (H - 600)), QColor(0xF0, 0xF0, 0xB4));
    EXPECT_EQ(px(left / 2.0, top + 0.375 * (H - 600)), QColor(Qt::white));
    EXPECT_EQ(px(left + 0.5 * (W - 600), bottom + 0.6 * 450), QColor(Qt::white));
    // Channel 3 holds 5 of 0 to 100: a level line 95 % down the plot, and nothing of it
    // 10 % higher.
    const auto darkest_near = [&](double x, double y) {
        int d = 255;
        const int cx = int(pt_x(x) * s), cy = int(pt_y(y) * s);
        for (int yy = cy - 2; yy <= cy + 2; ++yy) d = std::min(d, img.pixelColor(cx, yy).blue());
        return d;
    };
    EXPECT_LT(darkest_near(left + 0.5 * (W - 600), top + 0.95 * (H - 600)), 150);
    EXPECT_GE(darkest_near(left + 0.5 * (W - 600), top + 0.85 * (H - 600)), 0xB4);
}

// The landscape A4 page rasterised by pdftoppm at the printer's own resolution, aliased as
// a printer marks its dots, in grey levels: any change of the page that a printer can show
// changes this raster. The reference is tests/fixtures/Scope/print/page_1200dpi.png;
// regenerate it with
//   VADOZ_UPDATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen ./bin/ui_tests --gtest_filter='ScopeSavePrint.ThePageAtThePrinters*'
// and look at the changed picture before committing it.
TEST_F(ScopeSavePrint, ThePageAtThePrintersResolutionIsTheReferencePage)
{
    // Channel 1: 200,000 samples, some fifteen to a device column, a slow swing with a noise
    // of its own, so that each column is a span; channel 2: 40 samples, long lines across
    // many columns; channel 3: a swing beyond the range, cut by the margins, with a NaN
    // sample; channel 4 a float channel whose ring has wrapped, its view crossing the
    // ring's end.
    std::vector<double> dense(200000), sparse(40), wide(3000);
    for (size_t k = 0; k < dense.size(); ++k)
        dense[k] = 50 * std::sin(double(k) / 2000.0) + double((k * 7919) % 1000) / 50.0 - 10;
    for (size_t k = 0; k < sparse.size(); ++k) sparse[k] = (k % 2 ? 80.0 : -80.0) * double(k) / 40.0;
    for (size_t k = 0; k < wide.size(); ++k) wide[k] = 150 * std::sin(double(k) / 300.0);
    wide[1700] = std::nan("");
    fill({dense, sparse, wide, {0}}, -100, 100);
    CSCP_CHITEM_II* flt = worker()->Get_CH(3);
    ASSERT_TRUE(flt->DataQue->Create_Buffer(5000));
    std::vector<double> bits(7000);
    for (size_t k = 0; k < bits.size(); ++k) {
        const float v = float(-90.0 + 180.0 * double(k) / double(bits.size()) + 5 * std::sin(double(k) / 7.0));
        uint32_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        bits[k] = double(b);
    }
    flt->DataQue->Push_Array(bits.data(), int(bits.size()));
    flt->FloatType = true;
    flt->start = 0;
    flt->end = 4999;
    ASSERT_EQ(flt->DataQue->nCount.load(), 5000);

    const fs::path pdf = dir / "page.pdf";
    prompt.expect_print([&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(pdf.string()));
        p.setPageSize(QPageSize(QPageSize::A4));
        return true;
    });
    ASSERT_NO_FATAL_FAILURE(tool(w->tbPrinter));
    ASSERT_TRUE(fs::exists(pdf)) << (ui.messages.empty() ? "" : ui.messages.front());

    const int dpi = QPrinter(QPrinter::HighResolution).resolution();
    ASSERT_EQ(dpi, 1200);
    const auto r = run_program({"/usr/bin/pdftoppm", "-r", std::to_string(dpi), "-gray", "-aa", "no", "-aaVector", "no",
                                "-singlefile", pdf.string(), (dir / "page").string()});
    ASSERT_EQ(r.exit_code, 0) << r.err << r.describe;
    // The grey map as pdftoppm writes it: "P5", width, height, 255, then a byte a dot.
    const std::string pgm = testsupport::read_bytes(dir / "page.pgm");
    int width = 0, height = 0, maxval = 0, header = 0;
    ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &maxval, &header), 3);
    ASSERT_EQ(maxval, 255);
    ASSERT_EQ(pgm.size(), size_t(header) + 1 + size_t(width) * size_t(height));
    const QImage got(reinterpret_cast<const uchar*>(pgm.data() + header + 1), width, height, width,
                     QImage::Format_Grayscale8);
    // A page at 1200 dots an inch is larger than the image readers take by default.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(0);
    const fs::path golden = src_dir() / "tests/fixtures/Scope/print/page_1200dpi.png";
    if (std::getenv("VADOZ_UPDATE_GOLDEN")) {
        fs::create_directories(golden.parent_path());
        EXPECT_TRUE(got.save(QString::fromStdString(golden.string()), "PNG", 9));
    }
    const QImage want = QImage(QString::fromStdString(golden.string())).convertToFormat(QImage::Format_Grayscale8);
    QImageReader::setAllocationLimit(limit);
    ASSERT_FALSE(want.isNull()) << golden;
    ASSERT_EQ(got.size(), want.size());
    int64_t differ = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < got.height(); ++y) {
        const uchar* a = got.constScanLine(y);
        const uchar* b = want.constScanLine(y);
        if (std::memcmp(a, b, size_t(got.width())) == 0) continue;
        for (int x = 0; x < got.width(); ++x)
            if (a[x] != b[x] && differ++ == 0) first = QPoint(x, y);
    }
    EXPECT_EQ(differ, 0) << "dots differ, the first at " << first.x() << "," << first.y();
}

TEST_F(ScopeSavePrint, ClearEmptiesTheViewAndIsRefusedWhileTheCaptureStreams)
{
    capture_from_drive();
    ASSERT_NO_FATAL_FAILURE(type_title("kept"));
    const QString caption = w->windowTitle();
    for (int i = 0; i < worker()->Get_CH_Count(); ++i) {
        worker()->Get_CH(i)->Max = 5;
        worker()->Get_CH(i)->min = -5;
    }
    ASSERT_TRUE(ui_test::tick_in_view(w->cbKeepSameSize));
    // The tool button clears Max and min too, whatever the tick says.
    ASSERT_NO_FATAL_FAILURE(tool(w->tbClear));
    for (int i = 0; i < worker()->Get_CH_Count(); ++i) {
        const CSCP_CHITEM_II* ch = worker()->Get_CH(i);
        EXPECT_FALSE(ch->Is_Data_Exist()) << i;
        EXPECT_EQ(ch->Max, 32767.0) << i;
        EXPECT_EQ(ch->min, -32768.0) << i;
    }
    EXPECT_EQ(w->windowTitle(), caption);
    EXPECT_EQ(w->edTitle->text(), "kept");

    ASSERT_NO_FATAL_FAILURE(run_stop());
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    QString main, detail;
    prompt.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
    ASSERT_NO_FATAL_FAILURE(tool(w->tbClear));
    ASSERT_NO_FATAL_FAILURE(run_stop());
    EXPECT_EQ(main, "Clear Scope failed!:");
    EXPECT_EQ(detail, "Scope is running!");
}

TEST_F(ScopeSavePrint, ACancelledPrintStillWritesTheTimeLinesAndAHugeViewStaysSmall)
{
    fill({{1, 2, 3}}, 0, 10);
    ASSERT_TRUE(platform::Encode_DateTime(2026, 3, 4, 10, 20, 30, 400, worker()->dtPC_Start));
    ASSERT_TRUE(platform::Encode_DateTime(2026, 3, 4, 10, 20, 36, 5, worker()->dtPC_End));
    worker()->dtPC_TimeBase = 0;
    prompt.expect_print([](QPrinter&) { return false; });
    ui.pane.clear();
    ASSERT_NO_FATAL_FAILURE(tool(w->tbPrinter));
    ASSERT_EQ(ui.pane.size(), 3u);
    const auto after_stamp = [&](size_t i) { return ui.pane[i].substr(ui.pane[i].find("]:") + 2); };
    EXPECT_EQ(after_stamp(0).rfind("start time :2026/3/4 10:20:30.400 (46085.430907", 0), 0u) << ui.pane[0];
    EXPECT_EQ(after_stamp(1).rfind("stop  time :2026/3/4 10:20:36.5 (", 0), 0u) << ui.pane[1];
    EXPECT_EQ(after_stamp(2), "baseX0time :1899/12/30 0:0:0.0 (0.000000)");
    // A printer that cannot begin the job (its file cannot be made): message 62.
    prompt.expect_print([&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString((dir / "no" / "such" / "x.pdf").string()));
        return true;
    });
    ASSERT_NO_FATAL_FAILURE(tool(w->tbPrinter));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Printer Error!"}));
    ui.messages.clear();

    // A million samples of noise on one page: the samples of each device column are one
    // span, so the job holds thousands of segments, not a million.
    std::vector<double> noise(1000000);
    uint32_t x = 1;
    for (double& v : noise) {
        x = x * 1664525u + 1013904223u;
        v = double(x >> 16) / 65536.0 * 100.0;
    }
    fill({noise, {7, 7}}, 0, 100);
    const fs::path pdf = dir / "big.pdf";
    prompt.expect_print([&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(pdf.string()));
        return true;
    });
    ASSERT_NO_FATAL_FAILURE(tool(w->tbPrinter));
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_LT(fs::file_size(pdf), 1024u * 1024u) << fs::file_size(pdf);
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace scope_save_print_test

} // namespace test_scope_save_print
