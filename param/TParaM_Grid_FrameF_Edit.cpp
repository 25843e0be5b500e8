// The parameter grid frame's in-place editing: the edit box laid over a value cell and the
// write-all panel, the selected parameter, what Enter and leaving the box write or keep, and
// the per-axis writes of the all-axes layouts.
#include "param/TParaM_Grid_FrameF.h"

#include "app/App_Dialogs.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/TAPP_Settings_F.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "app/Vcl_String_Grid.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/Para_Grid_Host.h"
#include "platform/Error.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <cctype>
#include <exception>
#include <stdexcept>
#include <vector>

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

// The main window's status scan kept off while a write changes the serial link the scan
// talks over, and switched back as it was however the write ends. It touches no frame,
// so it may end after the frame was retired.
class Status_Scan_Pause {
public:
    explicit Status_Scan_Pause(bool active) : bOn(active && APP_Settings_F)
    {
        if (bOn) APP_Settings_F->Pause_Status_Scan(false);
    }
    ~Status_Scan_Pause()
    {
        if (bOn && APP_Settings_F) APP_Settings_F->Restore_Status_Scan();
    }
    Status_Scan_Pause(const Status_Scan_Pause&) = delete;
    Status_Scan_Pause& operator=(const Status_Scan_Pause&) = delete;

private:
    bool bOn;
};

