// The PR editor's path list edits: insert, move, copy, paste and delete of paths, each
// renumbering the jumps that point at the paths it moved.
#include "Pr_Editor_Window_Fixture.h"

#include "English_Texts.h"
#include "param/ListItemUtil.h"

namespace {
using pr_editor_test::PrEditorWindow;
using pr_editor_test::PrStatementWindow;
using pr_editor_test::press;
using testsupport::Scripted_Prompt;
} // namespace

namespace {

class PrEditorLists : public PrEditorWindow {
protected:
    // Path n's two words in the data set, and whether both are marked modified.
    struct Held {
        uint32_t def;
        int32_t data;
        bool marked;
    };
    Held held(int path)
    {
        int g = 0, i = 0;
        CVT_PathNo_To_GPID(path, g, i);
        CParaM_Worker* ds = dev->Get_ParaM_Worker();
        CParaM_DS_Guard guard(ds);
        EXPECT_TRUE(guard);
        const CParaM_MUnit* u = ds->Get_MUnit_By_StationID(0);
        const CParaM_Item* d = u->Get_Para_By_GPID(g, i);
        const CParaM_Item* v = u->Get_Para_By_GPID(g, i + 1);
        return {uint32_t(d->Get_Value()), int32_t(v->Get_Value()), d->Is_Modified() && v->Is_Modified()};
    }
    // A key on the path list, which has the focus since its button was clicked.
    static bool key(TPrMode_F* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        EXPECT_EQ(QApplication::focusWidget(), w->cbMain);
        return as_user::press_key(w, k, m);
    }
    // An entry of the list's menu on path n's button.
    static bool menu_on(TPrMode_F* w, int path, const QString& item)
    {
        const QRect r = w->cbMain->Button_Rect(3, path - 1);
        return as_user::scroll_into_view(w->cbMain, r.center()) && as_user::context_menu(w->cbMain, r.center(), item);
    }
};

TEST_F(PrEditorLists, InsertMovesTheLaterPathsDownAndRenumbersTheirJumps)
{
    TPrMode_F* w = Open_Shown();
    ASSERT_NE(w, nullptr);
    put_path(4, 0x00000007, 1);   // a jump to PR#1, which does not move
    // (read again so the set holds it)
    {
        Scripted_Prompt p;
        p.expect_dialog("MSG_F", [](QDialog& d) { ASSERT_TRUE(ui_test::until([&] { return !d.isVisible(); })); });
        ASSERT_TRUE(as_user::click(w->tbLoadFromDrv));
    }
    ASSERT_TRUE(Click_Path(w, 2));
    {
        Scripted_Prompt p;
        p.expect_message(QMessageBox::Yes);
        ASSERT_TRUE(key(w, Qt::Key_Insert));
    }
    EXPECT_EQ(held(2).def, 0u);
    EXPECT_TRUE(held(2).marked);
    // The jump of path 2 (to PR#5) is now path 3 and jumps to PR#6; path 3 is path 4.
    EXPECT_EQ(held(3).def, 7u);
    EXPECT_EQ(held(3).data, 6);
    EXPECT_TRUE(held(3).marked);
    EXPECT_EQ(held(4).def, 0x00543212u);
    EXPECT_EQ(held(5).data, 1) << "a jump to a path before the insert keeps its target";
    EXPECT_EQ(w->cbMain->Button_Caption(3, 2), "[PR#03]    T:7   *");

    // A No inserts nothing.
    {
        Scripted_Prompt p;
        p.expect_message(QMessageBox::No);
        ASSERT_TRUE(menu_on(w, 3, "insert"));
    }
    EXPECT_EQ(held(3).def, 7u);
}

TEST_F(PrEditorLists, MovingAPathSwapsItWithItsNeighbourAcrossThePageBoundary)
{
    TPrMode_F* w = Open_Shown();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Click_Path(w, 50));
    ASSERT_TRUE(menu_on(w, 50, "move up"));
    EXPECT_EQ(w->nPathNo, 49);
    EXPECT_EQ(w->cbMain->Selected_Item(), 48);
    EXPECT_EQ(held(49).def, 3u);
    EXPECT_EQ(held(49).data, 777);
    EXPECT_EQ(held(50).def, 698u) << "the words path 49 had (the table's plain value)";
    EXPECT_EQ(w->edPr_Data->text(), "777");
    // Ctrl+Down moves it back; the selection follows the path.
    ASSERT_TRUE(key(w, Qt::Key_Down, Qt::ControlModifier));
    EXPECT_EQ(w->nPathNo, 50);
    EXPECT_EQ(w->cbMain->Selected_Item(), 49);
    EXPECT_EQ(held(50).data, 777);

    // Moving the jump's target renumbers the jump (path 2 jumps to PR#5).
    ASSERT_TRUE(Click_Path(w, 5));
    ASSERT_TRUE(menu_on(w, 5, "move down"));
    EXPECT_EQ(held(2).data, 6);
    EXPECT_TRUE(held(2).marked);
}

TEST_F(PrEditorLists, CopyPasteAndDelete)
{
    TPrMode_F* w = Open_Shown();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Click_Path(w, 3));
    ASSERT_TRUE(menu_on(w, 3, "copy"));
    ASSERT_TRUE(Click_Path(w, 10));
    ASSERT_TRUE(menu_on(w, 10, "paste"));
    EXPECT_EQ(held(10).def, 0x00543212u);
    EXPECT_EQ(held(10).data, -20000);
    EXPECT_TRUE(w->cbPathType->currentText().startsWith("[2]"));
    // Deleting the jump's target leaves the jump pointing at the empty path.
    ASSERT_TRUE(Click_Path(w, 5));
    ASSERT_TRUE(key(w, Qt::Key_Delete));
    EXPECT_EQ(held(5).def, 0u);
    EXPECT_TRUE(held(5).marked);
    EXPECT_EQ(held(2).def, 7u);
    EXPECT_EQ(held(2).data, 5);
    EXPECT_EQ(at_drive(6, 10), 610) << "nothing reaches the drive";
}

} // namespace

// Every model whose PR editor opens finds its path-type list in the English language files
// (a model without a list of its own takes the common one), so an English screen never
// shows the built-in list; types 0xA and 0xB stay seventh and eighth for the filters.
TEST_F(PrEditorLists, EveryModelWithPrFindsItsPathTypesInEnglish)
{
    for (const char* model : {"Vel", "Kip", "Wik", "Dov", "Cav", "Cav-L", "Pyx", "Lur2", "Bry", "Mox", "Yel", "Qin",
                              "Sul", "Zan", "Wex", "Orb", "Quarn", "Bellis", "Tovan", "Tav", "Gam"}) {
        SCOPED_TRACE(model);
        std::vector<std::string> entries;
        ListItemUtil list("PR_Path", model, false, false);
        int number = 0;
        for (std::string t = list.Get_Text(number); t != "0"; t = list.Get_Text(number)) entries.push_back(t);
        ASSERT_GE(entries.size(), 8u);
        for (const std::string& t : entries) EXPECT_TRUE(ui_test::English_Can_Show(QString::fromStdString(t))) << t;
        EXPECT_EQ(entries[6].rfind("[0xA]", 0), 0u) << entries[6];
        EXPECT_EQ(entries[7].rfind("[0xB]", 0), 0u) << entries[7];
    }
}
