// The scope window's channel colours and show flags on an offscreen display, opened through
// the device's tree node against the simulated Vel drive on its streaming serial link: the
// frames kept in step with their own channels (also in the used-channel list), the colour
// list of the settings file, the plot's "All CH"/"All VCH" commands, the default colours
// button, "Enable Arithmetic" and the contour channel selection.
#include "Communication/BASE_COMM.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/ScopeVel.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/Scope_spec.h"
#include "Scope/Scope_spec_factory.h"
#include "app/IniCfg.h"
#include "device/Device.h"
#include "app/Qt_App_Form_Registry.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/SerialPort.h"
#include "tests/Scope/worker_rig.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/sim/Sim_Drive.h"
#include "tests/sim/Sim_Profiles.h"
#include "tests/sim/Sim_Serial_Scope.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/Test_Log_Folder.h"
#include "tests/ui/Scope_Vel_Window_Fixture.h"
#include "tests/ui/Scope_Window_Data.h"
#include "tests/ui/Scope_User_Steps.h"
#include "tests/ui/support/As_User.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_scope_plot_tools {

namespace {

namespace fs = std::filesystem;
constexpr int kPort = 975;

fs::path source_dir()
{
    const char* src = std::getenv("VADOZ_SOURCE_DIR");
    return src && *src ? fs::path(src) : fs::path(VADOZ_SOURCE_DIR);
}

class ScopePlotTools : public ui_test::Scope_Vel_Window_Fixture {
protected:
    ScopePlotTools() : Scope_Vel_Window_Fixture(kPort) {}
    void TearDown() override
    {
        IniCfg::pAppIni = &app_ini;
        Scope_Vel_Window_Fixture::TearDown();
    }

