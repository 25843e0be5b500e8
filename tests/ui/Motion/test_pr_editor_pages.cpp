// The PR editor's pages and panels: the global and homing pages, the comment box, the
// path type's panel, the category panels' sizes, the docked pages and the active axis.
#include "Pr_Editor_Window_Fixture.h"

#include <QMdiSubWindow>

using pr_editor_test::choose_in;
using pr_editor_test::tick_box;
using pr_editor_test::type_in;

namespace {
using pr_editor_test::PrEditorWindow;
using pr_editor_test::PrStatementWindow;
using pr_editor_test::press;
using testsupport::Scripted_Prompt;
} // namespace

namespace {

TEST_F(PrEditorWindow, TheGlobalPageShowsItsWordsAndComposesOnlyTheFieldsItEdits)
{
    put(5, 3, int32_t(0x0AB12345));
    put(5, 98, 0x0D01);
    put(5, 8, 2147483647);
    put(1, 44, 16);
    put(1, 45, 10);
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    w->cbMain->Select(1, 0);
    TPrMode_Page_Global_F* g = w->pPageGlobal;
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(w->pcSet->currentWidget(), w->tsGlobal);
    std::vector<int> shown;
    for (QComboBox* c : g->cbP5_03) shown.push_back(c->currentIndex());
    EXPECT_EQ(shown, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(g->cbP5_03[0]->count(), 16);
    EXPECT_EQ(g->cbP5_98[0]->currentText(), "PR #51 ");
    EXPECT_EQ(g->cbP5_98[1]->currentText(), "Do nothing ");
    EXPECT_EQ(g->cbP5_98[2]->currentText(), "PR #63");
    EXPECT_FALSE(g->edP5_08->isEnabled()) << "the limit is not enabled";
    EXPECT_EQ(g->edP1_44->text(), "16");
    EXPECT_FALSE(w->cbMain->Button_Caption(1, 2).endsWith(" *")) << "showing marks nothing";

    // STP 8 is a word above 2^31; bits 20-27, which the page does not edit, stay.
    choose_in(g->cbP5_03[5], 8);
    EXPECT_TRUE(w->cbMain->Button_Caption(1, 2).endsWith(" *"));
    type_in(g->edP1_45, "ten");
    rec.messages.clear();
    w->cbMain->Select(0, 0);
    EXPECT_EQ(w->pcSet->currentWidget(), w->tsGlobal) << "a wrong entry keeps the page";
    ASSERT_EQ(rec.messages.size(), 1u);
    auto held = [&](int gid, int i) {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        return uint32_t(ds->Get_MUnit_By_StationID(0)->Get_Para_By_GPID(gid, i)->Get_Value());
    };
    EXPECT_EQ(held(5, 3), 0x0AB12345u) << "nothing is taken from a page with a wrong entry";

    type_in(g->edP1_45, "5");
    drive.clear_log();
    press(w->bbDownload);
    EXPECT_EQ(held(5, 3), 0x8AB12345u);
    EXPECT_EQ(uint32_t(at_drive(5, 3)), 0x8AB12345u);
    EXPECT_EQ(at_drive(1, 45), 5);
    EXPECT_EQ(at_drive(5, 98), 0x0D01);
    EXPECT_FALSE(w->cbMain->Button_Caption(1, 2).endsWith(" *"));
}

} // namespace

namespace {

TEST_F(PrEditorWindow, TheCommentBoxKeepsAtMost140CharactersAndIsStoredWithThePath)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 2);
    EXPECT_EQ(w->edMark->toPlainText(), "Add note here!");
    EXPECT_TRUE(w->bMemoEmpty);
    // Leaving a path whose box still shows the placeholder stores no comment.
    Show_Path(w, 3);
    Show_Path(w, 2);
    EXPECT_EQ(w->edMark->toPlainText(), "Add note here!");

    QFocusEvent enter(QEvent::FocusIn);
    QApplication::sendEvent(w->edMark, &enter);
    EXPECT_TRUE(w->edMark->toPlainText().isEmpty());
    // 150 characters, 300 bytes.
    w->edMark->setPlainText(QString(150, QChar(0x00E9)));   // QTest's keyboard types only ASCII
    EXPECT_EQ(w->edMark->toPlainText().size(), 140);
    EXPECT_EQ(w->stMarkSize->text(), "(140/140)");
    EXPECT_TRUE(w->bCateModified[3]);
    Show_Path(w, 3);
    Show_Path(w, 2);
    EXPECT_EQ(w->edMark->toPlainText(), QString(140, QChar(0x00E9)));
    EXPECT_FALSE(w->bMemoEmpty);
}

} // namespace

