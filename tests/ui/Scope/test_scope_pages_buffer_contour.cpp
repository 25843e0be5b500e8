// Two option pages of the scope window on an offscreen display, against the simulated Vel
// drive on its streaming serial link: the buffered-capture page, reached as the user
// reaches it (Alt+D shows its tab, then the tab), with what "GO" wrote into P0.069 to
// P0.077 of the drive and the inputs refused before anything is written; and the contour
// page of the contour window, fed two scope files that the independent Python writer made
// (an X and a Y drive on one diagonal motion, the feedback a known distance off the path),
// loaded, trimmed or linked, drawn and saved as the user does, the saved table read back.
#include "Communication/BASE_COMM.h"
#include "Scope/CSCOPE_CONTOUR_WORKER.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Page_Buffer_Contour.h"
#include "Scope/ScopeVel_XY.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/Scope_spec_factory.h"
#include "app/IniCfg.h"
#include "app/Vcl_Radio_Group.h"
#include "device/Device.h"
#include "app/Qt_App_Form_Registry.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
#include "tests/Scope/worker_rig.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/support/Hex_Text.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/Contour_Axis_Files.h"
#include "tests/ui/Scope_Vel_Window_Fixture.h"
#include "tests/ui/Scope_User_Steps.h"
#include "tests/ui/Scope_Window_Data.h"
#include "tests/ui/Test_Log_Folder.h"
#include "tests/ui/Ui_Waits.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace contour_files;
constexpr int kPagesPort = 921;

// The Vel bench without a capture stream: the pages under test run no capture.
class ScopePages : public ui_test::Scope_Vel_Window_Fixture {
protected:
    ScopePages() : Scope_Vel_Window_Fixture(kPagesPort, false) {}
    void Close_Windows() override
    {
        close_scope(w);
        close_scope(contour);
    }

    // The scope window, its hidden tabs shown by Alt+D, then the "Bufferer Scope" tab.
    TTScope_Page_BufferScp_F* open_buffer_page()
    {
        EXPECT_NO_FATAL_FAILURE(open_shown_from_tree());
        if (w.isNull()) return nullptr;
        EXPECT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier));
        EXPECT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tabBufferScp));
        drive.clear_log();
        return w->BufferScp_Page();
    }
    // The contour window from its node in the project tree, its contour page on the
    // "Contour" tab.
    TScope_Page_Contour_F* open_contour_page()
    {
        EXPECT_NO_FATAL_FAILURE(ui_test::Click_Device_Node(dev, "Data Scope", "Scope Contour"));
        contour = TScopeVel_F::Of_Device(&dev, 2);
        if (contour.isNull()) return nullptr;
        // The contour layout puts the X-Y chart frame beside the plot; a window without
        // that layout gets the frame here.
        if (!contour->XY_Chart_Frame()) contour->UI_Show_XY_Chart_Frame(2);
        QApplication::processEvents();
        EXPECT_TRUE(ui_test::choose_sheet(contour->PageControl2, contour->tbsContour));
        // The contour window's set-up reads the channel configuration, which this user
        // folder has none of: that notice is not the page's.
        ui.messages.clear();
        return contour->Contour_Page();
    }

    // A button of one of the contour page's steps, its panel opened by its header first.
    static void in_step(Contour_Step_Panel* step, QWidget* button)
    {
        if (!step->Is_Expanded()) {
            ASSERT_TRUE(ui_test::click_in_view(step->Header()));
        }
        ASSERT_TRUE(ui_test::click_in_view(button));
    }
    static void draw(TScope_Page_Contour_F* page) { in_step(page->CategoryPanel_Step3, page->btDrawContour); }
    int32_t param_on_drive(int index)
    {
        std::lock_guard lk(drive.lock());
        return drive.model().param(1, 0, index);
    }
    // A parameter channel (monitor type [PAR]) on a frame, as the user types it.
    static void choose_parameter(TCH_Frame* f, int group, int index)
    {
        ASSERT_TRUE(ui_test::choose_entry(f->cmbMonType, 3));
        // The row's group and index lie beyond the side panel's width, reached by the panel's
        // sideways scroll bar, which as_user does not drive: set from code.
        f->cmbPara_GID->setEditText(QString::number(group));   // beyond the panel's width, as said
        f->cmbPara_PID->setEditText(QString::number(index));   // as above
    }
    static void pick(QComboBox* box, int n) { ASSERT_TRUE(ui_test::choose_entry(box, n)); }
    size_t writes_taken()
    {
        size_t n = 0;
        for (const auto& r : drive.requests())
            if (worker_rig::write_of(r)) ++n;
        return n;
    }

    QPointer<TScopeVel_F> contour;
};

