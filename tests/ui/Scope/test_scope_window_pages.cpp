// The scope window's side pages: the capture pages made at set-up, the tool pages and
// side tabs made on demand, the stop-condition page's conversions and the gap page.
#include "tests/ui/Scope_Window_Test_Fixture.h"

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_scope_window_pages {

namespace {
using namespace scope_window_test;


// A normal window makes its capture pages at its set-up: each docked into its sheet, bound
// to the device, the window and its worker, off until its box is ticked.
TEST_F(ScopeWindow, TheCapturePagesAreMadeAtSetUpInTheirSheetsAndBound)
{
    ASSERT_NO_FATAL_FAILURE(open());
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    const struct {
        const char* what;
        TScope_Page_Base_F* page;
        QWidget* sheet;
    } pages[] = {{"fine tune", w->FineTune_Page(), w->tbFineTune},
                 {"gap patching", w->Interpolation_Page(), w->tsRep},
                 {"stop condition", w->StopCondition_Page(), w->tbTrigSetting},
                 {"low-rate scope", w->SP_Funt_Page(), w->tabSPFunt}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.what);
        ASSERT_NE(p.page, nullptr);
        // In the scroll box that fills its sheet.
        EXPECT_TRUE(p.sheet->isAncestorOf(p.page));
        EXPECT_EQ(p.page->pScope_Worker, sw);
        EXPECT_EQ(p.page->pScope_Form, w.data());
        EXPECT_EQ(p.page->pDevice, &dev);
    }

    // Fine tune: one entry per channel; the box switches the worker and the controls.
    TScope_Page_FineTune_F* ft = w->FineTune_Page();
    ASSERT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tbFineTune));
    ASSERT_EQ(ft->chklistFineTune->count(), sw->Get_CH_Count());
    for (int i = 0; i < ft->chklistFineTune->count(); ++i)
        EXPECT_EQ(ft->chklistFineTune->item(i)->text(), QString("CH%1").arg(i + 1));
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        ASSERT_TRUE(ui_test::click_in_view(ft->cbFineTune));
        EXPECT_EQ(sw->bFineTune, on);
        EXPECT_EQ(ft->ckByValue->isChecked(), on);
        for (QWidget* c : {static_cast<QWidget*>(ft->ckByTime), static_cast<QWidget*>(ft->ckByValue),
                           static_cast<QWidget*>(ft->chklistFineTune), static_cast<QWidget*>(ft->btTimeTune)})
            EXPECT_EQ(c->isEnabled(), on) << c->objectName().toStdString();
    }

    // Stop condition: the "Info" tab in front, the developer tabs hidden; the box enables
    // the condition's controls; the lasting time is the box's until a condition was set.
    TScope_Page_StopCondition_F* st = w->StopCondition_Page();
    ASSERT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tbTrigSetting));
    EXPECT_EQ(st->PageControl1->currentWidget(), st->TabSheet1);
    EXPECT_FALSE(st->PageControl1->isTabVisible(st->PageControl1->indexOf(st->TabSheet3)));
    EXPECT_FALSE(st->PageControl1->isTabVisible(st->PageControl1->indexOf(st->TabSheet2)));
    EXPECT_EQ(st->edLastingTime->text(), "2000");
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        ASSERT_TRUE(ui_test::click_in_view(st->cbEnableStopMode));
        for (QWidget* c : {static_cast<QWidget*>(st->cbCH_List), static_cast<QWidget*>(st->rdgpOperation),
                           static_cast<QWidget*>(st->edStopCheckVal), static_cast<QWidget*>(st->btnCondiSet),
                           static_cast<QWidget*>(st->edLastingTime)})
            EXPECT_EQ(c->isEnabled(), on) << c->objectName().toStdString();
    }
    EXPECT_TRUE(w->Interpolation_Page()->lbLostPacket->text().isEmpty());

    // A redraw shows every channel's view range on the fine-tune grid, in ms and in
    // display units.
    CSCP_CHITEM_II& ch = *sw->Get_CH(1);
    ch.start = 10;
    ch.end = 200;
    ch.dHZ_Tms = 0.1;
    ch.Max = 1000;
    ch.min = -1000;
    ch.Scaler = 0.5;
    sw->FineTune.nMoveOffset = 150;
    ASSERT_TRUE(ui_test::type_in_view(ft->edShiftOffset, "1"));
    w->DrawDSPData(DRAW_ALL);
    ASSERT_EQ(ft->strgFineTune->rowCount(), sw->Get_CH_Count() + 1);
    auto cell = [&](int r, int c) { return ft->strgFineTune->item(r, c) ? ft->strgFineTune->item(r, c)->text() : QString(); };
    EXPECT_EQ(cell(0, 1), "start(ms)");
    EXPECT_EQ(cell(0, 4), "min");
    EXPECT_EQ(cell(2, 0), "CH2");
    EXPECT_EQ(QStringList({cell(2, 1), cell(2, 2), cell(2, 3), cell(2, 4)}),
              QStringList({QString::number(ch.start * 0.1), QString::number(ch.end * 0.1),
                           QString::number(ch.Max * 0.5), QString::number(ch.min * 0.5)}));
    EXPECT_EQ(ft->edShiftOffset->text(), "150");
}

