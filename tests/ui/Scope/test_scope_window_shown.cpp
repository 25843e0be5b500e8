// What the scope window shows of its settings and captures: the item lists' texts, a
// refilled or loaded capture, the colours, a language change, the frames' layouts and
// the plot options.
#include "tests/ui/Scope_Window_Test_Fixture.h"

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_scope_window_shown {

namespace {
using namespace scope_window_test;


// The Normal item list's texts: the user's language, else language 0, else the
// catalogue's name; a motor of type 2 takes its linear variant's text where there is one.
TEST_F(ScopeWindow, ItemListsTakeTheirTextsFromTheLanguageFileWithFallBacks)
{
    ASSERT_NO_FATAL_FAILURE(open());
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    const auto* set = sw->Get_MonItem_List_By_Type(false, 0);
    ASSERT_NE(set, nullptr);
    ASSERT_GE(set->Items.size(), 3u);
    const std::string a = std::to_string(set->Items[0].MonIndex);
    const std::string b = std::to_string(set->Items[1].MonIndex);
    platform::IniFile texts{platform::AppPaths::program_dir() / "SysMessage_fixture.ini"};
    texts.WriteString("Vel Scope Continue", a + ".0", "Speed (English)");
    texts.WriteString("Vel Scope Continue", a + ".1", "Speed (Language 1)");
    texts.WriteString("Vel Scope Continue", b + ".0", "Torque (English)");
    texts.WriteString("Vel Scope Continue", a + "_L.0", "Linear speed");
    platform::IniFile* saved = IniCfg::pSysMessageIni;
    const int lang = IniCfg::LangSW;
    IniCfg::pSysMessageIni = &texts;
    struct Row {
        int lang;
        int motor;
        std::string first, second, third;
    };
    const Row rows[] = {
        {0, 0, "Speed (English)", "Torque (English)", set->Items[2].Name},
        {1, 0, "Speed (Language 1)", "Torque (English)", set->Items[2].Name},
        {0, 2, "Linear speed", "", ""},   // the linear set's other items differ
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.lang) + "/" + std::to_string(r.motor));
        IniCfg::LangSW = r.lang;
        // Motor type 2 has its own set in the catalogue; the texts follow the set shown.
        const auto* shown = sw->Get_MonItem_List_By_Type(false, r.motor);
        ASSERT_NE(shown, nullptr);
        ASSERT_GE(shown->Items.size(), 3u);
        ASSERT_EQ(shown->Items[0].MonIndex, set->Items[0].MonIndex);
        ASSERT_LE(shown->Items[0].CVT, 0);
        ASSERT_TRUE(frame(0)->UI_Show_Normal_MonItem_List(set->Items[1].MonIndex, r.motor, 0, false));
        EXPECT_EQ(frame(0)->cmbMonItem->itemText(0).toStdString(), r.first);
        if (!r.second.empty()) {
            EXPECT_EQ(frame(0)->cmbMonItem->itemText(1).toStdString(), r.second);
        }
        if (!r.third.empty()) {
            EXPECT_EQ(frame(0)->cmbMonItem->itemText(2).toStdString(), r.third);
        }
        EXPECT_EQ(frame(0)->palCH_Color->text(), r.motor == 2 ? "L" : "R");
    }
    // A code no item carries selects nothing.
    IniCfg::LangSW = 0;
    ASSERT_TRUE(frame(0)->UI_Show_Normal_MonItem_List(-12345, 0, 0, false));
    EXPECT_EQ(frame(0)->cmbMonItem->currentIndex(), -1);
    IniCfg::LangSW = lang;
    IniCfg::pSysMessageIni = saved;
}

} // namespace

