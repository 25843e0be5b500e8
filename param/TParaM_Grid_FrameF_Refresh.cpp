// The parameter grid frame: its cells filled again from the data set and from the drive,
// the row and column lookups behind that, the font size and the diagnostic handlers.
#include "param/TParaM_Grid_FrameF.h"

#include "app/ErrMsg.h"
#include "app/Vcl_String_Grid.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "platform/Error.h"

#include <QElapsedTimer>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

std::string Upper(std::string s)
{
    for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// How a refresh reports a failure: in a box or in the log and message pane, with a text
// before the reason and, for the drive reads, the method and line after it.
struct Report {
    bool box = true;
    const char* prefix = "";
    bool with_place = false;
};

constexpr Report Box_Each_Axis{true, "Failed to read the parameters for each axis! <br><br>", false};
constexpr Report Box_Place{true, "", true};

[[noreturn]] void Raise(const std::string& text) { throw platform::app_error(text); }

} // namespace

// ---------------- helpers ----------------

int32_t TParaM_Grid_FrameF::Unit_Station() const
{
    if (!pMUnit) return -1;
    return pMUnit->Get_StationID(pDev && pDev->DevInf.Is_Single_Axis_Type());
}

template <class Body> bool TParaM_Grid_FrameF::Run_Refresh(const char* place, Body&& body)
{
    // `body` returns true, false (nothing to report) or throws with the reason; `report`
    // names how the failure is shown.
    std::string failure;
    Report how;
    int line = 0;
    bool ok = false;
    {
        Set_Scope scope(*this);
        if (!scope) {
            failure = Busy_Text;
        } else {
            try {
                ok = body(how, line);
            } catch (const std::exception& e) {
                failure = e.what();
            }
        }
    }
    if (failure.empty()) return ok;
    // The box only after the set was let go: it runs an event loop.
    std::string text = std::string(how.prefix) + failure;
    if (how.with_place)
        text += "<br><br>TParaM_Grid_FrameF::" + std::string(place) + "():#L" + std::to_string(line);
    if (how.box) {
        ErrMsg::Log_Err(400, text, "", std::string("TParaM_Grid_FrameF::") + place, line);
        MyShowMessage(text, "");
    } else {
        Log_Failure(place, text, line);
    }
    return false;
}

bool TParaM_Grid_FrameF::Name_Row_GPID(int32_t row, int32_t& gid, int32_t& pid) const
{
    if (row < 0 || row >= strgPara->RowCount()) return false;
    const std::string name = Upper(strgPara->Cells(nColName, row).toStdString());
    return para_grid::Parse_Para_Name_To_GPID(name, gid, pid);
}

// ---------------- cell primitives ----------------

int32_t TParaM_Grid_FrameF::Get_AxisStation_By_Col(int32_t col)
{
    std::string reason;
    const std::string header = col >= 0 && col < strgPara->ColCount() ? strgPara->Cells(col, 0).toStdString() : "";
    const int32_t unit_station = pMUnit ? pMUnit->nStationID : -1;
    const int32_t st = para_grid::Get_AxisStation_By_Col(nLayoutMode, col, header, unit_station, &reason);
    if (st < 0 && !reason.empty())
        Log_Failure("failed to fetch the current parameter! <br><br>" + reason);
    return st;
}

int32_t TParaM_Grid_FrameF::Value_Col_Of(int32_t station)
{
    if (!para_grid::Is_All_Axes(nLayoutMode)) return nColValue;
    // The column whose header names the station: stations need not be 1, 2, 3 ... in order.
    for (int32_t c = nColValue; c >= 0 && c <= nColValueLast && c < strgPara->ColCount(); ++c) {
        int32_t st = -1;
        if (para_grid::Parse_Axis_Station(strgPara->Cells(c, 0).toStdString(), st) && st == station) return c;
    }
    return -1;
}