// ------------------------------------------------------------------ contour window set-up

// A fresh install: the program folder holds what the build laid beside the program, the
// user folder nothing yet. The contour window opened from the tree node takes the shipped
// channel configuration (copied into the user folder) without a word of error.
TEST_F(ScopePages, AContourWindowOnAFreshUserFolderTakesTheShippedChannelConfiguration)
{
    const fs::path rel = fs::path("Data") / "ScopeMonItems" / "MyScopeConfig.csv";
    const fs::path laid = fs::path(VADOZ_BIN_DIR) / rel;
    ASSERT_TRUE(fs::exists(laid)) << "the build lays no " << laid;
    fs::copy_file(laid, prog / rel, fs::copy_options::overwrite_existing);
    testsupport::Temp_Dir user;
    testsupport::Folder_Scope in_user{{.user = user.path()}};

    ASSERT_NO_FATAL_FAILURE(ui_test::Click_Device_Node(dev, "Data Scope", "Scope Contour"));
    contour = TScopeVel_F::Of_Device(&dev, 2);
    ASSERT_FALSE(contour.isNull());
    EXPECT_EQ(contour->windowTitle().toStdString(), "Scope Contour" + dev.Get_Dev_Title_Text());
    EXPECT_EQ(contour->StatusPanel[2]->text(), " (Graph)");   // marked by its activation
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();

    // The user's copy is the shipped file, byte for byte.
    const auto bytes = [](const fs::path& f) {
        std::ifstream in(f, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    ASSERT_TRUE(fs::exists(user.path() / rel));
    EXPECT_EQ(bytes(user.path() / rel), bytes(laid));

    // Position command, feedback and error and the motor speed at 10 kHz, each a 32-bit
    // Normal item with the catalogue's scale; no other channel in use.
    const CSCOPE_WORKER* k = contour->Get_Scope_Worker();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->ScpType, 826);
    const struct {
        int32_t code;
        double scaler;
    } want[] = {{0x1, 1.0}, {0x0, 1.0}, {0x2, 1.0}, {0x7, 0.1}};
    ASSERT_GE(k->Get_CH_Count(), 4);
    for (int32_t i = 0; i < k->Get_CH_Count(); ++i) {
        SCOPED_TRACE(i);
        const CSCP_CHITEM_II* ch = k->Get_CH(i);
        ASSERT_NE(ch, nullptr);
        if (i >= 4) {
            EXPECT_FALSE(ch->Used);
            continue;
        }
        EXPECT_TRUE(ch->Used);
        EXPECT_TRUE(ch->Show);
        EXPECT_EQ(ch->Get_MonType(), SCP_MON_NOR);
        EXPECT_EQ(ch->nMonCmdRaw, want[i].code);
        EXPECT_EQ(ch->m_strDataType, "int32");
        EXPECT_DOUBLE_EQ(ch->Scaler, want[i].scaler);
    }
    contour->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ------------------------------------------------------------------ buffered capture

// A parameter channel's command word for the drive (type [PAR], no axis group): the code
// (group * 256 + index) above 0x20002000.
constexpr uint32_t par_word(int group, int index) { return 0x20002000u + uint32_t(group * 256 + index); }

TEST_F(ScopePages, BufferedGoWritesTheWholeSetUpIntoP0_069ToP0_077)
{
    TTScope_Page_BufferScp_F* page = open_buffer_page();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->CH_Frame_Count(), 4);
    const int pars[4][2] = {{1, 44}, {2, 10}, {3, 5}, {4, 1}};
    for (int n = 0; n < 4; ++n) ASSERT_NO_FATAL_FAILURE(choose_parameter(page->CH_Frame(n), pars[n][0], pars[n][1]));
    ASSERT_NO_FATAL_FAILURE(pick(page->cmbxRate, 1));                  // "20K"
    page->rdgpOperation->Set_ItemIndex(4);    // "<="
    page->radgrpOverMode->Set_ItemIndex(1);   // single
    ASSERT_NO_FATAL_FAILURE(pick(page->cbCH_List, 2));                 // "CH3"
    ASSERT_TRUE(ui_test::type_in_view(page->edComparedVal, "-5"));
    ASSERT_TRUE(ui_test::type_in_view(page->edLastingTime, " 150 "));
    {
        std::lock_guard lk(drive.lock());
        for (int i = 69; i <= 77; ++i) drive.model().set_param(1, 0, i, 0x5A5A5A5A);
    }
    ASSERT_TRUE(ui_test::click_in_view(page->Button1));
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    const uint32_t want[9] = {1 + 2 * 16 + 5 * 256 + 2 * 0x10000, 0x30000052, uint32_t(-5), 0,
                              par_word(1, 44), par_word(2, 10), par_word(3, 5), par_word(4, 1), 150};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(uint32_t(param_on_drive(69 + i)), want[i]) << "P0.0" << 69 + i;

    // A drive that refuses the write: the user is told, and the drive keeps what it had.
    sim::Fault_Spec refuse;
    refuse.kind = sim::Fault::Refuse_Write;
    refuse.code = 4;
    refuse.group = 0;
    refuse.index = 69;
    drive.inject(refuse);
    ASSERT_TRUE(ui_test::type_in_view(page->edLastingTime, "300"));
    ASSERT_TRUE(ui_test::click_in_view(page->Button1));
    drive.clear_faults();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].rfind("Write P.0.69~P0.077 failed! : ", 0), 0u) << ui.messages[0];
    EXPECT_EQ(param_on_drive(77), 150);
}

