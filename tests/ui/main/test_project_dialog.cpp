// The new-project dialog and the File menu's Open and Save project commands, played
// through the scripted modal seam.
#include "tests/ui/support/As_User.h"
#include "main/MyTreeNode.h"
#include "device/Project.h"
#include "main/Project_Commands.h"
#include "main/TProject_F.h"

#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/App_Fixture.h"
#include "tests/ui/English_Texts.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using as_user::click;
using testsupport::Scripted_Prompt;

// Each test starts with a Project of its own in the global currentProject and with an empty
// temporary folder as the user's folder. Tests may delete or replace the project, because TearDown
// works on whatever the global holds by then.
class ProjectDialog : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::AppPaths::set_user_dir(user.path());
        saved_ = currentProject;
        currentProject = new Project;
    }
    void TearDown() override
    {
        // A test may have left null here, and deleting null does nothing. The earlier pointer goes
        // back before the base class tears down, so the base finds the project that was there
        // after its own SetUp.
        delete currentProject;
        currentProject = saved_;
        App_Fixture::TearDown();
    }
    static QString Folder(const fs::path& p) { return QString::fromStdString(p.string()); }

    // The project found in SetUp, held so that it can be put back; this class never deletes it.
    Project* saved_ = nullptr;
    testsupport::Temp_Dir user;
};

TEST_F(ProjectDialog, AFreshProjectOpensWithItsNameAndTheUsersProjectFolder)
{
    Scripted_Prompt p;
    // The handler is queued before the command runs, because the dialog is gone again by the time
    // Project_File_Save returns. Checks on its widgets therefore have to sit inside the handler.
    p.expect_dialog("Project_F", [this](QDialog& d) {
        auto& f = static_cast<TProject_F&>(d);
        // The global points at the dialog while it is open and is null again after the command, as
        // checked below.
        EXPECT_EQ(Project_F, &f);
        EXPECT_EQ(f.edProjectName->text(), "Device List");
        EXPECT_EQ(f.edFolderPath->text(), QString::fromStdString((user.path() / "Project").string()) + "/");
        // The English captions of the built-in texts.
        EXPECT_EQ(f.windowTitle(), "New Project");
        EXPECT_EQ(f.lbFolderPath->text(), "Folder");
        EXPECT_EQ(f.btnOk->text(), "OK");
        EXPECT_EQ(f.btnCancel->text(), "Cancel");
        EXPECT_EQ(f.btnOpenFolder->text(), "Browse");
        EXPECT_TRUE(ui_test::Shows_Only_English(&f));
        click(f.btnCancel);
    });
    Project_File_Save(nullptr);
    EXPECT_EQ(Project_F, nullptr);
    // The folder exists although the dialog was cancelled, so it does not depend on OK.
    EXPECT_TRUE(fs::is_directory(user.path() / "Project"));
    EXPECT_FALSE(fs::exists(prog.path() / "Project"));
    EXPECT_EQ(currentProject->sProjectName, "Device List");
}