bool TParaM_Grid_FrameF::Parse_Para_RowIdx_From_GPID(int32_t gid, int32_t pid, int32_t& row)
{
    row = -1;
    try {
        if (nLayoutMode == para_grid::LAYOUT_1G1A || nLayoutMode == para_grid::LAYOUT_1GAA) {
            row = pid + 1;
            return true;
        }
        Set_Scope scope(*this);
        if (!scope) Raise(Busy_Text);
        if (!pMUnit || !pMUnit->Get_Para_By_GPID(gid, pid)) Raise("Not existes para!");
        for (int32_t r = 0; r < strgPara->RowCount(); ++r) {
            int32_t g = 0, p = 0;
            if (Name_Row_GPID(r, g, p) && g == gid && p == pid) {
                row = r;
                break;
            }
        }
        return true;
    } catch (const std::exception& e) {
        Log_Failure(e.what());
        return false;
    }
}

bool TParaM_Grid_FrameF::Grid_Set_Value(int32_t station, int32_t gid, int32_t pid, const std::string& text)
{
    try {
        int32_t row = -1;
        if (!Parse_Para_RowIdx_From_GPID(gid, pid, row)) Raise("Not found the parameter index of the grid!");
        if (row < 0 || row >= strgPara->RowCount()) return true;
        {
            Set_Scope scope(*this);
            if (!scope) Raise(Busy_Text);
            if (!pWorker || !pWorker->Get_MUnit_By_StationID(station)) Raise("The axis doesn't exist!");
        }
        const int32_t col = Value_Col_Of(station);
        if (col >= 0 && col < strgPara->ColCount()) strgPara->Set_Cells(col, row, QString::fromStdString(text));
        return true;
    } catch (const std::exception& e) {
        Log_Failure(e.what());
        return false;
    }
}

bool TParaM_Grid_FrameF::Grid_Set_Value_By_DS(int32_t station, int32_t gid, int32_t pid)
{
    try {
        if (station < 0) return true;
        int32_t row = -1;
        if (!Parse_Para_RowIdx_From_GPID(gid, pid, row)) Raise("Not found the parameter index of the grid!");
        if (row < 0 || row >= strgPara->RowCount()) return true;
        Set_Scope scope(*this);
        if (!scope) Raise(Busy_Text);
        CParaM_MUnit* unit = pWorker ? pWorker->Get_MUnit_By_StationID(station) : nullptr;
        const CParaM_Item* item = unit ? unit->Get_Para_By_GPID(gid, pid) : nullptr;
        if (!item) return true;
        const bool modified = item->Is_Modified();
        const std::string value = item->Get_Value_Text();
        const int32_t col = Value_Col_Of(station);
        const bool axes = para_grid::Is_All_Axes(nLayoutMode);
        if (col >= 0 && col < strgPara->ColCount())
            strgPara->Set_Cells(col, row,
                                QString::fromStdString(axes ? para_grid::Axes_Value_Text(value, modified) : value));
        if (nColMark > 0 && nColMark < strgPara->ColCount())
            strgPara->Set_Cells(nColMark, row, modified ? "*" : "");
        return true;
    } catch (const std::exception& e) {
        Log_Failure(e.what());
        return false;
    }
}

bool TParaM_Grid_FrameF::Grid_Mark_Symbole(int32_t gid, int32_t pid, bool recompute, const std::string& text)
{
    try {
        if (nColMark < 0) return true;
        int32_t row = -1;
        if (!Parse_Para_RowIdx_From_GPID(gid, pid, row)) Raise("Not found the parameter index of the grid!");
        if (row < 0) return true;
        if (row >= strgPara->RowCount() || nColMark >= strgPara->ColCount()) Raise("The PID is not existed!");
        std::string mark = text;
        if (recompute) {
            Set_Scope scope(*this);
            if (!scope) Raise(Busy_Text);
            const int32_t st = Unit_Station();
            mark = pDev && st >= 0 && pDev->PARA_Is_Modify_Sync_DS(st, gid, pid) ? "*" : "";
        }
        strgPara->Set_Cells(nColMark, row, QString::fromStdString(mark));
        return true;
    } catch (const std::exception& e) {
        Log_Failure(e.what());
        return false;
    }
}