    void open()
    {
        ASSERT_NO_FATAL_FAILURE(open_shown_from_tree());
        k = w->Get_Scope_Worker();
        ASSERT_EQ(k->Get_CH_Count(), 8);
    }
    // Channels 0, 1, 5 and 6 used: the used-channel list puts channel 5 at place 2.
    void used_list()
    {
        for (int i = 0; i < 8; ++i) k->Get_CH(i)->Used = i == 0 || i == 1 || i == 5 || i == 6;
        ASSERT_TRUE(w->UI_Show_CH_Frame_List({0, 1, 2, 3, 4, 5, 6, 7}));
        ASSERT_EQ(w->CH_Frames().size(), 4u);
        ASSERT_EQ(w->CH_Frames()[2]->Get_CH_Index(), 5);
    }
    TCH_Frame* frame_of(int ch) const
    {
        for (TCH_Frame* f : w->CH_Frames())
            if (f->Get_CH_Index() == ch) return f;
        return nullptr;
    }
    QAction* menu_item(const char* name) const
    {
        for (QAction* a : w->popmuScope->actions())
            if (a->objectName() == name) return a;
        return nullptr;
    }
    // The plot's pop-up menu item of that name, chosen with a right click on the plot.
    void choose_in_menu(const char* name, QPoint at = QPoint(-1, -1))
    {
        QAction* a = menu_item(name);
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(as_user::context_menu(w->imgScope, at.x() < 0 ? mid() : at, as_user::plain(a->text())));
    }
    void run_stop() { ASSERT_TRUE(ui_test::click_in_view(w->bbRun)); }
    // "Enable Arithmetic", on the sheet the engineering key Alt+D shows.
    void arithmetic()
    {
        ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier));
        ASSERT_TRUE(ui_test::click_in_view(w->Button2));
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { ASSERT_TRUE(as_user::press_key(w, k, m)); }
    // A new plot background: a later whole redraw fills the plot with it.
    void set_background(int32_t c)
    {
        w->paBKclr->setProperty("color", c);
        w->Apply_Panel_Color(w->paBKclr);
    }
    bool redrawn_in(int32_t c) const
    {
        const QImage& img = w->Plot_Image();
        const QRgb want = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) ++n;
        return n > 1000;
    }
    bool wait_samples(int n)
    {
        for (int i = 0; i < 2000; ++i) {
            QApplication::processEvents();
            if (w->Got_Data_Size() >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    CSCOPE_WORKER* k = nullptr;

    // A capture from the drive: run, some samples, stop; the whole capture in view.
    void capture()
    {
        ASSERT_NO_FATAL_FAILURE(run_stop());
        ASSERT_TRUE(dev.Is_Comm_Scope_Running());
        ASSERT_TRUE(wait_samples(1500));
        ASSERT_NO_FATAL_FAILURE(run_stop());
        ASSERT_FALSE(dev.Is_Comm_Scope_Running());
        ASSERT_TRUE(k->Is_CH_Data_Exist());
        ASSERT_TRUE(ui_test::click_tool(w->ToolBar1, w->tbShowALL));
    }
    struct View {
        int32_t start, end;
        double max, min;
        bool operator==(const View&) const = default;
    };
    View view() const
    {
        const CSCP_CHITEM_II& ch = *k->Get_CH(0);
        return {ch.start, ch.end, ch.Max, ch.min};
    }
    QPoint mid() const { return {w->imgScope->width() / 2, w->imgScope->height() / 2}; }
    void move(QPoint p) { ASSERT_TRUE(as_user::hover(w->imgScope, p)); }
    void click_at(QPoint p)
    {
        ASSERT_NO_FATAL_FAILURE(move(p));
        ASSERT_TRUE(as_user::click(w->imgScope, p));
    }
    // Press, drag, release.
    void drag(QPoint from, QPoint to) { ASSERT_TRUE(as_user::drag(w->imgScope, from, to)); }
    void double_click(QPoint p) { ASSERT_TRUE(as_user::double_click(w->imgScope, p)); }
};

// Colours set, applied from the colour list and copied back from the items always reach the
// frame bound to the channel and that channel's item, in the used-channel list too.
TEST_F(ScopePlotTools, ColoursReachTheFrameOfTheirOwnChannel)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(used_list());
    const int used[4] = {0, 1, 5, 6};

    // An index without a frame changes nothing; channel 5's frame is at place 2.
    std::vector<int32_t> before;
    for (int i = 0; i < 8; ++i) before.push_back(k->Get_CH(i)->nColor);
    for (int32_t bad : {-1, 2, 8}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(w->UI_Set_CH_Color(bad, 0x123456));
        for (int i = 0; i < 8; ++i) EXPECT_EQ(k->Get_CH(i)->nColor, before[size_t(i)]) << i;
    }
    EXPECT_TRUE(w->UI_Set_CH_Color(5, 0x123456));
    EXPECT_EQ(frame_of(5)->CH_Color(), 0x123456);
    EXPECT_EQ(k->Get_CH(5)->nColor, 0x123456);
    EXPECT_EQ(k->Get_CH(2)->nColor, before[2]);

    // Colour set 1: keys 8 + channel; missing keys white; no settings file green.
    for (int i = 0; i < 8; ++i) app_ini.WriteInteger("ColorList", std::to_string(8 + i), 0x010100 * (i + 1));
    struct Case {
        const char* what;
        bool keys, ini;
    };
    for (const Case c : {Case{"keys 8 to 15", true, true}, Case{"keys missing", false, true},
                         Case{"no settings file", false, false}}) {
        SCOPED_TRACE(c.what);
        if (!c.keys)
            for (int i = 0; i < 16; ++i) app_ini.DeleteKey("ColorList", std::to_string(i));
        IniCfg::pAppIni = c.ini ? &app_ini : nullptr;
        EXPECT_TRUE(w->UI_Apply_Device_CH_Colors(1));
        IniCfg::pAppIni = &app_ini;
        for (const int ch : used) {
            const int32_t want = c.keys ? 0x010100 * (ch + 1) : c.ini ? 0xFFFFFF : 0x00FF00;
            EXPECT_EQ(frame_of(ch)->CH_Color(), want) << ch;
            EXPECT_EQ(k->Get_CH(ch)->nColor, want) << ch;
        }
    }

    // A colour chosen on a frame copies every item's colour to its own frame.
    for (const int ch : used) k->Get_CH(ch)->nColor = 0x000100 * (ch + 10);
    testsupport::Scripted_Prompt script;
    script.expect_dialog("ColorDialog1", [](QDialog& d) {
        static_cast<QColorDialog&>(d).setCurrentColor(QColor(0, 0, 255));
        d.accept();
    });
    ASSERT_TRUE(ui_test::click_in_view(frame_of(0)->palCH_Color));
    EXPECT_TRUE(script.all_answered());
    EXPECT_EQ(k->Get_CH(0)->nColor, 0xFF0000);
    for (const int ch : {1, 5, 6}) {
        EXPECT_EQ(frame_of(ch)->CH_Color(), 0x000100 * (ch + 10)) << ch;
        EXPECT_EQ(k->Get_CH(ch)->nColor, 0x000100 * (ch + 10)) << ch;
    }
}

// "set all CH as default color" gives each channel frame the colour-list entry of its own
// channel; the shipped list starts with the built-in colours.
TEST_F(ScopePlotTools, TheDefaultColourButtonTakesTheListEntryOfEachChannel)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(used_list());
    for (int i = 0; i < 8; ++i) app_ini.WriteInteger("ColorList", std::to_string(i), 0x202020 + i);
    for (TCH_Frame* f : w->CH_Frames()) f->UI_Set_CH_Color(0x0A0B0C);
    k->Get_CH(2)->nColor = 0x0A0B0C;
    ASSERT_TRUE(ui_test::click_in_view(w->bbtnSetCH_Def_Color));
    for (const int ch : {0, 1, 5, 6}) {
        EXPECT_EQ(frame_of(ch)->CH_Color(), 0x202020 + ch) << ch;
        EXPECT_EQ(k->Get_CH(ch)->nColor, 0x202020 + ch) << ch;
    }
    EXPECT_EQ(k->Get_CH(2)->nColor, 0x0A0B0C) << "a channel without a frame keeps its colour";

    platform::IniFile shipped{source_dir() / "data" / "APP.ini"};
    std::vector<int32_t> client;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(uint32_t(shipped.ReadInteger("ColorList", std::to_string(i), -1)), Get_Default_CH_Color(i)) << i;
        client.push_back(shipped.ReadInteger("ColorList", std::to_string(8 + i), -1));
    }
    for (int i = 0; i < 8; ++i) {
        EXPECT_NE(client[size_t(i)], -1) << i;
        for (int j = 0; j < 8; ++j) EXPECT_NE(uint32_t(client[size_t(i)]), Get_Default_CH_Color(j)) << i << " " << j;
    }
}

