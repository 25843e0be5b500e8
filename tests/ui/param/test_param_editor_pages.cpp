// The parameter editor's page list as a whole: the lookups, freeing every page, jumping to
// a named group's page, the font buttons, the progress panel, the axis-list click with no
// button, "Show Debug" and the setting dialog's option record.
#include "Editor_Test_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "app/God_Switches.h"
#include "param/CParaM_MUnit.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Grid_FrameF.h"

#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <memory>

class EditorPages : public editor_test::Editor_Fixture {
protected:
    void SetUp() override
    {
        Editor_Fixture::SetUp();
        Open(7);
    }
    void TearDown() override
    {
        bDetailDebug = false;
        Editor_Fixture::TearDown();
    }
    // A page whose frame claims a layout and a group (no data behind it).
    ST_GROUP_UI* Add_Page(int32_t mode, int32_t gid)
    {
        auto* page = new ST_GROUP_UI;
        EXPECT_TRUE(page->Create_UI(gid, editor.get(), editor->pgctlPara));
        page->pGridFrame->nLayoutMode = mode;
        page->pGridFrame->nGID = gid;
        editor->ParaGroupUIList.push_back(page);
        return page;
    }
};

TEST_F(EditorPages, LookupsTakeTheFirstMatchAndFreeingEmptiesTheList)
{
    TParaM_Editor_F& e = *editor;
    EXPECT_EQ(e.Get_Active_Page_Group_ST(), nullptr);
    EXPECT_EQ(e.Get_UDG_Page_Group_ST(), nullptr);
    EXPECT_EQ(e.Get_Page_Group_ST_By_GID(0), nullptr);

    ST_GROUP_UI* g1 = Add_Page(0, 1);
    ST_GROUP_UI* g2 = Add_Page(0, 2);
    Add_Page(6, 0);   // a dashboard layout is no user-defined page
    Add_Page(7, 0);
    ST_GROUP_UI* udg = Add_Page(3, 2);   // the same group id as g2, later in the list
    EXPECT_EQ(e.Get_Page_Group_ST_By_GID(2), g2);
    EXPECT_EQ(e.Get_Page_Group_ST_By_GID(1), g1);
    EXPECT_EQ(e.Get_UDG_Page_Group_ST(), udg);
    e.pgctlPara->setCurrentWidget(g2->pTabSheet);
    EXPECT_EQ(e.Get_Active_Page_Group_ST(), g2);

    QPointer<TParaM_Grid_FrameF> frame = g1->pGridFrame;
    CParaM_MUnit unit(&e.ParaMWorker);
    e.pActiveMUnit = &unit;
    EXPECT_TRUE(e.UI_Free_All_ParaGrid());
    EXPECT_TRUE(e.ParaGroupUIList.empty());
    EXPECT_EQ(e.pgctlPara->count(), 0);
    EXPECT_EQ(e.pActiveMUnit, nullptr);
    EXPECT_FALSE(e.bUI_Busy);
    ASSERT_TRUE(frame);   // freed later, never under a handler that may still run
    EXPECT_TRUE(frame->Is_Retired());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frame);
}

TEST_F(EditorPages, ANamedGroupSelectsItsPage)
{
    TParaM_Editor_F& e = *editor;
    // A unit of ten normal groups: pages P0..P9, then H1, H2 and PM.
    CParaM_MUnit unit(&e.ParaMWorker);
    unit.Setup_Group_Size(10, 3);
    for (int i = 0; i < 13; ++i) Add_Page(0, i);

    struct Case {
        const char* text;
        int page;   // -1: refused, the page stays
        const char* pane;
    };
    const Case cases[] = {
        {"  P3.XXX  ", 3, nullptr},
        {"P3.017", 3, nullptr},
        {"  PM.XXX  ", 12, nullptr},
        {"XPM", 12, nullptr},   // "PM" anywhere
        {"  H1.XXX  ", 10, nullptr},
        {"H2.005", 11, nullptr},
        {"P3", -1, "is not a valid integer value"},
        {"CP1.XXX", -1, "Unknown Group"},
        {"VP1.XXX", -1, "Unknown Group"},
        {"p3.xxx", -1, "Unknown Group"},
    };
    // Without a unit shown, the hidden and motor groups have no place.
    e.pgctlPara->setCurrentIndex(0);   // the page the lookup starts from: the test calls the lookup, not a person
    e.Show_Active_Para_Group("  H1.XXX  ");
    EXPECT_EQ(e.pgctlPara->currentIndex(), 0);
    EXPECT_TRUE(Pane_Has("No module unit is shown!"));

    e.pActiveMUnit = &unit;
    for (const Case& c : cases) {
        e.pgctlPara->setCurrentIndex(5);   // the page the lookup starts from: the test calls the lookup, not a person
        rec.pane.clear();
        e.Show_Active_Para_Group(c.text);
        EXPECT_EQ(e.pgctlPara->currentIndex(), c.page < 0 ? 5 : c.page) << c.text;
        if (c.pane) {
            EXPECT_TRUE(Pane_Has(c.pane)) << c.text;
            EXPECT_TRUE(Pane_Has("TParaM_Editor_F::Show_Active_Para_Group():#L")) << c.text;
        }
    }
    e.pActiveMUnit = nullptr;
}

