// The user-defined group dialog on an offscreen display with scripted names and answers, in
// temporary program and user folders: the parameter lists, setups added, renamed and
// deleted with the names refused, the save question after every kind of edit, a rename
// whose write fails keeping the old file, OK and "Save " for a setup without a name, export
// and import with their checks, and the description setting with a recording editor.
#include "app/ErrMsg.h"
#include "tests/ui/support/As_User.h"
#include "app/IniCfg.h"
#include "app/TDlg_Input_form.h"
#include "device/Device.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/CUDG_CONTAINER_T2.h"
#include "param/TPara_UDG_Dlg_F.h"
#include "param/UDG_Dialog_Editor.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "tests/support/File_Size_Limit.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::read_bytes;
using testsupport::Scripted_Prompt;
using testsupport::write_bytes;

namespace {

namespace fs = std::filesystem;

// The editor side: what the dialog handed over and asked for.
struct Recording_Editor : UDG_Dialog_Editor {
    // Logs the call with the setup's name, so an OK on "Axis" reads "UDG_Update_Setup_From_Dlg
    // Axis", and keeps the content in received. Returning true tells the dialog that the editor
    // took the setup.
    bool UDG_Update_Setup_From_Dlg(const CUDG_SETUP& setup) override
    {
        calls.push_back("UDG_Update_Setup_From_Dlg " + setup.strUDG_setup_name);
        received.Assign(setup);
        return true;
    }
    // The argument goes into the log as a number; the "Set" button shows up as "Update_Language
    // 1".
    void Update_Language(int force) override { calls.push_back("Update_Language " + std::to_string(force)); }
    // Calls in the order they came. A test that checks a second phase clears the list itself, and
    // an empty list proves that the dialog left the editor alone.
    std::vector<std::string> calls;
    // The setup of the latest hand-over only, looked at after the click has returned.
    CUDG_SETUP received;
};

// Rows from top to bottom, so a comparison checks the order as well as the content.
std::vector<std::string> texts(const QListWidget* l)
{
    std::vector<std::string> out;
    for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->text().toStdString());
    return out;
}

// For the list of setups this includes the placeholder in row 0: two setup files give three texts.
std::vector<std::string> texts(const QComboBox* c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i).toStdString());
    return out;
}

// Ascending whatever order the rows were selected in, because the walk goes from row 0 up.
std::vector<int> selected_rows(const QListWidget* l)
{
    std::vector<int> out;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->isSelected()) out.push_back(i);
    return out;
}

// Declared ahead because select_rows calls it before its definition.
void click_rows(QListWidget* l, std::vector<int> rows);

// The user selects rows as in a list of several choices: a click on the first, then the
// keyboard (Ctrl+Down to each further row, Ctrl+Space to take it in).
void select_rows(QListWidget* l, std::vector<int> rows) { click_rows(l, std::move(rows)); }

// The user selects rows with a click into the list (which enables "Up" and "Down" in the
// group's list), further rows by the keyboard.
void click_rows(QListWidget* l, std::vector<int> rows)
{
    // front() of an empty vector is undefined. A failed ASSERT in this helper leaves only the
    // helper; the calling test runs on.
    ASSERT_FALSE(rows.empty());
    ASSERT_TRUE(as_user::click_entry(l, l->model()->index(rows.front(), 0)));
    for (size_t i = 1; i < rows.size(); ++i) {
        // Rows must rise strictly, since the walk only goes down: with an equal or smaller row no
        // key is pressed, and Ctrl+Space would then hit the row already reached.
        ASSERT_GT(rows[i], rows[i - 1]);
        // For {1, 3}: the click takes row 1, two Ctrl+Down presses move to row 3 and Ctrl+Space
        // adds it. Holding Ctrl keeps the passed rows out of the selection.
        for (int k = rows[i - 1]; k < rows[i]; ++k) ASSERT_TRUE(as_user::press_key(l, Qt::Key_Down, Qt::ControlModifier));
        ASSERT_TRUE(as_user::press_key(l, Qt::Key_Space, Qt::ControlModifier));
    }
}

// The user picks a row of a combo box.
void choose(QComboBox* c, const QString& text) { ASSERT_TRUE(as_user::choose(c, text)); }

// Queues the answer for the next name dialog, so it must be called before the click that opens
// one. Several calls are used up in the order they were made.
void answer_input(Scripted_Prompt& sp, const QString& text)
{
    // The text is captured by value because the handler runs after this function has returned.
    sp.expect_dialog("Dlg_Input_form", [text](QDialog& d) {
        // The cast is unchecked; it relies on the dialog name given to expect_dialog belonging to
        // this class.
        auto& f = static_cast<TDlg_Input_form&>(d);
        ASSERT_TRUE(as_user::type_into(f.edInput, text));
        ASSERT_TRUE(as_user::click(f.btnOK));
    });
}

// Leaves the name dialog through its Cancel button with nothing typed; queued before the click
// like answer_input.
void cancel_input(Scripted_Prompt& sp)
{
    sp.expect_dialog("Dlg_Input_form", [](QDialog& d) { as_user::click(static_cast<TDlg_Input_form&>(d).btnCancel); });
}

std::vector<std::string> folder_files(const fs::path& dir)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // A directory iterator gives its entries in no fixed order, so they are sorted before tests
    // compare whole lists. A folder that doesn't exist makes the iterator throw, which fails the
    // test.
    std::sort(out.begin(), out.end());
    return out;
}

// Compared as a whole, so the blank before the line break counts too.
const std::string kQuestion = "The Setup is modified! \n\nDo you want to save the setup?";
// The same text is expected from adding, from "Save ", from OK and from a Yes to the save question
// whenever the setup name is empty.
const std::string kNameNull = "Unable to add a new Setup! \nThe setup name is null !";

