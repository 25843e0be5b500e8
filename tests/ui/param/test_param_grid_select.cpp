// The parameter grid frame's selection, keys, mouse hints, scrolling and double clicks on the
// offscreen display, with no host (a dashboard) and with a recording host (the editor):
// the edit box over the selected value cell and after scrolling and a font change, typed
// characters, the hint and cursor of each column area, the all-axes hint of a parameter,
// the busy frame, the debug switch and the help page. Against the simulated Vel drive over
// RTU: the Read cell (a read, a refused read, a hidden group, an off-line device and the
// main window's other device), " R" of an all-axes page, and both parameter helpers with
// the notices they send and the rows drawn again.
#include "Test_Log_Folder.h"
#include "Helper_Test_Fixture.h"
#include "View_Test_Fixture.h"
#include "Ui_Sim_Vel.h"

#include "app/God_Switches.h"
#include "app/IniCfg.h"
#include "app/Vcl_String_Grid.h"
#include "device/Project.h"
#include "main/TMain_F.h"
#include "param/CPARA_FIELD_MANAGER.h"
#include "param/CUDG_SETUP.h"
#include "param/Para_Grid_Host.h"
#include "param/TParaM_Grid_FrameF.h"
#include "param/TParaM_Helper_Page_G0_F.h"
#include "param/TPara_Field_View_F.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Set_Holder.h"
#include "tests/ui/support/As_User.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_param_grid_select {

namespace {

using helper_test::NO_FLY;
using helper_test::RAM;
using helper_test::REBOOT;
using helper_test::RO;
using helper_test::U16;
using helper_test::U32;

// Units at the stations, layout ids 0x10 on: groups 0 to 2 of 20 parameters and hidden
// group -1 of 4, unsigned 16 bits, P<g>.<i> holding g * 100 + i.
std::unique_ptr<CParaM_Worker> Grid_Set(const std::vector<int>& stations)
{
    auto ds = std::make_unique<CParaM_Worker>();
    int lid = 0x10;
    for (int st : stations) {
        auto* u = new CParaM_MUnit(ds.get());
        u->nStationID = st;
        u->nLayoutID = lid++;
        u->Setup_Group_Size(3, 1);
        for (int g = 0; g < 3; ++g) u->Setup_Group_Capacity(g, 20);
        u->Setup_Group_Capacity(-1, 4);
        for (int g : {0, 1, 2, -1})
            for (int p = 0; p < (g < 0 ? 4 : 20); ++p) {
                CParaM_Item* it = u->Get_Para_By_GPID(g, p);
                it->Set_GPID(g, p);
                helper_test::Set_Record(*it, {g, p});
                it->Set_Value(g < 0 ? p : g * 100 + p);
            }
        ds->ModuleList.push_back(u);
    }
    return ds;
}

CUDG_GROUP Group(std::vector<std::pair<int, int>> paras)
{
    CUDG_GROUP g;
    g.strGroupCaption = "Mine";
    for (auto [gid, pid] : paras) g.Add_Para({gid, pid, ""});
    return g;
}

class Recording_Host : public Para_Grid_Host {
public:
    bool Is_UI_Busy() const override { return busy; }
    QPixmap Grid_Icon(int) const override { return {}; }
    QPixmap Write_All_Icon() const override { return {}; }
    void Notify_Para_Changed(int station, int group, int index) override { notices.push_back({station, group, index}); }
    bool busy = false;
    std::vector<std::vector<int>> notices;
};

// The detail-debug switch on for a scope.
struct Detail_Debug {
    Detail_Debug() { bDetailDebug = true; }
    ~Detail_Debug() { bDetailDebug = false; }
};

// Where the forms' arithmetic puts a child over the cell.
QPoint Cell_Origin(const Vcl_String_Grid& g, int col, int row) { return g.CellRect(col, row).topLeft(); }

// A person's double click on a cell, scrolled into view: on what shows at its centre, which
// after the first click of a value cell is the frame's edit box over it.
void Double_Click_Cell(Vcl_String_Grid& g, int col, int row)
{
    g.scrollTo(g.model()->index(row, col));
    const QPoint global = g.mapToGlobal(g.CellRect(col, row).center());
    QWidget* top = g.window();
    QWidget* hit = top->childAt(top->mapFromGlobal(global));
    ASSERT_TRUE(hit && (hit == &g || g.isAncestorOf(hit))) << "the cell is covered by " << as_user::describe(hit);
    EXPECT_TRUE(as_user::double_click(hit, hit->mapFromGlobal(global)));
}

// A person's click on a cell, scrolled into view first.
void Click_Cell(Vcl_String_Grid& g, int col, int row)
{
    EXPECT_TRUE(as_user::click_entry(&g, g.model()->index(row, col))) << "cell " << col << ", " << row;
}

class GridSelect : public ::testing::Test, private ui_test::Test_Log_Folder {
protected:
    void SetUp() override
    {
        bAppClosing = false;
        Use({0});
        window.resize(900, 300);
        frame = new TParaM_Grid_FrameF(&window);
        frame->setGeometry(0, 0, 900, 300);
        window.show();
    }
    void TearDown() override
    {
        dev.Set_ParaM_Worker(nullptr);
        delete frame;
    }
    // A new set; the old one lives on until the test ends (the frame may still name it).
    void Use(const std::vector<int>& stations)
    {
        if (ds) old_sets.push_back(std::move(ds));
        ds = Grid_Set(stations);
        dev.Set_ParaM_Worker(ds.get());
    }
    CParaM_Item* It(int g, int p, int unit = 0) { return ds->ModuleList[size_t(unit)]->Get_Para_By_GPID(g, p); }
    std::string Cell(int c, int r) const { return frame->strgPara->Cells(c, r).toStdString(); }
    Vcl_String_Grid& Grid() { return *frame->strgPara; }
    bool Show_Grid(int layout)
    {
        const CUDG_GROUP g = Group({{1, 2}, {1, 3}, {0, 5}});
        switch (layout) {
        case 0: return frame->Setup_Grid_1G1A(&host, &dev, ds.get(), 0x10, 1);
        case 1: return frame->Setup_Grid_1GAA(&host, &dev, ds.get(), 1);
        case 2: return frame->Setup_Grid_UDG_1G1A(&host, &dev, ds.get(), 0x10, g);
        case 3: return frame->Setup_Grid_UDG_1GAA(&host, &dev, ds.get(), g);
        case 6: return frame->Setup_Grid_Dashboard(nullptr, &dev, ds.get(), 0x10, g);
        default: return false;
        }
    }
    // The hint and cursor the mouse gets at the centre of a column.
    void Move_To(int col) { Move_To_X(Grid().CellRect(col, 1).center().x()); }
    // The mouse over the first parameter row at x, as a person moves it.
    void Move_To_X(int x) { EXPECT_TRUE(as_user::hover(Grid().viewport(), {x, Grid().CellRect(0, 1).center().y()})); }