// The pop-up menu's show commands: every item and frame follows, the plot is redrawn; a
// frame's own tick copies the items' flags to every frame.
TEST_F(ScopePlotTools, ShowCommandsSetItemsAndFramesAndRedraw)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(used_list());
    ASSERT_NE(menu_item("muAll_CH_Show"), nullptr);
    int32_t bk = 0x0000F0;
    for (const bool flag : {false, true, false}) {
        SCOPED_TRACE(flag);
        set_background(++bk);
        ASSERT_NO_FATAL_FAILURE(choose_in_menu(flag ? "muAll_CH_Show" : "muAll_CH_Not_Show"));
        for (int i = 0; i < 8; ++i) EXPECT_EQ(k->Get_CH(i)->Show, flag) << i;
        for (TCH_Frame* f : w->CH_Frames()) EXPECT_EQ(f->cbxCH_Show->isChecked(), flag) << f->Get_CH_Index();
        EXPECT_TRUE(redrawn_in(bk));
    }
    // No virtual channel: nothing to change, the plot is still redrawn.
    ASSERT_EQ(k->Get_VCH_Count(), 0u);
    set_background(++bk);
    // The menu hides that item without virtual channels: a person cannot choose it.
    menu_item("muAll_VCH_Not_Show")->trigger();   // the command itself, as the item would give it
    EXPECT_TRUE(redrawn_in(bk));

    // CH6's item shown from outside; ticking CH1's box shows it on CH6's frame too.
    k->Get_CH(5)->Show = true;
    ASSERT_TRUE(ui_test::click_in_view(frame_of(0)->cbxCH_Show));
    EXPECT_TRUE(k->Get_CH(0)->Show);
    EXPECT_TRUE(frame_of(5)->cbxCH_Show->isChecked());
    EXPECT_FALSE(frame_of(6)->cbxCH_Show->isChecked());
}

