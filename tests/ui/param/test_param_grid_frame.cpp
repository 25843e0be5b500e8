// The parameter grid frame on the offscreen display, with no host (a dashboard) and with a
// recording host (the editor): its controls and start values, the rows each set-up writes
// (hidden, mapping, device-default, modified and compare items, empty groups), the font
// colour by load source, the language update, the editor's page record (frame names, tab
// visibility, release), and the colours and icons drawn over the grid's cells, plain while
// the host is busy, while another thread holds the data set or once the unit is gone.
#include "Test_Log_Folder.h"

#include "app/IniCfg_Caption.h"
#include "app/Vcl_String_Grid.h"
#include "device/Device.h"
#include "main/TMain_F.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/CUDG_SETUP.h"
#include "param/Para_Grid_Host.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Grid_FrameF.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Set_Holder.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The file's own names, apart from those of the files it shares a unity batch with.
namespace test_param_grid_frame {

namespace {

// Attribute words. Format 3: first word bit 3 unsigned, bit 10 default by device; second
// word bit 2 read-only, bit 3 not writable while the servo is on, bit 4 restart. Format 2:
// bit 6 of the first word a mapping parameter. Format 1: bit 12 hidden (bit 5 writable,
// bit 14 no mapping).
constexpr uint16_t U16 = 0x0008, BY_DEV = 0x0400, RO = 0x0004, NO_FLY = 0x0008;

void Set_Record(CParaM_Item& it, int ver, uint16_t aw1, uint16_t aw2 = 0)
{
    it.nConfigVer = ver;
    if (ver == 1) {
        it.Get_sConfig()[3] = aw1;
        it.Get_sConfig()[4] = aw2;
    } else {
        it.Get_sConfig()[6] = aw1;
        it.Get_sConfig()[7] = aw2;
    }
    it.Update_Cofig(1000, 0, 5);
}

// A unit of groups 0 to 2 (capacities 10, 10 and 0) and hidden group -1 (4), every item
// unsigned 16 bits, value 7.
CParaM_MUnit* Add_Unit(CParaM_Worker& ds, int lid, int station)
{
    auto* u = new CParaM_MUnit(&ds);
    u->nLayoutID = lid;
    u->nStationID = station;
    u->Setup_Group_Size(3, 1);
    u->Setup_Group_Capacity(0, 10);
    u->Setup_Group_Capacity(1, 10);
    u->Setup_Group_Capacity(2, 0);
    u->Setup_Group_Capacity(-1, 4);
    for (int g : {0, 1, -1})
        for (int p = 0; p < (g < 0 ? 4 : 10); ++p) {
            CParaM_Item* it = u->Get_Para_By_GPID(g, p);
            it->Set_GPID(g, p);
            Set_Record(*it, 3, U16);
            it->Set_Value(7);
        }
    ds.ModuleList.push_back(u);
    return u;
}

class Recording_Host : public Para_Grid_Host {
public:
    Recording_Host()
    {
        for (int n = 0; n < Grid_Icon_Count; ++n) {
            icons[n] = QPixmap(16, 16);
            icons[n].fill(Icon_Colour);
        }
    }
    bool Is_UI_Busy() const override { return busy; }
    QPixmap Grid_Icon(int element) const override
    {
        return element >= 0 && element < Grid_Icon_Count ? icons[element] : QPixmap();
    }
    QPixmap Write_All_Icon() const override { return icons[0]; }
    void Notify_Para_Changed(int station, int group, int index) override { notices.push_back({station, group, index}); }

