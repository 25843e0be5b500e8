// The parameter grid frame's in-place editing: the edit box laid over a value cell and the
// write-all panel, the selected parameter, what Enter and leaving the box write or keep, and
// the per-axis writes of the all-axes layouts.
#include "param/TParaM_Grid_FrameF.h"

#include "app/ErrMsg.h"
#include "app/Vcl_String_Grid.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cctype>
#include <exception>
#include <stdexcept>

namespace {

std::string Upper(std::string s)
{
    for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// Left or top of a cell in the grid's client area: -100 (out of sight) before the first
// visible scrollable one.
int Cell_Top(const Vcl_String_Grid& g, int row)
{
    if (row < g.TopRow()) return -100;
    return (g.DefaultRowHeight() + g.GridLineWidth()) * (row - g.TopRow() + 1);
}

int Cell_Left(const Vcl_String_Grid& g, int col)
{
    if (col < g.LeftCol()) return -100;
    int left = 0;
    for (int c = 0; c < g.FixedCols(); ++c) left += g.ColWidths(c) + g.GridLineWidth();
    for (int c = g.LeftCol(); c < col; ++c) left += g.ColWidths(c) + g.GridLineWidth();
    return left;
}

} // namespace

// ---------------- the selected parameter and the placing ----------------

CParaM_Item* TParaM_Grid_FrameF::Fetct_Current_Selected_Para()
{
    try {
        nSelGid = nGID;
        nSelPid = nSelGriRow - 1;
        const std::string name =
            nSelGriRow >= 0 && nSelGriRow < strgPara->RowCount() ? strgPara->Cells(nColName, nSelGriRow).toStdString() : "";
        int32_t gid = 0, pid = 0;
        if (!para_grid::Parse_Para_Name_To_GPID(Upper(name), gid, pid))
            throw std::runtime_error("No matched parameter!");
        nSelGid = gid;
        nSelPid = pid;
        nSelUAx = Get_AxisStation_By_Col(nSelGridCol);
        if (!pWorker) throw std::runtime_error("The parameter is NULL!");
        CParaM_Item* item = pWorker->Get_Para_By_GPID(nSelUAx, nSelGid, nSelPid);
        Label2Click();
        return item;
    } catch (const std::exception& e) {
        Log_Failure("Fetct_Current_Selected_Para",
                    std::string("failed to fetch the current parameter! <br><br>") + e.what(), __LINE__);
        return nullptr;
    }
}

bool TParaM_Grid_FrameF::Grid_Place_Edit(int32_t col, int32_t row, bool read_only)
{
    InputEd->setParent(strgPara);
    InputEd->show();
    InputEd->resize(strgPara->ColWidths(col), strgPara->DefaultRowHeight());
    if (read_only) {
        InputEd->setStyleSheet("QLineEdit { background: #A4A0A0; color: rgb(80, 80, 80); }");
        InputEd->setEnabled(false);
    } else {
        InputEd->setStyleSheet("QLineEdit { background: #00FF00; color: black; }");
        InputEd->setEnabled(true);
        InputEd->setFocus();
    }
    InputEd->move(Cell_Left(*strgPara, col), Cell_Top(*strgPara, row));
    InputEd->raise();
    InputEd->selectAll();
    return true;
}

bool TParaM_Grid_FrameF::Grid_Place_WriteAllSame(int32_t /*col*/, int32_t row, bool read_only)
{
    strgPara->viewport()->update();
    palAllEdit->setParent(strgPara);
    palAllEdit->show();
    palAllEdit->resize(strgPara->ColWidths(3), strgPara->DefaultRowHeight());
    btnWriteAllAx->setGeometry(0, 0, palAllEdit->width(), strgPara->DefaultRowHeight());
    btnWriteAllAx->setEnabled(!read_only);
    int left = 0;
    for (int c = 0; c < 3; ++c) left += strgPara->ColWidths(c) + strgPara->GridLineWidth();
    palAllEdit->move(left, Cell_Top(*strgPara, row));
    palAllEdit->raise();
    return true;
}

// ---------------- still to come: Enter, leaving, the per-axis writes ----------------

void TParaM_Grid_FrameF::Bind_Edit_Events() {}

bool TParaM_Grid_FrameF::Write_Para_Each_Axis(int32_t /*gid*/, int32_t /*pid*/) { return false; }

bool TParaM_Grid_FrameF::Notify_Para_Changed(int32_t /*station*/) { return true; }

void TParaM_Grid_FrameF::InputEdKeyUp(int /*key*/) {}

void TParaM_Grid_FrameF::InputEdExit() {}

void TParaM_Grid_FrameF::InputEdDblClick() {}

void TParaM_Grid_FrameF::btnWriteAllAxClick() {}

void TParaM_Grid_FrameF::strgParaFixedCellClick(int32_t /*col*/, int32_t /*row*/) {}