namespace {

TEST_F(PrEditorWindow, AStartedScopeSwitchesTheMonitorOffAndKeepsItOff)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    tick_box(w->cbEnablePrMon, true);
    ASSERT_TRUE(w->cbEnablePrMon->isChecked());
    // The device's scope starts a capture and tells its tool windows.
    dev->Scp_Spec_COMM_Mute = 1;
    dev->Get_Comm()->Set_Scope_Run(1);
    dev->Notify_Tool_Forms(801);
    QApplication::processEvents();
    EXPECT_FALSE(w->cbEnablePrMon->isChecked());
    EXPECT_TRUE(w->Panel4->isHidden());
    // While it runs the monitor cannot be switched on.
    rec.messages.clear();
    ASSERT_TRUE(as_user::scroll_into_view(w->cbEnablePrMon));
    ASSERT_TRUE(as_user::click(w->cbEnablePrMon));
    EXPECT_FALSE(w->cbEnablePrMon->isChecked());
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "Scope is Running!");
    dev->Get_Comm()->Set_Scope_Run(0);
}

} // namespace

namespace {

TEST_F(PrEditorWindow, ChangingThePathTypeShowsItsPanelAndFoldsIntoTheWordWhenThePathIsLeft)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    Show_Path(w, 1);
    const int position = w->cbPathType->findText("[2]", Qt::MatchStartsWith);
    ASSERT_GE(position, 0);
    choose_in(w->cbPathType, position);
    EXPECT_FALSE(w->palSPD->isHidden());
    EXPECT_FALSE(w->rgOPT_INC_CAP->isHidden());
    EXPECT_TRUE(w->rgOPT_UNIT->isHidden());
    EXPECT_TRUE(w->cbMain->Button_Caption(3, 0).contains("T:2"));
    choose_in(w->cbPr_SPD, 6);
    press(w->bbNext);
    int g = 0, i = 0;
    CVT_PathNo_To_GPID(1, g, i);
    {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        const CParaM_Item* def = ds->Get_MUnit_By_StationID(0)->Get_Para_By_GPID(g, i);
        EXPECT_EQ(uint32_t(def->Get_Value()) & 0xF000Fu, 0x60002u) << std::hex << def->Get_Value();
        EXPECT_TRUE(def->Is_Modified());
    }

    // An entry without brackets is refused with its text; the word stays.
    Show_Path(w, 1);
    w->cbPathType->addItem("N/A");
    rec.messages.clear();
    choose_in(w->cbPathType, w->cbPathType->count() - 1);
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_EQ(rec.messages.back(), "TPrMode_F::cbPathTypeChange():'N/A' is not a valid integer value");
    EXPECT_FALSE(w->palSPD->isHidden()) << "the previous panel stays";
}