// "Enable Arithmetic" off-line converts a bit field and a formula into two virtual channels
// with their frames; while a capture runs the conversion fails and the frames stay.
TEST_F(ScopePlotTools, EnableArithmeticMakesTwoVirtualChannelsOrReportsTheFailure)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(arithmetic());
    auto pane = ui.pane_lines();
    ASSERT_GE(pane.size(), 2u);
    EXPECT_NE(pane[pane.size() - 2].find("cost time="), std::string::npos);
    EXPECT_NE(pane.back().find("OK! ConvertDataToVCH()"), std::string::npos);
    ASSERT_EQ(k->Get_VCH_Count(), 2u);
    EXPECT_EQ(k->Get_VCH(0)->asChName, "CH[2] Bit0~Bit3");
    EXPECT_EQ(k->Get_VCH(1)->asChName, "CH1*1000+300");
    EXPECT_NE(k->Get_VCH(0)->nColor, k->Get_VCH(1)->nColor);
    ASSERT_EQ(w->VCH_Frames().size(), 2u);
    EXPECT_EQ(w->VCH_Frames()[1]->CH_Color(), k->Get_VCH(1)->nColor);

    // "All VCH don't show" and back: items and ticks follow.
    for (const bool flag : {false, true}) {
        ASSERT_NO_FATAL_FAILURE(choose_in_menu(flag ? "muAll_VCH_Show" : "muAll_VCH_Not_Show"));
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(k->Get_VCH(j)->Show, flag) << j;
            EXPECT_EQ(w->VCH_Frames()[size_t(j)]->cbxCH_Show->isChecked(), flag) << j;
        }
    }

    const std::vector<TCH_Frame*> frames = w->VCH_Frames();
    ASSERT_NO_FATAL_FAILURE(run_stop());
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    ASSERT_TRUE(wait_samples(50));
    const size_t lines = ui.pane_lines().size();
    ASSERT_NO_FATAL_FAILURE(arithmetic());
    pane = ui.pane_lines();
    ASSERT_EQ(pane.size(), lines + 2);
    EXPECT_NE(pane[lines].find("cost time="), std::string::npos);
    EXPECT_NE(pane[lines + 1].find("Error! ConvertDataToVCH()"), std::string::npos);
    EXPECT_EQ(w->VCH_Frames(), frames);
    ASSERT_NO_FATAL_FAILURE(run_stop());
}