// ---------------- from the data set ----------------

bool TParaM_Grid_FrameF::Flash_Para_From_DS(int32_t station, int32_t gid, int32_t pid)
{
    return Run_Refresh("Flash_Para_From_DS", [&](Report& how, int& line) {
        how = Box_Each_Axis;
        line = __LINE__;
        switch (nLayoutMode) {
        case para_grid::LAYOUT_1G1A:
        case para_grid::LAYOUT_UDG_1G1A:
        case para_grid::LAYOUT_DASHBOARD: {
            if (nLayoutMode == para_grid::LAYOUT_1G1A && gid != nGID) return true;
            if (!pMUnit) return false;
            // A one-axis page shows its own station only: another axis' notice is not its.
            if (station >= 0 && station != pMUnit->nStationID && station != Unit_Station()) return true;
            return Grid_Set_Value_By_DS(pMUnit->nStationID, gid, pid);
        }
        case para_grid::LAYOUT_1GAA:
        case para_grid::LAYOUT_UDG_1GAA:
        case para_grid::LAYOUT_AXES: {
            // A group page's rows are found by index: another group's notice is not its.
            if (nLayoutMode == para_grid::LAYOUT_1GAA && gid != nGID) return true;
            if (station >= 0) return Grid_Set_Value_By_DS(station, gid, pid);
            std::vector<int32_t> stations;
            for (int32_t c = nColValue; c >= 0 && c <= nColValueLast; ++c) stations.push_back(Get_AxisStation_By_Col(c));
            std::sort(stations.begin(), stations.end());
            bool ok = true;
            for (int32_t st : stations) ok = Grid_Set_Value_By_DS(st, gid, pid) && ok;
            return ok;
        }
        default: return true;
        }
    });
}

bool TParaM_Grid_FrameF::Flash_All_Par_From_DS_By_Group_1G1A()
{
    return Run_Refresh("Flash_All_Par_From_DS_By_Group_1G1A", [&](Report& how, int& line) {
        how = {false, "Failed to read all parameters of this group! <br><br>", false};
        line = __LINE__;
        if (nLayoutMode != para_grid::LAYOUT_1G1A && nLayoutMode != para_grid::LAYOUT_UDG_1G1A) return true;
        if (!pMUnit || !pDev) {
            strgPara->show();
            Raise("The DM is not found!");
        }
        const int32_t st = pMUnit->nStationID;
        for (int32_t r = 1; r < strgPara->RowCount(); ++r) {
            int32_t g = nGID, p = r - 1;
            if (nLayoutMode == para_grid::LAYOUT_UDG_1G1A && !Name_Row_GPID(r, g, p)) continue;
            bool modified = false;
            const std::string text = pDev->PARA_Get_Val_Text(st, g, p, modified);
            strgPara->Set_Cells(nColValue, r, QString::fromStdString(text));
            strgPara->Set_Cells(nColMark, r, modified ? "*" : "");
        }
        return true;
    });
}