TEST_F(PrEditorWindow, TheCategoryPanelsAreSizedByTheirVisibleControlsAndStackedWithoutGaps)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    // Controls are laid out only on a window that is shown; each keeps the height it asks for.
    // The first layout of a path is the one checked: the position path's option group gains
    // its capture entry just before it, and the panel must count it at once.
    w->window()->show();
    QApplication::processEvents();
    Show_Path(w, 3);   // a position path: option groups and all four table rows
    ASSERT_TRUE(w->CatePal_Y->isVisible());
    ASSERT_EQ(w->rgOPT_INC_CAP->Count(), 4) << "the capture entry is there";
    const std::vector<QFrame*> below = {w->CatePal_Y,    w->CatePal_ZUAB,      w->CatePal_C,
                                        w->CatePal_Data, w->CatePal_Express,   w->CatePal_Procedure,
                                        w->CatePal_Statement};
    const int h = w->Category_Header_Height();
    const QLabel* caption = w->CatePal_X->findChild<QLabel*>("CatePal_X_Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_LE(caption->geometry().bottom(), h) << "the caption lies within the header";

    EXPECT_EQ(w->CatePal_X->height(), h + w->cbPathType->sizeHint().height() + 5);
    int opt = h, groups = 0;
    for (QWidget* r : std::initializer_list<QWidget*>{w->rgOPT_INS, w->rgOPT_AUTO, w->rgOPT_UNIT, w->rgOPT_INC_CAP,
                                                      w->rgOPT_DIR, w->rgOPT2_SLOW, w->rgOPT2_AUTO})
        if (!r->isHidden()) opt += r->sizeHint().height() + 5, ++groups;
    EXPECT_GE(groups, 2);
    EXPECT_TRUE(w->rgOPT_INC->isHidden());
    EXPECT_EQ(w->CatePal_Y->height(), opt) << "visible groups, each with 5 px below it";
    int rows = h;
    for (QWidget* r : {w->palACC, w->palDEC, w->palSPD, w->palDLY}) {
        EXPECT_FALSE(r->isHidden());
        rows += r->sizeHint().height();
    }
    EXPECT_EQ(w->CatePal_ZUAB->height(), rows);
    int top = w->CatePal_X->y() + w->CatePal_X->height();
    for (QFrame* f : below) {
        EXPECT_EQ(f->width(), w->CatePal_X->width()) << f->objectName().toStdString();
        if (f->isHidden()) continue;
        EXPECT_EQ(f->y(), top) << f->objectName().toStdString();
        top += f->height();
    }
    // Laying the same path out again changes nothing.
    const int opt_first = w->CatePal_Y->height(), zuab_first = w->CatePal_ZUAB->height();
    w->Relayout_CategoryPanels();
    EXPECT_EQ(w->CatePal_Y->height(), opt_first);
    EXPECT_EQ(w->CatePal_ZUAB->height(), zuab_first);

    // Only the type and the data shown: the data panel follows the type panel at once, the
    // hidden panels keep their places, and the layout pauses on the program's clock.
    std::vector<int> tops;
    for (QFrame* f : below) {
        f->setVisible(f == w->CatePal_Data);
        tops.push_back(f->y());
    }
    w->CatePal_X->move(0, 7);
    testsupport::Step_Clock clock;
    w->Relayout_CategoryPanels();
    EXPECT_EQ(w->CatePal_X->y(), 7);
    EXPECT_EQ(w->CatePal_Data->y(), w->CatePal_X->y() + w->CatePal_X->height());
    for (size_t k = 0; k < below.size(); ++k)
        if (below[k] != w->CatePal_Data) {
            EXPECT_EQ(below[k]->y(), tops[k]) << below[k]->objectName().toStdString();
        }
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>(8, 2));
}

} // namespace