    testsupport::Recording_Ui ui;
    Device dev;
    std::unique_ptr<CParaM_Worker> ds;
    std::vector<std::unique_ptr<CParaM_Worker>> old_sets;
    QWidget window;
    TParaM_Grid_FrameF* frame = nullptr;
    Recording_Host host;
};

// ---- the edit box over the selected cell ----

TEST_F(GridSelect, SelectingAValueCellPlacesTheEditBoxOverItOnEachLayout)
{
    Use({1, 2, 5});
    struct Case {
        int layout;
        int row;           // P1.003's row
        int axis_column;   // the value column of the third axis (station 5), or -1
    };
    for (const Case c : {Case{0, 4, -1}, Case{2, 2, -1}, Case{6, 2, -1}, Case{1, 4, 6}, Case{3, 2, 6}}) {
        SCOPED_TRACE(c.layout);
        ASSERT_TRUE(Show_Grid(c.layout));
        const int col = c.axis_column >= 0 ? c.axis_column : frame->nColValue;
        Click_Cell(Grid(), col, c.row);
        EXPECT_EQ(frame->nSelGridCol, col);
        EXPECT_EQ(frame->nSelGriRow, c.row);
        EXPECT_EQ(frame->nSelGid, 1);
        EXPECT_EQ(frame->nSelPid, 3);
        ASSERT_FALSE(frame->InputEd->isHidden());
        EXPECT_TRUE(frame->InputEd->isEnabled());
        EXPECT_EQ(frame->InputEd->pos(), Cell_Origin(Grid(), col, c.row));
        EXPECT_EQ(frame->InputEd->width(), Grid().ColWidths(col));
        EXPECT_EQ(frame->InputEd->text(), "103");
        EXPECT_EQ(frame->InputEd->selectedText(), "103");
        // The all-axes pages put the write-all panel over column 3 of the row and take the
        // axis of the column.
        EXPECT_EQ(frame->palAllEdit->isHidden(), c.axis_column < 0);
        if (c.axis_column >= 0) {
            EXPECT_EQ(frame->nSelUAx, 5);
            EXPECT_EQ(frame->palAllEdit->pos(), Cell_Origin(Grid(), 3, c.row));
        }
        // Another cell of the row hides both again.
        Click_Cell(Grid(), frame->nColDesc, c.row);
        EXPECT_TRUE(frame->InputEd->isHidden());
        EXPECT_TRUE(frame->palAllEdit->isHidden());
    }
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
}

TEST_F(GridSelect, TheEditBoxFollowsScrollingAndAFontChange)
{
    // Twelve axes: an all-axes page wider than the window.
    Use({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    for (int layout : {0, 1}) {
        SCOPED_TRACE(layout);
        ASSERT_TRUE(Show_Grid(layout));
        const int col = frame->nColValue, row = 3;
        Click_Cell(Grid(), col, row);
        ASSERT_FALSE(frame->InputEd->isHidden());
        // Scrolled down past its row, then sideways past its column: out of sight.
        Grid().Set_TopRow(4);
        ASSERT_EQ(Grid().TopRow(), 4);
        EXPECT_EQ(frame->InputEd->y(), -100);
        if (layout == 1) {
            EXPECT_EQ(frame->palAllEdit->y(), -100);
        }
        Grid().Set_TopRow(1);
        EXPECT_EQ(frame->InputEd->pos(), Cell_Origin(Grid(), col, row));
        Grid().Set_LeftCol(col + 1);
        ASSERT_EQ(Grid().LeftCol(), col + 1);
        EXPECT_EQ(frame->InputEd->x(), -100);
        Grid().Set_LeftCol(1);
        EXPECT_EQ(frame->InputEd->pos(), Cell_Origin(Grid(), col, row));
        // A larger font: taller rows, wider columns, the box over its cell again.
        ASSERT_TRUE(frame->Set_Font_Size(14, 1.0));
        EXPECT_EQ(frame->InputEd->pos(), Cell_Origin(Grid(), col, row));
        EXPECT_EQ(frame->InputEd->size(), QSize(Grid().ColWidths(col), Grid().DefaultRowHeight()));
        if (layout == 1) {
            EXPECT_EQ(frame->palAllEdit->pos(), Cell_Origin(Grid(), 3, row));
        }
    }
}

TEST_F(GridSelect, AReadOnlyValueGetsTheGreyBoxAndTakesNoTypedKey)
{
    helper_test::Set_Record(*It(1, 3), {1, 3, U16, RO});
    ASSERT_TRUE(Show_Grid(0));
    Click_Cell(Grid(), frame->nColValue, 4);
    ASSERT_FALSE(frame->InputEd->isHidden());
    EXPECT_FALSE(frame->InputEd->isEnabled());
    // The 5 pressed where the focus is: on the grid, the grey box taking none.
    ASSERT_TRUE(Grid().hasFocus());
    ASSERT_TRUE(as_user::press_key(&window, Qt::Key_5));
    EXPECT_EQ(frame->InputEd->text(), "103");
}

TEST_F(GridSelect, ADigitOrMinusStartsTheEditBoxWithThatCharacterOnly)
{
    ASSERT_TRUE(Show_Grid(0));
    // VK code, the box's text after it ("" for a key that leaves the box alone).
    struct Case {
        int key;
        const char* text;
    };
    const Case cases[] = {{48, "0"}, {57, "9"}, {96, "0"}, {101, "5"}, {105, "9"}, {189, "-"}, {109, "-"},
                          {13, ""},  {37, ""},  {40, ""},  {65, ""},   {0, ""}};
    Click_Cell(Grid(), frame->nColValue, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The table gives the frame's key handler the key codes (keypad, OEM minus, none) no
        // keyboard here sends apart; the typed key below is pressed as a person presses it.
        frame->InputEd->setText("old");   // a box text from before, set under the handler
        frame->InputEd->setModified(false);
        frame->strgParaKeyDown(c.key);
        const std::string expected = *c.text ? c.text : "old";
        EXPECT_EQ(frame->InputEd->text().toStdString(), expected);
        if (*c.text) {
            EXPECT_EQ(frame->InputEd->cursorPosition(), 1);
            EXPECT_TRUE(frame->InputEd->isModified());
        }
    }
    // As the user types it on the grid.
    Grid().setFocus();
    QTest::keyClick(&Grid(), Qt::Key_7);
    EXPECT_EQ(frame->InputEd->text(), "7");

    // No box shown (a name cell selected): the key does nothing.
    Click_Cell(Grid(), frame->nColName + 1, 3);
    ASSERT_TRUE(frame->InputEd->isHidden());
    frame->InputEd->setText("old");   // the hidden box's text, which no person can see or type
    ASSERT_TRUE(Grid().hasFocus());
    ASSERT_TRUE(as_user::press_key(&window, Qt::Key_5));
    EXPECT_EQ(frame->InputEd->text(), "old");
}

// ---- hints ----

TEST_F(GridSelect, EachColumnAreaHasItsCursorAndHintAlsoAfterScrolling)
{
    struct Case {
        int layout;
        int col;
        int cursor;
        QString hint;
    };
    const QString edit = "Edit Parameter <br>Or double click to open Parameter Helper";
    Use({1, 2});
    // Layout 0: read 6, value 7, description 14; layout 1: " R", " W", write-all, the two
    // axes 4 and 5, the description 6.
    const Case cases[] = {
        {0, 14, -20, "Get Help"},
        {0, 7, -4, edit},
        {0, 6, -12, "Re-read parameter"},
        {1, 1, -12, "Re-read parameter"},
        {1, 2, -12, "Write the distinguished value for each axis"},
        {1, 3, -12, "Write the same editing value to all axes"},
        {1, 5, -4, edit},
        {1, 6, -20, "Get Help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.layout) + " col " + std::to_string(c.col));
        ASSERT_TRUE(Show_Grid(c.layout));
        Move_To(c.col);
        EXPECT_EQ(Grid().Cursor_Number(), c.cursor);
        EXPECT_EQ(Grid().Hint(), c.hint);
        EXPECT_TRUE(Grid().ShowHint());
    }

    // Over the name: no area, the hints off and the cursor as it was.
    ASSERT_TRUE(Show_Grid(0));
    Move_To(14);
    Move_To(0);
    EXPECT_FALSE(Grid().ShowHint());
    EXPECT_EQ(Grid().Cursor_Number(), -20);

    // Scrolled past the value column: the help area moved with its column, and where the
    // value column was there is none.
    const int old_value_x = Grid().CellRect(7, 1).center().x();
    Grid().Set_LeftCol(9);
    ASSERT_EQ(Grid().LeftCol(), 9);
    Move_To(14);
    EXPECT_EQ(Grid().Cursor_Number(), -20);
    EXPECT_TRUE(Grid().ShowHint());
    int col = -1, row = -1;
    ASSERT_TRUE(Grid().MouseToCell({old_value_x, 20}, col, row));
    ASSERT_NE(col, 14);
    Move_To_X(old_value_x);
    EXPECT_FALSE(Grid().ShowHint());
    EXPECT_EQ(Grid().Cursor_Number(), -20);
}

TEST_F(GridSelect, AnAllAxesValueCellHintsTheParameterAndItsAttributes)
{
    Use({1, 2});
    helper_test::Set_Record(*It(1, 3, 1), {1, 3, U16 | RAM, RO | NO_FLY | REBOOT, 0, 900, 12});
    helper_test::Set_Record(*It(1, 3, 0), {1, 3, U16, 0, 0, 900, 12});
    ASSERT_TRUE(Show_Grid(1));

    // Station 2 (column 5): read-only, not writable while the servo is on, restart, RAM.
    Click_Cell(Grid(), 5, 4);
    EXPECT_TRUE(Grid().ShowHint());
    const std::string hint = Grid().Hint().toStdString();
    EXPECT_EQ(hint.rfind("P1.003:", 0), 0u) << hint;
    EXPECT_NE(hint.find("<br>def=12"), std::string::npos) << hint;
    const std::string attrs = "<br>Read Only.<br>No Fly.<br>Need reboot.<br>Volatile.<br>";
    ASSERT_GE(hint.size(), attrs.size());
    EXPECT_EQ(hint.substr(hint.size() - attrs.size()), attrs) << hint;
    EXPECT_FALSE(frame->InputEd->isEnabled());
    EXPECT_FALSE(frame->btnWriteAllAx->isEnabled());

    // Station 1 (column 4): none of them.
    Click_Cell(Grid(), 4, 4);
    const std::string plain = Grid().Hint().toStdString();
    EXPECT_EQ(plain.find("Read Only."), std::string::npos) << plain;
    EXPECT_EQ(plain.find("Volatile."), std::string::npos) << plain;
    EXPECT_TRUE(frame->InputEd->isEnabled());

    // The mouse over " R" replaces it by the area's hint.
    Move_To(1);
    EXPECT_EQ(Grid().Hint(), "Re-read parameter");
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
}

TEST_F(GridSelect, TheNameCellOfAnAllAxesPageHasNoParameterAndSaysSoInABox)
{
    Use({1, 2});
    ASSERT_TRUE(Show_Grid(1));
    // The click on the fixed name cell selects the cell and hands column 0 on.
    Click_Cell(Grid(), 0, 4);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].rfind("The selected parameter is null!\n\nTParaM_Grid_FrameF::strgdSelectCell_1GAA():#L", 0),
              0u)
        << ui.messages[0];
    EXPECT_EQ(frame->nSelGid, 1);
    EXPECT_EQ(frame->nSelPid, 3);
    // The header row does nothing.
    Click_Cell(Grid(), 4, 0);
    EXPECT_EQ(ui.messages.size(), 1u);
}

// ---- busy ----

TEST_F(GridSelect, ABusyFrameIgnoresClicksKeysMovesAndDoubleClicks)
{
    ASSERT_TRUE(Show_Grid(0));
    Click_Cell(Grid(), frame->nColValue, 3);
    ASSERT_FALSE(frame->InputEd->isHidden());
    Move_To(frame->nColValue);
    ASSERT_TRUE(Grid().ShowHint());
    const QString hint = Grid().Hint();

    auto check = [&] {
        const QString before = frame->InputEd->text();
        frame->strgParaKeyDown(53);   // the grid's key handler: the focus is in the box, where a person's key would go
        EXPECT_EQ(frame->InputEd->text(), before);
        Move_To(frame->nColRead);
        EXPECT_FALSE(Grid().ShowHint());
        EXPECT_EQ(Grid().Hint(), hint);
        EXPECT_EQ(Grid().Cursor_Number(), -4);
        Click_Cell(Grid(), frame->nColDesc, 5);
        EXPECT_EQ(frame->nSelGridCol, frame->nColValue);
        EXPECT_EQ(frame->nSelGriRow, 3);
        EXPECT_FALSE(frame->InputEd->isHidden());
        // The description cell was the selected one when the frame went busy.
        frame->nSelGridCol = frame->nColDesc;
        Double_Click_Cell(Grid(), frame->nColDesc, 3);
        frame->nSelGridCol = frame->nColValue;
        EXPECT_TRUE(ui.helps.empty());
    };
    {
        SCOPED_TRACE("host busy");
        host.busy = true;
        check();
        host.busy = false;
    }
    {
        SCOPED_TRACE("set held by another thread");
        testsupport::Set_Holder holder(*ds);
        check();
    }
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(ui.pane.empty()) << ui.pane.front();
}

// ---- double click ----

TEST_F(GridSelect, DoubleClickOnADescriptionOpensTheParametersHelpPage)
{
    // Stations, layout, whether the description column opens help (the description of an
    // all-axes page only when it is column 14: ten axes).
    struct Case {
        std::vector<int> stations;
        int layout;
        bool opens;
    };
    const Case cases[] = {
        {{0}, 0, true},
        {{0}, 2, true},
        {{0}, 6, false},
        {{1, 2, 3}, 1, false},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.layout) + " with " + std::to_string(c.stations.size()) + " axes");
        Use(c.stations);
        ui.helps.clear();
        ASSERT_TRUE(Show_Grid(c.layout));
        const int row = c.layout == 0 || c.layout == 1 ? 4 : 2;   // P1.003
        Double_Click_Cell(Grid(), frame->nColDesc, row);
        if (c.opens) {
            ASSERT_EQ(ui.helps.size(), 1u);
            EXPECT_NE(ui.helps[0].find("::Parameter/"), std::string::npos) << ui.helps[0];
            EXPECT_EQ(ui.helps[0].substr(ui.helps[0].size() - 12), "_P1.003.html") << ui.helps[0];
        } else {
            EXPECT_TRUE(ui.helps.empty()) << ui.helps[0];
        }
        // The name column never opens it.
        ui.helps.clear();
        Double_Click_Cell(Grid(), 0, row);
        EXPECT_TRUE(ui.helps.empty());
    }
}