namespace {
using namespace scope_window_test;


// A worker refilled as a whole (a loaded capture) is shown: caption, title, firmware text,
// the screen-time item (added when the capture's factor is past the menu's), the rate of
// its scope type, and an empty view history. A multi-device role changes nothing.
TEST_F(ScopeWindow, ARefilledWorkerIsShownInTheControls)
{
    ASSERT_NO_FATAL_FAILURE(open());
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    const int menu0 = int(w->popmuMonitorSec->actions().size());
    ASSERT_EQ(menu0, 6);
    const struct {
        int16_t factor;
        int16_t type;
        int items;           // in the screen-time menu afterwards
        const char* ticked;  // the ticked item's caption
        int rate;            // the rate box's entry, -1 for none
    } rows[] = {
        {7, 504, 7, "140sec", 1},
        {3, 503, 7, "60 sec", 0},   // the added item stays
        {1, 552, 7, "20 sec", -1},  // a type the list does not hold: no entry chosen
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.ticked);
        sw->ScpSec = r.factor;
        sw->ScpType = r.type;
        sw->asTitle = std::string("title ") + r.ticked;
        sw->asScpFileName = "capture.scp";
        sw->nViewRecOldest = 0;
        sw->nViewRecNext = 3;
        sw->Update_Draw_Record_Menu();
        ASSERT_FALSE(w->pmBackNext->actions().isEmpty());
        ASSERT_TRUE(w->UI_Show_Scope_Settings());
        const QList<QAction*> items = w->popmuMonitorSec->actions();
        ASSERT_EQ(int(items.size()), r.items);
        for (int i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->isChecked(), i == r.factor - 1) << i;
        EXPECT_EQ(items[r.factor - 1]->text().toStdString(), r.ticked);
        EXPECT_EQ(w->cmbSampleRate->count(), 2);
        EXPECT_EQ(w->cmbSampleRate->currentIndex(), r.rate);
        EXPECT_EQ(w->edTitle->text().toStdString(), sw->asTitle);
        EXPECT_TRUE(w->windowTitle().endsWith(" : capture.scp")) << w->windowTitle().toStdString();
        EXPECT_TRUE(w->StatusPanel[0]->text().startsWith("Firmware Version:"));
        EXPECT_TRUE(w->pmBackNext->actions().isEmpty());
        EXPECT_EQ(sw->nViewRecNext, 0u);
    }
    // The added item sets its screen time as the form's items do.
    EXPECT_EQ(w->popmuMonitorSec->actions()[6]->data().toInt(), 7);

    // A factor with no item, and a type no table knows (it cannot be laid out in pairs):
    // the error dialog with the reason, false.
    struct Bad_Capture {
        int16_t sec, type;
        const char* reason;
    };
    const Bad_Capture bad[] = {
        {0, sw->ScpType, "List index out of bounds"},
        {1, 9999, "Not found the scope spec of supporting CH size!"},
    };
    for (const Bad_Capture& b : bad) {
        SCOPED_TRACE(b.reason);
        sw->ScpSec = b.sec;
        sw->ScpType = b.type;
        QString main, detail;
        testsupport::Scripted_Prompt script;
        script.expect_dialog("Dlg_Msg_Detail_F", ui_test::answer(main, detail, "OK"));
        EXPECT_FALSE(w->UI_Show_Scope_Settings());
        EXPECT_TRUE(script.all_answered());
        EXPECT_EQ(main.toStdString(), "Load Scope Data File Error !");
        EXPECT_TRUE(detail.contains(b.reason)) << detail.toStdString();
    }
    sw->ScpSec = 1;
    sw->ScpType = 503;

    // In a multi-device capture the window stays as it was.
    sw->ScpSec = 7;
    sw->nMDS_Role = 1;
    sw->asTitle = "another";
    ASSERT_NO_FATAL_FAILURE(engineering_key());   // shows the title's sheet
    ASSERT_TRUE(ui_test::type_in_view(w->edTitle, "kept"));
    ASSERT_TRUE(w->UI_Show_Scope_Settings());
    EXPECT_EQ(w->edTitle->text(), "kept");
    sw->nMDS_Role = 0;
    sw->ScpSec = 1;
}

