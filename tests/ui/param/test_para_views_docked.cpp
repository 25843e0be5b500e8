// Parameter views docked into the group boxes of a setting page (a test page on the page
// base) on an offscreen display: one view per parameter name, the host's caption and
// colour, the view's page layout and help, the host turning green when a frame takes the
// focus, the refresh of every view (skipped while the worker thread holds the data set),
// and the shared mapping page handed back before a view that holds it is freed, however
// the view goes.
#include "View_Test_Fixture.h"

#include "param/TPara_Field_Frame_Base_F.h"
#include "param/TPara_Field_Frame_Edit_F.h"
#include "param/TPara_Field_UI_SP_Page_F.h"
#include "param/TPara_Wizard_Base_F.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QTextBrowser>

#include <functional>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_para_views_docked {

using namespace view_test;

namespace {

// A setting page with two group boxes to dock views into.
class Test_Page : public TPara_Wizard_Base_F {
public:
    Test_Page(DEVICE_APP* device) : TPara_Wizard_Base_F(nullptr, device)
    {
        setObjectName("Test_Page_F");
        gbxA = new QGroupBox("Host A", this);
        gbxA->setObjectName("gbxA");
        gbxA->setGeometry(10, 40, 400, 200);
        gbxB = new QGroupBox("Host B", this);
        gbxB->setObjectName("gbxB");
        gbxB->setGeometry(10, 250, 400, 200);
    }
    QGroupBox* gbxA;
    QGroupBox* gbxB;
};

class Docked_Views : public View_Test {
protected:
    void SetUp() override
    {
        View_Test::SetUp();
        page = new Test_Page(dev);
        page->resize(742, 606);
    }
    void TearDown() override
    {
        delete page.data();
        View_Test::TearDown();
    }
    QRgb colour_of(QWidget* w) { return w->palette().color(QPalette::Window).rgb() & 0xFFFFFF; }
    QLineEdit* edit_of(TPara_Field_View_F* v, const char* frame)
    {
        auto* f = v->findChild<TPara_Field_Frame_Edit_F*>(QString::fromLatin1(frame));
        return f ? f->Edit1 : nullptr;
    }

    QPointer<Test_Page> page;
};

} // namespace