bool TParaM_Grid_FrameF::Flash_All_Par_From_DS_By_Group_1GAA()
{
    return Run_Refresh("Flash_All_Par_From_DS_By_Group_1GAA", [&](Report& how, int& line) {
        how = {true, "Failed to read all parameters of this group! <br><br>", true};
        line = __LINE__;
        if (nLayoutMode != para_grid::LAYOUT_1GAA && nLayoutMode != para_grid::LAYOUT_UDG_1GAA) return true;
        if (!pMUnit || !pDev) {
            strgPara->show();
            Raise("The DM is not found!");
        }
        const int32_t cap = nLayoutMode == para_grid::LAYOUT_1GAA ? pMUnit->Get_Group_Capacity_by_GID(nGID) : 0;
        for (int32_t c = nColValue; c >= 0 && c <= nColValueLast && c < strgPara->ColCount(); ++c) {
            const int32_t st = Get_AxisStation_By_Col(c);
            if (st < 0) continue;
            auto put = [&](int32_t row, int32_t g, int32_t p) {
                bool modified = false;
                const std::string v = pDev->PARA_Get_Val_Text(st, g, p, modified);
                strgPara->Set_Cells(c, row, QString::fromStdString(para_grid::Axes_Value_Text(v, modified)));
            };
            if (nLayoutMode == para_grid::LAYOUT_1GAA) {
                for (int32_t j = 0; j < cap && j + 1 < strgPara->RowCount(); ++j) put(j + 1, nGID, j);
            } else {
                for (int32_t r = 1; r < strgPara->RowCount(); ++r) {
                    int32_t g = 0, p = 0;
                    if (Name_Row_GPID(r, g, p)) put(r, g, p);
                }
            }
        }
        return true;
    });
}

bool TParaM_Grid_FrameF::Flash_All_Par_UI_OP_Status()
{
    return Run_Refresh("Flash_All_Par_UI_OP_Status", [&](Report& how, int& line) {
        how = Box_Place;
        line = __LINE__;
        if (para_grid::Is_All_Axes(nLayoutMode)) return true;
        // A compare page's rows are the differing parameters of every group, each marked
        // "$" by the compare: the rows of one group's statuses by index are not its.
        if (nLayoutMode == para_grid::LAYOUT_COMPARE) return true;
        if (!pMUnit) return false;
        if (nColMark < 0) return true;
        const int32_t cap = pMUnit->Get_Group_Capacity_by_GID(nGID);
        for (int32_t r = 0; r < cap && r + 1 < strgPara->RowCount(); ++r) {
            const CParaM_Item* item = pMUnit->Get_Para_By_GPID(nGID, r);
            strgPara->Set_Cells(nColMark, r + 1, QString::fromStdString(item ? item->Get_UI_OP_Text() : "?"));
        }
        return true;
    });
}

// ---------------- from the drive ----------------

bool TParaM_Grid_FrameF::Read_Paras_Each_Axis(int32_t gid, int32_t first, int32_t count)
{
    return Run_Refresh("Read_Paras_Each_Axis", [&](Report& how, int& line) {
        how = Box_Each_Axis;
        line = __LINE__;
        if (!pWorker || !pDev) Raise("The DM is not found!");
        std::string errors;
        for (int32_t c = para_grid::kFirstAxisCol; c <= strgPara->ColCount() - 2; ++c) {
            const int32_t st = Get_AxisStation_By_Col(c);
            if (st < 0) {
                errors += "The station of the DM is not found! Column index=" + std::to_string(c) + "!<br>";
                continue;
            }
            CParaM_MUnit* unit = pWorker->Get_MUnit_By_StationID(st);
            if (!unit) {
                errors += "The DM is not found! Column index=" + std::to_string(c) + "!<br>";
                continue;
            }
            if (!pWorker->Read_Para_Sync_DS(*pDev, true, st, gid, first, count))
                errors += pWorker->strLastErr + " <br>";
            for (int32_t i = first; i < first + count; ++i) {
                const CParaM_Item* item = unit->Get_Para_By_GPID(gid, i);
                if (!item) continue;
                int32_t row = i + 1;
                if (nLayoutMode != para_grid::LAYOUT_1GAA && !Parse_Para_RowIdx_From_GPID(gid, i, row)) continue;
                if (row > 0 && row < strgPara->RowCount())
                    strgPara->Set_Cells(c, row, QString::fromStdString(item->Get_Value_Text()));
            }
        }
        if (!errors.empty()) Raise(errors);
        return true;
    });
}