TEST_F(EditorPages, FontButtonsStepTheSizeAndStoreIt)
{
    TParaM_Editor_F& e = *editor;
    Show();
    for (int start : {0, 1}) {
        e.nFontSizeFactor = start;
        IniCfg::pAppIni->WriteInteger("PROPERTY", "FONT_SIZE_Factor", 77);
        ASSERT_TRUE(as_user::click(e.tblDecreFontSize));
        EXPECT_EQ(e.nFontSizeFactor, start);
        EXPECT_EQ(IniCfg::pAppIni->ReadInteger("PROPERTY", "FONT_SIZE_Factor", 0), 77) << "nothing written";
    }
    e.nFontSizeFactor = 0;
    ASSERT_TRUE(as_user::click(e.tblIncreFontSize));
    EXPECT_EQ(e.nFontSizeFactor, 1);
    EXPECT_EQ(IniCfg::pAppIni->ReadInteger("PROPERTY", "FONT_SIZE_Factor", 0), 1);
    // Written through to the file at once.
    platform::IniFile again(IniCfg::pAppIni->path());
    EXPECT_EQ(again.ReadInteger("PROPERTY", "FONT_SIZE_Factor", 0), 1);
}

TEST_F(EditorPages, TheProgressPanelKeepsItsPercentWhileHidden)
{
    TParaM_Editor_F& e = *editor;
    e.show();
    e.UI_Set_Progress(40, 10);
    EXPECT_TRUE(e.palProgress->isVisible());
    EXPECT_EQ(e.stPercent->text(), "40%");
    e.UI_Set_Progress(2, 11);
    EXPECT_EQ(e.stPercent->text(), "42%");
    EXPECT_EQ(e.ProgressBar1->value(), 42);
    e.UI_Set_Progress(1000, 10);
    EXPECT_FALSE(e.palProgress->isVisible());
    e.UI_Set_Progress(5, 11);
    EXPECT_EQ(e.stPercent->text(), "47%");
}

TEST_F(EditorPages, NoAxisButtonFreesThePagesAndKeepsTheStation)
{
    TParaM_Editor_F& e = *editor;
    Add_Page(0, 0);
    e.nSelAxis = 5;
    e.catbnAxListButtonClicked(nullptr);
    EXPECT_TRUE(e.ParaGroupUIList.empty());
    EXPECT_EQ(e.pSelAxisItem, nullptr);
    EXPECT_EQ(e.nSelAxis, 5);
}

TEST_F(EditorPages, ShowDebugTogglesTheViewAndLeavesTheButtonsOn)
{
    TParaM_Editor_F& e = *editor;
    const int debug = e.PageControl2->indexOf(e.tabDebug);
    ASSERT_FALSE(e.PageControl2->isTabVisible(debug));
    // Alt+D, the developer's key, where the keyboard focus is in the editor.
    Show();
    ASSERT_TRUE(as_user::click(e.tvGroupList));
    ASSERT_TRUE(as_user::press_key(&e, Qt::Key_D, Qt::AltModifier));
    EXPECT_TRUE(e.PageControl2->isTabVisible(debug));
    ASSERT_TRUE(as_user::press_key(&e, Qt::Key_D, Qt::AltModifier));
    EXPECT_FALSE(e.PageControl2->isTabVisible(debug));
    EXPECT_TRUE(bDetailDebug.load());
    for (QToolButton* b : {e.tbCmpaPara, e.tbCverPara, e.tbConfig}) EXPECT_TRUE(b->isEnabled());
    for (QToolButton* b : {e.tbModelInf, e.tbStop, e.tbFUP}) EXPECT_TRUE(b->isVisibleTo(&e));
}

TEST_F(EditorPages, TheDialogOptionRecordNamesTheShownUnit)
{
    TParaM_Editor_F& e = *editor;
    ST_PARA_DLG_OPT* opt = e.Get_Para_Form_Opt();
    EXPECT_EQ(opt->pDevice, dev.get());
    EXPECT_EQ(opt->pParaMWorker, &e.ParaMWorker);
    EXPECT_EQ(opt->nLayoutID, 0);
    CParaM_MUnit unit(&e.ParaMWorker);
    unit.nLayoutID = 0x302;
    e.pActiveMUnit = &unit;
    EXPECT_EQ(e.Get_Para_Form_Opt()->nLayoutID, 0x302);
    e.pActiveMUnit = nullptr;
}
