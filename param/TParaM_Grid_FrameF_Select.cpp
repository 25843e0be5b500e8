// The parameter grid frame's handlers of the user's pointer and keys on the grid: a cell
// selected, a key typed, the mouse's hint, scrolling, a double click, and the parameter
// helper opened for one parameter.
//
// Each handler reads the data set only inside a Set_Scope and lets it go before anything
// that can run an event loop (a box, a connect, a helper window, the host's notice): a
// read-all started meanwhile would otherwise wait for the set under a wait window nobody
// can close. After such a call a handler goes on only while the frame is not retired.
#include "param/TParaM_Grid_FrameF.h"

#include "app/ErrMsg.h"
#include "app/God_Switches.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "app/Vcl_String_Grid.h"
#include "device/DEVICE_APP.h"
#include "device/Help_Docs.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/Helper_Page_Notch_Rules.h"
#include "param/Para_Grid_Host.h"
#include "param/TParaM_PHelper_F.h"
#include "param/TPara_Field_View_F.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

std::string Upper(std::string s)
{
    for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// A handler's failure with the source line it was raised on.
class Handler_Error : public std::runtime_error {
public:
    Handler_Error(const std::string& text, int at) : std::runtime_error(text), line(at) {}
    int line;
};

// Raised with the line of the call.
[[noreturn]] void Raise(const std::string& text, const std::source_location& where = std::source_location::current())
{
    throw Handler_Error(text, int(where.line()));
}

// The line a handler's failure was raised on; for any other failure the line of the call.
int Line_Of(const std::exception& e, const std::source_location& where = std::source_location::current())
{
    const auto* h = dynamic_cast<const Handler_Error*>(&e);
    return h ? h->line : int(where.line());
}

// The parameters a helper page sets together: 1 the electronic gear set, 2 the notch
// filters of the device's model (frequency and depth of each notch, the width of each
// notch that has one) and P2.047, which holds their manual switches.
std::vector<std::pair<int32_t, int32_t>> Helper_Page_Paras(const DEVICE_SPEC* spec, int32_t page)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    if (page == 1) return {{1, 44}, {1, 45}, {2, 60}, {2, 61}, {2, 62}};
    if (page != 2) return out;
    const helper_notch::Layout layout = helper_notch::Layout_Of(spec ? spec->Spec_Tune.Notch_Size : 0);
    for (int n = 0; spec && n < layout.notches; ++n) {
        int group = 0, index = 0;
        if (spec->Get_Notch_HZ_Para(n, group, index)) out.emplace_back(group, index);
        if (spec->Get_Notch_DB_Para(n, group, index)) out.emplace_back(group, index);
    }
    for (int n = 0; spec && n < layout.width; ++n) {
        int group = 0, index = 0;
        if (spec->Get_Notch_Q_Para(n, group, index)) out.emplace_back(group, index);
    }
    out.emplace_back(2, 47);
    return out;
}

// One parameter's row shown again from the data set (a group page takes its own group
// only).
void Redraw_Para(TParaM_Grid_FrameF& f, int32_t station, int32_t gid, int32_t pid)
{
    f.Flash_Para_From_DS(station, gid, pid);
}

} // namespace

// ---------------- binding ----------------

void TParaM_Grid_FrameF::Bind_Select_Events()
{
    // The grid's permission to select is left as it is.
    strgPara->OnSelectCell = [this](int col, int row, bool&) { strgParaSelectCell(col, row); };
    strgPara->OnKeyDown = [this](int key) { strgParaKeyDown(key); };
    strgPara->OnMouseMove = [this](const QPoint& p) { strgParaMouseMove(p.x()); };
    strgPara->OnTopLeftChanged = [this] { strgParaTopLeftChanged(); };
    strgPara->OnDblClick = [this] { strgParaDblClick(); };
    strgPara->OnEnter = [] {};
}

// ---------------- selection ----------------

