// The parameter editor's search bar and developer commands: searching the names and
// descriptions of the device's field-language file into the "Search" page (replaced or
// appended, Enter in the box), going to a parameter by its number, copying the selected
// cell or row, the page listing, "save as V6 format" read back by an independent reader,
// the engineering parameter tool's button while no such window is registered, and a match
// edited and written on the "Search" page against the simulated Vel drive over RTU.
#include "Editor_Drive_Fixture.h"
#include "Editor_Test_Fixture.h"

#include "app/God_Switches.h"
#include "app/Vcl_String_Grid.h"
#include "app/App_Form_Registry.h"
#include "param/CPARAM_CONFIG_FILE_CFI.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Grid_FrameF.h"
#include "tools/engtools/TPara_Tool_F.h"
#include "tools/engtools/TPara_Tool_F_Registration.h"
#include "tests/param/param_worker_util.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Temp_Dir.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_param_editor_search {

namespace {

namespace fs = std::filesystem;

const std::string kSource = VADOZ_SOURCE_DIR;

struct Entry {
    int32_t gid, pid;
    bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Entry& e) { return os << "{" << e.gid << ", " << e.pid << "}"; }

} // namespace

class EditorSearch : public editor_test::Editor_Fixture {
protected:
    void SetUp() override
    {
        Editor_Fixture::SetUp();
        // The device's field-language file: names P1.000 to P1.011, one description that
        // names P1.00 in lower case, and others that do not.
        std::ostringstream lang;
        lang << "[ParaDesc]\n";
        for (int i = 0; i < 12; ++i) lang << "P1." << (i < 10 ? "00" : "0") << i << "=Item " << i << "\n";
        lang << "P2.001=see p1.00x too\n"
                "P0.002=Speed limit\n"
                "P3.004=speed filter\n"
                "PM.001=Motor rating\n";
        Write(prog / "Data" / "PFDD" / "PFDD_R12KP.xml", "<PFDD><Content/></PFDD>");
        Write(prog / "Language" / "PFDD_LANG" / "S2RCH" / "ParaField_0.ini", lang.str());
        Open(7);
        dev->strPFDD_Name = "S2RCH";
        // P0..P3, then H1, H2 and the motor group -3; P1 long enough to scroll.
        param_test::add_unit(editor->ParaMWorker, {.station = 0, .normal = {3, 40, 3, 5}, .negative = {8, 2, 6}});
        editor->ParaMWorker.nParaLoadSrc = 1;
        ASSERT_TRUE(editor->UI_Show_ParaM_Worker());
        ASSERT_NE(editor->pActiveMUnit, nullptr);
    }
    void TearDown() override
    {
        editor.reset();
        CPARA_FIELD_MANAGER::Free_All();
        bDetailDebug = false;   // the editor's developer key turns it on
        Editor_Fixture::TearDown();
    }
    static void Write(const fs::path& p, const std::string& text)
    {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::vector<Entry> Found() const
    {
        std::vector<Entry> out;
        for (const auto& e : editor->UDG_Search.paraList) out.push_back({e.gid, e.pid});
        return out;
    }
    ST_GROUP_UI* Udg_Page() const
    {
        const int32_t i = editor->UDG_Find_Page_Index();
        return i < 0 ? nullptr : editor->ParaGroupUIList[size_t(i)];
    }
    ST_GROUP_UI* Page_Of(int32_t gid) const { return editor->Get_Page_Group_ST_By_GID(gid); }
    std::string Active_Caption() const { return editor->pgctlPara->tabText(editor->pgctlPara->currentIndex()).toStdString(); }
    // The names the shown page lists in its first column, below the header.
    std::vector<std::string> Listed(ST_GROUP_UI* page) const
    {
        std::vector<std::string> out;
        Vcl_String_Grid* g = page->pGridFrame->strgPara;
        for (int r = 1; r < g->RowCount(); ++r) out.push_back(g->Cells(0, r).toStdString());
        return out;
    }
    // The search box typed as a person types it, the editor on the screen.
    void Type(const std::string& text)
    {
        Show();
        EXPECT_TRUE(as_user::type_into(editor->edSearch, QString::fromStdString(text)));
    }
    // A group's page chosen by its tab, the editor on the screen.
    bool Choose_Page(ST_GROUP_UI* page)
    {
        Show();
        return page && as_user::choose_tab(editor->pgctlPara, page->pTabSheet);
    }
    // An item of the group pages' right-click menu, chosen on the shown page's tab.
    bool Page_Menu(const QString& item)
    {
        Show();
        QTabBar* bar = editor->pgctlPara->tabBar();
        return as_user::context_menu(bar, bar->tabRect(bar->currentIndex()).center(), item);
    }
    // A cell of a page's grid clicked.
    static bool Click_Cell(Vcl_String_Grid* g, int col, int row)
    {
        return as_user::click_entry(g, g->model()->index(row, col));
    }
    std::vector<std::string> Pane_Since(size_t from) const
    {
        return std::vector<std::string>(rec.pane.begin() + std::ptrdiff_t(from), rec.pane.end());
    }
};

TEST_F(EditorSearch, MatchesNamesAndDescriptionsInAnyCaseAndShowsThemOnTheSearchPage)
{
    ASSERT_TRUE(editor->tbnSearch->isEnabled());
    ASSERT_TRUE(editor->edSearch->isEnabled());
    Type("p1.00");
    EXPECT_TRUE(as_user::click(editor->tbnSearch));
    std::vector<Entry> want;
    for (int i = 0; i < 10; ++i) want.push_back({1, i});
    want.push_back({2, 1});   // its description holds "p1.00"
    EXPECT_EQ(Found(), want);
    ST_GROUP_UI* page = Udg_Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(editor->pgctlPara->currentWidget(), page->pTabSheet);
    EXPECT_EQ(Active_Caption(), "Search");
    EXPECT_EQ(editor->UDG_Search.strGroupCaption, "Search");
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) names.push_back("P1.00" + std::to_string(i));
    names.push_back("P2.001");
    EXPECT_EQ(Listed(page), names);