// Every tool page is made on demand, never refused, and reused by a later opening.
TEST_F(ScopeWindow, ToolPagesAreMadeOnDemandAndReused)
{
    ASSERT_NO_FATAL_FAILURE(open());
    for (const int code : {1, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13}) {
        SCOPED_TRACE(code);
        ui.messages.clear();
        EXPECT_TRUE(w->Open_Scope_Tool_Form(code));
        for (const std::string& m : ui.messages) EXPECT_EQ(m.find("is not available"), std::string::npos) << m;
    }
    EXPECT_NE(w->Contour_Page(), nullptr);
    EXPECT_NE(w->BufferScp_Page(), nullptr);
    TScope_Page_StopCondition_F* page = w->StopCondition_Page();
    ASSERT_NE(page, nullptr);
    ui.messages.clear();
    EXPECT_TRUE(w->Open_Scope_Tool_Form(9));
    EXPECT_EQ(w->StopCondition_Page(), page);
    EXPECT_TRUE(ui.messages.empty());
}

// The side panel's tabs make their pages as the user shows them, each once and inside its
// own sheet; the Dashboard tab widens the panel to 400 the first time only. Freeing the
// tool pages clears the nine the window frees itself, and the next showing makes anew.
TEST_F(ScopeWindow, SideTabsMakeTheirPagesOnceAndTheDashboardWidensThePanelOnce)
{
    ASSERT_NO_FATAL_FAILURE(open());
    w->actDebugFuncExecute();  // a developer command: the engineering key Alt+D shows these tabs
    QApplication::processEvents();
    const auto click_tab = [&](QWidget* tab) {
        QTabBar* bar = w->PageControl2->tabBar();
        const int i = w->PageControl2->indexOf(tab);
        ASSERT_GE(i, 0);
        ASSERT_TRUE(w->PageControl2->isTabVisible(i)) << tab->objectName().toStdString();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        QApplication::processEvents();
        ASSERT_EQ(w->PageControl2->currentWidget(), tab);
    };
    const struct {
        QWidget* tab;
        std::function<QWidget*()> page;
    } tabs[] = {
        {w->tabMap, [&]() -> QWidget* { return w->MapAdr_Page(); }},
        {w->tsXYChart, [&]() -> QWidget* { return w->XYchart_Page(); }},
        {w->tbsContour, [&]() -> QWidget* { return w->Contour_Page(); }},
        {w->tbsHLLT, [&]() -> QWidget* { return w->HLLT_Page(); }},
        {w->tabDebug, [&]() -> QWidget* { return w->Debug_Page(); }},
        {w->tabBufferScp, [&]() -> QWidget* { return w->BufferScp_Page(); }},
    };
    std::vector<QPointer<QWidget>> made;
    for (int round = 0; round < 2; ++round) {
        for (size_t k = 0; k < std::size(tabs); ++k) {
            const auto& t = tabs[k];
            SCOPED_TRACE(t.tab->objectName().toStdString() + (round ? " again" : ""));
            if (round == 0) {
                EXPECT_EQ(t.page(), nullptr);
                click_tab(w->tabSPFunt);  // away, so the next click changes the tab
            }
            click_tab(t.tab);
            QWidget* page = t.page();
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(t.tab->isAncestorOf(page));
            if (round == 0) made.push_back(page);
            else EXPECT_EQ(page, made[k].data());
        }
    }

    // The Dashboard tab: 400 wide at its first showing; a width the user chose afterwards stays.
    ASSERT_NE(w->paSCPfnt->width(), 400);
    click_tab(w->tabDashboard);
    EXPECT_EQ(w->paSCPfnt->width(), 400);
    w->paSCPfnt->setFixedWidth(260);
    click_tab(w->tabMap);
    click_tab(w->tabDashboard);
    EXPECT_EQ(w->paSCPfnt->width(), 260);

    // Freed: the window's own pages go and their pointers clear; the capture pages of the
    // set-up go too, the buffered-capture page stays for the window's closing.
    click_tab(w->tabMap);
    ASSERT_TRUE(w->Free_Scope_Tool_Form());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (size_t k = 0; k < std::size(tabs); ++k) {
        SCOPED_TRACE(tabs[k].tab->objectName().toStdString());
        if (tabs[k].tab == w->tabBufferScp) {
            EXPECT_EQ(tabs[k].page(), made[k].data());
            continue;
        }
        EXPECT_EQ(tabs[k].page(), nullptr);
        EXPECT_TRUE(made[k].isNull());
    }
    EXPECT_EQ(w->FineTune_Page(), nullptr);
    EXPECT_EQ(w->Interpolation_Page(), nullptr);
    EXPECT_EQ(w->StopCondition_Page(), nullptr);
    EXPECT_EQ(w->SP_Funt_Page(), nullptr);
    EXPECT_NE(w->Motion_Page(), nullptr);
    click_tab(w->tabDebug);
    ASSERT_NE(w->Debug_Page(), nullptr);
    EXPECT_TRUE(w->tabDebug->isAncestorOf(w->Debug_Page()));
}