TEST_F(Docked_Views, OneViewPerParameterIsDockedAndLaidOutForThePage)
{
    ASSERT_TRUE(page->Create_Para_View(0, 1, 5, page->gbxA));
    ASSERT_EQ(page->ParaFieldView_List.size(), 1u);
    TPara_Field_View_F* v = page->ParaFieldView_List[0];
    EXPECT_EQ(v->objectName(), "PFVF_AX0_G1_P5");
    EXPECT_EQ(v->parentWidget(), page->gbxA);
    EXPECT_FALSE(v->isWindow());
    EXPECT_EQ(v->geometry(), QRect(5, -10, 395, 200));
    EXPECT_EQ(v->Layout_Mode(), 2);
    EXPECT_EQ(page->Find_Para_View_Form(0, 1, 5), v);
    EXPECT_EQ(page->gbxA->title(), "");
    EXPECT_EQ(colour_of(page->gbxA), page->Button_Face().rgb() & 0xFFFFFF);
    // Only the caption line and the frames: no attributes, bars or tabs.
    EXPECT_TRUE(v->palProperty->isHidden());
    EXPECT_TRUE(v->palHead->isHidden());
    EXPECT_TRUE(v->palTool->isHidden());
    EXPECT_TRUE(v->PageControl1->Visible_Tabs().isEmpty());
    EXPECT_EQ(v->stParaCap->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    ASSERT_EQ(v->Frames().size(), 1u);
    EXPECT_EQ(v->Frames()[0]->objectName(), "PF_P1_5_ALL");   // not described: the whole value
    EXPECT_EQ(v->Frames()[0]->width(), v->width() - 30);
    EXPECT_EQ(v->bbtHelp->x(), v->width() - 30);
    EXPECT_TRUE(v->bbtHelp->isVisibleTo(v));

    // Again for the same parameter, with another host: still one view, which shows it
    // again; the host given loses its caption all the same.
    dev->Set(1, 5, 64);
    ASSERT_TRUE(page->Create_Para_View(0, 1, 5, page->gbxB));
    ASSERT_EQ(page->ParaFieldView_List.size(), 1u);
    EXPECT_EQ(v->parentWidget(), page->gbxA);
    EXPECT_EQ(edit_of(v, "PF_P1_5_ALL")->text(), "64");
    EXPECT_EQ(page->gbxB->title(), "");
    EXPECT_EQ(colour_of(page->gbxB), page->Button_Face().rgb() & 0xFFFFFF);

    // The axis is part of the name: two views of P1.005 coexist.
    ASSERT_TRUE(page->Create_Para_View(1, 1, 5, page->gbxB));
    ASSERT_EQ(page->ParaFieldView_List.size(), 2u);
    EXPECT_EQ(page->ParaFieldView_List[1]->objectName(), "PFVF_AX1_G1_P5");
    EXPECT_EQ(page->Find_Para_View_Form(1, 1, 5), page->ParaFieldView_List[1]);
    EXPECT_EQ(page->Find_Para_View_Form(0, 1, 5), v);
    EXPECT_EQ(page->Find_Para_View_Form(0, 1, 6), nullptr);

    // A parameter the data set lacks is docked all the same; the view reports it.
    ASSERT_TRUE(page->Create_Para_View(0, 3, 99, page->gbxB));
    EXPECT_EQ(page->ParaFieldView_List.size(), 3u);
    EXPECT_TRUE(pane_has("doesn't exist"));
    EXPECT_FALSE(page->Create_Para_View(0, 1, 7, nullptr));
    EXPECT_EQ(page->ParaFieldView_List.size(), 3u);

    QPointer<TPara_Field_View_F> first = v;
    page->Free_All_ParaFieldView();
    EXPECT_TRUE(page->ParaFieldView_List.empty());
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(page->Find_Para_View_Form(0, 1, 5), nullptr);
}

TEST_F(Docked_Views, AViewsFirstShowingNavigatesItsBrowserAndLaterOnesOpenTheHelpViewer)
{
    ASSERT_TRUE(page->Create_Para_View(0, 1, 5, page->gbxA));
    TPara_Field_View_F* v = page->Find_Para_View_Form(0, 1, 5);
    EXPECT_NE(v->Help_Address().find("Vel_P1.005.html"), std::string::npos);
    EXPECT_TRUE(rec.helps.empty());
    EXPECT_TRUE(v->WebBrowser1->isHidden());   // out of sight in the page layout
    ASSERT_TRUE(page->Create_Para_View(0, 1, 5, page->gbxA));
    ASSERT_EQ(rec.helps.size(), 1u);
    EXPECT_NE(rec.helps[0].find("HELP_Vel_ENG.chm::Parameter/Vel_P1.005.html"), std::string::npos) << rec.helps[0];
}

TEST_F(Docked_Views, AFrameTakingTheFocusSelectsItsHostAndRefreshesFollowTheDataSet)
{
    ASSERT_TRUE(page->Create_Para_View(0, 1, 0, page->gbxA));
    ASSERT_TRUE(page->Create_Para_View(0, 1, 5, page->gbxB));
    page->show();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page));
    TPara_Field_View_F* a = page->Find_Para_View_Form(0, 1, 0);
    TPara_Field_View_F* b = page->Find_Para_View_Form(0, 1, 5);

    edit_of(a, "PF_P1_0_X")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(page->pSelected_GroupBox, page->gbxA);
    EXPECT_EQ(colour_of(page->gbxA), TPara_Wizard_Base_F::Focused_Host_Color().rgb() & 0xFFFFFF);
    edit_of(b, "PF_P1_5_ALL")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(page->pSelected_GroupBox, page->gbxB);
    EXPECT_EQ(colour_of(page->gbxB), TPara_Wizard_Base_F::Focused_Host_Color().rgb() & 0xFFFFFF);
    EXPECT_EQ(colour_of(page->gbxA), page->Button_Face().rgb() & 0xFFFFFF);

    // The page's refresh shows the data set's values again in every view...
    dev->Set(1, 0, 0x21);
    dev->Set(1, 5, 77);
    EXPECT_TRUE(page->Show_All_ParaFieldView_Value());
    EXPECT_EQ(edit_of(a, "PF_P1_0_X")->text(), "33");
    EXPECT_EQ(edit_of(b, "PF_P1_5_ALL")->text(), "77");
    // ...but not while the worker thread holds the set: the showing waits, without a box.
    dev->Set(1, 5, 78);
    {
        Set_Holder holder(*dev->ds);
        EXPECT_TRUE(page->Show_All_ParaFieldView_Value());
    }
    EXPECT_EQ(edit_of(b, "PF_P1_5_ALL")->text(), "77");
    EXPECT_TRUE(rec.messages.empty());

    // Esc in a docked view's edit ends nothing: the view and its frames stay.
    QTest::keyClick(edit_of(a, "PF_P1_0_X"), Qt::Key_Escape);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->Frames().size(), 3u);
    page->hide();
}