TEST_F(ProjectDialog, OkJoinsFolderAndNameWithoutASeparatorOfItsOwn)
{
    // One round of the dialog: what is typed, what lies on disk, and what the project and the
    // dialog's result must be afterwards.
    struct Case {
        const char* what;
        std::string folder_tail;   // appended to the temporary folder
        bool file_exists;
        QMessageBox::StandardButton answer;   // to the overwrite question
        bool changed;
        int result;
    };
    const Case cases[] = {
        {"folder with separator", "/Work/", false, QMessageBox::NoButton, true, mr::Cancel},
        {"folder without separator", "/Work", false, QMessageBox::NoButton, true, mr::Cancel},
        {"existing file, Yes", "/Work/", true, QMessageBox::Yes, true, mr::Cancel},
        {"existing file, No", "/Work/", true, QMessageBox::No, false, mr::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Known old values in each round show whether OK changed the project: after the answer No
        // both must still be there.
        currentProject->Set_Name("Old");
        currentProject->Set_Folder("old/");
        const QString folder = Folder(prog.path()) + QString::fromStdString(c.folder_tail);
        if (c.file_exists) {
            // The file asked about lies in a folder named after the project: for the name P it is
            // P/P.nkvr below the typed folder. An empty file is enough to bring up the question.
            fs::create_directories((folder + "P").toStdString());
            testsupport::write_bytes((folder + "P/P.nkvr").toStdString(), "");
        }
        Scripted_Prompt p;
        int result = -1;
        p.expect_dialog("Project_F", [&](QDialog& d) {
            auto& f = static_cast<TProject_F&>(d);
            ASSERT_TRUE(as_user::type_into(f.edProjectName, "P"));
            ASSERT_TRUE(as_user::type_into(f.edFolderPath, folder));
            click(f.btnOk);
            result = f.result();
        });
        // The question comes up during the click on OK, inside the dialog's handler, so its answer
        // has to be queued before the command starts.
        if (c.file_exists) p.expect_message(c.answer);
        // An unsaved project is what makes the command open the dialog; with true here nothing
        // would be shown.
        currentProject->bSaved = false;
        Project_File_Save(nullptr);
        EXPECT_EQ(result, c.result);
        if (c.changed) {
            EXPECT_EQ(currentProject->sProjectName, "P");
            // The typed folder is used as it stands: "/Work/" gives "/Work/P/", while "/Work"
            // gives "/WorkP/".
            EXPECT_EQ(currentProject->sProjectPath, (folder + "P/").toStdString());
        } else {
            EXPECT_EQ(currentProject->sProjectName, "Old");
            EXPECT_EQ(currentProject->sProjectPath, "old/");
        }
        EXPECT_FALSE(currentProject->bSaved);
        if (c.file_exists) {
            auto box = std::find_if(p.seen.begin(), p.seen.end(), [](const auto& s) { return s.kind == "message"; });
            ASSERT_NE(box, p.seen.end());
            EXPECT_EQ(box->text, "The file exists. Overwrite it?");
            EXPECT_EQ(box->title, "");
        }
        // The last two cases use the same folder, so each round removes its files. A folder that
        // was never made is no error for remove_all.
        fs::remove_all(folder.toStdString());
    }
}

TEST_F(ProjectDialog, BrowseKeepsTheOldFolderWhenCancelled)
{
    Scripted_Prompt p;
    p.expect_dialog("Project_F", [&](QDialog& d) {
        auto& f = static_cast<TProject_F&>(d);
        const QString old = f.edFolderPath->text();
        click(f.btnOpenFolder);
        EXPECT_EQ(f.edFolderPath->text(), old);
        click(f.btnOpenFolder);
        EXPECT_EQ(f.edFolderPath->text(), "/chosen");
        click(f.btnCancel);
    });
    // One answer for each click on the browse button, in order: the empty one stands for a
    // cancelled choice and leaves the text, the second replaces it.
    p.expect_directory("");
    p.expect_directory("/chosen");
    Project_File_Save(nullptr);
}

TEST_F(ProjectDialog, SaveOfASavedProjectOrWithoutProjectShowsNothing)
{
    Scripted_Prompt p;   // nothing expected
    currentProject->bSaved = true;
    Project_File_Save(nullptr);
    delete currentProject;
    currentProject = nullptr;
    Project_File_Save(nullptr);
    EXPECT_TRUE(p.seen.empty());
}

TEST_F(ProjectDialog, OpenMakesAProjectWhenThereIsNoneAndLoadsNothing)
{
    delete currentProject;
    currentProject = nullptr;
    Scripted_Prompt p;
    p.expect_open_file("");
    // The cancelled choice returns false, yet a project has been made. The second call names a
    // file that does not exist and returns true, with the project's name untouched.
    EXPECT_FALSE(Project_File_Open(nullptr));
    ASSERT_NE(currentProject, nullptr);
    currentProject->Set_Name("Kept");
    p.expect_open_file("/nowhere/x.nkvr");
    EXPECT_TRUE(Project_File_Open(nullptr));
    EXPECT_EQ(currentProject->sProjectName, "Kept");
    // Qt returns null here when no override cursor is set, so no wait cursor has been left behind.
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST(MyTreeNode, CarriesKeyDevicePictureAndHandler)
{
    // The handler is a plain function pointer, so the lambda may capture nothing; a static
    // variable carries the device out of it.
    static DEVICE_APP* clicked = nullptr;
    // The address is compared and passed on but never dereferenced, so no real device is needed.
    auto* dev = reinterpret_cast<DEVICE_APP*>(0x1000);
    MyTreeNode n("CommNode", dev);
    EXPECT_EQ(n.type(), MyTreeNode::Type);
    EXPECT_EQ(n.Picture(), -1);
    // A lone node in no tree, no window: its click is what the tree calls, nothing a person reaches here.
    EXPECT_FALSE(n.Click());
    n.Set_Picture(70);
    EXPECT_EQ(n.Picture(), 70);
    n.fnNodeClick = [](DEVICE_APP* d) { clicked = d; };
    EXPECT_TRUE(n.Click());
    EXPECT_EQ(clicked, dev);
    EXPECT_EQ(n.sNodeKey, "CommNode");
}

} // namespace