bool TParaM_Grid_FrameF::Flash_All_Par_From_Drive_By_Group_1G1A()
{
    return Run_Refresh("Flash_All_Par_From_Drive_By_Group_1G1A", [&](Report& how, int& line) {
        how = Box_Place;
        line = __LINE__;
        if (!pMUnit || !pDev) Raise("The DM is not found!");
        const int32_t cap = pMUnit->Get_Group_Capacity_by_GID(nGID);
        const int32_t st = Unit_Station();
        std::string errors;
        for (int32_t start = 0; start < cap; start += 5) {
            int32_t count = 5;
            if (start + 5 > cap) {
                count = cap - start;
                Add_Msg_Time("cntToRead=" + std::to_string(count));
            }
            if (count < 1) break;
            int32_t buffer[5] = {};
            if (pDev->PARA_Read_Sync_DS(st, nGID, start, buffer, count)) {
                for (int32_t i = start; i < start + count; ++i) {
                    bool modified = false;
                    Grid_Set_Value(pMUnit->nStationID, nGID, i, pDev->PARA_Get_Val_Text(st, nGID, i, modified));
                    Grid_Mark_Symbole(nGID, i, true, "!");
                }
            } else {
                errors += (pDev->Is_Online() ? pDev->Get_Last_Error() : std::string("It's off-line!")) + "<br><br>";
                for (int32_t i = start; i < start + count; ++i) Grid_Mark_Symbole(nGID, i, false, "!");
            }
        }
        if (!errors.empty()) Raise(errors);
        return true;
    });
}

bool TParaM_Grid_FrameF::Flash_All_Par_From_Drive_By_Group_1GAA()
{
    const bool online = Run_Refresh("Flash_All_Par_From_Drive_By_Group_1GAA", [&](Report& how, int& line) {
        how = Box_Place;
        line = __LINE__;
        if (!pDev || !pDev->Is_Online()) Raise("It's off-line!");
        return true;
    });
    if (!online) return false;
    QElapsedTimer timer;
    timer.start();
    // Read_Paras_Each_Axis reports its own failures.
    const bool read = Read_Paras_Each_Axis(nGID, 0, strgPara->RowCount() - 1);
    Add_Msg_Time("Total time=" + std::to_string(timer.elapsed()));
    return read;
}

void TParaM_Grid_FrameF::Flash_All_Par_From_Drive_For_UDG_1G1A()
{
    Run_Refresh("Flash_All_Par_From_Drive_For_UDG_1G1A", [&](Report& how, int& line) {
        how = Box_Place;
        line = __LINE__;
        if (!pMUnit || !pDev) Raise("The DM is not found!");
        const int32_t st = Unit_Station();
        strgPara->Set_Font_Color(QColor(0, 0, 0));
        std::string errors;
        for (int32_t r = 1; r < strgPara->RowCount(); ++r) {
            int32_t g = 0, p = 0;
            if (!Name_Row_GPID(r, g, p)) {
                errors += strgPara->Cells(nColName, r).toStdString() + " Pasrse name failed!<br><br>";
                continue;
            }
            int32_t value = 0;
            if (pDev->PARA_Read_Sync_DS(st, g, p, &value, 1)) {
                bool modified = false;
                Grid_Set_Value(pMUnit->nStationID, g, p, pDev->PARA_Get_Val_Text(st, g, p, modified));
                Grid_Mark_Symbole(g, p, true, "!");
            } else {
                errors += (pDev->Is_Online() ? pDev->Get_Last_Error() : std::string("It's off-line!")) + "<br><br>";
                Grid_Mark_Symbole(g, p, false, "!");
            }
        }
        if (!errors.empty()) Raise(errors);
        Add_Msg_Time("Refresh parameters OK!");
        return true;
    });
}