// The selection of single channels and the contour selection set items and ticks quietly
// (no redraw); indices without a channel change nothing; without an X-Y chart frame the
// contour selection hides every channel and virtual channel.
TEST_F(ScopePlotTools, SelectionSetsItemsAndTicksQuietly)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(arithmetic());
    ASSERT_EQ(k->Get_VCH_Count(), 2u);
    ASSERT_NO_FATAL_FAILURE(used_list());
    ASSERT_NO_FATAL_FAILURE(choose_in_menu("muAll_CH_Show"));
    ASSERT_NO_FATAL_FAILURE(choose_in_menu("muAll_VCH_Show"));
    const int32_t bk = 0x0000E0;
    set_background(bk);

    struct Case {
        int32_t n;
        bool changes;
    };
    for (const Case c : {Case{5, true}, Case{-2, true}, Case{8, false}, Case{-3, false}, Case{2, true}}) {
        SCOPED_TRACE(c.n);
        w->UI_Make_CH_Selected(c.n, false);
        if (c.n >= 0 && c.n < 8) {
            EXPECT_FALSE(k->Get_CH(c.n)->Show);
            if (TCH_Frame* f = frame_of(c.n)) {
                EXPECT_FALSE(f->cbxCH_Show->isChecked());
            }
        } else if (c.n < 0 && -(c.n + 1) < 2) {
            EXPECT_FALSE(k->Get_VCH(-(c.n + 1))->Show);
            EXPECT_FALSE(w->VCH_Frames()[size_t(-(c.n + 1))]->cbxCH_Show->isChecked());
        }
    }
    int shown = 0;
    for (int i = 0; i < 8; ++i) shown += k->Get_CH(i)->Show;
    EXPECT_EQ(shown, 6);
    EXPECT_TRUE(k->Get_VCH(0)->Show);
    EXPECT_TRUE(w->VCH_Frames()[0]->cbxCH_Show->isChecked());

    w->UI_Make_CH_Selected_By_Contour_Worker();
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(k->Get_CH(i)->Show) << i;
    for (TCH_Frame* f : w->CH_Frames()) EXPECT_FALSE(f->cbxCH_Show->isChecked()) << f->Get_CH_Index();
    for (int j = 0; j < 2; ++j) {
        EXPECT_FALSE(k->Get_VCH(j)->Show) << j;
        EXPECT_FALSE(w->VCH_Frames()[size_t(j)]->cbxCH_Show->isChecked()) << j;
    }
    EXPECT_FALSE(redrawn_in(bk)) << "the selection itself does not redraw";
}

// On a capture from the drive: a press and release within 12 pixels both ways is a click
// that moves the base line to the cursor; 13 pixels either way zooms to the band.
TEST_F(ScopePlotTools, TwelvePixelsIsAClickThirteenZooms)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(capture());
    const View all = view();
    struct Case {
        int dx, dy;
        bool zooms;
    };
    for (const Case c : {Case{12, 12, false}, Case{-12, 0, false}, Case{13, 0, true}, Case{0, -13, true}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        ASSERT_TRUE(ui_test::click_tool(w->ToolBar1, w->tbShowALL));
        ASSERT_EQ(view(), all);
        const QPoint from = mid() + QPoint(-40, 0);
        drag(from, from + QPoint(c.dx, c.dy));
        if (c.zooms) {
            EXPECT_NE(view(), all);
        } else {
            EXPECT_EQ(view(), all);
            EXPECT_EQ(k->Get_CH(0)->nBaseIndex, k->Get_CH(0)->nCurIndex);
        }
    }
}

// A double-click zooms about the press point and leaves the base line where the click
// before it put it; the interval and frequency read the base line and the cursor.
TEST_F(ScopePlotTools, DoubleClickKeepsTheBaseLineAndTheReadOutFollowsTheCursor)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(capture());
    CSCP_CHITEM_II& ch = *k->Get_CH(0);
    const QPoint a = mid() + QPoint(-60, 0), b = mid() + QPoint(50, 0);
    click_at(a);
    const int32_t base = ch.nBaseIndex;
    move(b);
    ASSERT_NE(ch.nCurIndex, base);
    const double ms = double(ch.nCurIndex - base) * ch.dHZ_Tms;
    char want[64];
    std::snprintf(want, sizeof want, "%8.03f", ms);
    EXPECT_EQ(w->stInterval->text().toStdString(), want);
    std::snprintf(want, sizeof want, "%8.03f", 1000.0 / ms);
    EXPECT_EQ(w->stFrequency->text().toStdString(), want);
    EXPECT_FALSE(w->stTime->text().isEmpty());
    // With no channel shown the interval and frequency keep what they read.
    {
        const QString interval = w->stInterval->text(), frequency = w->stFrequency->text();
        ASSERT_NO_FATAL_FAILURE(choose_in_menu("muAll_CH_Not_Show", b));
        move(b + QPoint(7, 0));
        EXPECT_EQ(w->stInterval->text(), interval);
        EXPECT_EQ(w->stFrequency->text(), frequency);
        ASSERT_NO_FATAL_FAILURE(choose_in_menu("muAll_CH_Show", b));
    }

    // Counted in samples.
    ASSERT_TRUE(ui_test::tick_in_view(w->cbShowInPoint, true));
    move(b + QPoint(1, 0));
    std::snprintf(want, sizeof want, "%8.03f", double(ch.nCurIndex - base));
    EXPECT_EQ(w->stInterval->text().toStdString(), want);
    // The cursor on the base line: no frequency.
    move(a);
    EXPECT_EQ(w->stInterval->text().trimmed(), "0.000");
    EXPECT_EQ(w->stFrequency->text(), ".....");
    ASSERT_TRUE(ui_test::tick_in_view(w->cbShowInPoint, false));

    const View before = view();
    move(b);
    double_click(b);
    // About the press point: the value range doubles (the time range is already whole).
    EXPECT_NEAR(view().max - view().min, 2 * (before.max - before.min), 1e-6 * (before.max - before.min));
    EXPECT_EQ(ch.nBaseIndex, base);
    // The next single click moves the base line again.
    click_at(b + QPoint(20, 0));
    EXPECT_NE(ch.nBaseIndex, base);
}