// What the page cannot read is refused before the drive hears anything.
TEST_F(ScopePages, BufferedGoWritesNothingWhenAFieldCannotBeRead)
{
    TTScope_Page_BufferScp_F* page = open_buffer_page();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* compared;
        const char* lasting;
        const char* detail;   // a part of the shown detail
    };
    const Case cases[] = {
        {"0", "1.5", "1.5"},
        {"0", "abc", "abc"},
        {"4294967296", "2000", "4294967296"},   // beyond 32 bits: no integer
        {"", "2000", "edComparedVal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lasting + std::string("/") + c.compared);
        ASSERT_TRUE(ui_test::type_in_view(page->edComparedVal, c.compared));
        ASSERT_TRUE(ui_test::type_in_view(page->edLastingTime, c.lasting));
        drive.clear_log();
        QString main, detail;
        testsupport::Scripted_Prompt script;
        script.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        ASSERT_TRUE(ui_test::click_in_view(page->Button1));
        EXPECT_TRUE(script.all_answered());
        EXPECT_EQ(main.toStdString(), "Failed to get the settings!");
        EXPECT_TRUE(detail.contains(c.detail)) << detail.toStdString();
        EXPECT_EQ(writes_taken(), 0u);
    }
}

// A 32-bit channel 1 records one value over the pair: item 2 is item 1 whatever frame 2
// shows; the frames stay four, by the same names, through a second refresh and a reopened
// tab; a pair outside the page's frames changes nothing.
TEST_F(ScopePages, BufferedPairsFramesAndRefreshes)
{
    TTScope_Page_BufferScp_F* page = open_buffer_page();
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(choose_parameter(page->CH_Frame(0), 1, 44));
    ASSERT_TRUE(ui_test::click_in_view(page->CH_Frame(0)->cbxCH_32Bit));
    ASSERT_TRUE(page->CH_Frame(0)->Is_32Bit_Checked());
    EXPECT_TRUE(page->CH_Frame(1)->Is_32Bit_Checked());
    // The partner's own choice differs; the record takes channel 1's.
    {
        // The partner's frame is greyed while CH1 records 32 bits: its choice is set from code.
        TCH_Frame* partner = page->CH_Frame(1);
        partner->cmbMonType->setCurrentIndex(3);   // greyed, as said
        emit partner->cmbMonType->activated(3);   // greyed, as said
        partner->cmbPara_GID->setEditText("2");    // greyed, as said
        partner->cmbPara_PID->setEditText("10");   // greyed, as said
    }
    ASSERT_NO_FATAL_FAILURE(choose_parameter(page->CH_Frame(2), 3, 5));
    ASSERT_NO_FATAL_FAILURE(choose_parameter(page->CH_Frame(3), 4, 1));
    ASSERT_TRUE(ui_test::click_in_view(page->Button1));
    EXPECT_EQ(uint32_t(param_on_drive(73)), par_word(1, 44));
    EXPECT_EQ(uint32_t(param_on_drive(74)), par_word(1, 44));
    EXPECT_EQ(uint32_t(param_on_drive(75)), par_word(3, 5));
    EXPECT_EQ(uint32_t(param_on_drive(76)), par_word(4, 1));

    TCH_Frame* const before = page->CH_Frame(0);
    ASSERT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tbProper));
    ASSERT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tabBufferScp));
    EXPECT_EQ(w->BufferScp_Page(), page);
    EXPECT_EQ(page->CH_Frame(0), before);
    ASSERT_TRUE(page->UI_Refresh_CH_Frames());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<TCH_Frame*> frames = page->Panel2->findChildren<TCH_Frame*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(frames.size(), 4);
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(page->CH_Frame(n)->objectName(), QString("CH_UI_%1").arg(n));
        EXPECT_EQ(page->CH_Frame(n)->Layout_Type(), 3);
        EXPECT_EQ(page->CH_Frame(n)->pos(), QPoint(5, n * 31));
    }
    w->Notify_Action(4, 4, 5, 1, 3);
    w->Notify_Action(4, 2, 9, 1, 3);
    EXPECT_FALSE(page->CH_Frame(2)->Is_32Bit_Checked());
}