void TParaM_Grid_FrameF::strgParaSelectCell(int32_t col, int32_t row)
{
    try {
        if (Is_UI_Locked()) return;
        // Hiding a focused editor leaves it: its leave handler may show a box.
        palAllEdit->hide();
        InputEd->hide();
        if (bRetired) return;
        nSelGriRow = row;
        nSelGridCol = col;
        if (bDetailDebug) strgPara->Set_Editing(true);
        if (para_grid::Is_All_Axes(nLayoutMode)) {
            strgdSelectCell_1GAA(col, row);
        } else {
            strgPara->Set_ShowHint(false);
            strgdSelectCell_1G1A(col, row);
        }
    } catch (const std::exception& e) {
        Log_Failure("strgParaSelectCell", e.what(), Line_Of(e));
    }
}

void TParaM_Grid_FrameF::strgdSelectCell_1G1A(int32_t col, int32_t row)
{
    try {
        bool read_only = false;
        {
            Set_Scope scope(*this);
            if (!scope) Raise(Busy_Text);
            // A frame whose unit is gone ignores clicks until it is set up again.
            if (!pMUnit) return;
            const CParaM_Item* item = Fetct_Current_Selected_Para();
            if (!item) Raise("The parameter is NULL!");
            read_only = item->Is_Read_Only();
        }
        if (Is_Value_Col(col)) {
            Grid_Place_Edit(col, row, read_only);
            InputEd->setText(strgPara->Cells(col, row));
            InputEd->selectAll();
            return;
        }
        if (col != nColRead) return;

        const int32_t gid = nSelGid, pid = nSelPid, station = nSelUAx;
        if (!Link_Open()) {
            // The frame's own device, never whichever the main window has selected. The
            // connect can read every parameter and rebuild every page, this one's
            // included: on-line now, the user clicks again.
            const bool on_line = Connect_Own_Device();
            if (bRetired || on_line) return;
            Grid_Mark_Symbole(gid, pid, false, "R");
            return;
        }
        Grid_Mark_Symbole(gid, pid, false, "R");
        std::string value;
        {
            Set_Scope scope(*this);
            if (!scope) Raise(Busy_Text);
            if (!pMUnit || !pDev) return;
            if (gid < 0 && !pDev->CMD_enable_hidden_par(station)) Raise("Enable Hidden failed!");
            int32_t read = 0;
            if (!pDev->PARA_Read_Sync_DS(station, gid, pid, &read, 1)) Raise(pDev->Get_Last_Error());
            bool modified = false;
            value = pDev->PARA_Get_Val_Text(station, gid, pid, modified);
        }
        Grid_Mark_Symbole(gid, pid, true, "");
        Grid_Set_Value(station, gid, pid, value);
        Notify_Para_Changed(station);
    } catch (const std::exception& e) {
        Log_Failure("strgdSelectCell_1G1A", e.what(), Line_Of(e));
    }
}

void TParaM_Grid_FrameF::strgdSelectCell_1GAA(int32_t col, int32_t row)
{
    try {
        if (row == 0) return;
        if (nLayoutMode == para_grid::LAYOUT_1GAA) {
            nSelGid = nGID;
            nSelPid = row - 1;
        } else {
            const std::string name =
                row > 0 && row < strgPara->RowCount() ? Upper(strgPara->Cells(0, row).toStdString()) : std::string();
            int32_t gid = 0, pid = 0;
            std::string reason;
            if (!para_grid::Parse_Para_Name_To_GPID(name, gid, pid, &reason)) Raise(reason);
            nSelGid = gid;
            nSelPid = pid;
        }
        // Each reports its own failures.
        if (col == 1) {
            Read_Paras_Each_Axis(nSelGid, nSelPid, 1);
            if (!bRetired) Notify_Para_Changed(-1);
            return;
        }
        if (col == 2) {
            Write_Para_Each_Axis(nSelGid, nSelPid);
            if (!bRetired) Notify_Para_Changed(-1);
            return;
        }
        if (col == 3 || col == strgPara->ColCount() - 1) return;

        bool read_only = false;
        std::string value, hint;
        {
            Set_Scope scope(*this);
            if (!scope) Raise(Busy_Text);
            if (!pMUnit) return;
            const CParaM_Item* item = Fetct_Current_Selected_Para();
            if (!item) Raise("The selected parameter is null!");
            read_only = item->Is_Read_Only();
            value = item->Get_Value_Text();
            const std::string unit = pDev ? pDev->PARA_Get_Unit(nSelUAx, nSelGid, nSelPid) : std::string();
            hint = para_grid::Selected_Cell_Hint(*item, pMUnit->nModuleID,
                                                 pMUnit->Get_Para_Description(nSelGid, nSelPid), unit);
        }
        if (Is_Value_Col(col)) {
            Grid_Place_Edit(col, row, read_only);
            Grid_Place_WriteAllSame(3, row, read_only);
            InputEd->setText(QString::fromStdString(value));
            InputEd->selectAll();
        }
        strgPara->Set_ShowHint(true);
        strgPara->Set_Hint(Vcl_String_Grid::Hint_Escape(QString::fromStdString(hint)));
    } catch (const std::exception& e) {
        // The box only now: the scope has let the set go.
        MyShowMessage(std::string(e.what()) + "<br><br>TParaM_Grid_FrameF::strgdSelectCell_1GAA():#L" +
                          std::to_string(Line_Of(e)),
                      "");
    }
}