// One axis column of an all-axes row: its station and the text to write there.
struct Axis_Value {
    int32_t col = 0;
    int32_t station = -1;
    std::string header;
    std::string text;
};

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
            throw platform::app_error("No matched parameter!");
        nSelGid = gid;
        nSelPid = pid;
        nSelUAx = Get_AxisStation_By_Col(nSelGridCol);
        if (!pWorker) throw platform::app_error("The parameter is NULL!");
        CParaM_Item* item = pWorker->Get_Para_By_GPID(nSelUAx, nSelGid, nSelPid);
        Label2Click();
        return item;
    } catch (const std::exception& e) {
        Log_Failure(std::string("failed to fetch the current parameter! <br><br>") + e.what());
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

// ---------------- events ----------------

void TParaM_Grid_FrameF::Bind_Edit_Events()
{
    InputEd->installEventFilter(this);
    connect(btnWriteAllAx, &QPushButton::clicked, this, [this] { btnWriteAllAxClick(); });
    strgPara->OnFixedCellClick = [this](int col, int row) { strgParaFixedCellClick(col, row); };
}

bool TParaM_Grid_FrameF::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == InputEd) {
        switch (event->type()) {
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            // One release per key as the user lets it go, not one per repeat.
            if (!key->isAutoRepeat()) InputEdKeyUp(Vcl_String_Grid::Vk_Of(key->key(), key->modifiers()));
            break;
        }
        case QEvent::FocusOut: InputEdExit(); break;
        case QEvent::MouseButtonDblClick: InputEdDblClick(); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TParaM_Grid_FrameF::Notify_Para_Changed(int32_t station)
{
    if (pEditor) pEditor->Notify_Para_Changed(station, nSelGid, nSelPid);
    return true;
}

// ---------------- keys and leaving ----------------

void TParaM_Grid_FrameF::InputEdKeyUp(int key)
{
    if (bRetired || Is_UI_Locked()) return;
    switch (key) {
    case 13: Enter_Write(); return;   // the frame may be retired now: nothing after this
    case 0x26:
    case 0x28: strgPara->setFocus(); return;
    case 0x25:
    case 0x27: return;
    default:
        InputEd->setModified(true);
        bEnterAnnounced = false;
        return;
    }
}

void TParaM_Grid_FrameF::Enter_Write()
{
    // Every box and the connect below may run an event loop in which the page is rebuilt
    // and this frame retired; after each the handler asks and then touches nothing.
    QPointer<TParaM_Grid_FrameF> self(this);
    auto gone = [&] { return !self || self->bRetired; };
    // Enter's own boxes take the focus from the box; the leave handler then stays out.
    struct Entering {
        QPointer<TParaM_Grid_FrameF> f;
        explicit Entering(TParaM_Grid_FrameF* frame) : f(frame) { f->bEntering = true; }
        ~Entering()
        {
            if (f) f->bEntering = false;
        }
    } entering(this);

    if (!InputEd->isEnabled() || !pDev) return;   // a read-only parameter's box
    DEVICE_APP* const dev = pDev;

    // Off-line: connect this frame's own device and end. The connect may read every
    // parameter and rebuild every page, this frame's included, so the set is not touched
    // again here; on-line now, the user presses Enter once more.
    if (!Link_Open()) {
        Connect_Own_Device();
        if (!dev->Is_Online())
            MyShowMessage_Dlg(IniCfg::Get_Global_Value_Text(105, "It's Off-Line now! Please Set it On-Line!"));
        return;
    }

    int32_t station = -1, gid = -1, pid = -1;
    bool loaded = false;
    {
        Set_Scope scope(*this);
        if (!scope || !pMUnit) return;
        const CParaM_Item* item = Fetct_Current_Selected_Para();
        if (!item || item->Is_Read_Only()) return;
        station = nSelUAx;
        gid = nSelGid;
        pid = nSelPid;
        loaded = pWorker->Is_Loaded_From_Drive();
    }

    para_grid::Not_Loaded_Warning& warning = para_grid::Not_Loaded_Warning::Shared();
    switch (warning.On_Enter(loaded)) {
    case para_grid::Not_Loaded_Warning::Step::Skip: return;
    case para_grid::Not_Loaded_Warning::Step::Warn_Then_Write:
        MyShowMessage(para_grid::All_Text(63) + "<br><br>" + para_grid::All_Text(64), "");
        warning.Warned();
        if (gone()) return;
        break;
    case para_grid::Not_Loaded_Warning::Step::Write: break;
    }

    // P3.001 and P3.002 change the serial link the status scan talks over; P3.005 of an L
    // model switches the drive's link away, so the device goes off-line after it.
    const bool scan_case = dev->Is_Modbus_Serial_Link() && gid == 3 && (pid == 1 || pid == 2);
    const bool reconnect = dev->Is_L_Model() && gid == 3 && pid == 5;
    if (reconnect) {
        const int answer = Dlg_YesNo_Box(para_grid::All_Text(81) + "<br><br>" + para_grid::List_Text(121));
        if (gone() || answer != 6) return;
    }

    const std::string text = InputEd->text().toStdString();
    bool written = false, reboot = false;
    std::string error;
    try {
        Status_Scan_Pause pause(scan_case);
        ST_DIO_DUP_CHECK opt;
        opt.bCheck = true;
        Grid_Mark_Symbole(gid, pid, false, "*");
        for (;;) {
            bool duplicate = false;
            {
                Set_Scope scope(*this);
                if (!scope) {
                    error = Busy_Text;
                    break;
                }
                written = dev->PARA_Set_Value_By_Text(station, gid, pid, text, true, 2, &opt);
                if (written) {
                    const CParaM_Item* item = dev->PARA_Get_Para_ByGPID(station, gid, pid);
                    reboot = item && item->Is_Need_Reboot();
                } else if (opt.bCheck && opt.nResult == -1) {
                    duplicate = true;
                } else {
                    error = dev->Get_Last_Error();
                }
            }
            if (!duplicate) break;
            const int answer = Dlg_Msg_Detail_YesNo(para_grid::List_Text(269) + "<br>" + para_grid::List_Text(270),
                                                    opt.strInfo);
            if (gone()) return;
            if (answer != 6) break;
            opt.bCheck = false;
        }
    } catch (const std::exception& e) {
        if (!gone()) Log_Failure("InputEdKeyUp", e.what(), __LINE__);
        return;
    }

    // Whatever became of the write, the box, the cell and the mark show what the data set
    // holds now, and the notice goes out here: the leave that follows keeps nothing more.
    Show_Entered_From_DS(gid, pid);
    if (gone()) return;
    if (reconnect) {
        Disconnect_Own_Device();
        if (gone()) return;
    }
    strgPara->setFocus();
    if (written) InputEd->setFocus();
    if (written && reboot) MyShowMessage(para_grid::List_Text(115), "");
    else if (!error.empty()) MyShowMessage_Dlg(error);
}

void TParaM_Grid_FrameF::Show_Entered_From_DS(int32_t gid, int32_t pid)
{
    std::string value;
    bool have = false;
    {
        Set_Scope scope(*this);
        if (scope && pDev) {
            if (const CParaM_Item* item = pDev->PARA_Get_Para_ByGPID(nSelUAx, gid, pid)) {
                value = item->Get_Value_Text();
                have = true;
            }
        }
    }
    Grid_Set_Value_By_DS(nSelUAx, gid, pid);
    Grid_Mark_Symbole(gid, pid, true, "");
    if (have) InputEd->setText(QString::fromStdString(value));
    InputEd->selectAll();
    InputEd->setModified(false);
    bEnterAnnounced = true;
    Notify_Para_Changed(nSelUAx);
}

bool TParaM_Grid_FrameF::Keep_Typed_Text(const std::string& text, std::string& error)
{
    Set_Scope scope(*this);
    if (!scope) {
        error = Busy_Text;
        return false;
    }
    if (!pDev) return false;
    if (pDev->PARA_Set_Value_By_Text(nSelUAx, nSelGid, nSelPid, text, false, 3)) return true;
    error = pDev->Get_Last_Error();
    return false;
}

void TParaM_Grid_FrameF::InputEdExit()
{
    if (bEntering || bRetired || Is_UI_Locked()) return;
    const bool announced = bEnterAnnounced;
    bEnterAnnounced = false;
    const bool modified = InputEd->isModified();
    const std::string text = InputEd->text().toStdString();

    if (para_grid::Is_All_Axes(nLayoutMode) && nLayoutMode != para_grid::LAYOUT_AXES) {
        if (modified) {
            std::string error;
            if (!Keep_Typed_Text(text, error)) {
                Log_Failure(error);
                return;
            }
        } else if (announced) {
            return;   // Enter has sent the notice for this value
        }
        Notify_Para_Changed(nSelUAx);
        return;
    }

    {
        Set_Scope scope(*this);
        if (!scope || !pMUnit) return;
        const CParaM_Item* item = Fetct_Current_Selected_Para();
        if (!item || item->Is_Read_Only() || !modified) return;
    }
    Grid_Set_Value(nSelUAx, nSelGid, nSelPid, text);
    std::string error;
    const bool ok = Keep_Typed_Text(text, error);
    // A refused text is not in the set: the cell shows what is.
    if (!ok) Grid_Set_Value_By_DS(nSelUAx, nSelGid, nSelPid);
    Notify_Para_Changed(nSelUAx);
    InputEd->setModified(false);
    if (!ok) MyShowMessage(error, "");
}

void TParaM_Grid_FrameF::InputEdDblClick()
{
    if (bRetired || Is_UI_Locked()) return;
    UI_Open_Para_Helper(nSelUAx, nSelGid, nSelPid);
}

// ---------------- the all-axes writes ----------------

bool TParaM_Grid_FrameF::Write_Para_Each_Axis(int32_t gid, int32_t pid)
{
    std::string errors;
    try {
        if (!pDev) throw platform::app_error("The DM is not found!");
        int32_t row = -1;
        if (!Parse_Para_RowIdx_From_GPID(gid, pid, row)) throw platform::app_error("Not found the parameter index of the grid!");
        if (row < 1 || row >= strgPara->RowCount()) return true;
        const std::string name = pDev->Get_Para_Name_Text(gid, pid);
        auto failed_line = [&](int32_t st) {
            return "AX[" + std::to_string(st) + "] " + name + ": writing value failed! <br>" + pDev->Get_Last_Error() +
                   "<br>";
        };

        // Every axis' text is checked first: one the data layer would refuse writes nothing.
        std::vector<Axis_Value> axes;
        {
            Set_Scope scope(*this);
            if (!scope) throw platform::app_error(Busy_Text);
            for (int32_t c = para_grid::kFirstAxisCol; c <= strgPara->ColCount() - 2; ++c) {
                Axis_Value a;
                a.col = c;
                a.station = Get_AxisStation_By_Col(c);
                if (a.station < 0) {
                    errors += "The DM is not found! Column index=" + std::to_string(c) + "!<br>";
                    continue;
                }
                a.text = para_grid::Axes_Cell_Value(strgPara->Cells(c, row).toStdString());
                if (!pDev->PARA_Check_Value_By_Text(a.station, gid, pid, a.text)) errors += failed_line(a.station);
                axes.push_back(a);
            }
        }
        if (errors.empty()) {
            for (const Axis_Value& a : axes) {
                bool modified = false;
                std::string shown;
                {
                    Set_Scope scope(*this);
                    if (!scope) throw platform::app_error(Busy_Text);
                    if (!pDev->PARA_Set_Value_By_Text(a.station, gid, pid, a.text, true, 3))
                        errors += failed_line(a.station);
                    shown = pDev->PARA_Get_Val_Text(a.station, gid, pid, modified);
                }
                strgPara->Set_Cells(a.col, row, QString::fromStdString(para_grid::Axes_Value_Text(shown, modified)));
            }
        }
    } catch (const std::exception& e) {
        errors += e.what();
    }
    if (errors.empty()) return true;
    MyShowMessage("Failed to write the parameters for each axis! <br><br>" + errors, "");
    return false;
}

void TParaM_Grid_FrameF::btnWriteAllAxClick()
{
    if (bRetired || Is_UI_Locked() || !pDev) return;
    int32_t gid = 0, pid = 0;
    const std::string name =
        nSelGriRow >= 0 && nSelGriRow < strgPara->RowCount() ? strgPara->Cells(0, nSelGriRow).toStdString() : "";
    if (!para_grid::Parse_Para_Name_To_GPID(Upper(name), gid, pid)) {
        Log_Failure("No matched parameter!");
        return;
    }
    nSelGid = gid;
    nSelPid = pid;
    const std::string text = InputEd->text().toStdString();
    std::string errors;
    {
        Set_Scope scope(*this);
        if (!scope) return;
        // Every axis is checked first: one refusal writes nothing.
        std::vector<Axis_Value> axes;
        for (int32_t c = para_grid::kFirstAxisCol; c <= strgPara->ColCount() - 2; ++c) {
            Axis_Value a;
            a.col = c;
            a.header = strgPara->Cells(c, 0).toStdString();
            a.station = Get_AxisStation_By_Col(c);
            if (a.station < 0) {
                errors += a.header + " is failed for is not a correct axis! <br><br>";
                continue;
            }
            if (!pDev->PARA_Check_Value_By_Text(a.station, gid, pid, text))
                errors += a.header + ": failed to write value! :" + pDev->Get_Last_Error() + " <br><br>";
            axes.push_back(a);
        }
        if (errors.empty())
            for (const Axis_Value& a : axes)
                if (!pDev->PARA_Set_Value_By_Text(a.station, gid, pid, text, true, 2))
                    errors += a.header + ": failed to write value! :" + pDev->Get_Last_Error() + " <br><br>";
    }
    // The row read back from the drive, every axis.
    strgdSelectCell_1GAA(1, nSelGriRow);
    // The box touches nothing of the frame, which the read-back may have retired.
    if (!errors.empty()) Dlg_Msg_Detail_Info("Write the same value to all axex failed!", errors);
}

void TParaM_Grid_FrameF::strgParaFixedCellClick(int32_t col, int32_t row)
{
    if (bRetired || Is_UI_Locked()) return;
    nSelGriRow = row;
    nSelGridCol = col;
    if (nLayoutMode != para_grid::LAYOUT_1GAA && nLayoutMode != para_grid::LAYOUT_UDG_1GAA) return;
    if (col == 1) InputEd->hide();
    strgdSelectCell_1GAA(col, row);
}