// A setup of one group "G" holding P0.000 and P0.001 (and P0.002 for the second group).
CUDG_SETUP setup_of(const std::string& name, int groups = 1)
{
    // Captions are numbered from 0: setup_of("A", 2) gives "G0" with two entries and "G1" with
    // three. The flag bModified is left as the class sets it.
    CUDG_SETUP s;
    s.strUDG_setup_name = name;
    for (int g = 0; g < groups; ++g) {
        CUDG_GROUP grp;
        grp.strGroupCaption = "G" + std::to_string(g);
        grp.paraList = {{0, 0, "P0.000"}, {0, 1, "P0.001"}};
        // The extra entry makes the second group's list differ from the first one's.
        if (g == 1) grp.paraList.push_back({0, 2, "P0.002"});
        s.paraGroupList.push_back(grp);
    }
    return s;
}

} // namespace

// The program's folders and its log point at temporary folders from before the fixture's
// members are made until after they are gone (the device logs as it goes).
struct Udg_Folders {
    // Both directories must be declared above the scope, which takes their paths when it is built.
    // Destruction runs the other way round, so the folder settings are put back before the
    // directories go.
    testsupport::Temp_Dir prog, user;
    testsupport::Folder_Scope folders{{.program = prog.path(), .user = user.path(), .log = user / "Log"}};
};

// Builds a small data set and a device for the dialog. A test writes setup files, calls Open,
// works the widgets as a user would and then checks three places: the files on disk, the texts in
// rec.messages and the calls in editor.calls. Googletest makes a new fixture for each test, so no
// file or message carries over.
class UdgDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(prog / "Data/UDG");   // shipped empty
        app = std::make_unique<platform::IniFile>(user / "APP.ini");
        // Points the program-wide settings pointer at this test's APP.ini. It can only be done
        // here, once app exists, which is why the member is an optional.
        app_ini.emplace(IniCfg::pAppIni, app.get());
        // One drive unit: groups 0 to 2 of five parameters, the motor group of four.
        auto* u = new CParaM_MUnit(&ds);
        u->Setup_Group_Size(3, 3);
        // Five parameters make the rows P0.000 to P0.004, so in group 0 the row index equals the
        // parameter number. The tests rely on that when they select rows by number.
        for (int g = 0; g < 3; ++g) u->Setup_Group_Capacity(g, 5);
        // Group -3 is the one the dialog lists as "Group PM"; a capacity of four gives PM.000 to
        // PM.003.
        u->Setup_Group_Capacity(-3, 4);
        ds.ModuleList.push_back(u);
        // The motor group is listed only because -3 stands here; once a test clears the list, a
        // newly opened dialog shows groups 0 to 2 alone.
        dev.Force_DM_Negative_Group_Display_List = {-3};
        dev.Set_ParaM_Worker(&ds);
    }
    void TearDown() override
    {
        // The dialog goes first: it was given pointers to the data set, the device and the editor,
        // and the next steps start taking these apart.
        dlg.reset();
        dev.Set_ParaM_Worker(nullptr);
        // The open description file hangs on a static pointer of IniCfg, so a test that left the
        // box checked would pass it on to the next test.
        IniCfg::Close_UD_Para_Desc();
        // Puts the former settings pointer back while app still exists, so that it doesn't point
        // to a destroyed object.
        app_ini.reset();
    }
    // The editor's dialog over the given setup, shown (its activation has run).
    TPara_UDG_Dlg_F& Open(const CUDG_SETUP& setup = {})
    {
        // The new dialog is built first, then the assignment destroys the previous one. A
        // reference from an earlier Open is dangling from here on, so tests take the new one or go
        // through dlg.
        dlg = std::make_unique<TPara_UDG_Dlg_F>(nullptr, setup, &ds, &dev, &editor);
        dlg->show();
        return *dlg;
    }
    // Writes through a store of its own, not the dialog's. Tests call it before Open, so the file
    // is there when the dialog fills its list.
    void Write_Setup(const CUDG_SETUP& s)
    {
        CUDG_CONTAINER_T2 store;
        ASSERT_TRUE(store.Write_Setup_File(s)) << store.Get_Last_Error();
    }
    // Path of a file in the user's setup folder; the name is given with its extension.
    fs::path Udg(const std::string& file) const { return user / "Data/UDG" / file; }

    // Must stay the first member: prog and user below refer into it, and the later members are
    // made and destroyed while the temporary folders are in force.
    Udg_Folders folders;
    const testsupport::Temp_Dir& prog = folders.prog;
    const testsupport::Temp_Dir& user = folders.user;
    // A place apart from the program and user folders, used for files to import and as the target
    // of an export.
    testsupport::Temp_Dir outside;
    // Collects the messages the dialog reports and the lines of the output pane. Messages add up
    // over a test until it clears them.
    testsupport::Recording_Ui rec;
    Recording_Editor editor;
    CParaM_Worker ds;
    Device dev;
    // Declared above app_ini, which holds a plain pointer to this object and so has to be
    // destroyed before it.
    std::unique_ptr<platform::IniFile> app;
    std::optional<testsupport::Value_Scope<platform::IniFile*>> app_ini;
    // Declared last, so that it is destroyed first even if TearDown did not get to it.
    std::unique_ptr<TPara_UDG_Dlg_F> dlg;
};

