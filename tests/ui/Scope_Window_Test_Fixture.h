// The scope window tests' shared bench: the Vel drive on its streaming serial link under
// the scope window fixture, opened from the tree, with the helpers the tests read the
// drive's log and the plot by. Each test file of the window includes it.
#pragma once
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "Scope/CSCOPE_MANAGER.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Page_Buffer_Contour.h"
#include "Scope/ScopeVel_Pages.h"
#include "Scope/ScopeVel_XY.h"
#include "app/Vcl_Timer.h"
#include "app/Vcl_Radio_Group.h"
#include "Scope/Scope_HLT_ScopeConfig.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/Scope_graph_scope.h"
#include "Scope/Scope_spec.h"
#include "Scope/Scope_spec_factory.h"
#include "Scope/Scopemonitems.h"
#include "Scope/TBallBar_F.h"
#include "app/ErrMsg.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/IniCfg.h"
#include "device/Device.h"
#include "app/Qt_App_Form_Registry.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/Qt_Message_Target.h"
#include "platform/SerialPort.h"
#include "tests/Scope/worker_rig.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/sim/Sim_Tcp_Drive.h"
#include "tests/sim/Sim_Scope_Stream.h"
#include "tests/support/Offset_Clock.h"
#include "tests/support/Py_Server.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Temp_Dir.h"
#include "tests/support/Test_Folders.h"
#include "tests/ui/Test_Log_Folder.h"
#include "tests/ui/Ui_Waits.h"
#include "tests/ui/Work_Area_Steps.h"
#include "tests/ui/Scope_Vel_Window_Fixture.h"
#include "tests/ui/Scope_User_Steps.h"
#include "tests/ui/Scope_Window_Data.h"
#include "tests/ui/support/As_User.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QColorDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace scope_window_test {

namespace fs = std::filesystem;
inline constexpr int kPort = 974;
inline constexpr uint32_t TEAL = 0x808000;

inline fs::path source_dir()
{
    const char* src = std::getenv("VADOZ_SOURCE_DIR");
    return src && *src ? fs::path(src) : fs::path(VADOZ_SOURCE_DIR);
}

// The plot's host as a test plays it: the window's worker, nothing else.
class Plot_Host : public IScope_UI_Form_Class {
public:
    CSCOPE_WORKER* worker = nullptr;
    CSCOPE_WORKER* Get_Scope_Worker() override { return worker; }
    void UI_Show_Progress(int32_t) override {}
    void UI_Show_CH_Values(int32_t) override {}
    CSCOPE_WORKER* Get_MDS_Scope_Worker(int32_t) override { return nullptr; }
    void UI_Reserved() override {}
    CSCOPE_CONTOUR_WORKER* Get_Contour_Worker() override { return nullptr; }
    IScope_XY_Chart_Frame* Get_XY_Chart_Frame() override { return nullptr; }
    IScope_XY_Set_UI_Frame* Get_XY_Set_UI_Frame(int32_t) override { return nullptr; }
    int32_t Get_XY_Chart_Color(int32_t) override { return 0xFFFFFF; }
};

// The whole redraw's steps run on a plot of its own with the window's worker, size and
// colours (grid lines on).
inline QImage redraw_alone(CSCOPE_WORKER* worker, QSize size, int32_t bk, int32_t img, int32_t grid)
{
    Plot_Host host;
    host.worker = worker;
    Scope_Qt_Canvas image;
    image.Set_Size(size.width(), size.height());
    CSCOPE_GRAPH_SCOPE g;
    g.Attach(&host);
    g.pImage = &image;
    g.clrBK = bk;
    g.clrIMG = img;
    g.clrGrid = grid;
    g.Do_Resize();
    g.ClearCanvas();
    worker->Calc_Draw_Range(g.SCRLOC.L, g.SCRLOC.T, g.SCRLOC.R, g.SCRLOC.B);
    g.DrawBackGridLine();
    g.DrawDSPData_VCH();
    g.DrawDSPData_StdContinue_modify_By_ScopeWorker(worker);
    g.DrawTimeScale({0, 0});
    g.DrawMaxMinScale({0, 0});
    g.Draw_Zero_Line();
    g.Save_Background();
    g.Draw_CH_Marker();
    return image.Image();
}

class ScopeWindow : public ui_test::Scope_Vel_Window_Fixture {
protected:
    ScopeWindow() : Scope_Vel_Window_Fixture(kPort) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Scope_Vel_Window_Fixture::SetUp());
        ASSERT_EQ(dev.Scp_Spec_TypeID, 4);
    }

    // Opened as a person opens it, by the device's scope node in the project tree.
    void open()
    {
        ASSERT_NO_FATAL_FAILURE(open_shown_from_tree());
        drive.clear_log();
    }
    // The window's engineering key, Alt+D, which shows its hidden tabs and sheets.
    void engineering_key() { ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier)); }
    TCH_Frame* frame(int i) const { return w->CH_Frames().at(size_t(i)); }
    // Picks the n-th entry of a list (a frame's item list, the rate list) as a person
    // does: the list opened and the entry clicked, its page opened first.
    static void pick(QComboBox* box, int n) { ASSERT_TRUE(ui_test::choose_entry(box, n)); }

    // Every write the drive took since the log was cleared, as (register, value).
    std::vector<std::pair<int, int32_t>> writes()
    {
        std::vector<std::pair<int, int32_t>> out;
        for (const auto& r : drive.requests())
            if (const auto x = worker_rig::write_of(r)) out.emplace_back(x->reg, x->value);
        return out;
    }
    int reg_of(int group, int index) const { return dev.Get_Para_Addr(0, group, index).reg; }
    // The writes of a capture's start: the eight selectors and P3.008 (the identity reads
    // before them write the command register).
    std::vector<std::pair<int, int32_t>> scope_writes()
    {
        const std::vector<int> regs = {reg_of(0, 4),  reg_of(0, 6),  reg_of(0, 5),  reg_of(0, 7), reg_of(0, 65),
                                       reg_of(0, 67), reg_of(0, 66), reg_of(0, 68), reg_of(3, 8)};
        std::vector<std::pair<int, int32_t>> out;
        for (const auto& x : writes())
            if (std::find(regs.begin(), regs.end(), x.first) != regs.end()) out.push_back(x);
        return out;
    }

    // Runs the event loop until the window has taken n samples per channel (a safety net
    // of some seconds, never a measured time).
    bool wait_samples(int n)
    {
        for (int k = 0; k < 2000; ++k) {
            QApplication::processEvents();
            if (w->Got_Data_Size() >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Pixels of the plot area in a colour (0x00BBGGRR).
    int count_color(const QImage& img, int32_t c) const
    {
        const QRgb want = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) ++n;
        return n;
    }

    // A test's moved-on clock, when it takes one: the link's thread reads it until the link
    // is freed, which tear-down does before the fixture's members go.
    std::optional<testsupport::Offset_Clock> clock;
};

} // namespace scope_window_test