// ------------------------------------------------------------------ contour

// The saved contour table: one row of numbers per point, after the heading line.
std::vector<std::vector<double>> read_contour_table(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::getline(in, line);
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<double> row;
        std::stringstream s(line.substr(line.find(']') + 2));
        std::string cell;
        while (std::getline(s, cell, ','))
            if (cell.find_first_not_of(' ') != std::string::npos) row.push_back(std::stod(cell));
        rows.push_back(row);
    }
    return rows;
}

constexpr int kHoldX = 200, kHoldY = 500;
constexpr double kBaseX = 1000.0, kBaseY = -3000.0;

class ScopeContourPage : public ScopePages {
protected:
    void SetUp() override
    {
        ScopePages::SetUp();
        if (HasFatalFailure()) return;
        fx = write_axis_file(files.path(), "x", kBaseX, kHoldX, -kAxisOffset);
        fy = write_axis_file(files.path(), "y", kBaseY, kHoldY, kAxisOffset);
    }
    // Both files chosen through the two buttons' dialogs, then "open".
    void load(TScope_Page_Contour_F* page, const std::string& f1, const std::string& f2)
    {
        testsupport::Scripted_Prompt script;
        script.expect_open_file(QString::fromStdString(f1));
        script.expect_open_file(QString::fromStdString(f2));
        ASSERT_TRUE(ui_test::click_in_view(page->btLoad_Scp_For_X));
        ASSERT_TRUE(ui_test::click_in_view(page->btLoad_Scp_For_Y));
        ASSERT_NO_FATAL_FAILURE(in_step(page->CategoryPanel_Step1, page->btnOpenContourFile));
        EXPECT_TRUE(script.all_answered());
    }
    // "save contour" (shown by Alt+D) into a file, read back.
    std::vector<std::vector<double>> save_table(TScope_Page_Contour_F* page)
    {
        EXPECT_TRUE(as_user::press_key(contour, Qt::Key_D, Qt::AltModifier));   // the engineering key
        EXPECT_FALSE(page->btnSaveContourText->isHidden());
        const fs::path out = files.path() / "contour.txt";
        testsupport::Scripted_Prompt script;
        script.expect_save_file(QString::fromStdString(out.string()));
        EXPECT_TRUE(ui_test::click_in_view(page->btnSaveContourText));
        EXPECT_TRUE(script.all_answered());
        return read_contour_table(out.string());
    }
    bool pane_has(const std::string& text)
    {
        for (const std::string& l : ui.pane_lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    testsupport::Temp_Dir files;
    std::string fx, fy;
};

// Load, trim at the first commanded motion of each file, draw with a magnification of
// 99.5 (used as 99), save: the table starts at both files' first moved samples and holds
// the known perpendicular error at every evaluated point.
TEST_F(ScopeContourPage, TrimmedFilesGiveTheKnownErrorInTheSavedTable)
{
    TScope_Page_Contour_F* page = open_contour_page();
    ASSERT_NE(page, nullptr);
    // A stored colour with its top byte set is a colour of its low 24 bits.
    app_ini.WriteInteger("CH_COLOR_CONTOUR", "CH_Color_2", 0x7F00FF00);
    ASSERT_NO_FATAL_FAILURE(load(page, fx, fy));
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    CSCOPE_CONTOUR_WORKER* cw = contour->Get_Contour_Worker();
    ASSERT_EQ(page->Contour_Worker(), cw);
    ASSERT_TRUE(cw->Is_Matched_CH_Found());
    EXPECT_EQ(cw->Get_CH_Index(0, 0), 0);
    EXPECT_EQ(cw->Get_CH_Index(0, 1), 1);
    EXPECT_TRUE(page->CategoryPanel_Step2->Is_Expanded());
    EXPECT_FALSE(page->CategoryPanel_Step1->Is_Expanded());
    CSCOPE_WORKER* sw = contour->Get_Scope_Worker();
    EXPECT_EQ(sw->Get_CH(1)->nColor, 0x00FF00);
    app_ini.WriteInteger("CH_COLOR_CONTOUR", "VCH_Color_1", 0x550000FF);
    page->Load_CH_Colors();
    EXPECT_EQ(sw->Get_VCH(0)->nColor, 0x0000FF);
    // The colours were written back for every channel and virtual channel.
    EXPECT_EQ(app_ini.ReadInteger("CH_COLOR_CONTOUR", "CH_Color_1", -1), sw->Get_CH(0)->nColor);
    EXPECT_EQ(app_ini.ReadInteger("CH_COLOR_CONTOUR", "VCH_Color_2", -1), sw->Get_VCH(1)->nColor);
    // A frame for each channel item of file 1's capture, one row each with its memo, in
    // the "File1 : CH" tab; the window is wide again, the plot beside the panel.
    ASSERT_EQ(contour->CH_Frames().size(), size_t(sw->Get_CH_Count()));
    for (size_t p = 0; p < contour->CH_Frames().size(); ++p) {
        TCH_Frame* f = contour->CH_Frames()[p];
        EXPECT_EQ(f->parentWidget(), contour->ScrollBox_CH_Frame_P1->widget()) << p;
        EXPECT_EQ(f->x(), 0) << p;
        EXPECT_EQ(f->y(), int(p) * f->height()) << p;
    }
    EXPECT_EQ(contour->ScrollBox_CH_Frame_P1->widget()->width(), 1600);
    EXPECT_FALSE(contour->paScreen->isHidden());
    EXPECT_EQ(contour->width(), 1060);
    EXPECT_EQ(contour->VCH_Frames().size(), sw->Get_VCH_Count());
    // Only the position channels the worker found are shown, file 1's among the channels
    // and file 2's among the virtual channels, each frame's tick agreeing.
    for (int32_t n = 0; n < sw->Get_CH_Count(); ++n) {
        SCOPED_TRACE(n);
        const bool found = n == cw->Get_CH_Index(0, 0) || n == cw->Get_CH_Index(0, 1);
        EXPECT_EQ(sw->Get_CH(n)->Show, found);
        EXPECT_EQ(contour->CH_Frames()[size_t(n)]->cbxCH_Show->isChecked(), found);
    }
    ASSERT_GE(cw->Get_CH_Index(1, 0), 0);
    for (uint32_t j = 0; j < sw->Get_VCH_Count(); ++j) {
        SCOPED_TRACE(j);
        const bool found = int32_t(j) == cw->Get_CH_Index(1, 0) || int32_t(j) == cw->Get_CH_Index(1, 1);
        EXPECT_EQ(sw->Get_VCH(int32_t(j))->Show, found);
        EXPECT_EQ(contour->VCH_Frames()[j]->cbxCH_Show->isChecked(), found);
    }

    // Search starts before each file's motion (5 ms = sample 50, 10 ms = sample 100).
    ASSERT_TRUE(ui_test::type_in_view(page->edChartStart_X, "5"));
    ASSERT_TRUE(ui_test::type_in_view(page->edChartStart_Y, "10"));
    ASSERT_TRUE(ui_test::click_in_view(page->btTrimData));
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(page->CategoryPanel_Step3->Is_Expanded());
    EXPECT_EQ(page->edChartStart_X->text(), "0");
    EXPECT_EQ(page->edChartStart_Y->text(), "0");
    const int kept = kAxisSamples - kHoldY;   // both cut to the shorter moving part
    EXPECT_EQ(page->edContour_Draw_End->text(), QString::number((kept - 1) * 0.1, 'g', 15));

    // The contour's colour on the X-Y plot: none before "Draw", its curve after.
    auto contour_pixels = [this] {
        const QImage& img = contour->XY_Chart_Frame()->XY_Image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == 0x008000;
        return n;
    };
    EXPECT_EQ(contour_pixels(), 0);
    ASSERT_TRUE(ui_test::type_in_view(page->edXY_Contour_Enlarge_R, "99.5"));
    ASSERT_NO_FATAL_FAILURE(draw(page));
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(cw->Is_Contour_Ready());
    EXPECT_GT(contour_pixels(), 100);
    EXPECT_TRUE(pane_has("Scope tpype=503.  VCH Scope Type=503"));

    const auto rows = save_table(page);
    ASSERT_EQ(int(rows.size()), kept);
    // Columns: X command, X feedback, Y command, Y feedback, enlarged X, enlarged Y, error.
    EXPECT_EQ(rows[0][0], kBaseX + kAxisSpeed);
    EXPECT_EQ(rows[0][2], kBaseY + kAxisSpeed);
    EXPECT_EQ(rows[0][1], kBaseX + kAxisSpeed - kAxisOffset);
    for (size_t i = 19; i < rows.size(); ++i) ASSERT_NEAR(std::fabs(rows[i][6]), kAxisError, 1e-4) << i;
    // At each evaluated point (one a millisecond, 10 samples) the feedback is moved 99
    // times its offset from the path (not 99.5).
    for (size_t i = 19; i < rows.size(); i += 10) ASSERT_NEAR(std::fabs(rows[i][4] - rows[i][1]), 99 * kAxisOffset, 1e-3) << i;
}

// "Draw" before a trim asks; No links the untrimmed data and fills the range, but draws
// nothing. A missing file and files without position channels are told as the page says.
TEST_F(ScopeContourPage, DrawBeforeTrimAsksAndLoadFailuresAreTold)
{
    TScope_Page_Contour_F* page = open_contour_page();
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(load(page, fx, fy));
    CSCOPE_CONTOUR_WORKER* cw = page->Contour_Worker();
    ASSERT_NE(cw, nullptr);
    {
        testsupport::Scripted_Prompt script;
        script.expect_message(QMessageBox::No);
        ASSERT_NO_FATAL_FAILURE(draw(page));
        EXPECT_TRUE(script.all_answered());
        ASSERT_FALSE(script.seen.empty());
        EXPECT_EQ(script.seen[0].text, "Trim Data?");
    }
    EXPECT_TRUE(cw->Is_Data_Trimmed());
    EXPECT_FALSE(cw->Contour.bCalculated);
    EXPECT_EQ(page->edContour_Draw_End->text(), QString::number((kAxisSamples - 1) * 0.1, 'g', 15));

    // Nothing is loaded while the device's capture runs.
    ui.messages.clear();
    dev.Get_Comm()->Set_Scope_Run(1);
    const int32_t held = cw->XYChart1.pCH_X ? cw->XYChart1.pCH_X->DataQue->nCount.load() : -1;
    ASSERT_NO_FATAL_FAILURE(in_step(page->CategoryPanel_Step1, page->btnOpenContourFile));
    dev.Get_Comm()->Set_Scope_Run(0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "The scope is running: stop it before loading the files!");
    EXPECT_TRUE(cw->Is_Data_Trimmed());
    EXPECT_EQ(cw->XYChart1.pCH_X ? cw->XYChart1.pCH_X->DataQue->nCount.load() : -1, held);

    // File 2 missing: its text, and the loaded state stays.
    ui.messages.clear();
    ASSERT_TRUE(ui_test::type_in_view(page->edXY_Chart_Y_File, QString::fromStdString((files.path() / "none.scp").string())));
    ASSERT_NO_FATAL_FAILURE(in_step(page->CategoryPanel_Step1, page->btnOpenContourFile));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "File 2 : File not Existed ! :");
    EXPECT_TRUE(pane_has("XY Contour! :File 2 : File not Existed ! :"));
    EXPECT_TRUE(cw->Is_Matched_CH_Found());

    // File 2 without position channels (every channel another code).
    std::string json = axis_file_json(kBaseY, kHoldY, kAxisOffset);
    for (size_t at = 0; (at = json.find("\"mon_cmd\":", at)) != std::string::npos; at += 10)
        json.replace(at + 10, 1, "7");
    const fs::path desc = files.path() / "other.json", other = files.path() / "other.scp";
    std::ofstream(desc) << json;
    ASSERT_EQ(testsupport::run_program({"/usr/bin/python3", kScopeFileWriter, "write", desc.string(), other.string()})
                  .exit_code,
              0);
    ui.messages.clear();
    ASSERT_TRUE(ui_test::type_in_view(page->edXY_Chart_Y_File, QString::fromStdString(other.string())));
    ASSERT_NO_FATAL_FAILURE(in_step(page->CategoryPanel_Step1, page->btnOpenContourFile));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0],
              "File2: There are not 'Command Position' and 'Feedback Position' channels in the files!");

    // Skipped instead of trimmed: the range covers file 1 whole, and the Y drive's late
    // start shows as an error other than the one off the common path.
    ui.messages.clear();
    ASSERT_TRUE(ui_test::type_in_view(page->edXY_Chart_Y_File, QString::fromStdString(fy)));
    ASSERT_NO_FATAL_FAILURE(in_step(page->CategoryPanel_Step1, page->btnOpenContourFile));
    ASSERT_TRUE(cw->Is_Matched_CH_Found());
    EXPECT_FALSE(cw->Is_Data_Trimmed());
    ASSERT_TRUE(ui_test::click_in_view(page->btnSkipStep2));
    EXPECT_TRUE(page->CategoryPanel_Step3->Is_Expanded());
    EXPECT_EQ(page->edContour_Draw_End->text(), QString::number((kAxisSamples - 1) * 0.1, 'g', 15));
    ASSERT_NO_FATAL_FAILURE(draw(page));
    ASSERT_TRUE(ui.messages.empty()) << ui.messages.front();
    ASSERT_TRUE(cw->Is_Contour_Ready());
    bool off = false;
    for (int i = 19; i < cw->Contour.nPointCount; ++i) off = off || std::fabs(std::fabs(cw->Contour.Ec_sim[i]) - kAxisError) > 1;
    EXPECT_TRUE(off);
}