TEST_F(GridSelect, TheDebugSwitchTurnsGridEditingOnAndDumpsTheRowOfADefaultCell)
{
    ASSERT_TRUE(Show_Grid(0));
    Double_Click_Cell(Grid(), frame->nColDefault, 3);
    EXPECT_FALSE(Grid().Editing());
    EXPECT_TRUE(ui.pane.empty());
    {
        Detail_Debug on;
        Click_Cell(Grid(), frame->nColDefault, 3);
        EXPECT_TRUE(Grid().Editing());
        Double_Click_Cell(Grid(), frame->nColDefault, 3);
        ASSERT_EQ(ui.pane.size(), 1u);
        std::string expected;
        for (int c = 0; c < Grid().ColCount(); ++c) expected += Cell(c, 0) + "= " + Cell(c, 3) + ", ";
        EXPECT_NE(ui.pane[0].find(expected), std::string::npos) << ui.pane[0];
        // Another column: no dump.
        Double_Click_Cell(Grid(), frame->nColUnit, 3);
        EXPECT_EQ(ui.pane.size(), 1u);
    }
}

// ---- against the simulated drive ----

class GridSelectDrive : public helper_test::Helper_Fixture {
protected:
    int Port() const override { return 1014; }
    // P0.009 a monitor read-out, as on a drive: its set button names a writable target.
    std::vector<helper_test::Para_Def> Records() const override { return {{0, 9, U32, RO, 0, 0x7FFFFFFF}}; }
    void Prepare_Files() override
    {
        namespace fs = std::filesystem;
        const auto write = [](const fs::path& p, const std::string& text) {
            fs::create_directories(p.parent_path());
            testsupport::write_bytes(p, text);
        };
        write(prog / "Data/PFDD/PFDD_FVEW.xml", view_test::Description_Xml);
        write(prog / "Language/PFDD_LANG/FVEW/ParaField_0.ini", view_test::Field_Texts);
        CPARA_FIELD_MANAGER::Free_All();
        // The monitor items P0.009's list offers.
        Replace_Language_Sections("SysMessage.ini", "[Vel_Mon_Item]\n5.0=Speed command\n12.0=DC bus voltage\n");
    }
    void SetUp() override
    {
        Helper_Fixture::SetUp();
        if (HasFatalFailure()) return;
        dev->strPFDD_Name = "FVEW";
        // The data set was read from this drive.
        ds->DevInf = dev->DevInf;
        lid = ds->ModuleList.front()->nLayoutID;
        window.resize(1400, 420);
        frame = new TParaM_Grid_FrameF(&window);
        frame->setGeometry(0, 0, 1400, 420);
        window.show();
    }
    void TearDown() override
    {
        IniCfg::pAppIni->WriteBool("Para_Property", "UseOldParHelper", false);
        delete frame;
        frame = nullptr;
        selectedDevice = nullptr;
        Helper_Fixture::TearDown();
    }
    std::string Cell(int c, int r) const { return frame->strgPara->Cells(c, r).toStdString(); }
    bool Pane_Has(const std::string& text)
    {
        return std::any_of(rec.pane.begin(), rec.pane.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    // The Read cell of P<group>.<index> on its group page.
    void Click_Read(int index) { Click_Cell(*frame->strgPara, frame->nColRead, index + 1); }
    // A double click on the value cell of the row.
    void Double_Click_Value(int row) { Double_Click_Cell(*frame->strgPara, frame->nColValue, row); }

    int lid = 0;
    QWidget window;
    TParaM_Grid_FrameF* frame = nullptr;
    Recording_Host host;
};

TEST_F(GridSelectDrive, TheReadCellReadsTheParameterIntoValueAndMark)
{
    ASSERT_TRUE(Go_On_Line());
    Set(1, 5, 7, true);
    ASSERT_TRUE(frame->Setup_Grid_1G1A(&host, dev, ds.get(), lid, 1));
    ASSERT_EQ(Cell(frame->nColMark, 6), "*");
    Set_Drive(1, 5, 4321);
    Click_Read(5);
    EXPECT_EQ(Value(1, 5), 4321);
    EXPECT_EQ(Cell(frame->nColValue, 6), "4321");
    EXPECT_EQ(Cell(frame->nColMark, 6), "");
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
}

TEST_F(GridSelectDrive, AFailedReadKeepsRAndSaysWhyInTheMessagePane)
{
    ASSERT_TRUE(Go_On_Line());
    Set(1, 5, 7);
    ASSERT_TRUE(frame->Setup_Grid_1G1A(&host, dev, ds.get(), lid, 1));
    missing.refuse(-1, 1, 5, sim::Sim_Missing::Read);
    Click_Read(5);
    EXPECT_EQ(Cell(frame->nColMark, 6), "R");
    EXPECT_EQ(Cell(frame->nColValue, 6), "7");
    EXPECT_EQ(Value(1, 5), 7);
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
    const std::string why = dev->Get_Last_Error();
    ASSERT_FALSE(why.empty());
    EXPECT_TRUE(Pane_Has(why)) << why;
}

TEST_F(GridSelectDrive, AHiddenGroupIsOpenedBeforeItsRead)
{
    ASSERT_TRUE(Go_On_Line());
    ASSERT_TRUE(frame->Setup_Grid_1G1A(&host, dev, ds.get(), lid, -1));
    Set_Drive(-1, 2, 77);
    Click_Read(2);
    EXPECT_EQ(Value(-1, 2), 77);
    EXPECT_EQ(Cell(frame->nColValue, 3), "77");
    EXPECT_EQ(Cell(frame->nColMark, 3), "");
    {
        std::lock_guard lk(drive.lock());
        EXPECT_TRUE(cmds.stations[kStation].hidden_open);
        cmds.stations[kStation].hidden_open = false;
    }

    // The drive refuses the opening: nothing is read.
    missing.refuse(-1, 2, 8, sim::Sim_Missing::Write);
    Set_Drive(-1, 2, 78);
    drive.clear_log();
    Click_Read(2);
    EXPECT_TRUE(Pane_Has("Enable Hidden failed!"));
    EXPECT_EQ(Cell(frame->nColMark, 3), "R");
    EXPECT_EQ(Value(-1, 2), 77);
    EXPECT_EQ(Cell(frame->nColValue, 3), "77");
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
}

TEST_F(GridSelectDrive, AnOffLineReadThatCannotConnectKeepsR)
{
    Set(1, 5, 7);
    ASSERT_TRUE(frame->Setup_Grid_1G1A(&host, dev, ds.get(), lid, 1));
    drive.stop();
    Click_Read(5);
    EXPECT_FALSE(frame->Link_Open());
    EXPECT_EQ(Cell(frame->nColMark, 6), "R");
    EXPECT_EQ(Cell(frame->nColValue, 6), "7");
    // The switch said why in its box.
    EXPECT_FALSE(rec.messages.empty());
}

TEST_F(GridSelectDrive, AnOffLineReadConnectsTheFramesOwnDeviceAndNotTheSelectedOne)
{
    // The main window's selected device is another drive, on-line.
    sim::Sim_Commands cmds2;
    sim::Sim_Drive drive2{sim::Mode::RTU, kStation};
    ASSERT_TRUE(ui_test::Start_Vel_Drive(drive2, &cmds2, 1015));
    Device* other = ui_test::New_Vel_Device(1015);
    currentProject->DevVector.push_back(other);
    ASSERT_TRUE(other->Connect()) << other->Get_Last_Error();
    selectedDevice = other;

    Set(1, 5, 7);
    ASSERT_TRUE(frame->Setup_Grid_1G1A(&host, dev, ds.get(), lid, 1));
    Set_Drive(1, 5, 4321);
    Click_Read(5);
    EXPECT_TRUE(frame->Link_Open());
    EXPECT_TRUE(other->Is_Online());
    // On-line now: the click ends there, nothing read; the user clicks again to read.
    EXPECT_EQ(Cell(frame->nColMark, 6), "");
    EXPECT_EQ(Cell(frame->nColValue, 6), "7");
    EXPECT_EQ(Value(1, 5), 7);
    if (!frame->Is_Retired()) {
        dev->Set_ParaM_Worker(ds.get());
        Click_Read(5);
        EXPECT_EQ(Cell(frame->nColValue, 6), "4321");
    }
    other->DisConnect(discon_caller::Main_Offline);
    selectedDevice = nullptr;
    currentProject->DevVector.erase(std::find(currentProject->DevVector.begin(), currentProject->DevVector.end(), other));
    delete other;
    drive2.stop();
    platform::unregister_port_path(1015);
}

TEST_F(GridSelectDrive, TheReadColumnOfAnAllAxesPageReadsEveryAxis)
{
    ASSERT_TRUE(Go_On_Line());
    ASSERT_TRUE(frame->Setup_Grid_1GAA(&host, dev, ds.get(), 1));
    ASSERT_EQ(Cell(4, 0), "Axis[0]");
    Set_Drive(1, 5, 555);
    drive.clear_log();
    // " R" is a fixed cell: its click hands the cell on.
    Click_Cell(*frame->strgPara, 1, 6);
    EXPECT_EQ(Value(1, 5), 555);
    EXPECT_EQ(Cell(4, 6), "555");
    EXPECT_EQ(Requests(), 1u);
    EXPECT_TRUE(rec.messages.empty()) << Last_Message();
}

// ---- the parameter helpers ----

TEST_F(GridSelectDrive, TheSettingHelperNoticesTheParameterAndTheRowIsDrawnAgainWhateverTheResult)
{
    IniCfg::pAppIni->WriteBool("Para_Property", "UseOldParHelper", true);
    Set(1, 10, 5);
    ASSERT_TRUE(frame->Setup_Grid_1G1A(&host, dev, ds.get(), lid, 1));

    // OK: the new value, its mark, the box and one notice.
    prompt.expect_dialog("ParaM_PHelper_F", [&](QDialog& d) {
        auto& h = static_cast<TParaM_PHelper_F&>(d);
        as_user::type_into(h.edVal, "66");
        as_user::click(h.bbOK);
    });
    Double_Click_Value(11);
    EXPECT_EQ(Value(1, 10), 66);
    EXPECT_EQ(Cell(frame->nColValue, 11), "66");
    EXPECT_EQ(Cell(frame->nColMark, 11), "*");
    EXPECT_EQ(frame->InputEd->text(), "66");
    EXPECT_EQ(host.notices, (std::vector<std::vector<int>>{{0, 1, 10}}));

    // Cancelled: no notice, the row shows what the set holds all the same.
    host.notices.clear();
    Set(1, 10, 70);
    prompt.expect_dialog("ParaM_PHelper_F", [&](QDialog& d) { d.done(mr::Cancel); });
    Double_Click_Value(11);
    EXPECT_TRUE(host.notices.empty());
    EXPECT_EQ(Cell(frame->nColValue, 11), "70");
    EXPECT_EQ(Cell(frame->nColMark, 11), "");
    EXPECT_EQ(frame->InputEd->text(), "70");
    EXPECT_TRUE(prompt.all_answered());
}

TEST_F(GridSelectDrive, TheSetButtonOfAReadOutNoticesAndRedrawsTheParameterItSet)
{
    IniCfg::pAppIni->WriteBool("Para_Property", "UseOldParHelper", true);
    Set(0, 9, 123456);
    Set(0, 17, 5);
    ASSERT_TRUE(frame->Setup_Grid_1G1A(&host, dev, ds.get(), lid, 0));
    prompt.expect_dialog("ParaM_PHelper_F", [&](QDialog& d) {
        auto& h = static_cast<TParaM_PHelper_F&>(d);
        auto* p = dynamic_cast<TParaM_Helper_Page_G0_F*>(h.Get_Page(0));
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(as_user::tick(p->ckSetP017));
        ASSERT_TRUE(as_user::choose(p->cbItemsX, "[12]DC bus voltage"));
        ASSERT_TRUE(as_user::click(p->bbSetP017));
        ASSERT_EQ(h.edVal->text(), "12");
        as_user::click(h.bbOK);
    });
    Double_Click_Value(10);
    ASSERT_EQ(Value(0, 17), 12);
    EXPECT_EQ(host.notices, (std::vector<std::vector<int>>{{0, 0, 17}}));
    EXPECT_EQ(Cell(frame->nColValue, 18), std::to_string(Value(0, 17)));
    EXPECT_EQ(Cell(frame->nColMark, 18), "*");
    // The read-out itself is as it was.
    EXPECT_EQ(Cell(frame->nColValue, 10), "123456");
    EXPECT_EQ(frame->InputEd->text(), "123456");
}

TEST_F(GridSelectDrive, TheNotchPageNoticesItsSetEndingWithP2_047)
{
    IniCfg::pAppIni->WriteBool("Para_Property", "UseOldParHelper", true);
    Set(2, 23, 1000);
    ASSERT_TRUE(frame->Setup_Grid_1G1A(&host, dev, ds.get(), lid, 2));
    prompt.expect_dialog("ParaM_PHelper_F", [&](QDialog& d) {
        auto& h = static_cast<TParaM_PHelper_F&>(d);
        // The notch's frequency opens to typing with its "Manual" box, once the page is laid out.
        QCheckBox* manual = h.findChild<QCheckBox*>("cbNotchFilter1");
        EXPECT_TRUE(as_user::wait_until([&] { return bool(as_user::can_use(manual)); }));
        ASSERT_TRUE(as_user::tick(manual));
        as_user::type_into(h.findChild<QLineEdit*>("edP2_023"), "1200");
        as_user::click(h.bbOK);
    });
    Double_Click_Value(24);
    ASSERT_EQ(helper->Get_Page_Value(), 2);
    ASSERT_FALSE(host.notices.empty());
    EXPECT_EQ(host.notices.back(), (std::vector<int>{0, 2, 47}));
    for (const auto& n : host.notices) EXPECT_NE(n, (std::vector<int>{0, 1, 47}));
    EXPECT_NE(std::find(host.notices.begin(), host.notices.end(), std::vector<int>{0, 2, 23}), host.notices.end());
    EXPECT_EQ(Cell(frame->nColValue, 24), "1200");
    EXPECT_EQ(Cell(frame->nColMark, 24), "*");

    // Without a host (a dashboard page) the same helper opens and the row is drawn
    // again; nobody is told.
    host.notices.clear();
    ASSERT_TRUE(frame->Setup_Grid_Dashboard(nullptr, dev, ds.get(), lid, Group({{2, 23}})));
    EXPECT_FALSE(frame->Notify_Helper_Paras_Changed(0, 2));
    prompt.expect_dialog("ParaM_PHelper_F", [&](QDialog& d) {
        auto& h = static_cast<TParaM_PHelper_F&>(d);
        ASSERT_TRUE(as_user::tick(h.findChild<QCheckBox*>("cbNotchFilter1")));
        as_user::type_into(h.findChild<QLineEdit*>("edP2_023"), "1300");
        as_user::click(h.bbOK);
    });
    Double_Click_Value(1);
    EXPECT_EQ(Cell(frame->nColValue, 1), "1300");
    EXPECT_TRUE(host.notices.empty());
}

TEST_F(GridSelectDrive, TheParameterHelperNoticesTheParameterAfterOKOnly)
{
    // The setting helper's last page value must not decide these notices.
    IniCfg::pAppIni->WriteBool("Para_Property", "UseOldParHelper", true);
    Set(2, 23, 1000);
    ASSERT_TRUE(frame->Setup_Grid_1G1A(&host, dev, ds.get(), lid, 2));
    prompt.expect_dialog("ParaM_PHelper_F", [&](QDialog& d) { as_user::click(static_cast<TParaM_PHelper_F&>(d).bbOK); });
    Double_Click_Value(24);
    ASSERT_EQ(helper->Get_Page_Value(), 2);
    IniCfg::pAppIni->WriteBool("Para_Property", "UseOldParHelper", false);
    host.notices.clear();

    ASSERT_NE(Para_Field_View_F, nullptr);
    Set(2, 5, 9);
    prompt.expect_dialog("Para_Field_View_F", [&](QDialog& d) {
        // What the user stored meanwhile.
        Set(2, 5, 11, true);
        d.done(mr::Ok);
    });
    Double_Click_Value(6);
    EXPECT_EQ(host.notices, (std::vector<std::vector<int>>{{0, 2, 5}}));
    EXPECT_EQ(Cell(frame->nColValue, 6), "11");
    EXPECT_EQ(Cell(frame->nColMark, 6), "*");

    host.notices.clear();
    prompt.expect_dialog("Para_Field_View_F", [&](QDialog& d) {
        Set(2, 5, 12);
        d.done(mr::Cancel);
    });
    Double_Click_Value(6);
    EXPECT_TRUE(host.notices.empty());
    EXPECT_EQ(Cell(frame->nColValue, 6), "12");
    EXPECT_EQ(Cell(frame->nColMark, 6), "");
    EXPECT_EQ(frame->InputEd->text(), "12");
}

} // namespace

} // namespace test_param_grid_select