// The Dashboard tab is offered at every activation except for the two series whose sub
// type 3 has no motion pages (series 0x10 and 0x18).
TEST_F(ScopeWindow, TheDashboardTabIsLeftOutForTheTwoSubTypeThreeModels)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // A second window of the work area, which the person turns to between the rows.
    ASSERT_NO_FATAL_FAILURE(ui_test::Click_Device_Node(dev, "Data Scope", "Scope Contour"));
    QPointer<TScopeVel_F> contour = TScopeVel_F::Of_Device(&dev, 2);
    ASSERT_FALSE(contour.isNull());
    const DEV_INF own = dev.DevInf;
    const struct {
        int16_t series, sub;
        bool offered;
    } rows[] = {
        {0x10, 3, false}, {0x18, 3, false}, {0x10, 2, true}, {0x18, 4, true}, {0x11, 3, true},
        {own.nDev1, own.nDev2, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.series) + "/" + std::to_string(r.sub));
        dev.DevInf.nDev1 = r.series;
        dev.DevInf.nDev2 = r.sub;
        ASSERT_TRUE(ui_test::Cover_By_Tab(w));
        ASSERT_TRUE(ui_test::Choose_Window_Tab(w));
        EXPECT_EQ(w->PageControl2->isTabVisible(w->PageControl2->indexOf(w->tabDashboard)), r.offered);
    }
    dev.DevInf = own;
}

// The page's items follow the worker's channel count both ways, new ones as the defaults.
TEST(ScopeFineTunePage, ItemsAndEntriesFollowTheChannelCount)
{
    CSCOPE_WORKER worker;
    TScope_Page_FineTune_F page(nullptr);
    EXPECT_FALSE(page.UI_Show_Fine_Tune_CH_CheckBox_Items());
    page.pScope_Worker = &worker;
    worker.FineTune.CH_Props.assign(8, DRAW_CH_FINE_TUNE_PROPERTY{});
    worker.FineTune.CH_Props[2].bSelected = true;
    for (const int16_t n : {4, 8}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(worker.InitCH(n));
        ASSERT_TRUE(page.UI_Show_Fine_Tune_CH_CheckBox_Items());
        ASSERT_TRUE(page.UI_Show_Fine_Tune_Settings());
        ASSERT_EQ(page.chklistFineTune->count(), n);
        EXPECT_EQ(page.chklistFineTune->item(n - 1)->text(), QString("CH%1").arg(n));
        ASSERT_EQ(worker.FineTune.CH_Props.size(), size_t(n));
        EXPECT_EQ(page.strgFineTune->rowCount(), n + 1);
    }
    // Item 3 kept its tick through the shrink; the ones added back are defaults.
    EXPECT_TRUE(worker.FineTune.CH_Props[2].bSelected);
    EXPECT_FALSE(worker.FineTune.CH_Props[7].bSelected);
    EXPECT_EQ(worker.FineTune.CH_Props[7].Max, 32767.0);
}