// A capture of a second-list type (501 or 502) is shown with the names of the model's
// second rate list when the model has one, else of its first; showing it also closes the
// device's ball-bar window, whose circles belonged to the capture it replaced.
TEST_F(ScopeWindow, ALoadedCaptureShowsTheRateListOfItsTypeAndClosesTheBallBarWindow)
{
    ASSERT_NO_FATAL_FAILURE(open());
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    ASSERT_NE(sw->pScpSpec, nullptr);
    ASSERT_EQ(sw->pScpSpec->vScpType, (std::vector<int32_t>{503, 504}));
    // The model's record is shared by the factory, which the fixture frees after the test.
    auto* spec = const_cast<CSOPCE_SPEC*>(sw->pScpSpec);
    const auto name = [](int32_t type) { return CSCOPE_MANAGER::Get_Rate_Type_Item(type)->Name; };

    ASSERT_NO_FATAL_FAILURE(ui_test::Click_Device_Node(dev, "Data Scope", "Ballbar"));
    QPointer<TBallBar_F> ballbar = TBallBar_F::Of_Device(&dev);
    ASSERT_FALSE(ballbar.isNull());

    const struct {
        std::vector<int32_t> second;  // the model's second rate list
        int16_t type;                 // the capture's scope type
        std::vector<int32_t> listed;  // the rate box's entries afterwards, by type
        int chosen;
    } rows[] = {
        {{501, 502}, 501, {501, 502}, 0},
        {{501, 502}, 502, {501, 502}, 1},
        {{501, 502}, 504, {503, 504}, 1},  // other types keep to the first list
        {{}, 502, {503, 504}, -1},         // no second list: the first, with no entry chosen
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type);
        spec->vScpTypeAlt = r.second;
        sw->ScpSec = 1;
        sw->ScpType = r.type;
        ASSERT_TRUE(w->UI_Show_Scope_Settings());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ballbar.isNull());
        EXPECT_EQ(TBallBar_F::Of_Device(&dev), nullptr);
        std::vector<std::string> texts, expected;
        for (int i = 0; i < w->cmbSampleRate->count(); ++i) texts.push_back(w->cmbSampleRate->itemText(i).toStdString());
        for (int32_t t : r.listed) expected.push_back(name(t));
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(w->cmbSampleRate->currentIndex(), r.chosen);
    }
    spec->vScpTypeAlt.clear();
}

// A view-history item names its slot between the brackets: slot 12 is restored, not 1.
TEST_F(ScopeWindow, AViewHistoryItemRestoresTheSlotItNames)
{
    ASSERT_NO_FATAL_FAILURE(open());
    CSCOPE_WORKER* sw = w->Get_Scope_Worker();
    const int32_t slot12[4] = {10, 500, 90, -500};
    const int32_t slot1[4] = {1, 2, 3, 4};
    std::copy(std::begin(slot12), std::end(slot12), sw->ViewRecords[12]);
    std::copy(std::begin(slot1), std::end(slot1), sw->ViewRecords[1]);
    w->pmBackNext->addAction("[12] Max=500");   // the item a recorded view would have put there
    ASSERT_TRUE(ui_test::click_menu_item_of(w->ToolButton1, "[12] Max=500"));
    const CSCP_CHITEM_II& ch = *sw->Get_CH(0);
    EXPECT_EQ(ch.Max, 500.0);
    EXPECT_EQ(ch.min, -500.0);
}

} // namespace

namespace {
using namespace scope_window_test;


// Colours are chosen in the colour dialog: a panel's colour becomes the plot's and is
// stored at once (also when it is the colour the panel had); a channel's swatch colours
// its item and its curve.
TEST_F(ScopeWindow, ColoursChosenInTheDialogReachThePlotAndTheSettings)
{
    ASSERT_NO_FATAL_FAILURE(open());
    auto choose = [](QColor c) {
        return [c](QDialog& d) {
            static_cast<QColorDialog&>(d).setCurrentColor(c);
            d.accept();
        };
    };
    testsupport::Scripted_Prompt script;
    script.expect_dialog("ColorDialog1", choose(QColor(0, 0, 255)));
    script.expect_dialog("ColorDialog1", choose(QColor(0, 0, 0)));
    script.expect_dialog("ColorDialog1", choose(QColor(255, 128, 0)));
    ASSERT_TRUE(ui_test::click_in_view(w->paBKclr));
    EXPECT_EQ(app_ini.ReadInteger("ScopePVel", "paBKclr", -1), 0xFF0000);
    // Without samples the plot shows the colour at its next redraw.
    ASSERT_TRUE(ui_test::click_in_view(w->cbShowGridLine));
    ASSERT_TRUE(ui_test::click_in_view(w->cbShowGridLine));
    EXPECT_GT(count_color(w->Plot_Image(), 0xFF0000), 1000);
    // The colour the panel already has is stored too.
    app_ini.WriteInteger("ScopePVel", "paIMGclr", 77);
    ASSERT_TRUE(ui_test::click_in_view(w->paIMGclr));
    EXPECT_EQ(app_ini.ReadInteger("ScopePVel", "paIMGclr", -1), 0);
    // CH1's swatch.
    ASSERT_TRUE(ui_test::click_in_view(frame(0)->palCH_Color));
    EXPECT_EQ(frame(0)->Get_CH()->nColor, 0x0080FF);
    EXPECT_TRUE(script.all_answered());
}

} // namespace