namespace {

TEST_F(PrEditorWindow, TheHomingPageShowsWithoutStoringAndTakesAUserChangeIntoItsOwnBits)
{
    put(5, 4, 0x0102);              // X 2, Y 0, Z 1
    put(5, 5, 40);
    put(6, 0, int32_t(0x1A543207)); // path 7, ACC 2, DEC1 3, DEC2 4, DLY 5, nibble C A, boot 1
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    w->cbMain->Select(2, 0);
    TPrMode_Page_Home_F* h = w->pPageHome;
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(w->pcSet->currentWidget(), w->tsHome);
    EXPECT_EQ(h->cbP5_04_X->currentIndex(), 2);
    EXPECT_EQ(h->cbP5_04_Y->currentIndex(), 0);
    EXPECT_EQ(h->cbP5_04_Z->currentIndex(), 1);
    EXPECT_EQ(h->cbP6_00_Path->currentText(), "PR#07");
    EXPECT_EQ(h->cbP6_00_Dly->currentIndex(), 5);
    EXPECT_EQ(h->rgP6_00_Boot->ItemIndex(), 1);
    EXPECT_EQ(h->edP5_05->text(), "40");
    auto held = [&](int g, int i) {
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        const CParaM_Item* it = ds->Get_MUnit_By_StationID(0)->Get_Para_By_GPID(g, i);
        return std::pair<uint32_t, bool>{uint32_t(it->Get_Value()), it->Is_Modified()};
    };
    EXPECT_FALSE(held(5, 4).second) << "showing stores nothing";
    EXPECT_FALSE(w->cbMain->Button_Caption(2, 0).endsWith(" *"));

    // Method 4 needs no Y: the list goes off and the word takes 0 there.
    choose_in(h->cbP5_04_X, 4);
    EXPECT_FALSE(h->cbP5_04_Y->isEnabled());
    EXPECT_TRUE(h->cbP5_04_Z->isEnabled());
    EXPECT_EQ(held(5, 4), (std::pair<uint32_t, bool>{0x0104u, true}));
    EXPECT_TRUE(w->cbMain->Button_Caption(2, 0).endsWith(" *"));
    choose_in(h->cbP6_00_Path, 9);
    EXPECT_EQ(held(6, 0).first, 0x1A543209u) << "nibble C stays";

    // A wrong entry keeps the page and stores nothing of it.
    type_in(h->edP5_05, "slow");
    type_in(h->edP6_01, "123");
    rec.messages.clear();
    w->cbMain->Select(0, 0);
    EXPECT_EQ(w->pcSet->currentWidget(), w->tsHome);
    EXPECT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(held(6, 1).first, 123u);

    type_in(h->edP5_05, "55");
    press(w->bbDownload);
    EXPECT_EQ(at_drive(5, 4), 0x0104);
    EXPECT_EQ(at_drive(5, 5), 55);
    EXPECT_EQ(uint32_t(at_drive(6, 0)), 0x1A543209u);
    EXPECT_EQ(at_drive(6, 1), 123);
    EXPECT_FALSE(w->cbMain->Button_Caption(2, 0).endsWith(" *"));

    // "Read Home parameters" fetches them from the drive.
    put(5, 6, 321);
    press(w->btnReadHome);
    EXPECT_EQ(h->edP5_06->text(), "321");
    dev->Get_Comm()->CloseCom();
    rec.messages.clear();
    press(w->btnReadHome);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "It's Off-Line now! Please Set it On-Line!");
}

} // namespace

namespace {

TEST_F(PrEditorWindow, TheParameterHelperMakesTheHomingPageOnItsFirstActivationWithoutAnEditor)
{
    put(5, 4, 0x0003);
    put(6, 0, 0x00000004);
    ASSERT_NE(Open_And_Read(), nullptr);
    ASSERT_FALSE(Para_Field_View_F.isNull());
    // The window's device and axis, as a parameter shown there leaves them.
    ASSERT_TRUE(Para_Field_View_F->Show_Device_List(dev));
    Para_Field_View_F->edAXID->setText("0");   // the helper's axis field is hidden; a shown parameter sets it
    EXPECT_EQ(Para_Field_View_F->pHomePage, nullptr);
    EXPECT_FALSE(Para_Field_View_F->PageControl1->Visible_Tabs().contains("Homming")) << "no view shows it";
    Para_Field_View_F->PageControl1->Set_Active_Page(Para_Field_View_F->tabHomming);
    TPrMode_Page_Home_F* h = Para_Field_View_F->pHomePage;
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->pPrEditor, nullptr);
    EXPECT_EQ(TPrMode_F::Of_Device(dev), nullptr) << "no PR editor is opened or touched";
    EXPECT_EQ(h->cbP5_04_X->currentIndex(), 3);
    EXPECT_EQ(h->cbP6_00_Path->currentText(), "PR#04");
    EXPECT_FALSE(h->bbDownload->isHidden());
    // Its own buttons read and write the drive.
    // The helper's Homming page is opened from code here (no view shows its tab).
    h->cbP6_00_Path->setCurrentIndex(8);   // on the page no person sees, as above
    emit h->cbP6_00_Path->activated(8);   // as above
    h->bbDownload->click();               // as above
    EXPECT_EQ(at_drive(6, 0), 8);
    put(5, 4, 0x0005);
    h->btnReadHome->click();   // as above
    EXPECT_EQ(h->cbP5_04_X->currentIndex(), 5);
    // Activating it again keeps the page.
    Para_Field_View_F->PageControl1->Set_Active_Page(Para_Field_View_F->tbsEditor);
    Para_Field_View_F->PageControl1->Set_Active_Page(Para_Field_View_F->tabHomming);
    EXPECT_EQ(Para_Field_View_F->pHomePage, h);
}

} // namespace

