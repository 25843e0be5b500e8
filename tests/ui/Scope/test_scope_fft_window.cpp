// The FFT window as the user reaches it: the on-line window from the stop-condition page's
// (hidden) FFT button of a scope window on the simulated drive, "Fetch" and "Calc_RMS" on
// its "On-Line" tab, its drawing, the RMS column, the bitmap save and the window's end
// with its scope window; and the modal window of the scope window's analysis, shown
// through the prompt seam, also as the user opens it: a zoom area dragged on the scope
// plot with FFT or RMS ticked on the stop-condition page (the usual flat one leaving the
// plot's value scale as it was).
#include "stream/CQueue_Short.h"
#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/ScopeVel.h"
#include "Scope/ScopeVel_Pages.h"
#include "Scope/Scope_graph_scope.h"
#include "Scope/Scope_MonItem_Factory.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "Scope/Scope_ch_frame.h"
#include "Scope/Scope_spec_factory.h"
#include "Scope/Scope_FFT_Plot.h"
#include "Scope/TScopeFFT_F.h"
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
#include "tests/ui/Scope_Vel_Window_Fixture.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/Test_Log_Folder.h"
#include "tests/ui/Scope_Window_Data.h"
#include "tests/ui/Scope_User_Steps.h"
#include "tests/ui/support/As_User.h"
#include "tests/ui/Work_Area_Steps.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fft_window_test {

namespace fs = std::filesystem;
constexpr int kFftPort = 981;

int pixels_of(const QImage& img, int32_t c, const QRect& in = {})
{
    const QRgb want = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF) & 0xFFFFFF;
    const QRect r = in.isNull() ? img.rect() : in;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == want) ++n;
    return n;
}

