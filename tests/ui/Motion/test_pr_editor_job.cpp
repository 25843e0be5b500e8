// The PR editor's job as a person does it with only the screen, on a Vel drive of the
// simulated drive over RTU: the parameter editor's node reads the whole set, the device's
// "PR Mode Setup" node under "Motion" opens the PR editor, a path is chosen by its button,
// its data typed and downloaded to the drive; the drive's changed word comes back with
// "Load From Drive" behind the wait window; the set is saved to a file, changed, and the
// file opened again brings the saved path back.
#include "Pr_Editor_Window_Fixture.h"

#include "main/TProjectTree_F.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/support/As_User.h"

#include <QElapsedTimer>
#include <QTreeWidget>

#include <filesystem>

namespace {

// The wait window of an action stays until the window has handled the result.
void Wait_Out_Pr(testsupport::Scripted_Prompt& p)
{
    p.expect_dialog("MSG_F", [](QDialog& d) {
        QElapsedTimer t;
        t.start();
        while (d.isVisible() && t.elapsed() < 120000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    });
}

class PrEditorJob : public pr_editor_test::PrEditorWindow {
protected:
    int Port() const override { return 1074; }
    void SetUp() override
    {
        PrEditorWindow::SetUp();
        if (HasFatalFailure()) return;
        dev->SW_MOTION_MAIN_NODE = true;
        dev->SW_PR_MODE_NODE = true;
        Main_F->showMaximized();   // the program's start shows its main window
        ProjectTree_F->ReconstructTreeView();
        ASSERT_TRUE(as_user::wait_until([] { return Main_F->isVisible(); }));
    }
    QString Node_Text(int depth) const
    {
        QTreeWidgetItem* root = ProjectTree_F->projectTreeView->topLevelItem(0);
        if (!root) return {};
        return depth == 0 ? root->text(0) : root->child(0) ? root->child(0)->text(0) : QString();
    }
};

} // namespace

TEST_F(PrEditorJob, FromTheTreeAPathIsEditedDownloadedReadBackSavedAndOpened)
{
    QTreeWidget* tree = ProjectTree_F->projectTreeView;
    // The whole set first, as the PR editor edits the device's own set.
    {
        testsupport::Scripted_Prompt p;
        p.expect_dialog("ParaM_Setting_F", [](QDialog& d) {
            auto& s = static_cast<TParaM_Setting_F&>(d);
            as_user::tick(s.ckbParaProp_AutoLoad);
            as_user::tick(s.ckbParaProp_Ask, false);
            as_user::click(s.btnOk);
        });
        Wait_Out_Pr(p);
        ASSERT_TRUE(as_user::tree_node(tree, {Node_Text(0), Node_Text(1), "Parameter Editor"}));
    }
    ASSERT_TRUE(as_user::tree_node(tree, {Node_Text(0), Node_Text(1), "Motion", "PR Mode Setup"}));
    TPrMode_F* w = TPrMode_F::Of_Device(dev);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(as_user::wait_until([&] { return w->isVisible(); }));

    // Path 3 (a position path of data -20000): new data typed and downloaded.
    ASSERT_TRUE(Click_Path(w, 3));
    ASSERT_TRUE(as_user::scroll_into_view(w->edPr_Data));
    EXPECT_EQ(w->edPr_Data->text(), "-20000");
    ASSERT_TRUE(as_user::type_into(w->edPr_Data, "4321"));
    drive.clear_log();
    ASSERT_TRUE(as_user::scroll_into_view(w->bbDownload));
    ASSERT_TRUE(as_user::click(w->bbDownload));
    EXPECT_EQ(at_drive(6, 7), 4321);
    EXPECT_EQ(uint32_t(at_drive(6, 6)), 0x00543212u) << "the definition word goes with it";

    // The drive's word changes; "Load From Drive" reads it back behind the wait window.
    put(6, 7, 777);
    {
        testsupport::Scripted_Prompt p;
        Wait_Out_Pr(p);
        ASSERT_TRUE(as_user::click(w->tbLoadFromDrv));
    }
    ASSERT_TRUE(Click_Path(w, 3));
    ASSERT_TRUE(as_user::scroll_into_view(w->edPr_Data));
    EXPECT_EQ(w->edPr_Data->text(), "777");
    EXPECT_TRUE(as_user::sees(w, "777"));

    // Saved, changed on the screen, and opened again: the saved data is back.
    testsupport::Temp_Dir dir;
    const std::string saved = (dir.path() / "job.par").string();
    rec.messages.clear();
    {
        testsupport::Scripted_Prompt p;
        p.expect_save_file(QString::fromStdString(saved));
        ASSERT_TRUE(as_user::click(w->tbSave));
    }
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
    ASSERT_TRUE(as_user::type_into(w->edPr_Data, "55"));
    ASSERT_TRUE(Click_Path(w, 1));   // leaving the path folds the typed data
    drive.clear_log();
    {
        testsupport::Scripted_Prompt p;
        p.expect_open_file(QString::fromStdString(saved));
        ASSERT_TRUE(as_user::click(w->tbOpen));
    }
    ASSERT_TRUE(Click_Path(w, 3));
    ASSERT_TRUE(as_user::scroll_into_view(w->edPr_Data));
    EXPECT_EQ(w->edPr_Data->text(), "777");
    EXPECT_EQ(at_drive(6, 7), 777) << "opening a file writes nothing to the drive";
    EXPECT_TRUE(written_registers().empty());
}