// The tool bar's keys on a held capture: F5 narrows the view, F6 widens it, the shifts move
// it, F7 goes back one recorded view.
TEST_F(ScopePlotTools, FunctionKeysZoomShiftAndGoBack)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(capture());
    const View all = view();
    key(Qt::Key_F5);
    const View in = view();
    EXPECT_LT(in.end - in.start, all.end - all.start);
    key(Qt::Key_F7);
    // The history keeps whole numbers of the value range.
    EXPECT_EQ(std::make_pair(view().start, view().end), std::make_pair(all.start, all.end)) << "back";
    EXPECT_NEAR(view().max, all.max, 1.0);
    key(Qt::Key_F5);
    key(Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_NE(view().start, in.start) << "shift left";
    EXPECT_EQ(view().end - view().start, in.end - in.start);
    const View left = view();
    key(Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_NE(view().start, left.start) << "shift right";
    const View right = view();
    key(Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_NE(std::make_pair(view().max, view().min), std::make_pair(right.max, right.min)) << "shift up";
    const View up = view();
    key(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_NE(std::make_pair(view().max, view().min), std::make_pair(up.max, up.min)) << "shift down";
    key(Qt::Key_F6);
    EXPECT_GT(view().end - view().start, in.end - in.start);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
}

// While the capture streams, the mouse and the navigation keys change nothing; the status
// bar still shows the mouse position.
TEST_F(ScopePlotTools, NavigationIsInertWhileTheCaptureStreams)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(capture());
    ASSERT_NO_FATAL_FAILURE(run_stop());
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    ASSERT_TRUE(wait_samples(w->Got_Data_Size() + 200));
    const uint32_t records = k->nViewRecNext;
    const int32_t base = k->Get_CH(0)->nBaseIndex;
    const QPoint p = mid();
    drag(p, p + QPoint(60, 40));
    click_at(p + QPoint(-30, 0));
    double_click(p);
    for (const auto& [key, mod] : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
             {Qt::Key_F5, {}}, {Qt::Key_F6, {}}, {Qt::Key_F5, Qt::ShiftModifier}, {Qt::Key_F8, Qt::ShiftModifier}})
        ASSERT_NO_FATAL_FAILURE(this->key(key, mod));
    EXPECT_EQ(k->nViewRecNext, records);
    EXPECT_EQ(k->Get_CH(0)->nBaseIndex, base);
    move(p + QPoint(3, 4));
    EXPECT_TRUE(w->StatusPanel[1]->text().startsWith(QString("%1, %2, L=").arg(p.x() + 3).arg(p.y() + 4)))
        << w->StatusPanel[1]->text().toStdString();
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_NO_FATAL_FAILURE(run_stop());
}

// A right click on the plot opens its menu: the "All VCH" items only with virtual
// channels, the trim items only in the contour window, on every opening.
TEST_F(ScopePlotTools, ThePopUpMenuOffersWhatTheWindowHolds)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // Opens the menu, and lets the test read it before Escape closes it.
    auto right_click = [](TScopeVel_F* win, const std::function<void()>& read) {
        QMenu* m = as_user::right_click(win->imgScope, QPoint(50, 50));
        if (m != win->popmuScope) return false;
        read();
        as_user::press_key(win, Qt::Key_Escape);
        return !win->popmuScope->isVisible();
    };
    auto visible = [](TScopeVel_F* win, const char* name) {
        for (QAction* a : win->popmuScope->actions())
            if (a->objectName() == name) return a->isVisible();
        ADD_FAILURE() << name;
        return false;
    };
    ASSERT_TRUE(right_click(w, [&] {
        for (const char* n : {"muAll_VCH_Show", "muAll_VCH_Not_Show", "muSetStartOfF1", "muSetStartOfF2"})
            EXPECT_FALSE(visible(w, n)) << n;
        for (const char* n : {"muAll_CH_Show", "muAll_CH_Not_Show"}) EXPECT_TRUE(visible(w, n)) << n;
    }));
    ASSERT_NO_FATAL_FAILURE(arithmetic());
    ASSERT_GT(k->Get_VCH_Count(), 0u);
    ASSERT_TRUE(right_click(w, [&] {
        EXPECT_TRUE(visible(w, "muAll_VCH_Show"));
        EXPECT_TRUE(visible(w, "muAll_VCH_Not_Show"));
        EXPECT_FALSE(visible(w, "muSetStartOfF1"));
    }));

    ASSERT_NO_FATAL_FAILURE(ui_test::Click_Device_Node(dev, "Data Scope", "Scope Contour"));
    QPointer<TScopeVel_F> contour = TScopeVel_F::Of_Device(&dev, 2);
    ASSERT_FALSE(contour.isNull());
    contour->UI_Set_Compact_Layout(false);   // as its two files loaded leave it: the plot beside the panel
    QApplication::processEvents();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(right_click(contour, [&] {
            EXPECT_TRUE(visible(contour, "muSetStartOfF1"));
            EXPECT_TRUE(visible(contour, "muSetStartOfF2"));
        }));
    }
    contour->close();
}