TEST_F(UdgDialog, ListsTheUnitsGroupsAndTheMotorGroupWhereTheDeviceShowsIt)
{
    // Both the file and the setting must be there before Open, because the box is set from them as
    // the dialog opens. The key is the parameter's caption.
    write_bytes(user / "Language/UD_PARA_DESC.ini", "[UDD_DESC]\nPM.002=motor poles\n");
    app->WriteBool("UDPD", "Enabled", true);
    TPara_UDG_Dlg_F& d = Open();
    EXPECT_EQ(texts(d.lbGP), (std::vector<std::string>{"Group 0", "Group 1", "Group 2", "Group PM"}));
    EXPECT_EQ(d.lbGP->currentRow(), 0);
    EXPECT_EQ(texts(d.lbPN), (std::vector<std::string>{"P0.000", "P0.001", "P0.002", "P0.003", "P0.004"}));
    EXPECT_FALSE(d.btnUp->isEnabled());
    // With no setup files the list still holds the placeholder, so setups start at row 1.
    EXPECT_EQ(texts(d.cbUDG_setup_list), std::vector<std::string>{"<User Defined Group Setup>"});
    EXPECT_TRUE(d.cbxEnableUDPD->isChecked());

    // Choosing a group refills the parameter list beside it.
    ASSERT_TRUE(as_user::choose(d.lbGP, "Group PM"));
    EXPECT_EQ(texts(d.lbPN), (std::vector<std::string>{"PM.000", "PM.001", "PM.002", "PM.003"}));
    ASSERT_TRUE(as_user::choose(d.lbPN, "PM.002"));
    // The line is made of the caption, a colon and the description; "(UDPD)" marks a text taken
    // from the user's own file.
    EXPECT_EQ(d.stParName->text().toStdString(), "PM.002:(UDPD) motor poles");
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();

    dev.Force_DM_Negative_Group_Display_List.clear();
    // The dialog behind d is destroyed by this call; only plain may be used after it.
    TPara_UDG_Dlg_F& plain = Open();
    EXPECT_EQ(texts(plain.lbGP), (std::vector<std::string>{"Group 0", "Group 1", "Group 2"}));

    // Without a data set there is nothing to list, and OK and "Set" call no editor.
    dlg = std::make_unique<TPara_UDG_Dlg_F>(nullptr);
    dlg->show();
    // The messages were not cleared since the start, so a single entry also shows that the two
    // dialogs opened before said nothing.
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Unable to get parameter information!"});
    EXPECT_EQ(dlg->lbGP->count(), 0);
    ASSERT_TRUE(as_user::choose_tab(dlg->PageControl1->tabBar(), "UDG Parameter description"));
    ASSERT_TRUE(as_user::click(dlg->btnUDPDOK));
    EXPECT_TRUE(editor.calls.empty());
}