namespace {
using namespace scope_window_test;


// After a language change the next activation captions the window's capture pages from
// "ScopeVel_F", once; a further activation in the same language leaves them.
TEST_F(ScopeWindow, ALanguageChangeCaptionsTheCapturePagesAtTheNextActivation)
{
    ASSERT_NO_FATAL_FAILURE(open());
    platform::IniFile captions{platform::AppPaths::user_dir() / "Caption.ini"};
    captions.WriteString("ScopeVel_F", "cbFineTune.Cap.1", "Fine one");
    captions.WriteString("ScopeVel_F", "cbEnableRep.Cap.1", "Patch one");
    captions.WriteString("ScopeVel_F", "cbEnableStopMode.Cap.1", "Stop one");
    platform::IniFile* saved = IniCfg::pCaptionIni;
    const int lang = IniCfg::LangSW;
    IniCfg::pCaptionIni = &captions;
    IniCfg::LangSW = 1;
    app_ini.WriteInteger("Global", "LangSW", 1);
    // The person works in the contour window a while, then brings the scope window back
    // by its tab.
    ASSERT_NO_FATAL_FAILURE(ui_test::Click_Device_Node(dev, "Data Scope", "Scope Contour"));
    ASSERT_FALSE(ui_test::In_Front(w));
    ASSERT_TRUE(ui_test::Choose_Window_Tab(w));
    ASSERT_TRUE(ui_test::In_Front(w));
    EXPECT_EQ(w->FineTune_Page()->cbFineTune->text(), "Fine one");
    EXPECT_EQ(w->Interpolation_Page()->cbEnableRep->text(), "Patch one");
    EXPECT_EQ(w->StopCondition_Page()->cbEnableStopMode->text(), "Stop one");
    captions.WriteString("ScopeVel_F", "cbEnableStopMode.Cap.1", "Stop again");
    ASSERT_TRUE(ui_test::Cover_By_Tab(w));
    ASSERT_TRUE(ui_test::Choose_Window_Tab(w));
    EXPECT_EQ(w->StopCondition_Page()->cbEnableStopMode->text(), "Stop one");
    IniCfg::LangSW = lang;
    IniCfg::pCaptionIni = saved;
}

} // namespace

namespace {
using namespace scope_window_test;


// The frame's layouts as the window's lists, the multi-device window and the buffered-
// capture page lay it out: the rows in one line or stacked, the compact value row first,
// and the 16/32-bit pairing that the layout decides.
TEST_F(ScopeWindow, FrameLayoutsLineUpTheRowsAndDecideThePairing)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TCH_Frame* f = frame(2);
    auto settle = [f] {
        QApplication::processEvents();
        f->layout()->activate();
        f->FlowPanel1->layout()->activate();
    };

    // One row: the rows side by side in a frame of 1600 x 30.
    f->Layout_Horizontal_Type();
    settle();
    EXPECT_EQ(f->Layout_Type(), 1);
    EXPECT_EQ(f->size(), QSize(1600, 30));
    EXPECT_EQ(f->FlowPanel1->size(), QSize(1400, 30));
    EXPECT_EQ(f->palRow1->width(), 120);
    EXPECT_EQ(f->palRow2->width(), 110);   // no axis box on this model
    EXPECT_EQ(f->cmbMonType->width(), 100);
    EXPECT_GT(f->palRow2->x(), f->palRow1->x());
    EXPECT_LE(f->palRow2->geometry().bottom(), 30);
    EXPECT_TRUE(f->edMemo->isHidden());
    f->Layout_Horizontal_With_Memo();
    EXPECT_FALSE(f->edMemo->isHidden());