TEST_F(Docked_Views, TheMappingPageGoesBackBeforeAViewThatHoldsItIsFreed)
{
    QPointer<TPara_Field_UI_SP_Page_F> sp = Para_Field_UI_SP_Page_F;
    ASSERT_FALSE(sp.isNull());
    dev->Set(1, 8, 0x01020304);
    struct Case {
        const char* name;
        std::function<void(TPara_Field_View_F*)> free;
    };
    const Case cases[] = {
        {"the page frees its views", [this](TPara_Field_View_F*) { page->Free_All_ParaFieldView(); }},
        {"the view shows another parameter", [this](TPara_Field_View_F* v) { v->Show_Para_Field(dev, 0, 1, 5); }},
        {"the view is deleted", [](TPara_Field_View_F* v) { delete v; }},
        {"its host is deleted",
         [this](TPara_Field_View_F*) {
             delete page->gbxA;
             page->gbxA = nullptr;
         }},
        {"the page is deleted", [this](TPara_Field_View_F*) { delete page.data(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!page) page = new Test_Page(dev);
        if (!page->gbxA) {
            page->gbxA = new QGroupBox(page);
            page->gbxA->setGeometry(10, 40, 400, 200);
        }
        ASSERT_TRUE(page->Create_Para_View(0, 1, 8, page->gbxA));
        QPointer<TPara_Field_View_F> v = page->Find_Para_View_Form(0, 1, 8);
        ASSERT_FALSE(v.isNull());
        ASSERT_EQ(sp->parentWidget(), v->tabSPPage);
        EXPECT_EQ(sp->Get_Field_Obj().pView, static_cast<IPara_Field_View*>(v.data()));
        c.free(v);
        ASSERT_FALSE(sp.isNull());
        EXPECT_EQ(sp->parentWidget(), nullptr);
        EXPECT_TRUE(sp->isHidden());
        EXPECT_EQ(sp->Get_Field_Obj().pView, nullptr);
        EXPECT_EQ(sp->Get_Device(), nullptr);
        if (page) page->Free_All_ParaFieldView();
    }

    // Another view took the page since: freeing the first leaves it where it is.
    if (!page) page = new Test_Page(dev);
    ASSERT_TRUE(page->Create_Para_View(0, 1, 8, page->gbxA));
    ASSERT_TRUE(page->Create_Para_View(0, 1, 10, page->gbxB));
    QPointer<TPara_Field_View_F> second = page->Find_Para_View_Form(0, 1, 10);
    ASSERT_EQ(sp->parentWidget(), second->tabSPPage);
    delete page->Find_Para_View_Form(0, 1, 8);
    EXPECT_EQ(sp->parentWidget(), second->tabSPPage);
    page->Free_All_ParaFieldView();
    EXPECT_EQ(sp->parentWidget(), nullptr);
}

} // namespace test_para_views_docked