TEST_F(UdgDialog, AddsASetupUnderTheTrimmedNameAndRefusesOthersBeforeAnyFileIsTouched)
{
    // The setup that the names "Axis" and " Axis " collide with; the second shows that the
    // comparison comes after trimming.
    Write_Setup(setup_of("Axis"));
    write_bytes(outside / "x.xml", "keep");
    const std::string escape = "../../" + outside.path().filename().string() + "/x";
    struct Case {
        std::string typed;
        std::string message;   // empty: added
    } cases[] = {
        {"  New one  ", ""},
        {"", kNameNull},
        {"   ", kNameNull},
        {"a.b", "The setup name is not allowed!"},
        {"..", "The setup name is not allowed!"},
        {escape, "The setup name is not allowed!"},
        {"a\\b", "The setup name is not allowed!"},
        {"Axis", "The setup name is existing! \nPlease use another name!"},
        {" Axis ", "The setup name is existing! \nPlease use another name!"},
    };
    for (const Case& c : cases) {
        // Takes away the file the accepted case made, so each round starts with Axis.xml alone.
        // Removing a file that isn't there is no error for fs::remove.
        fs::remove(Udg("New one.xml"));
        rec.messages.clear();
        // The new dialog starts with an unnamed setup. An empty name after a refusal therefore
        // shows that the dialog's own setup was not touched.
        TPara_UDG_Dlg_F& d = Open();
        {
            Scripted_Prompt sp;
            // The answer has to be queued first, as the name dialog opens and closes within the
            // click.
            answer_input(sp, QString::fromStdString(c.typed));
            as_user::click(d.btUDG_setup_add);
        }
        if (c.message.empty()) {
            EXPECT_TRUE(rec.messages.empty()) << c.typed;
            // Blanks are cut at the ends only: "  New one  " becomes "New one.xml" with its inner
            // blank.
            EXPECT_EQ(folder_files(user / "Data/UDG"), (std::vector<std::string>{"Axis.xml", "New one.xml"}));
            EXPECT_EQ(d.Get_UDG_Setup()->strUDG_setup_name, "New one");
            // The new setup counts as modified although its file has just been written.
            EXPECT_TRUE(d.Get_UDG_Setup()->bModified);
            EXPECT_EQ(d.cbUDG_setup_list->currentText().toStdString(), "New one");
        } else {
            EXPECT_EQ(rec.messages, std::vector<std::string>{c.message}) << c.typed;
            EXPECT_EQ(folder_files(user / "Data/UDG"), std::vector<std::string>{"Axis.xml"}) << c.typed;
            EXPECT_EQ(d.Get_UDG_Setup()->strUDG_setup_name, "") << c.typed;
        }
    }
    EXPECT_EQ(read_bytes(outside / "x.xml"), "keep");

    // A cancelled question adds nothing and says nothing.
    rec.messages.clear();
    TPara_UDG_Dlg_F& d = Open();
    {
        Scripted_Prompt sp;
        cancel_input(sp);
        as_user::click(d.btUDG_setup_add);
    }
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(UdgDialog, EveryEditOfTheListsOrGroupNamesAsksTheSaveQuestion)
{
    // The second group gives the "another group chosen" case something to choose; B below is the
    // setup switched to.
    Write_Setup(setup_of("A", 2));
    Write_Setup(setup_of("B"));
    struct Case {
        const char* edit;
        // The prompt is passed along for edits that open a dialog themselves, which here is only
        // the group rename.
        std::function<void(TPara_UDG_Dlg_F&, Scripted_Prompt&)> act;
        bool asks;
    } cases[] = {
        {">>>", [](TPara_UDG_Dlg_F& d, Scripted_Prompt&) { select_rows(d.lbPN, {3}); as_user::click(d.BitBtn10); }, true},
        {"double click",
         [](TPara_UDG_Dlg_F& d, Scripted_Prompt&) {
             // Row 4 is P0.004, which the group lacks, so it is added and the setup changes.
             ASSERT_TRUE(as_user::click_entry(d.lbPN, d.lbPN->model()->index(4, 0), true));
         },
         true},
        {"<<<", [](TPara_UDG_Dlg_F& d, Scripted_Prompt&) { click_rows(d.lbxUDGParaList, {0}); as_user::click(d.BitBtn9); }, true},
        {"Up", [](TPara_UDG_Dlg_F& d, Scripted_Prompt&) { click_rows(d.lbxUDGParaList, {1}); as_user::click(d.btnUp); }, true},
        {"Down", [](TPara_UDG_Dlg_F& d, Scripted_Prompt&) { click_rows(d.lbxUDGParaList, {0}); as_user::click(d.btnDown); }, true},
        {"group rename",
         [](TPara_UDG_Dlg_F& d, Scripted_Prompt& sp) {
             answer_input(sp, "Renamed");
             as_user::click(d.btModifyUserGroup);
         },
         true},
        // Edits that change nothing: a caption the group lists already, a row at the edge.
        {">>> of a listed caption",
         [](TPara_UDG_Dlg_F& d, Scripted_Prompt&) { select_rows(d.lbPN, {0, 1}); as_user::click(d.BitBtn10); }, false},
        {"Up at the top", [](TPara_UDG_Dlg_F& d, Scripted_Prompt&) { click_rows(d.lbxUDGParaList, {0}); as_user::click(d.btnUp); },
         false},
        {"another group chosen", [](TPara_UDG_Dlg_F& d, Scripted_Prompt&) { choose(d.cbUDG_Group_List, "G1"); }, false},
    };
    for (const Case& c : cases) {
        // A new dialog for each edit. As the question is answered with No, A.xml never changes,
        // and the next round again starts from P0.000 and P0.001.
        TPara_UDG_Dlg_F& d = Open();
        choose(d.cbUDG_setup_list, "A");
        ASSERT_EQ(d.Get_UDG_Setup()->strUDG_setup_name, "A");
        EXPECT_FALSE(d.Get_UDG_Setup()->bModified) << c.edit;
        EXPECT_EQ(texts(d.lbxUDGParaList), (std::vector<std::string>{"P0.000", "P0.001"})) << c.edit;
        {
            Scripted_Prompt sp;
            c.act(d, sp);
        }
        // A prompt separate from the edit's own, so that seen[0] is the save question and not the
        // name dialog of the rename.
        Scripted_Prompt sp;
        if (c.asks) sp.expect_message(QMessageBox::No);
        // Leaving the setup is what brings the question up; the edit alone does not ask.
        choose(d.cbUDG_setup_list, "B");
        // An answer still queued here means that the expected question never came.
        EXPECT_TRUE(sp.all_answered()) << c.edit;
        // Keeps seen[0] from being read in an empty list when the question did not come; the
        // failure is already recorded above.
        if (c.asks && !sp.seen.empty()) {
            EXPECT_EQ(sp.seen[0].text.toStdString(), kQuestion);
        }
        EXPECT_EQ(d.Get_UDG_Setup()->strUDG_setup_name, "B") << c.edit;
    }
    EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();

    // Yes stores the edit in the setup's file.
    TPara_UDG_Dlg_F& d = Open();
    choose(d.cbUDG_setup_list, "A");
    // Row 4 is P0.004, not yet in group "G0", so it goes to the end of that group.
    select_rows(d.lbPN, {4});
    as_user::click(d.BitBtn10);
    {
        Scripted_Prompt sp;
        sp.expect_message(QMessageBox::Yes);
        choose(d.cbUDG_setup_list, "B");
    }
    // Another store reads the file again, so the check sees what is on disk and not what the
    // dialog holds in memory.
    CUDG_CONTAINER_T2 store;
    CUDG_SETUP a;
    ASSERT_TRUE(store.Open_UDG_Setup("A", a));
    // Both groups must come back although only the first was edited; the first then has 2 + 1 = 3
    // entries. The ASSERT also guards the indexing below.
    ASSERT_EQ(a.paraGroupList.size(), 2u);
    EXPECT_EQ(a.paraGroupList[0].paraList.size(), 3u);
    EXPECT_EQ(a.paraGroupList[0].paraList.back().strCap, "P0.004");
}

TEST_F(UdgDialog, SelectedRowsMoveOnePlaceAsABlock)
{
    CUDG_SETUP s = setup_of("A");
    s.paraGroupList[0].paraList = {{0, 0, "P0.000"}, {0, 1, "P0.001"}, {0, 2, "P0.002"}, {0, 3, "P0.003"}, {0, 4, "P0.004"}};
    // The setup is handed over directly and never written by the test, so A.xml can only come from
    // the "Save " further down.
    TPara_UDG_Dlg_F& d = Open(s);
    click_rows(d.lbxUDGParaList, {2});
    EXPECT_TRUE(d.btnUp->isEnabled());
    EXPECT_TRUE(d.btnDown->isEnabled());
    select_rows(d.lbxUDGParaList, {2, 3});
    as_user::click(d.btnUp);
    // Rows 2 and 3 go up to 1 and 2, and P0.001, which stood above them, lands below the block in
    // row 3.
    EXPECT_EQ(texts(d.lbxUDGParaList), (std::vector<std::string>{"P0.000", "P0.002", "P0.003", "P0.001", "P0.004"}));
    // The selection travels with the entries, so a second "Up" would move the same two.
    EXPECT_EQ(selected_rows(d.lbxUDGParaList), (std::vector<int>{1, 2}));
    select_rows(d.lbxUDGParaList, {3, 4});
    as_user::click(d.btnDown);
    // Row 4 is the last one and cannot go down, so the whole block stays; row 3 does not change
    // places with it.
    EXPECT_EQ(texts(d.lbxUDGParaList), (std::vector<std::string>{"P0.000", "P0.002", "P0.003", "P0.001", "P0.004"}));
    // "Save " stores the shown order.
    as_user::click(d.btUDG_Save_Worker);
    CUDG_CONTAINER_T2 store;
    CUDG_SETUP back;
    ASSERT_TRUE(store.Open_UDG_Setup("A", back));
    // Entries 1 and 3 are checked because the move gave them new values: they were P0.001 and
    // P0.003 before.
    EXPECT_EQ(back.paraGroupList[0].paraList[1].strCap, "P0.002");
    EXPECT_EQ(back.paraGroupList[0].paraList[3].strCap, "P0.001");
}

TEST_F(UdgDialog, RenameWritesTheNewFileBeforeDeletingTheOldOne)
{
    Write_Setup(setup_of("A"));
    Write_Setup(setup_of("Other"));
    // Kept to show that a failed rename leaves the old file unchanged to the byte.
    const std::string a_bytes = read_bytes(Udg("A.xml"));
    {
        // Names refused before anything is written or deleted: another setup's, its own,
        // and one that would not list back.
        TPara_UDG_Dlg_F& d = Open();
        choose(d.cbUDG_setup_list, "A");
        for (const char* typed : {"Other", "A", "x.y"}) {
            rec.messages.clear();
            Scripted_Prompt sp;
            answer_input(sp, typed);
            as_user::click(d.btUDG_setup_modify);
            // Exactly one message for each refused name; its wording is left open here.
            EXPECT_EQ(rec.messages.size(), 1u) << typed;
        }
        EXPECT_EQ(folder_files(user / "Data/UDG"), (std::vector<std::string>{"A.xml", "Other.xml"}));
        EXPECT_EQ(d.Get_UDG_Setup()->strUDG_setup_name, "A");
    }
    {
        // The new file cannot be written whole (as on a full disk): the old name and file stay.
        TPara_UDG_Dlg_F& d = Open();
        choose(d.cbUDG_setup_list, "A");
        rec.messages.clear();
        {
            Scripted_Prompt sp;
            answer_input(sp, "Renamed");
            // In force only around the click: the answer is queued before, and the limit ends with
            // this block, ahead of the checks. The setup's file is longer than 64 bytes, so
            // writing "Renamed.xml" fails partway.
            testsupport::File_Size_Limit limit(64);
            as_user::click(d.btUDG_setup_modify);
        }
        ASSERT_EQ(rec.messages.size(), 1u);
        // A match at position 0 means "starts with"; the reason after the last colon is not pinned
        // down.
        EXPECT_EQ(rec.messages[0].rfind("Unable to save as a new file! : Unable to save the setup! :", 0), 0u)
            << rec.messages[0];
        EXPECT_EQ(read_bytes(Udg("A.xml")), a_bytes);
        // The half-written new file must not stay behind, or it would be listed as a setup.
        EXPECT_EQ(folder_files(user / "Data/UDG"), (std::vector<std::string>{"A.xml", "Other.xml"}));
        EXPECT_EQ(d.Get_UDG_Setup()->strUDG_setup_name, "A");
        EXPECT_EQ(d.cbUDG_setup_list->currentText().toStdString(), "A");
    }
    {
        TPara_UDG_Dlg_F& d = Open();
        choose(d.cbUDG_setup_list, "A");
        rec.messages.clear();
        {
            Scripted_Prompt sp;
            answer_input(sp, " Renamed ");
            as_user::click(d.btUDG_setup_modify);
        }
        EXPECT_TRUE(rec.messages.empty());
        // Here the old file is gone. That it goes only after the new one is complete follows from
        // the failed write above, which left it in place.
        EXPECT_EQ(folder_files(user / "Data/UDG"), (std::vector<std::string>{"Other.xml", "Renamed.xml"}));
        EXPECT_EQ(d.Get_UDG_Setup()->strUDG_setup_name, "Renamed");
        EXPECT_EQ(d.cbUDG_setup_list->currentText().toStdString(), "Renamed");
        // As after adding, the flag stays set although the file was just written.
        EXPECT_TRUE(d.Get_UDG_Setup()->bModified);
    }
}

TEST_F(UdgDialog, DeletesTheChosenSetupOnlyOnYes)
{
    Write_Setup(setup_of("A"));
    Write_Setup(setup_of("B"));
    TPara_UDG_Dlg_F& d = Open();
    choose(d.cbUDG_setup_list, "A");
    {
        Scripted_Prompt sp;
        // The same dialog is asked twice, first No, then Yes, so the refusal must leave it able to
        // delete later.
        sp.expect_message(QMessageBox::No);
        as_user::click(d.btUDG_setup_del);
        ASSERT_EQ(sp.seen.size(), 1u);
        EXPECT_EQ(sp.seen[0].text.toStdString(), "Do you want to delete the Setup of User Defined Groups?");
    }
    EXPECT_EQ(folder_files(user / "Data/UDG"), (std::vector<std::string>{"A.xml", "B.xml"}));
    {
        Scripted_Prompt sp;
        sp.expect_message(QMessageBox::Yes);
        as_user::click(d.btUDG_setup_del);
    }
    EXPECT_EQ(folder_files(user / "Data/UDG"), std::vector<std::string>{"B.xml"});
    // The list is refilled at once, without a new activation.
    EXPECT_EQ(texts(d.cbUDG_setup_list), (std::vector<std::string>{"<User Defined Group Setup>", "B"}));
    // The deleted setup is still the dialog's: no row is chosen, its groups still show.
    EXPECT_EQ(d.cbUDG_setup_list->currentIndex(), -1);
    EXPECT_EQ(texts(d.cbUDG_Group_List), std::vector<std::string>{"G0"});
    // The placeholder deletes nothing.
    choose(d.cbUDG_setup_list, "<User Defined Group Setup>");
    {
        Scripted_Prompt sp;
        // Yes is ready should the question come. The checks hold either way: B.xml stays and no
        // message appears.
        sp.expect_message(QMessageBox::Yes);
        as_user::click(d.btUDG_setup_del);
    }
    EXPECT_EQ(folder_files(user / "Data/UDG"), std::vector<std::string>{"B.xml"});
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(UdgDialog, DeletesTheSetupOfTheRowShownAfterTheFolderChanged)
{
    Write_Setup(setup_of("A"));
    Write_Setup(setup_of("B"));
    TPara_UDG_Dlg_F& d = Open();
    ASSERT_EQ(d.cbUDG_setup_list->count(), 3);
    // The names are taken from the rows, so the test doesn't depend on the order in which the
    // folder is listed.
    const QString first = d.cbUDG_setup_list->itemText(1), last = d.cbUDG_setup_list->itemText(2);
    choose(d.cbUDG_setup_list, last);
    // The first row's file goes behind the dialog's back; OK saves the open setup and the
    // store lists the folder again, while the rows stay as they were.
    fs::remove(Udg(first.toStdString() + ".xml"));
    as_user::click(d.BitBtn8);
    // The rows are still placeholder, first, last, while the store now knows only one setup.
    // Counted by position, row 2 would mean entry 1 of a list that has only entry 0, so the delete
    // has to go by the name shown.
    ASSERT_EQ(d.cbUDG_setup_list->currentText(), last);
    {
        Scripted_Prompt sp;
        sp.expect_message(QMessageBox::Yes);
        as_user::click(d.btUDG_setup_del);
    }
    // The second file went with the delete, the first was removed by hand, and OK did not bring it
    // back.
    EXPECT_TRUE(folder_files(user / "Data/UDG").empty());
    EXPECT_EQ(texts(d.cbUDG_setup_list), std::vector<std::string>{"<User Defined Group Setup>"});
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(UdgDialog, AChosenSetupThatDoesNotReadLeavesTheDialogsSetup)
{
    Write_Setup(setup_of("A"));
    // The file announces two groups and holds one. Positions count from 0, so the one present is
    // at 0 and the missing one is reported at position 1.
    write_bytes(Udg("Bad.xml"), "<KVR_UDG_FILE><UDG_Setup_List><UDG_Setup Name=\"Bad\" GruopNum=\"2\">"
                                "<Group Name=\"G\" ParaNum=\"0\"/></UDG_Setup></UDG_Setup_List></KVR_UDG_FILE>");
    TPara_UDG_Dlg_F& d = Open();
    choose(d.cbUDG_setup_list, "A");
    choose(d.cbUDG_setup_list, "Bad");
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Unable to find the Setup : Bad \nNo child node at position 1 of UDG_Setup!"});
    // The setup that failed to load replaces nothing: the name, the group list and the parameter
    // list below are still those of "A".
    EXPECT_EQ(d.Get_UDG_Setup()->strUDG_setup_name, "A");
    EXPECT_EQ(texts(d.cbUDG_Group_List), std::vector<std::string>{"G0"});
    EXPECT_EQ(texts(d.lbxUDGParaList), (std::vector<std::string>{"P0.000", "P0.001"}));
}

TEST_F(UdgDialog, GroupsAreAddedDeletedAndRenamed)
{
    CUDG_SETUP s;
    s.strUDG_setup_name = "S";
    TPara_UDG_Dlg_F& d = Open(s);
    // -1 stands for no active group, and the setup starts without any.
    EXPECT_EQ(d.Get_UDG_Setup()->nActiveGroupIndex, -1);
    // No group: ">>>" and a rename say so, and no name is asked for.
    select_rows(d.lbPN, {0});
    as_user::click(d.BitBtn10);
    as_user::click(d.btModifyUserGroup);
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Please add or select a group!", "Please add or select a group!"}));
    rec.messages.clear();
    {
        Scripted_Prompt sp;
        // Two answers for two clicks, used in order: the blank name is refused, "First" is
        // accepted.
        answer_input(sp, "   ");
        answer_input(sp, "First");
        as_user::click(d.btAddUserGroup);
        as_user::click(d.btAddUserGroup);
    }
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Unable to add a new group! \nThe group name is null !"});
    EXPECT_EQ(texts(d.cbUDG_Group_List), std::vector<std::string>{"First"});
    // A group just added becomes the active one, so ">>>" fills it without choosing it first.
    EXPECT_EQ(d.Get_UDG_Setup()->nActiveGroupIndex, 0);
    EXPECT_EQ(d.cbUDG_Group_List->currentIndex(), 0);
    select_rows(d.lbPN, {1, 3});
    as_user::click(d.BitBtn10);
    EXPECT_EQ(texts(d.lbxUDGParaList), (std::vector<std::string>{"P0.001", "P0.003"}));
    {
        Scripted_Prompt sp;
        answer_input(sp, "Second");
        as_user::click(d.btAddUserGroup);
    }
    EXPECT_EQ(d.Get_UDG_Setup()->nActiveGroupIndex, 1);
    // The list now shows the new group, which is still empty; the two entries of "First" are no
    // longer on view.
    EXPECT_TRUE(d.lbxUDGParaList->count() == 0);
    // The first group's list was stored when the second was added.
    choose(d.cbUDG_Group_List, "First");
    EXPECT_EQ(texts(d.lbxUDGParaList), (std::vector<std::string>{"P0.001", "P0.003"}));
    rec.messages.clear();
    {
        Scripted_Prompt sp;
        answer_input(sp, " ");
        answer_input(sp, "One");
        as_user::click(d.btModifyUserGroup);
        as_user::click(d.btModifyUserGroup);
    }
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Unable to modify the group name! \nThe group name is null !"});
    // The rename hits the active group, chosen just before, and keeps its place in the list.
    EXPECT_EQ(texts(d.cbUDG_Group_List), (std::vector<std::string>{"One", "Second"}));
    as_user::click(d.btDeleteUserGroup);
    EXPECT_EQ(texts(d.cbUDG_Group_List), std::vector<std::string>{"Second"});
    // With index 0 deleted, "Second" moves up from 1 to 0 and becomes active. Deleting that one
    // too brings the index back to -1.
    EXPECT_EQ(d.Get_UDG_Setup()->nActiveGroupIndex, 0);
    as_user::click(d.btDeleteUserGroup);
    EXPECT_EQ(d.cbUDG_Group_List->count(), 0);
    EXPECT_EQ(d.lbxUDGParaList->count(), 0);
    EXPECT_EQ(d.Get_UDG_Setup()->nActiveGroupIndex, -1);
}

TEST_F(UdgDialog, OkSavesAndHandsTheSetupToTheEditorAndAnUnnamedSetupIsRefused)
{
    TPara_UDG_Dlg_F& d = Open(setup_of("Axis"));
    select_rows(d.lbPN, {4});
    as_user::click(d.BitBtn10);
    as_user::click(d.BitBtn8);
    EXPECT_TRUE(d.isVisible());   // OK keeps the dialog open
    EXPECT_EQ(editor.calls, std::vector<std::string>{"UDG_Update_Setup_From_Dlg Axis"});
    ASSERT_EQ(editor.received.paraGroupList.size(), 1u);
    // The two entries of the setup plus the P0.004 just added: the editor gets the edited state,
    // not the one the dialog was opened with.
    EXPECT_EQ(editor.received.paraGroupList[0].paraList.size(), 3u);
    EXPECT_TRUE(fs::exists(Udg("Axis.xml")));
    EXPECT_EQ(texts(d.cbUDG_setup_list), std::vector<std::string>{"<User Defined Group Setup>"});   // not refilled
    as_user::click(d.BitBtn4);
    // The close button ends the dialog with a result code of its own.
    EXPECT_EQ(d.result(), TPara_UDG_Dlg_F::Close_Result);
    EXPECT_TRUE(rec.messages.empty());

    // The editor had no setup open: its setup has no name but is marked modified.
    editor.calls.clear();
    CUDG_SETUP unnamed = setup_of("");
    // The flag makes the choice of another setup ask, though the user has edited nothing in this
    // dialog.
    unnamed.bModified = true;
    Write_Setup(setup_of("B"));
    TPara_UDG_Dlg_F& u = Open(unnamed);
    ASSERT_TRUE(as_user::click(u.btUDG_Save_Worker));
    ASSERT_TRUE(as_user::click(u.BitBtn8));
    {
        Scripted_Prompt sp;
        sp.expect_message(QMessageBox::Yes);
        choose(u.cbUDG_setup_list, "B");
    }
    // One refusal each for "Save ", for OK and for the Yes to the save question.
    EXPECT_EQ(rec.messages, (std::vector<std::string>{kNameNull, kNameNull, kNameNull}));
    EXPECT_TRUE(editor.calls.empty());
    EXPECT_EQ(folder_files(user / "Data/UDG"), (std::vector<std::string>{"Axis.xml", "B.xml"}));
    // The refused save does not hold up the switch: "B" is loaded and the unnamed setup is
    // dropped.
    EXPECT_EQ(u.Get_UDG_Setup()->strUDG_setup_name, "B");
}

TEST_F(UdgDialog, ExportsTheSetupsFileAsLastWritten)
{
    Write_Setup(setup_of("A"));
    TPara_UDG_Dlg_F& d = Open();
    const QString target = QString::fromStdString((outside / "copy.xml").string());
    choose(d.cbUDG_setup_list, "<User Defined Group Setup>");
    {
        // The placeholder names no file: the system's "not found".
        Scripted_Prompt sp;
        sp.expect_save_file(target);
        as_user::click(d.bbtExportUDG);
    }
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Export the UDG setup file unsuccessfully! ERR=2"});
    EXPECT_FALSE(fs::exists(outside / "copy.xml"));
    rec.messages.clear();
    choose(d.cbUDG_setup_list, "A");
    {
        Scripted_Prompt sp;
        // An empty path stands for a cancelled file dialog. That click leaves no message, so the
        // two clicks together give just one.
        sp.expect_save_file("");   // cancelled
        sp.expect_save_file(target);
        as_user::click(d.bbtExportUDG);
        as_user::click(d.bbtExportUDG);
    }
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Export the UDG setup file successfully!"});
    EXPECT_EQ(read_bytes(outside / "copy.xml"), read_bytes(Udg("A.xml")));
    const auto pane = rec.pane_lines();
    // Needed for the lines below: with fewer than two entries, size() - 2 would wrap around to a
    // huge index.
    ASSERT_GE(pane.size(), 2u);
    // The last two lines of the pane name the source first, then the target.
    EXPECT_NE(pane[pane.size() - 2].find("Data/UDG/A.xml"), std::string::npos) << pane[pane.size() - 2];
    EXPECT_NE(pane.back().find("copy.xml"), std::string::npos);

    rec.messages.clear();
    d.cbUDG_setup_list->setCurrentIndex(-1);   // no person can choose nothing in the list
    as_user::click(d.bbtExportUDG);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Please select a setup to export!"});
}

TEST_F(UdgDialog, ImportsOnlyAReadableSetupFileWhoseNameListsAndAsksBeforeReplacing)
{
    const fs::path fixtures = fs::path(VADOZ_SOURCE_DIR) / "tests/fixtures/param/udg";
    Write_Setup(setup_of("Axis"));
    const std::string old_axis = read_bytes(Udg("Axis.xml"));
    // The same bytes as Axis.xml under another name. It is imported without the question about
    // replacing, so the file's name decides where it goes.
    fs::copy_file(fixtures / "Axis.xml", outside / "New.xml");
    fs::copy_file(fixtures / "Axis.xml", outside / "notes.txt");
    fs::copy_file(fixtures / "a.b.xml", outside / "a.b.xml");
    fs::copy_file(fixtures / "declared.xml", outside / "declared.xml");
    fs::copy_file(fixtures / "short_counts.xml", outside / "short.xml");
    fs::copy_file(fixtures / "Axis.xml", outside / "Axis.xml");
    const std::string fail = "Import the UDG setup file unsuccessfully! \n";
    struct Case {
        const char* file;
        std::string message;   // the start of it
    } refused[] = {
        {"notes.txt", fail + "The file name does not end with \".xml\"!"},
        {"a.b.xml", fail + "The setup name is not allowed!"},
        {"declared.xml", fail + "The UDG file has no UDG_Setup_List!"},
        {"short.xml", fail + "No child node at position 1 of Group!"},
        {"missing.xml", fail},
    };
    // One dialog serves all the refused files, as a refused import leaves nothing behind that the
    // next could trip over.
    TPara_UDG_Dlg_F& d = Open();
    for (const Case& c : refused) {
        rec.messages.clear();
        Scripted_Prompt sp;
        sp.expect_open_file(QString::fromStdString((outside / c.file).string()));
        as_user::click(d.bbtImportUDG);
        ASSERT_EQ(rec.messages.size(), 1u) << c.file;
        // Only the start is compared. For the missing file that is the common first line, since
        // the reason after it is not fixed here.
        EXPECT_EQ(rec.messages[0].rfind(c.message, 0), 0u) << c.file << ": " << rec.messages[0];
        EXPECT_EQ(folder_files(user / "Data/UDG"), std::vector<std::string>{"Axis.xml"}) << c.file;
    }
    rec.messages.clear();
    {
        // Five answers for three clicks: New.xml needs only the file, while Axis.xml exists
        // already and takes a file and an answer each time.
        Scripted_Prompt sp;
        sp.expect_open_file(QString::fromStdString((outside / "New.xml").string()));
        sp.expect_open_file(QString::fromStdString((outside / "Axis.xml").string()));
        sp.expect_message(QMessageBox::No);
        sp.expect_open_file(QString::fromStdString((outside / "Axis.xml").string()));
        sp.expect_message(QMessageBox::Yes);
        as_user::click(d.bbtImportUDG);
        as_user::click(d.bbtImportUDG);
        // Has to stand between the clicks, because the next import replaces the file.
        EXPECT_EQ(read_bytes(Udg("Axis.xml")), old_axis);   // No keeps it
        as_user::click(d.bbtImportUDG);
    }
    // Two successes for three clicks: the import declined with No reports nothing.
    EXPECT_EQ(rec.messages,
              (std::vector<std::string>{"Import the UDG setup file successfully!", "Import the UDG setup file successfully!"}));
    EXPECT_EQ(read_bytes(Udg("New.xml")), read_bytes(outside / "New.xml"));
    EXPECT_EQ(read_bytes(Udg("Axis.xml")), read_bytes(outside / "Axis.xml"));
    // The list is refilled at the next activation.
    EXPECT_EQ(texts(d.cbUDG_setup_list), (std::vector<std::string>{"<User Defined Group Setup>", "Axis"}));
}

TEST_F(UdgDialog, TheDescriptionSettingItsFileAndSet)
{
    // No description file: checking the box stores the setting, and a dialog opened later
    // shows the box unchecked.
    TPara_UDG_Dlg_F& d = Open();
    EXPECT_FALSE(d.cbxEnableUDPD->isChecked());
    ASSERT_TRUE(as_user::choose_tab(d.PageControl1->tabBar(), "UDG Parameter description"));
    ASSERT_TRUE(as_user::click(d.cbxEnableUDPD));
    // Read by a second IniFile, so the setting must have reached the disk. The default false makes
    // a missing key fail the check.
    EXPECT_TRUE(platform::IniFile(user / "APP.ini").ReadBool("UDPD", "Enabled", false));
    EXPECT_EQ(IniCfg::pUDParaDescIni, nullptr);
    // Destroys the dialog behind d, which is why the next steps go through dlg.
    EXPECT_FALSE(Open().cbxEnableUDPD->isChecked());

    // The import copies the chosen file to the user data folder.
    write_bytes(outside / "mine.ini", "[UDD_DESC]\nP0.001=my text\n");
    {
        Scripted_Prompt sp;
        sp.expect_open_file(QString::fromStdString((outside / "mine.ini").string()));
        // The second import is cancelled by the empty path and adds no message.
        sp.expect_open_file("");
        ASSERT_TRUE(as_user::choose_tab(dlg->PageControl1->tabBar(), "UDG Parameter description"));
        ASSERT_TRUE(as_user::click(dlg->bbtImportUDPD));
        ASSERT_TRUE(as_user::click(dlg->bbtImportUDPD));
    }
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Import the user defined description file successfully!"});
    EXPECT_EQ(read_bytes(user / "Language/UD_PARA_DESC.ini"), "[UDD_DESC]\nP0.001=my text\n");
    EXPECT_FALSE(fs::exists(prog / "Language/UD_PARA_DESC.ini"));

    // Opened with the setting on and the file there: the box is checked, and that counts as
    // a click that opens the file.
    TPara_UDG_Dlg_F& on = Open();
    EXPECT_TRUE(on.cbxEnableUDPD->isChecked());
    ASSERT_NE(IniCfg::pUDParaDescIni, nullptr);
    // The device looks texts up in the same open file, so the imported line for P0.001 comes back
    // with its mark.
    EXPECT_EQ(dev.PARA_Get_Desc_Text(0, 0, 1), "(UDPD) my text");
    ASSERT_TRUE(as_user::choose_tab(on.PageControl1->tabBar(), "UDG Parameter description"));
    ASSERT_TRUE(as_user::click(on.btnUDPDOK));
    EXPECT_EQ(editor.calls, std::vector<std::string>{"Update_Language 1"});
    ASSERT_TRUE(as_user::click(on.cbxEnableUDPD));
    // The default is true this time, so a key that is missing or was left unchanged fails the
    // check.
    EXPECT_FALSE(platform::IniFile(user / "APP.ini").ReadBool("UDPD", "Enabled", true));
    // Unchecking also closes the description file and clears the shared pointer.
    EXPECT_EQ(IniCfg::pUDParaDescIni, nullptr);
}