    // Laying CH3 out in one row re-sends its 32-bit state (layout 1): CH1, its low half,
    // follows it again.
    ASSERT_TRUE(ui_test::click_in_view(f->cbxCH_32Bit));
    ASSERT_TRUE(frame(0)->Is_32Bit_Checked());
    frame(0)->UI_Sync_CH_Settings_From_UI_For_16_32_Bit_Mode(f, 0);
    ASSERT_FALSE(frame(0)->Is_32Bit_Checked());
    f->Layout_Horizontal_Type();
    EXPECT_TRUE(frame(0)->Is_32Bit_Checked());
    ASSERT_TRUE(ui_test::click_in_view(f->cbxCH_32Bit));
    ASSERT_FALSE(frame(0)->Is_32Bit_Checked());

    // Compact: the value row alone beside the tick row, first, white, the value teal.
    EXPECT_EQ(f->Layout_MDS_Type(), 0);
    settle();
    EXPECT_EQ(f->Layout_Type(), 2);
    EXPECT_EQ(f->FlowPanel1->layout()->indexOf(f->palRow5), 0);
    for (QWidget* r : {f->palRow2, f->palRow3, f->palRow4}) EXPECT_TRUE(r->isHidden());
    EXPECT_FALSE(f->palRow5->isHidden());
    EXPECT_FALSE(f->cbxCH_32Bit->isEnabled());
    EXPECT_EQ(f->stVal->palette().color(QPalette::Window), QColor(0x40, 0x80, 0x80));
    EXPECT_EQ(f->palRow5->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(f->width(), f->palRow1->width() + f->palValue->width() + 20);
    EXPECT_EQ(f->height(), std::max(f->palRow5->height(), f->palRow1->height()) + 10);

    // Buffered-capture page: 800 x 30, no swatch, no value row; neighbours pair there.
    EXPECT_EQ(f->Layout_BufferScp_Type(), 0);
    settle();
    EXPECT_EQ(f->Layout_Type(), 3);
    EXPECT_EQ(f->size(), QSize(800, 30));
    EXPECT_TRUE(f->palCH_Color->isHidden());
    EXPECT_TRUE(f->palRow5->isHidden());

    // Stacked again: the form's width (or more, for the item box's longest entry), rows one
    // below the other, everything back.
    f->Layout_Vertical_Type();
    settle();
    EXPECT_EQ(f->Layout_Type(), 0);
    EXPECT_GE(f->width(), 193);
    EXPECT_GE(f->cmbMonItem->width(), f->cmbMonItem->sizeHint().width());
    EXPECT_GT(f->palRow2->y(), f->palRow1->y());
    EXPECT_EQ(f->FlowPanel1->layout()->indexOf(f->palRow5), 4);
    EXPECT_FALSE(f->palCH_Color->isHidden());
    EXPECT_FALSE(f->palRow5->isHidden());
    EXPECT_TRUE(f->cbxCH_32Bit->isEnabled());

    // CH2 (index 1) is a low half on the window and a high half on the buffered-capture
    // page: only there does a ticked partner lock its monitor choice.
    struct Case {
        bool buffered;
        bool locked;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.buffered);
        TCH_Frame* g = frame(1);
        if (c.buffered) g->Layout_BufferScp_Type();
        else g->Layout_Vertical_Type();
        ASSERT_TRUE(g->UI_Sync_CH_Settings_From_UI_For_16_32_Bit_Mode(frame(0), 1));
        EXPECT_TRUE(g->Is_32Bit_Checked());
        EXPECT_EQ(g->cmbMonType->isEnabled(), !c.locked);
        g->UI_Sync_CH_Settings_From_UI_For_16_32_Bit_Mode(frame(0), 0);
    }
    // A switch on the buffered-capture page (4, 2, 3, 1, 3) is that page's: the window's
    // CH3 keeps its tick.
    frame(3)->Layout_BufferScp_Type();
    ASSERT_TRUE(ui_test::click_in_view(frame(3)->cbxCH_32Bit));
    EXPECT_TRUE(frame(3)->Is_32Bit_Checked());
    EXPECT_FALSE(frame(2)->Is_32Bit_Checked());
    EXPECT_FALSE(frame(1)->Is_32Bit_Checked());
}