namespace {

TEST_F(PrEditorWindow, EachPageIsDockedOnceInItsTabAndTheHomingPageKeepsWhatItWasGiven)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    struct Case {
        int code;
        QWidget* tab;
        TPrMode_Page_Base_F* page;
    };
    const Case cases[] = {{11, w->tsSPD_TIME, w->pPageADSD}, {12, w->tsGlobal, w->pPageGlobal}, {13, w->tsHome, w->pPageHome}};
    for (const Case& c : cases) {
        ASSERT_NE(c.page, nullptr) << c.code;
        EXPECT_TRUE(c.tab->isAncestorOf(c.page)) << c.code;
        EXPECT_FALSE(c.page->isHidden()) << c.code;
        // Another opening makes no second page; the tables and the global page are given the
        // editor and the device again, the homing page nothing (the unit display does that).
        c.page->Set_Owner(nullptr, nullptr);
        c.page->Set_Station(7);
        EXPECT_TRUE(w->Open_Page_Form(c.code)) << c.code;
        EXPECT_EQ(c.tab->findChildren<TPrMode_Page_Base_F*>().size(), 1) << c.code;
        const bool again = c.code != 13;
        EXPECT_EQ(c.page->pPrEditor, again ? w : nullptr) << c.code;
        EXPECT_EQ(c.page->pDevice, again ? static_cast<DEVICE_APP*>(dev) : nullptr) << c.code;
        EXPECT_EQ(c.page->nAxisSta, 7) << c.code;
        c.page->Set_Owner(w, dev);
        c.page->Set_Station(0);
    }
    EXPECT_EQ(w->pPageADSD, cases[0].page);
    EXPECT_EQ(w->pPageHome, cases[2].page);
    // The chart's page is docked once into the shown "Chart" tab, with the editor and the
    // device; unknown codes open nothing and succeed.
    EXPECT_TRUE(w->pcSet->isTabVisible(w->pcSet->indexOf(w->tabChart)));
    EXPECT_TRUE(w->tabChart->findChildren<QWidget*>().isEmpty()) << "made on the first showing";
    for (int code : {17, 17, 0, 14}) {
        EXPECT_TRUE(w->Open_Page_Form(code)) << code;
        ASSERT_NE(w->pPageChart, nullptr) << code;
        EXPECT_EQ(w->tabChart->findChildren<TPrMode_Page_Base_F*>().size(), 1) << code;
        EXPECT_EQ(w->pPageChart->pPrEditor, w) << code;
        EXPECT_EQ(w->pPageChart->pDevice, static_cast<DEVICE_APP*>(dev)) << code;
    }
}

TEST_F(PrEditorWindow, ACategoryPanelOpensAgainWhenItsCaptionIsClicked)
{
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    w->window()->show();
    Show_Path(w, 3);
    Pr_Category_Panel* seen = nullptr;   // the first panel path 3 shows
    for (Pr_Category_Panel* p : {w->CatePal_X, w->CatePal_Y, w->CatePal_ZUAB, w->CatePal_C, w->CatePal_Data,
                                 w->CatePal_Express, w->CatePal_Procedure, w->CatePal_Statement}) {
        const bool shown = p->isVisible();   // path 3 shows the panel to a person
        p->show();
        const int height = p->height();
        ASSERT_GT(height, p->Caption()->geometry().bottom() + 1) << p->objectName().toStdString();
        if (shown && !seen) seen = p;
        if (shown) {
            ASSERT_TRUE(as_user::scroll_into_view(p->Caption()));
            ASSERT_TRUE(as_user::click(p->Caption()));
        } else {
            QTest::mouseClick(p->Caption(), Qt::LeftButton);   // a panel path 3 hides, shown from code
        }
        EXPECT_FALSE(p->Collapsed()) << p->objectName().toStdString();
        EXPECT_EQ(p->height(), height) << p->objectName().toStdString();
    }
    // Without its handler a panel would close to its caption line.
    ASSERT_NE(seen, nullptr);
    seen->OnCollapse = nullptr;
    ASSERT_TRUE(as_user::scroll_into_view(seen->Caption()));
    ASSERT_TRUE(as_user::click(seen->Caption()));
    EXPECT_TRUE(seen->Collapsed());
}

} // namespace