    // Appending twice keeps the first result and adds each new one behind it, in order.
    // (The append button is hidden in the window: no person reaches it; its handler is called.)
    Type("speed");
    editor->tbnSearchAddClick();   // the hidden append button, as above
    Type("RATING");
    editor->tbnSearchAddClick();   // the hidden append button, as above
    want.insert(want.end(), {{0, 2}, {3, 4}, {-3, 1}});
    EXPECT_EQ(Found(), want);
    EXPECT_EQ(Listed(Udg_Page()).size(), want.size());

    // Enter in the box searches anew (the result replaced) and selects the box's text.
    Type("P3");
    EXPECT_TRUE(as_user::press_key(editor.get(), Qt::Key_Return));
    EXPECT_EQ(Found(), (std::vector<Entry>{{3, 4}}));
    EXPECT_EQ(editor->edSearch->selectedText().toStdString(), "P3");
    // Another key does nothing (it takes the selected text's place).
    EXPECT_TRUE(as_user::press_key(editor.get(), Qt::Key_A));
    EXPECT_EQ(editor->edSearch->text(), "a");
    EXPECT_EQ(Found(), (std::vector<Entry>{{3, 4}}));

    // An empty text matches nothing: the page shows an empty "Search" group.
    Type("");
    EXPECT_TRUE(as_user::click(editor->tbnSearch));
    EXPECT_TRUE(Found().empty());
    EXPECT_EQ(Active_Caption(), "Search");
    EXPECT_TRUE(Listed(Udg_Page()).empty());
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(EditorSearch, GoToShowsTheGroupsPageScrolledToTheParameterOrNotesTheInputError)
{
    struct Case {
        const char* text;
        int32_t gid;          // the page made active (the start page P0 when refused)
        int top;              // its grid's top row afterwards
        const char* pane;     // the message-pane note (null: none)
    };
    const Case cases[] = {
        {"1.5", 1, 6, nullptr},
        {"3.9999", 3, 2, nullptr},   // beyond the group: the page as it was
        {"M.3", -3, 4, nullptr},
        {"PM.3", -3, 4, nullptr},
        {"P1.005", 1, 6, nullptr},
        {"H1.005", -1, 6, nullptr},
        {" 1 . 39 ", 1, 40, nullptr},
        {"1.40", 1, 2, nullptr},     // one past the last row: not scrolled
        {"1.-1", 1, 2, nullptr},     // no row above the first parameter's
        {"1.2147483647", 1, 2, nullptr},   // index + 1 beyond 32 bits is no row either
        {"Search", 0, 2, "Input error!: 'SEARCH' is not a valid integer value"},
        {"15", 0, 2, "Input error!: not correct name!"},
        {"1.4294967301", 0, 2, "Input error!: '4294967301' is not a valid integer value"},
        {"4294967297.5", 0, 2, "Input error!: '4294967297' is not a valid integer value"},
        {"7.1", 0, 2, "Input error!: not correct group!"},
        {"H4.1", 0, 2, "Input error!: not correct group!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Every page starts one row down, P0 shown.
        for (ST_GROUP_UI* p : editor->ParaGroupUIList) p->pGridFrame->strgPara->Set_TopRow(2);
        ASSERT_TRUE(Choose_Page(Page_Of(0)));
        const size_t before = rec.pane.size();
        Type(c.text);
        editor->tbnGoParaClick();   // the go-to button is hidden in the window: no person reaches it
        ST_GROUP_UI* shown = Page_Of(c.gid);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(editor->pgctlPara->currentWidget(), shown->pTabSheet);
        EXPECT_EQ(shown->pGridFrame->strgPara->TopRow(), c.top);
        if (c.pane) {
            ASSERT_EQ(Pane_Since(before).size(), 1u);
            EXPECT_NE(rec.pane.back().find(c.pane), std::string::npos) << rec.pane.back();
        } else {
            EXPECT_TRUE(Pane_Since(before).empty());
        }
    }
    // The top row is the parameter's row under the header.
    Type("1.5");
    // A hidden developer button of the search bar: its handler is called.
    editor->tbnGoParaClick();   // the hidden go-to button, as above
    Vcl_String_Grid* g = Page_Of(1)->pGridFrame->strgPara;
    EXPECT_EQ(g->Cells(0, g->TopRow()).toStdString(), "P1.005");

    // Without a shown unit a well-formed text does nothing; a malformed one is still noted.
    editor->pActiveMUnit = nullptr;
    const size_t before = rec.pane.size();
    Type("1.5");
    // A hidden developer button of the search bar: its handler is called.
    editor->tbnGoParaClick();   // the hidden go-to button, as above
    EXPECT_TRUE(Pane_Since(before).empty());
    Type("15");
    // A hidden developer button of the search bar: its handler is called.
    editor->tbnGoParaClick();   // the hidden go-to button, as above
    ASSERT_EQ(Pane_Since(before).size(), 1u);
    EXPECT_NE(rec.pane.back().find("Input error!: not correct name!"), std::string::npos);
}

TEST_F(EditorSearch, CopyPutsTheSelectedCellOrRowOnTheClipboardAndIntoThePane)
{
    QClipboard* clip = QGuiApplication::clipboard();
    ASSERT_NE(clip, nullptr);
    ST_GROUP_UI* page = Page_Of(1);
    ASSERT_TRUE(Choose_Page(page));
    ASSERT_TRUE(editor->N8->isEnabled());
    ASSERT_TRUE(editor->Copyall1->isEnabled());

    // Before any selection both copies put the empty text there.
    clip->setText("earlier");   // what another program put there
    ASSERT_TRUE(Page_Menu("Copy this cell"));
    EXPECT_EQ(clip->text().toStdString(), "");
    clip->setText("earlier");   // what another program put there
    ASSERT_TRUE(Page_Menu("Copy this row"));
    EXPECT_EQ(clip->text().toStdString(), "");

    TParaM_Grid_FrameF* f = page->pGridFrame;
    Vcl_String_Grid* g = f->strgPara;
    ASSERT_TRUE(Click_Cell(g, f->nColValue, 3));
    const size_t before = rec.pane.size();
    ASSERT_TRUE(Page_Menu("Copy this cell"));
    EXPECT_EQ(clip->text().toStdString(), "102");   // P1.002's value
    ASSERT_TRUE(Page_Menu("Copy this row"));
    const std::string row = clip->text().toStdString();
    std::string want;
    for (int c = 0; c < g->ColCount(); ++c) want += g->Cells(c, 3).toStdString() + ", ";
    EXPECT_EQ(row, want);
    EXPECT_EQ(row.rfind("P1.002, ", 0), 0u) << row;
    const std::vector<std::string> pane = Pane_Since(before);
    ASSERT_EQ(pane.size(), 2u);
    EXPECT_NE(pane[0].find("102"), std::string::npos);
    EXPECT_NE(pane[1].find(want), std::string::npos);

    // Only the active page is copied: another page's selection is not.
    ASSERT_TRUE(Choose_Page(Page_Of(3)));
    ASSERT_TRUE(Page_Menu("Copy this cell"));
    EXPECT_EQ(clip->text().toStdString(), "");
}

TEST_F(EditorSearch, ThreeCellsOfARowGiveThreeTextsEachFollowedByASeparator)
{
    // A page whose grid has three columns.
    ST_GROUP_UI* page = Page_Of(2);
    Vcl_String_Grid* g = page->pGridFrame->strgPara;
    ASSERT_TRUE(Choose_Page(page));
    g->Set_ColCount(3);
    g->Set_Cells(0, 2, "P2.001");
    g->Set_Cells(1, 2, "a b");
    g->Set_Cells(2, 2, "");
    ASSERT_TRUE(Click_Cell(g, 1, 2));
    ASSERT_TRUE(Page_Menu("Copy this row"));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "P2.001, a b, , ");
}

TEST_F(EditorSearch, ThePageListingNamesEachPagesLayoutAndFrame)
{
    const size_t before = rec.pane.size();
    // A developer's button, hidden until the developer key (Alt+D, the editor having the
    // keyboard) shows it.
    Show();
    ASSERT_TRUE(as_user::click(editor->tvGroupList->viewport()));
    ASSERT_TRUE(as_user::press_key(editor.get(), Qt::Key_D, Qt::AltModifier));
    ASSERT_TRUE(as_user::click(editor->tbModelInf));
    const std::vector<std::string> pane = Pane_Since(before);
    const std::vector<std::string> tags = {"P0", "P1", "P2", "P3", "H1", "H2", "H3"};
    ASSERT_EQ(pane.size(), editor->ParaGroupUIList.size());
    ASSERT_EQ(pane.size(), tags.size());
    for (size_t n = 0; n < tags.size(); ++n)
        EXPECT_NE(pane[n].find("[" + std::to_string(n) + "] Layoutmode=0,  , Name=Para_Grid_Frame_NOR_0_" + tags[n]),
                  std::string::npos)
            << pane[n];
}

TEST_F(EditorSearch, SaveAsV6WritesAVersion1FileAnIndependentReaderParses)
{
    testsupport::Temp_Dir dir;
    const fs::path file = dir.path() / "old.bin";   // written whatever the extension
    editor->ParaMWorker.ModuleList[0]->Get_Para_By_GPID(1, 7)->Set_Value_Raw(4321, 0);
    {
        testsupport::Scripted_Prompt script;
        script.expect_save_file(QString::fromStdString(file.string()));
        editor->Button3->click();   // "save as V6 format" is a hidden developer button
        ASSERT_EQ(script.seen.size(), 1u);
        EXPECT_EQ(script.seen[0].name, "unconfirmed");
        EXPECT_EQ(script.seen[0].title, "Save to Parameter file");
    }
    ASSERT_EQ(rec.messages, std::vector<std::string>{"Save as files successfully!"});
    const auto r = testsupport::run_program({"/usr/bin/python3", kSource + "/tests/param/peer_fv1.py", "parse", file.string()});
    ASSERT_EQ(r.exit_code, 0) << r.describe << "\n" << r.err;
    std::map<std::string, std::string> got;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) got[line.substr(0, tab)] = line.substr(tab + 1);
    }
    EXPECT_EQ(got["FCODE"], "0x6730");
    EXPECT_EQ(got["memo"].rfind("435654", 0), 0u) << "the header text begins with CVT: " << got["memo"];
    EXPECT_EQ(got["value:1.7"], "4321");

    // Overwrite declined: the file stays as it was.
    const std::string saved = testsupport::read_bytes(file);
    rec.messages.clear();
    editor->ParaMWorker.ModuleList[0]->Get_Para_By_GPID(1, 7)->Set_Value_Raw(99, 0);
    {
        testsupport::Scripted_Prompt script;
        script.expect_save_file(QString::fromStdString(file.string()));
        script.expect_message(QMessageBox::No);
        editor->Button3Click();   // "save as V6 format" is a hidden developer button
        EXPECT_TRUE(script.all_answered());
    }
    EXPECT_EQ(testsupport::read_bytes(file), saved);
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(EditorSearch, SaveAsV6RefusesAnEmptySetAndTheDialogsCancelWritesNothing)
{
    editor->ParaMWorker.nParaLoadSrc = 0;
    editor->Button3Click();   // "save as V6 format" is a hidden developer button
    EXPECT_EQ(rec.messages, std::vector<std::string>{"No Parameters can be Saved !"});
    editor->ParaMWorker.nParaLoadSrc = 1;
    rec.messages.clear();
    testsupport::Scripted_Prompt script;
    script.expect_save_file(QString());
    editor->Button3Click();   // "save as V6 format" is a hidden developer button
    EXPECT_TRUE(script.all_answered());
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(EditorSearch, DeveloperButtonsStayHiddenAndTheToolButtonWaitsForItsRegistration)
{
    EXPECT_TRUE(editor->Button3->isHidden());
    EXPECT_TRUE(editor->Button4->isHidden());
    // The program registers the tool; an editor made while it has no registration keeps
    // its button disabled.
    auto* reg = dynamic_cast<Qt_App_Form_Registry*>(App_Forms());
    ASSERT_NE(reg, nullptr);
    reg->Register(App_Form_Kind::Para_Tool, {});
    Open(7);
    ASSERT_FALSE(App_Forms() && App_Forms()->Is_Registered(App_Form_Kind::Para_Tool));
    EXPECT_FALSE(editor->Button29->isEnabled());
    EXPECT_STREQ(App_Kind_Name(App_Form_Kind::Para_Tool), "Para_Tool_F");
    Register_Para_Tool_Form(*reg);
}

class EditorSearchDrive : public editor_test::Editor_Drive_Fixture {
protected:
    int Port() const override { return 1071; }
    // The shipped parameter descriptions of the Vel drive beside the program.
    void Prepare_Files() override
    {
        fs::create_directories(prog / "Data" / "PFDD");
        fs::copy_file(fs::path(VADOZ_BIN_DIR) / "Data" / "PFDD" / "PFDD_R12KP.xml", prog / "Data" / "PFDD" / "PFDD_R12KP.xml");
    }
    void TearDown() override
    {
        CPARA_FIELD_MANAGER::Free_All();
        Editor_Drive_Fixture::TearDown();
    }
};

TEST_F(EditorSearchDrive, AMatchOnTheSearchPageIsEditedAndWrittenToTheDrive)
{
    Main_F->show();   // the grids' edit boxes show on a shown window only
    TParaM_Editor_F* e = Open_And_Read();
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->pActiveMUnit, nullptr);
    // The shipped descriptions of the Vel drive: two parameters describe homing speeds or modes.
    ASSERT_TRUE(as_user::type_into(e->edSearch, "homing "));
    ASSERT_TRUE(as_user::click(e->tbnSearch));
    const int32_t ui_index = e->UDG_Find_Page_Index();
    ASSERT_GE(ui_index, 0) << (rec.pane.empty() ? "" : rec.pane.back());
    ST_GROUP_UI* page = e->ParaGroupUIList[size_t(ui_index)];
    ASSERT_EQ(e->pgctlPara->currentWidget(), page->pTabSheet);
    TParaM_Grid_FrameF* f = page->pGridFrame;
    Vcl_String_Grid* g = f->strgPara;
    ASSERT_GE(g->RowCount(), 3);
    EXPECT_EQ(g->Cells(0, 1).toStdString(), "P5.004");
    ASSERT_EQ(g->Cells(0, 2).toStdString(), "P5.005");
    // The value as read from the drive, then a new one typed and written with Enter.
    int32_t before = 0;
    {
        std::lock_guard lk(drive.lock());
        before = drive.model().param(3, 5, 5);
    }
    EXPECT_EQ(g->Cells(f->nColValue, 2).toStdString(), std::to_string(before));
    const int32_t typed = before == 200 ? 201 : 200;
    drive.clear_log();
    ASSERT_TRUE(as_user::click_entry(g, g->model()->index(2, f->nColValue)));
    ASSERT_TRUE(f->InputEd->isVisible());
    ASSERT_TRUE(as_user::type_into(f->InputEd, QString::number(typed)));
    ASSERT_TRUE(as_user::press_key(f->InputEd, Qt::Key_Return));
    {
        std::lock_guard lk(drive.lock());
        EXPECT_EQ(drive.model().param(3, 5, 5), typed);
    }
    CParaM_Item* item = e->pActiveMUnit->Get_Para_By_GPID(5, 5);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Get_Value_Int(), typed);
    EXPECT_FALSE(item->Is_Modified());
    EXPECT_EQ(g->Cells(f->nColValue, 2).toStdString(), std::to_string(typed));
    EXPECT_TRUE(rec.error_boxes.empty()) << rec.error_boxes.front();
}

