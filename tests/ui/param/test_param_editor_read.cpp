// The parameter editor opened as the user opens it: the device's "Parameter Editor" node,
// with the drive on line over RTU. The load question (page 50 of the option dialog) is
// answered with "reload", the whole set is read on the editor's worker thread behind the
// wait window, and the pages show one group each. Closing only minimises the editor, and
// the node shows the same window again.
#include "Editor_Drive_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "app/TMSG_F.h"
#include "app/Vcl_String_Grid.h"
#include "param/CParaM_Thread.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Grid_FrameF.h"

#include <QCheckBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <future>

class EditorRead : public editor_test::Editor_Drive_Fixture {
protected:
    // The device's "Parameter Editor" node of the project tree clicked.
    static bool Click_Editor_Node()
    {
        QTreeWidget* tree = ProjectTree_F->projectTreeView;
        QTreeWidgetItem* root = tree->topLevelItemCount() ? tree->topLevelItem(0) : nullptr;
        QString device;
        for (int i = 0; root && i < root->childCount(); ++i)
            if (root->child(i)->text(0).contains("Device#")) device = root->child(i)->text(0);
        if (device.isEmpty()) {
            ADD_FAILURE() << "the tree shows no device";
            return false;
        }
        return as_user::tree_node(tree, {root->text(0), device, "Parameter Editor"});
    }
};

TEST_F(EditorRead, TheNodeOpensTheEditorWhichReadsTheWholeSetAndShowsAPagePerGroup)
{
    bool busy = false;
    {
        testsupport::Scripted_Prompt p;
        Answer_Load_Question(p);
        Wait_For_Result(p, &busy);
        ASSERT_TRUE(Click_Editor_Node());
    }
    TParaM_Editor_F* e = Editor();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(busy) << "the editor is busy while its thread reads";
    EXPECT_FALSE(e->bUI_Busy);
    EXPECT_EQ(dev->Get_ParaM_Worker(), &e->ParaMWorker);
    EXPECT_TRUE(e->ParaMWorker.Is_Loaded_From_Drive());
    ASSERT_NE(e->pActiveMUnit, nullptr);
    ASSERT_FALSE(e->ParaGroupUIList.empty());
    EXPECT_EQ(int(e->ParaGroupUIList.size()), e->pActiveMUnit->Get_Total_Group_Num());
    EXPECT_EQ(e->pgctlPara->tabText(0).toStdString(), "  P0.XXX  ");
    EXPECT_EQ(e->ParaGroupUIList[0]->pGridFrame->nLayoutMode, 0);
    EXPECT_NE(std::find(rec.messages.begin(), rec.messages.end(), "Read from Driver OK !"), rec.messages.end());
    // A value read from the drive is in its cell.
    TParaM_Grid_FrameF* g0 = e->ParaGroupUIList[0]->pGridFrame;
    EXPECT_FALSE(g0->strgPara->Cells(g0->nColValue, 1).isEmpty());

    // Closing only minimises it; the node brings the same window back with its pages.
    auto* sub = qobject_cast<QMdiSubWindow*>(e->parentWidget());
    ASSERT_NE(sub, nullptr);
    const size_t pages = e->ParaGroupUIList.size();
    sub->close();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(Editor(), e) << "the registry keeps the minimised editor";
    EXPECT_TRUE(sub->isMinimized());
    ASSERT_TRUE(Click_Editor_Node());
    EXPECT_EQ(Editor(), e);
    EXPECT_FALSE(sub->isMinimized());
    EXPECT_EQ(e->ParaGroupUIList.size(), pages);
}

TEST_F(EditorRead, WhileARereadRunsTheGridsAreDeafAndTheWaitWindowCannotBeClosed)
{
    {
        testsupport::Scripted_Prompt p;
        Answer_Load_Question(p);
        Wait_For_Result(p, nullptr);
        ASSERT_TRUE(Click_Editor_Node());
    }
    TParaM_Editor_F* e = Editor();
    ASSERT_NE(e, nullptr);
    ASSERT_FALSE(e->ParaGroupUIList.empty());
    QPointer<TParaM_Grid_FrameF> frame = e->ParaGroupUIList[0]->pGridFrame;

    // The second read is held inside its action until the test has looked.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    e->pParaThread->Action_Test_Hook = [released](int32_t) { released.wait(); };
    bool locked = false, edited = false;
    {
        testsupport::Scripted_Prompt p;
        p.expect_dialog("MSG_F", [&](QDialog& d) {
            locked = frame && frame->Is_UI_Locked();
            if (frame) {
                // Behind the modal wait window no person's click reaches the grid: its own
                // lock is what keeps it deaf.
                frame->strgParaSelectCell(frame->nColValue, 1);   // the grid lies behind the modal wait window
                edited = frame->InputEd->isVisible();
            }
            d.close();
            d.reject();
            EXPECT_TRUE(d.isVisible());
            release.set_value();
            ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); }));
        });
        ASSERT_TRUE(as_user::click(e->tbReadPara));
    }
    e->pParaThread->Action_Test_Hook = nullptr;
    EXPECT_TRUE(locked);
    EXPECT_FALSE(edited) << "a click while the set is read opens no editor";
    EXPECT_FALSE(e->bUI_Busy);
    // The read rebuilt the pages: the old frame is retired and freed later.
    EXPECT_TRUE(!frame || frame->Is_Retired());
    ASSERT_FALSE(e->ParaGroupUIList.empty());
}