// "Set" on the stop-condition page: the display value and the lasting time in the source
// channel's units, into the worker and the decoder; a refused input leaves the condition
// off in both, whatever had been accepted before.
TEST_F(ScopeWindow, TheStopConditionPageConvertsItsInputOrRefusesIt)
{
    ASSERT_NO_FATAL_FAILURE(open());
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    TScope_Page_StopCondition_F* page = w->StopCondition_Page();
    const CSCOPE_STOP_CONDITION_V2& dec = sw->pDecoder->Get_Stop_Condition();
    const SCOPE_STOP_CONDITION_DS& rec = sw->StopCond;
    ASSERT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tbTrigSetting));
    ASSERT_TRUE(ui_test::click_in_view(page->cbEnableStopMode));
    ASSERT_NO_FATAL_FAILURE(pick(page->cbCH_List, 1));
    ASSERT_TRUE(ui_test::click_in_view(page->rdgpOperation->Item(2)));
    CSCP_CHITEM_II& ch = *sw->Get_CH(1);
    struct Row {
        const char* what;
        const char* value;
        const char* lasting;
        double scaler;
        double period;
        bool accepted;
        double raw;
        int32_t samples;
        const char* detail;   // for a refusal
    };
    const Row rows[] = {
        {"2.6 at a scale of 0.1", "2.6", "2000", 0.1, 0.1, true, 26, 20000, ""},
        {"a scale of 0", "2.6", " 2000 ", 0.0, 0.1, true, 2, 20000, ""},
        {"a negative value also gets the half", "-2.6", "150", 0.1, 0.5, true, -25, 300, ""},
        {"a value that is no number", "abc", "2000", 0.1, 0.1, false, 0, 0, "Input error!"},
        {"a lasting time that is no integer", "1", "1.5", 0.1, 0.1, false, 0, 0, "not a valid integer"},
        {"a sample period of 0", "1", "2000", 0.1, 0.0, false, 0, 0, "Data unit convertion error!"},
        {"lasting samples beyond 32 bits", "1", "2000000000", 1.0, 0.05, false, 0, 0, "Data unit convertion error!"},
        {"a raw value beyond 32 bits", "1e12", "10", 1.0, 0.1, false, 0, 0, "Data unit convertion error!"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A condition accepted first, so that a refusal has something to switch off.
        ch.Scaler = 1.0;
        ch.dHZ_Tms = 1.0;
        ASSERT_TRUE(ui_test::type_in_view(page->edStopCheckVal, "5"));
        ASSERT_TRUE(ui_test::type_in_view(page->edLastingTime, "10"));
        ASSERT_TRUE(ui_test::click_in_view(page->btnCondiSet));
        ASSERT_TRUE(rec.bEnable && dec.bEnable.load());
        ch.Scaler = r.scaler;
        ch.dHZ_Tms = r.period;
        ASSERT_TRUE(ui_test::type_in_view(page->edStopCheckVal, r.value));
        ASSERT_TRUE(ui_test::type_in_view(page->edLastingTime, r.lasting));
        ui.messages.clear();
        ASSERT_TRUE(ui_test::click_in_view(page->btnCondiSet));
        EXPECT_EQ(rec.bEnable, r.accepted);
        EXPECT_EQ(dec.bEnable.load(), r.accepted);
        if (r.accepted) {
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(rec.nSrcCH, 1);
            EXPECT_EQ(rec.nOp, 2);
            EXPECT_EQ(rec.dRawValue, r.raw);
            EXPECT_EQ(rec.nLastPoints, r.samples);
            EXPECT_EQ(dec.nSrcCH.load(), 1);
            EXPECT_EQ(dec.nOp.load(), 2);
            EXPECT_EQ(dec.dValue.load(), std::stod(r.value));
            EXPECT_EQ(dec.last_ms.load(), std::stod(r.lasting));
        } else {
            ASSERT_FALSE(ui.messages.empty());
            EXPECT_EQ(ui.messages.back().rfind("Stop Condition Input Error! :", 0), 0u) << ui.messages.back();
            EXPECT_NE(ui.messages.back().find(r.detail), std::string::npos) << ui.messages.back();
        }
    }

    // Unticked, the page only switches the condition off: the rest stays as it was.
    ch.Scaler = 0.1;
    ch.dHZ_Tms = 0.1;
    ASSERT_TRUE(ui_test::type_in_view(page->edStopCheckVal, "2.6"));
    ASSERT_TRUE(ui_test::type_in_view(page->edLastingTime, "2000"));
    ASSERT_TRUE(ui_test::click_in_view(page->btnCondiSet));
    ASSERT_TRUE(rec.bEnable);
    ASSERT_TRUE(ui_test::click_in_view(page->cbEnableStopMode));
    page->edLastingTime->setText("10");   // the unticked page greys the field: set from code, not read
    EXPECT_TRUE(page->UI_Get_Stop_Condition());
    EXPECT_FALSE(rec.bEnable);
    EXPECT_FALSE(dec.bEnable.load());
    EXPECT_EQ(rec.nLastPoints, 20000);
    EXPECT_EQ(rec.dRawValue, 26);
    // Shown again, the page holds what the record holds.
    page->edLastingTime->setText("7");   // greyed, as above: set from code to see it refilled
    EXPECT_TRUE(page->UI_Show_Stop_Condition());
    EXPECT_EQ(page->edLastingTime->text(), "2000");
    EXPECT_EQ(page->edStopCheckVal->text(), "2.6");
    EXPECT_FALSE(page->edStopCheckVal->isEnabled());
}