// The frames' notifications: a pair with a half that has no frame changes nothing, and a
// colour change redraws the plot only while the device is off-line.
TEST_F(ScopeWindow, FrameNotificationsRedrawOffLineAndPairOnlyFramesThatExist)
{
    ASSERT_NO_FATAL_FAILURE(open());
    w->Notify_Action(4, 0, 9, 1, 0);
    EXPECT_FALSE(frame(0)->Is_32Bit_Checked());
    w->Notify_Action(4, 0, 2, 1, 0);
    EXPECT_TRUE(frame(0)->Is_32Bit_Checked());
    EXPECT_TRUE(frame(2)->Is_32Bit_Checked());
    EXPECT_FALSE(frame(2)->cmbMonType->isEnabled());
    w->Notify_Action(4, 0, 2, 0, 0);
    EXPECT_TRUE(frame(2)->cmbMonType->isEnabled());

    // A new background colour without samples waits for the next redraw.
    auto set_background = [this](int32_t c) {
        w->paBKclr->setProperty("color", c);
        w->Apply_Panel_Color(w->paBKclr);
    };
    testsupport::Scripted_Prompt script;
    auto accept = [](QDialog& d) { d.accept(); };
    script.expect_dialog("ColorDialog1", accept);
    script.expect_dialog("ColorDialog1", accept);
    set_background(0x00FF00);
    const QImage before = w->Plot_Image().copy();
    ASSERT_TRUE(ui_test::click_in_view(frame(0)->palCH_Color));
    EXPECT_EQ(w->Plot_Image(), before) << "on-line: the capture redraws, not the frame";
    dev.FreeComm();
    ASSERT_TRUE(ui_test::click_in_view(frame(0)->palCH_Color));
    EXPECT_GT(count_color(w->Plot_Image(), 0x00FF00), 1000);
    EXPECT_TRUE(script.all_answered());

    // The show tick set from outside: with the trigger the item and the window hear of
    // it, once and only for a real change; without it neither does.
    TCH_Frame* f = frame(1);
    const bool shown = f->Get_CH()->Show;
    struct Step {
        bool show, trigger;
        bool item, redrawn;
    };
    int32_t bk = 0x0000F0;
    for (const Step s : {Step{!shown, true, !shown, true}, Step{shown, false, !shown, false},
                         Step{shown, true, !shown, false}}) {
        SCOPED_TRACE(testing::Message() << s.show << s.trigger);
        set_background(++bk);
        f->UI_Set_CH_Show_With_Trig_Redraw(s.show, s.trigger);
        EXPECT_EQ(f->cbxCH_Show->isChecked(), s.show);
        EXPECT_EQ(f->Get_CH()->Show, s.item);
        EXPECT_EQ(count_color(w->Plot_Image(), bk) > 1000, s.redrawn);
    }
}