TEST_F(EditorSearch, SaveConfigStoresTheSetsConfigurationOrSaysItFailed)
{
    const size_t before = rec.pane.size();
    editor->Button4->click();   // "save cofig" is a hidden developer button
    ASSERT_FALSE(Pane_Since(before).empty());
    EXPECT_NE(rec.pane.back().find("Conifg import OK"), std::string::npos) << rec.pane.back();
    CPARAM_CONFIG_FILE_CFI db;
    bool exists = false;
    ASSERT_TRUE(db.Check_Config_Exist(editor->ParaMWorker.DevInf, exists)) << db.Get_Last_Error();
    EXPECT_TRUE(exists);

    // A set without units has no configuration to store: the failure's own text comes first.
    editor->UI_Free_All_ParaGrid();
    editor->ParaMWorker.Free_MUnit_List();
    const size_t later = rec.pane.size();
    editor->Button4Click();   // "save cofig" is a hidden developer button, as above
    const std::vector<std::string> pane = Pane_Since(later);
    ASSERT_GE(pane.size(), 2u);
    EXPECT_NE(pane.back().find("Conifg import failed!"), std::string::npos) << pane.back();
}

TEST_F(EditorSearch, OpenParaToolShowsTheProgramsOneToolWindowOnceRegistered)
{
    auto* reg = dynamic_cast<Qt_App_Form_Registry*>(App_Forms());
    ASSERT_NE(reg, nullptr);
    int made = 0;
    reg->Register(App_Form_Kind::Para_Tool, [&made](QWidget* owner) -> QWidget* {
        ++made;
        auto* w = new QWidget(owner, Qt::Window);
        w->setObjectName("Para_Tool_F");
        return w;
    });
    Open(7);   // an editor made while the kind is registered
    ASSERT_TRUE(editor->Button29->isEnabled());
    // The developer key (Alt+D, the editor having the keyboard) shows the debug sheet
    // with the button.
    Show();
    ASSERT_TRUE(as_user::click(editor->tvGroupList->viewport()));
    ASSERT_TRUE(as_user::press_key(editor.get(), Qt::Key_D, Qt::AltModifier));
    ASSERT_TRUE(as_user::choose_tab(editor->PageControl2, editor->tabDebug));
    ASSERT_TRUE(as_user::click(editor->Button29));
    ASSERT_TRUE(as_user::click(editor->Button29));
    EXPECT_EQ(made, 1);
    QWidget* tool = reg->Window(App_Form_Kind::Para_Tool);
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_FALSE(tool->isModal());
    EXPECT_EQ(tool->parentWidget(), static_cast<QWidget*>(Main_F));
    tool->close();
    reg->Register(App_Form_Kind::Para_Tool, {});
}

} // namespace test_param_editor_search