void TParaM_Grid_FrameF::btnReadGroupClick()
{
    try {
        int32_t st = -1;
        {
            Set_Scope scope(*this);
            st = Unit_Station();
        }
        Add_Msg_Time("Reading Station=" + std::to_string(st) + ", GID=" + std::to_string(nGID));
        QElapsedTimer timer;
        timer.start();
        strgPara->hide();
        if (nLayoutMode == para_grid::LAYOUT_1GAA)
            Flash_All_Par_From_Drive_By_Group_1GAA();
        else
            Flash_All_Par_From_Drive_By_Group_1G1A();
        strgPara->show();
        Add_Msg_Time("Flash Total time=" + std::to_string(timer.elapsed()));
        Add_Msg_Time("OK!");
    } catch (const std::exception& e) {
        strgPara->show();
        MyShowMessage(std::string("Failed to read all parameters of this group! <br><br>") + e.what(), "");
    }
}

// ---------------- font, panel, copies, labels ----------------

bool TParaM_Grid_FrameF::Set_Font_Size(int32_t size, double scale)
{
    try {
        QFont f = strgPara->font();
        f.setPointSize(std::max(1, size));
        strgPara->setFont(f);
        QFont fi = InputEd->font();
        fi.setPointSize(std::max(1, size));
        InputEd->setFont(fi);
        const para_grid::Font_Layout fl = para_grid::Set_Font_Size(nLayoutMode, Cols(), strgPara->ColCount(), size, scale);
        strgPara->Set_DefaultRowHeight(fl.row_height);
        std::vector<std::pair<int, int>> widths;
        widths.reserve(fl.widths.size());
        for (const auto& w : fl.widths) widths.emplace_back(w.col, w.width);
        strgPara->Set_ColWidths(widths);
        if (nLayoutMode == para_grid::LAYOUT_1GAA || nLayoutMode == para_grid::LAYOUT_UDG_1GAA) {
            palAllEdit->setFont(fi);
            btnWriteAllAx->setFont(fi);
            btnWriteAllAx->update();
        }
        Calc_Rect_Range();
        strgParaTopLeftChanged();
        return true;
    } catch (const std::exception& e) {
        MyShowMessage(std::string("Failed to set font size! <br><br>") + e.what(), "");
        return false;
    }
}

void TParaM_Grid_FrameF::Set_Font_Color(const QColor& color) { strgPara->Set_Font_Color(color); }

void TParaM_Grid_FrameF::Show_Top_Panel(bool show)
{
    palTop->setFixedHeight(50);
    btnReadGroup->move(460, btnReadGroup->y());
    palTop->setVisible(show);
}

std::string TParaM_Grid_FrameF::Get_Selected_Cell_Text() const
{
    if (nSelGridCol < 0 || nSelGriRow < 0) return {};
    return strgPara->Cells(nSelGridCol, nSelGriRow).toStdString();
}

std::string TParaM_Grid_FrameF::Get_Selected_Row_Text() const
{
    if (nSelGriRow < 0) return {};
    std::string text;
    for (int c = 0; c < strgPara->ColCount(); ++c) text += strgPara->Cells(c, nSelGriRow).toStdString() + ", ";
    return text;
}

void TParaM_Grid_FrameF::Label1Click() {}

void TParaM_Grid_FrameF::Label2Click()
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "nSelUAx=%d, nSelGid=%d, nSelPid=%d, nSelGridCol=%d, nSelGriRow=%d", int(nSelUAx),
                  int(nSelGid), int(nSelPid), int(nSelGridCol), int(nSelGriRow));
    Label2->setText(QString::fromLatin1(buf));
}

void TParaM_Grid_FrameF::Label3Click()
{
    std::string text;
    {
        Set_Scope scope(*this);
        if (!scope || !pWorker) return;
        CParaM_MUnit* unit = pWorker->Get_MUnit_By_StationID(nSelUAx);
        const CParaM_Item* item = unit ? unit->Get_Para_By_GPID(nSelGid, nSelPid) : nullptr;
        if (!item) return;
        text = item->Get_Value_Text() + " Is_Modified=" + (item->Is_Modified() ? "1" : "0");
    }
    Add_Msg_Time(text);
}