namespace {

// On a one-axis drive the tool bar offers no axis tabs, and on a model without linear
// motors no rotary/linear list: both stay hidden when the bar lays itself out, as it does
// when the window shows and when the person maximises the editor's frame in the work area.
TEST_F(PrEditorWindow, TheToolBarKeepsTheAxisTabsAndTheMotorListHiddenWhenItLaysOutAgain)
{
    dev->Support_LPM = false;   // the model's own setting: a drive without linear motors
    TPrMode_F* w = Open_Pr();
    ASSERT_NE(w, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr) << "the editor is not in the main window's work area";
    auto offered = [&](const char* when) {
        EXPECT_FALSE(w->tcAxis->isVisible()) << when;
        EXPECT_FALSE(as_user::sees(w, "[Y]")) << when;
        EXPECT_FALSE(w->cbRLopt->isVisible()) << when;
        // The rest of the bar is there all the while.
        EXPECT_TRUE(as_user::can_use(w->tbLoadFromDrv)) << when;
    };
    offered("as opened");
    // The frame's title bar double-clicked maximises it over the work area.
    const int title = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
    ASSERT_TRUE(as_user::double_click(frame, QPoint(frame->width() / 3, title / 2)));
    ASSERT_TRUE(as_user::wait_until([&] { return frame->isMaximized(); }));
    as_user::detail::settle();
    offered("maximised");
}

// The active axis: always 0 on a single-axis drive, whatever the selectors show; the axis
// tab on a drive of the Vez family, where choosing a tab first takes the shown path's
// entries into the axis being left. The Vez drive's editor is a new one, opened from the
// tree once the device is that drive: a window never changes its drive under it.
TEST_F(PrEditorWindow, TheActiveAxisIsZeroOnASingleAxisDriveAndTheChosenTabOnAVezDrive)
{
    QPointer<TPrMode_F> single = Open_Pr();
    ASSERT_FALSE(single.isNull());
    // Both selectors are hidden on a single-axis drive: set from code, they must not count.
    ASSERT_FALSE(single->tcAxis->isVisible());
    {
        const QSignalBlocker quiet(single->tcAxis);
        single->tcAxis->setCurrentIndex(2);   // hidden here, as above
    }
    single->cmbAxisSta->addItem("Axis");
    single->cmbAxisSta->setCurrentIndex(single->cmbAxisSta->count() - 1);   // hidden here, as above
    rec.messages.clear();
    EXPECT_EQ(single->Get_AxisStation(), 0);
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();

    // The person closes the editor; the device is then the Vez drive, and its node opens
    // the Vez drive's editor.
    ASSERT_TRUE(Close_By_Frame(single));
    ASSERT_TRUE(as_user::wait_until([&] { return single.isNull(); })) << "the editor did not close";
    Become_Vez_Drive();
    TPrMode_F* w = pr_editor_test::open_from_tree(dev);
    ASSERT_NE(w, nullptr) << (rec.messages.empty() ? std::string() : rec.messages.back());
    EXPECT_TRUE(w->tcAxis->isVisible()) << "a Vez drive's editor offers its axis tabs";
    EXPECT_TRUE(as_user::sees(w, "[Z]"));
    ASSERT_EQ(w->Get_AxisStation(), 0);
    // The shown path's entry goes to the axis being left before the next one is shown.
    Show_Path(w, 3);
    type_in(w->edPr_Data, "1234");
    auto data_word = [&] {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(3, g, i);
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        const CParaM_Item* it = ds->Get_MUnit_By_StationID(0)->Get_Para_By_GPID(g, i + 1);
        return std::pair<int64_t, bool>{it->Get_Value(), it->Is_Modified()};
    };
    for (int tab : {1, 0, 2}) {
        choose_in(w->tcAxis, tab);
        EXPECT_EQ(w->nAxisSta, tab);
        EXPECT_EQ(w->Get_AxisStation(), tab);
        if (tab == 1) {
            EXPECT_EQ(data_word(), (std::pair<int64_t, bool>{1234, true}));
        }
    }
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();

    // A wrong entry is told once; the axis changes all the same.
    choose_in(w->tcAxis, 0);
    Show_Path(w, 3);
    type_in(w->edPr_Data, "far");
    rec.messages.clear();
    choose_in(w->tcAxis, 1);
    EXPECT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(w->nAxisSta, 1);
    EXPECT_EQ(data_word().first, 1234);
}

} // namespace

// ---- the statement editor ----