bool pane_has(testsupport::Recording_Ui& ui, const std::string& text)
{
    for (const std::string& l : ui.pane_lines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

class ScopeFftWindow : public ui_test::Scope_Vel_Window_Fixture {
protected:
    ScopeFftWindow() : Scope_Vel_Window_Fixture(kFftPort) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Scope_Vel_Window_Fixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(open_shown_from_tree());
    }

    // A capture of CH1 and CH2 from the drive, at least n samples, stopped.
    void capture(int n)
    {
        for (int c = 0; c < 2; ++c) {
            ASSERT_TRUE(ui_test::choose_entry(w->CH_Frames().at(size_t(c))->cmbMonItem, c + 1));
        }
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        ASSERT_TRUE(dev.Is_Comm_Scope_Running()) << (ui.messages.empty() ? "" : ui.messages.back());
        bool got = false;
        for (int k = 0; k < 2000 && !got; ++k) {
            QApplication::processEvents();
            got = w->Got_Data_Size() >= n;
            if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(got);
        ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
        ASSERT_FALSE(dev.Is_Comm_Scope_Running());
    }
    // A capture shown whole, with the one FFT window the program makes at its start (held
    // by `made`) and the stop-condition page whose FFT and RMS ticks a band reads.
    void capture_for_band(std::unique_ptr<TScopeFFT_F>& made, TScope_Page_StopCondition_F*& page)
    {
        ASSERT_NO_FATAL_FAILURE(capture(3000));
        ASSERT_TRUE(ui_test::click_tool(w->ToolBar1, w->tbShowALL));
        made.reset(new TScopeFFT_F(nullptr));
        ScopeFFT_F = made.get();
        page = w->StopCondition_Page();
        ASSERT_NE(page, nullptr);
    }
    // RMS of a channel's samples s..e, as the user would work it out.
    double rms_of(int ch, int s, int e) const
    {
        const CQueue_Short& q = *w->Get_Scope_Worker()->Get_CH(ch)->DataQue;
        double sum = 0;
        for (int i = s; i <= e; ++i) {
            double v = 0;
            uint8_t tag = 0;
            q.Get_At(i, v, tag);
            sum += v * v;
        }
        return std::sqrt(sum / (e - s + 1));
    }
    // The on-line window's range typed and fetched, or its RMS computed.
    static void fetch(TScopeFFT_F* f, const char* start, const char* end)
    {
        if (start) {
            ASSERT_TRUE(ui_test::type_in_view(f->LabeledEdit1, start));
        }
        if (end) {
            ASSERT_TRUE(ui_test::type_in_view(f->LabeledEdit2, end));
        }
        ASSERT_TRUE(ui_test::click_in_view(f->Button2));
    }
    static void calc_rms(TScopeFFT_F* f) { ASSERT_TRUE(ui_test::click_in_view(f->Button3)); }
    TScopeFFT_F* open_online()
    {
        TScope_Page_StopCondition_F* page = w->StopCondition_Page();
        EXPECT_NE(page, nullptr);
        if (!page) return nullptr;
        page->Button1->click();   // a developer command: the page's FFT button is hidden from a person
        QApplication::processEvents();
        return page->Online_FFT_Form();
    }
};

TEST_F(ScopeFftWindow, OnLineWindowFetchesTheTypedRangeAndGoesWithItsScopeWindow)
{
    ASSERT_NO_FATAL_FAILURE(capture(3000));
    QPointer<TScopeFFT_F> f = open_online();
    ASSERT_FALSE(f.isNull());
    EXPECT_EQ(f->Mode(), 1);
    EXPECT_TRUE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->TabSheet4)));
    // A second click shows the same window.
    EXPECT_EQ(open_online(), f.data());
    // Its frame, title bar and tool bar with it, lies inside the main window's work area
    // (the plot and the pages scroll where the area is lower than the window).
    QApplication::processEvents();
    EXPECT_TRUE(ui_test::Frame_Inside_Work_Area(f));

    // Before any "Fetch" the window has no capture of its own to work on.
    ASSERT_NO_FATAL_FAILURE(calc_rms(f));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), "Calc_RMS() failed!");

    ASSERT_NO_FATAL_FAILURE(fetch(f, " 100 ", "1200"));
    const int32_t n1 = f->FFT_Worker().nFFT_Point_Size;
    ASSERT_GT(n1, 1);
    EXPECT_EQ(f->windowTitle(), QString("FFT : %1 Points").arg(n1));
    EXPECT_EQ(w->Get_Scope_Worker()->Get_CH(0)->FFT_start, 100);
    EXPECT_EQ(w->Get_Scope_Worker()->Get_CH(1)->RMS_e, 1200);
    // The shown channels' curves on the teal plot: CH1 lies under the larger ones until
    // they are hidden and the whole view is drawn again.
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    EXPECT_GT(pixels_of(f->Plot_Image(), 0x808000), 0);
    EXPECT_GT(pixels_of(f->Plot_Image(), sw->Get_CH(5)->nColor), 0);
    for (int c = 1; c < sw->Get_CH_Count(); ++c) sw->Get_CH(c)->Show = false;
    ASSERT_TRUE(as_user::click(f->tbFFTshowAll));
    EXPECT_GT(pixels_of(f->Plot_Image(), sw->Get_CH(0)->nColor), 20);
    EXPECT_EQ(pixels_of(f->Plot_Image(), sw->Get_CH(5)->nColor), 0);
    EXPECT_TRUE(f->imgFFT->grab().toImage().convertToFormat(QImage::Format_RGB32) ==
                f->Plot_Image().convertToFormat(QImage::Format_RGB32));
    const int channels = w->Get_Scope_Worker()->Get_CH_Count();
    ASSERT_EQ(f->StringGrid1->rowCount(), channels + 1);
    EXPECT_EQ(f->StringGrid1->item(0, 1)->text(), "RMS");
    EXPECT_EQ(f->StringGrid1->item(2, 0)->text(), "CH2");

    // A second "Fetch" with another range computes a new spectrum.
    ASSERT_NO_FATAL_FAILURE(fetch(f, nullptr, "2900"));
    EXPECT_GT(f->FFT_Worker().nFFT_Point_Size, n1);

    ASSERT_NO_FATAL_FAILURE(calc_rms(f));
    const double expect = rms_of(0, 100, 2900);
    EXPECT_NEAR(f->FFT_Worker().Get_RMS(0, false), expect, 1e-3 * std::max(1.0, expect));
    EXPECT_TRUE(pane_has(ui, "CH[1] RMS="));
    EXPECT_EQ(f->StringGrid1->item(7, 1)->text(), "N/A");   // CH7 records nothing
    EXPECT_EQ(f->StringGrid1->item(3, 1)->text(), "--");    // CH3 records, hidden
    EXPECT_EQ(f->LEdtCh[0]->text(), f->StringGrid1->item(1, 1)->text());
    // The RMS column is painted in the channel's colour.
    const QRect cell = f->StringGrid1->visualItemRect(f->StringGrid1->item(1, 1));
    const QImage grid = f->StringGrid1->viewport()->grab().toImage();
    EXPECT_GT(pixels_of(grid, w->Get_Scope_Worker()->Get_CH(0)->nColor, cell.adjusted(0, 0, -1, -1)),
              cell.width() * cell.height() / 2);

    // A typed range that is no integer is shown, nothing recomputed.
    const int32_t before = f->FFT_Worker().nFFT_Point_Size;
    ASSERT_NO_FATAL_FAILURE(fetch(f, "1e3", nullptr));
    EXPECT_NE(ui.messages.back().find("not a valid integer"), std::string::npos);
    EXPECT_EQ(f->FFT_Worker().nFFT_Point_Size, before);

    // The scope window's close takes its on-line FFT window with it.
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
}