// A packet the drive never sent is filled in as the gap page says (a fixed 77, shown as
// "Don't Show"), and counted on the stop-condition page.
TEST_F(ScopeWindow, ALostPacketIsFilledAsTheGapPageSaysAndCounted)
{
    scope->stop();
    scope->faults[20] = sim::Stream_Fault::Skip;
    scope->start();
    ASSERT_NO_FATAL_FAILURE(open());
    TScope_Page_Interpolation_F* gap = w->Interpolation_Page();
    ASSERT_NE(gap, nullptr);
    ASSERT_TRUE(ui_test::choose_sheet(w->PageControl2, w->tsRep));
    ASSERT_TRUE(ui_test::type_in_view(gap->edRepV, "77"));
    ASSERT_TRUE(ui_test::click_in_view(gap->rgRepDrawWay->Item(2)));
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    for (int k = 0; k < 2000 && w->Lost_Size() < 1; ++k) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(w->Lost_Size(), 1);
    ASSERT_TRUE(wait_samples(w->Got_Data_Size() + 100));
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_FALSE(dev.Is_Comm_Scope_Running());

    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    EXPECT_TRUE(sw->GapDrawOpt.bGapFill);
    EXPECT_EQ(sw->GapDrawOpt.nGapDrawWay, 2);
    EXPECT_EQ(sw->GapDrawOpt.nGapColor, 0x0000FF);
    const CQueue_Short& q = *sw->Get_CH(0)->DataQue;
    int patched = 0, first = -1;
    for (int i = 0; i < q.nCount.load(); ++i) {
        double v = 0.0;
        uint8_t tag = 1;
        ASSERT_TRUE(q.Get_At(i, v, tag));
        if (tag != 0) continue;
        EXPECT_EQ(v, 77.0) << i;
        if (first < 0) first = i;
        ++patched;
    }
    // One packet's samples, in one stretch.
    ASSERT_GT(patched, 0);
    for (int i = first; i < first + patched; ++i) {
        double v = 0.0;
        uint8_t tag = 1;
        q.Get_At(i, v, tag);
        EXPECT_EQ(tag, 0) << i;
    }
    TScope_Page_StopCondition_F* st = w->StopCondition_Page();
    EXPECT_EQ(st->Label4->text(), "Lost Size=1");
    EXPECT_EQ(st->lbDynamicInf2->text().toStdString(),
              "nGotPackSize=" + std::to_string(w->Got_Pack_Size()) + ", nPckLostSize=1");
    EXPECT_EQ(st->lbScpDataComInf->text().left(8), "in size=");

    // A fixed value that is no number is not handed over.
    ASSERT_TRUE(ui_test::type_in_view(gap->edRepV, "seven"));
    EXPECT_EQ(gap->UI_Get_Gap_Draw_Info(), 0);
    ASSERT_TRUE(ui_test::type_in_view(gap->edRepV, "7"));
    EXPECT_EQ(gap->UI_Get_Gap_Draw_Info(), 1);
}

} // namespace

} // namespace test_scope_window_pages