// The plot's trim items write the cursor time into one file's start box and keep step 2
// open; a cursor text that is no number is shown and writes nothing.
TEST_F(ScopeContourPage, TrimItemsTakeTheCursorTimeIntoOneBox)
{
    TScope_Page_Contour_F* page = open_contour_page();
    ASSERT_NE(page, nullptr);
    // The plot shows once both files are loaded; the person opens step 1 again, which
    // folds step 2.
    ASSERT_NO_FATAL_FAILURE(load(page, fx, fy));
    ASSERT_TRUE(ui_test::click_in_view(page->CategoryPanel_Step1->Header()));
    ASSERT_FALSE(page->CategoryPanel_Step2->Is_Expanded());
    ui.messages.clear();
    const QPoint at = contour->imgScope->rect().center();
    contour->stTime->setText(" 12.5 ");   // the cursor time the plot shows: no person writes it
    ASSERT_TRUE(as_user::context_menu(contour->imgScope, at, "Set as start time for File2"));
    EXPECT_EQ(page->edChartStart_Y->text(), "12.5");
    EXPECT_EQ(page->edChartStart_X->text(), "0");
    EXPECT_TRUE(page->CategoryPanel_Step2->Is_Expanded());
    contour->stTime->setText("7");   // as above
    ASSERT_TRUE(as_user::context_menu(contour->imgScope, at, "Set as start time for File1"));
    EXPECT_EQ(page->edChartStart_X->text(), "7");
    EXPECT_EQ(page->edChartStart_Y->text(), "12.5");

    contour->stTime->setText(".....");   // as above
    testsupport::Scripted_Prompt script;
    script.expect_message(QMessageBox::Ok);
    ASSERT_TRUE(as_user::context_menu(contour->imgScope, at, "Set as start time for File1"));
    EXPECT_TRUE(script.all_answered());
    EXPECT_EQ(page->edChartStart_X->text(), "7");
}

} // namespace