TEST_F(ScopeFftWindow, ShiftsBeyondTheBinsAreRefusedAndThePlotIsSavedWholeAsABitmap)
{
    ASSERT_NO_FATAL_FAILURE(capture(3000));
    QPointer<TScopeFFT_F> f = open_online();
    ASSERT_FALSE(f.isNull());
    ASSERT_NO_FATAL_FAILURE(fetch(f, "0", "2047"));
    ASSERT_TRUE(f->FFT_Worker().Is_FFT_Ready());
    const double start = f->FFT_Worker().ROD_start;
    ASSERT_TRUE(as_user::click(f->tbFFTshiftRight));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), "Out of boundaries!");
    EXPECT_EQ(f->FFT_Worker().ROD_start, start);
    ASSERT_TRUE(as_user::click(f->tbFFTzoomIn));   // from the full view the first bin stays 0
    EXPECT_EQ(f->FFT_Worker().ROD_start, 0.0);
    EXPECT_LT(f->FFT_Worker().ROD_end, f->FFT_Worker().nFFTDataSize - 1);

    // The mouse on the plot: a band of 2 by 2 pixels does not zoom, a larger one does;
    // without a button held the grid shows the magnitudes under the cursor.
    const auto drag = [&](int x1, int y1, int x2, int y2) {
        // Both ends in view: the plot scrolls in a work area lower than the window.
        ASSERT_TRUE(as_user::scroll_into_view(f->imgFFT, QPoint(x1, y1)));
        ASSERT_TRUE(as_user::scroll_into_view(f->imgFFT, QPoint(x2, y2)));
        ASSERT_TRUE(as_user::drag(f->imgFFT, QPoint(x1, y1), QPoint(x2, y2)));
    };
    ASSERT_TRUE(as_user::click(f->tbFFTshowAll));
    const double end_all = f->FFT_Worker().ROD_end;
    ASSERT_NO_FATAL_FAILURE(drag(200, 100, 202, 102));
    EXPECT_EQ(f->FFT_Worker().ROD_start, 0.0);
    EXPECT_EQ(f->FFT_Worker().ROD_end, end_all);
    ASSERT_NO_FATAL_FAILURE(drag(200, 100, 400, 300));
    EXPECT_GT(f->FFT_Worker().ROD_start, 0.0);
    EXPECT_LT(f->FFT_Worker().ROD_end, end_all);
    ASSERT_TRUE(as_user::click(f->tbFFTshowAll));
    ASSERT_TRUE(as_user::hover(f->imgFFT, QPoint(300, 100)));
    const int32_t point = int32_t(f->FFT_Worker().Pixel_To_Point(300) + 0.5);
    ASSERT_NE(f->StringGrid1->item(1, 3), nullptr);
    EXPECT_EQ(f->StringGrid1->item(1, 3)->text().toStdString(),
              Scope_FFT_Format_000(double(f->FFT_Worker().Get_Magnitudes(0)[point])));
    EXPECT_GT(pixels_of(f->Plot_Image(), 0xFFFFFF, QRect(40, f->FFT_Worker().nBottom + 30, 600, 20)), 0);

    testsupport::Temp_Dir dir;
    const std::string path = (dir.path() / "spectrum.bmp").string();
    QAction* save = f->popFFT->findChild<QAction*>("muSaveFileBmp");
    ASSERT_NE(save, nullptr);
    {
        testsupport::Scripted_Prompt p;
        p.expect_save_file(QString::fromStdString((dir.path() / "spectrum").string()));
        ASSERT_TRUE(as_user::context_menu(f->imgFFT, QPoint(300, 100), as_user::plain(save->text())));
    }
    QImage read(QString::fromStdString(path));
    ASSERT_FALSE(read.isNull());
    EXPECT_TRUE(read.convertToFormat(QImage::Format_RGB32) == f->Plot_Image().convertToFormat(QImage::Format_RGB32));

    // An existing file is kept when the user says No, replaced on Yes.
    { std::ofstream(path, std::ios::binary) << "old"; }
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        testsupport::Scripted_Prompt p;
        p.expect_save_file(QString::fromStdString(path));
        p.expect_message(answer);
        ASSERT_TRUE(as_user::context_menu(f->imgFFT, QPoint(300, 100), as_user::plain(save->text())));
        EXPECT_EQ(fs::file_size(path) == 3, answer == QMessageBox::No);
    }
}