// Both trim hints show together below the plot, no nearer the screen's top than 100 and
// 120 pixels, with the language file's texts.
TEST_F(ScopePlotTools, BothTrimHintsShowTogetherAndKeepOffTheTop)
{
    ASSERT_NO_FATAL_FAILURE(open());
    struct Case {
        int top, height;
        bool clamps;
    };
    QWidget* frame = w->parentWidget();   // the window's frame in the work area
    ASSERT_NE(frame, nullptr);
    const QPoint home = frame->pos();
    for (const Case c : {Case{-700, 900, true}, Case{0, 900, false}}) {
        SCOPED_TRACE(c.top);
        // The window's frame dragged up past the work area's top: its plot panel ends near
        // the screen's top.
        frame->move(home.x(), home.y() + c.top);   // the drag of the frame's title bar
        QApplication::processEvents();
        const QPoint tl = w->paImg->mapToGlobal(QPoint(0, 0));
        const int bottom = tl.y() + w->paImg->height();
        ASSERT_EQ(bottom - 200 < 100, c.clamps) << bottom;
        w->BalloonHint1->hide();
        w->BalloonHint2->hide();
        w->UI_Show_Trim_Hints();
        for (int i = 0; i < 2000 && !(w->BalloonHint1->isVisible() && w->BalloonHint2->isVisible()); ++i) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(w->BalloonHint1->isVisible());
        ASSERT_TRUE(w->BalloonHint2->isVisible());
        EXPECT_EQ(w->BalloonHint1->text(), "Right click to set the start trim time for File1");
        EXPECT_EQ(w->BalloonHint2->text(), "Right click to set the start trim time for File2");
        EXPECT_EQ(w->BalloonHint1->pos(), QPoint(tl.x() + 160, std::max(bottom - 200, 100)));
        EXPECT_EQ(w->BalloonHint2->pos(), QPoint(tl.x() + 260, std::max(bottom - 180, 120)));
    }
    frame->move(home);   // dragged back, as above
}

} // namespace

} // namespace test_scope_plot_tools