// The Properties and Color tabs' options: colour sets stored and drawn, the plot following
// its panel or keeping the fixed size, the value-axis format and the PC-time axis.
TEST_F(ScopeWindow, PlotOptionsColourSetsRangeValueAxisAndPcTime)
{
    ASSERT_NO_FATAL_FAILURE(open());
    w->show();
    struct Set {
        int item;
        int32_t bk, img, grid;
    };
    for (const Set s : {Set{1, 0xFFFFFF, 0xFFFFFF, 0x000000}, Set{0, 0x000000, 0x000000, 0x808080}}) {
        SCOPED_TRACE(s.item);
        app_ini.WriteInteger("ScopePVel", "paGridLine", 12345);
        ASSERT_TRUE(ui_test::click_in_view(w->RadioGroup1->Item(s.item)));
        EXPECT_EQ(app_ini.ReadInteger("ScopePVel", "paBKclr", -1), s.bk);
        EXPECT_EQ(app_ini.ReadInteger("ScopePVel", "paIMGclr", -1), s.img);
        EXPECT_EQ(app_ini.ReadInteger("ScopePVel", "paGridLine", -1), s.grid);
        const int32_t g = w->paImg->palette().color(QPalette::Window).rgb() & 0xFFFFFF;
        EXPECT_EQ(g, s.img == 0 ? 0 : 0xFFFFFF);
    }

    // The plot follows its panel: a larger window gives a larger picture at once. The work
    // area of a 1366 x 768 screen holds a narrower window: there the plot area that
    // follows the panel is narrower than the fixed plot's and ends left of the fixed
    // plot's right edge (700 to 710) instead of right of it.
    w->resize(1500, 950);
    QApplication::processEvents();
    const bool wide = w->screen()->availableGeometry().width() >= 1600;
    const QSize big = w->Plot_Image().size();
    EXPECT_EQ(big, w->paImg->size().expandedTo(QSize(400, 240)));
    ASSERT_GT(big.width(), wide ? 800 : 700);
    // The plot area's right edge in the middle row, with a colour of its own.
    w->paIMGclr->setProperty("color", 0xFF0000);
    w->Apply_Panel_Color(w->paIMGclr);
    ASSERT_TRUE(ui_test::click_in_view(w->cbShowGridLine));   // grid off: only the area is in that colour
    auto right_edge = [this] {
        const QImage& img = w->Plot_Image();
        int last = -1;
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, 100) & 0xFFFFFF) == 0x0000FF) last = x;
        return last;
    };
    const int fitted = right_edge();
    if (wide) {
        EXPECT_GT(fitted, 720);
    } else {
        EXPECT_LT(fitted, 695);
        EXPECT_GT(fitted, 600);
    }
    ASSERT_TRUE(ui_test::click_in_view(w->cbImgRamge));   // unticked: the fixed plot 650 wide from left 60
    EXPECT_LE(right_edge(), 710);
    EXPECT_GE(right_edge(), 700);
    ASSERT_TRUE(ui_test::click_in_view(w->cbImgRamge));
    EXPECT_EQ(right_edge(), fitted);

    // The value-axis format redraws the value scale its way.
    const QImage plain = w->Plot_Image().copy();
    ASSERT_TRUE(ui_test::click_in_view(w->rdgrpValueAxisOpt->Item(1)));
    const QImage second = w->Plot_Image().copy();
    EXPECT_NE(second, plain);
    ASSERT_TRUE(ui_test::click_in_view(w->rdgrpValueAxisOpt->Item(0)));
    EXPECT_NE(w->Plot_Image(), second);

    // A capture's time axis in clock times: the flag reaches the worker, the plot is
    // redrawn with other time labels, and unticking gives the millisecond plot back.
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_TRUE(dev.Is_Comm_Scope_Running());
    ASSERT_TRUE(wait_samples(300));
    ASSERT_TRUE(ui_test::click_in_view(w->bbRun));
    ASSERT_FALSE(dev.Is_Comm_Scope_Running());
    w->DrawDSPData(DRAW_ALL);
    const QImage in_ms = w->Plot_Image().copy();
    ASSERT_TRUE(ui_test::click_in_view(w->ckbShowInPCtime));
    EXPECT_TRUE(w->Get_Scope_Worker()->bShowInPCtime);
    EXPECT_NE(w->Plot_Image(), in_ms);
    ASSERT_TRUE(ui_test::click_in_view(w->ckbShowInPCtime));
    EXPECT_FALSE(w->Get_Scope_Worker()->bShowInPCtime);
    EXPECT_EQ(w->Plot_Image(), in_ms);
}