// ---------------- keys, mouse, scrolling ----------------

void TParaM_Grid_FrameF::strgParaKeyDown(int key)
{
    try {
        if (Is_UI_Locked()) return;
        // Only a selected value cell of a writable parameter takes a typed character.
        if (InputEd->isHidden() || !InputEd->isEnabled()) return;
        QString text;
        if (key >= 96 && key <= 105) text = QString(QChar('0' + (key - 96)));
        else if (key >= 48 && key <= 57) text = QString(QChar('0' + (key - 48)));
        else if (key == 189 || key == 109) text = QStringLiteral("-");
        else return;   // Enter, the arrows and every other key
        InputEd->setFocus();
        InputEd->setText(text);
        // What the user typed, as if typed into the box.
        InputEd->setModified(true);
        InputEd->setCursorPosition(int(text.size()));
    } catch (const std::exception& e) {
        Log_Failure(e.what());
    }
}

void TParaM_Grid_FrameF::strgParaMouseMove(int x)
{
    try {
        if (Is_UI_Locked()) {
            // Busy: no hint shows, not even one left from before.
            strgPara->Set_ShowHint(false);
            return;
        }
        // The areas follow the columns in view, as the drawing keeps them.
        if (strgPara->LeftCol() != nLastLeftCol) {
            nLastLeftCol = strgPara->LeftCol();
            Calc_Rect_Range();
        }
        strgPara->Set_ShowHint(false);
        struct Area {
            int32_t s, e;
            int cursor;
            std::string hint;
        };
        const Area areas[] = {
            {nHelpS, nHelpE, -20, para_grid::List_Text(72)},
            {nEditS, nEditE, -4, para_grid::List_Text(73) + " <br>" + para_grid::List_Text(108)},
            {nReadS, nReadE, -12, para_grid::List_Text(74)},
            {nWriteEachS, nWriteEachE, -12, "Write the distinguished value for each axis"},
            {nWriteAllS, nWriteAllE, -12, "Write the same editing value to all axes"},
        };
        for (const Area& a : areas) {
            if (a.e < 0 || x < a.s || x > a.e) continue;
            strgPara->Set_Cursor_Number(a.cursor);
            strgPara->Set_Hint(Vcl_String_Grid::Hint_Escape(QString::fromStdString(a.hint)));
            strgPara->Set_ShowHint(true);
            return;
        }
    } catch (const std::exception&) {
        const int code = errno;
        Log_Failure("fmPara Error! GetLastError()=" + std::to_string(code) + ":" + std::strerror(code));
    }
}

void TParaM_Grid_FrameF::strgParaTopLeftChanged()
{
    try {
        if (Is_UI_Locked()) return;
        if (InputEd->isHidden()) return;
        Calc_Rect_Range();
        const bool read_only = !InputEd->isEnabled();
        if (Is_Value_Col(nSelGridCol)) Grid_Place_Edit(nSelGridCol, nSelGriRow, read_only);
        if (nLayoutMode == para_grid::LAYOUT_1GAA || nLayoutMode == para_grid::LAYOUT_UDG_1GAA)
            Grid_Place_WriteAllSame(3, nSelGriRow, read_only);
    } catch (const std::exception& e) {
        Log_Failure(e.what());
    }
}

// ---------------- double click ----------------