    static constexpr QRgb Icon_Colour = 0xFF00FF;
    bool busy = false;
    QPixmap icons[Grid_Icon_Count];
    std::vector<std::vector<int>> notices;
};

const QColor Light_Yellow(255, 255, 217), Light_Grey(223, 223, 223), Mint(227, 249, 242), Blue(0, 0, 255);

class GridFrame : public ::testing::Test, private ui_test::Test_Log_Folder {
protected:
    void SetUp() override
    {
        // A main window freed by an earlier test of the same program leaves the program
        // closing; these frames stand without one, as in a running program.
        bAppClosing = false;
        ds = std::make_unique<CParaM_Worker>();
        unit = Add_Unit(*ds, 0x10, 0);
        dev.Set_ParaM_Worker(ds.get());
        window.resize(1400, 420);
        frame = new TParaM_Grid_FrameF(&window);
        frame->setGeometry(0, 0, 1400, 420);
        window.show();
        // Group 1: P1.003 hidden, P1.004 a mapping parameter, P1.005 its default by the
        // device, P1.006 modified, P1.001 read-only and not writable while the servo is on.
        Set_Record(*unit->Get_Para_By_GPID(1, 3), 1, 0x1000 | 0x4000 | 0x20);
        Set_Record(*unit->Get_Para_By_GPID(1, 4), 2, 0x0040);
        Set_Record(*unit->Get_Para_By_GPID(1, 5), 3, U16 | BY_DEV);
        unit->Get_Para_By_GPID(1, 6)->Set_Modified(true);
        Set_Record(*unit->Get_Para_By_GPID(1, 1), 3, U16, RO | NO_FLY);
    }
    void TearDown() override
    {
        dev.Set_ParaM_Worker(nullptr);
        delete frame;
    }
    std::string Cell(int c, int r) const { return frame->strgPara->Cells(c, r).toStdString(); }
    QColor Centre(int c, int r) const
    {
        const QImage img = frame->strgPara->grab().toImage();
        return img.pixelColor(frame->strgPara->CellRect(c, r).center());
    }
    QColor At(int c, int r, QPoint offset) const
    {
        const QImage img = frame->strgPara->grab().toImage();
        return img.pixelColor(frame->strgPara->CellRect(c, r).topLeft() + offset);
    }
    CUDG_GROUP Group(std::vector<std::pair<int, int>> paras, const std::string& caption = "Mine")
    {
        CUDG_GROUP g;
        g.strGroupCaption = caption;
        for (auto [gid, pid] : paras) g.Add_Para({gid, pid, ""});
        return g;
    }