// The engineering keys, pressed on the active window, and the frames' clipboard.
TEST_F(ScopeWindow, EngineeringKeysShowHiddenTabsAndTheClipboardIsTheSystems)
{
    ASSERT_NO_FATAL_FAILURE(open());
    auto tab = [](QTabWidget* t, QWidget* s) { return t->isTabVisible(t->indexOf(s)); };
    ASSERT_FALSE(tab(w->PageControl2, w->tabDebug));
    ASSERT_FALSE(tab(w->PageControl3, w->tbsCH_UI_List));

    ASSERT_TRUE(as_user::press_key(w, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier));
    for (QWidget* s : {w->tabDebug, w->tabMap, w->tsXYChart, w->tbsContour}) EXPECT_TRUE(tab(w->PageControl2, s));
    EXPECT_TRUE(tab(w->PageControl3, w->tbsCH_UI_List));
    ASSERT_TRUE(as_user::press_key(w, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier));
    for (QWidget* s : {w->tabDebug, w->tabMap, w->tsXYChart}) EXPECT_FALSE(tab(w->PageControl2, s));
    EXPECT_TRUE(tab(w->PageControl2, w->tbsContour));

    // The X-Y chart tab on and off; off brings "CH VCL" to the front.
    for (const bool on : {true, false}) {
        w->UI_Set_XY_Chart_Tab_Visible(on);
        EXPECT_EQ(tab(w->PageControl2, w->tsXYChart), on);
        EXPECT_EQ(tab(w->PageControl3, w->tbsCH_UI_List), on);
    }
    EXPECT_EQ(w->PageControl3->currentWidget(), w->tbsCH_UI_List);

    ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier));
    for (int i = 0; i < w->PageControl2->count(); ++i) EXPECT_TRUE(w->PageControl2->isTabVisible(i)) << i;
    for (QWidget* s : {w->tabLTScp, w->tabLongBuffer, w->tabProp2}) EXPECT_TRUE(tab(w->PageControl1, s));
    ASSERT_NE(w->StopCondition_Page(), nullptr);
    // The stop page's test aids under a tab a person can click.
    TScope_Page_StopCondition_F* st = w->StopCondition_Page();
    EXPECT_TRUE(st->PageControl1->isTabVisible(st->PageControl1->indexOf(st->TabSheet3)));

    // The navigation actions' keys.
    struct Key {
        QAction* action;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    for (const Key k : {Key{w->tbZoomIn, Qt::Key_F5, {}}, Key{w->tbZoomOut, Qt::Key_F6, {}},
                        Key{w->tbPrivous, Qt::Key_F7, {}}, Key{w->tbShiftLeft, Qt::Key_F5, Qt::ShiftModifier},
                        Key{w->tbShiftRight, Qt::Key_F6, Qt::ShiftModifier},
                        Key{w->tbShiftUp, Qt::Key_F7, Qt::ShiftModifier},
                        Key{w->tbShiftDown, Qt::Key_F8, Qt::ShiftModifier}}) {
        SCOPED_TRACE(k.action->objectName().toStdString());
        QSignalSpy spy(k.action, &QAction::triggered);
        ASSERT_TRUE(as_user::press_key(w, k.key, k.mods));
        EXPECT_EQ(spy.count(), 1);
    }

    QClipboard* cb = QGuiApplication::clipboard();
    w->Clipboard_Set_Text("0x1A2B");
    EXPECT_EQ(cb->text(), "0x1A2B");
    cb->setText("P3.008");   // the clipboard, as another program leaves it
    EXPECT_EQ(w->Clipboard_Get_Text(), "P3.008");
    // A contour window has no clipboard of its own.
    ASSERT_NO_FATAL_FAILURE(ui_test::Click_Device_Node(dev, "Data Scope", "Scope Contour"));
    QPointer<TScopeVel_F> contour = TScopeVel_F::Of_Device(&dev, 2);
    ASSERT_FALSE(contour.isNull());
    contour->Clipboard_Set_Text("lost");
    EXPECT_EQ(cb->text(), "P3.008");
    EXPECT_EQ(contour->Clipboard_Get_Text(), "");
    contour->close();
}

// Alt+D shows the hidden tabs whichever control has the keyboard focus: a list box with
// the focus would otherwise take the key as a search for an entry beginning with "d".
TEST_F(ScopeWindow, TheEngineeringKeyActsFromAListBoxThatHasTheFocus)
{
    const struct {
        const char* what;
        std::function<QComboBox*()> box;
    } rows[] = {{"a frame's type list", [this] { return frame(0)->cmbMonType; }},
                {"the rate list", [this] { return w->cmbSampleRate; }}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NO_FATAL_FAILURE(open());
        QComboBox* box = r.box();
        ASSERT_NO_FATAL_FAILURE(pick(box, 0));
        ASSERT_EQ(QApplication::focusWidget(), box);
        const int sp = w->PageControl2->indexOf(w->tabSPFunt);
        ASSERT_FALSE(w->PageControl2->isTabVisible(sp));
        ASSERT_TRUE(as_user::press_key(w, Qt::Key_D, Qt::AltModifier));
        EXPECT_TRUE(w->PageControl2->isTabVisible(sp));
        EXPECT_EQ(box->currentIndex(), 0);
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(w.isNull());
    }
}

} // namespace

} // namespace test_scope_window_shown