void TParaM_Grid_FrameF::strgParaDblClick()
{
    try {
        if (Is_UI_Locked()) return;
        int32_t help_col = -1;
        {
            Set_Scope scope(*this);
            if (!scope || !pMUnit) return;
            help_col = 2 * pMUnit->nAddrAxisSize + 12;
        }
        const int32_t col = nSelGridCol, row = nSelGriRow;
        if (bDetailDebug && col == nColDefault &&
            (nLayoutMode == para_grid::LAYOUT_1G1A || nLayoutMode == para_grid::LAYOUT_UDG_1G1A) && row >= 0 &&
            row < strgPara->RowCount()) {
            std::string line;
            for (int c = 0; c < strgPara->ColCount(); ++c)
                line += strgPara->Cells(c, 0).toStdString() + "= " + strgPara->Cells(c, row).toStdString() + ", ";
            Add_Msg_Time(line);
        }
        if (Is_Value_Col(col)) {
            UI_Open_Para_Helper(nSelUAx, nSelGid, nSelPid);
            return;
        }
        if (col == help_col && row > 0 && col == nColDesc && pDev)
            Help_Get_Para_Page(pDev->DevInf, nSelGid, nSelPid, true);
    } catch (const std::exception& e) {
        Log_Failure("strgParaDblClick", e.what(), Line_Of(e));
    }
}

// ---------------- the parameter helpers ----------------

void TParaM_Grid_FrameF::UI_Open_Para_Helper(int32_t station, int32_t gid, int32_t pid)
{
    try {
        if (!pDev) Raise("The device is not found!");
        const bool setting_helper =
            IniCfg::pAppIni && IniCfg::pAppIni->ReadBool("Para_Property", "UseOldParHelper", false);
        int result = mr::None;
        int32_t page = 0;
        // The parameter the helper applied its value to: the one shown, or the target
        // of a read-out's set button.
        int32_t applied_gid = gid, applied_pid = pid;
        if (setting_helper) {
            QPointer<TParaM_PHelper_F> helper = TParaM_PHelper_F::Of_Device(pDev);
            if (!helper) Raise("The parameter helper is not found!");
            helper->Set_Worker(pWorker);
            result = helper->Open_Helper(pDev, station, gid, pid);
            if (bRetired) return;
            if (helper) {
                int32_t g = 0, i = 0;
                if (result == mr::Ok) page = helper->Get_Page_Value();
                if (helper->Get_Applied_Para(g, i)) {
                    applied_gid = g;
                    applied_pid = i;
                }
            }
        } else {
            QPointer<TPara_Field_View_F> view = Para_Field_View_F.data();
            if (!view) Raise("The Parameter Helper is not found!");
            // A parameter it cannot show it has reported itself.
            if (view->Show_Para_Field(pDev, station, gid, pid)) result = prompt().exec_dialog(*view);
            if (bRetired) return;
        }

        if (result == mr::Ok) {
            if (page >= 1) Notify_Helper_Paras_Changed(station, page);
            else if (pEditor) pEditor->Notify_Para_Changed(station, applied_gid, applied_pid);
            // The host's notice may have rebuilt its pages.
            if (bRetired) return;
        }

        // Whatever the result: a refused write can leave a value stored.
        Redraw_Para(*this, station, gid, pid);
        if (applied_gid != gid || applied_pid != pid) Redraw_Para(*this, station, applied_gid, applied_pid);
        if (page >= 1)
            for (const auto& [g, i] : Helper_Page_Paras(pDev, page)) Redraw_Para(*this, station, g, i);
        std::string value;
        {
            Set_Scope scope(*this);
            if (!scope) Raise(Busy_Text);
            const CParaM_Item* item = pWorker ? pWorker->Get_Para_By_GPID(station, gid, pid) : nullptr;
            if (item) value = item->Get_Value_Text();
        }
        InputEd->setText(QString::fromStdString(value));
    } catch (const std::exception& e) {
        Log_Failure("UI_Open_Para_Helper", e.what(), Line_Of(e));
    }
}

bool TParaM_Grid_FrameF::Notify_Helper_Paras_Changed(int32_t station, int32_t page)
{
    if (!pEditor) return false;
    for (const auto& [g, i] : Helper_Page_Paras(pDev, page)) {
        pEditor->Notify_Para_Changed(station, g, i);
        if (bRetired) break;
    }
    return true;
}