    testsupport::Recording_Ui ui;
    Device dev;
    std::unique_ptr<CParaM_Worker> ds;
    CParaM_MUnit* unit = nullptr;
    QWidget window;
    TParaM_Grid_FrameF* frame = nullptr;
    Recording_Host host;
};

TEST_F(GridFrame, StartsWithItsControlsAndStartValues)
{
    EXPECT_EQ(vcl::vcl_class(frame), "TParaM_Grid_FrameF");
    EXPECT_TRUE(frame->property("vclOwner").toBool());
    EXPECT_EQ(frame->strgPara->objectName(), "strgPara");
    EXPECT_EQ(frame->nLayoutMode, 0);
    EXPECT_EQ(frame->nSelUAx, 0);
    EXPECT_EQ(frame->nSelGid, -1);
    EXPECT_EQ(frame->nSelPid, -1);
    EXPECT_EQ(frame->nSelGridCol, -1);
    EXPECT_EQ(frame->nSelGriRow, -1);
    EXPECT_EQ(frame->pMUnit, nullptr);
    EXPECT_EQ(frame->nLastLeftCol, -1);
    // The column table of layout 0.
    EXPECT_EQ(frame->nColRead, 6);
    EXPECT_EQ(frame->nColValue, 7);
    EXPECT_EQ(frame->nColMark, 8);
    EXPECT_EQ(frame->nColDesc, 14);
    EXPECT_EQ(frame->InputEd->parent(), frame->strgPara);
    EXPECT_TRUE(frame->InputEd->isHidden());
    EXPECT_FALSE(frame->InputEd->isEnabled());
    EXPECT_TRUE(frame->palTop->isHidden());
    EXPECT_EQ(frame->palTop->height(), 20);
    EXPECT_EQ(frame->btnReadGroup->x(), 20);
    EXPECT_EQ(frame->Edit1->text(), "6");
    EXPECT_EQ(frame->Edit2->text(), "2");
    EXPECT_TRUE(frame->palAllEdit->isHidden());
    EXPECT_EQ(frame->btnWriteAllAx->text(), "All same->");
    EXPECT_EQ(frame->btnWriteAllAx->parent(), frame->palAllEdit);
    EXPECT_TRUE(frame->Init_Bitmap_Icon());
    EXPECT_TRUE(frame->Free__Bitmap_Icon());
}

TEST_F(GridFrame, OneAxisGroupWritesEachKindOfRow)
{
    ASSERT_TRUE(frame->Setup_Grid_1G1A(&host, &dev, ds.get(), 0x10, 1));
    EXPECT_EQ(frame->pMUnit, nullptr) << "no pointer into the set between scopes";
    EXPECT_EQ(frame->nSelUAx, 0);
    EXPECT_FALSE(frame->btnWriteAllAx->icon().isNull()) << "the host's write-all picture";
    EXPECT_EQ(frame->strgPara->RowCount(), 11);
    EXPECT_EQ(frame->strgPara->ColCount(), 15);
    EXPECT_EQ(frame->strgPara->FixedRows(), 1);
    EXPECT_EQ(frame->strgPara->FixedCols(), 1);
    EXPECT_EQ(frame->strgPara->DefaultRowHeight(), 16);
    EXPECT_EQ(Cell(7, 0), "   Value[X]");
    EXPECT_EQ(Cell(13, 0), " Default");
    struct Row {
        int row;
        const char *name, *value, *mark, *min, *max, *def, *read;
    };
    const Row rows[] = {
        {1, "P1.000", "7", "", "0", "1000", "5", ""},
        {4, "", "", "", "", "", "", "XX"},            // hidden: its row keeps "XX" only
        {5, "P1.004", "7", "", "*", "*", "", ""},     // mapping
        {6, "P1.005", "7", "", "0#", "1000#", "#Depend on Devices#", ""},   // default by the device
        {7, "P1.006", "7", "*", "0", "1000", "5", ""},     // modified
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(Cell(0, r.row), r.name);
        EXPECT_EQ(Cell(7, r.row), r.value);
        EXPECT_EQ(Cell(8, r.row), r.mark);
        EXPECT_EQ(Cell(11, r.row), r.min);
        EXPECT_EQ(Cell(12, r.row), r.max);
        EXPECT_EQ(Cell(13, r.row), r.def);
        EXPECT_EQ(Cell(6, r.row), r.read);
    }
}

TEST_F(GridFrame, EmptyGroupsGiveOneRowAndNoFixedRow)
{
    // Layout 0 with a group of capacity 0, layouts 2 and 6 with an empty user-defined group,
    // each on a frame that showed a full group before.
    const CUDG_GROUP empty = Group({});
    for (int mode : {0, 2, 6}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(frame->Setup_Grid_1G1A(nullptr, &dev, ds.get(), 0x10, 1));
        ASSERT_EQ(frame->strgPara->FixedRows(), 1);
        bool ok = false;
        if (mode == 0) ok = frame->Setup_Grid_1G1A(nullptr, &dev, ds.get(), 0x10, 2);
        if (mode == 2) ok = frame->Setup_Grid_UDG_1G1A(nullptr, &dev, ds.get(), 0x10, empty);
        if (mode == 6) ok = frame->Setup_Grid_Dashboard(nullptr, &dev, ds.get(), 0x10, empty);
        ASSERT_TRUE(ok);
        EXPECT_EQ(frame->nLayoutMode, mode);
        EXPECT_EQ(frame->strgPara->RowCount(), 1);
        EXPECT_EQ(frame->strgPara->FixedRows(), 0);
    }
}

TEST_F(GridFrame, UserDefinedAndDashboardListsSkipHiddenItems)
{
    // P1.003 hidden and P1.009 missing between shown ones; P1.006 modified.
    unit->Get_Para_By_GPID(1, 6)->Set_Modified(true);
    const CUDG_GROUP g = Group({{1, 0}, {1, 3}, {1, 20}, {1, 6}, {-1, 2}}, "Tuning");
    struct Case {
        int mode;
        int mark_col;
    };
    for (const Case c : {Case{2, 8}, Case{6, 2}}) {
        SCOPED_TRACE(c.mode);
        const bool ok = c.mode == 2 ? frame->Setup_Grid_UDG_1G1A(&host, &dev, ds.get(), 0x10, g)
                                    : frame->Setup_Grid_Dashboard(nullptr, &dev, ds.get(), 0x10, g);
        ASSERT_TRUE(ok);
        ASSERT_EQ(frame->strgPara->RowCount(), 4);
        EXPECT_EQ(Cell(0, 1), "P1.000");
        EXPECT_EQ(Cell(0, 2), "P1.006");
        EXPECT_EQ(Cell(0, 3), "H1.002");
        EXPECT_EQ(Cell(c.mark_col, 1), "");
        EXPECT_EQ(Cell(c.mark_col, 2), "*");
        EXPECT_EQ(frame->strgPara->FixedRows(), 1);
        EXPECT_TRUE(frame->InputEd->isHidden());
    }
    EXPECT_EQ(Cell(1, 0), "   Value[X]");
    EXPECT_EQ(Cell(3, 0), "   Description");
}

TEST_F(GridFrame, AllAxesColumnsNameTheirStations)
{
    // Drive modules at stations 1 and 5 (not 1 to DM) beside a control module.
    ds = std::make_unique<CParaM_Worker>();
    dev.Set_ParaM_Worker(ds.get());
    CParaM_MUnit* a = Add_Unit(*ds, 0x11, 1);
    CParaM_MUnit* ctrl = Add_Unit(*ds, 0x12, 200);
    ctrl->nModuleID = 1;
    CParaM_MUnit* b = Add_Unit(*ds, 0x15, 5);
    a->Get_Para_By_GPID(0, 2)->Set_Value(11);
    b->Get_Para_By_GPID(0, 2)->Set_Value(55);
    b->Get_Para_By_GPID(0, 2)->Set_Modified(true);

    ASSERT_TRUE(frame->Setup_Grid_1GAA(&host, &dev, ds.get(), 0));
    EXPECT_EQ(frame->strgPara->ColCount(), 7);
    EXPECT_EQ(frame->strgPara->FixedCols(), 4);
    EXPECT_EQ(frame->nColValueLast, 5);
    EXPECT_EQ(frame->nColDesc, 6);
    EXPECT_EQ(Cell(1, 0), " R");
    EXPECT_EQ(Cell(3, 0), " Write ALL Axex");
    EXPECT_EQ(Cell(4, 0), "Axis[1]");
    EXPECT_EQ(Cell(5, 0), "Axis[5]");
    EXPECT_EQ(frame->strgPara->RowCount(), 11);
    EXPECT_EQ(Cell(4, 3), "11");
    EXPECT_EQ(Cell(5, 3), "[55]*");

    // The user-defined all-axes list leaves the fixed rows as they are.
    frame->strgPara->Set_FixedRows(0);
    ASSERT_TRUE(frame->Setup_Grid_UDG_1GAA(nullptr, &dev, ds.get(), Group({{0, 2}, {1, 3}})));
    EXPECT_EQ(frame->strgPara->RowCount(), 3);
    EXPECT_EQ(frame->strgPara->FixedRows(), 0);
    EXPECT_EQ(Cell(5, 1), "[55]*");
}

TEST_F(GridFrame, CompareShowsDifferencesOfVisibleGroupsAndCountsThem)
{
    dev.Force_DM_Positive_Group_Hidden_List = {0};
    // Every item equal but P0.004 (its group hidden) and P1.002, P1.007.
    for (int g : {0, 1, -1})
        for (int p = 0; p < (g < 0 ? 4 : 10); ++p) unit->Get_Para_By_GPID(g, p)->Set_UI_OP(0x8001);
    unit->Get_Para_By_GPID(0, 4)->Set_UI_OP(1);
    unit->Get_Para_By_GPID(1, 2)->Set_UI_OP(1);
    unit->Get_Para_By_GPID(1, 7)->Set_UI_OP(1);
    ASSERT_TRUE(frame->Setup_Grid_Compare(&host, &dev, ds.get()));
    ASSERT_EQ(frame->strgPara->RowCount(), 3);
    EXPECT_EQ(Cell(0, 1), "P1.002");
    EXPECT_EQ(Cell(0, 2), "P1.007");
    EXPECT_EQ(Cell(8, 1), "$");
    EXPECT_EQ(Cell(8, 2), "$");
    EXPECT_EQ(frame->strgPara->Font_Color(), Blue);
    ASSERT_FALSE(ui.pane.empty());
    EXPECT_NE(ui.pane.back().find("]:Total compared size=2"), std::string::npos) << ui.pane.back();

    unit->Get_Para_By_GPID(1, 2)->Set_UI_OP(0x8001);
    unit->Get_Para_By_GPID(1, 7)->Set_UI_OP(0x8001);
    ASSERT_TRUE(frame->Setup_Grid_Compare(&host, &dev, ds.get()));
    EXPECT_EQ(frame->strgPara->RowCount(), 1);
    EXPECT_EQ(frame->strgPara->FixedRows(), 0);
    EXPECT_NE(ui.pane.back().find("]:Total compared size=0"), std::string::npos) << ui.pane.back();
}

TEST_F(GridFrame, FontColourFollowsTheLoadSource)
{
    struct Case {
        int src;
        QColor colour;
    };
    for (const Case c : {Case{1, Qt::black}, Case{2, QColor(128, 0, 0)}, Case{5, QColor(128, 0, 128)},
                         Case{0, QColor(255, 0, 0)}, Case{3, QColor(255, 0, 0)}, Case{4, QColor(255, 0, 0)}}) {
        SCOPED_TRACE(c.src);
        ds->nParaLoadSrc = c.src;
        ASSERT_TRUE(frame->Setup_Grid_1G1A(nullptr, &dev, ds.get(), 0x10, 1));
        EXPECT_EQ(frame->strgPara->Font_Color(), c.colour);
    }
}

TEST_F(GridFrame, SetupFailsWithoutItsUnitOrWhileAnotherThreadHoldsTheSet)
{
    EXPECT_FALSE(frame->Setup_Grid_1G1A(nullptr, &dev, ds.get(), 0x77, 1));
    EXPECT_TRUE(ui.messages.empty());
    {
        testsupport::Set_Holder holder(*ds);
        EXPECT_FALSE(frame->Setup_Grid_1G1A(nullptr, &dev, ds.get(), 0x10, 1));
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], TParaM_Grid_FrameF::Busy_Text);
    EXPECT_TRUE(frame->Setup_Grid_1G1A(nullptr, &dev, ds.get(), 0x10, 1));
}

TEST_F(GridFrame, LanguageUpdateRewritesHeadersAndDeviceDefaults)
{
    ASSERT_TRUE(frame->Setup_Grid_1G1A(&host, &dev, ds.get(), 0x10, 1));
    EXPECT_EQ(Cell(13, 0), " Default");
    frame->strgPara->Set_Cells(13, 6, "stale");
    frame->strgPara->Set_Cells(13, 7, "kept");
    EXPECT_TRUE(frame->Lang_Update());
    EXPECT_EQ(Cell(7, 0), "   Value");
    EXPECT_EQ(Cell(13, 0), "   Default");
    const std::string by_device = unit->Get_Para_By_GPID(1, 5)->Get_Default_Text() + "#";
    EXPECT_EQ(Cell(13, 6), by_device);
    EXPECT_EQ(Cell(13, 7), "kept");

    // A user-defined page finds its rows by name; a dashboard keeps everything.
    ASSERT_TRUE(frame->Setup_Grid_UDG_1G1A(&host, &dev, ds.get(), 0x10, Group({{1, 5}})));
    frame->strgPara->Set_Cells(13, 1, "stale");
    frame->Lang_Update();
    EXPECT_EQ(Cell(13, 1), by_device);
    ASSERT_TRUE(frame->Setup_Grid_Dashboard(nullptr, &dev, ds.get(), 0x10, Group({{1, 5}})));
    frame->strgPara->Set_Cells(1, 0, "mine");
    frame->Lang_Update();
    EXPECT_EQ(Cell(1, 0), "mine");
}

// ---- drawing ----

TEST_F(GridFrame, OneAxisCellsAreColouredOutlinedAndIconedWithAHost)
{
    ASSERT_TRUE(frame->Setup_Grid_1G1A(&host, &dev, ds.get(), 0x10, 1));
    // Row 1 (P1.000) writable, row 2 (P1.001) read-only; row 2 even.
    EXPECT_EQ(Centre(7, 1), Light_Yellow);
    EXPECT_EQ(Centre(7, 2), Light_Grey);
    EXPECT_EQ(Centre(9, 2), Mint);
    EXPECT_EQ(Centre(9, 1), QColor(Qt::white));
    EXPECT_EQ(At(7, 1, {40, 0}), Blue) << "writable value outlined";
    EXPECT_NE(At(7, 2, {40, 0}), Blue) << "read-only value not outlined";
    // The read button in column 6, the read-only and no-fly icons in columns 1 and 2.
    const QRect read = frame->strgPara->CellRect(6, 1);
    const QImage img = frame->strgPara->grab().toImage();
    EXPECT_EQ(img.pixelColor(read.right() - 8, read.top() + 8).rgb() & 0xFFFFFF, Recording_Host::Icon_Colour);
    EXPECT_EQ(At(1, 2, {8, 8}).rgb() & 0xFFFFFF, Recording_Host::Icon_Colour);
    EXPECT_EQ(At(2, 2, {8, 8}).rgb() & 0xFFFFFF, Recording_Host::Icon_Colour);
    EXPECT_NE(At(1, 1, {8, 8}).rgb() & 0xFFFFFF, Recording_Host::Icon_Colour);
    // The hidden item's row keeps the grid's own drawing.
    EXPECT_NE(Centre(7, 4), Light_Yellow);
    EXPECT_NE(At(6, 4, {52, 8}).rgb() & 0xFFFFFF, Recording_Host::Icon_Colour);
    // The header icons.
    EXPECT_EQ(At(1, 0, {8, 8}).rgb() & 0xFFFFFF, Recording_Host::Icon_Colour);
}

// The fifth icon column marks a parameter that the write of all parameters leaves out, and
// only that: in the multi-axis family's records (format 3) a writable parameter is written
// unless the second word's bit 6 says otherwise, in the 16-word records of the other drives
// (format 2) unless the first word's bit 4 or bit 11 does, and the compact records
// (format 1) are never written by it. Read-only parameters are left out in every format.
TEST_F(GridFrame, TheWriteAllIconMarksOnlyTheParametersTheWriteOfAllLeavesOut)
{
    struct Case {
        const char* what;
        int ver;
        uint16_t aw1, aw2;
        bool marked;
    };
    const Case cases[] = {
        {"format 3, writable", 3, U16, 0, false},
        {"format 3, second word bit 6", 3, U16, 0x0040, true},
        {"format 3, read-only", 3, U16, RO, true},
        {"format 2, writable", 2, 0, 0, false},
        {"format 2, first word bit 4", 2, 0x0010, 0, true},
        {"format 2, first word bit 11 (volatile, left out)", 2, 0x0800, 0, true},
        {"format 2, read-only", 2, 0x0400, 0, true},
        {"format 1, writable", 1, 0x0020 | 0x4000, 0, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) Set_Record(*unit->Get_Para_By_GPID(0, int(i)), cases[i].ver, cases[i].aw1, cases[i].aw2);
    ASSERT_TRUE(frame->Setup_Grid_1G1A(&host, &dev, ds.get(), 0x10, 0));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ((At(5, int(i) + 1, {8, 8}).rgb() & 0xFFFFFF) == Recording_Host::Icon_Colour, cases[i].marked);
    }
}

TEST_F(GridFrame, WithoutAHostCellsAreColouredButHaveNoIcons)
{
    ASSERT_TRUE(frame->Setup_Grid_1G1A(nullptr, &dev, ds.get(), 0x10, 1));
    EXPECT_EQ(Centre(7, 1), Light_Yellow);
    const QRect read = frame->strgPara->CellRect(6, 1);
    const QImage img = frame->strgPara->grab().toImage();
    EXPECT_NE(img.pixelColor(read.right() - 8, read.top() + 8).rgb() & 0xFFFFFF, Recording_Host::Icon_Colour);
    EXPECT_NE(At(1, 0, {8, 8}).rgb() & 0xFFFFFF, Recording_Host::Icon_Colour);
    EXPECT_NE(At(1, 2, {8, 8}).rgb() & 0xFFFFFF, Recording_Host::Icon_Colour);
}

TEST_F(GridFrame, DrawsPlainlyWhileLockedOrWithoutItsUnit)
{
    ASSERT_TRUE(frame->Setup_Grid_1G1A(&host, &dev, ds.get(), 0x10, 1));
    ASSERT_EQ(Centre(7, 1), Light_Yellow);
    auto plain = [&] {
        EXPECT_NE(Centre(7, 1), Light_Yellow);
        EXPECT_NE(Centre(9, 2), Mint);
        EXPECT_NE(At(1, 0, {8, 8}).rgb() & 0xFFFFFF, Recording_Host::Icon_Colour);
        EXPECT_EQ(Cell(0, 1), "P1.000") << "the texts stay";
    };
    {
        SCOPED_TRACE("host busy");
        host.busy = true;
        EXPECT_TRUE(frame->Is_UI_Locked());
        plain();
        host.busy = false;
    }
    {
        SCOPED_TRACE("set held by another thread");
        testsupport::Set_Holder holder(*ds);
        EXPECT_TRUE(frame->Is_UI_Locked());
        plain();
    }
    EXPECT_FALSE(frame->Is_UI_Locked());
    EXPECT_EQ(Centre(7, 1), Light_Yellow);
    {
        SCOPED_TRACE("unit gone");
        // A read-all frees every unit: the frame finds none of its layout id and keeps no
        // pointer to the freed one.
        ds->ModuleList.clear();
        delete unit;
        unit = nullptr;
        plain();
    }
}

TEST_F(GridFrame, AllAxesRowsShowButtonsAndEvenRowColours)
{
    ds = std::make_unique<CParaM_Worker>();
    dev.Set_ParaM_Worker(ds.get());
    CParaM_MUnit* a = Add_Unit(*ds, 0x11, 1);
    Add_Unit(*ds, 0x12, 2);
    Set_Record(*a->Get_Para_By_GPID(0, 0), 3, U16, RO);
    ASSERT_TRUE(frame->Setup_Grid_1GAA(&host, &dev, ds.get(), 0));
    const QColor pink(255, 232, 232);
    EXPECT_EQ(Centre(4, 2), pink);
    EXPECT_NE(Centre(4, 1), pink);
    EXPECT_EQ(At(1, 1, {8, 8}).rgb() & 0xFFFFFF, Recording_Host::Icon_Colour);
    EXPECT_EQ(At(2, 3, {8, 8}).rgb() & 0xFFFFFF, Recording_Host::Icon_Colour);
    EXPECT_NE(At(3, 1, {8, 8}).rgb() & 0xFFFFFF, Recording_Host::Icon_Colour);
}

// ---- hint areas ----

TEST_F(GridFrame, HintAreasFollowTheColumns)
{
    ASSERT_TRUE(frame->Setup_Grid_1G1A(&host, &dev, ds.get(), 0x10, 1));
    // Name 46 (fixed), icons 5 x 16, read 60, value 80, each with its line.
    EXPECT_EQ(frame->nReadS, 47 + 5 * 17);
    EXPECT_EQ(frame->nReadE, frame->nReadS + 60);
    EXPECT_EQ(frame->nEditS, frame->nReadS + 61);
    EXPECT_EQ(frame->nEditE, frame->nEditS + 80);
    EXPECT_EQ(frame->nWriteAllE, -1);
    EXPECT_EQ(frame->Label1->text().toStdString(),
              "  Read(S,E)=" + std::to_string(frame->nReadS) + "," + std::to_string(frame->nReadE) +
                  ",Edit(S,E)=" + std::to_string(frame->nEditS) + "," + std::to_string(frame->nEditE) +
                  ",Help(S,E)=" + std::to_string(frame->nHelpS) + "," + std::to_string(frame->nHelpE));
    // Scrolled past the value column: no edit area, found again at the next drawing.
    frame->strgPara->Set_LeftCol(9);
    (void)frame->strgPara->grab();
    EXPECT_EQ(frame->nLastLeftCol, 9);
    EXPECT_EQ(frame->nEditE, -1);
    EXPECT_EQ(frame->nReadE, -1);
    EXPECT_EQ(frame->nHelpS, 47 + 81 + 4 + 81 + 81 + 81);
}

TEST_F(GridFrame, EachFrameFindsItsOwnHintAreasAfterScrolling)
{
    // Two pages scrolled to the same column one after the other: the second must not take
    // the first one's drawing as its own and keep the areas of its set-up.
    auto* other = new TParaM_Grid_FrameF(&window);
    other->setGeometry(0, 0, 1400, 420);
    ASSERT_TRUE(frame->Setup_Grid_1G1A(&host, &dev, ds.get(), 0x10, 1));
    ASSERT_TRUE(other->Setup_Grid_1G1A(&host, &dev, ds.get(), 0x10, 1));
    ASSERT_NE(other->nEditE, -1);
    frame->strgPara->Set_LeftCol(9);
    (void)frame->strgPara->grab();
    ASSERT_EQ(frame->nEditE, -1);
    other->strgPara->Set_LeftCol(9);
    (void)other->strgPara->grab();
    EXPECT_EQ(other->nLastLeftCol, 9);
    EXPECT_EQ(other->nEditE, -1);
    EXPECT_EQ(other->nHelpS, frame->nHelpS);
    delete other;
}

// ---- the editor's page record ----

class GroupPage : public GridFrame {
protected:
    QTabWidget pages;
    QWidget editor;
};

TEST_F(GroupPage, NamesFramesByModeAndGroupAndHidesTabsOfHiddenGroups)
{
    dev.Force_DM_Positive_Group_Hidden_List = {0};
    struct Case {
        int mode, gid;
        const char* name;
        bool tab_visible;
    };
    const Case cases[] = {
        {0, 1, "Para_Grid_Frame_NOR_0_P1", true},
        {1, 1, "Para_Grid_Frame_NOR_1_P1", true},
        {0, 0, "Para_Grid_Frame_NOR_0_P0", false},
        {0, -1, "Para_Grid_Frame_NOR_0_H1", false},
    };
    std::vector<std::unique_ptr<ST_GROUP_UI>> records;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rec = std::make_unique<ST_GROUP_UI>();
        ASSERT_TRUE(rec->Create_UI(c.gid, &editor, &pages));
        EXPECT_EQ(rec->nGID, c.gid);
        ASSERT_TRUE(rec->Setup_UI_Page(&host, &dev, ds.get(), c.mode, 0x10, c.gid));
        EXPECT_EQ(rec->pGridFrame->objectName(), c.name);
        EXPECT_EQ(rec->pGridFrame->parentWidget(), rec->pTabSheet.data());
        EXPECT_EQ(pages.isTabVisible(pages.indexOf(rec->pTabSheet)), c.tab_visible);
        EXPECT_EQ(rec->pGridFrame->nLayoutMode, c.mode);
        records.push_back(std::move(rec));
    }
    EXPECT_EQ(pages.count(), 4);
    for (auto& rec : records) EXPECT_TRUE(rec->Free_UI());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(GroupPage, UserDefinedPagesAndWrongModes)
{
    ST_GROUP_UI rec;
    ASSERT_TRUE(rec.Create_UI(0, &editor, &pages));
    EXPECT_FALSE(rec.Setup_UI_Page(&host, &dev, ds.get(), 2, 0x10, 1));
    EXPECT_FALSE(rec.Setup_UI_Page(&host, &dev, ds.get(), 0, 0x77, 1)) << "no unit of that layout id";
    EXPECT_FALSE(rec.Setup_UI_UDG_Page(&host, &dev, ds.get(), 0, 0x10, Group({{1, 0}})));
    EXPECT_FALSE(rec.Setup_UI_UDG_Page(&host, &dev, ds.get(), 1, 0x10, Group({{1, 0}})));
    ASSERT_TRUE(rec.Setup_UI_UDG_Page(&host, &dev, ds.get(), 2, 0x10, Group({{1, 0}})));
    EXPECT_EQ(rec.pGridFrame->objectName(), "Para_Grid_Frame_UDG_2");
    EXPECT_EQ(pages.tabText(pages.indexOf(rec.pTabSheet)), "UDG 1G1A");
    ASSERT_TRUE(rec.Setup_UI_UDG_Page(&host, &dev, ds.get(), 3, 0x10, Group({{1, 0}})));
    EXPECT_EQ(rec.pGridFrame->objectName(), "Para_Grid_Frame_UDG_3");
    EXPECT_EQ(pages.tabText(pages.indexOf(rec.pTabSheet)), "UDG 1GAA");
    EXPECT_TRUE(rec.Free_UI());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(GroupPage, FreeRetiresTheFrameAndDeletesItLater)
{
    ST_GROUP_UI never;
    EXPECT_TRUE(never.Free_UI()) << "nothing made, nothing to free";

    ST_GROUP_UI rec;
    ASSERT_TRUE(rec.Create_UI(1, &editor, &pages));
    ASSERT_TRUE(rec.Setup_UI_Page(&host, &dev, ds.get(), 0, 0x10, 1));
    QPointer<TParaM_Grid_FrameF> frame_left = rec.pGridFrame;
    QPointer<QWidget> sheet_left = rec.pTabSheet;
    ASSERT_TRUE(rec.Free_UI());
    EXPECT_EQ(pages.count(), 0) << "off the page control at once";
    EXPECT_TRUE(rec.pGridFrame.isNull());
    EXPECT_TRUE(rec.pTabSheet.isNull());
    // Still there for a handler of its own that returns into it, but retired.
    ASSERT_FALSE(frame_left.isNull());
    EXPECT_TRUE(frame_left->objectName().isEmpty());
    ASSERT_FALSE(sheet_left.isNull());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame_left.isNull());
    EXPECT_TRUE(sheet_left.isNull());
}

} // namespace

} // namespace test_param_grid_frame