TEST_F(ScopeFftWindow, TheModalWindowShowsItsCaptionThroughThePromptSeam)
{
    ASSERT_NO_FATAL_FAILURE(capture(2500));
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    for (int c = 0; c < sw->Get_CH_Count(); ++c) {
        if (!sw->Get_CH(c)) continue;
        sw->Get_CH(c)->FFT_start = sw->Get_CH(c)->RMS_s = 0;
        sw->Get_CH(c)->FFT_end = sw->Get_CH(c)->RMS_e = 2047;
    }
    TScopeFFT_F form(nullptr);
    struct Case {
        bool fft, rms;
        const char* caption;
    };
    const Case cases[] = {{true, true, "FFT , RMS"}, {false, true, "RMS"}, {true, false, "FFT"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(form.Init_Data(sw));
        testsupport::Scripted_Prompt p;
        QString seen;
        bool image = false;
        p.expect_dialog("ScopeFFT_F", [&](QDialog& d) {
            seen = d.windowTitle();
            image = !form.imgFFT->isHidden();
            d.done(1);
        });
        form.Do_FFT_And_Show(c.fft, c.rms);
        EXPECT_EQ(seen, QString("%1 : %2 Points").arg(c.caption).arg(form.FFT_Worker().nFFT_Point_Size)) << c.caption;
        EXPECT_EQ(image, c.fft) << c.caption;
        if (c.rms) {
            EXPECT_NE(form.LEdtCh[0]->text(), "N/A") << c.caption;
        }
    }
    // A capture that is gone: the error box, not a spectrum.
    EXPECT_FALSE(form.Init_Data(nullptr));
    EXPECT_EQ(ui.messages.back().rfind("FFT Error! \n\n", 0), 0u);
}

// A rubber band dragged on the scope plot with FFT or RMS ticked on the stop-condition page
// gives the band's samples to the program's FFT window as the channels' FFT and RMS range
// and shows that window modally for what is ticked; the plot keeps its view. Without a tick
// the band zooms; without the program's FFT window nothing opens.
TEST_F(ScopeFftWindow, AZoomAreaWithFftOrRmsTickedOpensTheModalWindowOnTheBandsSamples)
{
    std::unique_ptr<TScopeFFT_F> made;
    TScope_Page_StopCondition_F* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(capture_for_band(made, page));
    CSCP_CHITEM_II& ch = *w->Get_Scope_Worker()->Get_CH(0);
    const Scope_Rect rc = w->Get_Time_Plot()->SCRLOC;
    const QPoint from(rc.L + (rc.R - rc.L) / 4, rc.T + 10), to(rc.L + (rc.R - rc.L) / 2, rc.B - 10);
    // The pointer to the band's corner, press, move with the button held, release.
    const auto drag = [&] {
        ASSERT_TRUE(as_user::drag(w->imgScope, from, to));
    };
    const auto tick = [](QCheckBox* box, bool on) { ASSERT_TRUE(ui_test::tick_in_view(box, on)); };

    struct Case {
        bool fft, rms;
        const char* caption;
    };
    for (const Case& c : {Case{true, false, "FFT"}, Case{false, true, "RMS"}, Case{true, true, "FFT , RMS"}}) {
        SCOPED_TRACE(c.caption);
        ASSERT_NO_FATAL_FAILURE(tick(page->ckFFT, c.fft));
        ASSERT_NO_FATAL_FAILURE(tick(page->ckRMS, c.rms));
        const int32_t start = ch.start, end = ch.end, span = end - start;
        ch.FFT_start = ch.FFT_end = ch.RMS_s = ch.RMS_e = -1;
        QString seen;
        bool image = false;
        {
            testsupport::Scripted_Prompt p;
            p.expect_dialog("ScopeFFT_F", [&](QDialog& d) {
                seen = d.windowTitle();
                image = !ScopeFFT_F->imgFFT->isHidden();
                d.done(1);
            });
            ASSERT_NO_FATAL_FAILURE(drag());
        }
        // The band's columns, a quarter to a half of the view, are the analysed samples.
        EXPECT_NEAR(ch.FFT_start, start + span / 4.0, span / 50.0);
        EXPECT_NEAR(ch.FFT_end, start + span / 2.0, span / 50.0);
        EXPECT_EQ(ch.RMS_s, ch.FFT_start);
        EXPECT_EQ(ch.RMS_e, ch.FFT_end);
        const int32_t n = ScopeFFT_F->FFT_Worker().nFFT_Point_Size;
        EXPECT_LE(n, ch.FFT_end - ch.FFT_start - 1);
        EXPECT_GT(2 * n, ch.FFT_end - ch.FFT_start - 1);
        EXPECT_EQ(seen, QString("%1 : %2 Points").arg(c.caption).arg(n));
        EXPECT_EQ(image, c.fft);
        if (c.rms) {
            const double expect = rms_of(0, ch.RMS_s, ch.RMS_e);
            EXPECT_NEAR(ScopeFFT_F->FFT_Worker().Get_RMS(0, false), expect, 1e-3 * std::max(1.0, expect));
        }
        // The scope plot's view is the one before the band.
        EXPECT_EQ(ch.start, start);
        EXPECT_EQ(ch.end, end);
    }

    // Without the program's FFT window the band opens nothing and the view stays.
    ScopeFFT_F = nullptr;
    made.reset();
    const int32_t start = ch.start, end = ch.end;
    ASSERT_NO_FATAL_FAILURE(drag());
    EXPECT_EQ(ch.start, start);
    EXPECT_EQ(ch.end, end);

    // Neither ticked: the same band zooms the plot.
    ASSERT_NO_FATAL_FAILURE(tick(page->ckFFT, false));
    ASSERT_NO_FATAL_FAILURE(tick(page->ckRMS, false));
    ASSERT_NO_FATAL_FAILURE(drag());
    EXPECT_NEAR(ch.start, start + (end - start) / 4.0, (end - start) / 50.0);
    EXPECT_NEAR(ch.end, start + (end - start) / 2.0, (end - start) / 50.0);
}

// The usual FFT drag, a band of no height, chooses the samples and leaves the value scale
// as it was: after the next whole redraw (the grid's tick box off and on) the value labels
// beside the plot are the ones drawn before the band, not one number on every grid line.
TEST_F(ScopeFftWindow, AFlatFftBandKeepsTheValueScaleOfTheNextRedraw)
{
    std::unique_ptr<TScopeFFT_F> made;
    TScope_Page_StopCondition_F* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(capture_for_band(made, page));
    ASSERT_TRUE(ui_test::tick_in_view(page->ckFFT, true));
    const Scope_Rect rc = w->Get_Time_Plot()->SCRLOC;
    // The labels of the value scale: the strip left of the plot area.
    const QRect labels(0, 0, rc.L, w->Plot_Image().height());
    // The whole redraw the person brings about, as it is before the band: the cursor's line
    // at the pointer, where the band will end, off the labels.
    const int y = (rc.T + rc.B) / 2;
    const QPoint from(rc.L + (rc.R - rc.L) / 4, y), to(rc.L + (rc.R - rc.L) / 2, y);
    const auto redraw = [&] {
        ASSERT_TRUE(ui_test::click_in_view(w->cbShowGridLine));
        ASSERT_TRUE(ui_test::click_in_view(w->cbShowGridLine));
    };
    ASSERT_TRUE(as_user::hover(w->imgScope, to));
    ASSERT_NO_FATAL_FAILURE(redraw());
    const QImage before = w->Plot_Image().copy(labels);
    CSCP_CHITEM_II& ch = *w->Get_Scope_Worker()->Get_CH(0);
    const int32_t start = ch.start;
    {
        testsupport::Scripted_Prompt p;
        p.expect_dialog("ScopeFFT_F", [](QDialog& d) { d.done(1); });
        ASSERT_TRUE(as_user::drag(w->imgScope, from, to));
        EXPECT_TRUE(p.all_answered());
    }
    EXPECT_GT(ch.FFT_start, start);   // the band chose its samples
    ASSERT_NO_FATAL_FAILURE(redraw());
    EXPECT_TRUE(w->Plot_Image().copy(labels) == before) << "the value labels changed with a band of no height";
    ScopeFFT_F = nullptr;
}

// A capture of ten channels: every channel gets its row in the information grid with its
// RMS, only the first eight an RMS edit; with only RMS asked the spectrum stays hidden.
TEST_F(ScopeFftWindow, EveryChannelOfALargerCaptureGetsItsGridRowButOnlyEightEdits)
{
    CSCOPE_WORKER big;
    ASSERT_TRUE(big.InitCH(10));
    big.ScpType = 503;
    for (int c = 0; c < 10; ++c) {
        CSCP_CHITEM_II& ch = *big.Get_CH(c);
        ch.Used = ch.Show = true;
        ch.Scaler = 1.0;
        ch.asChName = "ch" + std::to_string(c + 1);
        ASSERT_TRUE(ch.DataQue->Create_Buffer(300));
        for (int i = 0; i < 300; ++i) ch.DataQue->Push(c + 1);   // RMS of a constant: the constant
        ch.FFT_start = ch.RMS_s = 0;
        ch.FFT_end = ch.RMS_e = 299;
    }
    TScopeFFT_F form(nullptr);
    ASSERT_TRUE(form.Init_Data(&big));
    testsupport::Scripted_Prompt p;
    bool image = true;
    p.expect_dialog("ScopeFFT_F", [&](QDialog& d) {
        image = !form.imgFFT->isHidden();
        d.done(1);
    });
    form.Do_FFT_And_Show(false, true);
    EXPECT_FALSE(image);
    ASSERT_EQ(form.StringGrid1->rowCount(), 11);
    for (int c = 0; c < 10; ++c) {
        SCOPED_TRACE(c);
        ASSERT_NE(form.StringGrid1->item(c + 1, 1), nullptr);
        EXPECT_EQ(form.StringGrid1->item(c + 1, 1)->text().toStdString(), Scope_FFT_Format_000(c + 1.0));
        EXPECT_EQ(form.StringGrid1->item(c + 1, 5)->text().toStdString(), "ch" + std::to_string(c + 1));
        if (c < 8) {
            EXPECT_EQ(form.LEdtCh[c]->text(), form.StringGrid1->item(c + 1, 1)->text());
        }
    }
}

} // namespace fft_window_test
namespace fft_window_test {

// The tool bar's eight buttons show pictures side by side, each with its tip, and leave room
// for "Original Scale".
TEST_F(ScopeFftWindow, TheToolButtonsShowPicturesWithTipsSideBySide)
{
    QPointer<TScopeFFT_F> f = open_online();
    ASSERT_FALSE(f.isNull());
    // The window's showing activated it: the buttons' tips and texts are the activation's.
    ASSERT_TRUE(f->isVisible());
    QApplication::processEvents();
    const QToolButton* buttons[] = {f->tbFFTshowAll,   f->tbFFTzoomIn,     f->tbFFTzoomOut, f->tbFFTprivous,
                                    f->tbFFTshiftLeft, f->tbFFTshiftRight, f->tbFFTshiftUp, f->tbFFTshiftDown};
    QRect before;
    for (const QToolButton* b : buttons) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(as_user::can_use(const_cast<QToolButton*>(b)));
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_FALSE(b->toolTip().isEmpty());
        EXPECT_GE(b->width(), b->sizeHint().width());
        EXPECT_FALSE(b->geometry().intersects(before));
        before = b->geometry();
    }
    EXPECT_EQ(f->tbFFTzoomIn->toolTip(), "Zoom in");
    EXPECT_TRUE(as_user::can_use(f->cbxOriginalScale));
}

} // namespace fft_window_test
